/*
 * Gives a sprite menu item its press feedback and limits how often taps are acted on. Pressing and
 * releasing run the base handling first, then scale or tint the button as its scale flag says. A
 * tap is timed against one timestamp shared by all these buttons, read from a replaceable clock,
 * so a tap on one button can hold back the next on another.
 */
#include "game/screens/SoundMenuItem.h"

#include <chrono>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/audio/VXAudio.h"
#include "game/screens/ActionEffects.h"

namespace game {

namespace {

constexpr float kPressFeedbackSeconds = 0.1f;
constexpr float kPressedScale = 0.9f;
constexpr float kWobbleSeconds = 0.4f;
constexpr engine::Color3B kPressedTint{200, 200, 200};
constexpr engine::Color3B kReleasedTint{255, 255, 255};

// Built on first use, so it is ready even when called during static initialisation.
std::function<double()>& clockSource() {
    static std::function<double()> source;
    return source;
}

} // namespace

SoundMenuItem* SoundMenuItem::create(engine::Node* normalImage, engine::MenuCallback action, bool scaleEffect,
                                     double minClickInterval, bool playClickSound) {
    return engine::createWith(new SoundMenuItem, [&](SoundMenuItem* item) {
        return item->initWithImage(normalImage, std::move(action), scaleEffect, minClickInterval, playClickSound);
    });
}

bool SoundMenuItem::initWithImage(engine::Node* normalImage, engine::MenuCallback action, bool scaleEffect,
                                  double minClickInterval, bool playClickSound) {
    if (!initWithImages(normalImage, nullptr, nullptr, std::move(action))) return false;
    scaleEffect_ = scaleEffect;
    minClickInterval_ = minClickInterval;
    playClickSound_ = playClickSound;
    menuSlot_ = 0;
    return true;
}

double SoundMenuItem::wallClockSeconds() {
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    long long seconds = sinceEpoch / 1000000;
    long long micros = sinceEpoch % 1000000;
    // Whole milliseconds are kept and the rest is cut off: 1234567 microseconds gives 1 s and 234
    // ms, so 1.234.
    return (static_cast<double>(seconds) * 1000 + static_cast<double>(micros / 1000)) / 1000;
}

void SoundMenuItem::setClockSource(std::function<double()> source) { clockSource() = std::move(source); }

double SoundMenuItem::now() { return clockSource() ? clockSource()() : wallClockSeconds(); }

void SoundMenuItem::tintTo(engine::Color3B color) {
    setColor(color);
    if (engine::Node* image = normalImage()) {
        for (engine::Node* child : image->children()) child->setColor(color);
    }
}

void SoundMenuItem::selected() {
    MenuItemSprite::selected();
    if (scaleEffect_) {
        runAction(engine::ScaleTo::create(kPressFeedbackSeconds, kPressedScale));
    } else {
        tintTo(kPressedTint);
    }
}

void SoundMenuItem::unselected() {
    MenuItemSprite::unselected();
    if (scaleEffect_) {
        // The target is absolute, not the scale before the press, so the scale effect suits only
        // buttons that rest at 1; the start screen's breathing and stretched buttons use the tint
        // instead.
        runAction(engine::ScaleTo::create(kPressFeedbackSeconds, 1.0f));
    } else {
        tintTo(kReleasedTint);
    }
}

void SoundMenuItem::activate() {
    if (!isEnabled()) return; // a disabled button neither acts nor counts as a tap
    double tappedAt = now();
    double sinceLastTap = tappedAt - s_lastClickTime;
    // A wall clock set back must not leave every button dead until it catches up again.
    if (sinceLastTap < 0 || sinceLastTap >= minClickInterval_) {
        engine::RefPtr<SoundMenuItem> keep(this); // the action may remove the button
        MenuItemSprite::activate();
        if (scaleEffect_) runAction(ActionEffects::jellyEffect(kWobbleSeconds, 0));
        if (playClickSound_) VXAudio::sound.play(kClickSoundKey);
    }
    // Ignored taps restart the interval too: with 0.4 s, taps at 10.0, 10.3 and 10.6 act only
    // once, at 10.0. The time was read before the action ran, so a slow action does not lengthen
    // the wait.
    s_lastClickTime = tappedAt;
}

} // namespace game
