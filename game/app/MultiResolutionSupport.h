#pragma once
// The design resolution every screen is laid out in, and the folders resources are found in.

namespace engine {
class Node;
}

namespace game {

/// Set once at launch, before the first scene runs.
class MultiResolutionSupport {
public:
    /// The design width and height in points (portrait).
    static constexpr float kDesignWidth = 768.0f;
    static constexpr float kDesignHeight = 1152.0f;

    /// Sets the design resolution 768 × 1152 with the no-border policy, then the resource
    /// search paths "image", "datalist", "fonts", "particles" and, on a Chinese device, "zh-cn/".
    static void setMultiResolutionEnable();

    /// Scales `body`, a pop-up centred on the visible area, down so that it and `standOut` (a
    /// child of the body that reaches past its edge, such as a close button; may be null) keep
    /// kPopupMargin points from the visible edges. Leaves the scale at 1 where it fits already,
    /// as on 9:16 and 3:4 screens; a tall phone shows fewer points across than the pop-ups need.
    static void fitToVisibleArea(engine::Node* body, const engine::Node* standOut);
    static constexpr float kPopupMargin = 6.0f;
};

} // namespace game
