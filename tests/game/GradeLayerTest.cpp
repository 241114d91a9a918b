/*
 * Tests the pop-up that grades a finished level, on a running scene above a screen that records
 * touches. open() creates a GradeLayer with a star count and puts it on that screen; the tests
 * then advance the clock with runFor() and look at nodes, played sounds and music volume at chosen
 * moments. The star count decides the title, the voice line, the number of stars and whether the
 * music is silenced. setModelImg() is a separate call after opening and adds the two thumbnails,
 * whose pixels are read back from their canvases. Sound counts are taken by partial path, so a
 * short text can cover several files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXUtils.h"
#include "game/levels/GradeLayer.h"
#include "game/levels/LevelPresentation.h"
#include "game/levels/LevelSelectLayer.h"
#include "game/model/ModelSprite.h"
#include "game/photos/PhotoAhead.h"
#include "game/photos/PictureLayer.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"
#include "support/LevelsTestSupport.h"

namespace {

using engine::Vec2;
using game::GradeLayer;
using gametest::TouchRecorder;

// The pop-up on a running scene over a touch-recording screen, with the build's pictures,
// particles and sounds and a stand-in target picture for level 0.
class GradeLayerTest : public gametest::LevelPopupTest {
protected:
    // The volume is reached through static calls and so is not tied to one pop-up. Starting from 1
    // gives the win and lose tests a known value to measure from.
    void prepare() override { game::VXUtils::setBackgroundMusicVolume(1); }

    // A null pop-up is reported here but still returned, so a test that goes on to use the pointer
    // has to stop by itself. The high z order puts the pop-up above everything else the tests add
    // to the screen.
    GradeLayer* open(int stars, int level = 0) {
        GradeLayer* popup = GradeLayer::createWithStars(level, stars);
        EXPECT_NE(popup, nullptr);
        if (popup) screen_->addChild(popup, 999);
        return popup;
    }

    // The stars on the body, in the order they were added.
    static std::vector<engine::Sprite*> starsOf(GradeLayer* popup) {
        std::vector<engine::Sprite*> stars;
        // The stars are recognised by their z order of 20 alone, and the cast relies on it:
        // another kind of node at that order on the body would be taken for a sprite. The stars
        // appear some time after opening, so the result is empty before that.
        for (engine::Node* child : popup->popupBg()->children())
            if (child->zOrder() == 20) stars.push_back(static_cast<engine::Sprite*>(child));
        return stars;
    }
};

TEST_F(GradeLayerTest, OpensScaledDownWithTheBodyTitleLabelAndButtons) {
    GradeLayer* popup = open(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(played("sound/popup.mp3"), 1u);
    EXPECT_EQ(popup->opacity(), 180);
    EXPECT_EQ(popup->color(), (engine::Color3B{0, 0, 0}));
    EXPECT_FLOAT_EQ(popup->scale(), 1.1f);
    // The layer starts at 1.1 and shrinks to 1, so positions on screen are only final once these
    // 0.2 s are over.
    runFor(0.2);
    EXPECT_NEAR(popup->scale(), 1.0f, 1e-4);

    engine::Sprite* body = popup->popupBg();
    EXPECT_EQ(body->position(), (Vec2{384, 636}));
    EXPECT_EQ(body->zOrder(), 1);
    auto& cache = engine::TextureCache::instance();
    EXPECT_EQ(popup->title()->texture(), cache.textureForKey("gl_win.png"));
    EXPECT_EQ(popup->title()->position(), (Vec2{287, 540}));
    EXPECT_EQ(popup->title()->zOrder(), 5);
    // These two pictures are found by their cached texture among the body's children. Children
    // that are not sprites are skipped, and a flag becomes true only if z order and position fit
    // as well.
    bool backing = false, contrast = false;
    for (engine::Node* child : body->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite) continue;
        if (sprite->texture() == cache.textureForKey("gl_bg_bottom.png")) {
            backing = sprite->zOrder() == -10 && sprite->position() == Vec2{284, 360};
        }
        if (sprite->texture() == cache.textureForKey("gl_contrast.png")) {
            contrast = sprite->zOrder() == 10 && sprite->position() == Vec2{277, 175};
        }
    }
    EXPECT_TRUE(backing);
    EXPECT_TRUE(contrast);

    EXPECT_EQ(popup->retryButton()->position(), (Vec2{152, 79}));
    EXPECT_EQ(popup->exitButton()->position(), (Vec2{384, 79}));
    EXPECT_EQ(popup->retryButton()->parent()->zOrder(), 15);
    for (game::SoundMenuItem* button : {popup->retryButton(), popup->exitButton()}) {
        EXPECT_TRUE(button->scaleEffect());
        EXPECT_TRUE(button->playClickSound());
    }
    // This makes about 0.6 s since the opening, a moment when the exit button is at the top of its
    // pulse. The retry button does not pulse and stays at 1.
    runFor(0.4);
    EXPECT_NEAR(popup->exitButton()->scale(), 1.1f, 0.01f) << "exit pulses between 1 and 1.1";
    EXPECT_FLOAT_EQ(popup->retryButton()->scale(), 1.0f);
}

TEST_F(GradeLayerTest, ZeroStarsLoseQuietlyAndSayTheLastLineAfterPointEightSeconds) {
    GradeLayer* popup = open(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title()->texture(), engine::TextureCache::instance().textureForKey("gl_lose.png"));
    // The two reads at 0.75 s and 0.85 s enclose the voice line's start at 0.8 s.
    runFor(0.75);
    EXPECT_EQ(played("sound/16.mp3"), 0u);
    runFor(0.1);
    EXPECT_EQ(played("sound/16.mp3"), 1u);
    // Long enough to outlast all that a win would do, the star flights as well as the jingle and
    // the music's return, so the checks below prove that none of it was merely late.
    runFor(12);
    EXPECT_TRUE(starsOf(popup).empty());
    EXPECT_EQ(countOf<engine::ParticleSystem>(popup->popupBg()), 0u);
    EXPECT_EQ(played("Copymode02_022"), 0u);
    // The text matches each of the voice files from sound/13 to sound/16, so a count of 1 means
    // that only the line already heard has played.
    EXPECT_EQ(played("sound/1"), 1u) << "one voice line, and none of the win lines";
    EXPECT_FLOAT_EQ(game::VXUtils::getBackgroundMusicVolume(), 1.0f);
}

TEST_F(GradeLayerTest, StarsFlyInOneAfterAnotherWithTheirSoundsAndTheVoiceLine) {
    struct Case {
        int stars;
        const char* voice;
    };
    for (Case c : {Case{1, "sound/15.mp3"}, Case{2, "sound/14.mp3"}, Case{3, "sound/13.mp3"}}) {
        SCOPED_TRACE(c.stars);
        // The three cases share one recorder, so its calls are cleared to let each case count its
        // sounds from 0.
        audio().clearCalls();
        GradeLayer* popup = open(c.stars);
        const double opened = now();
        // The clock runs on through all cases. Times in a case are therefore measured from its own
        // opening, and runTo() below runs only the part still missing, so the target times must
        // increase.
        auto since = [&] { return now() - opened; };
        runFor(0.45);
        EXPECT_EQ(played("Copymode02_022"), 1u) << "the jingle at 0.4 s";
        std::vector<engine::Sprite*> stars = starsOf(popup);
        ASSERT_EQ(stars.size(), static_cast<std::size_t>(c.stars));
        const Vec2 places[] = {{156, 610}, {285, 638}, {415.5f, 608}};
        auto& cache = engine::TextureCache::instance();
        for (int i = 0; i < c.stars; ++i) {
            EXPECT_EQ(stars[i]->position(), places[i]);
            // All stars are already on the body at their places but have scale 0, so a star that
            // waits is present without being visible.
            EXPECT_FLOAT_EQ(stars[i]->scale(), 0.0f);
            EXPECT_EQ(stars[i]->texture(), cache.textureForKey("gl_star" + std::to_string(i) + ".png"));
        }
        // Star i spins from 0.9 + 0.5 i s, as star i - 1 lands, and lands 0.5 s later.
        auto runTo = [&](double t) { runFor(t - since()); };
        // For star 2 the spin starts at 0.9 + 0.5 × 2 = 1.9 s. Just before that one landing has
        // been heard, from star 0; just after it there are two, since star 1 lands at the same
        // moment. The margin of 0.03 s on each side keeps the checks from depending on a single
        // frame.
        for (int i = 0; i < c.stars; ++i) {
            const double spins = 0.9 + 0.5 * i;
            runTo(spins - 0.03);
            EXPECT_FLOAT_EQ(stars[i]->scale(), 0.0f) << "star " << i << " still waits";
            EXPECT_EQ(played("Copymode02_024"), static_cast<std::size_t>(i > 0 ? i - 1 : 0));
            runTo(spins + 0.03);
            EXPECT_GT(stars[i]->scale(), 0.0f) << "star " << i << " spins";
            EXPECT_LT(stars[i]->scale(), 0.2f);
            EXPECT_EQ(played("Copymode02_024"), static_cast<std::size_t>(i)) << "the star before has landed";
            if (i > 0) {
                // A landed star has made three full turns, 3 × 360 = 1080 degrees, so it stands
                // upright again.
                EXPECT_NEAR(stars[i - 1]->rotation(), 1080.0f, 1e-3);
            }
        }
        // The last landing is at 1.4 s for one star, 1.9 s for two and 2.4 s for three. The voice
        // line waits for it, so its time depends on the number of stars.
        const double lastLanding = 0.9 + 0.5 * (c.stars - 1) + 0.5;
        runTo(lastLanding - 0.03);
        EXPECT_EQ(played(c.voice), 0u);
        runTo(lastLanding + 0.03);
        EXPECT_EQ(played("Copymode02_024"), static_cast<std::size_t>(c.stars));
        EXPECT_NEAR(stars.back()->rotation(), 1080.0f, 1e-3);
        for (engine::Sprite* star : stars) EXPECT_EQ(countOf<engine::ParticleSystem>(star), 1u) << "sparkles on it";
        EXPECT_EQ(played(c.voice), 1u) << "with the last landing";
        EXPECT_EQ(played("sound/1"), 1u) << "one voice line";
        // Without this the old pop-up would stay under the next one and its sounds could be
        // counted in the next case. The extra frame lets the removal take effect.
        popup->removeFromParent();
        runFrames(1);
    }
}

TEST_F(GradeLayerTest, AWinSilencesTheMusicAndBringsItBackAfterTheJingle) {
    GradeLayer* popup = open(3);
    runFor(0.45);
    EXPECT_FLOAT_EQ(game::VXUtils::getBackgroundMusicVolume(), 0.0f);
    // These are readings of the test clock and not spans since the opening, unlike in the star
    // test. They fit because the pop-up opens before this test has run any time.
    runFor(8.9 - now() - 0.05);
    EXPECT_FLOAT_EQ(game::VXUtils::getBackgroundMusicVolume(), 0.0f);
    runFor(0.8);
    // This is about 9.65 s, some 0.75 s into a climb that lasts from 8.9 s to a little after 10.4
    // s, so the volume should be near one half. The wide limits allow for the steps being made
    // frame by frame.
    const float halfway = game::VXUtils::getBackgroundMusicVolume();
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.9f);
    // One step a frame at 60 frames a second: full volume a little after 10.4 s.
    runFor(10.7 - now());
    EXPECT_FLOAT_EQ(game::VXUtils::getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(popup->musicVolume(), 1.0f) << "never above full volume";
    EXPECT_GE(countOf<engine::ParticleSystem>(popup->popupBg()), 1u) << "the repeating particles go on";

    // Leaving while the music is silent puts it back at full volume.
    GradeLayer* second = open(1);
    runFor(1.0);
    EXPECT_FLOAT_EQ(game::VXUtils::getBackgroundMusicVolume(), 0.0f);
    second->removeFromParent();
    runFrames(1);
    EXPECT_FLOAT_EQ(game::VXUtils::getBackgroundMusicVolume(), 1.0f);
}

TEST_F(GradeLayerTest, TouchesOutsideTheButtonsReachNothing) {
    GradeLayer* popup = open(1);
    runFor(0.5);
    tap({40, 40});
    // The first tap falls beside the body and this one on it, away from the buttons. Neither the
    // screen below nor a button may notice them, and the back key must not close the pop-up
    // either.
    tap({384, 600});
    engine::Director::instance().dispatchBackKey();
    EXPECT_EQ(screen_->touches, 0);
    EXPECT_EQ(popup->parent(), screen_);
    EXPECT_EQ(played("button"), 0u);
}

TEST_F(GradeLayerTest, ExitLeavesThroughTheLoadingLayerForTheStartScreenWithTheLevelSelect) {
    // The reference keeps the old screen alive after the scene has let it go. Without it, the
    // later question about its parent would read a destroyed object.
    engine::RefPtr<TouchRecorder> screen = TouchRecorder::create();
    // open() adds its pop-up to screen_, so this has to point to the new screen before the pop-up
    // is opened.
    screen_ = screen.get();
    scene_->addChild(screen_);
    GradeLayer* popup = open(2);
    runFor(0.5);
    tap(centreOf(popup->exitButton()));
    EXPECT_EQ(played("button"), 1u);
    ASSERT_EQ(countOf<game::LoadingLayer>(scene_), 1u);
    // A retry that got through would start the level again. The count of LevelPresentation at the
    // end shows that the loading layer held this tap back.
    tap(centreOf(popup->retryButton())); // behind the curtain
    runFor(4.0);
    EXPECT_EQ(countOf<game::LoadingLayer>(scene_), 0u);
    EXPECT_EQ(screen->parent(), nullptr) << "the old screen is gone";
    game::StartLayer* start = nullptr;
    for (engine::Node* child : scene_->children())
        if (auto* found = dynamic_cast<game::StartLayer*>(child)) start = found;
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->wantsLevelSelect());
    EXPECT_EQ(countOf<game::LevelPresentation>(scene_), 0u);
}

TEST_F(GradeLayerTest, AChineseDeviceGetsTheTitleAndLabelWithText) {
    engine::Device::setLanguage(engine::LanguageType::Chinese);
    // Language and screen set-up come before the first pop-up of this test, since the pictures are
    // chosen while a pop-up is built. Both titles are tried: 0 stars for the lost one and 3 for
    // the won one.
    game::MultiResolutionSupport::setMultiResolutionEnable();
    auto& cache = engine::TextureCache::instance();
    for (int stars : {0, 3}) {
        GradeLayer* popup = open(stars);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title()->texture(), cache.textureForKey(stars ? "gl_win_cn.png" : "gl_lose_cn.png"));
        bool contrast = false;
        for (engine::Node* child : popup->popupBg()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                contrast = contrast || sprite->texture() == cache.textureForKey("gl_contrast_cn.png");
        EXPECT_TRUE(contrast);
    }
}

TEST_F(GradeLayerTest, ThumbnailsShowTargetAndModelBottomCentredAndLeaveTheModelInPlace) {
    game::ModelSprite* model = game::ModelSprite::createBySkin(game::ModelSkinLight);
    ASSERT_NE(model, nullptr);
    screen_->addChild(model, 1);
    // Drawing the thumbnail places the player's model at the bottom centre of a canvas, yet the
    // same model is still part of the play screen. Anchor and position are kept here to prove that
    // they are put back.
    const Vec2 anchor = model->anchorPoint();
    const Vec2 position = model->position();

    GradeLayer* popup = open(2);
    popup->setModelImg(model);
    EXPECT_EQ(model->anchorPoint(), anchor);
    EXPECT_EQ(model->position(), position);

    engine::RenderTexture* target = popup->targetThumbnail();
    engine::RenderTexture* player = popup->playerThumbnail();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(target->position(), (Vec2{173, 325}));
    EXPECT_EQ(player->position(), (Vec2{390, 325}));
    for (engine::RenderTexture* canvas : {target, player}) {
        EXPECT_EQ(canvas->parent(), popup->popupBg());
        EXPECT_EQ(canvas->zOrder(), -1);
        EXPECT_EQ(canvas->contentSize(), (engine::Size{768, 1152}));
        // The canvas has the size of the whole screen and is only shown smaller: 768 × 213 / 768 =
        // 213 points across.
        EXPECT_FLOAT_EQ(canvas->scale(), 213.0f / 768.0f);
        // Bottom-centred: the middle of the bottom row is drawn, the top corners are not.
        engine::Image pixels = canvas->newImage();
        // An Image counts rows from the top, so 1151 is the lowest row of a canvas 1152 high and
        // 384 is its middle column. A figure that floated above the edge would leave this pixel
        // empty.
        EXPECT_GT(pixels.pixel(384, 1151).a, 0);
        EXPECT_EQ(pixels.pixel(2, 2).a, 0);
        EXPECT_EQ(pixels.pixel(765, 2).a, 0);
    }

    // A level without its target picture shows the player's look alone.
    GradeLayer* other = open(2, 40); // no level has this number, so no target picture exists
    other->setModelImg(model);
    EXPECT_EQ(other->targetThumbnail(), nullptr);
    EXPECT_NE(other->playerThumbnail(), nullptr);
    EXPECT_TRUE(logged("tl_tar_40.png"));
}

// The play scene loads the pop-up's pictures and draws its target thumbnail in the frames before
// it opens: the names cover every picture the pop-up and its stars show, and the thumbnail
// drawn ahead is the one the pop-up would draw.
TEST_F(GradeLayerTest, WhatIsMadeAheadIsWhatThePopUpShows) {
    engine::TextureCache& cache = engine::TextureCache::instance();
    for (int stars : {0, 3}) {
        SCOPED_TRACE(stars);
        const std::vector<std::string> names = GradeLayer::pictureNames(0, stars);
        // Recording starts before the pop-up exists, so that the pictures asked for during its
        // construction are caught too.
        cache.startRecording();
        GradeLayer* popup = open(stars);
        ASSERT_NE(popup, nullptr);
        // A null model is allowed. The call still belongs inside the recording, because the
        // target's picture is needed for a thumbnail and not for opening.
        popup->setModelImg(nullptr);
        // Three stars have all landed by 2.4 s, so 2.5 s covers every picture the flights ask for.
        runFor(2.5); // the stars have flown in
        for (const std::string& name : cache.stopRecording()) {
            if (name.rfind("gl_", 0) != 0 && name.rfind("tl_tar_", 0) != 0) continue; // particles
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        }
        popup->removeFromParent();
    }

    game::ModelSprite* model = game::ModelSprite::createBySkin(game::ModelSkinLight);
    ASSERT_NE(model, nullptr);
    screen_->addChild(model, 1);
    // The reference holds the canvas from here until after the pop-up has taken it as a child, and
    // lets the test compare it later.
    engine::RefPtr<engine::RenderTexture> ahead(GradeLayer::drawTargetThumbnail(0));
    ASSERT_NE(ahead.get(), nullptr);
    game::PhotoAhead playerAhead;
    GradeLayer::drawPlayerAhead(model, playerAhead);
    EXPECT_TRUE(playerAhead.hasFigureBottom());
    GradeLayer* drawnAhead = open(1);
    // The canvas held in playerAhead is handed over and not copied, so one PhotoAhead serves one
    // pop-up. The target canvas is likewise used as it is, which the pointer comparison below
    // confirms.
    drawnAhead->setModelImg(model, ahead.get(), &playerAhead);
    EXPECT_FALSE(playerAhead.hasCanvas()) << "the player's thumbnail took it";
    GradeLayer* drawnHere = open(1);
    drawnHere->setModelImg(model);
    ASSERT_EQ(drawnAhead->targetThumbnail(), ahead.get());
    ASSERT_NE(drawnHere->targetThumbnail(), nullptr);
    EXPECT_EQ(ahead->position(), drawnHere->targetThumbnail()->position());
    EXPECT_EQ(ahead->scale(), drawnHere->targetThumbnail()->scale());
    auto samePixels = [](engine::RenderTexture* one, engine::RenderTexture* other) {
        const engine::Image a = one->newImage(), b = other->newImage();
        // The sizes are compared first because std::equal reads as many bytes from the second
        // image as the first one has.
        return a.byteSize() == b.byteSize() && std::equal(a.data(), a.data() + a.byteSize(), b.data());
    };
    EXPECT_TRUE(samePixels(ahead.get(), drawnHere->targetThumbnail()));
    ASSERT_NE(drawnAhead->playerThumbnail(), nullptr);
    ASSERT_NE(drawnHere->playerThumbnail(), nullptr);
    EXPECT_EQ(drawnAhead->playerThumbnail()->scale(), drawnHere->playerThumbnail()->scale());
    EXPECT_TRUE(samePixels(drawnAhead->playerThumbnail(), drawnHere->playerThumbnail()));
    EXPECT_EQ(GradeLayer::drawTargetThumbnail(40), nullptr) << "no target picture for that level";
}

// A tall phone's thumbnails are drawn in the 9:16 picture, so both looks sit in their windows
// as on 9:16.
TEST_F(GradeLayerTest, ThumbnailsOnATallPhoneAreThoseOf916) {
    // The frame size has to be set before the resolution is worked out from it. The expected
    // canvas width follows from the height: 1152 × 9 / 16 = 648, whatever the phone's own shape.
    engine::Director::instance().setFrameSize({720, 1560});
    game::MultiResolutionSupport::setMultiResolutionEnable();
    game::ModelSprite* model = game::ModelSprite::createBySkin(game::ModelSkinLight);
    ASSERT_NE(model, nullptr);
    screen_->addChild(model, 1);
    GradeLayer* popup = open(2);
    popup->setModelImg(model);
    for (engine::RenderTexture* canvas : {popup->targetThumbnail(), popup->playerThumbnail()}) {
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->contentSize(), (engine::Size{648, 1152}));
        EXPECT_FLOAT_EQ(canvas->scale(), 213.0f / 648.0f);
    }
}

TEST_F(GradeLayerTest, ShowsBothLooksSideBySideUnderTheStars) {
    engine::Sprite* background = engine::Sprite::create("mgl_bg0.jpg");
    ASSERT_NE(background, nullptr);
    background->setPosition({384, 576});
    screen_->addChild(background, 0);
    game::ModelSprite* model = game::ModelSprite::createBySkin(game::ModelSkinDark);
    ASSERT_NE(model, nullptr);
    screen_->addChild(model, 1);
    GradeLayer* popup = open(3);
    popup->setModelImg(model);
    // By now the last of three stars has landed at 2.4 s, so the picture shows the pop-up in its
    // final state.
    runFor(3.0);

    engine::RenderTexture* canvas = engine::RenderTexture::create(768, 1152);
    canvas->beginWithClear(1, 1, 1, 1);
    scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    engine::Image image = canvas->newImage();
    if (const char* dir = std::getenv("BELVORA_LOOK_DIR")) {
        // The file is only for looking at and is written when the variable names a folder. It is
        // made from a copy, since the comparison below needs the pixels as they were drawn.
        engine::Image copy = image;
        copy.unpremultiply();
        copy.saveToFile(std::string(dir) + "/grade-three-stars.png", engine::ImageFormat::Png);
    }
    // Each thumbnail shows its subject above the comparison label (which covers its bottom edge).
    for (engine::RenderTexture* thumbnail : {popup->targetThumbnail(), popup->playerThumbnail()}) {
        ASSERT_NE(thumbnail, nullptr);
        // The point lies in the middle of the thumbnail's width, in the canvas's own unscaled
        // units. World y grows upwards while image rows grow downwards, so y = 400 would be read
        // from row 751.
        const Vec2 probe = thumbnail->convertToWorldSpace({384, 300});
        const engine::Color4B shown = image.pixel(static_cast<int>(probe.x), 1151 - static_cast<int>(probe.y));
        // The scene is drawn again with only this thumbnail hidden. No time runs between the two
        // drawings, so a different pixel can come only from the thumbnail.
        thumbnail->setVisible(false);
        canvas->beginWithClear(1, 1, 1, 1);
        scene_->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
        canvas->end();
        const engine::Color4B without =
            canvas->newImage().pixel(static_cast<int>(probe.x), 1151 - static_cast<int>(probe.y));
        // It must be visible again for the next round, as the image compared against was taken
        // with both thumbnails showing.
        thumbnail->setVisible(true);
        EXPECT_NE(shown, without);
    }
}

TEST_F(GradeLayerTest, AMissingBodyPictureMeansNoPopUp) {
    // The search is limited to the data folder of the test, which holds no pop-up pictures.
    // Creation must then give null and not a pop-up without a body.
    engine::FileUtils::instance().setSearchPaths({dataDir()});
    EXPECT_EQ(GradeLayer::createWithStars(0, 3), nullptr);
}

// The pop-ups are laid out for a 9:16 screen, 648 points across; a tall phone shows only 518.
// Each body and its close button stay inside the visible area there, and keep their size where
// they fit.
// A tall phone keeps the 9:16 width on screen, so the pop-ups show whole at their full size there.
TEST_F(GradeLayerTest, PopUpsFitTheVisibleWidthOfATallPhone) {
    struct Screen {
        const char* name;
        engine::Size pixels;
    };
    for (Screen screen : {Screen{"9:16", {720, 1280}}, Screen{"tall phone", {1080, 2400}}}) {
        SCOPED_TRACE(screen.name);
        engine::Director::instance().setFrameSize(screen.pixels);
        game::MultiResolutionSupport::setMultiResolutionEnable();
        // The visible area depends on the frame size, so it is read again for each screen and only
        // after the resolution has been set up.
        const engine::Rect visible = engine::Director::instance().visibleRect();

        GradeLayer* grade = open(2);
        // This layer is built by hand, so its init() has to succeed before it is handed over and
        // added to the screen.
        auto* levelSelect = new game::LevelSelectLayer;
        ASSERT_TRUE(levelSelect->init());
        levelSelect->autorelease();
        screen_->addChild(levelSelect);
        game::PictureLayer* photos = game::PictureLayer::createByBtnId(3);
        ASSERT_TRUE(grade && photos);
        screen_->addChild(photos);
        runFor(1.0); // the openings are over

        struct PopUp {
            const char* name;
            engine::Node* body;
            engine::Node* closeButton;
        };
        // The grading pop-up has no close button to check; its null entry is skipped in the loop
        // below.
        for (PopUp popup : {PopUp{"grading", grade->popupBg(), nullptr},
                            PopUp{"level select", levelSelect->selectBg(), levelSelect->closeButton()},
                            PopUp{"photos", photos->photoBg(), photos->closeButton()}}) {
            SCOPED_TRACE(popup.name);
            for (engine::Node* node : {popup.body, popup.closeButton}) {
                if (!node) continue;
                const engine::Size size = node->contentSize();
                // Two opposite corners are converted to world coordinates, which takes in the
                // position and scale of every parent. Only left and right are compared, as width
                // is what a tall phone lacks.
                const Vec2 low = node->convertToWorldSpace({0, 0});
                const Vec2 high = node->convertToWorldSpace({size.width, size.height});
                EXPECT_GE(low.x, visible.minX());
                EXPECT_LE(high.x, visible.maxX());
            }
            // A body that was shrunk to fit would pass the checks on its edges, so its full size
            // is asked for separately.
            EXPECT_FLOAT_EQ(popup.body->scale(), 1.0f);
        }
        // All three are taken away so that the next screen size starts with pop-ups laid out for
        // it alone.
        grade->removeFromParent();
        levelSelect->removeFromParent();
        photos->removeFromParent();
    }
}

} // namespace
