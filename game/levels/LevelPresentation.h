#pragma once
// The introduction of a copy-mode level: the level's princess on the play background, the spoken
// tip in a text box, and a next button; the play scene of the level follows.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/app/BuiltAhead.h"
#include "game/model/ModelSprite.h"

namespace engine {
class Label;
class Menu;
class Sprite;
}

namespace game {

class ModelSprite;
class SoundMenuItem;

/// What "lvlTip.plist" says about one level.
struct LevelTip {
    std::string text;  ///< in the device's language; empty when the entry has none
    std::string sound; ///< a sound key, or empty
    float delay = 0;   ///< seconds from the text to the play scene; 0 when missing or unreadable
};

/// The screen before a copy-mode level. 0.8 s after it is built the level's tip appears in the
/// text box at the bottom and its voice line plays; the play scene of the level follows after
/// the tip's delay, or at once on the next button in the top-right corner (which works from the
/// start), only once either way. The back key has no handling here.
class LevelPresentation : public engine::Layer, public BuiltAhead {
public:
    /// Seconds from building the screen to showing the tip.
    static constexpr float kTextDelay = 0.8f;
    /// The tips file: an array with one dictionary per level ("en", "zh", "sound", "delay").
    static constexpr const char* kTipsFile = "lvlTip.plist";
    /// The tip's font, its size on a 640-point-high design, and its colour.
    static constexpr const char* kFontName = "ec.ttf";
    static constexpr float kFontSizeFor640 = 15;

    /// Constructs without building: the loading layer calls `init`.
    explicit LevelPresentation(int levelIdx) : levelIdx_(levelIdx) {}
    ~LevelPresentation() override = default;

    /// Builds the background, the princess, the next button and the empty text box, and
    /// schedules `showText` after 0.8 s. False when the text box or the button cannot be made.
    bool init() override;
    /// Builds the model ahead, a part a call (see ModelSprite::buildStep); init then adds it.
    bool buildAhead() override;
    /// Shows the tip, plays its voice and schedules `gotoLevelMain` after its delay.
    void showText();
    /// Leaves for the play scene of the level, through the loading layer; once only.
    void gotoLevelMain();

    /// The entry of `levelIdx` in the tips file, in the current device language. A missing or
    /// broken entry is logged and reads as empty (the level then starts at once).
    static LevelTip readTip(int levelIdx);

    int levelIdx() const { return levelIdx_; }
    bool isLeaving() const { return leaving_; }
    engine::Menu* nextMenu() const { return nextMenu_; }
    SoundMenuItem* nextButton() const { return nextButton_; }
    engine::Sprite* textBg() const { return textBg_; }
    /// The tip's label, null until the text is shown.
    engine::Label* tipLabel() const { return tipLabel_; }
    ModelSprite* model() const { return model_; }

private:
    int levelIdx_ = 0;
    bool leaving_ = false;
    engine::Menu* nextMenu_ = nullptr;     // child
    SoundMenuItem* nextButton_ = nullptr;  // in the menu
    engine::Sprite* textBg_ = nullptr;     // child
    engine::Label* tipLabel_ = nullptr;    // child of the text box
    ModelSprite* model_ = nullptr;         // child
    engine::RefPtr<ModelSprite> modelAhead_; // built ahead of init, until init adds it
};

} // namespace game
