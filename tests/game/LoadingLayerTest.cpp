// The curtain between two screens: the order and times of its steps, touches and the back key.
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/data/PropertyList.h"
#include "engine/files/AssetPacks.h"
#include "engine/files/FileUtils.h"
#include "engine/effects/Armature.h"
#include "engine/render/Image.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/support/GameTest.h"

using game::LoadingLayer;

namespace {

// What happened during a change of screens, with the time of each event.
struct Journal {
    std::vector<std::pair<std::string, double>> events;
    void note(const std::string& what) { events.emplace_back(what, engine::Director::instance().totalTime()); }
    double timeOf(const std::string& what) const {
        for (const auto& [name, time] : events)
            if (name == what) return time;
        return -1;
    }
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) n += e.first == what;
        return n;
    }
};

// A screen that records its life, its touches and its back key.
class TestScreen : public engine::Layer {
public:
    TestScreen(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
    ~TestScreen() override { journal_->note(name_ + " destroyed"); }
    bool init() override {
        bool purged = engine::TextureCache::instance().textureForKey("old-screen-picture") == nullptr;
        journal_->note(name_ + (purged ? " init after purge" : " init before purge"));
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        return true;
    }
    bool onTouchBegan(const engine::Touch&) override {
        journal_->note(name_ + " touch");
        return true;
    }
    void onBackKey() override { journal_->note(name_ + " back"); }

private:
    std::string name_;
    Journal* journal_;
};

class LoadingLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        hasGl_ = ensureGl();
        game::MultiResolutionSupport::setMultiResolutionEnable();
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
        oldScreen_ = new TestScreen("old", &journal_);
        oldScreen_->init();
        scene_->addChild(oldScreen_);
        oldScreen_->release();
        if (hasGl_) { // a picture only the old screen uses
            engine::TextureCache::instance().addImage(engine::Image(4, 4), "old-screen-picture");
        }
        runFrames(1);
    }
    // Starts the change as every screen does.
    LoadingLayer* startChange() {
        start_ = now();
        LoadingLayer* loading = LoadingLayer::create();
        loading->setCurrentAndNextLayer(oldScreen_, new TestScreen("new", &journal_));
        return loading;
    }
    void touch(engine::Vec2 at = {300, 300}) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    bool hasGl_ = false;
    engine::Scene* scene_ = nullptr;
    TestScreen* oldScreen_ = nullptr;
    Journal journal_;
    double start_ = 0;
};

TEST_F(LoadingLayerTest, StepsComeInOrderAtTheirTimes) {
    LoadingLayer* loading = startChange();
    EXPECT_EQ(loading->parent(), scene_);
    EXPECT_EQ(loading->zOrder(), 586);
    engine::Node* curtain = loading->curtain();
    engine::Vec2 origin = engine::Director::instance().visibleOrigin();
    engine::Size visible = engine::Director::instance().visibleSize();
    float height = curtain->boundingBox().size.height;
    EXPECT_FLOAT_EQ(curtain->position().y, origin.y + visible.height + height / 2);
    if (hasGl_) {
        ASSERT_NE(loading->loadingAnimation(), nullptr);
        EXPECT_FALSE(loading->loadingAnimation()->isVisible());
    }

    runFor(4);
    // Times from the start of the change: the curtain arrives at 0.25 s and the old screen goes;
    // the new one is built 2.6 s later, after the purge; the loading layer leaves 0.35 s after.
    EXPECT_NEAR(journal_.timeOf("old destroyed") - start_, 0.25, 1.5 / 60);
    double built = journal_.timeOf(hasGl_ ? "new init after purge" : "new init before purge");
    if (!hasGl_) built = std::max(built, journal_.timeOf("new init after purge"));
    EXPECT_NEAR(built - start_, 2.85, 1.5 / 60);
    EXPECT_EQ(journal_.count("new init before purge") + journal_.count("new init after purge"), 1);
    EXPECT_LT(journal_.timeOf("old destroyed"), built);

    // Only the new screen is left in the scene, the loading layer is gone.
    ASSERT_EQ(scene_->children().size(), 1u);
    EXPECT_EQ(scene_->children()[0]->zOrder(), 0);
    EXPECT_EQ(journal_.count("new destroyed"), 0);
}

TEST_F(LoadingLayerTest, TheNewScreenIsFirstDrawnTheFrameAfterItsBuildWhileTheCurtainCoversAll) {
    LoadingLayer* loading = startChange();
    while (journal_.count("new init after purge") + journal_.count("new init before purge") == 0 && now() < 4)
        runFrames(1);
    engine::Node* built = nullptr;
    for (engine::Node* child : scene_->children())
        if (child != loading) built = child;
    ASSERT_NE(built, nullptr);
    const engine::Rect covered = loading->curtain()->boundingBox(), visible = engine::Director::instance().visibleRect();
    ASSERT_TRUE(covered.minX() <= visible.minX() && covered.maxX() >= visible.maxX() &&
                covered.minY() <= visible.minY() && covered.maxY() >= visible.maxY());
    EXPECT_FALSE(built->isVisible()); // the build's frame draws the curtain alone
    runFrames(1);
    EXPECT_TRUE(built->isVisible()); // drawn as the curtain starts to rise
}

// In a browser the screens' pictures come in a pack of their own: the curtain stays down, its
// animation playing, until the pack is in, and the next screen is built 2.5 s after that.
TEST_F(LoadingLayerTest, TheCurtainWaitsForTheScreensPackBeforeBuilding) {
    bool arrived = false;
    engine::setPackCheck([&](const std::string& pack) { return pack != LoadingLayer::kScreensPack || arrived; });
    LoadingLayer* loading = startChange();
    runFor(5);
    EXPECT_EQ(journal_.count("new init after purge") + journal_.count("new init before purge"), 0);
    EXPECT_EQ(loading->parent(), scene_);
    const double arrivedAt = now();
    arrived = true;
    runFor(3.2);
    engine::setPackCheck(nullptr);
    const double built = std::max(journal_.timeOf("new init after purge"), journal_.timeOf("new init before purge"));
    EXPECT_NEAR(built - arrivedAt, 2.5, LoadingLayer::kPackWaitSeconds + 1.5 / 60);
    ASSERT_EQ(scene_->children().size(), 1u);
}

TEST_F(LoadingLayerTest, TheNextScreenIsNotBuiltWhenTheCallerMakesIt) {
    startChange();
    EXPECT_EQ(journal_.count("new init after purge") + journal_.count("new init before purge"), 0);
    runFor(2.8);
    EXPECT_EQ(journal_.count("new init after purge") + journal_.count("new init before purge"), 0);
}

TEST_F(LoadingLayerTest, TouchesAndTheBackKeyReachNoScreenWhileItRuns) {
    LoadingLayer* loading = startChange();
    auto& director = engine::Director::instance();
    // At the start, with the old screen removed, and while the curtain rises over the new one.
    for (double at : {0.0, 0.2, 1.0, 2.9, 3.1}) {
        runFor(at - (now() - start_));
        touch();
        director.dispatchBackKey();
    }
    EXPECT_EQ(journal_.count("old touch") + journal_.count("new touch"), 0);
    EXPECT_EQ(journal_.count("old back") + journal_.count("new back"), 0);
    (void)loading;

    runFor(0.5); // the loading layer has gone
    touch();
    director.dispatchBackKey();
    EXPECT_EQ(journal_.count("new touch"), 1);
    EXPECT_EQ(journal_.count("new back"), 1);
}

TEST_F(LoadingLayerTest, ItSilencesKeyedSoundsAsItStarts) {
    useAssetRootWith({"sound/foundation_1.mp3"}); // the one sound this test plays
    game::VXAudio::sound.play("Common:foundation_1");
    game::VXAudio::sound.setAllPaused(true);
    startChange();
    const game::ConParam* rec = game::VXAudio::sound.findConParam("Common:foundation_1");
    ASSERT_NE(rec, nullptr);
    EXPECT_FALSE(rec->paused);
    EXPECT_EQ(rec->state, game::ConParam::kIdle);
    EXPECT_EQ(audio().callsOf(engine::AudioOperation::StopAllEffects).size(), 1u);
    runFor(1);
    EXPECT_TRUE(audio().callsOf(engine::AudioOperation::PlayEffect).empty());
}

TEST_F(LoadingLayerTest, ANextScreenThatIsNeverBuiltIsReleased) {
    {
        LoadingLayer* loading = LoadingLayer::create();
        loading->setCurrentAndNextLayer(nullptr, new TestScreen("orphan", &journal_));
    }
    runFrames(1); // the pool lets the loading layer go, and it lets the screen go
    EXPECT_EQ(journal_.count("orphan destroyed"), 1);
    EXPECT_TRUE(logged("the current screen has no parent"));
}

} // namespace

namespace {

// A screen that loads one picture as it is built and keeps it while it lives.
class PictureScreen : public engine::Layer {
public:
    static constexpr const char* kPicture = "mods_hair_tp_clip_1.png";
    bool init() override {
        engine::Sprite::installTexturePathResolver();
        picture_ = engine::TextureCache::instance().addImage(kPicture);
        loaded_ = picture_.get() != nullptr;
        return true;
    }
    bool loaded_ = false;

private:
    engine::RefPtr<engine::Texture2D> picture_;
};

} // namespace

namespace {

// Waits (in real time, frames stopped) until the pictures being prefetched are decoded, as the
// curtain's 2.5 s would on any machine.
void waitForDecodes() {
    engine::TextureCache& cache = engine::TextureCache::instance();
    for (int i = 0; i < 2000 && cache.decodedCount() < cache.prefetchedCount(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

TEST_F(LoadingLayerTest, ASecondBuildOfAScreenFindsItsPicturesUploadedWhileTheCurtainWaits) {
    if (!hasGl_) GTEST_SKIP() << "no GL";
    engine::TextureCache& cache = engine::TextureCache::instance();
    auto* first = new PictureScreen;
    LoadingLayer::create()->setCurrentAndNextLayer(oldScreen_, first);
    runFor(4);
    ASSERT_TRUE(first->loaded_);
    EXPECT_EQ(cache.prefetchedCount(), 0u);

    auto* second = new PictureScreen;
    LoadingLayer::create()->setCurrentAndNextLayer(first, second);
    runFor(0.3); // the old screen is gone, its pictures not yet purged
    EXPECT_NE(cache.textureForKey(PictureScreen::kPicture), nullptr);
    runFor(0.1); // purged; decoding
    waitForDecodes();
    runFor(2.3); // uploaded again; the build is still to come
    EXPECT_FALSE(second->loaded_);
    EXPECT_EQ(cache.prefetchedCount(), 0u);
    EXPECT_NE(cache.textureForKey(PictureScreen::kPicture), nullptr);
    runFor(0.6);
    EXPECT_TRUE(second->loaded_);
    EXPECT_NE(cache.textureForKey(PictureScreen::kPicture), nullptr);
}

namespace {

// A screen no earlier test has built, so only a pictures file can tell what it loads. It also
// shows a photo of the player's, by its absolute path.
class ShippedScreen : public PictureScreen {
public:
    static inline std::string photo;
    bool init() override {
        PictureScreen::init();
        photo_ = engine::TextureCache::instance().addImage(photo);
        return true;
    }

private:
    engine::RefPtr<engine::Texture2D> photo_;
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

} // namespace

TEST_F(LoadingLayerTest, AScreensFirstBuildFindsThePicturesTheFileShipsAndARunAddsWhatItLearned) {
    if (!hasGl_) GTEST_SKIP() << "no GL";
    engine::TextureCache& cache = engine::TextureCache::instance();
    const std::string shipped = dataDir() + "shipped.plist";
    const std::string name = LoadingLayer::screenName(ShippedScreen());
    EXPECT_EQ(name, "(anonymous namespace)::ShippedScreen");
    writeText(shipped, "<plist><dict><key>" + name + "</key><array><string>" + PictureScreen::kPicture +
                           "</string><string>no-such-picture.png</string></array>"
                           "<key>odd</key><string>not a list</string></dict></plist>");
    ASSERT_TRUE(LoadingLayer::loadScreenPictures(shipped));
    EXPECT_TRUE(logged("'odd'"));
    ShippedScreen::photo = dataDir() + "photo.png";
    ASSERT_TRUE(engine::Image(4, 4).saveToFile(ShippedScreen::photo));

    auto* screen = new ShippedScreen;
    LoadingLayer::create()->setCurrentAndNextLayer(oldScreen_, screen);
    runFor(0.4);
    waitForDecodes();
    runFor(2.3);
    EXPECT_FALSE(screen->loaded_);
    EXPECT_NE(cache.textureForKey(PictureScreen::kPicture), nullptr); // ready before the build
    runFor(1);
    ASSERT_TRUE(screen->loaded_);

    EXPECT_NE(cache.textureForKey(ShippedScreen::photo), nullptr);
    // The run's file keeps what it held and gains what this run's builds asked for, photos aside.
    const std::string learned = dataDir() + "learned.plist";
    writeText(learned, "<plist><dict><key>kept</key><array><string>x.png</string></array></dict></plist>");
    ASSERT_TRUE(LoadingLayer::writeLearnedScreenPictures(learned));
    const engine::ValueMap written = engine::PropertyList::readDictionary(learned);
    ASSERT_EQ(written.count("kept"), 1u);
    ASSERT_EQ(written.count(name), 1u);
    const engine::ValueVector& pictures = written.at(name).asValueVector();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].asString(), PictureScreen::kPicture);
}

TEST_F(LoadingLayerTest, AMissingOrDamagedPicturesFileIsLoggedAndScreensStillChange) {
    const std::string damaged = dataDir() + "damaged.plist";
    writeText(damaged, "<plist><dict><key>broken");
    for (const std::string& path : {damaged, dataDir() + "absent.plist"}) {
        EXPECT_FALSE(LoadingLayer::loadScreenPictures(path)) << path;
        EXPECT_TRUE(logged(path)) << path;
    }
    startChange();
    runFor(4);
    EXPECT_EQ(journal_.count("new init after purge") + journal_.count("new init before purge"), 1);
    LoadingLayer::loadScreenPictures(); // the build's own file again, for later tests
}

// The file the game ships: every screen that is built behind the curtain, and only pictures that
// exist (a renamed picture would be decoded for nothing, its replacement left to the build).
TEST_F(LoadingLayerTest, TheShippedPicturesFileNamesEachScreenAndOnlyPicturesThatExist) {
    const engine::ValueMap shipped = engine::PropertyList::readDictionary(LoadingLayer::kScreenPicturesFile);
    for (const char* screen : {"game::StartLayer", "game::LevelPresentation", "game::MainGameLayer"}) {
        ASSERT_EQ(shipped.count(screen), 1u) << screen << ": run scripts/learn-screen-pictures";
        EXPECT_FALSE(shipped.at(screen).asValueVector().empty()) << screen;
    }
    for (const auto& [screen, pictures] : shipped)
        for (const engine::Value& picture : pictures.asValueVector())
            EXPECT_TRUE(engine::FileUtils::instance().isFileExist(picture.asString()))
                << screen << ": " << picture.asString() << " (run scripts/learn-screen-pictures)";
}
