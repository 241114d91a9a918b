#pragma once
// The design resolution every screen is laid out in, and the folders resources are found in.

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
};

} // namespace game
