#pragma once
// The small modal pop-up through which the player rates the game or writes to its makers.
#include "engine/nodes/LayerColor.h"

namespace engine {
class Sprite;
}

namespace game {

class SoundMenuItem;

/// A black layer of opacity 180 over the whole screen holding the info card with its close,
/// contact and rate buttons. While open it takes every touch (priority -138, swallowing; its
/// buttons share the priority and are asked first) and the back key, which closes it. It opens
/// by scaling from 1.1 to 1 in 0.2 s with "Common:popup" and closes by scaling to 1.1 in 0.2 s,
/// then removes itself, with "Common:close". When it goes it purges unused textures.
class InfoDialog : public engine::LayerColor {
public:
    /// The touch priority of the pop-up and its buttons.
    static constexpr int kTouchPriority = -138;

    /// A new, autoreleased pop-up, or null when it cannot be built.
    static InfoDialog* create();
    ~InfoDialog() override;

    /// Builds the pop-up and starts its opening; false when a part cannot be built.
    bool init() override;

    /// The rate button: asks the host for its rating request. The pop-up stays open.
    void callBackForRateus();
    /// The contact button: asks the host for a mail to the makers. The pop-up stays open.
    void callBackForContactus();
    /// The close button: stops listening to the back key and closes.
    void callBackForCloseBtn();
    /// Runs the closing: scale to 1.1 in 0.2 s, then remove itself; plays "Common:close".
    void hidden();

    /// Takes every touch while open.
    bool onTouchBegan(const engine::Touch& touch) override;
    /// The back key closes the pop-up, as its close button does.
    void onBackKey() override;

protected:
    InfoDialog() = default;
};

} // namespace game
