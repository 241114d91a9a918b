#pragma once
#include "engine/ui/MenuItem.h"

namespace engine {

/// A menu item shown by images (usually Sprites, any node will do): the normal image, and
/// optionally one for the selected state and one for the disabled state, each shown alone when
/// its state holds (the normal image where the state has none). The item takes the normal
/// image's content size; the images sit at its bottom-left corner. Colour and opacity set on
/// the item reach the images.
class MenuItemSprite : public MenuItem {
public:
    /// A new, autoreleased item; `normal` is required, `selected` and `disabled` may be null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback = {});
    /// A new, autoreleased item with a normal and a selected image.
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback = {});

    /// Second construction phase; false without a normal image.
    virtual bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    /// Replaces an image (the old one is removed). The normal image sets the content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

    /// Shows the image of the current state and hides the others.
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image, int z);

    Node* normal_ = nullptr;   // children of the item
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace engine
