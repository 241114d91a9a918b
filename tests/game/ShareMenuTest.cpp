/*
 * Drives the share pop-up through a headless GL context and checks what the player would see, hear
 * and find on disk. The fixture puts a touch-counting screen into a running scene and writes the
 * pop-up's pictures as plain coloured PNGs. It also swaps in a recording host and a clock that
 * runs on frame time. Tests open the pop-up over that screen, act on it by taps or by calling its
 * save action directly, then read the results from recorded audio calls, host messages, the photo
 * index and the data folder. The asset root has to be set before pictures are written, and the
 * scene has to be running before the pop-up opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/PropertyList.h"
#include "engine/files/DataFolderLock.h"
#include "engine/files/FileFaults.h"
#include "engine/files/FileUtils.h"
#include "engine/files/SafeFile.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/support/GlTestContext.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/audio/VXAudio.h"
#include "game/bridge/JNICommon.h"
#include "game/bridge/QVUtils.h"
#include "engine/render/TextureCache.h"
#include "game/photos/PictureLocalHandle.h"
#include "game/photos/PicturePreloader.h"
#include "game/photos/ShareMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "support/GameTest.h"
#include "support/RecordingHost.h"

namespace {

using engine::Vec2;
using game::PictureLocalHandle;
using game::ShareMenu;
using game::SoundMenuItem;

// The captured picture and the logo differ by 200 in both red and green, so a logo pixel in a
// saved picture stands out even after lossy JPEG coding.
constexpr engine::Color4B kPictureColour{220, 30, 40, 255};
constexpr engine::Color4B kLogoColour{20, 230, 40, 255};

// Stands in for the play scene. It counts the touches that get past the pop-up and the close calls
// it receives as delegate. It claims each touch by returning true, so a leak shows up in
// `touches`.
class Screen : public engine::Layer, public game::ShareMenuDelegate {
public:
    static Screen* create() {
        return engine::createWith(new Screen, [](Screen* layer) { return layer->init(); });
    }
    bool onTouchBegan(const engine::Touch&) override {
        ++touches;
        return true;
    }
    void callBackForClose() override { ++closes; }
    int touches = 0;
    int closes = 0;
};

// A running screen under the pop-up, the pop-up's pictures and sounds in a temporary asset
// root, a recording host, and taps timed in frame time.
class ShareMenuTest : public gametest::GameTest {
protected:
    // When the GL context is lacking, GTEST_SKIP returns from here at once. The test body is then
    // not run but TearDown still is, so TearDown has to cope with a null renderer_ and no scene.
    void SetUp() override {
        GameTest::SetUp();
        engine::HeadlessContext* gl = testsupport::glContext();
        if (!gl || !gl->makeCurrent()) GTEST_SKIP() << "no headless GL context on this machine";
        // The process's shared GL context, with its own programs and renderer: an earlier test
        // may have drawn in another context.
        engine::ProgramCache::instance().reloadAll();
        renderer_ = std::make_unique<engine::Renderer>();
        engine::RenderTexture::setSharedRenderer(renderer_.get());
        // Comes before the writePicture calls because they write below the asset root set here.
        useAssetRootWith({"sound/button.mp3", "sound/10.mp3", "sound/close.mp3"});
        // The layout test computes with these sizes: the card's scales divide by 400 and 600, the
        // logo's offsets are half of 80 × 40, and the save button's scale is 45 / 90. Change a
        // size here and those numbers must follow.
        writePicture("sharem_bg.png", 400, 600, {250, 240, 250, 255});
        writePicture("sharem_logo_vip.png", 80, 40, kLogoColour);
        writePicture("sharem_close.png", 60, 60, {90, 90, 200, 255});
        writePicture("sharem_app.png", 200, 90, {250, 180, 40, 255});
        writePicture("sharem_app_sel.png", 200, 90, {200, 140, 20, 255});
        writePicture("sharem_show.png", 200, 90, {0, 0, 0, 255});
        writePicture("under.png", 60, 60, {0, 0, 0, 255});
        game::QVUtils::setHostBridge(&host_);
        // The last click is put at 0 while the clock starts from 1000, so the first tap of a test
        // comes about 1000 s after any earlier click. The clock then moves with now(), so time
        // passes for it only as the test runs frames.
        SoundMenuItem::s_lastClickTime = 0;
        SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        // The index dictionary is kept in memory between uses. Dropping it here makes each test
        // read its own data folder and not the entries of the test before.
        PictureLocalHandle::forgetPhotosLocationDic();

        auto& director = engine::Director::instance();
        director.setDesignResolution({768, 1152});
        engine::Scene* scene = engine::Scene::create();
        director.runWithScene(scene);
        screen_ = Screen::create();
        screen_->setTouchEnabled(true);
        scene->addChild(screen_);
        // A live button below the pop-up, centred on the same point that the touch test taps.
        // underTaps_ rises if a tap reaches it.
        engine::MenuItemSprite* under = engine::MenuItemSprite::create(
            engine::Sprite::create("under.png"), nullptr, [this](engine::MenuItem*) { ++underTaps_; });
        under->setPosition(kOutside);
        screen_->addChild(engine::Menu::create({under}));
    }
    // Faults are cleared first, since a failed ASSERT can leave a test while one is still armed.
    // The clock source captures `this`, so it must go before the fixture does. The shared renderer
    // pointer is cleared before the renderer it points to is destroyed.
    void TearDown() override {
        engine::FileFaults::clear();
        SoundMenuItem::setClockSource({});
        PictureLocalHandle::forgetPhotosLocationDic();
        GameTest::TearDown();
        engine::RenderTexture::setSharedRenderer(nullptr);
        renderer_.reset();
    }

    // ASSERT_TRUE needs a void function and returns from this one only, so SetUp carries on after
    // a failed write. The failure is fatal all the same, and googletest then leaves the test body
    // out.
    static void writePicture(const std::string& name, int width, int height, engine::Color4B colour) {
        engine::Image image(width, height);
        image.fill(colour);
        std::vector<uint8_t> png = image.encodePng();
        ASSERT_TRUE(engine::writeFileAtomically(engine::FileUtils::instance().assetRoot() + name, png.data(), png.size()));
    }

    // A captured picture: 200 × 300, one colour, as the play scene hands it over.
    static engine::Sprite* capturedPicture() {
        engine::Image image(200, 300);
        image.fill(kPictureColour);
        return engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(image));
    }

    // Opens the pop-up at z-order 888, above the screen's own menu, and runs 0.25 s so that its
    // opening scale from 1.1 to 1.0 has ended before positions are used. An ASSERT cannot be used
    // in a function that returns a value, so a failure gives null and each caller asserts on the
    // result.
    ShareMenu* open() {
        ShareMenu* share = ShareMenu::create(capturedPicture());
        EXPECT_NE(share, nullptr);
        if (!share) return nullptr;
        share->setDelegate(screen_);
        screen_->addChild(share, 888);
        runFor(0.25);
        return share;
    }

    // Both halves of the tap are sent with no frame between them, so a test can check what the
    // button did on the very next line.
    void tap(Vec2 at) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    // position() is given in the parent's space, so the parent does the conversion. The node must
    // therefore have a parent.
    static Vec2 centreOf(engine::Node* node) { return node->parent()->convertToWorldSpace(node->position()); }

    // Matches a part of the path, because the recorded path may carry the asset root in front of
    // the name the test knows.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            if (call.path.find(file) != std::string::npos) ++count;
        return count;
    }
    // The photo number held in a wait slot, as text, or "" for a free slot. Slot and photo number
    // are separate things: slot 1 may hold photo 2.
    std::string waitKey(int slot) {
        return engine::stringForKey(PictureLocalHandle::sharePhotosLocationDic(),
                                    "photo_wait_" + std::to_string(slot), "");
    }
    // Compares the whole text, so the "saved", "not saved" and "open elsewhere" messages are
    // counted apart.
    std::size_t messagesOf(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& request : host_.requests)
            if (request.action == 7 && request.args == text) ++count;
        return count;
    }
    std::size_t savedMessages() const { return messagesOf(game::JNICommon::kSavedToAlbumMessage); }
    // The settings file is left out so that the lists compared hold just what saving produced. A
    // directory iterator gives its entries in no set order, hence the sort.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            if (entry.path().filename() != "settings.xml") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened gives "", the same as an empty one, so a test that compares
    // contents should know that the file was there to begin with.
    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static constexpr Vec2 kOutside{60, 60};
    std::unique_ptr<engine::Renderer> renderer_;
    gametest::RecordingHost host_;
    Screen* screen_ = nullptr;
    int underTaps_ = 0;
};

// The camera flash loads the pop-up's pictures ahead, one texture a frame; the pop-up then
// loads none of its own, and a purge in between drops none of them.
TEST_F(ShareMenuTest, ItsPicturesAreLoadedAheadOneAFrameAndKeptUntilTheyAreShown) {
    // Unused textures are purged first, so that pictures left in the cache by earlier code do not
    // make the loading steps look free.
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.removeUnusedTextures();
    const std::vector<std::string> names = ShareMenu::pictureNames();
    game::PicturePreloader pictures;
    pictures.start(names);
    size_t steps = 0;
    // `before` is read ahead of each step(): once in the loop's start and again in its increment,
    // which runs before the condition calls step() again. Each pass thus compares the counts on
    // either side of one step.
    for (size_t before = cache.textureCount(); pictures.step(); before = cache.textureCount()) {
        EXPECT_LE(cache.textureCount(), before + 1) << "one texture a frame";
        // Ends the test if step() keeps returning true, which would otherwise loop forever.
        ASSERT_LT(++steps, 2 * names.size());
    }
    EXPECT_TRUE(pictures.done());
    cache.removeUnusedTextures();
    for (const std::string& name : names) EXPECT_NE(cache.textureForKey(name), nullptr) << name;

    cache.startRecording();
    const size_t cached = cache.textureCount();
    ASSERT_NE(open(), nullptr);
    // Released only after the pop-up is open, so there is no gap in which neither the preloader
    // nor the pop-up holds the textures.
    pictures.release();
    for (const std::string& name : cache.stopRecording())
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " was not loaded ahead";
    EXPECT_EQ(cache.textureCount(), cached) << "the pop-up loaded nothing of its own";
}

TEST_F(ShareMenuTest, OpensOverSilencedSoundsAndLaysOutPictureCardLogoAndButtons) {
    game::VXAudio::sound.play("Common:button02"); // a sound still running
    audio().clearCalls();
    ShareMenu* share = ShareMenu::create(capturedPicture());
    ASSERT_NE(share, nullptr);
    screen_->addChild(share, 888);
    // Read before a frame has run, so this is the starting scale of the opening animation.
    EXPECT_FLOAT_EQ(share->scale(), 1.1f);
    std::vector<engine::AudioCall> calls = audio().calls();
    // calls.back() below needs a non-empty list, and the silencing and the opening sound make at
    // least two calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(audio().callsOf(engine::AudioOperation::StopAllEffects).size(), 1u);
    EXPECT_EQ(played("sound/10.mp3"), 1u); // "Camera:001", after the silencing
    EXPECT_EQ(calls.back().path.find("sound/10.mp3") != std::string::npos, true);
    // Stopping the effects in the engine is not enough: each sound's own record must be back to
    // idle and unpaused too. "Camera:001" is skipped because the pop-up has just started it.
    for (const auto& [key, record] : game::VXAudio::sound.conParams()) {
        if (key == "Camera:001") continue;
        EXPECT_FALSE(record->paused) << key;
        EXPECT_EQ(record->state, game::ConParam::kIdle) << key;
    }
    runFor(0.2);
    EXPECT_NEAR(share->scale(), 1.0f, 1e-4);
    EXPECT_EQ(share->opacity(), 180);
    EXPECT_EQ(share->color(), (engine::Color3B{0, 0, 0}));

    // Visible area 768 × 1152 at (0, 0): centre (384, 576).
    const float s = (1152.0f - 205.0f) / 300.0f;
    // s is 947 / 300, about 3.157, so the picture stands 947 high. Centred at y 598.5 it runs from
    // 125 to 1072, while the card runs from 60 to 1092. That leaves 20 above the picture and 65
    // below it for the save button, and 22.5 is half the difference.
    engine::Sprite* picture = share->sharedImage();
    EXPECT_EQ(picture->parent(), share);
    EXPECT_EQ(picture->zOrder(), 1);
    EXPECT_EQ(picture->position(), (Vec2{384, 576 + 22.5f}));
    EXPECT_FLOAT_EQ(picture->scale(), s);

    engine::Sprite* card = share->card();
    EXPECT_EQ(card->position(), (Vec2{384, 576}));
    EXPECT_FLOAT_EQ(card->scaleX(), (200 * s + 50) / 400);
    EXPECT_FLOAT_EQ(card->scaleY(), (1152.0f - 120) / 600);

    // The logo shows at its natural size on the picture's bottom edge, 25 picture units beyond
    // its right edge.
    engine::Sprite* logo = share->shareLogo();
    EXPECT_EQ(logo->parent(), picture);
    // The logo is a child of the picture and takes on its scale, so its own scale must be 1 / s to
    // show at 80 × 40. Its half width is then 40 / s, about 12.67 picture units, which puts its
    // centre at x 212.33 and its right edge at 225, 25 past the picture's 200.
    EXPECT_FLOAT_EQ(logo->scale() * s, 1.0f);
    EXPECT_NEAR(logo->position().x, 200 - 40 / s + 25, 1e-3);
    EXPECT_NEAR(logo->position().y, 20 / s, 1e-3);

    const engine::Rect cardBox = card->boundingBox();
    EXPECT_EQ(share->buttonMenu()->touchPriority(), ShareMenu::kTouchPriority);
    EXPECT_EQ(share->buttonMenu()->zOrder(), 2);
    EXPECT_NEAR(share->closeButton()->position().x, cardBox.maxX() - 15, 1e-3);
    EXPECT_NEAR(share->closeButton()->position().y, cardBox.maxY() - 15, 1e-3);
    EXPECT_TRUE(share->closeButton()->scaleEffect());
    EXPECT_FALSE(share->closeButton()->playClickSound());
    EXPECT_NEAR(share->saveButton()->position().x, cardBox.midX(), 1e-3);
    // The strip below the picture runs from y 60 to 125, so 32.5 above the card's lower edge is
    // its middle, 92.5.
    EXPECT_NEAR(share->saveButton()->position().y, cardBox.minY() + 32.5f, 1e-3);
    EXPECT_FLOAT_EQ(share->saveButton()->scale(), 45.0f / 90.0f);
}

TEST_F(ShareMenuTest, SavingWritesThePictureWithoutTheLogoAndEntersItIntoTheIndex) {
    ShareMenu* share = open();
    ASSERT_NE(share, nullptr);
    engine::Sprite* picture = share->sharedImage();
    // Place and scale are noted before the save and compared after it, since the save must leave
    // the picture on screen as it was.
    const Vec2 place = picture->position();
    const float scale = picture->scale();

    tap(centreOf(share->saveButton()));
    EXPECT_EQ(played("sound/button.mp3"), 1u);
    const std::string first = dataDir() + "location_photo_1.jpg";
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(waitKey(1), "1");
    EXPECT_EQ(savedMessages(), 1u);
    // The index is on disk, not only in memory.
    EXPECT_EQ(engine::stringForKey(engine::PropertyList::readDictionary(PictureLocalHandle::getPhotosLocationFilePath()),
                                   "photo_wait_1", ""),
              "1");

    engine::Image saved;
    ASSERT_TRUE(saved.loadFile(first));
    EXPECT_EQ(saved.width(), 327);
    EXPECT_EQ(saved.height(), 485);
    // Counts the pixels that stray from the captured colour. The margin of 24 allows for JPEG
    // loss. The card differs by 210 in green and the logo by 200, so either of them showing
    // through would be counted, as would an uncovered black edge.
    int off = 0;
    for (int y = 0; y < saved.height(); ++y) {
        for (int x = 0; x < saved.width(); ++x) {
            engine::Color4B p = saved.pixel(x, y);
            if (std::abs(p.r - kPictureColour.r) > 24 || std::abs(p.g - kPictureColour.g) > 24) ++off;
        }
    }
    EXPECT_EQ(off, 0) << "the saved picture is covered by the captured picture only";

    // On screen nothing moved, and the logo is back.
    EXPECT_EQ(picture->position(), place);
    EXPECT_FLOAT_EQ(picture->scale(), scale);
    EXPECT_TRUE(share->shareLogo()->isVisible());
    EXPECT_EQ(share->parent(), screen_) << "the pop-up stays open after saving";

    // A second save takes the next free photo number.
    runFor(0.45);
    tap(centreOf(share->saveButton()));
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "location_photo_2.jpg"));
    EXPECT_EQ(waitKey(1), "1");
    EXPECT_EQ(waitKey(2), "2");
    EXPECT_EQ(savedMessages(), 2u);
}

TEST_F(ShareMenuTest, WithSixWaitingPicturesASaveDropsTheOldest) {
    // Fills the six slots with photos 1 to 6 in the index alone, with no picture files behind
    // them. The save still takes number 7, so numbers in the index count as used even when no such
    // file exists.
    for (int n = 1; n <= 6; ++n) ASSERT_TRUE(PictureLocalHandle::addWaitIdx(n));
    ShareMenu* share = open();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->toApp(nullptr));
    std::vector<std::string> slots;
    for (int slot = 1; slot <= 6; ++slot) slots.push_back(waitKey(slot));
    // Photo 1 leaves, the others each move down one slot, and the new photo 7 takes slot 6.
    EXPECT_EQ(slots, (std::vector<std::string>{"2", "3", "4", "5", "6", "7"}));
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "location_photo_7.jpg"));
}

TEST_F(ShareMenuTest, AFolderAtTheNextPhotosNameTakesTheNextFreeNumber) {
    std::filesystem::create_directories(dataDir() + "location_photo_1.jpg");
    ShareMenu* share = open();
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->toApp(nullptr));
    // The photo number skips to 2 but the slot does not: the first picture saved still goes into
    // slot 1.
    EXPECT_EQ(waitKey(1), "2");
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "location_photo_2.jpg"));
    EXPECT_EQ(savedMessages(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir() + "location_photo_1.jpg"));
}

// A full disk, or a folder turned read-only, at any step of writing the picture or the index:
// the save is not made (no picture on the wall, now or after a restart, no file left behind),
// the player is told in the game's words instead of "saved", and once there is room it works.
TEST_F(ShareMenuTest, ASaveThatCannotBeWrittenWholeIsNotMadeAndThePlayerIsTold) {
    using Step = engine::FileFaults::WriteStep;
    ShareMenu* share = open();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->toApp(nullptr)); // photo 1, the index on disk
    const std::string index = PictureLocalHandle::getPhotosLocationFilePath();
    const std::string indexBefore = contentOf(index);
    std::size_t refusals = 0;
    // Two files, five steps and two errors make 20 refused saves. In the index rounds the picture
    // file must not stay behind either, which the listing of the folder checks.
    for (const char* file : {".jpg", "photosLocation.plist"}) {
        for (Step step : {Step::Create, Step::Write, Step::Flush, Step::Close, Step::Rename}) {
            for (int error : {ENOSPC, EROFS}) {
                SCOPED_TRACE(std::string(file) + " step " + std::to_string(int(step)) + " errno " + std::to_string(error));
                engine::FileFaults::failWrites(step, error, file);
                EXPECT_FALSE(share->toApp(nullptr));
                engine::FileFaults::clear();
                // The count goes up by one each round, so a refusal that gives no message, or two,
                // fails in that very round.
                EXPECT_EQ(messagesOf(game::JNICommon::kPictureNotSavedMessage), ++refusals);
                EXPECT_EQ(savedMessages(), 1u);
                EXPECT_EQ(waitKey(2), "");
                EXPECT_EQ(contentOf(index), indexBefore);
                EXPECT_EQ(dataFiles(), (std::vector<std::string>{"location_photo_1.jpg", "photosLocation.plist"}));
                // The slot was just checked in memory. With the dictionary dropped, the next
                // waitKey has to go back to the file, which shows that the failed entry did not
                // reach the disk.
                PictureLocalHandle::forgetPhotosLocationDic(); // a restart
                EXPECT_EQ(waitKey(2), "");
            }
        }
    }
    EXPECT_TRUE(share->toApp(nullptr));
    // After 20 failed tries the next photo is still number 2, so a refused save uses up no number.
    EXPECT_EQ(waitKey(2), "2");
    EXPECT_EQ(savedMessages(), 2u);
}

// Another copy of the game holds the data folder: this copy saves nothing and says why. Once the
// other copy has closed, this one saves again, next to the photos the other one saved.
TEST_F(ShareMenuTest, ASecondCopyOfTheGameSavesNoPictureAndSaysTheGameIsOpenElsewhere) {
    // Gives up this process's own lock so that the test can play the other copy. A flock belongs
    // to the open file description, so a second open() of the folder conflicts here just as
    // another process would. LOCK_NB makes a lock still held fail the assertion and not hang the
    // test.
    engine::DataFolderLock::instance().release();
    const int other = ::open(dataDir().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ShareMenu* share = open();
    ASSERT_NE(share, nullptr);
    EXPECT_FALSE(share->toApp(nullptr));
    EXPECT_EQ(messagesOf(game::JNICommon::kOtherCopyOpenMessage), 1u);
    EXPECT_EQ(savedMessages(), 0u);
    EXPECT_EQ(dataFiles(), std::vector<std::string>{});

    // The other copy saves photo 1, then closes.
    std::ofstream(dataDir() + "location_photo_1.jpg") << "the other copy's photo";
    // Both streams are temporaries that close at the end of their statement, so the photo and the
    // index are complete on disk before the lock is let go.
    std::ofstream(PictureLocalHandle::getPhotosLocationFilePath())
        << engine::PropertyList::formatDictionary({{"photo_wait_1", engine::Value("1")}});
    ::close(other);
    EXPECT_TRUE(share->toApp(nullptr));
    EXPECT_EQ(waitKey(1), "1");
    // Slot 1 comes from the index the other copy wrote, so this copy must have read that file
    // before adding its own photo 2. An index written from older memory would lose the other
    // copy's entry.
    EXPECT_EQ(waitKey(2), "2");
    EXPECT_EQ(contentOf(dataDir() + "location_photo_1.jpg"), "the other copy's photo");
    EXPECT_EQ(savedMessages(), 1u);
}

TEST_F(ShareMenuTest, CloseButtonAndBackKeyCloseItOnceAndTellTheDelegateOnce) {
    // Both rounds use the same screen, so the recorded calls and the close count are reset at the
    // start of each.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        audio().clearCalls();
        screen_->closes = 0;
        ShareMenu* share = open();
        ASSERT_NE(share, nullptr);
        runFor(0.5);
        if (byBackKey) {
            engine::Director::instance().dispatchBackKey();
            // A second press while the pop-up is still on its way out must not close it again or
            // call the delegate twice.
            engine::Director::instance().dispatchBackKey();
        } else {
            tap(centreOf(share->closeButton()));
        }
        EXPECT_EQ(screen_->closes, 1);
        // The delegate is let go as soon as closing starts, while the pop-up itself lives on for
        // its closing animation.
        EXPECT_EQ(share->delegate(), nullptr);
        EXPECT_EQ(played("sound/close.mp3"), 1u);
        runFor(0.1);
        // At 0.1 s the pop-up is still there and growing. After the further 0.15 s it has left the
        // screen, so `share` must not be used past that point.
        EXPECT_GT(share->scale(), 1.0f);
        runFor(0.15);
        EXPECT_EQ(screen_->childCount(), 1u) << "only the screen's own menu is left";
        EXPECT_EQ(screen_->closes, 1);
    }
}

TEST_F(ShareMenuTest, TouchesOffTheButtonsReachNothingBeneath) {
    ShareMenu* share = open();
    ASSERT_NE(share, nullptr);
    tap(kOutside);
    tap({384, 300}); // on the picture
    tap({760, 10});  // beside the card
    // The button below and the screen itself are checked apart, since a touch could slip through
    // to either. The checks after them make sure that the taps neither closed the pop-up nor saved
    // a picture.
    EXPECT_EQ(underTaps_, 0);
    EXPECT_EQ(screen_->touches, 0);
    EXPECT_EQ(screen_->closes, 0);
    EXPECT_EQ(waitKey(1), "");
    EXPECT_EQ(share->parent(), screen_);
}

} // namespace
