/*
 * Keeps up to three image nodes as children and makes one visible according to the enabled and
 * selected flags of the base class. The image setters share one replacement routine. State changes
 * let the base update its flags first and then work out visibility afresh, so nothing depends on
 * which image was shown before.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kNormalZ = 0, kSelectedZ = 1, kDisabledZ = 2;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createWith(new MenuItemSprite, [&](MenuItemSprite* item) {
        return item->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!normal) {
        log("MenuItemSprite: a menu item needs a normal image");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Takes the field by reference so that the field and the child list change together. Null empties
// the slot. The parent check comes before the removal, so a refused image leaves the old one in
// place.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    if (image == slot) return;
    if (image && image->parent()) {
        log("MenuItemSprite: an image that already has a parent is refused");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition({0, 0});
        addChild(image, z);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;
    replaceImage(normal_, image, kNormalZ);
    // The field differs from `image` after a refusal; the content size then keeps fitting the
    // image still in use.
    if (normal_ == image) setContentSize(image->contentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image, kSelectedZ); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, kDisabledZ); }

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    // Disabled outranks selected: an item that is both shows the disabled image, or the normal one
    // if there is none.
    if (!isEnabled() && disabled_) shown = disabled_;
    else if (isEnabled() && isSelected() && selected_) shown = selected_;
    for (Node* image : {normal_, selected_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

} // namespace engine
