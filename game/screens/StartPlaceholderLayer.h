#pragma once
// Stands in for the start screen until it exists: where "done" and "home" of the play scene lead.
#include "engine/scene/Layer.h"

namespace game {

class SoundMenuItem;

/// A plain layer with a title label and one button that starts free mode again (through the
/// loading layer, as every change of screen does). Constructed like the start screen, with a
/// flag for opening the level select, which this stand-in has not got.
class StartPlaceholderLayer : public engine::Layer {
public:
    /// Constructs without initialising; the loading layer initialises it.
    explicit StartPlaceholderLayer(bool openLevelSelect) : openLevelSelect_(openLevelSelect) {}

    /// Builds the label and the free-mode button.
    bool init() override;
    /// The button's action: leaves for a new free-mode play scene.
    void gotoFreeMode();

    SoundMenuItem* freeModeButton() const { return freeModeButton_; }
    bool wantsLevelSelect() const { return openLevelSelect_; }

private:
    bool openLevelSelect_ = false;
    bool leaving_ = false;
    SoundMenuItem* freeModeButton_ = nullptr; // in a menu child
};

} // namespace game
