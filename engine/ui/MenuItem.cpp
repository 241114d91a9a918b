/*
 * A button with no looks of its own: it keeps enabled and selected flags and runs a callback when
 * activated.
 */
#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create(MenuCallback callback) {
    return createWith(new MenuItem, [&](MenuItem* item) { return item->initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this); // the callback may remove the item
    // Runs a copy, so the function being executed survives if callback_ changes or the item lets
    // go of it.
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

} // namespace engine
