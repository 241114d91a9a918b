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
    EXPECT_EQ(premultiplied.pixel(0, 0), (Color4B{100, 50, 25, 128}));
    EXPECT_EQ(premultiplied.pixel(1, 0), (Color4B{0, 0, 0, 0}));
    premultiplied.premultiply(); // no second multiplication
    EXPECT_EQ(premultiplied.pixel(0, 0), (Color4B{100, 50, 25, 128}));

    Image decoded;
    const std::vector<uint8_t> png = premultiplied.encodePng();
    ASSERT_TRUE(decoded.loadBytes(png.data(), png.size()));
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
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 9) EXPECT_TRUE(colorNear(decoded.pixel(x, y), original.pixel(x, y), 8));
}

TEST(Image, JpegOfATransparentPictureShowsItOverBlack) {
    Image image(8, 8);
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
    for (size_t i = 40; i < pngBadBody.size(); ++i) pngBadBody[i] ^= 0x5a;
    const unsigned seed = std::random_device{}();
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
    ASSERT_TRUE(image.saveToFile("shot.JPG", ImageFormat::Unknown, 80, capture));
    EXPECT_EQ(writtenPath, "shot.JPG");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0], 0xff);
    EXPECT_EQ(written[1], 0xd8);

    testsupport::LogCapture logs;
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
    EXPECT_EQ(image.pixel(1, 2), (Color4B{1, 2, 3, 4}));
    EXPECT_EQ(image.pixel(0, 0), (Color4B{9, 8, 7, 6}));
    EXPECT_EQ(image.pixel(1, 1), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image.pixel(-1, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image.pixel(2, 0), (Color4B{0, 0, 0, 0}));
}

} // namespace
