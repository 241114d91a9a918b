/*
 * Paints a small canvas with known colours, then checks the pixels as they come back by three
 * routes: a direct read, the node's sprite drawn onto a second target, and image files loaded from
 * disk. The tests that draw start from the same painted canvas, so expected colours follow from
 * one layout. Saved files go to a temporary folder that stands in for the shared writable path,
 * which is put back after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/RenderTarget.h"
#include "engine/support/GlTestContext.h"

namespace {

using namespace engine;
using testsupport::colorNear;

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

class RenderTextureTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // mkdtemp overwrites the six X's in place and needs them at the very end, hence a
        // modifiable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "canvas-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        savedWritable_ = FileUtils::instance().writablePath();
        FileUtils::instance().setWritablePath(folder_);
    }
    void TearDown() override {
        // Pooled objects are let go here, so that none made by one test live on into the next.
        AutoreleasePool::shared().drain();
        FileUtils::instance().setWritablePath(savedWritable_);
        std::filesystem::remove_all(folder_);
    }

    // A 16 × 8 canvas cleared to blue with a red 8 × 4 square in its bottom-left corner, drawn
    // the way a touch handler does it: outside any frame, through the shared renderer.
    RenderTexture* paintedCanvas() {
        RenderTexture* canvas = RenderTexture::create(16, 8);
        canvas->beginWithClear(0, 0, 1, 1);
        EXPECT_TRUE(canvas->isDrawing());
        LayerColor::create({255, 0, 0, 255}, 8, 4)->visit(RenderTexture::renderer(), AffineTransform::identity());
        canvas->end();
        return canvas;
    }

    std::string folder_, savedWritable_;
};

TEST_F(RenderTextureTest, DrawsInItsOwnCoordinatesAndReadsBackTopRowFirst) {
    RenderTexture* canvas = paintedCanvas();
    // Image rows count from the top, so canvas y 0 to 4 lands in rows 7 to 4. Pixel (7, 4) is the
    // square's top-right corner; (8, 7) and (0, 3) lie one step outside it.
    const Image image = canvas->newImage();
    ASSERT_EQ(image.width(), 16);
    ASSERT_EQ(image.height(), 8);
    EXPECT_TRUE(colorNear(image.pixel(0, 7), kRed));   // bottom-left
    EXPECT_TRUE(colorNear(image.pixel(7, 4), kRed));
    EXPECT_TRUE(colorNear(image.pixel(8, 7), kBlue));
    EXPECT_TRUE(colorNear(image.pixel(0, 3), kBlue));  // above the square
    EXPECT_TRUE(colorNear(image.pixel(15, 0), kBlue)); // top-right

    // Works without a begin and end around it. Alpha 0 shows that the old pixels are replaced, not
    // blended over.
    canvas->clear(0, 0, 0, 0);
    EXPECT_EQ(canvas->newImage().pixel(0, 7).a, 0);
}

TEST_F(RenderTextureTest, ItsSpriteShowsTheCanvasTheRightWayUpCentredOnTheNode) {
    RenderTexture* canvas = paintedCanvas();
    EXPECT_TRUE(canvas->sprite()->isFlipY());
    EXPECT_EQ(canvas->contentSize(), (Size{16, 8}));
    canvas->setPosition(16, 8); // centred in the 32 × 16 screen below

    RefPtr<RenderTarget> screen = RenderTarget::create(32, 16);
    Renderer& renderer = RenderTexture::renderer();
    screen->beginWithClear(renderer, Color4F{0, 0, 0, 0});
    canvas->visit(renderer, AffineTransform::identity());
    screen->end();
    const Image pixels = screen->readPixels();
    // Row 11 from the top is y 4, the canvas's lowest row, so this is canvas pixel (1, 0). An
    // upside-down sprite would show blue here.
    EXPECT_TRUE(colorNear(pixels.pixel(9, 11), kRed));   // the canvas's bottom-left, shown at (8..16, 4..8)
    EXPECT_TRUE(colorNear(pixels.pixel(9, 5), kBlue));   // its top-left
    EXPECT_TRUE(colorNear(pixels.pixel(22, 11), kBlue)); // its bottom-right
    EXPECT_EQ(pixels.pixel(7, 8).a, 0);                  // left of it
}

TEST_F(RenderTextureTest, SavesPngAndJpegIntoTheWritableFolder) {
    RenderTexture* canvas = paintedCanvas();
    for (auto [name, format] : {std::pair{"look.png", ImageFormat::Png}, std::pair{"look.jpg", ImageFormat::Jpeg}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(canvas->saveToFile(name, format));
        Image back;
        ASSERT_TRUE(back.loadFile(folder_ + "/" + name));
        ASSERT_EQ(back.width(), 16);
        // The wider tolerance of 12 is for JPEG, which is lossy.
        EXPECT_TRUE(colorNear(back.pixel(1, 6), kRed, 12));
        EXPECT_TRUE(colorNear(back.pixel(14, 1), kBlue, 12));
    }
    Image png;
    ASSERT_TRUE(png.loadFile(folder_ + "/look.png"));
    EXPECT_EQ(Image::formatForPath(folder_ + "/look.png"), ImageFormat::Png);
}

TEST_F(RenderTextureTest, RefusesNamesThatAreNotPlainFileNames) {
    RenderTexture* canvas = paintedCanvas();
    for (const char* name : {"", ".", "..", "../escape.png", "sub/look.png", "/tmp/look.png", "a\\b.png"}) {
        SCOPED_TRACE(name);
        testsupport::LogCapture log;
        EXPECT_FALSE(canvas->saveToFile(name));
        EXPECT_TRUE(log.contains("not a plain file name"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
    // The folder check above can't see a file written through "..", which would land one level up.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_).parent_path() / "escape.png"));
}

TEST_F(RenderTextureTest, RefusesABadSize) {
    testsupport::LogCapture log;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
}

} // namespace
