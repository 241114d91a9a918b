#pragma once
#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace engine {

/// A sprite menu item built from picture files (through the texture cache).
class MenuItemImage : public MenuItemSprite {
public:
    /// A new, autoreleased item; null when the normal picture cannot be loaded. Empty names
    /// (and pictures that fail to load, with a log line) leave that state without an image.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback = {});
    /// A new, autoreleased item with a normal and a selected picture.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback = {});

protected:
    MenuItemImage() = default;
};

} // namespace engine
