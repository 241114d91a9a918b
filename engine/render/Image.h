#pragma once
// RGBA8 pictures in memory: decode and encode PNG and JPEG, premultiply, flip.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

/// Picture file formats.
enum class ImageFormat { Png, Jpeg, Unknown };

/// Writes `bytes` to `path`; returns false on failure. Used by `Image::saveToFile`.
using FileWriter = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes)>;

/// A picture of width × height RGBA8 pixels, top row first. Decoded pictures hold straight
/// (not premultiplied) alpha; `isPremultiplied` tells which an image holds.
class Image {
public:
    Image() = default;
    /// A picture of `width` × `height` pixels, all transparent black.
    Image(int width, int height);

    /// Decodes a PNG or JPEG file (told apart by content). False, with a log line, when the file
    /// is missing or corrupt; the image is then empty.
    bool loadFile(const std::string& path);
    /// Decodes PNG or JPEG bytes. False, with a log line, on corrupt data.
    bool loadBytes(const uint8_t* data, size_t size);
    /// As loadFile, for a picture shown no larger than `coverWidth` × `coverHeight`: a larger one
    /// comes out shrunk, its shape kept, to the smallest size that still covers that box (see
    /// shrinkToCover). A JPEG is decoded at a reduced scale on the way, so its full-size pixels
    /// never exist.
    bool loadFile(const std::string& path, int coverWidth, int coverHeight);
    /// As loadBytes, shrunk as loadFile(path, coverWidth, coverHeight) does.
    bool loadBytes(const uint8_t* data, size_t size, int coverWidth, int coverHeight);

    /// PNG bytes with straight alpha (a premultiplied image is un-premultiplied on the way).
    /// Empty on failure.
    std::vector<uint8_t> encodePng() const;
    /// JPEG bytes at `quality` (0-100, clamped). JPEG has no alpha: colours are written as if
    /// composed over black. Empty on failure.
    std::vector<uint8_t> encodeJpeg(int quality = 90) const;
    /// Encodes in `format` (or by the extension of `path` when Unknown) and writes with `writer`
    /// (default: plain fopen/fwrite with checks).
    bool saveToFile(const std::string& path, ImageFormat format = ImageFormat::Unknown, int quality = 90,
                    const FileWriter& writer = {}) const;

    /// Multiplies colour by alpha (no-op when already premultiplied).
    void premultiply();
    /// Divides colour by alpha where alpha > 0 (no-op when not premultiplied).
    void unpremultiply();
    /// Swaps rows top to bottom.
    void flipVertically();
    /// Shrinks the picture, keeping its shape, to the smallest size that still covers
    /// `coverWidth` × `coverHeight` (each pixel the average of the area it stands for, colours
    /// weighted by alpha when straight). A picture already within that size, or a box with a side
    /// of 0 or less, is left as it is.
    void shrinkToCover(int coverWidth, int coverHeight);

    /// The pixel at column x, row y (row 0 is the top). Transparent black outside the picture.
    Color4B pixel(int x, int y) const;
    /// Sets the pixel at column x, row y; ignored outside the picture.
    void setPixel(int x, int y, Color4B color);
    /// Fills every pixel with `color`.
    void fill(Color4B color);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    bool isPremultiplied() const { return premultiplied_; }
    /// Marks the pixels as premultiplied or not without changing them.
    void setPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }
    /// Width × height × 4 bytes, RGBA, top row first.
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }

    /// The format of a file named `path`, by its extension (.png, .jpg, .jpeg; any case).
    static ImageFormat formatForPath(const std::string& path);
    /// True when a `format` picture of width x height is within the decoding budget (no side
    /// over 16384, at most 4096 x 4096 pixels); otherwise logs the refusal and which limit it
    /// passes. Checked on the header, before anything is allocated.
    static bool fitsPixelBudget(const char* format, unsigned width, unsigned height);

private:
    bool decodePng(const uint8_t* data, size_t size);
    bool decodeJpeg(const uint8_t* data, size_t size, int coverWidth, int coverHeight);
    void clear();

    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
    std::vector<uint8_t> pixels_;
};

} // namespace engine
