// The picture requests to the host (share, contest mail, camera) and the camera's answer.
#include <filesystem>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/bridge/BuildLinks.h"
#include "game/bridge/CameraCallBackObject.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"
#include "game/screens/MainMenuDelegate.h"
#include "game/support/GameTest.h"
#include "game/support/RecordingHost.h"

using game::CameraCallBackObject;
using game::JNICommon;
using game::QVUtils;
namespace fs = std::filesystem;

namespace {

// A host whose main activity offers a temporary picture path (or none).
class PictureHost : public gametest::RecordingHost {
public:
    std::optional<std::string> shotTempPath() override { return tempPath; }
    std::optional<std::string> tempPath;
};

// A layer that hears the side menu's call-backs and counts the camera pictures it got.
class CameraScreen : public engine::Layer, public game::MainMenuDelegate {
public:
    static CameraScreen* create() { return engine::createWith(new CameraScreen, [](CameraScreen* s) { return s->init(); }); }
    void callBackForMagicOK(engine::Sprite* sprite) override { pictures.push_back(sprite ? sprite->contentSize() : engine::Size{}); }
    std::vector<engine::Size> pictures;
};

class CameraCallBackTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        // Game and engine GL tests run on two unshared contexts; programs built on the other
        // one would draw nothing here, and ours nothing there.
        engine::ProgramCache::instance().removeAll();
        useAssetRootWith({"sound/popup.mp3"});
        QVUtils::setHostBridge(&host);
        host.tempPath = dataDir() + "shot.png";
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    std::size_t popups() {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            if (call.path.find("popup") != std::string::npos) ++count;
        return count;
    }
    std::string writePicture(const std::string& name, int width, int height) {
        engine::Image image(width, height);
        image.fill({0, 0, 255, 255});
        std::string path = dataDir() + name;
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }
    static engine::Sprite* look() {
        engine::Image image(30, 20);
        image.fill({200, 50, 80, 255});
        engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(image);
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(300, 400);
        sprite->setScale(2);
        return sprite;
    }
    void TearDown() override {
        engine::ProgramCache::instance().removeAll();
        GameTest::TearDown();
    }
    PictureHost host;
    engine::Scene* scene = nullptr;
};

TEST_F(CameraCallBackTest, PictureRequestsRenderTheSpriteAndSendItsPath) {
    engine::Sprite* sprite = look();
    JNICommon::shareByActivityView(sprite);
    EXPECT_EQ(host.lastAction(), 8);
    EXPECT_EQ(host.lastArgs(), "|" + *host.tempPath + "|");
    EXPECT_EQ(sprite->position(), (engine::Vec2{300, 400})); // put back
    engine::Image saved;
    ASSERT_TRUE(saved.loadFile(*host.tempPath));
    EXPECT_EQ(saved.width(), 60); // the bounding box, scale included
    EXPECT_EQ(saved.height(), 40);
    EXPECT_EQ(saved.pixel(30, 20), (engine::Color4B{200, 50, 80, 255}));

    JNICommon::sendContest(sprite);
    EXPECT_EQ(host.lastAction(), 2);
    EXPECT_EQ(host.lastArgs(), std::string(game::BuildLinks::kContestMail) +
                                   "|Submit for Show!|Tell us your story about Belvora.|" + *host.tempPath);

    JNICommon::showCamera(sprite);
    ASSERT_EQ(host.requests.back().form, gametest::RecordingHost::Form::Callback);
    EXPECT_EQ(host.requests.back().action, 30);
    EXPECT_EQ(host.requests.back().tag, 9001);
    EXPECT_EQ(host.lastArgs(), *host.tempPath + "|1|0|0|1|1|");

    // No temporary picture, or one that cannot be written: nothing is sent.
    host.requests.clear();
    host.tempPath.reset();
    JNICommon::showCamera(sprite);
    host.tempPath = dataDir() + "no/such/folder/shot.png";
    JNICommon::shareByActivityView(sprite);
    JNICommon::sendContest(nullptr);
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(CameraCallBackTest, TheCameraAnswerReachesTheFirstMenuDelegateOnceWithTheNewPicture) {
    auto* plain = engine::Layer::create();
    auto* first = CameraScreen::create();
    auto* second = CameraScreen::create();
    scene->addChild(plain);
    scene->addChild(first);
    scene->addChild(second);

    JNICommon::showCamera(look());
    const std::string path = *host.tempPath;
    ASSERT_NE(engine::TextureCache::instance().addImage(path), nullptr); // an old picture at the path
    writePicture("shot.png", 12, 8);                                     // the camera's new one

    QVUtils::cppcallback(9001, path.c_str(), 30);
    EXPECT_TRUE(first->pictures.empty()); // delivered at the next update
    runFrames(1);
    ASSERT_EQ(first->pictures.size(), 1u);
    EXPECT_EQ(first->pictures[0], (engine::Size{12, 8})); // read again from the file
    EXPECT_TRUE(second->pictures.empty());
    EXPECT_EQ(popups(), 1u);
    EXPECT_TRUE(logged("CameraCallBackObject::sendCameraResult  tag = 9001"));

    // Another tag: only the log line.
    CameraCallBackObject::shared()->sendCameraResult(5, path.c_str());
    EXPECT_TRUE(logged("CameraCallBackObject::sendCameraResult  tag = 5"));
    EXPECT_EQ(first->pictures.size(), 1u);

    // A request that registers nobody stops later camera answers.
    QVUtils::showMessage("saved");
    QVUtils::cppcallback(9001, path.c_str(), 30);
    runFrames(1);
    EXPECT_EQ(first->pictures.size(), 1u);
    EXPECT_EQ(popups(), 1u);
}

TEST_F(CameraCallBackTest, WithoutADelegateOrAPictureNothingHappens) {
    scene->addChild(engine::Layer::create());
    CameraCallBackObject::shared()->sendCameraResult(9001, writePicture("a.png", 4, 4).c_str());
    EXPECT_EQ(popups(), 0u);

    auto* screen = CameraScreen::create();
    scene->addChild(screen);
    CameraCallBackObject::shared()->sendCameraResult(9001, (dataDir() + "missing.png").c_str());
    EXPECT_TRUE(screen->pictures.empty()); // no sprite to hand on
    EXPECT_EQ(popups(), 0u);
}

} // namespace
