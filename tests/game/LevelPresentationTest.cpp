/*
 * Drives the screen that introduces a level, from its first frame to the play scene that replaces
 * it. Each test puts the screen on a running scene, advances a simulated clock and then looks at
 * the scene's children, the recorded sounds and the log. About 0.8 s after it is built the screen
 * shows and speaks its tip, and after the tip's delay, or at a tap on the next button, a loading
 * layer takes over and brings in the play layer. Several tests therefore check just before and
 * just after a moment in time. The fixture can also put its own tips file ahead of the built one
 * to reach unusual entries.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/levels/GradeLayer.h"
#include "game/levels/LevelPresentation.h"
#include "game/model/ModelSprite.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/SoundMenuItem.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;
using game::LevelPresentation;

// The presentation as the loading layer shows it: on a running scene, initialised after
// construction, with the build's pictures and sounds (and, where a test says so, a tips file of
// its own found before the build's).
class LevelPresentationTest : public gametest::GameTest {
protected:
    // GL comes before anything that loads pictures. When it is missing the test body is skipped
    // but TearDown still runs, so TearDown must not rely on scene_.
    void SetUp() override {
        GameTest::SetUp();
        if (!ensureGl()) GTEST_SKIP() << "no headless GL context on this machine";
        game::MultiResolutionSupport::setMultiResolutionEnable();
        // The buttons take their time from the test's clock, so waiting with runFor also moves
        // them on. The function holds a pointer to this fixture, which is why TearDown takes it
        // away again.
        game::SoundMenuItem::setClockSource([this] { return 1000.0 + now(); });
        scene_ = engine::Scene::create();
        engine::Director::instance().runWithScene(scene_);
    }
    void TearDown() override {
        game::SoundMenuItem::setClockSource({});
        GameTest::TearDown();
    }

    // Writes `entries` (the inner XML of each level's dictionary) as the tips file and puts it first.
    void useTips(const std::vector<std::string>& entries) {
        std::ofstream file(dataDir() + "lvlTip.plist");
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>\n";
        for (const std::string& entry : entries) file << "<dict>" << entry << "</dict>\n";
        file << "</array></plist>\n";
        // Closing writes out what is still buffered, so the file is complete before the screen
        // looks for it.
        file.close();
        auto& files = engine::FileUtils::instance();
        std::vector<std::string> paths = files.searchPaths();
        // The first path that holds the file wins, so the test's folder goes in front. The purge
        // below drops remembered lookups, which could otherwise still lead to the built file.
        paths.insert(paths.begin(), dataDir());
        files.setSearchPaths(paths);
        files.purgeCachedEntries();
    }

    // The constructor only makes the object and init builds it. The scene takes its own hold in
    // addChild, so releasing the creator's reference leaves the scene as the owner. The returned
    // pointer is borrowed and must not be used after the scene has dropped the screen, unless the
    // caller keeps a reference.
    LevelPresentation* show(int level) {
        auto* screen = new LevelPresentation(level);
        const bool built = screen->init();
        EXPECT_TRUE(built);
        scene_->addChild(screen);
        screen->release();
        return built ? screen : nullptr;
    }

    // Presses and lifts the same touch at one point, given in world coordinates, with no time
    // passing in between.
    static void tap(Vec2 at) {
        auto& touches = engine::Director::instance().touchDispatcher();
        touches.touchBegan(1, at);
        touches.touchEnded(1, at);
    }
    // A node's position is in its parent's space, so the parent does the conversion. The node must
    // have a parent.
    static Vec2 centreOf(engine::Node* node) { return node->parent()->convertToWorldSpace(node->position()); }

    // Matches any part of the path, so the folder in front of the file name does not matter.
    std::size_t played(const std::string& file) {
        std::size_t count = 0;
        for (const auto& call : audio().callsOf(engine::AudioOperation::PlayEffect))
            if (call.path.find(file) != std::string::npos) ++count;
        return count;
    }
    // Looks at the scene's direct children only and returns a separate list, so a caller may
    // remove nodes from the scene while walking through it.
    template <class T>
    std::vector<T*> onScene() {
        std::vector<T*> found;
        for (engine::Node* child : scene_->children())
            if (auto* node = dynamic_cast<T*>(child)) found.push_back(node);
        return found;
    }

    // Set in SetUp, and still null when the test is skipped for lack of GL.
    engine::Scene* scene_ = nullptr;
};

TEST_F(LevelPresentationTest, ShowsThePrincessTheButtonAndTheTipInTheBox) {
    LevelPresentation* screen = show(1);
    ASSERT_NE(screen, nullptr);
    auto& director = engine::Director::instance();
    const Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();
    auto& cache = engine::TextureCache::instance();

    ASSERT_NE(screen->model(), nullptr);
    EXPECT_EQ(screen->model()->zOrder(), 1);
    EXPECT_EQ(screen->model()->getSkinType(), game::MainGameLayer::getSkinBylslId(1));
    // The background has no accessor, so it is searched for: one child sprite must have the right
    // picture, lie at the bottom order and sit in the middle of the visible area, all at once.
    bool background = false;
    for (engine::Node* child : screen->children())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            background = background || (sprite->texture() == cache.textureForKey("mgl_bg0.jpg") &&
                                        sprite->zOrder() == 0 &&
                                        sprite->position() == origin + Vec2{visible.width / 2, visible.height / 2});
    EXPECT_TRUE(background);

    game::SoundMenuItem* next = screen->nextButton();
    EXPECT_TRUE(next->scaleEffect());
    EXPECT_TRUE(next->playClickSound());
    EXPECT_EQ(screen->nextMenu()->zOrder(), 2);
    EXPECT_EQ(screen->nextMenu()->position(), (Vec2{0, 0}));
    // Measuring the box's top right corner keeps the 20 unit margin independent of the size of the
    // picture.
    const engine::Rect box = next->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x + box.size.width, origin.x + visible.width - 20);
    EXPECT_FLOAT_EQ(box.origin.y + box.size.height, origin.y + visible.height - 20);
    const auto* nextImage = dynamic_cast<engine::Sprite*>(next->normalImage());
    ASSERT_NE(nextImage, nullptr);
    EXPECT_EQ(nextImage->texture(), cache.textureForKey("lp_next.png"));

    engine::Sprite* textBg = screen->textBg();
    EXPECT_EQ(textBg->zOrder(), 3);
    EXPECT_EQ(textBg->texture(), cache.textureForKey("lp_textBg.png"));
    EXPECT_FLOAT_EQ(textBg->boundingBox().origin.y, origin.y) << "resting on the bottom";
    EXPECT_FLOAT_EQ(textBg->position().x, origin.x + visible.width / 2);

    // The tip is due about 0.8 s after building, so it must be absent at 0.75 s, without a sound,
    // and present at 0.85 s.
    runFor(0.75);
    EXPECT_EQ(screen->tipLabel(), nullptr);
    EXPECT_EQ(played("sound/28.mp3"), 0u);
    runFor(0.1);
    engine::Label* tip = screen->tipLabel();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->string(), "Choose the same eye colour and hair style as in the picture!");
    EXPECT_EQ(played("sound/28.mp3"), 1u) << "Copymode:02";
    EXPECT_EQ(tip->fontName(), "ec.ttf");
    EXPECT_FLOAT_EQ(tip->fontSize(), 27.0f);
    const engine::Size bgSize = textBg->contentSize();
    // The label is narrower than its background by 20 and by twice the visible origin's x, and
    // lower by 10. With an origin x of 0 and a background of 700 by 200 it would be 680 by 190.
    EXPECT_EQ(tip->dimensions(), (engine::Size{bgSize.width - 2 * origin.x - 20, bgSize.height - 10}));
    EXPECT_EQ(tip->horizontalAlignment(), engine::TextHAlign::Center);
    EXPECT_EQ(tip->verticalAlignment(), engine::TextVAlign::Center);
    EXPECT_EQ(tip->color(), (engine::Color3B{117, 74, 39}));
    EXPECT_EQ(tip->position(), (Vec2{bgSize.width / 2 + 5, bgSize.height / 2}));
    EXPECT_EQ(tip->parent(), textBg);
    EXPECT_EQ(tip->zOrder(), 1);
    EXPECT_GE(tip->lineCount(), 2) << "the text wraps inside the box";
}

// The device language picks both the tip text and the button picture, so the two are checked
// together.
TEST_F(LevelPresentationTest, AChineseDeviceGetsTheChineseTipAndButton) {
    engine::Device::setLanguage(engine::LanguageType::Chinese);
    game::MultiResolutionSupport::setMultiResolutionEnable();
    LevelPresentation* screen = show(0);
    ASSERT_NE(screen, nullptr);
    const auto* nextImage = dynamic_cast<engine::Sprite*>(screen->nextButton()->normalImage());
    ASSERT_NE(nextImage, nullptr);
    EXPECT_EQ(nextImage->texture(), engine::TextureCache::instance().textureForKey("lp_next_cn.png"));
    runFor(0.85);
    ASSERT_NE(screen->tipLabel(), nullptr);
    EXPECT_EQ(screen->tipLabel()->string(), "看看公主的小图片，给她涂上一样的唇彩和腮红吧！");
}

// The delay counts from the tip, not from the building of the screen: 0.8 s plus 6 s gives 6.8 s.
// The checks at 6.75 s and 6.85 s lie on either side of it.
TEST_F(LevelPresentationTest, ThePlaySceneFollowsTheDelayOnce) {
    useTips({"<key>en</key><string>Six seconds.</string><key>sound</key><string>Copymode:01</string>"
             "<key>delay</key><string>6</string>"});
    LevelPresentation* screen = show(0);
    ASSERT_NE(screen, nullptr);
    runFor(6.75);
    EXPECT_TRUE(onScene<game::LoadingLayer>().empty());
    EXPECT_FALSE(screen->isLeaving());
    runFor(0.1);
    EXPECT_TRUE(screen->isLeaving()) << "6.8 s after the screen was built";
    ASSERT_EQ(onScene<game::LoadingLayer>().size(), 1u);
    // The loading layer already covers the button. If this tap got through, a second departure
    // could begin and the count of one play layer below would fail.
    tap(centreOf(screen->nextButton())); // behind the curtain
    // Long enough for the loading layer to finish: it and the presentation are gone, and one play
    // layer with the same level index remains.
    runFor(4.0);
    EXPECT_TRUE(onScene<game::LoadingLayer>().empty());
    EXPECT_TRUE(onScene<LevelPresentation>().empty());
    std::vector<game::MainGameLayer*> play = onScene<game::MainGameLayer>();
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0]->levelIdx(), 0);
}

// Once the screen is leaving, its timers may still fire. Both calls they would make are run by
// hand here and must do nothing: no second loading layer, no tip and no voice.
TEST_F(LevelPresentationTest, TheNextButtonLeavesAtOnceEvenBeforeTheTip) {
    LevelPresentation* screen = show(2);
    ASSERT_NE(screen, nullptr);
    runFor(0.2);
    tap(centreOf(screen->nextButton()));
    EXPECT_TRUE(screen->isLeaving());
    ASSERT_EQ(onScene<game::LoadingLayer>().size(), 1u);
    screen->showText();    // what the pending timer would do
    screen->gotoLevelMain(); // and the delayed departure
    EXPECT_EQ(onScene<game::LoadingLayer>().size(), 1u);
    EXPECT_EQ(screen->tipLabel(), nullptr) << "no tip spoken over the curtain";
    runFor(4.0);
    std::vector<game::MainGameLayer*> play = onScene<game::MainGameLayer>();
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0]->levelIdx(), 2);
    EXPECT_EQ(played("sound/29.mp3"), 0u) << "Copymode:03 never started";
}

TEST_F(LevelPresentationTest, ATipEntryWithMissingPartsStillLeadsOn) {
    struct Case {
        const char* name;
        int level;
        bool text;
        bool leavesAtOnce;
    };
    // The entry's place in the array is the level's index, so these five serve levels 0 to 4 and
    // level 7 has none.
    useTips({"<key>en</key><string>Sound and delay missing.</string>",
             "<key>sound</key><string>No:suchKey</string><key>delay</key><string>2</string>",
             "<key>en</key><string>Broken delay.</string><key>delay</key><string>-3</string>",
             "<key>en</key><string>Not a number.</string><key>delay</key><string>nan</string>",
             "<key>en</key><string>Too long for a float.</string><key>delay</key><real>1e300</real>"});
    // Missing, negative, non-numeric and too large delays all count as no delay, so the screen
    // leaves as soon as the tip is due. A missing text still creates the label, only empty.
    for (Case c : {Case{"no sound, no delay", 0, true, true}, Case{"unknown sound, no text", 1, false, false},
                   Case{"negative delay", 2, true, true}, Case{"not a number", 3, true, true},
                   Case{"beyond a float", 4, true, true}, Case{"no entry for the level", 7, false, true}}) {
        SCOPED_TRACE(c.name);
        audio().clearCalls();
        LevelPresentation* screen = show(c.level);
        ASSERT_NE(screen, nullptr);
        // The loading layer takes the screen off the scene, which would destroy it. This reference
        // keeps it alive for the later question whether it is leaving.
        engine::RefPtr<LevelPresentation> kept(screen); // asked after the curtain removed it
        runFor(0.85);
        ASSERT_NE(screen->tipLabel(), nullptr);
        EXPECT_EQ(screen->tipLabel()->string().empty(), !c.text);
        // The time is now 0.9 s. Rows without a usable delay have left at about 0.8 s, while the
        // row with a delay of 2 leaves at about 2.8 s, which the wait to 2.9 s covers.
        runFor(0.05);
        EXPECT_EQ(screen->isLeaving(), c.leavesAtOnce);
        EXPECT_TRUE(audio().callsOf(engine::AudioOperation::PlayEffect).empty()) << "no voice to play";
        runFor(2.0);
        EXPECT_TRUE(screen->isLeaving());
        runFor(3.5); // until the play scene is built, so that its sounds stay in this case
        EXPECT_EQ(onScene<game::MainGameLayer>().size(), 1u);
        // The play layer has to go before the next row, or that row would count two of them.
        for (game::MainGameLayer* play : onScene<game::MainGameLayer>()) play->removeFromParent();
        runFrames(1);
    }
    EXPECT_TRUE(logged("no entry for level 7"));
}

// The level given to the grading layer must come back as the level of the new presentation, here
// 5. The old play layer, parent of the grading layer, must be off the scene by then; the reference
// held here lets its parent still be asked for.
TEST_F(LevelPresentationTest, RetryOnTheGradingPopUpLeadsToThePresentation) {
    engine::RefPtr<engine::Layer> play(engine::Layer::create()); // kept to see it go
    scene_->addChild(play.get());
    game::GradeLayer* grade = game::GradeLayer::createWithStars(5, 1);
    ASSERT_NE(grade, nullptr);
    play.get()->addChild(grade, 999);
    runFor(0.5);
    tap(centreOf(grade->retryButton()));
    runFor(3.0);
    std::vector<LevelPresentation*> next = onScene<LevelPresentation>();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->levelIdx(), 5);
    EXPECT_EQ(play->parent(), nullptr);
}

TEST_F(LevelPresentationTest, LooksLikeAnIntroductionOnTallAndWideScreens) {
    struct Frame {
        const char* name;
        engine::Size pixels;
    };
    for (Frame f : {Frame{"tall", {720, 1280}}, Frame{"wide", {768, 1024}}}) {
        SCOPED_TRACE(f.name);
        // The frame size comes first, because the resolution setup works from the frame it finds.
        engine::Director::instance().setFrameSize(f.pixels);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        LevelPresentation* screen = show(4);
        ASSERT_NE(screen, nullptr);
        runFor(1.0);
        engine::Label* tip = screen->tipLabel();
        ASSERT_NE(tip, nullptr);
        engine::RenderTexture* canvas = engine::RenderTexture::create(768, 1152);
        ASSERT_NE(canvas, nullptr);
        // Draws the whole scene as it stands into the canvas and returns the picture, so two calls
        // can be compared.
        auto draw = [&] {
            canvas->beginWithClear(1, 1, 1, 1);
            scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
            canvas->end();
            return canvas->newImage();
        };
        engine::Image image = draw();
        if (const char* dir = std::getenv("BELVORA_LOOK_DIR")) {
            // Saving is optional and needs the environment variable. The alpha conversion is done
            // on a copy, since the original is still compared with the second drawing.
            engine::Image copy = image;
            copy.unpremultiply();
            copy.saveToFile(std::string(dir) + "/level-presentation-" + f.name + ".png", engine::ImageFormat::Png);
        }
        // The tip is drawn inside its box.
        const engine::Rect box = tip->boundingBox();
        const Vec2 low = tip->parent()->convertToWorldSpace(box.origin);
        const Vec2 high = tip->parent()->convertToWorldSpace(box.origin + Vec2{box.size.width, box.size.height});
        // Only the tip changes between the two drawings, so pixels that differ inside its box were
        // drawn by the tip.
        tip->setVisible(false);
        engine::Image without = draw();
        int differing = 0;
        // Samples every second pixel in both directions. World y grows upwards and image rows run
        // downwards, so y = 0 is row 1151 of the 1152.
        for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); y += 2)
            for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); x += 2)
                differing += image.pixel(x, 1151 - y) != without.pixel(x, 1151 - y);
        EXPECT_GT(differing, 100);
        screen->removeFromParent();
        runFrames(1);
    }
}

} // namespace
