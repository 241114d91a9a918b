/*
 * Builds and runs the title screen, from loading its pictures early to handing over to the loading
 * layer. `buildAhead` may be called repeatedly before `init` and only warms the texture cache, so
 * `init` works with or without it. `init` sets up the pictures and buttons, and from then on
 * delayed actions and scheduled callbacks drive the screen. Input opens in stages: `titleSound`
 * turns on the back key, and `playButtonAction` later turns on the play button and touches on the
 * layer. Both of those lead to `enterGame`, where `entering_` makes the departure happen once and
 * also holds back a late more-games request.
 */
#include "game/screens/HomePageScene.h"

#include <algorithm>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/app/LoadingLayer.h"
#include "game/audio/SoundTemplate.h"
#include "game/audio/VXAudio.h"
#include "game/audio/VXUtils.h"
#include "game/bridge/JNICommon.h"
#include "game/screens/InfoDialog.h"
#include "game/screens/SoundMenuItem.h"
#include "game/screens/StartLayer.h"

namespace game {

namespace {

constexpr const char* kMusicKey = "BGM:homePage";
constexpr const char* kGreetingKey = "HomePage:001";
constexpr const char* kPlayShowKey = "Common:button04";
constexpr const char* kEnterKey = "Common:button03";
constexpr const char* kBackKey = "Common:button02";

// The play button's sparkles draw above the menu, while the logo particles draw above the title
// and bottom band but below the buttons.
constexpr int kBackgroundZ = 0, kTitleZ = 1, kBottomZ = 3, kLogoParticlesZ = 4, kMenuZ = 5, kPlayParticlesZ = 6;
constexpr float kTitleRaise = 265;
constexpr engine::Vec2 kLogoParticlesOffset{0, 60};
constexpr engine::Vec2 kPlayParticlesOffset{10, 80};
// Length of one half of the pulse, so a full shrink and return takes 1.2 s.
constexpr float kPulseSeconds = 0.6f;
constexpr float kMoreGameDelay = 1.0f;
// Screens at least this wide for their height (3:4 and wider) move the sound button inwards.
constexpr float kWideScreenRatio = 0.67f;
// The gap kept between the small bottom buttons and the visible edges.
constexpr float kEdgeMargin = 12;

bool isChinese() { return engine::Device::language() == engine::LanguageType::Chinese; }

// A picture that carries text: its "_cn" variant on a Chinese device.
std::string localized(const std::string& name) {
    // The suffix goes before the last dot, so "home_title.png" becomes "home_title_cn.png"; a name
    // without a dot gets it at the end.
    if (!isChinese()) return name;
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return name + "_cn";
    return name.substr(0, dot) + "_cn" + name.substr(dot);
}

std::string backgroundName(int index) { return "home_bg" + std::to_string(index) + ".jpg"; }

// Either switch being off counts as muted, so the plain sound picture means that music and effects
// are both on. `switchSoundEnable` has to choose its picture by the same rule.
bool isSoundMuted() { return VXUtils::getIsBGMusicMute() || VXUtils::getIsEffectMute(); }

} // namespace

engine::Scene* HomePageScene::initScene() {
    engine::Scene* scene = engine::Scene::create();
    if (HomePageScene* layer = create()) scene->addChild(layer);
    return scene;
}

// Expects a title on which `init` has not run yet, since it is called here; pictures uploaded by
// `buildAhead` are then found in the cache.
engine::Scene* HomePageScene::initScene(HomePageScene* title) {
    engine::Scene* scene = engine::Scene::create();
    if (title && title->init()) scene->addChild(title);
    return scene;
}

HomePageScene* HomePageScene::create() {
    return engine::createWith(new HomePageScene, [](HomePageScene* layer) { return layer->init(); });
}

bool HomePageScene::init() {
    if (!Layer::init()) return false;
    playTitleMusic();
    entering_ = false;
    bgIdx_ = 0;
    addPictures();
    showButton();
    // The play button is the one picture the screen cannot do without: the action running on it
    // calls `playButtonAction`, which turns on the touches that lead out of here. The other
    // pictures and buttons may be missing.
    if (!playButton_) {
        engine::log("HomePageScene: no play button picture; the title screen cannot be left");
        return false;
    }
    // The last argument delays the first change by a full interval, so background 0 set by
    // `addPictures` gets its whole five seconds.
    schedule("bgChange", [this](float) { bgChange(); }, kBackgroundSeconds, engine::Scheduler::kRepeatForever,
             kBackgroundSeconds);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    aheadTextures_.clear(); // the sprites hold what they show
    return true;
}

// These names must match the ones `addPictures` and `showButton` ask for; a name that differs is
// loaded ahead for nothing and the real picture is loaded during `init`. The sound picture depends
// on the mute switches at the time of the call.
std::vector<std::string> HomePageScene::firstPictures() {
    return {backgroundName(0),
            localized("home_title.png"),
            "home_bottom.png",
            "home_info.png",
            isSoundMuted() ? "home_sound_off.png" : "home_sound.png",
            localized("home_play.png"),
            localized("home_parents.png"),
            "home_privacy.png"};
}

// Returns true while more calls are needed. With eight pictures, none cached and all decoded in
// time, the first call starts the decoding, calls two to nine upload one picture each, and the
// ninth returns false.
bool HomePageScene::buildAhead() {
    engine::TextureCache& textures = engine::TextureCache::instance();
    if (!aheadStarted_) {
        aheadStarted_ = true;
        engine::Sprite::installTexturePathResolver(); // the names are found as Sprite::create finds them
        aheadPictures_ = firstPictures();
        textures.prefetch(aheadPictures_);
        return true;
    }
    // Pictures already in the cache are taken in one go, because they cost no upload; the loop
    // ends the call at the first picture that needs one.
    while (!aheadPictures_.empty()) {
        const std::string name = aheadPictures_.front();
        if (engine::Texture2D* cached = textures.textureForKey(name)) {
            aheadTextures_.emplace_back(cached);
            aheadPictures_.erase(aheadPictures_.begin());
            continue;
        }
        // Waits for the front picture even if later ones are ready, which keeps the upload order
        // and avoids loading the same file a second time here.
        if (textures.isDecoding(name)) return true; // uploaded in a later frame
        // One upload a frame; a picture that cannot be loaded is logged and left to `init`.
        if (engine::Texture2D* loaded = textures.addImage(name)) aheadTextures_.emplace_back(loaded);
        // The name is removed even when loading failed, otherwise a missing file would keep this
        // returning true for ever.
        aheadPictures_.erase(aheadPictures_.begin());
        return !aheadPictures_.empty();
    }
    return false;
}

void HomePageScene::playTitleMusic() {
    // The key is checked first because the row is used below for the file path and the volume.
    // Without a row or a file the screen simply has no music.
    if (!SoundTable::hasKey(kMusicKey)) return;
    SoundTemplate* row = SoundTable::getData(kMusicKey);
    const std::string file = VXAudio::sound.getSoundFilePath(kMusicKey, row);
    if (!file.empty()) VXUtils::playBackgroundMusic(file.c_str(), row->volume);
}

void HomePageScene::addPictures() {
    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    engine::Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};
    titlePos_ = {centre.x, centre.y + kTitleRaise};

    // A missing picture leaves a gap (the engine logs it); the screen still works.
    homeBg_ = engine::Sprite::create(backgroundName(0));
    if (homeBg_) {
        homeBg_->setPosition(centre);
        MultiResolutionSupport::coverVisibleArea(homeBg_);
        addChild(homeBg_, kBackgroundZ);
    }
    if (engine::Sprite* title = engine::Sprite::create(localized("home_title.png"))) {
        title->setPosition(titlePos_);
        addChild(title, kTitleZ);
        // The greeting hangs on the title sprite's own action; the branch below schedules it on
        // the layer instead, so that the back key is still switched on when the title picture is
        // missing.
        title->runAction(engine::Sequence::create(engine::DelayTime::create(kGreetingDelay),
                                                  engine::CallFunc::create([this] { titleSound(); })));
    } else {
        scheduleOnce("titleSound", [this](float) { titleSound(); }, kGreetingDelay);
    }
    if (engine::Sprite* bottom = engine::Sprite::create("home_bottom.png")) {
        bottom->setAnchorPoint({0.5f, 0});
        bottom->setPosition({centre.x, origin.y});
        addChild(bottom, kBottomZ);
    }
}

SoundMenuItem* HomePageScene::addButton(const char* picture, bool scaleEffect, bool clickSound,
                                        std::function<void(engine::Node*)> action) {
    // A missing picture gives a null button, which is why each caller tests the result before
    // placing it.
    engine::Sprite* image = engine::Sprite::create(picture);
    if (!image) return nullptr;
    return SoundMenuItem::create(
        image, [action = std::move(action)](engine::MenuItem* item) { action(item); }, scaleEffect,
        SoundMenuItem::kDefaultClickInterval, clickSound);
}

void HomePageScene::showButton() {
    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();

    // The two small buttons stand on the bottom edge with a margin, whole on every screen shape.
    infoButton_ = addButton("home_info.png", true, false, [this](engine::Node*) { showInfo(); });
    if (infoButton_) {
        const engine::Size size = infoButton_->boundingBox().size;
        // The fixed minimum holds for small pictures and the margin takes over for larger ones: a
        // width of 50 gives max(40, 37) = 40, a width of 100 gives max(40, 62) = 62.
        infoButton_->setPosition({origin.x + std::max(40.0f, size.width / 2 + kEdgeMargin),
                                  origin.y + std::max(30.0f, size.height / 2 + kEdgeMargin)});
    }

    soundButton_ = addButton(isSoundMuted() ? "home_sound_off.png" : "home_sound.png", true, true,
                             [this](engine::Node* button) { switchSoundEnable(button); });
    if (soundButton_) {
        engine::Size frame = director.frameSize();
        // A 3:4 frame gives 0.75 and counts as wide, placing the button 190 from the right edge; a
        // 2:3 frame gives about 0.667, just under the limit, and keeps 220. The height test avoids
        // a division by zero.
        const bool wide = frame.height > 0 && frame.width / frame.height >= kWideScreenRatio;
        const float half = soundButton_->boundingBox().size.height / 2;
        soundButton_->setPosition(
            {origin.x + visible.width - 220 + (wide ? 30.0f : 0.0f), origin.y + std::max(30.0f, half + kEdgeMargin)});
    }

    playButton_ = addButton(localized("home_play.png").c_str(), false, false,
                            [this](engine::Node* button) { enterGame(button); });
    if (playButton_) {
        // Disabled as well as transparent, so that the unseen button cannot be pressed before
        // `playButtonAction` enables it.
        playButton_->setEnabled(false);
        playButton_->setOpacity(0);
        playButton_->setScale(kPlayScale);
        const float inset = isChinese() ? 100.0f : 30.0f;
        // Measured after `setScale`, so the inset is the gap to the button as drawn: with a
        // visible width of 640, a scaled width of 200 and an inset of 30, the centre is at 510 and
        // the right edge at 610.
        const float width = playButton_->boundingBox().size.width;
        playButton_->setPosition(
            {origin.x + visible.width - width / 2 - inset, origin.y + visible.height / 2 - 230});
        // The steps run strictly in turn, so the pulse and the enabling wait until the fade is
        // complete. `CallFuncN` hands over the node the action runs on, here the play button.
        playButton_->runAction(engine::Sequence::create(
            engine::DelayTime::create(kPlayShowDelay), engine::CallFunc::create([this] { playShowSound(); }),
            engine::FadeIn::create(kPlayFadeSeconds),
            engine::CallFuncN::create([this](engine::Node* button) { playButtonAction(button); })));
    }

    parentsButton_ = addButton(localized("home_parents.png").c_str(), true, true,
                               [this](engine::Node*) { showParentsGuide(); });
    if (parentsButton_) {
        engine::Size size = parentsButton_->boundingBox().size;
        parentsButton_->setPosition(
            {origin.x + size.width / 2 + 15, origin.y + visible.height - size.height / 2 - 15});
    }

    privacyButton_ = addButton("home_privacy.png", true, true, [this](engine::Node*) { gotoPrivacy(); });
    if (privacyButton_) {
        engine::Size size = privacyButton_->boundingBox().size;
        privacyButton_->setPosition(
            {origin.x + visible.width - size.width / 2 - 15, origin.y + visible.height - size.height / 2 - 20});
    }

    engine::Menu* menu = engine::Menu::create({infoButton_, soundButton_, playButton_, parentsButton_, privacyButton_});
    if (menu) {
        menu->setPosition({0, 0});
        addChild(menu, kMenuZ);
    }
    scheduleOnce("showMoreGame", [this](float) { showMoreGame(); }, kMoreGameDelay);
}

void HomePageScene::titleSound() {
    setBackKeyEnabled(true);
    VXAudio::sound.play(kGreetingKey);
}

void HomePageScene::playShowSound() { VXAudio::sound.play(kPlayShowKey); }

void HomePageScene::playButtonAction(engine::Node* button) {
    // Starts by shrinking, because the button already rests at `kPlayScale`; each round ends at
    // that scale, so the loop repeats without a jump.
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kPulseSeconds, kPlayPulseScale), engine::ScaleTo::create(kPulseSeconds, kPlayScale))));
    if (engine::ParticleSystem* sparkles = engine::ParticleSystem::create("playTip.plist")) {
        sparkles->setPosition(button->position() + kPlayParticlesOffset);
        addChild(sparkles, kPlayParticlesZ);
    }
    if (engine::ParticleSystem* logo = engine::ParticleSystem::create("home_logo.plist")) {
        logo->setPosition(titlePos_ + kLogoParticlesOffset);
        addChild(logo, kLogoParticlesZ);
    }
    // Until this point the layer takes no touches, so an early tap cannot skip the entrance.
    setTouchEnabled(true);
    if (auto* item = dynamic_cast<SoundMenuItem*>(button)) item->setEnabled(true);
}

void HomePageScene::bgChange() {
    // The index moves on (0, 1, 2, 0) even if there is no sprite or the picture fails to load, so
    // one bad picture does not stop the rotation.
    bgIdx_ = (bgIdx_ + 1) % kBackgroundCount;
    if (!homeBg_) return;
    engine::Texture2D* texture = engine::TextureCache::instance().addImage(backgroundName(bgIdx_));
    if (!texture) return; // the engine has logged the missing picture; the old one stays
    homeBg_->setTexture(texture);
    // The rectangle is set to the new texture's full size, since the previous one was measured for
    // another picture.
    homeBg_->setTextureRect({{0, 0}, texture->contentSize()});
}

void HomePageScene::showMoreGame() {
    // This runs from a timer, so it may fire after `enterGame` has hidden the host's button and
    // would bring it back.
    if (!entering_) JNICommon::showMoreGameButton(0, 0, 2, 2, true);
}

void HomePageScene::enterGame(engine::Node* button) {
    // The curtain swallows later touches; a second call (two buttons, a direct call) does nothing.
    if (entering_) return;
    // Created before anything changes: if it fails, `entering_` is still false, the button keeps
    // pulsing and another tap can try again.
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) {
        engine::log("HomePageScene: no loading layer; staying on the title screen");
        return;
    }
    loading->setCurrentAndNextLayer(this, new StartLayer(false));
    VXAudio::sound.play(kEnterKey);
    // Ends the endless pulse; the tap-anywhere path passes the play button too, so it stops in
    // both cases.
    if (button) button->stopAllActions();
    entering_ = true;
    JNICommon::hideMoreGameButton();
}

void HomePageScene::showInfo() {
    // The tag is what `onBackKey` looks for to tell that the pop-up is open.
    if (InfoDialog* dialog = InfoDialog::create()) addChild(dialog, kInfoDialogZ, kInfoDialogTag);
}

void HomePageScene::switchSoundEnable(engine::Node* button) {
    const bool musicMuted = VXUtils::getIsBGMusicMute();
    const bool effectsMuted = VXUtils::getIsEffectMute();
    // Each switch is flipped on its own, not set to a common value: if only the music was muted,
    // afterwards only the effects are.
    VXUtils::setIsBGMusicMute(!musicMuted);
    VXUtils::setIsEffectMute(!effectsMuted);
    auto* item = dynamic_cast<SoundMenuItem*>(button);
    if (!item) return;
    // Uses the values from before the flip: both are on now only if both were muted, and any other
    // start leaves at least one muted.
    const char* picture = musicMuted && effectsMuted ? "home_sound.png" : "home_sound_off.png";
    if (engine::Sprite* image = engine::Sprite::create(picture)) item->setNormalImage(image);
}

void HomePageScene::showParentsGuide() { JNICommon::showForParentsDialog(); }

void HomePageScene::gotoPrivacy() { JNICommon::showPrivacyDialog(); }

bool HomePageScene::onTouchBegan(const engine::Touch&) {
    enterGame(playButton_);
    return true;
}

void HomePageScene::onBackKey() {
    if (getChildByTag(kInfoDialogTag)) return; // the pop-up closes itself
    JNICommon::exitAppConfirm();
    VXAudio::sound.play(kBackKey);
}

} // namespace game
