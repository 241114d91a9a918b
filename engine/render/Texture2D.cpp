#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

size_t g_aliveBytes = 0;
size_t g_peakBytes = 0;

GLenum glFormat(TexturePixelFormat format) { return format == TexturePixelFormat::A8 ? GL_ALPHA : GL_RGBA; }
int bytesPerPixel(TexturePixelFormat format) { return format == TexturePixelFormat::A8 ? 1 : 4; }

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
    if (image.isPremultiplied()) return initWithData(image.data(), TexturePixelFormat::RGBA8888, image.width(), image.height(), true);
    Image premultiplied = image;
    premultiplied.premultiply();
    return initWithData(premultiplied.data(), TexturePixelFormat::RGBA8888, image.width(), image.height(), true);
}

bool Texture2D::initWithData(const void* data, TexturePixelFormat format, int width, int height, bool premultiplied) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        log("Texture2D: invalid texture size %d x %d (largest %d)", width, height, maxSize);
        return false;
    }
    releaseGL();
    glGenTextures(1, &name_);
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(glFormat(format)), width, height, 0, glFormat(format), GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    setFilter(GL_LINEAR);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        log("Texture2D: out of memory for a %d x %d texture", width, height);
        releaseGL();
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    premultiplied_ = premultiplied;
    byteSize_ = size_t(width) * height * bytesPerPixel(format);
    g_aliveBytes += byteSize_;
    g_peakBytes = std::max(g_peakBytes, g_aliveBytes);
    return true;
}

void Texture2D::updateData(const void* data, int x, int y, int width, int height) {
    if (!name_ || !data) return;
    GLStateCache::bindTexture(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, glFormat(format_), GL_UNSIGNED_BYTE, data);
}

void Texture2D::setFilter(int filter) {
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
