#pragma once
// The design resolution every screen is laid out in, and the folders resources are found in.

#include "engine/base/Geometry.h"

namespace engine {
class LayerColor;
class Node;
}

namespace game {

/// Set once at launch, before the first scene runs.
class MultiResolutionSupport {
public:
    /// The design width and height in points (portrait).
    static constexpr float kDesignWidth = 768.0f;
    static constexpr float kDesignHeight = 1152.0f;

    /// The least design width that shows, what a 9:16 screen shows: on taller phones the whole
    /// of it stays on screen and the visible height grows past 1152 instead.
    static constexpr float kLeastVisibleWidth = 648.0f;

    /// Sets the design resolution 768 × 1152 with the no-border policy, keeping at least
    /// kLeastVisibleWidth visible, then the resource search paths "image", "datalist", "fonts",
    /// "particles" and, on a Chinese device, "zh-cn/".
    static void setMultiResolutionEnable();

    /// The visible part of the design area: what a capture of the screen holds, so that a photo
    /// taken on a tall phone is the one a 9:16 phone takes (648 × 1152; 768 × 1024 on 3:4).
    static engine::Rect designVisibleRect();

    /// Scales `picture`, a full-screen picture centred on the visible area, up (never down) so
    /// that it covers the visible area: a safety for screens taller than the tallest art.
    static void coverVisibleArea(engine::Node* picture);

    /// Makes the colour of `veil`, a pop-up's full-screen layer at the design origin, cover the
    /// whole visible area, the rows a tall phone shows past the design's top and bottom too.
    static void veilVisibleArea(engine::LayerColor* veil);

    /// Scales `body`, a pop-up centred on the visible area, down so that it and `standOut` (a
    /// child of the body that reaches past its edge, such as a close button; may be null) keep
    /// kPopupMargin points from the visible edges. Leaves the scale at 1 where it fits already,
    /// as on every shape from 3:4 to 9:21; a shape outside them may show less than a pop-up needs.
    static void fitToVisibleArea(engine::Node* body, const engine::Node* standOut);
    static constexpr float kPopupMargin = 6.0f;
};

} // namespace game
