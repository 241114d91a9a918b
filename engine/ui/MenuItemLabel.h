#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// A text button: a menu item shown by a label (or any node). Pressed, it grows to 1.2 times
/// its size in 0.1 s and shrinks back when the touch leaves; disabled, its label turns grey.
class MenuItemLabel : public MenuItem {
public:
    /// A new, autoreleased item showing `label`; null without a label.
    static MenuItemLabel* create(Node* label, MenuCallback callback = {});
    /// A new, autoreleased item showing `text` in a Label of `fontName` at `fontSize`; null
    /// when the font cannot be found.
    static MenuItemLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                 MenuCallback callback = {});

    /// Second construction phase.
    virtual bool initWithLabel(Node* label, MenuCallback callback);

    Node* label() const { return label_; }
    /// Colour of the label while disabled ((126, 126, 126) by default).
    void setDisabledColor(Color3B color);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

private:
    Node* label_ = nullptr; // a child
    Color3B enabledColor_ = colors::white;
    Color3B disabledColor_ = {126, 126, 126};
    float restScale_ = 1;
};

} // namespace engine
