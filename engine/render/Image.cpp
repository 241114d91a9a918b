/*
 * Turns PNG and JPEG bytes into rows of 8-bit RGBA pixels, edits and shrinks them, and encodes
 * them again. Loading reads the whole input, picks a decoder by its leading bytes, and then
 * shrinks the result to just cover the box asked for; saving picks an encoder by the given format
 * or the path's extension. The premultiplied flag says how the colour bytes are to be read, so the
 * conversions, the shrink and both encoders depend on it being right. Failures inside the codec
 * libraries come back by longjmp to a setjmp in the function that called them.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef BELVORA_WEB_BACKENDS // the web build decodes and encodes with stb (engine/platform/web)
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#endif

#include "engine/base/Log.h"

namespace engine {
namespace {

// Premultiplied RGBA texels (`bytes` of them, four a texel) made straight in place.
void unpremultiplyPixels(uint8_t* pixels, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = pixels[i + 3];
        // Opaque pixels are the same in both forms, and alpha 0 would divide by zero.
        if (a == 255 || a == 0) continue;
        // Adding a / 2 rounds to nearest: 64 at alpha 128 becomes 16384 / 128 = 128. A colour
        // above its alpha would pass 255 (200 at alpha 100 gives 510), hence the cap.
        for (int c = 0; c < 3; ++c) pixels[i + c] = uint8_t(std::min(255u, (pixels[i + c] * 255u + a / 2) / a));
    }
}


// Larger pictures are refused before anything is allocated: they are corrupt or hostile
// headers, not game art. The largest picture the game ships is 768 x 1152 and a photo is
// 327 x 485; 4096 x 4096 leaves room for screenshots of big screens and the art contact sheet.
constexpr unsigned kMaxDimension = 16384;
// At four bytes a pixel, a picture at this limit takes 64 MiB.
constexpr uint64_t kMaxPixels = uint64_t(4096) * 4096;

} // namespace

// Both decoders ask this once the header is read and before they allocate pixels. The two limits
// work together: 16384 x 1024 passes, while 8192 x 4096 has permitted sides but too many pixels.
bool Image::fitsPixelBudget(const char* format, unsigned width, unsigned height) {
    if (width > kMaxDimension || height > kMaxDimension) {
        log("Image: %s of %u x %u has a side over the %u pixels a picture may have; refused", format, width, height,
            kMaxDimension);
        return false;
    }
    if (uint64_t(width) * height <= kMaxPixels) return true;
    log("Image: %s of %u x %u has more than the 4096 x 4096 pixels a picture may have; refused", format, width,
        height);
    return false;
}

namespace {
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Appends to `out`, so the caller passes an empty vector. An empty file counts as read; loadBytes
// then refuses it for its size.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.insert(out.end(), buffer, buffer + got);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Opening with "wb" empties an existing file at once, so a failed write does not leave the old
// contents behind.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// round(c * a / 255), exact for every c and a.
inline uint8_t multiply(unsigned c, unsigned a) {
    // For c = 200 and a = 128, t is 25728; adding t >> 8 (100) gives 25828, and the last shift
    // gives 100, as 100.39 rounds.
    const unsigned t = c * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

#ifndef BELVORA_WEB_BACKENDS
struct JpegErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to it, which the handlers cast back to
    // the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated = false; ///< the data ended before the picture did
};

// libjpeg does not expect this handler to return, so it saves the text and jumps to the setjmp of
// the function that is decoding or encoding.
void onJpegError(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void ignoreJpegMessage(j_common_ptr, int) {}

// The smallest of libjpeg's reduced scales (1/2, 1/4, 1/8) whose picture still covers the box;
// the rest of the way is shrinkToCover's.
void chooseJpegScale(jpeg_decompress_struct& info, int coverWidth, int coverHeight) {
    // Without a box the scale stays as jpeg_read_header left it, which is full size.
    if (coverWidth <= 0 || coverHeight <= 0) return;
    // Tried from the smallest picture up, so the first that covers is the one wanted. For a 2000 x
    // 3000 photo and a 300 x 400 box, 1/8 gives 250 x 375, too small, and 1/4 gives 500 x 750,
    // which is taken.
    for (unsigned denominator : {8u, 4u, 2u}) {
        info.scale_num = 1;
        info.scale_denom = denominator;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= unsigned(coverWidth) && info.output_height >= unsigned(coverHeight)) return;
    }
    info.scale_denom = 1;
}

// Warnings are otherwise quiet, but a file that ends early decodes to a grey tail: remember it.
void noteJpegMessage(j_common_ptr info, int level) {
    // libjpeg reports warnings with a negative level and goes on decoding, so decodeJpeg looks at
    // the flag once it has finished.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrorManager*>(info->err)->truncated = true;
}
#endif

} // namespace

// Negative sides count as 0, and the pixels start as transparent black.
Image::Image(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(size_t(width_) * height_ * 4, 0) {}

void Image::clear() {
    width_ = height_ = 0;
    // The decoders deliver straight alpha and do not touch this flag, so they rely on its being
    // reset here.
    premultiplied_ = false;
    pixels_.clear();
}

bool Image::loadFile(const std::string& path) { return loadFile(path, 0, 0); }

bool Image::loadFile(const std::string& path, int coverWidth, int coverHeight) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        // loadBytes, which would empty the old picture, is not reached on this path.
        clear();
        log("Image: cannot read '%s'", path.c_str());
        return false;
    }
    if (!loadBytes(bytes.data(), bytes.size(), coverWidth, coverHeight)) {
        log("Image: '%s' is not a picture that can be decoded", path.c_str());
        return false;
    }
    return true;
}

bool Image::loadBytes(const uint8_t* data, size_t size) { return loadBytes(data, size, 0, 0); }

bool Image::loadBytes(const uint8_t* data, size_t size, int coverWidth, int coverHeight) {
    // Done before any check, so a failed load leaves an empty picture and not the previous one.
    clear();
    if (!data || size < 4) {
        log("Image: too few bytes to decode (%zu)", size);
        return false;
    }
    bool decoded = false;
    // The size is tested first because inputs of 4 to 7 bytes get this far and are shorter than
    // the signature.
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        decoded = decodePng(data, size);
    else if (data[0] == 0xff && data[1] == 0xd8)
        decoded = decodeJpeg(data, size, coverWidth, coverHeight);
    else
        log("Image: unknown picture format");
    // A JPEG may arrive already reduced by its decoder; a PNG arrives at full size and does all
    // its shrinking here.
    if (decoded) shrinkToCover(coverWidth, coverHeight);
    return decoded;
}

#ifndef BELVORA_WEB_BACKENDS
bool Image::decodePng(const uint8_t* data, size_t size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size can be checked before memory is taken for the pixels.
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        log("Image: corrupt PNG: %s", png.message);
        return false;
    }
    if (!fitsPixelBudget("PNG", png.width, png.height)) {
        png_image_free(&png);
        return false;
    }
    // Has libpng convert palette, grey and 16-bit pictures to 8-bit RGBA with straight alpha.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        log("Image: corrupt PNG: %s", png.message);
        png_image_free(&png);
        return false;
    }
    width_ = int(png.width);
    height_ = int(png.height);
    pixels_ = std::move(pixels);
    return true;
}

bool Image::decodeJpeg(const uint8_t* data, size_t size, int coverWidth, int coverHeight) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    // The handlers are replaced after jpeg_std_error, which fills in the whole table and would
    // overwrite them.
    errors.base.error_exit = onJpegError;
    errors.base.emit_message = noteJpegMessage;
    // Declared before the setjmp, so that a jump back crosses no destructor.
    std::vector<uint8_t> pixels;
    if (setjmp(errors.jump)) {
        log("Image: corrupt JPEG: %s", errors.message);
        jpeg_destroy_decompress(&info);
        clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The full size counts here, even when a reduced scale would make the decoded picture small.
    if (!fitsPixelBudget("JPEG", info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA; // straight into the picture's own layout, alpha 255
    // The scale has to be set between reading the header and starting to decompress.
    chooseJpegScale(info, coverWidth, coverHeight);
    jpeg_start_decompress(&info);
    // These are the sides after scaling, final once decompression has started.
    const int width = int(info.output_width), height = int(info.output_height);
    pixels.resize(size_t(width) * height * 4);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.truncated) {
        log("Image: damaged JPEG: the file ends before the picture does");
        return false;
    }

    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
}

namespace {

// libpng calls this with each piece of output; the io pointer is the vector encodePng gave to
// png_set_write_fn.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Must not return to libpng, so it jumps to the setjmp in encodePng.
void onPngError(png_structp png, png_const_charp message) {
    log("Image: PNG encoding failed: %s", message);
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

} // namespace

std::vector<uint8_t> Image::encodePng() const {
    // An empty result is how the encoders report failure, and saveToFile tests for it.
    if (empty()) return {};

    // One pass with a fast deflate level: saving a look happens while a child waits, and the
    // smallest file is not worth a second of her time.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, ignorePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        log("Image: PNG encoding failed: out of memory");
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<uint8_t> bytes;
    // One byte a pixel is a starting guess, a quarter of the raw size; the vector grows past it
    // when needed.
    bytes.reserve(size_t(width_) * size_t(height_));
    // Premultiplied pixels are made straight a row at a time: no copy of the whole picture.
    std::vector<uint8_t> straightRow(premultiplied_ ? size_t(width_) * 4 : 0);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendPngBytes, nullptr);
    png_set_compression_level(png, 3);
    // Limits the choice for each row to differences from the left or the upper neighbour, which
    // saves trying the costlier filters.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = size_t(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = pixels_.data() + size_t(y) * stride;
        if (premultiplied_) {
            // Converted in a scratch row because the method is const: the picture itself stays
            // premultiplied.
            std::memcpy(straightRow.data(), row, stride);
            unpremultiplyPixels(straightRow.data(), stride);
            row = straightRow.data();
        }
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::vector<uint8_t> Image::encodeJpeg(int quality) const {
    if (empty()) return {};
    // JPEG has no alpha, and premultiplied colours are what the picture looks like over black:
    // white at alpha 128 is written as grey 128. The work is done on a copy because the method is
    // const.
    Image overBlack = *this;
    overBlack.premultiply();
    std::vector<uint8_t> rowRgb(size_t(width_) * 3);

    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    errors.base.emit_message = ignoreJpegMessage;
    // Given null and 0, jpeg_mem_dest allocates the buffer and enlarges it as needed; it belongs
    // to the caller, who releases it with free.
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    if (setjmp(errors.jump)) {
        log("Image: JPEG encoding failed: %s", errors.message);
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &bufferSize);
    info.image_width = JDIMENSION(width_);
    info.image_height = JDIMENSION(height_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = overBlack.data() + size_t(info.next_scanline) * width_ * 4;
        // Keeps the first three bytes of each four, leaving out alpha.
        for (int x = 0; x < width_; ++x) std::memcpy(&rowRgb[size_t(x) * 3], source + size_t(x) * 4, 3);
        JSAMPROW row = rowRgb.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer is not part of libjpeg's own pools, so it is still there after
    // jpeg_destroy_compress.
    std::vector<uint8_t> bytes(buffer, buffer + bufferSize);
    std::free(buffer);
    return bytes;
}

#endif // BELVORA_WEB_BACKENDS

bool Image::saveToFile(const std::string& path, ImageFormat format, int quality, const FileWriter& writer) const {
    // A format given by the caller wins over the extension, which is looked at only for Unknown.
    if (format == ImageFormat::Unknown) format = formatForPath(path);
    if (format == ImageFormat::Unknown) {
        log("Image: cannot tell the format to save '%s' in", path.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = format == ImageFormat::Png ? encodePng() : encodeJpeg(quality);
    // Returns before writing, so a failed encoding leaves an existing file as it was.
    if (bytes.empty()) return false;
    const bool ok = writer ? writer(path, bytes) : writeWholeFile(path, bytes);
    if (!ok) log("Image: cannot write '%s'", path.c_str());
    return ok;
}

void Image::premultiply() {
    // A second pass would darken the colours again.
    if (premultiplied_) return;
    // Branch-free integer maths the compiler can vectorise: round(c * a / 255) without a divide.
    uint8_t* p = pixels_.data();
    for (size_t i = 0, n = pixels_.size(); i < n; i += 4) {
        const unsigned a = p[i + 3];
        p[i + 0] = multiply(p[i + 0], a);
        p[i + 1] = multiply(p[i + 1], a);
        p[i + 2] = multiply(p[i + 2], a);
    }
    premultiplied_ = true;
}

// The round trip loses precision at low alpha: 100 at alpha 10 is stored as 4 and comes back as
// 102.
void Image::unpremultiply() {
    if (!premultiplied_) return;
    unpremultiplyPixels(pixels_.data(), pixels_.size());
    premultiplied_ = false;
}

namespace {

// Which source pixels (and how much of each) one target pixel of a shrink stands for.
struct Span {
    int first = 0;
    // Each is the covered part of one source pixel, from 0 to 1, starting at `first`.
    std::vector<float> weights;
};

// Target pixel i of `to` covers source [i * from / to, (i + 1) * from / to).
std::vector<Span> shrinkSpans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    // Shrinking 5 to 2 gives a step of 2.5: target 0 takes pixels 0 to 2 with weights 1, 1, 0.5,
    // and target 1 takes pixels 2 to 4 with 0.5, 1, 1.
    const double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double start = i * step, end = std::min(double(from), (i + 1) * step);
        Span& span = spans[size_t(i)];
        span.first = int(start);
        for (int s = span.first; s < from && s < end; ++s)
            span.weights.push_back(float(std::min(end, s + 1.0) - std::max(start, double(s))));
    }
    return spans;
}

} // namespace

void Image::shrinkToCover(int coverWidth, int coverHeight) {
    if (empty() || coverWidth <= 0 || coverHeight <= 0) return;
    // The larger ratio keeps both sides at least as long as the box: 400 x 600 for a 100 x 100 box
    // scales by 0.25 to 100 x 150, not by 0.17 to 67 x 100.
    const double scale = std::max(double(coverWidth) / width_, double(coverHeight) / height_);
    // Pictures are never enlarged.
    if (scale >= 1) return;
    // Rounded up so the side does not fall short of the box; the small subtraction keeps
    // floating-point noise just above a whole number from adding a pixel.
    const int width = std::min(width_, std::max(1, int(std::ceil(width_ * scale - 1e-6))));
    const int height = std::min(height_, std::max(1, int(std::ceil(height_ * scale - 1e-6))));
    if (width == width_ && height == height_) return;
    const std::vector<Span> columns = shrinkSpans(width_, width), rows = shrinkSpans(height_, height);
    // Straight colours are weighed by their alpha, or the unseen colour of clear pixels would
    // bleed into edges: opaque red beside clear green averages to pure red at alpha 128.
    // Premultiplied colours already carry that weight.
    const bool weighByAlpha = !premultiplied_;
    std::vector<uint8_t> shrunk(size_t(width) * height * 4);
    // Collects one target row, four channels a pixel, from the source rows it covers.
    std::vector<float> sum(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.f);
        const Span& rowSpan = rows[size_t(y)];
        for (size_t r = 0; r < rowSpan.weights.size(); ++r) {
            const uint8_t* source = pixels_.data() + size_t(rowSpan.first + int(r)) * width_ * 4;
            for (int x = 0; x < width; ++x) {
                const Span& columnSpan = columns[size_t(x)];
                float c[4] = {0, 0, 0, 0};
                const uint8_t* p = source + size_t(columnSpan.first) * 4;
                for (size_t k = 0; k < columnSpan.weights.size(); ++k, p += 4) {
                    const float w = columnSpan.weights[k], a = weighByAlpha ? w * p[3] : w;
                    c[0] += a * p[0];
                    c[1] += a * p[1];
                    c[2] += a * p[2];
                    c[3] += w * p[3];
                }
                for (int i = 0; i < 4; ++i) sum[size_t(x) * 4 + i] += rowSpan.weights[r] * c[i];
            }
        }
        float rowWeight = 0;
        for (float w : rowSpan.weights) rowWeight += w;
        for (int x = 0; x < width; ++x) {
            float area = 0;
            for (float w : columns[size_t(x)].weights) area += w;
            area *= rowWeight;
            const float* c = &sum[size_t(x) * 4];
            // For straight colours c[3] holds the sum of weight times alpha, exactly what the
            // colours were multiplied by.
            const float colourWeight = weighByAlpha ? c[3] : area;
            uint8_t* out = shrunk.data() + (size_t(y) * width + x) * 4;
            // Where no weight was gathered the pixels were all clear, and the colour becomes black
            // instead of a division by zero.
            for (int i = 0; i < 3; ++i)
                out[i] = colourWeight > 0 ? uint8_t(std::clamp(c[i] / colourWeight + 0.5f, 0.f, 255.f)) : 0;
            // Alpha is a plain average over the covered area in both cases.
            out[3] = uint8_t(std::clamp(c[3] / area + 0.5f, 0.f, 255.f));
        }
    }
    // Replaced only now, because the loops above still read the old pixels by the old width.
    width_ = width;
    height_ = height;
    pixels_ = std::move(shrunk);
}

void Image::flipVertically() {
    const size_t stride = size_t(width_) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in; the middle row of an odd height stays where it is.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels_.data() + stride * top;
        uint8_t* b = pixels_.data() + stride * bottom;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

// Gives the bytes as stored, premultiplied or not; outside the picture it reads transparent black.
Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Stores the colour unchanged, so the caller must pass it premultiplied when the picture is.
// Positions outside are ignored.
void Image::setPixel(int x, int y, Color4B color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::fill(Color4B color) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, color);
}

ImageFormat Image::formatForPath(const std::string& path) {
    // A dot in a folder name does no harm: "a.b/c" yields "b/c", which matches no format.
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return ImageFormat::Unknown;
    std::string extension = path.substr(dot + 1);
    // The cast is needed because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return ImageFormat::Png;
    if (extension == "jpg" || extension == "jpeg") return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

} // namespace engine
