#pragma once
// A layer of buttons.
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// The touch priority a menu registers with unless told otherwise.
inline constexpr int kMenuTouchPriority = -128;

/// A layer holding MenuItems (its children). It registers a swallowing touch handler with its
/// touch priority (`kMenuTouchPriority` unless `setTouchPriority` says otherwise) and claims a
/// touch only when it begins on an enabled, visible item: that item is `selected()`. Moving off
/// it unselects it, moving onto another item selects that one; lifting the touch on an item
/// calls its `unselected()` and then `activate()`; a cancelled touch only unselects.
///
/// A menu sits at (0, 0) and covers the design area: item positions are in the parent's space.
/// Items of equal z overlapping: the one added last (drawn on top) takes the touch.
class Menu : public Layer {
public:
    /// A new, autoreleased, empty menu.
    static Menu* create();
    /// A new, autoreleased menu holding `items` (nulls are skipped).
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    /// Second construction phase.
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    /// A disabled menu claims no touches (a touch under way is dropped and its item unselected).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// Lines the items up in a row centred on the menu's origin, `padding` points apart.
    void alignItemsHorizontally(float padding = 5);
    /// Lines the items up in a column centred on the menu's origin, `padding` points apart,
    /// the first item at the top.
    void alignItemsVertically(float padding = 5);

    /// The item under a world point: enabled, visible, topmost first; or nullptr.
    MenuItem* itemAt(Vec2 worldPoint) const;
    /// The item a touch is on, or nullptr.
    MenuItem* selectedItem() const { return selectedItem_.get(); }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

protected:
    Menu() = default;

private:
    std::vector<MenuItem*> items() const;
    bool isShown() const;
    void dropTouch();

    bool enabled_ = true;
    int touchId_ = -1;
    RefPtr<MenuItem> selectedItem_;
};

} // namespace engine
