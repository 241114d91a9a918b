#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

size_t g_aliveBytes = 0;
size_t g_peakBytes = 0;

uint64_t g_lastContentVersion = 0;
void (*g_contentChangeHook)() = nullptr;

GLenum glFormat(TexturePixelFormat format) {
    switch (format) {
    case TexturePixelFormat::A8: return GL_ALPHA;
    case TexturePixelFormat::RGB888: return GL_RGB;
    case TexturePixelFormat::RGBA8888: break;
    }
    return GL_RGBA;
}

int bytesPerPixel(TexturePixelFormat format) {
    switch (format) {
    case TexturePixelFormat::A8: return 1;
    case TexturePixelFormat::RGB888: return 3;
    case TexturePixelFormat::RGBA8888: break;
    }
    return 4;
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// The texels of an RGBA picture that are not all-zero, and whether every alpha is 255.
struct PictureCoverage {
    Rect visible;
    bool opaque = true;
};

PictureCoverage measureCoverage(const uint8_t* pixels, int width, int height) {
    PictureCoverage coverage;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + stride * size_t(y);
        const auto clear = [row](int x) {
            uint32_t texel;
            std::memcpy(&texel, row + size_t(x) * 4, 4);
            return texel == 0;
        };
        int first = 0;
        while (first < width && clear(first)) ++first;
        if (first == width) {
            coverage.opaque = false;
            continue;
        }
        int last = width - 1;
        while (clear(last)) --last;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = y;
        if (coverage.opaque) {
            for (int x = 0; x < width; ++x) coverage.opaque &= row[size_t(x) * 4 + 3] == 255;
        }
    }
    if (maxY >= 0) coverage.visible = {float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1)};
    return coverage;
}

} // namespace

Texture2D* Texture2D::createWithImage(const Image& image) {
    return createWith(new Texture2D(), [&](Texture2D* t) { return t->initWithImage(image); });
}

Texture2D* Texture2D::createWithData(const void* data, TexturePixelFormat format, int width, int height,
                                     bool premultiplied) {
    return createWith(new Texture2D(),
                      [&](Texture2D* t) { return t->initWithData(data, format, width, height, premultiplied); });
}

Texture2D::~Texture2D() { releaseGL(); }

void Texture2D::releaseGL() {
    if (name_) {
        GLStateCache::forgetTexture(name_);
        glDeleteTextures(1, &name_);
        name_ = 0;
    }
    g_aliveBytes -= byteSize_;
    byteSize_ = 0;
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.empty()) {
        log("Texture2D: cannot make a texture from an empty picture");
        return false;
    }
    const Image* pixels = &image;
    Image premultiplied;
    if (!image.isPremultiplied()) {
        premultiplied = image;
        premultiplied.premultiply();
        pixels = &premultiplied;
    }
    if (!initWithData(pixels->data(), TexturePixelFormat::RGBA8888, image.width(), image.height(), true)) return false;
    const PictureCoverage coverage = measureCoverage(pixels->data(), image.width(), image.height());
    visibleRect_ = coverage.visible;
    opaque_ = coverage.opaque;
    return true;
}

void Texture2D::setVisibleRect(const Rect& rect) { visibleRect_ = intersection(rect, Rect{Vec2{}, contentSize()}); }

void Texture2D::addVisibleRect(const Rect& rect) {
    const Rect clamped = intersection(rect, Rect{Vec2{}, contentSize()});
    if (isEmpty(clamped)) return;
    visibleRect_ = isEmpty(visibleRect_) ? clamped : visibleRect_.unionWith(clamped);
}

void Texture2D::setWhollyVisible() { visibleRect_ = Rect{Vec2{}, contentSize()}; }

bool Texture2D::initWithData(const void* data, TexturePixelFormat format, int width, int height, bool premultiplied) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        log("Texture2D: invalid texture size %d x %d (largest %d)", width, height, maxSize);
        return false;
    }
    if (name_) markContentChanged();
    releaseGL();
    contentVersion_ = ++g_lastContentVersion;
    partChangeCount_ = 0;
    glGenTextures(1, &name_);
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat(format)), width, height, 0, glFormat(format), GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyFilter(GL_LINEAR);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        log("Texture2D: out of memory for a %d x %d texture", width, height);
        releaseGL();
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    premultiplied_ = premultiplied;
    opaque_ = false;
    visibleRect_ = Rect{Vec2{}, contentSize()};
    byteSize_ = size_t(width) * height * bytesPerPixel(format);
    g_aliveBytes += byteSize_;
    g_peakBytes = std::max(g_peakBytes, g_aliveBytes);
    return true;
}

void Texture2D::updateData(const void* data, int x, int y, int width, int height) {
    if (!name_ || !data) return;
    markContentChanged();
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, glFormat(format_), GL_UNSIGNED_BYTE, data);
    opaque_ = false;
    addVisibleRect(Rect{float(x), float(y), float(width), float(height)});
}

void Texture2D::markContentChanged() {
    if (g_contentChangeHook) g_contentChangeHook();
    contentVersion_ = ++g_lastContentVersion;
    partChangeCount_ = 0;
}

void Texture2D::markContentChanged(const Rect& texels) {
    if (g_contentChangeHook) g_contentChangeHook();
    const uint64_t from = contentVersion_;
    contentVersion_ = ++g_lastContentVersion;
    if (partChangeCount_ == kKeptChanges) {
        std::copy(partChanges_ + 1, partChanges_ + kKeptChanges, partChanges_);
        --partChangeCount_;
    }
    partChanges_[partChangeCount_++] = {from, contentVersion_, texels};
}

bool Texture2D::changedSince(uint64_t version, Rect& texels) const {
    texels = {};
    if (version == contentVersion_) return true;
    for (int i = partChangeCount_ - 1; i >= 0; --i) {
        const PartChange& change = partChanges_[i];
        if (change.texels.size.width > 0 && change.texels.size.height > 0)
            texels = texels.size.width > 0 ? texels.unionWith(change.texels) : change.texels;
        if (change.from == version) return true;
    }
    return false;
}

void Texture2D::setContentChangeHook(void (*hook)()) { g_contentChangeHook = hook; }

void Texture2D::setFilter(int filter) {
    if (filter == filter_) return;
    markContentChanged(); // sampled differently: the same texels no longer draw the same pixels
    applyFilter(filter);
}

void Texture2D::applyFilter(int filter) {
    filter_ = filter;
    GLStateCache::bindTexture(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::setAntiAliasTexParameters() { if (name_) setFilter(GL_LINEAR); }
void Texture2D::setAliasTexParameters() { if (name_) setFilter(GL_NEAREST); }

size_t Texture2D::aliveBytes() { return g_aliveBytes; }
size_t Texture2D::peakBytes() { return g_peakBytes; }
void Texture2D::resetPeakBytes() { g_peakBytes = g_aliveBytes; }

} // namespace engine
