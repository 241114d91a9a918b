#pragma once
// A sprite coloured on the graphics processor: unchanged, multiplied by one colour, or walking
// through one of eight built-in multi-colour programmes one step at a time.
#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/nodes/Sprite.h"

namespace game {

/// A sprite that shows its picture either unchanged (the standard sprite program) or multiplied
/// channel by channel by a designating colour (its own tint program, which ignores the node's
/// colour and opacity). The colours (n, n, n) with n from 1 to 8 are sentinels naming a
/// multi-colour programme: after `showDesignatingColor(sentinel)` and `bindCurIsMulticolor()`,
/// each `radomMultiColorWithBind()` shows the programme's next colour (type 1 a random blue,
/// types 2 to 8 gradients of 80 steps a segment). The owner steps it before each stamp.
class ColorSprite : public engine::Sprite {
public:
    /// The designating colour of a fresh sprite.
    static constexpr engine::Color3B kInitialColor{44, 44, 44};
    /// Steps in one gradient segment.
    static constexpr int kStepsPerSegment = 80;
    /// The scale a multi-colour step gives the sprite.
    static constexpr float kMultiColorScale = 3.0f;

    /// A sprite of picture `fileName`, or null when it cannot be loaded.
    static ColorSprite* create(const std::string& fileName);
    /// A sprite showing all of `texture`, or null when `texture` is null.
    static ColorSprite* createWithTexture(engine::Texture2D* texture);
    ~ColorSprite() override;

    /// Sprite initialisation, then the untinted state with colour (44, 44, 44), multi-colour
    /// type 0 and both counters 0.
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;
    using engine::Sprite::initWithTexture;

    /// Stores `color`. Leaving the untinted state builds and installs a new tint program;
    /// while tinted only the colour changes, used at the next draw.
    void showDesignatingColor(engine::Color3B color);
    /// Back to the standard sprite program (picture unchanged); nothing when already untinted.
    void showOriginallyColor();
    /// True while the sprite draws with the standard sprite program.
    bool isShowOriginallyColor() const { return untinted_; }
    /// The stored designating colour.
    engine::Color3B getCurrentDesignatingColor() const { return designatingColor_; }

    /// Classifies the designating colour: (n, n, n) with n from 1 to 8 gives n, anything else 0.
    /// Stores the result as the multi-colour type and returns it; the counters are kept.
    int bindCurIsMulticolor();
    /// One step of the multi-colour programme: nothing for type 0; otherwise scale 3 and the
    /// programme's next colour shown with `showDesignatingColor`.
    void radomMultiColorWithBind();
    /// start + switch count × (end − start) / 80, in integers truncated toward zero.
    int getGradationValueBySwitchCount(int start, int end) const;

    /// Bakes the present appearance (with children) into a new autoreleased plain sprite on a
    /// canvas the size of the bounding box, blend ONE, ONE_MINUS_SRC_ALPHA. The canvas stores
    /// the picture upside down: the caller flips the sprite vertically. Null when the bounding
    /// box is smaller than one pixel or no canvas can be made.
    engine::Sprite* getCurrentColorSprite();

    /// Steps taken in the current gradient segment (0 to 79).
    int switchCount() const { return switchCount_; }
    /// The current gradient segment.
    int segmentIndex() const { return segmentIndex_; }
    /// The multi-colour type set by the last `bindCurIsMulticolor`.
    int multiColorType() const { return multiColorType_; }

    /// Draws the picture unchanged, or through the tint program with "colorChange" set from
    /// the designating colour.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

protected:
    ColorSprite() = default;

private:
    void installTintProgram();
    void showGradientStep();

    int switchCount_ = 0;
    int segmentIndex_ = 0;
    int multiColorType_ = 0;
    bool untinted_ = true;
    int colorLocation_ = -1;
    engine::Color3B designatingColor_ = kInitialColor;
};

} // namespace game
