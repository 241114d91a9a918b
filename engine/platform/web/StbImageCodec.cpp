// The web build's PNG and JPEG codec for engine::Image, on stb_image and stb_image_write
// (libpng and libjpeg are not there). Same contract as the desktop codec in Image.cpp.
#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

// Both formats go through one decoder; the names keep the desktop's shape.
static bool decodeWithStb(const uint8_t* data, size_t size, const char* format, int& width, int& height,
                          std::vector<uint8_t>& pixels) {
    if (size > size_t(INT32_MAX)) {
        log("Image: %s of %zu bytes is too large", format, size);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) {
        log("Image: corrupt %s: %s", format, stbi_failure_reason());
        return false;
    }
    if (w <= 0 || h <= 0 || !Image::fitsPixelBudget(format, unsigned(w), unsigned(h))) return false;
    stbi_uc* decoded = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!decoded) {
        log("Image: corrupt %s: %s", format, stbi_failure_reason());
        return false;
    }
    width = w;
    height = h;
    pixels.assign(decoded, decoded + size_t(w) * size_t(h) * 4);
    stbi_image_free(decoded);
    return true;
}

bool Image::decodePng(const uint8_t* data, size_t size) {
    return decodeWithStb(data, size, "PNG", width_, height_, pixels_);
}

// stb_image fills a JPEG that ends early with grey and calls it good. A whole JPEG ends with its
// end-of-image marker FF D9, which cannot stand anywhere in the coded data (a coded FF is always
// followed by 00 or a restart marker), so a file without one is cut short.
static bool hasEndOfImage(const uint8_t* data, size_t size) {
    for (size_t i = size; i >= 2; --i)
        if (data[i - 2] == 0xFF && data[i - 1] == 0xD9) return true;
    return false;
}

bool Image::decodeJpeg(const uint8_t* data, size_t size, int, int) { // shrunk after decoding
    if (!hasEndOfImage(data, size)) {
        log("Image: damaged JPEG: the file ends before the picture does");
        return false;
    }
    return decodeWithStb(data, size, "JPEG", width_, height_, pixels_);
}

std::vector<uint8_t> Image::encodePng() const {
    if (empty()) return {};
    Image straight = *this;
    straight.unpremultiply();
    std::vector<uint8_t> bytes;
    // A fast deflate level: saving a look happens while a child waits.
    stbi_write_png_compression_level = 3;
    if (!stbi_write_png_to_func(appendBytes, &bytes, width_, height_, 4, straight.data(), width_ * 4)) {
        log("Image: PNG encoding failed");
        return {};
    }
    return bytes;
}

std::vector<uint8_t> Image::encodeJpeg(int quality) const {
    if (empty()) return {};
    Image overBlack = *this;
    overBlack.premultiply();
    std::vector<uint8_t> rgb(size_t(width_) * height_ * 3);
    for (size_t i = 0, n = size_t(width_) * height_; i < n; ++i) std::memcpy(&rgb[i * 3], overBlack.data() + i * 4, 3);
    std::vector<uint8_t> bytes;
    if (!stbi_write_jpg_to_func(appendBytes, &bytes, width_, height_, 3, rgb.data(), std::clamp(quality, 1, 100))) {
        log("Image: JPEG encoding failed");
        return {};
    }
    return bytes;
}

} // namespace engine
