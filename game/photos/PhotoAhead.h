#pragma once
// The bottom of a photo drawn in quiet frames before the photo is taken.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
class RenderTexture;
class Sprite;
class Texture2D;
class GLProgram;
}

namespace game {

/// A photo canvas whose bottom layers were drawn ahead: the background, then the lowest pictures
/// of the figure that are plain sprites. Drawing a photo at once costs several frames' worth of
/// rendering on a small phone; the camera flash leaves quiet frames in which these layers are
/// drawn, and the capture then draws only what lies above them. Every sprite drawn ahead is
/// noted as it was drawn (texture and its content version, rectangle, flips, colour, opacity,
/// transform, blending, program); the capture uses the canvas only when each would be drawn the
/// same now, and otherwise draws the whole photo itself.
class PhotoAhead {
public:
    /// Starts a canvas of `width` × `height` pixels, cleared, with `background` (when not null)
    /// drawn at its present place (the caller has put it where the photo shows it). False when
    /// no canvas can be made or the background is not a plain sprite without children.
    bool startCanvas(int width, int height, engine::Sprite* background);
    /// Draws `figure`'s own picture and its leading children that are plain sprites without
    /// children, placed by the figure's present transform, into the canvas. Nothing is drawn
    /// for a figure with children under its own picture or whose opacity cascades.
    void drawFigureBottom(engine::Sprite* figure);

    /// The canvas when everything drawn ahead would be drawn the same now (`background`, null
    /// when the canvas was started without one, and `figure` placed as for the photo), else null; either way the canvas is handed over and
    /// forgotten. `figureChildrenDrawn` is how many of the figure's leading children it holds
    /// (0: the figure's own picture is not in it either).
    engine::RenderTexture* take(engine::Sprite* background, engine::Sprite* figure, size_t& figureChildrenDrawn);
    /// Visits `figure` into the canvas being drawn, leaving out what `take` said the canvas
    /// holds: its own picture (drawn at opacity 0, which leaves every pixel as it is) and its
    /// first `childrenDrawn` children. The figure's own steps of a visit still run.
    static void visitFigureRest(engine::Sprite* figure, size_t childrenDrawn);
    /// Forgets the canvas.
    void drop();
    bool hasCanvas() const { return canvas_.get() != nullptr; }
    bool hasFigureBottom() const { return figure_ != nullptr; }

private:
    struct SpriteLook {
        const engine::Node* node = nullptr;
        const engine::Texture2D* texture = nullptr;
        uint64_t contentVersion = 0;
        engine::Rect rect;
        bool flipX = false, flipY = false, visible = false;
        uint8_t opacity = 0;
        engine::Color3B color;
        engine::AffineTransform transform;
        engine::BlendFunc blend;
        const engine::GLProgram* program = nullptr;
        int zOrder = 0;
        bool operator==(const SpriteLook&) const = default;
    };
    static bool isPlainSprite(const engine::Node* node);
    static SpriteLook lookOf(const engine::Sprite& sprite);

    engine::RefPtr<engine::RenderTexture> canvas_;
    SpriteLook background_;
    const engine::Node* figure_ = nullptr;
    SpriteLook figureSelf_;
    std::vector<SpriteLook> figureBottom_;
};

} // namespace game
