/*
 * Drives the play scene through a free-mode session: how it is built, the done button, the back
 * key, photos and the way in from the start screen. Apart from the plain check of the level
 * tables, the tests put a MainGameLayer on the shared scene_, move it on with runFor, and then
 * look at its nodes, its pixels or the recorded audio calls. Order matters because much of the
 * scene's work is spread over later frames: fades, pop-ups and the curtain are only there once
 * enough frame time has run. The photo tests draw nodes into a RenderTexture and compare the
 * images read back from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/support/GlTestContext.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/photos/ShareMenu.h"
#include "game/play/MainGameLayer.h"
#include "game/play/ToolIconSprite.h"
#include "game/play/ToolsScrollView.h"
#include "game/play/ToolsType.h"
#include "game/screens/DirectHandle.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "support/LevelsTestSupport.h"

namespace {

using engine::Vec2;
using game::MainGameLayer;

TEST(MainGameLayerMappings, LevelsPickTheirSkinAndToolSetMode) {
    struct Case {
        int level;
        game::ModelSkin skin;
        int mode;
    };
    // Levels 0 to 5 repeat light, dark, medium, but the later ones break that cycle: 6 is dark and
    // 7 light, where the cycle would give light and dark. The skin therefore can't be worked out
    // from the level's remainder by 3. The mode climbs from 1 in free mode (-1) to 6, which the
    // listed levels from 6 up share.
    const std::vector<Case> cases = {
        {-1, game::ModelSkinLight, 1}, {0, game::ModelSkinLight, 2}, {1, game::ModelSkinDark, 2},
        {2, game::ModelSkinMedium, 3}, {3, game::ModelSkinLight, 4}, {4, game::ModelSkinDark, 5},
        {5, game::ModelSkinMedium, 5}, {6, game::ModelSkinDark, 6},  {7, game::ModelSkinLight, 6},
        {11, game::ModelSkinDark, 6},  {13, game::ModelSkinDark, 6}, {15, game::ModelSkinMedium, 6},
        {17, game::ModelSkinMedium, 6}, {16, game::ModelSkinLight, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainGameLayer::getSkinBylslId(c.level), c.skin) << "level " << c.level;
        // The layer is neither initialised here nor added to a scene, so its mode has to follow
        // from the level given to the constructor.
        MainGameLayer layer(c.level);
        EXPECT_EQ(layer.getTsModeVal(), c.mode) << "level " << c.level;
    }
}

// The play scene on the build's assets, on a running scene, timed in frame time.
class MainGameLayerTest : public gametest::PlaySceneTest {
protected:
    // A free-mode play scene built at once and running, as the loading layer leaves it.
    MainGameLayer* startFreeMode() { return startPlayScene(MainGameLayer::kFreeModeLevel, "the play scene did not build"); }
};

TEST_F(MainGameLayerTest, FreeModeBuildsItsPartsInOrderWithTheMakeUpMusic) {
    MainGameLayer* layer = startFreeMode();
    ASSERT_NE(layer, nullptr);
    // Half of the 768 x 1152 area that the scene is laid out in.
    const Vec2 centre{384, 576};

    EXPECT_EQ(layer->background()->zOrder(), 0);
    EXPECT_EQ(layer->background()->position(), centre);
    EXPECT_EQ(layer->model()->zOrder(), 1);
    EXPECT_EQ(layer->border()->zOrder(), 30);
    EXPECT_EQ(layer->border()->position(), centre);
    // The border node exists from the start but has no picture until the border tool gives it one.
    EXPECT_EQ(layer->border()->texture(), nullptr);
    ASSERT_NE(layer->toolsView(), nullptr);
    EXPECT_EQ(layer->toolsView()->zOrder(), 66);
    EXPECT_EQ(layer->toolsView()->getMode(), -1);
    EXPECT_EQ(layer->doneMenu()->zOrder(), 77);
    EXPECT_EQ(layer->sideMenu()->zOrder(), 88);
    EXPECT_EQ(layer->sideMenu()->delegate(), layer);
    EXPECT_TRUE(layer->sideMenu()->isMenuOpened()) << "free mode starts with the side menu unfolded";
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_EQ(layer->stars(), 0);

    // The done button: top-right corner 20 points in from the visible area's, invisible, then
    // fading in from 1 s to 2 s.
    game::SoundMenuItem* done = layer->doneButton();
    // With the 20-point margin the box's top-right corner has to be at (748, 1132).
    const engine::Rect box = done->boundingBox();
    EXPECT_NEAR(box.maxX(), 768 - 20, 1e-3);
    EXPECT_NEAR(box.maxY(), 1152 - 20, 1e-3);
    EXPECT_EQ(done->opacity(), 0);
    runFor(0.9);
    EXPECT_EQ(done->opacity(), 0);
    // Now 1.5 s in, halfway through the fade, so the opacity should be near 127; the wide bounds
    // leave room for the length of a frame.
    runFor(0.6);
    EXPECT_GT(done->opacity(), 60);
    EXPECT_LT(done->opacity(), 200);
    runFor(0.6);
    EXPECT_EQ(done->opacity(), 255);

    EXPECT_EQ(played("sound/BGM_makeup.mp3", engine::AudioOperation::PlayMusic), 1u);
    // Either recording may be picked, so the two counts are added and must come to exactly one.
    EXPECT_EQ(played("sound/6.mp3") + played("sound/7.mp3"), 1u); // "Freemode:001"
    EXPECT_TRUE(game::DirectHandle::isPlayed(false));
    EXPECT_FALSE(game::DirectHandle::isPlayed(true));
}

TEST_F(MainGameLayerTest, DoneCelebratesOnceAndLeavesForTheStartScreen) {
    MainGameLayer* layer = startFreeMode();
    ASSERT_NE(layer, nullptr);
    // The done button fades in until 2 s, so the tap comes after that. Clearing the calls then
    // leaves only the sounds that the tap itself causes.
    runFor(2.1);
    audio().clearCalls();
    // Kept as a point because the same spot is tapped again once the button is hidden.
    const Vec2 doneAt = centreOf(layer->doneButton());

    tap(doneAt);
    EXPECT_FALSE(layer->sideMenu()->isVisible());
    EXPECT_FALSE(layer->doneMenu()->isVisible());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->toolsView()->isTouchEnabled());
    EXPECT_TRUE(layer->toolsView()->isBarDown());
    auto* particles = childOf<engine::ParticleSystem>(layer);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->zOrder(), 988);
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
    const engine::Rect model = layer->model()->boundingBox();
    EXPECT_EQ(particles->position(), (Vec2{model.midX(), model.midY()}));
    EXPECT_EQ(audio().callsOf(engine::AudioOperation::StopAllEffects).size(), 1u);
    EXPECT_EQ(played("sound/Freemode_004.mp3"), 1u);
    // One of three recordings plays beside the fixed one; the sum of 1 holds whichever is picked.
    EXPECT_EQ(played("sound/23.mp3") + played("sound/24.mp3") + played("sound/25.mp3"), 1u);

    runFor(0.5);
    tap(doneAt); // the button is hidden: nothing happens a second time
    EXPECT_EQ(played("sound/Freemode_004.mp3"), 1u);

    // 0.5 + 3.9 = 4.4 s after the tap, just short of the 4.5 s at which the scene leaves; the next
    // step of 0.2 s crosses it.
    runFor(3.9);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    runFor(0.2);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 1u) << "4.5 s after done the curtain comes down";
    // The curtain takes about 3.2 s from start to end (0.25 + 2.6 + 0.35), so by now it has
    // swapped the screens and removed itself.
    runFor(3.4);
    EXPECT_EQ(countOf<MainGameLayer>(scene_), 0u);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    auto* start = childOf<game::StartLayer>(scene_);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->wantsLevelSelect());
}

TEST_F(MainGameLayerTest, TheBackKeyWaitsForOpenPopUpsAndOtherwiseGoesHome) {
    enum class Open { Share, Info, Nothing };
    for (Open open : {Open::Share, Open::Info, Open::Nothing}) {
        SCOPED_TRACE(open == Open::Share ? "share pop-up" : open == Open::Info ? "info pop-up" : "nothing open");
        // Each pass needs a fresh play scene, since a pop-up or a departure from the pass before
        // would change what the back key does.
        scene_->removeAllChildren();
        MainGameLayer* layer = startFreeMode();
        ASSERT_NE(layer, nullptr);
        if (open == Open::Share) layer->callBackForCamera();
        if (open == Open::Info) layer->sideMenu()->gotoRate(nullptr);
        // The share pop-up opens two frames after the camera call, so the key is pressed only once
        // it is there.
        runFor(0.3);
        audio().clearCalls();

        engine::Director::instance().dispatchBackKey();
        const bool home = open == Open::Nothing;
        EXPECT_EQ(countOf<game::LoadingLayer>(scene_), home ? 1u : 0u);
        EXPECT_EQ(layer->isLeaving(), home);
        // The button sound belongs to going home; a key press taken by a pop-up must not play it.
        EXPECT_EQ(played("sound/button.mp3"), home ? 1u : 0u);
        if (open == Open::Share) {
            EXPECT_TRUE(layer->shareMenu()->isClosing()) << "the pop-up heard it";
        }
        if (open == Open::Info) {
            EXPECT_EQ(countOf<game::InfoDialog>(layer->sideMenu()), 1u) << "the pop-up is closing";
        }
        // Long enough for a pop-up to finish closing and, in the last pass, for the curtain to
        // finish its change of screens.
        runFor(3.5);
    }
}

TEST_F(MainGameLayerTest, TheCameraCapturesTheSceneIntoTheSharePopUpAndClosingBringsTheMenusBack) {
    MainGameLayer* layer = startFreeMode();
    ASSERT_NE(layer, nullptr);
    layer->border()->setTexture("mgl_border1.png"); // as the border tool gives it
    // The sprite started without a picture, so its rectangle is set to the full size of the new
    // texture for the whole border to be drawn.
    layer->border()->setTextureRect({{0, 0}, layer->border()->texture()->contentSize()});
    ASSERT_NE(layer->border()->texture(), nullptr);
    runFor(0.5);
    // Remembered to check that taking the photo leaves the model where it stood.
    const Vec2 modelAt = layer->model()->position();
    layer->toolsView()->setCameraAllowed(false); // as the bar's camera tool leaves it

    layer->callBackForCamera();
    // The photo is drawn in this frame, the menus go in the next, the pop-up opens in the one
    // after, and the back key waits for it.
    EXPECT_EQ(layer->shareMenu(), nullptr);
    // No pop-up exists yet to take the key, so the layer itself must hold it back; otherwise the
    // player would be sent home in the middle of a photo.
    engine::Director::instance().dispatchBackKey();
    EXPECT_FALSE(layer->isLeaving());
    runFor(1.0 / 60);
    EXPECT_FALSE(layer->sideMenu()->isVisible());
    EXPECT_EQ(layer->shareMenu(), nullptr);
    runFor(1.0 / 60);
    EXPECT_FALSE(layer->sideMenu()->isVisible());
    EXPECT_FALSE(layer->doneMenu()->isVisible());
    game::ShareMenu* share = layer->shareMenu();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->zOrder(), 888);
    EXPECT_EQ(share->delegate(), layer);
    EXPECT_EQ(layer->model()->position(), modelAt);
    EXPECT_EQ(layer->background()->position(), (Vec2{384, 576}));
    engine::Sprite* picture = share->sharedImage();
    EXPECT_EQ(picture->contentSize(), (engine::Size{768, 1152}));

    // Read the capture back, the right way up (without the pop-up's logo), and compare it with
    // the background and the border drawn alone: away from the model they agree; on her face not.
    engine::RefPtr<engine::RenderTexture> readBack(engine::RenderTexture::create(768, 1152));
    // Draws the nodes in the order given, each centred at scale 1, so that one texture pixel
    // stands for one point and images from separate calls line up. The nodes belong to the live
    // scene, so their position and scale are put back after each visit.
    auto draw = [&](std::vector<engine::Node*> nodes) {
        readBack->beginWithClear(0, 0, 0, 0);
        for (engine::Node* node : nodes) {
            const Vec2 was = node->position();
            const float sx = node->scaleX(), sy = node->scaleY();
            node->setPosition({384, 576});
            node->setScale(1.0f);
            node->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
            node->setPosition(was);
            node->setScale(sx, sy);
        }
        readBack->end();
        return readBack->newImage();
    };
    // The logo is drawn along with the picture and would spoil the comparison, so it is hidden
    // just for this drawing.
    share->shareLogo()->setVisible(false);
    const engine::Image shot = draw({picture});
    share->shareLogo()->setVisible(true);
    EXPECT_FALSE(layer->border()->isVisible()) << "the photo on the card carries the border";
    // The border is hidden while the pop-up is open, so it has to be shown for the reference
    // image. It is hidden again afterwards, or the later check that closing the pop-up brings it
    // back would prove nothing.
    layer->border()->setVisible(true);
    const engine::Image scenery = draw({layer->background(), layer->border()});
    layer->border()->setVisible(false);
    // Four points near the corners and two near the sides, all clear of the model. Each colour
    // channel may differ by up to 3.
    for (Vec2 p : {Vec2{8, 8}, Vec2{760, 8}, Vec2{8, 1144}, Vec2{760, 1144}, Vec2{40, 300}, Vec2{728, 900}}) {
        const engine::Color4B expected = scenery.pixel(int(p.x), int(p.y));
        const engine::Color4B got = shot.pixel(int(p.x), int(p.y));
        EXPECT_NEAR(got.r, expected.r, 3) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, expected.g, 3) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, expected.b, 3) << p.x << "," << p.y;
    }
    // Image rows are counted from the top, so the point 569 up from the bottom is in row 1152 -
    // 569 = 583.
    const engine::Color4B face = shot.pixel(384, 1152 - 569);
    const engine::Color4B behind = scenery.pixel(384, 1152 - 569);
    // The scenery points may differ by at most 3 + 3 + 3 = 9 over the three channels, so a sum
    // above 30 can't be mistaken for rounding.
    EXPECT_GT(std::abs(face.r - behind.r) + std::abs(face.g - behind.g) + std::abs(face.b - behind.b), 30)
        << "the model is in the picture";

    runFor(0.3);
    engine::Director::instance().dispatchBackKey(); // closes the pop-up only
    // The border, the menus and the camera tool come back at the key press itself, while the
    // pop-up is still closing; shareMenu() becomes null only after the wait below.
    EXPECT_TRUE(layer->border()->isVisible());
    EXPECT_TRUE(layer->sideMenu()->isVisible());
    EXPECT_TRUE(layer->doneMenu()->isVisible());
    EXPECT_TRUE(layer->toolsView()->isCameraAllowed());
    EXPECT_FALSE(layer->isLeaving());
    runFor(0.3);
    EXPECT_EQ(layer->shareMenu(), nullptr);
}

// The flash draws the bottom of the photo ahead (the background, the figure's own picture and the
// plain pictures above it); the photo drawn over that is the one drawn at once, pixel for pixel,
// and a change to what was drawn ahead after it was drawn makes the capture draw it all again.
TEST_F(MainGameLayerTest, APhotoWhoseBottomWasDrawnDuringTheFlashIsThePhotoDrawnAtOnce) {
    MainGameLayer* layer = startFreeMode();
    ASSERT_NE(layer, nullptr);
    runFor(0.5);
    engine::RefPtr<engine::RenderTexture> readBack(engine::RenderTexture::create(768, 1152));
    // Copies the bytes out because the image is local to the lambda. The picture isn't moved back,
    // as these captures are not shown in the scene.
    auto pixelsOf = [&](engine::Sprite* picture) {
        readBack->beginWithClear(0, 0, 0, 0);
        picture->setPosition({384, 576});
        picture->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        readBack->end();
        const engine::Image image = readBack->newImage();
        return std::vector<uint8_t>(image.data(), image.data() + image.byteSize());
    };
    // Runs the flash long enough for the bottom of the photo to be drawn, and tells whether it
    // was. It is called in each pass because a capture uses up what was drawn ahead.
    auto drawnAhead = [&] {
        layer->callBackForCameraFlash();
        runFor(0.3);
        return layer->photoAhead().hasFigureBottom();
    };
    ASSERT_FALSE(layer->model()->children().empty());
    auto* lowest = dynamic_cast<engine::Sprite*>(layer->model()->children().front());
    ASSERT_NE(lowest, nullptr);

    // The unchanged pass has to come first, since the colour set in the second one stays on the
    // sprite.
    for (bool changeAfterwards : {false, true}) {
        SCOPED_TRACE(changeAfterwards ? "changed after the flash drew it" : "unchanged");
        ASSERT_TRUE(drawnAhead());
        // Makes the part drawn ahead out of date. A capture that still used it would show the old
        // colour and differ from the photo drawn at once.
        if (changeAfterwards) lowest->setColor({250, 120, 120});
        engine::RefPtr<engine::Sprite> overAhead(layer->captureScene());
        EXPECT_FALSE(layer->photoAhead().hasCanvas()) << "the capture took it";
        // The first capture took the canvas, so this one finds nothing drawn ahead and draws the
        // whole photo, which makes it the reference.
        engine::RefPtr<engine::Sprite> atOnce(layer->captureScene());
        ASSERT_NE(overAhead.get(), nullptr);
        ASSERT_NE(atOnce.get(), nullptr);
        EXPECT_TRUE(pixelsOf(overAhead.get()) == pixelsOf(atOnce.get()));
    }
}

// A tall phone shows the border in its tall picture, reaching the visible top and bottom, but
// its photo is the one a 9:16 phone takes: the same size, princess and border, pixel for pixel.
TEST_F(MainGameLayerTest, APhotoTakenOnATallPhoneIsTheOneA916PhoneTakes) {
    // Takes a photo on a phone of the given size and returns its pixels at full scale. The frame
    // size is set before the resolution is worked out from it, and both before the scene is built,
    // because the layout depends on them. If a part is missing it returns an empty image, which
    // the width checks below turn into a failure.
    auto takePhoto = [&](engine::Size frame, const char* borderPicture) {
        engine::Director::instance().setFrameSize(frame);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        MainGameLayer* layer = startFreeMode();
        if (!layer) return engine::Image();
        game::ToolIconSprite* borderTool = layer->toolsView()->findIcon(game::kToolBorder);
        if (!borderTool) return engine::Image();
        layer->toolsView()->onToolIconClicked(borderTool);
        const engine::Rect visible = engine::Director::instance().visibleRect();
        const engine::Rect border = layer->border()->boundingBox();
        // The cache gives back the texture it already holds for this name, so comparing pointers
        // tells which picture the border shows.
        EXPECT_EQ(layer->border()->texture(), engine::TextureCache::instance().addImage(borderPicture));
        EXPECT_NEAR(border.minY(), visible.minY(), 0.5f);
        EXPECT_NEAR(border.maxY(), visible.maxY(), 0.5f);
        runFor(0.5);
        layer->callBackForCamera();
        EXPECT_EQ(layer->border()->texture(), engine::TextureCache::instance().addImage(borderPicture))
            << "the screen keeps its own border after the capture";
        runFor(2.0 / 60);
        engine::Sprite* picture = layer->shareMenu() ? layer->shareMenu()->sharedImage() : nullptr;
        if (!picture) return engine::Image();
        // 1152 * 9 / 16 = 648, the width of a 9:16 photo, whatever the shape of the phone.
        EXPECT_EQ(picture->contentSize(), (engine::Size{648, 1152}));
        layer->shareMenu()->shareLogo()->setVisible(false);
        engine::RefPtr<engine::RenderTexture> readBack(engine::RenderTexture::create(648, 1152));
        readBack->beginWithClear(0, 0, 0, 0);
        const float scale = picture->scale();
        const Vec2 at = picture->position();
        // The picture is read at scale 1 and centred on (324, 576), half of 648 x 1152, so its
        // pixels fall one to one on the texture; the card's own scale and position are then
        // restored.
        picture->setScale(1);
        picture->setPosition({324, 576});
        picture->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        picture->setScale(scale);
        picture->setPosition(at);
        readBack->end();
        layer->removeFromParent();
        return readBack->newImage();
    };
    // 720 x 1280 is exactly 9:16; 720 x 1560 has the same width but is taller, so it gets the tall
    // border.
    const engine::Image phone = takePhoto({720, 1280}, "mgl_border1.png");
    const engine::Image tall = takePhoto({720, 1560}, "mgl_border1_tall.png");
    ASSERT_EQ(phone.width(), 648);
    ASSERT_EQ(tall.width(), 648);
    int differing = 0;
    for (int y = 0; y < 1152; y += 8)
        for (int x = 0; x < 648; x += 8) {
            const engine::Color4B a = phone.pixel(x, y), b = tall.pixel(x, y);
            // The comparison is made before the addition, so a sampled pixel counts as 1 when its
            // three channel differences add up to more than 6, and otherwise as 0.
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
        }
    EXPECT_EQ(differing, 0) << "of " << (648 / 8) * (1152 / 8) << " sampled pixels";
}

TEST_F(MainGameLayerTest, TheWayInGoesThroughTheCurtainIntoFreeMode) {
    engine::Scene* scene = MainGameLayer::createFreeModeScene();
    ASSERT_NE(scene, nullptr);
    engine::Director::instance().runWithScene(scene);
    runFrames(1);
    // The helpers search scene_, so it must point at the scene that createFreeModeScene made and
    // no longer at the fixture's own.
    scene_ = engine::Director::instance().runningScene();
    EXPECT_EQ(countOf<game::StartLayer>(scene_), 1u);
    // The curtain starts along with the start screen, and the play scene isn't in the scene until
    // the curtain has built it.
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 1u);
    EXPECT_EQ(countOf<MainGameLayer>(scene_), 0u);
    // Slightly more than the 3.2 s or so that the curtain needs, so only the play scene should be
    // left.
    runFor(3.4);
    EXPECT_EQ(countOf<game::StartLayer>(scene_), 0u);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    auto* layer = childOf<MainGameLayer>(scene_);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->levelIdx(), -1);
    EXPECT_TRUE(layer->isBackKeyEnabled());
}

} // namespace
