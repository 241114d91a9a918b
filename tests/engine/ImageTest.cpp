/*
 * Exercises the picture class from end to end: encoding to PNG and JPEG, loading back, alpha
 * conversion, flipping, shrinking and saving. Most inputs are computed pictures whose pixels are
 * known by formula, so a decoded result can be compared with its source. Bad inputs are made by
 * cutting or altering bytes that the encoders have just produced; they must leave the image empty
 * and a line in the log. Lossless paths are compared exactly, lossy or rounded ones through
 * colorNear() with a tolerance.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/support/GlTestContext.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::ImageFormat;
using testsupport::colorNear;

// Red grows with x and green with y, so a swapped or shifted pixel shows up; blue stays at 96.
// Each ramp divides by the side less one, so that the last column and row reach 255 exactly. Both
// sides must therefore be at least 2, or the division is by zero. With alpha, the ramp runs along
// the diagonal from 0 in the first corner to 255 in the opposite one.
Image gradient(int width, int height, bool withAlpha) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, {uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)), 96,
                                  uint8_t(withAlpha ? (x + y) * 255 / (width + height - 2) : 255)});
    return image;
}

TEST(Image, PngRoundTripKeepsEveryPixelAndStraightAlpha) {
    const Image original = gradient(17, 9, true);
    Image decoded;
    const std::vector<uint8_t> png = original.encodePng();
    ASSERT_TRUE(decoded.loadBytes(png.data(), png.size()));
    ASSERT_EQ(decoded.width(), 17);
    ASSERT_EQ(decoded.height(), 9);
    EXPECT_FALSE(decoded.isPremultiplied());
    // The comparison is exact even at (0, 0), where alpha is 0 and blue is 96: the colour under a
    // fully clear pixel must survive the trip.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) ASSERT_EQ(decoded.pixel(x, y), original.pixel(x, y)) << x << ", " << y;
}

TEST(Image, PremultipliedPictureIsStoredStraightInPng) {
    Image straight(2, 1);
    straight.setPixel(0, 0, {200, 100, 50, 128});
    straight.setPixel(1, 0, {10, 20, 30, 0});
    Image premultiplied = straight;
    premultiplied.premultiply();
    EXPECT_TRUE(premultiplied.isPremultiplied());
    // Each channel becomes channel * alpha / 255, rounded: 200 * 128 / 255 is 100.4 and gives 100,
    // 100 gives 50 and 50 gives 25. With alpha 0 the colour is lost altogether.
    EXPECT_EQ(premultiplied.pixel(0, 0), (Color4B{100, 50, 25, 128}));
    EXPECT_EQ(premultiplied.pixel(1, 0), (Color4B{0, 0, 0, 0}));
    premultiplied.premultiply(); // no second multiplication
    EXPECT_EQ(premultiplied.pixel(0, 0), (Color4B{100, 50, 25, 128}));

    Image decoded;
    const std::vector<uint8_t> png = premultiplied.encodePng();
    ASSERT_TRUE(decoded.loadBytes(png.data(), png.size()));
    // The encoder has to undo the multiplication, because PNG holds straight alpha. The way back
    // is not exact: 100 * 255 / 128 is about 199, not 200, hence the tolerance of 2.
    EXPECT_TRUE(colorNear(decoded.pixel(0, 0), {200, 100, 50, 128}, 2));
    premultiplied.unpremultiply();
    EXPECT_TRUE(colorNear(premultiplied.pixel(0, 0), {200, 100, 50, 128}, 2));
}

TEST(Image, JpegRoundTripIsCloseAndQualityChangesTheSize) {
    const Image original = gradient(64, 48, false);
    const std::vector<uint8_t> fine = original.encodeJpeg(95);
    const std::vector<uint8_t> coarse = original.encodeJpeg(5);
    ASSERT_FALSE(fine.empty());
    EXPECT_LT(coarse.size(), fine.size());
    Image decoded;
    ASSERT_TRUE(decoded.loadBytes(fine.data(), fine.size()));
    ASSERT_EQ(decoded.width(), 64);
    ASSERT_EQ(decoded.height(), 48);
    // Strides of 7 and 9 sample the picture instead of visiting each pixel, and the tolerance of 8
    // leaves room for JPEG's lossy coding.
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 9) EXPECT_TRUE(colorNear(decoded.pixel(x, y), original.pixel(x, y), 8));
}

TEST(Image, JpegOfATransparentPictureShowsItOverBlack) {
    Image image(8, 8);
    // White with alpha 0 tells the cases apart: JPEG has no alpha channel, so colour written
    // without regard to alpha would come back white instead of black.
    image.fill({255, 255, 255, 0});
    const std::vector<uint8_t> jpeg = image.encodeJpeg(90);
    Image decoded;
    ASSERT_TRUE(decoded.loadBytes(jpeg.data(), jpeg.size()));
    EXPECT_TRUE(colorNear(decoded.pixel(4, 4), {0, 0, 0, 255}, 3));
}

TEST(Image, CorruptOrMissingPicturesFailWithALogLine) {
    const std::vector<uint8_t> png = gradient(16, 16, true).encodePng();
    const std::vector<uint8_t> jpeg = gradient(16, 16, false).encodeJpeg(80);
    std::vector<uint8_t> pngBadBody = png;
    // The PNG signature and the IHDR chunk with its checksum take bytes 0 to 32. Damage from byte
    // 40 on leaves them intact, so the loader accepts the header and must notice the fault later.
    for (size_t i = 40; i < pngBadBody.size(); ++i) pngBadBody[i] ^= 0x5a;
    const unsigned seed = std::random_device{}();
    // The noise differs from run to run; the printed seed is what allows a failing run to be
    // repeated.
    std::printf("random bytes seed: %u\n", seed);
    std::mt19937 random(seed);
    std::vector<uint8_t> noise(512);
    for (uint8_t& b : noise) b = uint8_t(random());
    noise[0] = 0x13; // not a picture signature

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"random bytes", noise},
        {"png truncated", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png with a damaged body", pngBadBody},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"jpeg truncated", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        testsupport::LogCapture logs;
        // The image starts with 3 x 3 pixels, so empty() below proves that a failed load also
        // discards the earlier content.
        Image image(3, 3);
        EXPECT_FALSE(image.loadBytes(bytes.data(), bytes.size()));
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(logs.lines().empty());
    }

    testsupport::LogCapture logs;
    Image missing;
    EXPECT_FALSE(missing.loadFile("/nonexistent/dir/picture.png"));
    EXPECT_TRUE(logs.contains("/nonexistent/dir/picture.png"));
}

TEST(Image, SaveToFileEncodesByExtensionThroughTheWriter) {
    const Image image = gradient(4, 4, true);
    std::string writtenPath;
    std::vector<uint8_t> written;
    auto capture = [&](const std::string& path, const std::vector<uint8_t>& bytes) {
        writtenPath = path;
        written = bytes;
        return true;
    };
    // With the format Unknown the extension decides, and its upper case must not matter. The
    // encoded bytes go to the given writer, so no file is touched here.
    ASSERT_TRUE(image.saveToFile("shot.JPG", ImageFormat::Unknown, 80, capture));
    EXPECT_EQ(writtenPath, "shot.JPG");
    ASSERT_GE(written.size(), 2u);
    // 0xff 0xd8 is the marker that opens a JPEG stream, which shows that the extension really
    // chose the encoder.
    EXPECT_EQ(written[0], 0xff);
    EXPECT_EQ(written[1], 0xd8);

    testsupport::LogCapture logs;
    // An extension without an encoder fails the save, and so does a writer that returns false,
    // even when the format is given outright.
    EXPECT_FALSE(image.saveToFile("shot.bmp", ImageFormat::Unknown, 80, capture));
    EXPECT_FALSE(image.saveToFile("x.png", ImageFormat::Png, 0, [](auto&, auto&) { return false; }));
    EXPECT_TRUE(logs.contains("cannot write"));

    // The default writer writes a real file that decodes again.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "belvora_image_test.png";
    ASSERT_TRUE(image.saveToFile(path.string()));
    Image decoded;
    ASSERT_TRUE(decoded.loadFile(path.string()));
    EXPECT_EQ(decoded.pixel(3, 3), image.pixel(3, 3));
    std::filesystem::remove(path);
    EXPECT_FALSE(image.saveToFile("/nonexistent/dir/x.png"));
}

TEST(Image, FlipVerticallySwapsRowsAndPixelOutsideIsTransparent) {
    Image image(2, 3);
    image.setPixel(1, 0, {1, 2, 3, 4});
    image.setPixel(0, 2, {9, 8, 7, 6});
    image.flipVertically();
    // Of three rows the first and last change places, so what was set in row 0 is found in row 2,
    // while the middle row stays. That row was never set and reads as transparent, as do
    // coordinates outside the picture.
    EXPECT_EQ(image.pixel(1, 2), (Color4B{1, 2, 3, 4}));
    EXPECT_EQ(image.pixel(0, 0), (Color4B{9, 8, 7, 6}));
    EXPECT_EQ(image.pixel(1, 1), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image.pixel(-1, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image.pixel(2, 0), (Color4B{0, 0, 0, 0}));
}

} // namespace

namespace pictureattacks {

// Computes the CRC-32 that PNG chunks carry, one bit at a time and lowest bit first. The register
// starts with all bits set and is inverted at the end; without either step the result would not
// match the checksum a decoder works out.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first: 4097 is written as 00 00 10 01. The caller
// must provide four writable bytes.
void putBigEndian32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (24 - 8 * i));
}

// A real small PNG whose header (with a matching checksum) claims `width` × `height`.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = gradient(8, 8, true).encodePng();
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, then the CRC.
    putBigEndian32(&png[16], width);
    putBigEndian32(&png[20], height);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, but not
    // the length field. It must be computed after both sizes are in place; with a stale one the
    // picture could be rejected for its checksum and not for its size.
    putBigEndian32(&png[29], crc32(&png[12], 17));
    return png;
}

// A real small JPEG whose frame header claims `width` × `height`.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
    std::vector<uint8_t> jpeg = gradient(8, 8, false).encodeJpeg(80);
    // The search starts after the two-byte opening marker, and its bound keeps the writes up to i
    // + 8 inside the data. Behind the frame marker come a two-byte length and one byte of
    // precision, then height before width, each with the high byte first: 20000 is 0x4e20 and
    // becomes 4e 20.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xff || jpeg[i + 1] != 0xc0) continue; // baseline frame header
        jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
        jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
        return jpeg;
    }
    // This marks the test as failed without stopping it, so the caller still receives the
    // unaltered picture.
    ADD_FAILURE() << "no frame header in the encoded JPEG";
    return jpeg;
}

} // namespace pictureattacks

TEST(Image, PicturesPastThePixelBudgetAreRefusedBeforeDecodingWithTheLimitTheyPass) {
    using namespace pictureattacks;
    // The budget is 4096 * 4096 = 16777216 pixels, and no side may exceed 16384. The 4097 x 4096
    // case is over by a single column. 16384 x 16384 has sides exactly at their limit, so only its
    // area is refused. 65536 x 1 and 20000 x 2 hold few pixels and fail by their side alone.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool sideTooLong; // else: too many pixels
    } refused[] = {
        {"png of 16384 x 16384", pngClaiming(16384, 16384), false},
        {"png of 4097 x 4096", pngClaiming(4097, 4096), false},
        {"png of 65536 x 1", pngClaiming(65536, 1), true},
        {"jpeg of 16384 x 16384", jpegClaiming(16384, 16384), false},
        {"jpeg of 8192 x 4096", jpegClaiming(8192, 4096), false},
        {"jpeg of 20000 x 2", jpegClaiming(20000, 2), true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture logs;
        Image image;
        EXPECT_FALSE(image.loadBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(logs.contains("refused")) << (logs.lines().empty() ? "" : logs.lines().front());
        // The two checks together demand that the log names the limit that was passed and not the
        // other one.
        EXPECT_EQ(logs.contains("a side over the 16384 pixels"), c.sideTooLong);
        EXPECT_EQ(logs.contains("more than the 4096 x 4096 pixels"), !c.sideTooLong);
    }
    // The crafted headers are otherwise sound: at their real size they decode.
    for (const auto& bytes : {pngClaiming(8, 8), jpegClaiming(8, 8)}) {
        Image image;
        EXPECT_TRUE(image.loadBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(image.width(), 8);
    }
}

TEST(Image, AJpegThatEndsEarlyIsDamaged) {
    const std::vector<uint8_t> jpeg = gradient(256, 256, false).encodeJpeg(90); // mostly scan data
    // Both cuts leave the headers whole, so the loss appears only while the scan is decoded. A
    // partly decoded picture must not be kept.
    for (const double share : {0.5, 0.9}) {
        SCOPED_TRACE(share);
        const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + long(double(jpeg.size()) * share));
        testsupport::LogCapture logs;
        Image image;
        EXPECT_FALSE(image.loadBytes(cut.data(), cut.size()));
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(logs.contains("damaged JPEG"));
    }
    Image whole;
    EXPECT_TRUE(whole.loadBytes(jpeg.data(), jpeg.size()));
}

TEST(Image, PremultiplyRoundsEveryColourAndAlphaExactly) {
    Image image(256, 256);
    // Column is colour and row is alpha, so the picture holds all 65536 pairs. Green runs the
    // opposite way to red, which would expose channels being mixed up.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) image.setPixel(c, a, {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)});
    image.premultiply();
    ASSERT_TRUE(image.isPremultiplied());
    // Adding 127 before the integer division rounds to the nearest value: 3 * 128 = 384 is 1.51
    // times 255, and (384 + 127) / 255 gives 2 where plain division gives 1. As 255 is odd, an
    // exact half cannot occur.
    const auto expected = [](int c, int a) { return uint8_t((c * a + 127) / 255); }; // round(c * a / 255)
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const Color4B p = image.pixel(c, a);
            ASSERT_EQ(p.r, expected(c, a)) << c << " " << a;
            ASSERT_EQ(p.g, expected(255 - c, a)) << c << " " << a;
            ASSERT_EQ(p.b, expected(c / 2, a)) << c << " " << a;
            ASSERT_EQ(p.a, a);
        }
}

namespace {

// A picture of 2 x 2 blocks of `block` pixels each: red, green, blue, and clear.
Image blocks(int block) {
    Image image(2 * block, 2 * block);
    const Color4B colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}};
    // The row of blocks contributes 0 or 2 and the column 0 or 1. With blocks of 8, pixel (9, 3)
    // gets index 1, green, and pixel (3, 9) gets index 2, blue.
    for (int y = 0; y < 2 * block; ++y)
        for (int x = 0; x < 2 * block; ++x) image.setPixel(x, y, colours[(y / block) * 2 + x / block]);
    return image;
}

} // namespace

TEST(Image, ShrinkingToCoverKeepsTheShapeAndAveragesEachArea) {
    // The larger of the two ratios of box to picture sets the scale, so that both sides still
    // cover the box. For 2000 x 1000 these are 327 / 2000 and 485 / 1000; the second wins and
    // gives 970 x 485. For 100 x 900 the larger ratio is 3.27, and a picture is not enlarged.
    const struct {
        int width, height, coverWidth, coverHeight, expectWidth, expectHeight;
    } cases[] = {
        {4096, 4096, 327, 485, 485, 485}, // the taller side of the box decides
        {2000, 1000, 327, 485, 970, 485},
        {654, 970, 327, 485, 327, 485},   // twice the photo size: exactly half
        {327, 485, 327, 485, 327, 485},   // the game's own photo: untouched
        {100, 900, 327, 485, 100, 900},   // narrower than the box: nothing to gain
        {500, 500, 0, 485, 500, 500},     // no box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Image image(c.width, c.height);
        image.shrinkToCover(c.coverWidth, c.coverHeight);
        EXPECT_EQ(image.width(), c.expectWidth);
        EXPECT_EQ(image.height(), c.expectHeight);
    }

    // Going from 16 x 16 to 2 x 2 makes each result pixel the average of one single-coloured
    // block, so the colours can be compared exactly.
    Image shrunk = blocks(8);
    shrunk.shrinkToCover(2, 2);
    ASSERT_EQ(shrunk.width(), 2);
    EXPECT_EQ(shrunk.pixel(0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(shrunk.pixel(1, 0), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(shrunk.pixel(0, 1), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(shrunk.pixel(1, 1), (Color4B{0, 0, 0, 0}));
    // Straight alpha: a clear pixel lends no colour; premultiplied: every channel is averaged.
    Image edge = blocks(1);
    edge.shrinkToCover(1, 1);
    // Alpha is 3 * 255 / 4 = 191 in both cases. Straight colours are weighted by alpha, so three
    // opaque pixels share each channel: 255 / 3 = 85. Premultiplied channels are divided by all
    // four pixels: 255 / 4 rounds to 64.
    EXPECT_TRUE(colorNear(edge.pixel(0, 0), {85, 85, 85, 191}, 1));
    Image premultiplied = blocks(1);
    premultiplied.premultiply();
    premultiplied.shrinkToCover(1, 1);
    EXPECT_TRUE(colorNear(premultiplied.pixel(0, 0), {64, 64, 64, 191}, 1));
}

TEST(Image, APictureShownSmallIsDecodedSmall) {
    // A JPEG decodes at a reduced scale, a PNG in full and is then shrunk; both come out covering
    // the box with the picture's colours in place.
    const Image big = blocks(600);
    for (const bool asJpeg : {true, false}) {
        SCOPED_TRACE(asJpeg ? "jpeg" : "png");
        const std::vector<uint8_t> bytes = asJpeg ? big.encodeJpeg(95) : big.encodePng();
        Image image;
        ASSERT_TRUE(image.loadBytes(bytes.data(), bytes.size(), 327, 485));
        EXPECT_EQ(image.width(), 485);
        EXPECT_EQ(image.height(), 485);
        EXPECT_FALSE(image.isPremultiplied());
        // The 1200 x 1200 source shrinks to 485 x 485, which puts the block borders near 242; the
        // sampled points lie far from them, where neither scaling nor JPEG blurs the colours. The
        // clear quarter is left out because the two formats differ there: JPEG cannot keep its
        // transparency.
        EXPECT_TRUE(colorNear(image.pixel(100, 100), {255, 0, 0, 255}, 4));
        EXPECT_TRUE(colorNear(image.pixel(380, 100), {0, 255, 0, 255}, 4));
        EXPECT_TRUE(colorNear(image.pixel(100, 380), {0, 0, 255, 255}, 4));
    }
}
