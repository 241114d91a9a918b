#pragma once
// A sprite drawn through a hue, saturation and lightness adjustment.
#include <string>

#include "engine/nodes/Sprite.h"

namespace game {

/// A sprite whose picture passes through an HSL adjustment on the graphics processor: a hue
/// shift H in degrees (-180 to +180), a saturation change S in percent (-100 to +100) and a
/// lightness gain L in percent. All three start at 0, which leaves the picture unchanged.
/// Fully transparent texels are discarded; the node's colour and opacity are not used.
class HSLSprite : public engine::Sprite {
public:
    /// A sprite of picture `fileName` in HSL mode, or null when it cannot be loaded.
    static HSLSprite* create(const std::string& fileName);
    /// A sprite showing all of `texture` in HSL mode, or null when `texture` is null.
    static HSLSprite* createWithTexture(engine::Texture2D* texture);
    ~HSLSprite() override;

    /// Builds and installs the HSL program and finds its "uH", "uS" and "uL" uniforms.
    void enableHSLMode();

    /// The hue shift in degrees; used from the next draw.
    void setH(float h) { h_ = h; }
    float getH() const { return h_; }
    /// The saturation change in percent.
    void setS(float s) { s_ = s; }
    float getS() const { return s_; }
    /// The lightness gain in percent.
    void setL(float l) { l_ = l; }
    float getL() const { return l_; }

    /// Draws the quad through the HSL program with the present H, S and L.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

protected:
    HSLSprite() = default;

private:
    float h_ = 0, s_ = 0, l_ = 0;
    int hLocation_ = -1, sLocation_ = -1, lLocation_ = -1;
};

} // namespace game
