#pragma once
// The base of every button a Menu holds.
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem;

/// What a menu item calls when it is activated; the item is the sender.
using MenuCallback = std::function<void(MenuItem*)>;

/// A button inside a Menu. The menu drives it: `selected()` when a touch goes down on it or
/// moves onto it, `unselected()` when the touch leaves it, lifts or is cancelled, and
/// `activate()` right after `unselected()` when the touch lifts on it. Subclasses override these
/// to add feedback (call the base). Its touch area is its content rectangle.
class MenuItem : public Node {
public:
    /// A new, autoreleased item with no look of its own.
    static MenuItem* create(MenuCallback callback = {});
    ~MenuItem() override;

    /// Second construction phase.
    virtual bool initWithCallback(MenuCallback callback);
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    /// Calls the callback when enabled.
    virtual void activate();
    /// A touch is on the item.
    virtual void selected();
    /// No touch is on the item any more.
    virtual void unselected();
    bool isSelected() const { return selected_; }

    /// A disabled item ignores touches (and `activate`).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// The touch area in the parent's (the menu's) space.
    Rect rect() const { return boundingBox(); }

protected:
    MenuItem();

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
