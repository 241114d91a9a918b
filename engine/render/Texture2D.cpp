/*
 * Uploads pixels into GL textures and keeps the facts renderers need about them: which part is
 * stored, where anything visible lies, whether all is opaque, and a version of the content. Every
 * upload of a new texture goes through the private initWithData, which resets those facts to
 * "unknown"; initWithImage and createClear then overwrite them with what they know, so that order
 * matters. Content changes call the hook before the texels change and then take a number from a
 * counter shared by all textures. The byte totals follow byteSize_, so code that reallocates a
 * texture must adjust both together.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

// Sum of byteSize_ over all textures; uploads, allocateWith, releaseStorage and releaseGL each
// apply the difference they make.
size_t g_aliveBytes = 0;
size_t g_peakBytes = 0;

// One counter for all textures, increased before use, so 0 stays the version of a texture that was
// never uploaded.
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

// Must agree with glFormat for GL_UNSIGNED_BYTE data, since both buffer sizes and the byte totals
// are computed from it.
int bytesPerPixel(TexturePixelFormat format) {
    switch (format) {
    case TexturePixelFormat::A8: return 1;
    case TexturePixelFormat::RGB888: return 3;
    case TexturePixelFormat::RGBA8888: break;
    }
    return 4;
}

// Rectangles that only touch count as disjoint: x ranges 0 to 10 and 10 to 15 give x0 = x1 = 10,
// hence the empty rectangle.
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

// Expects premultiplied pixels: there a texel with alpha 0 has no colour left, so comparing all
// four bytes with zero finds every transparent one. Each row is scanned inwards from both ends,
// and the picture's bounds are the extremes over all rows.
PictureCoverage measureCoverage(const uint8_t* pixels, int width, int height) {
    PictureCoverage coverage;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + stride * size_t(y);
        const auto clear = [row](int x) {
            uint32_t texel;
            // Copying the bytes avoids reading a uint32_t through a pointer that need not be
            // aligned for it.
            std::memcpy(&texel, row + size_t(x) * 4, 4);
            return texel == 0;
        };
        int first = 0;
        while (first < width && clear(first)) ++first;
        // A wholly clear row adds nothing to the bounds, but its alphas of 0 rule out an opaque
        // picture.
        if (first == width) {
            coverage.opaque = false;
            continue;
        }
        // Needs no lower bound: the scan from the left found a texel that is not clear, and this
        // one stops there at the latest.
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
    // The bounds are inclusive, hence the + 1: columns 3 to 7 are 5 wide. With no visible row maxY
    // is still -1 and the rectangle stays empty.
    if (maxY >= 0) coverage.visible = {float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1)};
    return coverage;
}

// A picture is stored trimmed when that saves at least this share of its bytes, and this many.
constexpr float kTrimmedShareAtMost = 0.95f;
constexpr size_t kTrimSavesAtLeast = 16 * 1024;

// The part of a picture of width x height to store: its visible texels and a clear texel around
// them where they do not reach the edge (clamping then repeats that clear texel, as sampling the
// clear texels beyond it would read). The whole picture when trimming saves too little.
Rect storedPart(const Rect& visible, int width, int height) {
    const Rect whole{0, 0, float(width), float(height)};
    Rect part{0, 0, 1, 1}; // nothing visible: one clear texel stands for all
    if (!isEmpty(visible)) {
        const float x0 = std::max(0.f, visible.minX() - 1), y0 = std::max(0.f, visible.minY() - 1);
        const float x1 = std::min(whole.maxX(), visible.maxX() + 1), y1 = std::min(whole.maxY(), visible.maxY() + 1);
        part = {x0, y0, x1 - x0, y1 - y0};
    }
    // For 256 x 256 texels with {100, 100, 50, 50} visible, the part is {99, 99, 52, 52}: 2704 of
    // 65536 texels, saving 251328 bytes, so it is trimmed. A clear 64 x 64 picture would save 4095
    // * 4 = 16380 bytes, just under 16384, and stays whole.
    const double kept = double(part.size.width) * part.size.height, all = double(width) * height;
    if (kept > kTrimmedShareAtMost * all || (all - kept) * 4 < double(kTrimSavesAtLeast)) return whole;
    return part;
}

// The texels of `stored` (whole texels inside the picture), rows one after another.
std::vector<uint8_t> copyPart(const Image& image, const Rect& stored) {
    const size_t x0 = size_t(stored.minX()), y0 = size_t(stored.minY());
    const size_t width = size_t(stored.size.width), height = size_t(stored.size.height);
    // Source rows are a full picture width apart while the copied rows are packed, so the result
    // can be uploaded as a picture of its own.
    const size_t rowBytes = width * 4, stride = size_t(image.width()) * 4;
    std::vector<uint8_t> part(rowBytes * height);
    for (size_t y = 0; y < height; ++y)
        std::memcpy(part.data() + y * rowBytes, image.data() + (y0 + y) * stride + x0 * 4, rowBytes);
    return part;
}

} // namespace

Texture2D* Texture2D::createWithImage(const Image& image, PictureStorage storage) {
    return createWith(new Texture2D(), [&](Texture2D* t) { return t->initWithImage(image, storage); });
}

Texture2D* Texture2D::createWithData(const void* data, TexturePixelFormat format, int width, int height,
                                     bool premultiplied) {
    return createWith(new Texture2D(),
                      [&](Texture2D* t) { return t->initWithData(data, format, width, height, premultiplied); });
}

Texture2D* Texture2D::createClear(TexturePixelFormat format, int width, int height) {
    return createWith(new Texture2D(), [&](Texture2D* t) {
        const uint8_t clear[4] = {0, 0, 0, 0};
        // GL receives a single texel although the texture records the full size; four zero bytes
        // are enough for any of the formats.
        if (!t->initWithData(clear, format, width, height, true, Rect{0, 0, 1, 1})) return false;
        t->storedRect_ = Rect{0, 0, float(width), float(height)}; // coordinates as for all the texels
        t->visibleRect_ = {};
        // These flags must follow initWithData, which sets allocated_ to true and madeClear_ to
        // false.
        t->allocated_ = false;
        t->madeClear_ = true;
        return true;
    });
}

bool Texture2D::allocateStorage() { return allocateWith(nullptr); }

bool Texture2D::releaseStorage() {
    // Visible content blocks the release, because one clear texel could no longer stand for it.
    if (!madeClear_ || !allocated_ || !name_ || !isEmpty(visibleRect_)) return false;
    const uint8_t clear[4] = {0, 0, 0, 0};
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Redefining the image under the same name keeps the texture's filter and wrap parameters. The
    // content version stays too, as sampling gives the same values as before.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat(format_)), 1, 1, 0, glFormat(format_), GL_UNSIGNED_BYTE, clear);
    allocated_ = false;
    const size_t bytes = size_t(bytesPerPixel(format_));
    g_aliveBytes -= byteSize_ - bytes;
    byteSize_ = bytes;
    return true;
}

bool Texture2D::allocateWith(const void* texels) {
    // With storage already there, `texels` is ignored and nothing is uploaded.
    if (allocated_) return true;
    // Clears errors left by earlier GL calls, so that the check after the upload sees the one this
    // upload raised.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat(format_)), width_, height_, 0, glFormat(format_), GL_UNSIGNED_BYTE,
                 texels);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        log("Texture2D: out of memory for the %d x %d texels of a texture", width_, height_);
        return false;
    }
    allocated_ = true;
    const size_t bytes = size_t(width_) * height_ * bytesPerPixel(format_);
    // byteSize_ still counts the single placeholder texel, so only the difference is added: 262144
    // - 4 bytes for 256 x 256 RGBA.
    g_aliveBytes += bytes - byteSize_;
    byteSize_ = bytes;
    g_peakBytes = std::max(g_peakBytes, g_aliveBytes);
    return true;
}

Texture2D::~Texture2D() { releaseGL(); }

void Texture2D::releaseGL() {
    if (name_) {
        // GL may hand out a deleted name again, so the state cache must drop it before a new
        // texture can get the same one.
        GLStateCache::forgetTexture(name_);
        glDeleteTextures(1, &name_);
        name_ = 0;
    }
    // Zeroing byteSize_ after subtracting it makes a second call harmless, as when the destructor
    // follows a failed upload.
    g_aliveBytes -= byteSize_;
    byteSize_ = 0;
}

bool Texture2D::initWithImage(const Image& image, PictureStorage storage) {
    if (image.empty()) {
        log("Texture2D: cannot make a texture from an empty picture");
        return false;
    }
    const Image* pixels = &image;
    Image premultiplied;
    // Premultiplying comes before measuring: a straight texel with alpha 0 may still carry colour
    // and would count as visible.
    if (!image.isPremultiplied()) {
        premultiplied = image;
        premultiplied.premultiply();
        pixels = &premultiplied;
    }
    const PictureCoverage coverage = measureCoverage(pixels->data(), image.width(), image.height());
    const Rect whole{0, 0, float(image.width()), float(image.height())};
    const Rect stored =
        storage == PictureStorage::Trimmed ? storedPart(coverage.visible, image.width(), image.height()) : whole;
    if (!(stored == whole)) {
        const std::vector<uint8_t> part = copyPart(*pixels, stored);
        if (!initWithData(part.data(), TexturePixelFormat::RGBA8888, image.width(), image.height(), true, stored))
            return false;
    } else if (!initWithData(pixels->data(), TexturePixelFormat::RGBA8888, image.width(), image.height(), true)) {
        return false;
    }
    // Set after the upload, since initWithData has just marked the texture as wholly visible and
    // not opaque.
    visibleRect_ = coverage.visible;
    opaque_ = coverage.opaque;
    return true;
}

void Texture2D::setVisibleRect(const Rect& rect) { visibleRect_ = intersection(rect, Rect{Vec2{}, contentSize()}); }

void Texture2D::addVisibleRect(const Rect& rect) {
    const Rect clamped = intersection(rect, Rect{Vec2{}, contentSize()});
    if (isEmpty(clamped)) return;
    // An empty rectangle is replaced rather than united, as its origin would otherwise stretch the
    // result.
    visibleRect_ = isEmpty(visibleRect_) ? clamped : visibleRect_.unionWith(clamped);
}

void Texture2D::setWhollyVisible() { visibleRect_ = Rect{Vec2{}, contentSize()}; }

bool Texture2D::initWithData(const void* data, TexturePixelFormat format, int width, int height, bool premultiplied) {
    return initWithData(data, format, width, height, premultiplied, Rect{0, 0, float(width), float(height)});
}

bool Texture2D::initWithData(const void* data, TexturePixelFormat format, int width, int height, bool premultiplied,
                             const Rect& stored) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        log("Texture2D: invalid texture size %d x %d (largest %d)", width, height, maxSize);
        return false;
    }
    // On a second upload the hook has to run while the old GL texture still exists, so before
    // releaseGL.
    if (name_) markContentChanged();
    releaseGL();
    contentVersion_ = ++g_lastContentVersion;
    partChangeCount_ = 0;
    madeClear_ = false;
    const int storedWidth = int(stored.size.width), storedHeight = int(stored.size.height);
    glGenTextures(1, &name_);
    GLStateCache::bindTexture(name_);
    // Rows are tightly packed. At GL's default alignment of 4, a row of three RGB888 pixels would
    // be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat(format)), storedWidth, storedHeight, 0, glFormat(format),
                 GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Not setFilter, which returns early when filter_ is already GL_LINEAR; the new GL name starts
    // with a mipmap filter and could not be sampled without mipmaps.
    applyFilter(GL_LINEAR);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        log("Texture2D: out of memory for a %d x %d texture", width, height);
        releaseGL();
        return false;
    }
    width_ = width;
    height_ = height;
    storedRect_ = stored;
    allocated_ = true;
    format_ = format;
    premultiplied_ = premultiplied;
    opaque_ = false;
    visibleRect_ = Rect{Vec2{}, contentSize()};
    // Counts the stored texels, not the picture's size, so trimming shows in the statistics.
    byteSize_ = size_t(storedWidth) * storedHeight * bytesPerPixel(format);
    g_aliveBytes += byteSize_;
    g_peakBytes = std::max(g_peakBytes, g_aliveBytes);
    return true;
}

void Texture2D::updateData(const void* data, int x, int y, int width, int height) {
    if (!name_ || !data || width <= 0 || height <= 0) return;
    const Rect area{float(x), float(y), float(width), float(height)};
    // The intersection equals the area only if the area lies wholly inside the stored part. With
    // {99, 99, 52, 52} stored, 20 x 20 texels at (90, 90) are cut to 11 x 11 and refused.
    if (!(intersection(area, storedRect_) == area)) {
        log("Texture2D: cannot update %d x %d texels at (%d, %d) of a picture stored trimmed to %g x %g at (%g, %g)",
            width, height, x, y, double(storedRect_.size.width), double(storedRect_.size.height),
            double(storedRect_.origin.x), double(storedRect_.origin.y));
        return;
    }
    markContentChanged();
    // The first update of a texture from createClear allocates it filled with zeros, because the
    // texels outside the updated area must still read as clear.
    if (!allocated_ && !allocateWith(std::vector<uint8_t>(size_t(width_) * height_ * bytesPerPixel(format_)).data()))
        return;
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Converts picture coordinates to those of the stored part: x = 105 with a stored origin of 99
    // writes at column 6.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x - int(storedRect_.origin.x), y - int(storedRect_.origin.y), width, height,
                    glFormat(format_), GL_UNSIGNED_BYTE, data);
    // The new texels are not measured, so opacity is no longer known and the whole area counts as
    // visible.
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
    // Each entry starts at the version where the one before it ended, an unbroken chain that
    // changedSince relies on.
    const uint64_t from = contentVersion_;
    contentVersion_ = ++g_lastContentVersion;
    // When the list is full the oldest entry is dropped, and versions before the second oldest
    // become unknown to changedSince.
    if (partChangeCount_ == kKeptChanges) {
        std::copy(partChanges_ + 1, partChanges_ + kKeptChanges, partChanges_);
        --partChangeCount_;
    }
    partChanges_[partChangeCount_++] = {from, contentVersion_, texels};
}

// Walks from the newest change back, uniting rectangles until one starts at `version`. With
// changes 5 to 8 and 8 to 9, asking for 8 gives the second rectangle and asking for 5 gives both
// united. After a false result `texels` may hold a partial union and means nothing.
bool Texture2D::changedSince(uint64_t version, Rect& texels) const {
    texels = {};
    if (version == contentVersion_) return true;
    for (int i = partChangeCount_ - 1; i >= 0; --i) {
        const PartChange& change = partChanges_[i];
        // Empty changes are skipped, so that they do not pull the union towards their origin.
        if (change.texels.size.width > 0 && change.texels.size.height > 0)
            texels = texels.size.width > 0 ? texels.unionWith(change.texels) : change.texels;
        if (change.from == version) return true;
    }
    return false;
}

void Texture2D::setContentChangeHook(void (*hook)()) { g_contentChangeHook = hook; }

void Texture2D::setFilter(int filter) {
    // An unchanged filter must not call the hook or take a new version, which would make users of
    // the old one redo their work.
    if (filter == filter_) return;
    markContentChanged(); // sampled differently: the same texels no longer draw the same pixels
    applyFilter(filter);
}

// Sets the GL parameters without recording a change; setFilter does that first for textures
// already in use.
void Texture2D::applyFilter(int filter) {
    filter_ = filter;
    GLStateCache::bindTexture(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Without a GL name the parameters would go to GL's default texture 0.
void Texture2D::setAntiAliasTexParameters() { if (name_) setFilter(GL_LINEAR); }
void Texture2D::setAliasTexParameters() { if (name_) setFilter(GL_NEAREST); }

size_t Texture2D::aliveBytes() { return g_aliveBytes; }
size_t Texture2D::peakBytes() { return g_peakBytes; }
void Texture2D::resetPeakBytes() { g_peakBytes = g_aliveBytes; }

} // namespace engine
