/*
 * Routes one finger at a time to the buttons among its children, and lays them out in a row or a
 * column. A touch is claimed only when it begins on a usable item; touchId_ and selectedItem_ then
 * follow it until it is lifted, cancelled or dropped. An item's callback may remove the item or
 * the menu, so lifting a touch holds references to both and clears the touch state before calling
 * out.
 */
#include "engine/ui/Menu.h"

#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithItems(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return createWith(new Menu, [&](Menu* menu) { return menu->initWithItems(items); });
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition({0, 0});
    setTouchPriority(kMenuTouchPriority);
    setSwallowsTouches(true);
    for (MenuItem* item : items)
        if (item) addChild(item);
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedHandler(this, touchPriority(), true);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> found;
    for (Node* child : children())
        if (auto* item = dynamic_cast<MenuItem*>(child)) found.push_back(item);
    return found;
}

bool Menu::isShown() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const std::vector<MenuItem*> all = items();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        MenuItem* item = *it;
        // Hidden and disabled items are passed over and do not block, so an enabled item beneath
        // one can still be hit.
        if (!item->isVisible() || !item->isEnabled()) continue;
        const Vec2 local = item->convertToNodeSpace(worldPoint);
        if (Rect{{0, 0}, item->contentSize()}.contains(local)) return item;
    }
    return nullptr;
}

void Menu::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) dropTouch();
}

void Menu::dropTouch() {
    touchId_ = -1;
    // Moving the reference out keeps the item alive through unselected(), while selectedItem_ is
    // already empty if that call comes back here.
    if (RefPtr<MenuItem> item = std::move(selectedItem_)) {
        selectedItem_.reset();
        item->unselected();
    }
}

bool Menu::onTouchBegan(const Touch& touch) {
    if (touchId_ >= 0) {
        if (touch.id() != touchId_) return false; // one finger at a time
        dropTouch();                               // the same id again: the old touch is gone
    }
    if (!enabled_ || !isShown()) return false;
    MenuItem* item = itemAt(touch.location());
    if (!item) return false;
    touchId_ = touch.id();
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (touch.id() != touchId_) return;
    MenuItem* item = itemAt(touch.location());
    if (item == selectedItem_.get()) return;
    RefPtr<Menu> keep(this);
    if (RefPtr<MenuItem> old = std::move(selectedItem_)) {
        selectedItem_.reset();
        old->unselected();
    }
    // Off every item this becomes null while touchId_ stays, so sliding back on selects again, and
    // lifting in between activates nothing.
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(const Touch& touch) {
    if (touch.id() != touchId_) return;
    RefPtr<Menu> keep(this); // activation may close the menu's pop-up
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_.reset();
    touchId_ = -1;
    if (!item) return;
    item->unselected();
    // Checked again because unselected() may have removed or disabled the item.
    if (item->parent() == this && item->isEnabled()) item->activate();
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (touch.id() != touchId_) return;
    RefPtr<Menu> keep(this);
    dropTouch();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Done before the removal, so the item is unselected while still a child and no later lift can
    // activate it.
    if (child && child == selectedItem_.get()) dropTouch();
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    dropTouch();
    Layer::onExit();
}

void Menu::alignItemsHorizontally(float padding) {
    const std::vector<MenuItem*> all = items();
    if (all.empty()) return;
    // Starts one padding short because the loop adds one per item: two items 40 wide, 5 apart,
    // make 85, so their centres land at -22.5 and 22.5.
    float width = -padding;
    for (MenuItem* item : all) width += item->contentSize().width * item->scaleX() + padding;
    float x = -width / 2;
    for (MenuItem* item : all) {
        const float w = item->contentSize().width * item->scaleX();
        // Places the item's centre, which relies on the (0.5, 0.5) anchor set by the MenuItem
        // constructor.
        item->setPosition({x + w / 2, 0});
        x += w + padding;
    }
}

void Menu::alignItemsVertically(float padding) {
    const std::vector<MenuItem*> all = items();
    if (all.empty()) return;
    float height = -padding;
    for (MenuItem* item : all) height += item->contentSize().height * item->scaleY() + padding;
    // Starts at the top edge and works down: two items 30 tall, 10 apart, make 70, so their
    // centres land at 20 and -20.
    float y = height / 2;
    for (MenuItem* item : all) {
        const float h = item->contentSize().height * item->scaleY();
        item->setPosition({0, y - h / 2});
        y -= h + padding;
    }
}

} // namespace engine
