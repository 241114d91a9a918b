/*
 * Drives the photo pop-up with simulated fingers and checks what it shows, plays, stores and
 * reports on closing. The fixture writes one-colour photos and enters their numbers in a shared
 * dictionary, which has to happen before the pop-up is created, since its thumbnails come from
 * those entries. Touches then go through the dispatcher at points converted from the pop-up's body
 * to the screen, and time is advanced by hand so that flights can be inspected halfway. Results
 * are read from the dictionary in memory, from its file on disk and from the delegate beneath the
 * pop-up. The last two tests use the wall scene, which opens the same pop-up itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/PropertyList.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/audio/VXAudio.h"
#include "game/photos/PictureLayer.h"
#include "game/photos/PictureLayerTestScene.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/PictureSprite.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using game::PictureLayer;
using game::PictureLocalHandle;
using game::PictureSprite;

// A screen under the pop-up that records what reaches it.
class Screen : public engine::Layer, public game::PictureLayerDelegate {
public:
    static Screen* create() {
        return engine::createWith(new Screen, [](Screen* layer) { return layer->init(); });
    }
    bool onTouchBegan(const engine::Touch&) override {
        ++touches;
        // Claims the touch, so a count of 0 proves that the pop-up let nothing through.
        return true;
    }
    // Keeps every report rather than the last one, so a pop-up that reported its closing twice
    // would show up.
    void onPictureLayerClose(int frameIdx, bool changed) override { closes.push_back({frameIdx, changed}); }
    int touches = 0;
    std::vector<std::pair<int, bool>> closes;
};

// Photo n is one colour: easy to tell apart on screen.
engine::Color4B photoColour(int n) {
    // Photo 7, the highest used here, is (166, 125, 123). Red is the first channel to leave the
    // byte range, at photo 12: 40 + 18 * 12 = 256 would wrap to 0.
    return {static_cast<uint8_t>(40 + 18 * n), static_cast<uint8_t>(230 - 15 * n), static_cast<uint8_t>(60 + 9 * n), 255};
}

// The build's pictures, sounds and particles; photos written into the temporary writable folder;
// the pop-up over a running screen.
class PictureLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        engine::FileUtils::instance().setSearchPaths({"image", "particles", "datalist"});
        // Both the click time and the clock are static and outlive a test. Starting the clock at
        // 1000 puts the first click far from the stored 0, whatever an earlier test left behind.
        game::SoundMenuItem::s_lastClickTime = 0;
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        // The dictionary is kept in a static, so one loaded by an earlier test is dropped before
        // this test's photos are entered.
        PictureLocalHandle::forgetPhotosLocationDic();
        auto& director = engine::Director::instance();
        director.setDesignResolution({768, 1152});
        scene_ = engine::Scene::create();
        director.runWithScene(scene_);
        screen_ = Screen::create();
        screen_->setTouchEnabled(true);
        scene_->addChild(screen_);
    }
    void TearDown() override {
        // The clock lambda captures the fixture and must not outlive it.
        game::SoundMenuItem::setClockSource({});
        PictureLocalHandle::forgetPhotosLocationDic();
        GameTest::TearDown();
    }

    // A failed assertion here leaves only this helper, not the test that called it.
    void writePhoto(int n) {
        engine::Image image(327, 485);
        image.fill(photoColour(n));
        ASSERT_TRUE(image.saveToFile(dataDir() + "location_photo_" + std::to_string(n) + ".jpg", engine::ImageFormat::Jpeg));
    }
    // Photos waiting in slots 1, 2, ... in the given order.
    void waiting(const std::vector<int>& numbers) {
        for (int n : numbers) {
            // The file is written before its number is queued, because an entry whose photo cannot
            // be loaded gets no thumbnail.
            writePhoto(n);
            ASSERT_TRUE(PictureLocalHandle::addWaitIdx(n));
        }
    }
    // Puts the entry straight into the dictionary in memory and saves nothing; hangInFrame(1, 7)
    // sets "photo_frame_1" to the text "7".
    void hangInFrame(int frame, int n) {
        writePhoto(n);
        PictureLocalHandle::sharePhotosLocationDic()["photo_frame_" + std::to_string(frame)] = engine::Value(std::to_string(n));
    }
    // Reads the copy in memory. A key that is absent gives "", which differs from the "0" of an
    // emptied slot.
    std::string stored(const std::string& key) {
        return engine::stringForKey(PictureLocalHandle::sharePhotosLocationDic(), key, "");
    }
    // Reads the file again on each call, so a match proves the change was saved and not just made
    // in memory.
    std::string storedOnDisk(const std::string& key) {
        return engine::stringForKey(engine::PropertyList::readDictionary(PictureLocalHandle::getPhotosLocationFilePath()), key, "");
    }

    // Returns before any time has passed, so a test can look at the very first state of the
    // opening animation.
    PictureLayer* open(int frame) {
        PictureLayer* layer = PictureLayer::createByBtnId(frame);
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->setDelegate(screen_);
        screen_->addChild(layer, PictureLayer::kZOrder, PictureLayer::kTag);
        return layer;
    }
    // 0.75 seconds covers the scaling, the pause after it and the greeting, after which thumbnails
    // can be picked up.
    PictureLayer* openSettled(int frame) {
        PictureLayer* layer = open(frame);
        runFor(0.75);
        return layer;
    }

    engine::TouchDispatcher& touches() { return engine::Director::instance().touchDispatcher(); }
    // Thumbnail places are in the body's own coordinates while the dispatcher takes screen points,
    // so touches on the pop-up pass through here.
    static Vec2 onScreen(PictureLayer* layer, Vec2 inBody) { return layer->photoBg()->convertToWorldSpace(inBody); }
    void tap(Vec2 at) {
        touches().touchBegan(1, at);
        runFrames(1);
        // No frame runs after the lift, so the caller sees the state right at the release and
        // chooses how far the flight goes.
        touches().touchEnded(1, at);
    }
    // A finger along a line in steps, then lifted.
    void drag(Vec2 from, Vec2 to, int id = 1) {
        touches().touchBegan(id, from);
        for (int step = 1; step <= 10; ++step) {
            // Ten equal steps, the last landing exactly on the target, with a frame after each so
            // the pop-up follows as it would a real finger.
            touches().touchMoved(id, from + (to - from) * (step / 10.0f));
            runFrames(1);
        }
        touches().touchEnded(id, to);
    }

    // Matches on part of the path, so the folder in front of the file name does not matter.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            if (call.path.find(file) != std::string::npos) ++count;
        return count;
    }
    // Particle systems at z-order 66 on `node` at `place`.
    static std::size_t particlesOn(engine::Node* node, Vec2 place) {
        std::size_t count = 0;
        for (engine::Node* child : node->children())
            if (dynamic_cast<engine::ParticleSystem*>(child) && child->zOrder() == 66 && child->position() == place) ++count;
        return count;
    }

    // Draws the whole screen; saved as a PNG under $BELVORA_LOOK_DIR when set, for looking at it.
    // (Pixels are not checked here: the shader programs may come from another test's GL context.)
    engine::Image renderScreen(const std::string& lookName) {
        engine::RenderTexture* canvas = engine::RenderTexture::create(768, 1152);
        canvas->beginWithClear(1, 1, 1, 1);
        // The scene is drawn into the canvas with the identity transform, so canvas pixels
        // correspond to design units.
        scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        canvas->end();
        engine::Image image = canvas->newImage();
        if (const char* dir = std::getenv("BELVORA_LOOK_DIR")) {
            engine::Image copy = image;
            // PNG stores colour that is not multiplied by alpha. Only the copy is converted; the
            // returned image stays as it was drawn.
            copy.unpremultiply();
            copy.saveToFile(std::string(dir) + "/" + lookName + ".png", engine::ImageFormat::Png);
        }
        return image;
    }

    engine::Scene* scene_ = nullptr;
    Screen* screen_ = nullptr;
};

TEST_F(PictureLayerTest, OpensWithSixThumbnailsInTwoRowsOfThreeThenGreetsWithSparkles) {
    waiting({1, 2, 3, 4, 5, 6});
    game::VXAudio::sound.play("Common:button02"); // still running when the pop-up opens
    // Clears the record of the button sound but not the sound itself, so the counts below hold
    // only what the pop-up does.
    audio().clearCalls();
    PictureLayer* layer = open(2);
    ASSERT_NE(layer, nullptr);
    // No frame has run yet, so this is the starting scale; it shrinks to 1.0 within 0.2 seconds.
    EXPECT_FLOAT_EQ(layer->scale(), 1.1f);
    EXPECT_EQ(layer->opacity(), 180);
    EXPECT_EQ(layer->color(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(audio().callsOf(engine::AudioOperation::StopAllEffects).size(), 1u);
    EXPECT_EQ(played("sound/popup.mp3"), 1u);
    EXPECT_EQ(layer->frameIdx(), 2);
    EXPECT_FALSE(layer->frameChanged());

    engine::Sprite* body = layer->photoBg();
    EXPECT_EQ(body->position(), (Vec2{384, 576}));
    EXPECT_EQ(body->zOrder(), 1);
    EXPECT_EQ(layer->framePic()->position(), (Vec2{278, 505}));
    EXPECT_EQ(layer->framePic()->zOrder(), -1);
    EXPECT_TRUE(layer->framePic()->isDefaultPic());
    ASSERT_NE(layer->tray(), nullptr);
    EXPECT_EQ(layer->emptyTip(), nullptr);
    EXPECT_EQ(layer->tray()->position(), (Vec2{278, 210}));
    EXPECT_EQ(layer->closeButton()->position(), (Vec2{511, 728}));
    EXPECT_TRUE(layer->closeButton()->scaleEffect());
    // Closing plays its own sound, so a click sound on the button would be heard on top of it.
    EXPECT_FALSE(layer->closeButton()->playClickSound());

    // The tray's top-left corner is (78, 347.5): three a row, 144.5 apart, rows 133 apart.
    const std::vector<Vec2> places{{128, 278.5f}, {272.5f, 278.5f}, {417, 278.5f},
                                   {128, 145.5f}, {272.5f, 145.5f}, {417, 145.5f}};
    std::vector<PictureSprite*> thumbs = layer->thumbnails();
    ASSERT_EQ(thumbs.size(), 6u);
    EXPECT_EQ(layer->waitCount(), 6);
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(thumbs[n]->waitIdx(), n + 1);
        // The first place is 50 right of and 69 below that corner. Photo 4 (n = 3) starts the
        // second row at (128, 278.5 - 133) = (128, 145.5).
        EXPECT_NEAR(thumbs[n]->position().x, places[n].x, 1e-3);
        EXPECT_NEAR(thumbs[n]->position().y, places[n].y, 1e-3);
        // The home place and home z-order are what a thumbnail returns to after a drag, so they
        // must equal its first ones.
        EXPECT_EQ(thumbs[n]->homePos(), thumbs[n]->position());
        EXPECT_EQ(thumbs[n]->zOrder(), 10 + n);
        EXPECT_EQ(thumbs[n]->homeZ(), 10 + n);
        // The photo files are 327 wide, so the thumbnails are drawn at a scale of about 0.22.
        EXPECT_FLOAT_EQ(thumbs[n]->boundingBox().size.width, 72);
    }

    runFor(0.2);
    EXPECT_NEAR(layer->scale(), 1.0f, 1e-4);
    EXPECT_EQ(played("sound/12.mp3"), 0u);
    // 0.65 seconds have passed in all, still short of the greeting; the next 0.1 goes past it.
    runFor(0.45);
    EXPECT_EQ(played("sound/12.mp3"), 0u) << "the greeting waits for the end of the opening";
    runFor(0.1);
    EXPECT_EQ(played("sound/12.mp3"), 1u); // "Setphoto:002"
    // The two greetings exclude each other: 12.mp3 when pictures wait, 11.mp3 when none does.
    EXPECT_EQ(played("sound/11.mp3"), 0u);
    EXPECT_EQ(played("sound/Common_sfx01.mp3"), 1u);
    EXPECT_EQ(particlesOn(body, {280, 690}), 1u);

    renderScreen("photo_popup_six");
}

TEST_F(PictureLayerTest, WithNoUsableWaitingPictureTheTipShowsAndNothingDrags) {
    // Slot 1 names a photo whose file is gone, slot 2 one whose file is not a picture.
    PictureLocalHandle::sharePhotosLocationDic()["photo_wait_1"] = engine::Value("3");
    PictureLocalHandle::sharePhotosLocationDic()["photo_wait_2"] = engine::Value("4");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // pop-up tries to load it.
    std::ofstream(dataDir() + "location_photo_4.jpg") << "not a picture";
    PictureLayer* layer = openSettled(1);
    ASSERT_NE(layer, nullptr);
    // The tray and the tip stand in the same place, and only one of them exists.
    EXPECT_EQ(layer->tray(), nullptr);
    ASSERT_NE(layer->emptyTip(), nullptr);
    EXPECT_EQ(layer->emptyTip()->position(), (Vec2{278, 210}));
    EXPECT_EQ(layer->waitCount(), 0);
    EXPECT_TRUE(layer->thumbnails().empty());
    EXPECT_EQ(played("sound/11.mp3"), 1u); // "Setphoto:001"
    EXPECT_EQ(played("sound/12.mp3"), 0u);

    // Drags from where the first thumbnail would be to the place in the frame where pictures land,
    // a move that would hang a picture if there were one.
    drag(onScreen(layer, {128, 278.5f}), onScreen(layer, {278, 538}));
    runFor(0.6);
    EXPECT_EQ(layer->draggedPic(), nullptr);
    EXPECT_FALSE(layer->frameChanged());
    // The unusable entry is passed over, not erased: opening the pop-up leaves the slots as they
    // were.
    EXPECT_EQ(stored("photo_wait_1"), "3");
    EXPECT_EQ(stored("photo_frame_1"), "");
    EXPECT_EQ(screen_->touches, 0) << "the pop-up swallows every touch";
    renderScreen("photo_popup_empty");
}

// Runs one script for both gestures, since a tap and a drop in the zone must end in the same
// state. Photo 6 from slot 2 goes into frame 3, which shows its default picture.
TEST_F(PictureLayerTest, ATapOrADropInTheZonePutsThePictureIntoADefaultFrame) {
    struct Case {
        const char* name;
        bool tapOnly;
    };
    for (const Case& c : {Case{"tap", true}, Case{"drag into the drop zone", false}}) {
        SCOPED_TRACE(c.name);
        PictureLocalHandle::forgetPhotosLocationDic();
        // Forgetting the dictionary is not enough: the first case saved its result, and the file
        // would bring it back.
        std::filesystem::remove(PictureLocalHandle::getPhotosLocationFilePath());
        for (int n : {5, 6}) std::filesystem::remove(PictureLocalHandle::getPhotoNameWithAbleIdx(n)); // a fresh wall
        waiting({5, 6});
        screen_->closes.clear();
        PictureLayer* layer = openSettled(3);
        engine::RefPtr<PictureLayer> kept(layer); // checked after it has closed
        ASSERT_NE(layer, nullptr);
        audio().clearCalls();
        PictureSprite* second = layer->thumbnails()[1];
        const Vec2 start = onScreen(layer, second->position());
        // Noted now because the thumbnail is removed after the flight; the pointer later shows
        // that the frame has the same texture.
        engine::Texture2D* photo6 = second->texture();

        if (c.tapOnly) {
            touches().touchBegan(1, start);
            EXPECT_EQ(layer->draggedPic(), second);
            EXPECT_EQ(second->color(), (engine::Color3B{200, 200, 200}));
            // Thumbnails rest at 10 and up, so 55 lifts the picked one above the whole tray.
            EXPECT_EQ(second->zOrder(), 55);
            EXPECT_TRUE(layer->isTap());
            touches().touchMoved(1, start + Vec2{1, 1}); // a wobble of the finger is still a tap
            EXPECT_TRUE(layer->isTap());
            touches().touchEnded(1, start + Vec2{1, 1});
        } else {
            // Over the frame's drop zone, but not at the frame target.
            drag(start, onScreen(layer, {150, 420}));
            EXPECT_FALSE(layer->isTap());
        }
        EXPECT_EQ(second->color(), (engine::Color3B{255, 255, 255}));
        // The lock holds from the release until the picture has arrived, so no second picture can
        // set off meanwhile.
        EXPECT_TRUE(layer->isDragLocked());
        // This sound belongs to the picking up and Setphoto_005 to an accepted drop; a refused
        // drop plays Setphoto_004 instead.
        EXPECT_EQ(played("sound/Setphoto_003.mp3"), 1u);
        EXPECT_EQ(played("sound/Setphoto_005.mp3"), 1u);
        EXPECT_EQ(stored("photo_frame_3"), "") << "nothing is recorded before the picture arrives";

        // Long enough for the flight to the frame, whose arrival changes the picture, writes the
        // entries and releases the lock.
        runFor(0.25);
        EXPECT_TRUE(layer->frameChanged());
        EXPECT_FALSE(layer->framePic()->isDefaultPic());
        // The default picture does not go into the tray: the thumbnail is gone.
        ASSERT_EQ(layer->thumbnails().size(), 1u);
        // The address is only compared, never followed, since the sprite may no longer exist.
        EXPECT_NE(layer->thumbnails()[0], second);
        EXPECT_EQ(layer->waitCount(), 1);
        EXPECT_FALSE(layer->isDragLocked());
        EXPECT_EQ(particlesOn(layer->photoBg(), {278, 538}), 1u);
        EXPECT_EQ(storedOnDisk("photo_frame_3"), "6");
        // A used slot is set to "0" and the others do not move up: photo 5 stays in slot 1.
        EXPECT_EQ(storedOnDisk("photo_wait_2"), "0");
        EXPECT_EQ(storedOnDisk("photo_wait_1"), "5");
        EXPECT_EQ(layer->framePic()->texture(), photo6) << "the frame shows photo 6";
        renderScreen(std::string("photo_popup_after_") + (c.tapOnly ? "tap" : "drag"));

        engine::Director::instance().dispatchBackKey();
        // The second key press comes while the pop-up is closing and must not send a second
        // report.
        engine::Director::instance().dispatchBackKey();
        EXPECT_EQ(screen_->closes, (std::vector<std::pair<int, bool>>{{3, true}}));
        runFor(0.25);
        EXPECT_EQ(layer->parent(), nullptr);
    }
}

// Here the frame already holds a saved photo, so the two trade places: photo 2 goes from slot 1 to
// frame 1 and photo 7 from the frame into slot 1. The thumbnail sprite stays and takes over the
// frame's old texture.
TEST_F(PictureLayerTest, ASavedFramePictureGoesBackToTheTrayInTheThumbnailsPlace) {
    waiting({2, 3});
    hangInFrame(1, 7);
    PictureLayer* layer = openSettled(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->framePic()->isDefaultPic());
    engine::Texture2D* oldFrameTexture = layer->framePic()->texture();
    PictureSprite* first = layer->thumbnails()[0];
    engine::Texture2D* thumbTexture = first->texture();
    // All photos have the same size, so the sprite must keep this scale when it changes its
    // texture.
    const float thumbScale = first->scale();

    tap(onScreen(layer, first->position()));
    runFor(0.25);
    EXPECT_EQ(layer->framePic()->texture(), thumbTexture);
    EXPECT_EQ(first->texture(), oldFrameTexture);
    EXPECT_FLOAT_EQ(first->scale(), thumbScale);
    EXPECT_EQ(stored("photo_frame_1"), "2");
    // The entries are saved when the new picture reaches the frame, before the old one has flown
    // back to the tray.
    EXPECT_EQ(storedOnDisk("photo_wait_1"), "7");
    EXPECT_TRUE(layer->isDragLocked()) << "the old picture is still on its way back";

    // The second flight, from the frame to the tray, ends within this half second, and only then
    // is the lock released.
    runFor(0.5);
    EXPECT_EQ(first->position(), first->homePos());
    EXPECT_EQ(first->zOrder(), first->homeZ());
    EXPECT_FALSE(layer->isDragLocked());
    EXPECT_EQ(layer->waitCount(), 2);
    renderScreen("photo_popup_swapped");

    // A second swap, of the other thumbnail, follows on from the first.
    tap(onScreen(layer, layer->thumbnails()[1]->position()));
    // Covers both flights of a swap. Photo 3 goes into the frame and photo 2 into slot 2, while
    // slot 1 keeps photo 7 from the first swap.
    runFor(0.8);
    EXPECT_EQ(storedOnDisk("photo_frame_1"), "3");
    EXPECT_EQ(storedOnDisk("photo_wait_2"), "2");
    EXPECT_EQ(storedOnDisk("photo_wait_1"), "7");
}

TEST_F(PictureLayerTest, ADropOutsideTheZoneFliesHomeWhileTouchesAreIgnored) {
    waiting({1, 2, 3});
    PictureLayer* layer = openSettled(4);
    engine::RefPtr<PictureLayer> kept(layer); // checked after it has closed
    ASSERT_NE(layer, nullptr);
    // The three slots joined into one text, "123", so a single comparison later shows that none of
    // them changed.
    const std::string indexBefore = storedOnDisk("photo_wait_1") + storedOnDisk("photo_wait_2") + storedOnDisk("photo_wait_3");
    audio().clearCalls();
    std::vector<PictureSprite*> thumbs = layer->thumbnails();

    drag(onScreen(layer, thumbs[0]->position()), onScreen(layer, {470, 600})); // beside the drop zone
    // The refusal sound plays at the release, and the sound of an accepted drop must not.
    EXPECT_EQ(played("sound/Setphoto_004.mp3"), 1u);
    EXPECT_EQ(played("sound/Setphoto_005.mp3"), 0u);
    EXPECT_TRUE(layer->isDragLocked());

    // A tap on another thumbnail during the flight does nothing.
    tap(onScreen(layer, thumbs[2]->position()));
    EXPECT_EQ(layer->draggedPic(), nullptr);
    // The one pick-up sound is from the drag; a second would mean that the tap got through the
    // lock.
    EXPECT_EQ(played("sound/Setphoto_003.mp3"), 1u);

    runFor(0.5);
    EXPECT_EQ(thumbs[0]->position(), thumbs[0]->homePos());
    EXPECT_EQ(thumbs[0]->zOrder(), 10);
    EXPECT_FALSE(layer->isDragLocked());
    EXPECT_FALSE(layer->frameChanged());
    EXPECT_EQ(storedOnDisk("photo_wait_1") + storedOnDisk("photo_wait_2") + storedOnDisk("photo_wait_3"), indexBefore);
    EXPECT_EQ(stored("photo_frame_4"), "");

    runFor(0.4);
    tap(onScreen(layer, layer->closeButton()->position()));
    // The report comes even when nothing was changed; its false tells the screen that frame 4
    // still shows what it did.
    EXPECT_EQ(screen_->closes, (std::vector<std::pair<int, bool>>{{4, false}}));
    EXPECT_EQ(played("sound/close.mp3"), 1u);
    runFor(0.25);
    EXPECT_EQ(layer->parent(), nullptr);
    EXPECT_EQ(screen_->touches, 0);
}

// Closing during the flight must not lose the picture: the pop-up finishes the exchange at once,
// so the report to the delegate already says that the frame changed.
TEST_F(PictureLayerTest, ClosingWhileAPictureFliesToTheFrameReportsTheChangeItMakes) {
    waiting({4});
    PictureLayer* layer = openSettled(2);
    engine::RefPtr<PictureLayer> kept(layer); // checked after it has closed
    ASSERT_NE(layer, nullptr);
    tap(onScreen(layer, layer->thumbnails()[0]->position()));
    // Still in the air, as the empty entry below confirms; a flight takes up to 0.25 seconds.
    runFor(0.1);
    ASSERT_EQ(stored("photo_frame_2"), "");
    engine::Director::instance().dispatchBackKey();
    EXPECT_EQ(screen_->closes, (std::vector<std::pair<int, bool>>{{2, true}}));
    // Saved with no further frame run, so the closing call itself does the writing.
    EXPECT_EQ(storedOnDisk("photo_frame_2"), "4");
    EXPECT_EQ(storedOnDisk("photo_wait_1"), "0");

    // Nothing is picked up while the pop-up closes.
    runFor(0.05);
    touches().touchBegan(1, onScreen(layer, {278, 505}));
    EXPECT_EQ(layer->draggedPic(), nullptr);
    touches().touchEnded(1, onScreen(layer, {278, 505}));
    runFor(0.3);
    EXPECT_EQ(layer->parent(), nullptr);
    // Neither the touch during closing nor the removal adds a second report.
    EXPECT_EQ(screen_->closes.size(), 1u);
}

// While finger 1 holds a thumbnail, finger 2 makes a complete drag to the frame. The pop-up must
// follow only the first touch, or the wrong photo would be hung.
TEST_F(PictureLayerTest, ASecondFingerCannotTakeOverTheDraggedThumbnail) {
    waiting({1, 2});
    PictureLayer* layer = openSettled(1);
    ASSERT_NE(layer, nullptr);
    std::vector<PictureSprite*> thumbs = layer->thumbnails();
    const Vec2 first = onScreen(layer, thumbs[0]->position());
    touches().touchBegan(1, first);
    touches().touchMoved(1, first + Vec2{0, 60});
    touches().touchBegan(2, onScreen(layer, thumbs[1]->position()));
    touches().touchMoved(2, onScreen(layer, {278, 538}));
    touches().touchEnded(2, onScreen(layer, {278, 538}));
    EXPECT_EQ(layer->draggedPic(), thumbs[0]);
    // The second thumbnail has neither moved nor been tinted, so finger 2 never picked it up.
    EXPECT_EQ(thumbs[1]->position(), thumbs[1]->homePos());
    EXPECT_EQ(thumbs[1]->color(), (engine::Color3B{255, 255, 255}));
    touches().touchCancelled(1, first + Vec2{0, 60}); // a cancelled touch ends like a lifted one
    EXPECT_EQ(layer->draggedPic(), nullptr);
    // The cancelled finger was 60 above the thumbnail's place, outside the drop zone, so the
    // picture flies home and the frame entry stays empty.
    runFor(0.5);
    EXPECT_EQ(thumbs[0]->position(), thumbs[0]->homePos());
    EXPECT_EQ(stored("photo_frame_1"), "");
}

TEST_F(PictureLayerTest, OnlyTheFourFramesCanBeServed) {
    // The frames run from 1 to 4; these are the values just outside on both sides and a negative
    // one.
    for (int frame : {0, 5, -1}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(PictureLayer::createByBtnId(frame), nullptr);
    }
    EXPECT_TRUE(logged("PictureLayer: there is no frame 5"));
}

// The wall scene is drawn as the start screen's wall: the room behind, then the photos, then the
// frames picture whose windows show them, each photo cut to its own frame.
TEST_F(PictureLayerTest, TheWallSceneShowsItsPhotosThroughTheFramesInFrontOfTheRoom) {
    game::PictureLayerTestScene* wall = game::PictureLayerTestScene::create();
    ASSERT_NE(wall, nullptr);
    screen_->addChild(wall);
    auto& cache = engine::TextureCache::instance();
    engine::Texture2D* room = cache.textureForKey("start_bg.png");
    engine::Texture2D* frames = cache.textureForKey("start_frames.png");
    ASSERT_NE(room, nullptr);
    ASSERT_NE(frames, nullptr);
    ASSERT_NE(wall->photo(1), nullptr);
    // The photos share one parent node, which is searched below for the frames picture too.
    engine::Node* photos = wall->photo(1)->parent();

    auto childWith = [](engine::Node* parent, engine::Texture2D* texture) -> engine::Node* {
        for (engine::Node* child : parent->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->texture() == texture) return sprite;
        // Looks at direct children only and returns null when none has the texture, which the
        // callers assert on.
        return nullptr;
    };
    // The z-order, among the wall scene's own children, of the branch holding `node`.
    auto branchZ = [wall](engine::Node* node) {
        while (node->parent() && node->parent() != wall) node = node->parent();
        // Z-orders rank only siblings, so the climb stops at the direct child of the wall before
        // its value is compared with the room's.
        return node->zOrder();
    };
    engine::Node* roomSprite = childWith(wall, room);
    ASSERT_NE(roomSprite, nullptr) << "the room is on the wall scene";
    EXPECT_LT(roomSprite->zOrder(), branchZ(wall->photo(1))) << "the room is behind the photos";
    // Found under the photos' own parent, so its z-order can be compared with theirs directly.
    engine::Node* framesSprite = childWith(photos, frames);
    ASSERT_NE(framesSprite, nullptr) << "the frames stand with the photos";
    for (int i = 1; i <= game::StartLayer::kFrameCount; ++i) {
        ASSERT_NE(wall->photo(i), nullptr);
        EXPECT_EQ(wall->photo(i)->parent(), photos);
        EXPECT_LT(wall->photo(i)->zOrder(), framesSprite->zOrder()) << "photo " << i << " behind the frames";
        // The rectangles must agree with the start screen's, or the photos would not line up with
        // the windows in the frames picture.
        EXPECT_EQ(game::PictureLayerTestScene::frameRect(i), game::StartLayer::getPhotoBtnRectWithIdx(i));
        // Cut to its frame: no wider than the frame, no taller than the frame and its hanger room.
        const engine::Rect r = game::PictureLayerTestScene::frameRect(i);
        const engine::Size size = wall->photo(i)->contentSize();
        const float scale = wall->photo(i)->scale();
        // The content size is before scaling, so it is multiplied first; the half unit allows for
        // rounding when the photo is cut.
        EXPECT_LE(size.width * scale, r.size.width + 0.5f) << "photo " << i;
        EXPECT_LE(size.height * scale, r.size.height + game::StartLayer::kPhotoRaise + 0.5f) << "photo " << i;
    }
}

// Takes the whole path through the wall scene: two samples are stored, the pop-up is opened on
// frame 1, photo 1 is hung, and closing must make the wall show it.
TEST_F(PictureLayerTest, TheWallSceneStoresSamplesAndRefreshesAChangedFrame) {
    game::PictureLayerTestScene* wall = game::PictureLayerTestScene::create();
    ASSERT_NE(wall, nullptr);
    screen_->addChild(wall);
    ASSERT_TRUE(wall->addSamplePhoto());
    ASSERT_TRUE(wall->addSamplePhoto());
    EXPECT_EQ(stored("photo_wait_1"), "1");
    EXPECT_EQ(stored("photo_wait_2"), "2");
    // Taken before the pop-up opens, to compare with the texture after it closes.
    engine::Texture2D* before = wall->photo(1)->texture();

    PictureLayer* layer = wall->openPhotos(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(wall->openPhotos(2), nullptr) << "one pop-up at a time";
    runFor(0.75);
    renderScreen("photo_wall_popup");
    tap(onScreen(layer, layer->thumbnails()[0]->position()));
    // Lets the picture arrive first, so this closing has no flight left to finish.
    runFor(0.3);
    layer->hidden();
    // The wall opened this pop-up and hears of its closing itself, so the count is asked of it and
    // not of screen_.
    EXPECT_EQ(wall->closeCount(), 1);
    EXPECT_NE(wall->photo(1)->texture(), before);
    EXPECT_EQ(stored("photo_frame_1"), "1");
    // Gives the pop-up time to disappear, so the picture drawn next shows the wall alone.
    runFor(0.25);
    renderScreen("photo_wall_after");
}

} // namespace
