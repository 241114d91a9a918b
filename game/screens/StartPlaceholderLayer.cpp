/*
 * Builds a bare screen in `init` and ties its one button to `gotoFreeMode`, which passes this
 * layer and a new play layer to a loading layer. The background and title may fail to build and
 * are then left out, but without the button picture, the button or its menu `init` returns false.
 */
#include "game/screens/StartPlaceholderLayer.h"

#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/LoadingLayer.h"
#include "game/audio/VXAudio.h"
#include "game/play/MainGameLayer.h"
#include "game/screens/SoundMenuItem.h"

namespace game {

bool StartPlaceholderLayer::init() {
    if (!Layer::init()) return false;
    auto& director = engine::Director::instance();
    engine::Vec2 origin = director.visibleOrigin();
    engine::Size visible = director.visibleSize();
    if (auto* background = engine::LayerColor::create({255, 236, 246, 255})) addChild(background, -1);
    if (engine::Label* title = engine::Label::create("Start", "ec.ttf", 96)) {
        title->setColor({214, 76, 150});
        // Heights are fractions of the visible area above its origin: with origin 0 and height
        // 1000, the title sits at 680 and the button at 400.
        title->setPosition(origin.x + visible.width / 2, origin.y + visible.height * 0.68f);
        addChild(title, 1);
    }
    const bool chinese = engine::Device::language() == engine::LanguageType::Chinese;
    engine::Sprite* picture = engine::Sprite::create(chinese ? "start_free_cn.png" : "start_free.png");
    if (!picture) return false;
    freeModeButton_ = SoundMenuItem::create(picture, [this](engine::MenuItem*) { gotoFreeMode(); }, true,
                                            SoundMenuItem::kDefaultClickInterval, true);
    if (!freeModeButton_) return false;
    freeModeButton_->setPosition({origin.x + visible.width / 2, origin.y + visible.height * 0.4f});
    engine::Menu* menu = engine::Menu::create({freeModeButton_});
    if (!menu) return false;
    // The button's position was worked out in this layer's coordinates, so the menu must add no
    // offset.
    menu->setPosition({0, 0});
    addChild(menu, 2);
    return true;
}

void StartPlaceholderLayer::gotoFreeMode() {
    if (leaving_) return;
    LoadingLayer* loading = LoadingLayer::create();
    if (!loading) {
        engine::log("StartPlaceholderLayer: no loading layer; staying on the start screen");
        return;
    }
    // Set only once a loading layer exists, so a failed press can be tried again while a second
    // press after success does nothing.
    leaving_ = true;
    loading->setCurrentAndNextLayer(this, new MainGameLayer(MainGameLayer::kFreeModeLevel));
}

} // namespace game
