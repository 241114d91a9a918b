/*
 * Builds the pop-up that grades a finished level, runs its timed effects and leads on to the next
 * screen. Creation builds the body and then schedules one of two courses by star count: the win
 * course, which later schedules the music's return, the stars, the voice and the repeating bursts,
 * or the voice alone. The two look-alike pictures come separately, through setModelImg, which
 * draws full figures into canvases and shrinks them; both can be prepared in advance to spread the
 * work. Nearly everything hangs under popupBg_, so positions are in the body's coordinates and
 * buildBody must have succeeded before any effect runs. Both buttons leave through leaveFor, which
 * lets one departure through.
 */
#include "game/levels/GradeLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/levels/LevelPresentation.h"
#include "game/levels/TargetLayer.h"
#include "game/model/ModelSprite.h"
#include "game/photos/PhotoAhead.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"

namespace game {

namespace {

constexpr engine::Color4B kVeil{0, 0, 0, 180};
constexpr float kOpenScale = 1.1f;
constexpr float kOpenSeconds = 0.2f;
// Lifts the body 60 points above the centre of the visible area.
constexpr engine::Vec2 kBodyRaise{0, 60};

constexpr engine::Vec2 kTitlePosition{287, 540};
constexpr engine::Vec2 kContrastPosition{277, 175};
constexpr engine::Vec2 kRetryPosition{152, 79};
constexpr engine::Vec2 kExitPosition{384, 79};
// Both thumbnails hang from one corner; the target's centre is 107 points right of it, the
// player's 324.
constexpr engine::Vec2 kThumbnailCorner{66, 325};
constexpr float kTargetThumbnailRight = 107;
constexpr float kPlayerThumbnailRight = 324;
// Indexed like the "gl_star%d.png" pictures, so star 0 is the left one, 1 the raised middle one
// and 2 the right one. Raising kMaxStars needs a place here and a picture for each new star.
constexpr engine::Vec2 kStarPositions[GradeLayer::kMaxStars] = {{156, 610}, {285, 638}, {415.5f, 608}};
constexpr engine::Vec2 kWinParticlesDrop{0, 146};
constexpr engine::Vec2 kRepeatingParticlesPosition{286, 616};

// Orders among the body's children. Negative ones lie behind the body's own picture: the repeating
// particles (-20) at the very back, then the backing (-10), then the thumbnails (-1), which
// therefore cover the backing. The positive ones stack title, contrast label, menu and stars
// upwards.
constexpr int kBackingZ = -10;
constexpr int kThumbnailZ = -1;
constexpr int kTitleZ = 5;
constexpr int kContrastZ = 10;
constexpr int kMenuZ = 15;
constexpr int kStarZ = 20;
// The flying stars pass behind the title banner and the stars, never over them.
constexpr int kWinParticlesZ = 4;
constexpr int kRepeatingParticlesZ = -20;
// The glow of a landed star shines round it from behind, so the star itself stays readable.
constexpr int kStarSparklesZ = -1;

constexpr float kPulseSeconds = 0.6f;
constexpr float kExitPulseScale = 1.1f;
constexpr float kStarPulseScale = 1.07f;

// Counted from the opening, and longer than kOpenSeconds, so the win effects begin once the pop-up
// has reached its final scale. The star, particle and music delays below count from winEffect
// instead.
constexpr float kWinDelay = 0.4f;
constexpr float kLoseVoiceDelay = 0.8f;
// Equal to the flight time, so each star sets off just as the one before it lands.
constexpr float kStarInterval = 0.5f;
constexpr float kStarFlightSeconds = 0.5f;
constexpr float kStarTurns = 1080;
constexpr float kWinParticlesAngleVar = 20;
constexpr float kSparkleStartSize = 40;
constexpr engine::Vec2 kSparklePosVar{30, 30};
constexpr float kSparkleScale = 1.0f;
constexpr float kRepeatingParticlesFirst = 1;
constexpr float kRepeatingParticlesInterval = 3;
constexpr float kMusicBackDelay = 8.5f;
constexpr float kMusicBackStep = 0.01f;
constexpr float kMusicBackInterval = 0.015f;
constexpr unsigned kMusicBackRepeats = 100;

// The picture with its Chinese variant ("x_cn.png") on a Chinese device.
std::string localizedPicture(const std::string& name) {
    // "gl_win.png" has its last dot at index 6 and becomes "gl_win" + "_cn" + ".png". A name with
    // no dot gets the suffix at its end.
    if (engine::Device::language() != engine::LanguageType::Chinese) return name;
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return name + "_cn";
    return name.substr(0, dot) + "_cn" + name.substr(dot);
}

// `pattern` must take exactly one int. A result longer than 63 characters is cut off, still
// terminated.
std::string printfName(const char* pattern, int number) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

} // namespace

GradeLayer* GradeLayer::createWithStars(int level, int stars) {
    return engine::createWith(new GradeLayer, [level, stars](GradeLayer* layer) { return layer->initWithStars(level, stars); });
}

GradeLayer::~GradeLayer() {
    // The pop-up can go while winEffect's silence or the fade after it is still running; without
    // this the music would stay quiet on the next screen.
    resetBgSound();
    removeAllChildren(); // let go of the pop-up's pictures first, so that the purge can drop them
    engine::TextureCache::instance().removeUnusedTextures();
}

bool GradeLayer::initWithStars(int level, int stars) {
    engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    // Set before buildBody, which picks the win or lose title from stars_.
    stars_ = stars;
    level_ = level;
    VXAudio::sound.play("Common:popup");
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setBackKeyEnabled(true);

    // Comes before the timed steps are scheduled, because winEffect uses popupBg_ without checking
    // it.
    if (!buildBody()) return false;

    setScale(kOpenScale);
    runAction(engine::ScaleTo::create(kOpenSeconds, 1.0f));
    // One star already counts as a win. The "GradeLayer.voice" key is shared with winEffect, but
    // only one of the two courses ever runs, so the entries don't collide.
    if (stars_ >= 1) scheduleOnce("GradeLayer.win", [this](float) { winEffect(); }, kWinDelay);
    else scheduleOnce("GradeLayer.voice", [this](float) { showSound(); }, kLoseVoiceDelay);
    return true;
}

bool GradeLayer::buildBody() {
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();

    popupBg_ = engine::Sprite::create("gl_bg.png");
    engine::Sprite* backing = engine::Sprite::create("gl_bg_bottom.png");
    title_ = engine::Sprite::create(localizedPicture(stars_ >= 1 ? "gl_win.png" : "gl_lose.png"));
    engine::Sprite* contrast = engine::Sprite::create(localizedPicture("gl_contrast.png"));
    engine::Sprite* retryImage = engine::Sprite::create("gl_retry.png");
    engine::Sprite* exitImage = engine::Sprite::create("gl_exit.png");
    // The pictures are checked together before the first is used, so a missing one fails the build
    // before anything has been added to the layer.
    if (!popupBg_ || !backing || !title_ || !contrast || !retryImage || !exitImage) return false;

    popupBg_->setPosition(engine::Vec2{origin.x + visible.width / 2, origin.y + visible.height / 2} + kBodyRaise);
    addChild(popupBg_, 1);
    const engine::Size body = popupBg_->contentSize();
    backing->setPosition({body.width / 2, body.height / 2});
    popupBg_->addChild(backing, kBackingZ);
    title_->setPosition(kTitlePosition);
    popupBg_->addChild(title_, kTitleZ);
    contrast->setPosition(kContrastPosition);
    popupBg_->addChild(contrast, kContrastZ);

    retryButton_ = SoundMenuItem::create(
        retryImage, [this](engine::MenuItem*) { retryEvent(); }, true, SoundMenuItem::kDefaultClickInterval, true);
    exitButton_ = SoundMenuItem::create(
        exitImage, [this](engine::MenuItem*) { exitEvent(); }, true, SoundMenuItem::kDefaultClickInterval, true);
    if (!retryButton_ || !exitButton_) return false;
    retryButton_->setPosition(kRetryPosition);
    exitButton_->setPosition(kExitPosition);
    // Only the exit button pulses, 0.6 s up to 1.1 and 0.6 s back, drawing the eye to it rather
    // than to retry.
    exitButton_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, kExitPulseScale),
                                 engine::ScaleTo::create(kPulseSeconds, 1.0f))));

    engine::Menu* menu = engine::Menu::create({retryButton_, exitButton_});
    if (!menu) return false;
    menu->setTouchPriority(kTouchPriority);
    // With the menu at the body's origin, the button positions read as body coordinates like the
    // other elements'.
    menu->setPosition({0, 0});
    popupBg_->addChild(menu, kMenuZ);
    MultiResolutionSupport::fitToVisibleArea(popupBg_, nullptr);
    return true;
}

// Moves `subject` to its thumbnail place and leaves it there, so a caller that still needs the old
// placement must save it. The canvas is tested before drawing begins, which keeps begin and end
// paired.
engine::RenderTexture* GradeLayer::drawScreenSized(engine::Node* subject) {
    // The design area's visible part: a tall phone's thumbnails are the ones 9:16 shows.
    const engine::Size visible = MultiResolutionSupport::designVisibleRect().size;
    engine::RenderTexture* canvas =
        engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (!canvas) return nullptr;
    canvas->beginWithClear(0, 0, 0, 0);
    placeForThumbnail(subject);
    subject->visit(engine::RenderTexture::renderer(), engine::AffineTransform::identity());
    canvas->end();
    // The figure is drawn at full size and only the canvas is shrunk: a visible width of 640, for
    // instance, would give a scale of 213 / 640, about 0.33.
    canvas->setScale(kThumbnailWidth / visible.width);
    return canvas;
}

// Has to name the same pictures as buildBody, winEffect and drawTargetThumbnail, or the loading
// ahead misses some. With 2 stars the list holds nine names: the seven fixed ones, then
// "gl_star0.png" and "gl_star1.png". With none the loop adds nothing.
std::vector<std::string> GradeLayer::pictureNames(int level, int stars) {
    std::vector<std::string> names = {"gl_bg.png",
                                      "gl_bg_bottom.png",
                                      localizedPicture(stars >= 1 ? "gl_win.png" : "gl_lose.png"),
                                      localizedPicture("gl_contrast.png"),
                                      "gl_retry.png",
                                      "gl_exit.png",
                                      printfName(TargetLayer::kTargetPicturePattern, level)};
    for (int i = 0; i < std::min(stars, kMaxStars); ++i) names.push_back(printfName("gl_star%d.png", i));
    return names;
}

engine::RenderTexture* GradeLayer::drawTargetThumbnail(int level) {
    const std::string targetName = printfName(TargetLayer::kTargetPicturePattern, level);
    engine::Sprite* target = engine::Sprite::create(targetName);
    // The height test also guards the division below.
    if (!target || target->contentSize().height <= 0) {
        engine::log("GradeLayer: level %d has no target picture '%s'; only the player's look is shown", level,
                    targetName.c_str());
        return nullptr;
    }
    // Scales the picture to the design height whatever its own size; one half as tall gets a scale
    // of 2. Its width follows in proportion and may be cut at the canvas edges.
    target->setScale(MultiResolutionSupport::kDesignHeight / target->contentSize().height);
    return drawScreenSized(target);
}

// Bottom-centred in the design area's visible part, as drawScreenSized draws.
void GradeLayer::placeForThumbnail(engine::Node* subject) {
    const engine::Size visible = MultiResolutionSupport::designVisibleRect().size;
    subject->setAnchorPoint({0.5f, 0});
    subject->setPosition({visible.width / 2, 0});
}

// Uses the same placement and canvas size as drawPlayer, so that the part drawn later lines up
// with the bottom drawn here. Does nothing without a model.
void GradeLayer::drawPlayerAhead(ModelSprite* model, PhotoAhead& ahead) {
    if (!model) return;
    const engine::Size visible = MultiResolutionSupport::designVisibleRect().size;
    const engine::Vec2 anchor = model->anchorPoint();
    const engine::Vec2 position = model->position();
    placeForThumbnail(model);
    if (ahead.startCanvas(static_cast<int>(visible.width), static_cast<int>(visible.height), nullptr))
        ahead.drawFigureBottom(model);
    model->setAnchorPoint(anchor);
    model->setPosition(position);
}

// Finishes the canvas started by drawPlayerAhead when there is a usable one, else draws the whole
// figure anew. It changes the model's placement without restoring it; setModelImg does that.
engine::RenderTexture* GradeLayer::drawPlayer(ModelSprite* model, PhotoAhead* ahead) {
    const engine::Size visible = MultiResolutionSupport::designVisibleRect().size;
    placeForThumbnail(model);
    size_t drawnAhead = 0;
    engine::RenderTexture* canvas = ahead ? ahead->take(nullptr, model, drawnAhead) : nullptr;
    // begin, unlike beginWithClear, keeps the pixels already on the canvas. A canvas of another
    // size than the present visible part is passed over.
    if (canvas && canvas->contentSize() == visible) {
        canvas->begin();
    } else {
        // take may have reported parts as drawn on a canvas that is not used; without this reset
        // they would be missing from the new one.
        drawnAhead = 0;
        canvas = engine::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
        if (!canvas) return nullptr;
        canvas->beginWithClear(0, 0, 0, 0);
    }
    PhotoAhead::visitFigureRest(model, drawnAhead);
    canvas->end();
    canvas->setScale(kThumbnailWidth / visible.width);
    return canvas;
}

void GradeLayer::setModelImg(ModelSprite* model, engine::RenderTexture* target, PhotoAhead* playerAhead) {
    if (!popupBg_) return;
    targetThumbnail_ = target ? target : drawTargetThumbnail(level_);
    if (targetThumbnail_) {
        // The centres land at x = 66 + 107 = 173 and 66 + 324 = 390. They are 217 apart and each
        // thumbnail is 213 wide, which leaves a gap of 4 points.
        targetThumbnail_->setPosition(kThumbnailCorner + engine::Vec2{kTargetThumbnailRight, 0});
        popupBg_->addChild(targetThumbnail_, kThumbnailZ);
    }

    if (!model) return;
    model->poseForCapture();
    const engine::Vec2 anchor = model->anchorPoint();
    const engine::Vec2 position = model->position();
    playerThumbnail_ = drawPlayer(model, playerAhead);
    // The pose and placement are put back before the null check below, so the model is restored
    // even when no canvas could be made.
    model->endCapturePose();
    model->setAnchorPoint(anchor);
    model->setPosition(position);
    if (!playerThumbnail_) return;
    playerThumbnail_->setPosition(kThumbnailCorner + engine::Vec2{kPlayerThumbnailRight, 0});
    popupBg_->addChild(playerThumbnail_, kThumbnailZ);
    if (engine::Texture2D* texture = playerThumbnail_->texture()) texture->setAntiAliasTexParameters();
}

// Takes over the caller's reference to `next`, fresh from `new`: each early return must release
// it, and otherwise it goes on to the loading layer. The pop-up has to sit directly on a layer
// that itself has a parent, since that layer is the screen being left. A second press during a
// departure is dropped without a log line.
void GradeLayer::leaveFor(engine::Layer* next) {
    auto* screen = dynamic_cast<engine::Layer*>(parent());
    if (leaving_ || !screen || !screen->parent()) {
        if (!leaving_) engine::log("GradeLayer: not on a screen; the button does nothing");
        next->release();
        return;
    }
    leaving_ = true;
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) {
        // Cleared again so that the buttons still work after a failed attempt.
        leaving_ = false;
        next->release();
        return;
    }
    loading->setCurrentAndNextLayer(screen, next);
}

// Retry starts the level again with its introduction; exit leads to the start screen, which
// opens the level select.
void GradeLayer::retryEvent() { leaveFor(new LevelPresentation(level_)); }

void GradeLayer::exitEvent() { leaveFor(new StartLayer(true)); }

void GradeLayer::winEffect() {
    VXUtils::setBackgroundMusicVolume(0);
    VXAudio::sound.play("Copymode:003");
    // The fade counts from this field, not from the player's actual volume, so it must start at
    // the same 0 that was just set.
    musicVolume_ = 0;
    // 100 repeats after the first call make 101 steps, 0.015 s apart: about 1.5 s of fading,
    // ending roughly 10 s after the win effect starts.
    schedule("GradeLayer.musicBack", [this](float) { fadeInSetBgSound(); }, kMusicBackInterval, kMusicBackRepeats,
             kMusicBackDelay);

    if (engine::ParticleSystem* particles = engine::ParticleSystem::create("win.plist")) {
        particles->setAngleVar(kWinParticlesAngleVar);
        particles->setAutoRemoveOnFinish(true);
        const engine::Size body = popupBg_->contentSize();
        particles->setPosition(engine::Vec2{body.width / 2, body.height / 2} - kWinParticlesDrop);
        popupBg_->addChild(particles, kWinParticlesZ);
    }

    // A larger count is cut to the three places, and the voice delay below uses the same cut
    // number.
    const int shown = std::min(stars_, kMaxStars);
    for (int i = 0; i < shown; ++i) {
        engine::Sprite* star = engine::Sprite::create(printfName("gl_star%d.png", i));
        if (!star) continue;
        star->setPosition(kStarPositions[i]);
        // Keeps the star invisible until its delay is over and it grows in flight.
        star->setScale(0);
        popupBg_->addChild(star, kStarZ);
        // Star 0 waits 0.5 s and lands at 1.0 s; star 2 waits 1.5 s and lands at 2.0 s. Turning
        // and growing run side by side, and the callback follows only when both are done.
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(kStarInterval * static_cast<float>(i + 1)),
            // Turned by the full amount (three whole turns), not the short way to the same angle.
            engine::Spawn::create(engine::RotateBy::create(kStarFlightSeconds, kStarTurns),
                                  engine::ScaleTo::create(kStarFlightSeconds, 1.0f)),
            engine::CallFuncN::create([this](engine::Node* landed) { starShowEffect(landed); })));
    }
    // Timed to the last landing: with 3 stars 0.5 * 3 + 0.5 = 2.0 s. A star whose picture is
    // missing still counts here.
    scheduleOnce("GradeLayer.voice", [this](float) { showSound(); },
                 kStarInterval * static_cast<float>(shown) + kStarFlightSeconds);
    schedule("GradeLayer.sparkles", [this](float) { durationParticleEffect(); }, kRepeatingParticlesInterval,
             engine::Scheduler::kRepeatForever, kRepeatingParticlesFirst);
}

// Runs at the end of the flight, when the star is at scale 1, so the pulse between 1.07 and 1
// starts without a jump. The sparkles are the star's children and pulse along with it.
void GradeLayer::starShowEffect(engine::Node* star) {
    if (!star) return;
    if (engine::ParticleSystem* sparkles = engine::ParticleSystem::create("playTip.plist")) {
        sparkles->setStartSize(kSparkleStartSize);
        sparkles->setPosVar(kSparklePosVar);
        sparkles->setScale(kSparkleScale);
        const engine::Size size = star->contentSize();
        sparkles->setPosition({size.width / 2, size.height / 2});
        star->addChild(sparkles, kStarSparklesZ);
    }
    star->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, kStarPulseScale),
                                 engine::ScaleTo::create(kPulseSeconds, 1.0f))));
    starSound();
}

void GradeLayer::starSound() { VXAudio::sound.play("Copymode:004"); }

void GradeLayer::showSound() {
    // A count outside 0 to 3 plays no line.
    switch (stars_) {
    case 3: VXAudio::sound.play("Finish:001"); break;
    case 2: VXAudio::sound.play("Finish:002"); break;
    case 1: VXAudio::sound.play("Finish:003"); break;
    case 0: VXAudio::sound.play("Finish:004"); break;
    default: break;
    }
}

void GradeLayer::durationParticleEffect() {
    engine::ParticleSystem* particles = engine::ParticleSystem::create("winLast.plist");
    if (!particles || !popupBg_) return;
    particles->setPosition(kRepeatingParticlesPosition);
    // A new burst comes every 3 s for as long as the pop-up stands; removing the finished ones
    // keeps them from piling up under the body.
    particles->setAutoRemoveOnFinish(true);
    popupBg_->addChild(particles, kRepeatingParticlesZ);
}

void GradeLayer::fadeInSetBgSound() {
    // 101 steps of 0.01 would end just above full volume.
    musicVolume_ = std::min(1.0f, musicVolume_ + kMusicBackStep);
    VXUtils::setBackgroundMusicVolume(musicVolume_);
}

void GradeLayer::resetBgSound() { VXUtils::setBackgroundMusicVolume(1); }

// Returning true claims the touch, and with swallowing switched on in initWithStars it goes no
// further, so the screen beneath does not react while the pop-up is open.
bool GradeLayer::onTouchBegan(const engine::Touch&) { return true; }

} // namespace game
