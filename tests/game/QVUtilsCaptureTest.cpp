// The last screenshot: captures from a node, a canvas and a file, the cached texture, saving to
// files and to the host's album.
#include <cstdlib>
#include <filesystem>

#include "engine/nodes/LayerColor.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/bridge/QVUtils.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using engine::Color4B;
using game::QVUtils;
namespace fs = std::filesystem;

namespace {

// Every capture here needs a live GL context for drawing and a host bridge for the folder answers.
// The recording host stands in for the platform: what a test puts in answers, by action number, is
// what QVUtils gets back, and requests keeps the calls in order. Both folders lie under dataDir(),
// so what a test writes stays in its own data area.
class QVUtilsCaptureTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Skipping inside SetUp leaves it at once, so the bridge and the folders below are not set
        // up, and GoogleTest then leaves out the test body.
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        // Game and engine GL tests run on two unshared contexts; programs built on the other
        // one would draw nothing here, and ours nothing there.
        engine::ProgramCache::instance().removeAll();
        QVUtils::setHostBridge(&host);
        album = dataDir() + "album";
        fs::create_directories(album);
        // The album answer carries no closing slash while the temporary one does. The expected
        // paths further down depend on it: album + "/look_" against dataDir() +
        // "tmp/screenshot.jpg".
        host.answers[5] = album;
        host.answers[40] = dataDir() + "tmp/";
        fs::create_directories(dataDir() + "tmp");
    }
    // A red 40 x 30 block whose top-left quarter is green, placed at (x, y) with anchor (0.5, 0.5).
    static engine::RefPtr<engine::Node> block(float x, float y) {
        engine::RefPtr<engine::Node> root = engine::LayerColor::create({255, 0, 0, 255}, 40, 30);
        // With the flag off the anchor counts in placement, so (x, y) is the block's centre. At
        // (100, 200) an unscaled block covers x 80 to 120 and y 185 to 215, which is what the
        // pixel positions in the tests are worked out from.
        root->setIgnoreAnchorPointForPosition(false);
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition(x, y);
        auto* corner = engine::LayerColor::create({0, 255, 0, 255}, 20, 15);
        // Node coordinates grow upwards, so the upper half of a 30-high block starts at y 15. The
        // corner covers x 0 to 20 and y 15 to 30.
        corner->setPosition(0, 15);
        root->addChild(corner);
        return root;
    }
    // GoogleTest also calls this after a skip in SetUp, so nothing here may count on the album or
    // the bridge having been set.
    void TearDown() override {
        engine::ProgramCache::instance().removeAll();
        GameTest::TearDown();
    }
    gametest::RecordingHost host;
    std::string album;
};

// The node gets an uncommon position, anchor and scale, so a capture that moves or rescales it
// while drawing must put all of them back to pass.
TEST_F(QVUtilsCaptureTest, EmptyRectangleCapturesTheVisibleAreaAndLeavesTheNodeAsItWas) {
    engine::RefPtr<engine::Node> node = block(100, 200);
    // The uneven scale makes the block 60 x 15 in the scene: x 70 to 130 and y 192.5 to 207.5, its
    // green quarter being x 70 to 100 and y 200 to 207.5.
    node->setScale(1.5f, 0.5f);
    auto& director = engine::Director::instance();
    engine::Texture2D* texture = QVUtils::captureScreen(node, false);
    ASSERT_NE(texture, nullptr);
    engine::Image* image = QVUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), int(director.visibleSize().width));
    EXPECT_EQ(image->height(), int(director.visibleSize().height));
    EXPECT_EQ(node->position(), (engine::Vec2{100, 200}));
    EXPECT_EQ(node->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(node->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    EXPECT_FALSE(QVUtils::s_isCaptureScreen);
    // The cache key is a fixed string, so there is one slot for scene captures and a later capture
    // takes the place of this one.
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("_K_QV_SC"), texture);

    // The picture is upright: the block's centre sits at (100, 200) from the bottom-left.
    engine::Vec2 origin = director.visibleOrigin();
    // Image rows count down from the top while scene y counts up, hence the flip. With a height of
    // 1000 and an origin of 0, y 200 lands in row 999 - 200 = 799.
    int row = image->height() - 1 - int(200 - origin.y);
    EXPECT_EQ(image->pixel(int(100 - origin.x), row), (Color4B{255, 0, 0, 255}));
    // 25 columns left and 4 rows up is scene point (75, 204), inside the green quarter. An
    // upside-down or mirrored picture would show another colour here.
    EXPECT_EQ(image->pixel(int(100 - origin.x) - 25, row - 4), (Color4B{0, 255, 0, 255})); // top-left
    EXPECT_EQ(image->pixel(0, 0).a, 0); // cleared to transparent
}

TEST_F(QVUtilsCaptureTest, ARectangleCapturesItsAreaOnlyAndASecondCaptureReplacesTheFirst) {
    engine::RefPtr<engine::Node> node = block(50, 50);
    // Around (50, 50) the block covers x 30 to 70 and y 35 to 65, exactly the rectangle asked for,
    // so the image's corners are the block's corners.
    engine::Texture2D* first = QVUtils::captureScreen(node, {{30, 35}, {40, 30}}, false);
    ASSERT_NE(first, nullptr);
    engine::Image* image = QVUtils::getLastScreenShotImage();
    ASSERT_EQ(image->width(), 40);
    ASSERT_EQ(image->height(), 30);
    // (39, 29) is the last column of the bottom row, which is red, and (0, 0) is the top-left,
    // which is green.
    EXPECT_EQ(image->pixel(39, 29), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(0, 0), (Color4B{0, 255, 0, 255}));

    // Without this reference the first texture could be freed and the second allocated at the same
    // address, and comparing the pointers would prove nothing.
    engine::RefPtr<engine::Texture2D> kept = first; // to tell the old texture from the new one
    engine::Texture2D* second = QVUtils::captureScreen(node, {{0, 0}, {10, 10}}, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, kept.get());
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("_K_QV_SC"), second);
    EXPECT_EQ(QVUtils::getLastScreenShotTexture(), second);

    // Release empties the held texture and the cache slot together. From then on both save forms
    // report failure in their own way: false from the one given a path, an empty string from the
    // one that returns a path.
    QVUtils::releaseLastScreenShot();
    EXPECT_EQ(QVUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("_K_QV_SC"), nullptr);
    EXPECT_FALSE(QVUtils::saveLastScreenShot((dataDir() + "none.png").c_str(), false, false));
    EXPECT_EQ(QVUtils::saveLastScreenShot(false, false), "");
}

TEST_F(QVUtilsCaptureTest, SavingWritesTheHeldPictureInsideTheGameFoldersOnly) {
    engine::RefPtr<engine::RenderTexture> canvas = engine::RenderTexture::create(4, 4);
    canvas->beginWithClear(0, 0, 1, 0.5f); // premultiplied: (0, 0, 127 or 128, 127 or 128)
    canvas->end();
    ASSERT_NE(QVUtils::captureScreenFromRender(canvas), nullptr);

    const std::string raw = dataDir() + "raw.png";
    ASSERT_TRUE(QVUtils::saveLastScreenShot(raw.c_str(), false, false));
    engine::Image loaded;
    ASSERT_TRUE(loaded.loadFile(raw));
    Color4B premultiplied = loaded.pixel(1, 1);
    // With the last flag off the premultiplied bytes go to the file unchanged, so blue still
    // equals alpha, give or take one step of rounding.
    EXPECT_NEAR(premultiplied.b, premultiplied.a, 1); // the bytes as they were held

    const std::string straight = dataDir() + "straight.png";
    ASSERT_TRUE(QVUtils::saveLastScreenShot(straight.c_str(), false, true));
    ASSERT_TRUE(loaded.loadFile(straight));
    // With the last flag on, colour is divided by alpha again. The worst rounding is blue 127 with
    // alpha 128: 127 * 255 / 128 is about 253, hence the bound.
    EXPECT_GE(loaded.pixel(1, 1).b, 253);

    // This form chooses the path itself: the host's answer to action 40 followed by a fixed name,
    // with .jpg when the first flag is true. A second save of this kind therefore goes to the same
    // file.
    std::string temporary = QVUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(temporary, dataDir() + "tmp/screenshot.jpg");
    ASSERT_TRUE(loaded.loadFile(temporary));
    // JPEG stores no alpha channel, so a half-transparent picture comes back opaque.
    EXPECT_EQ(loaded.pixel(0, 0).a, 255);

    // The path begins with dataDir() as text but resolves to the folder above it, so a check on
    // the prefix alone would let it through. The second check shows that nothing was created
    // before the refusal.
    const std::string escaping = dataDir() + "../escaped.png";
    EXPECT_FALSE(QVUtils::saveLastScreenShot(escaping.c_str(), false, false));
    EXPECT_FALSE(fs::exists(escaping));
}

TEST_F(QVUtilsCaptureTest, AFileCaptureIsCopiedOrConvertedAndForgottenOnRelease) {
    engine::Image picture(6, 6);
    // Half-transparent on purpose: the alpha tells below whether the picture went through the JPEG
    // conversion.
    picture.fill({10, 200, 30, 128});
    const std::string source = dataDir() + "src.png";
    ASSERT_TRUE(picture.saveToFile(source));
    engine::Texture2D* texture = QVUtils::captureScreenFromFile(source.c_str());
    ASSERT_NE(texture, nullptr);
    // A capture from a file holds a texture but no Image, so saving has to go back to the source
    // file. That file must still be there when saveLastScreenShot is called.
    EXPECT_EQ(QVUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(QVUtils::getLastScreenShotTexture(), texture);

    const std::string copy = dataDir() + "copy.png";
    ASSERT_TRUE(QVUtils::saveLastScreenShot(copy.c_str(), false, false));
    // Without the JPEG flag the saved file has the same size as its source, as a plain copy does.
    // With the flag on, further down, the picture is encoded anew and loses its alpha.
    EXPECT_EQ(fs::file_size(copy), fs::file_size(source));
    const std::string jpeg = dataDir() + "copy.jpg";
    ASSERT_TRUE(QVUtils::saveLastScreenShot(jpeg.c_str(), true, false));
    engine::Image loaded;
    ASSERT_TRUE(loaded.loadFile(jpeg));
    EXPECT_EQ(loaded.pixel(2, 2).a, 255);

    QVUtils::releaseLastScreenShot();
    // A file capture is cached under its own path, not under the fixed key of scene captures, and
    // release has to clear that entry too.
    EXPECT_EQ(engine::TextureCache::instance().textureForKey(source), nullptr);
    // A file that cannot be loaded gives null and leaves no last texture behind.
    EXPECT_EQ(QVUtils::captureScreenFromFile((dataDir() + "missing.png").c_str()), nullptr);
    EXPECT_EQ(QVUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(QVUtilsCaptureTest, AlbumSaveNamesThePictureByDateAndTellsTheHost) {
    engine::RefPtr<engine::Node> node = block(20, 20);
    ASSERT_NE(QVUtils::captureScreen(node, {{0, 0}, {40, 40}}, false), nullptr);
    QVUtils::saveLastScreenShotToSystemAlbum("look_", false, true);
    // The order matters: the folder is asked for first (5, with the name prefix as argument), the
    // finished path is sent next (17), and 34 closes the exchange.
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(host.requests[0].action, 5);
    EXPECT_EQ(host.requests[0].args, "look_");
    EXPECT_EQ(host.requests[1].action, 17);
    const std::string path = host.requests[1].args;
    // rfind with position 0 can match at the very start only, so this is a "starts with" check.
    EXPECT_EQ(path.rfind(album + "/look_", 0), 0u) << path;
    // One slash, five characters of "look_", fourteen digits of date and time, and four for the
    // dot and extension.
    EXPECT_EQ(path.size(), album.size() + 1 + 5 + 14 + 4);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(host.requests[2].action, 34);
    // Nothing is copied unless the variable is set. Without overwrite_existing, copy_file would
    // throw when the target is left from an earlier run.
    if (const char* look = std::getenv("BELVORA_QV_LOOK")) // to look at the capture by eye
        fs::copy_file(path, look, fs::copy_options::overwrite_existing);

    host.requests.clear();
    // The name is checked before the host is asked for its folder, so a refused prefix causes no
    // request at all.
    QVUtils::saveLastScreenShotToSystemAlbum("../../up_", false, false);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(logged("refused the album picture name"));

    host.answers[5] = ""; // no album: nothing is written at the root of the disk
    QVUtils::saveLastScreenShotToSystemAlbum("x", true, false);
    // The single request is the question for the folder. With an empty answer the save stops there
    // and the host is not told of any picture.
    EXPECT_EQ(host.requests.size(), 1u);
    EXPECT_TRUE(logged("the host has no album folder"));
}

} // namespace
