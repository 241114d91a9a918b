/*
 * Routes input from two sources, platform events and script commands, to the same places. Touches
 * go to the director, text goes to the active edit box, and whatever differs between hosts goes
 * through the callbacks in the host's input struct. Platform touches arrive in frame pixels and
 * pass unchanged, while script touches are design points and are converted first.
 */
#include "hosts/common/HostInput.h"

#include "hosts/common/HostServices.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"

namespace hosts {

using engine::Director;
using engine::PlatformEventType;
using engine::Vec2;

void pressBackKey() {
    HostServices* host = hostServices();
    if (host && host->onBack()) return;
    Director::instance().dispatchBackKey();
}

// Scales into the viewport, then flips y. With a viewport origin y of 100, a scale of 2 and a
// frame height of 1000, design y 50 becomes 200 from the bottom and 800 from the top.
Vec2 designToPixels(Vec2 design) {
    const Director& director = Director::instance();
    const engine::Rect viewport = director.viewportRect();
    const float x = viewport.origin.x + design.x * director.viewScaleX();
    const float yUp = viewport.origin.y + design.y * director.viewScaleY();
    return {x, director.frameSize().height - yUp};
}

ScriptActions scriptActionsFor(const HostInput& input) {
    ScriptActions actions;
    // The conversion runs at each touch, not when the actions are built, so a resize in between is
    // taken into account.
    actions.down = [](Vec2 p) { Director::instance().dispatchTouchBegan(0, designToPixels(p)); };
    actions.move = [](Vec2 p) { Director::instance().dispatchTouchMoved(0, designToPixels(p)); };
    actions.up = [](Vec2 p) { Director::instance().dispatchTouchEnded(0, designToPixels(p)); };
    actions.back = input.backKey;
    actions.background = input.enterBackground;
    actions.foreground = input.enterForeground;
    actions.type = [](const std::string& text) { engine::EditBox::insertTextIntoActive(text); };
    actions.shot = input.shot;
    actions.quit = input.quit;
    return actions;
}

void dispatchPlatformEvent(const engine::PlatformEvent& e, const HostInput& input) {
    Director& director = Director::instance();
    switch (e.type) {
    case PlatformEventType::TouchBegan: director.dispatchTouchBegan(e.touchId, {e.x, e.y}); break;
    case PlatformEventType::TouchMoved: director.dispatchTouchMoved(e.touchId, {e.x, e.y}); break;
    case PlatformEventType::TouchEnded: director.dispatchTouchEnded(e.touchId, {e.x, e.y}); break;
    case PlatformEventType::BackKey: input.backKey(); break;
    case PlatformEventType::TextInput: engine::EditBox::insertTextIntoActive(e.text); break;
    case PlatformEventType::TextBackspace: engine::EditBox::deleteBackwardInActive(); break;
    case PlatformEventType::EnterBackground: input.enterBackground(); break;
    case PlatformEventType::EnterForeground: input.enterForeground(); break;
    case PlatformEventType::Resized: director.setFrameSize({e.x, e.y}); break;
    case PlatformEventType::Quit:
        // Calling an empty std::function throws, and this is the only callback tested for it; the
        // background and foreground ones must be set before their events arrive.
        if (input.windowClosed) input.windowClosed();
        break;
    }
}

} // namespace hosts
