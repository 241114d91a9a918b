/*
 * Builds a modal card over a dark veil, from which the player can rate the game, write to its
 * makers or close it. init() assembles veil, card and buttons and then starts the opening scale; a
 * missing picture or button makes it give up, and create() then yields null. The rate and contact
 * buttons go straight to JNICommon and leave the card up. The close button and the back key share
 * one path, callBackForCloseBtn() and then hidden(), which ends with the layer removing itself.
 */
#include "game/screens/InfoDialog.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/device/Device.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/MultiResolutionSupport.h"
#include "game/audio/VXAudio.h"
#include "game/bridge/JNICommon.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

namespace {

constexpr engine::Color4B kVeil{0, 0, 0, 180};
constexpr float kBodyScale = 1.3f;
constexpr float kOpenScale = 1.1f;
constexpr float kOpenCloseSeconds = 0.2f;

// The picture with its Chinese variant ("x_cn.png") on a Chinese device.
std::string localizedPicture(const std::string& name) {
    if (engine::Device::language() != engine::LanguageType::Chinese) return name;
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return name + "_cn";
    return name.substr(0, dot) + "_cn" + name.substr(dot);
}

} // namespace

InfoDialog* InfoDialog::create() {
    return engine::createWith(new InfoDialog, [](InfoDialog* dialog) { return dialog->init(); });
}

InfoDialog::~InfoDialog() {
    removeAllChildren(); // let go of the card's pictures first, so that the purge can drop them
    // The purge covers the whole shared cache, so textures of other screens that nothing holds at
    // this moment go too and are loaded again when next asked for.
    engine::TextureCache::instance().removeUnusedTextures();
}

bool InfoDialog::init() {
    engine::Size design = engine::Director::instance().designSize();
    if (!initWithColor(kVeil, design.width, design.height)) return false;
    MultiResolutionSupport::veilVisibleArea(this);
    VXAudio::sound.play("Common:popup");
    setBackKeyEnabled(true);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    engine::Sprite* body = engine::Sprite::create(localizedPicture("infod_bg.png"));
    engine::Sprite* closeImage = engine::Sprite::create("infod_close.png");
    engine::Sprite* contactImage = engine::Sprite::create(localizedPicture("infod_contactUs.png"));
    engine::Sprite* rateImage = engine::Sprite::create(localizedPicture("infod_rateUs.png"));
    if (!body || !closeImage || !contactImage || !rateImage) return false;

    engine::Director& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    body->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2 + 20});
    body->setScale(kBodyScale);
    addChild(body, 0);

    // The close button plays no click of its own because hidden() plays the closing sound. Its 0.4
    // s click interval outlasts the 0.2 s closing, so a double tap cannot start the closing twice.
    SoundMenuItem* close = SoundMenuItem::create(
        closeImage, [this](engine::MenuItem*) { callBackForCloseBtn(); }, true, SoundMenuItem::kDefaultClickInterval, false);
    SoundMenuItem* contact = SoundMenuItem::create(
        contactImage, [this](engine::MenuItem*) { callBackForContactus(); }, false, SoundMenuItem::kDefaultClickInterval, true);
    SoundMenuItem* rate = SoundMenuItem::create(
        rateImage, [this](engine::MenuItem*) { callBackForRateus(); }, false, SoundMenuItem::kDefaultClickInterval, true);
    if (!close || !contact || !rate) return false;
    // Positions count from the card's lower left corner, since the menu sits at its origin, and
    // grow with kBodyScale: 340 across becomes 340 * 1.3 = 442 points on the opened card.
    close->setPosition({340, 281});
    contact->setPosition({186, 180});
    rate->setPosition({186, 102});

    engine::Menu* menu = engine::Menu::create({close, contact, rate});
    if (!menu) return false;
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition({0, 0});
    body->addChild(menu, 1);

    setScale(kOpenScale);
    runAction(engine::ScaleTo::create(kOpenCloseSeconds, 1.0f));
    return true;
}

void InfoDialog::callBackForRateus() { JNICommon::showRateDialog(); }

void InfoDialog::callBackForContactus() { JNICommon::sendContact(); }

void InfoDialog::callBackForCloseBtn() {
    // Switched off before the closing starts: otherwise a second back key within its 0.2 s would
    // run hidden() again.
    setBackKeyEnabled(false);
    hidden();
}

void InfoDialog::hidden() {
    runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenCloseSeconds, kOpenScale),
                                       engine::RemoveSelf::create(true)));
    VXAudio::sound.play("Common:close");
}

bool InfoDialog::onTouchBegan(const engine::Touch&) { return true; }

void InfoDialog::onBackKey() { callBackForCloseBtn(); }

} // namespace game
