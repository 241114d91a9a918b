/*
 * Shows a level's tip screen and hands over to play along a chain of two timers. init lays out the
 * picture, the model, the next button and the text box, then schedules showText; showText fills
 * the box and schedules gotoLevelMain with the delay it read. The next button calls gotoLevelMain
 * directly, so leaving_ decides between the two routes: whichever comes first sets it. The model
 * may be prepared before init by calls to buildAhead, with modelAhead_ carrying the result across.
 */
#include "game/levels/LevelPresentation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"
#include "engine/data/Value.h"
#include "engine/device/Device.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/app/LoadingLayer.h"
#include "game/audio/VXAudio.h"
#include "game/model/ModelSprite.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

constexpr int kBackgroundZ = 0;
constexpr int kModelZ = 1;
constexpr int kNextMenuZ = 2;
constexpr int kTextBgZ = 3;
constexpr int kTipLabelZ = 1;
constexpr float kNextInset = 20;
constexpr float kTextSideMargin = 20;
constexpr float kTextTopBottomMargin = 10;
constexpr float kTextShiftRight = 5;
constexpr engine::Color3B kTextColour{117, 74, 39};

bool isChinese() { return engine::Device::language() == engine::LanguageType::Chinese; }

} // namespace

LevelTip LevelPresentation::readTip(int levelIdx) {
    LevelTip tip;
    const engine::ValueVector tips = engine::PropertyList::readArray(kTipsFile);
    // The range is tested before the entry is touched, so the subscript is reached only with a
    // valid index. An empty array fails here for every level.
    if (levelIdx < 0 || static_cast<std::size_t>(levelIdx) >= tips.size() || !tips[levelIdx].isMap()) {
        engine::log("LevelPresentation: '%s' has no entry for level %d; the level starts at once", kTipsFile,
                    levelIdx);
        return tip;
    }
    const engine::ValueMap& entry = tips[levelIdx].asValueMap();
    tip.text = engine::stringForKey(entry, isChinese() ? "zh" : "en");
    tip.sound = engine::stringForKey(entry, "sound");
    // Checked as the float it becomes: 1e300 is finite as a double but not as a float.
    const float delay = static_cast<float>(engine::doubleForKey(entry, "delay", 0.0));
    // NaN, infinity and negative numbers leave the delay at its default of 0, while the text and
    // sound already read are kept.
    if (std::isfinite(delay) && delay >= 0) {
        tip.delay = delay;
    } else {
        engine::log("LevelPresentation: level %d has the delay '%s'; it starts at once", levelIdx,
                    engine::stringForKey(entry, "delay").c_str());
    }
    return tip;
}

bool LevelPresentation::init() {
    if (!Layer::init()) return false;
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 origin = director.visibleOrigin();
    const engine::Size visible = director.visibleSize();

    if (engine::Sprite* background = engine::Sprite::create("mgl_bg0.jpg")) {
        background->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
        MultiResolutionSupport::coverVisibleArea(background);
        addChild(background, kBackgroundZ);
    }
    // The skin is worked out from levelIdx_ exactly as in buildAhead; the two must agree, or the
    // model prepared there would be for another skin. A null model is tolerated and the screen
    // goes on without it.
    model_ = ModelSprite::takeBuiltAhead(modelAhead_, MainGameLayer::getSkinBylslId(levelIdx_));
    if (model_) addChild(model_, kModelZ);

    engine::Sprite* nextImage = engine::Sprite::create(isChinese() ? "lp_next_cn.png" : "lp_next.png");
    textBg_ = engine::Sprite::create("lp_textBg.png");
    if (!nextImage || !textBg_) return false;
    nextButton_ = SoundMenuItem::create(
        nextImage, [this](engine::MenuItem*) { gotoLevelMain(); }, true, SoundMenuItem::kDefaultClickInterval, true);
    if (!nextButton_) return false;
    const engine::Size button = nextButton_->boundingBox().size;
    // The inset is measured from the button's edge, not its centre. With a visible width of 960
    // from origin 0 and a button 100 wide, x is 960 - 50 - 20 = 890, which puts the right edge at
    // 940.
    nextButton_->setPosition({origin.x + visible.width - button.width / 2 - kNextInset,
                              origin.y + visible.height - button.height / 2 - kNextInset});
    nextMenu_ = engine::Menu::create({nextButton_});
    if (!nextMenu_) return false;
    nextMenu_->setPosition({0, 0});
    addChild(nextMenu_, kNextMenuZ);

    // Half the box's height above the visible bottom, so its lower edge sits on the screen's edge.
    textBg_->setPosition({origin.x + visible.width / 2, origin.y + textBg_->contentSize().height / 2});
    addChild(textBg_, kTextBgZ);

    scheduleOnce("LevelPresentation.text", [this](float) { showText(); }, kTextDelay);
    return true;
}

bool LevelPresentation::buildAhead() {
    // Once init has set model_ this returns false without building, so a screen that has its model
    // does not start a second one.
    return !model_ && ModelSprite::buildAheadStep(modelAhead_, MainGameLayer::getSkinBylslId(levelIdx_));
}

void LevelPresentation::showText() {
    // Once the screen is being left, the tip would only speak over the curtain.
    if (leaving_ || !textBg_) return;
    const LevelTip tip = readTip(levelIdx_);

    const engine::Director& director = engine::Director::instance();
    const float originX = director.visibleOrigin().x;
    const engine::Size box = textBg_->contentSize();
    // Scales with the design height: 15 at 640, 22.5 at 960.
    const float fontSize = kFontSizeFor640 * director.designSize().height / 640.0f;
    // The visible origin's x is taken off on both sides, because a box as wide as the design runs
    // past the visible edges by that much. A box 960 wide with an origin of 40 leaves 960 - 80 -
    // 20 = 860 for the text.
    tipLabel_ = engine::Label::create(tip.text, kFontName, fontSize,
                                      {box.width - 2 * originX - kTextSideMargin, box.height - kTextTopBottomMargin},
                                      engine::TextHAlign::Center, engine::TextVAlign::Center);
    if (tipLabel_) {
        tipLabel_->setColor(kTextColour);
        tipLabel_->setPosition({box.width / 2 + kTextShiftRight, box.height / 2});
        textBg_->addChild(tipLabel_, kTipLabelZ);
    }
    // Outside the label check on purpose: without a label the voice and the timer below still run,
    // and the level still starts.
    if (!tip.sound.empty()) VXAudio::sound.play(tip.sound);
    scheduleOnce("LevelPresentation.leave", [this](float) { gotoLevelMain(); }, tip.delay);
}

void LevelPresentation::gotoLevelMain() {
    if (leaving_) return;
    if (!parent()) {
        engine::log("LevelPresentation: not on a screen; level %d is not started", levelIdx_);
        return;
    }
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) return;
    // Set only once the loading layer exists. If that failed, the flag stays false and the next
    // button can try again.
    leaving_ = true;
    loading->setCurrentAndNextLayer(this, new MainGameLayer(levelIdx_));
}

} // namespace game
