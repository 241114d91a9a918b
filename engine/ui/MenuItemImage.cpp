/*
 * Turns picture file names into sprites and passes them to the sprite item's initialiser, with the
 * shorter overload supplying an empty name for the disabled picture.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// An empty name gives null, which `initWithImages` accepts for the selected and disabled states
// but refuses for the normal one.
Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    return createWith(new MenuItemImage, [&](MenuItemImage* item) {
        return item->initWithImages(spriteOrNull(normalFile), spriteOrNull(selectedFile),
                                    spriteOrNull(disabledFile), std::move(callback));
    });
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
}

} // namespace engine
