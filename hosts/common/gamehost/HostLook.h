#pragma once
// The look of the host's own pop-ups and toasts, drawn like the game's pop-ups: a candy card with
// a pink rim and a lilac face, a violet title ribbon, candy pill buttons with white lettering in a
// darker outline, and the game's pop-up open and close (a short shrink from 1.1 times the size).
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/DrawNode.h"
#include "engine/scene/Node.h"

namespace hosts {

/// The colours of the host's pop-ups, the game's palette.
namespace palette {
inline constexpr engine::Color3B pink{0xFF, 0x8F, 0xB8}, rose{0xF2, 0x55, 0x7F}, lilac{0xC9, 0xA7, 0xFF},
                                 violet{0x9B, 0x6B, 0xE8}, mint{0x33, 0xBF, 0xA7}, sky{0x4F, 0xA3, 0xF0},
                                 sun{0xFF, 0xC9, 0x3C}, ink{0x6A, 0x3D, 0x7A}, white{0xFF, 0xFF, 0xFF};
} // namespace palette

/// The font of every host text.
inline constexpr const char* kHostFont = "ec.ttf";
/// How long the pop-up open and close take, and the size they start and end at.
inline constexpr float kPopSeconds = 0.2f;
inline constexpr float kPopScale = 1.1f;

/// `c` darkened by `amount` (0 to 1), as outlines are drawn.
engine::Color3B darker(engine::Color3B c, float amount = 0.35f);
/// `c` mixed towards white by `amount` (0 to 1).
engine::Color3B lighter(engine::Color3B c, float amount);

/// The corners of a rounded rectangle, counter-clockwise: a convex polygon.
std::vector<engine::Vec2> roundedRectPoints(engine::Rect rect, float radius);
/// Fills a rounded rectangle with a vertical gradient from `top` to `bottom`, in bands.
void fillRoundedGradient(engine::DrawNode* node, engine::Rect rect, float radius, engine::Color4F top,
                         engine::Color4F bottom);
/// A candy form as the game's buttons are: a gradient from a lighter shade at the top to a
/// slightly darker one at the bottom, a darker outline, an inner light rim and a gloss.
void drawCandy(engine::DrawNode* node, engine::Rect rect, float radius, engine::Color3B base, float outline);

/// A pop-up card of `size` with its lower-left corner at (0, 0): pink rim, lilac face, gloss.
engine::DrawNode* createCard(engine::Size size);
/// White lettering with a darker outline in the shade of `base`, centred on (0, 0). One line
/// shrunk to `maxWidth` when it is wider (0: any width), or with `wrapWidth` lines wrapped to
/// that width and centred.
engine::Node* createLettering(const std::string& text, float fontSize, engine::Color3B base, float maxWidth = 0,
                              float wrapWidth = 0);
/// A title ribbon centred on (0, 0), `width` wide, with the title on it.
engine::Node* createRibbon(const std::string& title, float width);
/// A pill button of `size` centred on (0, 0), in `base`, with its text.
engine::Node* createPillButton(const std::string& text, engine::Size size, engine::Color3B base);

/// Opens `node` as the game's pop-ups open: from 1.1 times its size to its size.
void popIn(engine::Node* node);
/// Closes `node` as the game's pop-ups close, after `delay` seconds: back to 1.1 times its size,
/// then removes it from its parent.
void popOutAndRemove(engine::Node* node, float delay = 0);

} // namespace hosts
