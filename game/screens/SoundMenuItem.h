#pragma once
// The game's button: a sprite menu item with press feedback, a click sound and a shared
// minimum interval between the taps it acts on.
#include <cstdint>
#include <functional>

#include "engine/ui/MenuItemSprite.h"

namespace game {

/// A menu item shown by one image. Pressed, it shrinks to 0.9 (scale effect) or turns grey
/// (200, 200, 200) with the image's children; released, it returns to scale 1 or white. A tap
/// is acted on only when at least `minClickInterval` seconds have passed since the previous tap
/// on any SoundMenuItem, acted on or not (or the clock was set back); an acted-on tap calls the action first, then wobbles
/// (scale effect) and plays "Common:button02" (click sound). Every button of the game uses 0.4 s.
class SoundMenuItem : public engine::MenuItemSprite {
public:
    /// The interval every button of the game uses.
    static constexpr double kDefaultClickInterval = 0.4;
    /// The sound key of a click.
    static constexpr const char* kClickSoundKey = "Common:button02";

    /// A new, autoreleased button showing `normalImage`, calling `action` with itself on a tap;
    /// null (the half-built item destroyed) when the item cannot be initialised.
    static SoundMenuItem* create(engine::Node* normalImage, engine::MenuCallback action, bool scaleEffect,
                                 double minClickInterval, bool playClickSound);
    /// The same with a member function of `target` (not retained) as the action; it receives the
    /// button as its sender.
    template <class T, class Sender>
    static SoundMenuItem* create(engine::Node* normalImage, T* target, void (T::*selector)(Sender*), bool scaleEffect,
                                 double minClickInterval, bool playClickSound) {
        return create(
            normalImage,
            [target, selector](engine::MenuItem* item) { (target->*selector)(static_cast<SoundMenuItem*>(item)); },
            scaleEffect, minClickInterval, playClickSound);
    }

    /// Second construction phase.
    bool initWithImage(engine::Node* normalImage, engine::MenuCallback action, bool scaleEffect,
                       double minClickInterval, bool playClickSound);

    /// Pressed: the engine's handling, then the press feedback.
    void selected() override;
    /// Released (touch moved off, lifted or cancelled): the engine's handling, then the feedback undone.
    void unselected() override;
    /// Tapped: acts (action, wobble, sound) unless the previous tap on any button was too recent.
    void activate() override;

    bool scaleEffect() const { return scaleEffect_; }
    void setScaleEffect(bool on) { scaleEffect_ = on; }
    double minClickInterval() const { return minClickInterval_; }
    void setMinClickInterval(double seconds) { minClickInterval_ = seconds; }
    bool playClickSound() const { return playClickSound_; }
    void setPlayClickSound(bool on) { playClickSound_ = on; }
    /// Free for the owner (the side menu keeps each button's place in it); 0 at creation.
    int32_t menuSlot() const { return menuSlot_; }
    void setMenuSlot(int32_t slot) { menuSlot_ = slot; }

    /// The wall clock in seconds, to the millisecond.
    static double wallClockSeconds();
    /// Replaces the clock taps are timed with (tests time them in frame time); an empty function
    /// restores the wall clock.
    static void setClockSource(std::function<double()> source);

    /// The time of the most recent tap on any button, acted on or not; 0 at start-up.
    static inline double s_lastClickTime = 0;

protected:
    SoundMenuItem() = default;

private:
    static double now();
    void tintTo(engine::Color3B color);

    bool scaleEffect_ = false;
    double minClickInterval_ = kDefaultClickInterval;
    bool playClickSound_ = false;
    int32_t menuSlot_ = 0;
};

} // namespace game
