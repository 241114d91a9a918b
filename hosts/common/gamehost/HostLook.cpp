/*
 * Draws the host dialogs' card, ribbon, buttons and lettering from polygons and stamped labels,
 * without image files. Corner geometry feeds a banded gradient fill and an outline; drawCandy
 * joins these with a rim and a gloss, and both the ribbon and the pill button are built on it.
 * Shades are mostly derived from one base colour through darker and lighter. The card has its
 * origin at the lower left, while ribbon, button and lettering are laid out around their own
 * centre, which callers must allow for when placing them.
 */
#include "hosts/common/gamehost/HostLook.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"

namespace hosts {

using namespace engine;

namespace {

// Ten steps mean eleven points per corner, so a rounded rectangle has 44 points.
constexpr int kCornerSteps = 10;
// Each band has one flat colour; on a shape 100 high a band is 2.5 high.
constexpr int kGradientBands = 40;

// At t = 0 the result is a, at t = 1 it is b. Alpha is mixed as well, and t is not clamped.
Color4F mixColours(Color4F a, Color4F b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// How far a rounded rectangle's edge is inset from its bounding box at height y.
float cornerInset(const Rect& rect, float radius, float y) {
    // Between these two heights the sides are straight and the inset is 0. With radius 24 and the
    // box's bottom at 0, y = 0 gives the full 24, y = 12 gives 24 - sqrt(576 - 144), about 3.2,
    // and y = 24 gives 0.
    const float bottom = rect.origin.y + radius, top = rect.origin.y + rect.size.height - radius;
    float d = 0;
    if (y < bottom) d = bottom - y;
    else if (y > top) d = y - top;
    else return 0;
    // Rounding may put y slightly outside the box; this clamp and the one below keep the root's
    // argument from going negative.
    d = std::min(d, radius);
    return radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
}

std::vector<Vec2> ellipsePoints(Vec2 centre, float rx, float ry) {
    std::vector<Vec2> points;
    for (int i = 0; i < 32; ++i) {
        const float a = float(i) * 2 * float(M_PI) / 32;
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

// A soft white gloss: a few stacked ellipses, fainter towards the rim.
void drawGloss(DrawNode* node, Vec2 centre, float rx, float ry, float alpha) {
    for (int k = 0; k < 3; ++k) {
        // The scales are 1, 0.7 and 0.4, so the middle lies under three layers and the rim under
        // one.
        const float s = 1.0f - 0.3f * float(k);
        node->drawPolygon(ellipsePoints(centre, rx * s, ry * s), {1, 1, 1, alpha / 3}, 0, {});
    }
}

// A five-pointed star, drawn as triangles since it is not convex.
void drawStar(DrawNode* node, Vec2 centre, float outer, Color4F colour) {
    const float inner = outer * 0.5f;
    std::vector<Vec2> ring;
    for (int i = 0; i < 10; ++i) {
        // Starting at a quarter turn puts the first outer point straight up; odd points lie on the
        // inner radius.
        const float a = float(M_PI) / 2 + float(i) * float(M_PI) / 5, r = i % 2 ? inner : outer;
        ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    for (int i = 0; i < 10; ++i) node->drawTriangle(centre, ring[size_t(i)], ring[size_t((i + 1) % 10)], colour);
}

} // namespace

// Scales each channel towards black: 200 with amount 0.1 becomes 180. The amount must stay within
// 0 to 1, or the result no longer fits a byte.
Color3B darker(Color3B c, float amount) {
    auto f = [amount](uint8_t v) { return uint8_t(std::lround(v * (1 - amount))); };
    return {f(c.r), f(c.g), f(c.b)};
}

// Moves each channel the given share of the way to 255: 200 with amount 0.6 becomes 233. The same
// range applies as for darker.
Color3B lighter(Color3B c, float amount) {
    auto f = [amount](uint8_t v) { return uint8_t(std::lround(v + (255 - v) * amount)); };
    return {f(c.r), f(c.g), f(c.b)};
}

std::vector<Vec2> roundedRectPoints(Rect rect, float radius) {
    // Limited to half the shorter side so the corner arcs cannot overlap; a radius of half the
    // height gives a pill.
    radius = std::min({radius, rect.size.width / 2, rect.size.height / 2});
    const float l = rect.origin.x, b = rect.origin.y, r = l + rect.size.width, t = b + rect.size.height;
    const Vec2 centres[4] = {{r - radius, b + radius}, {r - radius, t - radius}, {l + radius, t - radius}, {l + radius, b + radius}};
    std::vector<Vec2> points;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kCornerSteps; ++i) {
            // Corners run from lower right counter-clockwise. Corner 0 sweeps from -90 to 0
            // degrees and corner 1 from 0 to 90, so each arc ends in the direction where the next
            // begins and the points form one closed outline.
            const float a = float(M_PI) / 2 * (float(corner) - 1 + float(i) / kCornerSteps);
            points.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    return points;
}

void fillRoundedGradient(DrawNode* node, Rect rect, float radius, Color4F top, Color4F bottom) {
    radius = std::min({radius, rect.size.width / 2, rect.size.height / 2});
    const float l = rect.origin.x, r = l + rect.size.width;
    for (int band = 0; band < kGradientBands; ++band) {
        const float y0 = rect.origin.y + rect.size.height * float(band) / kGradientBands;
        // The same formula gives the next band's lower edge, so neighbouring bands meet exactly.
        const float y1 = rect.origin.y + rect.size.height * float(band + 1) / kGradientBands;
        // The band is the rounded rectangle cut by two horizontals: still convex.
        std::vector<Vec2> points;
        constexpr int steps = 4;
        // Up the right side, then down the left, which keeps the points in counter-clockwise
        // order. The inner steps let the bands follow the corner's curve.
        for (int i = 0; i <= steps; ++i) {
            const float y = y0 + (y1 - y0) * float(i) / steps;
            points.push_back({r - cornerInset(rect, radius, y), y});
        }
        for (int i = steps; i >= 0; --i) {
            const float y = y0 + (y1 - y0) * float(i) / steps;
            points.push_back({l + cornerInset(rect, radius, y), y});
        }
        // Sampled at the band's middle: the lowest band gets 0.0125 and the top one 0.9875, which
        // is why the mix runs from bottom to top.
        const float t = (float(band) + 0.5f) / kGradientBands;
        node->drawPolygon(points, mixColours(bottom, top, t), 0, {});
    }
}

void drawCandy(DrawNode* node, Rect rect, float radius, Color3B base, float outline) {
    fillRoundedGradient(node, rect, radius, Color4F::from(lighter(base, 0.35f)), Color4F::from(darker(base, 0.1f)));
    // A fully transparent fill leaves just the border, so the gradient stays visible.
    node->drawPolygon(roundedRectPoints(rect, radius), {0, 0, 0, 0}, outline, Color4F::from(darker(base)));
    // The rim's radius shrinks by the same inset, so it runs parallel to the outer edge: a pill
    // 100 high has an inset of 12 and a rim radius of 38.
    const float inset = std::min(rect.size.width, rect.size.height) * 0.12f;
    const Rect inner{{rect.origin.x + inset, rect.origin.y + inset}, {rect.size.width - 2 * inset, rect.size.height - 2 * inset}};
    node->drawPolygon(roundedRectPoints(inner, std::max(0.0f, radius - inset)), {0, 0, 0, 0}, 2.5f,
                      Color4F::from(lighter(base, 0.45f), 140));
    drawGloss(node, {rect.origin.x + rect.size.width * 0.3f, rect.origin.y + rect.size.height * 0.72f},
              rect.size.width * 0.22f, rect.size.height * 0.14f, 0.45f);
}

DrawNode* createCard(Size size) {
    DrawNode* card = DrawNode::create();
    if (!card) return nullptr;
    const Rect outer{{0, 0}, size};
    const float radius = 40;
    card->drawPolygon(roundedRectPoints(outer, radius), Color4F::from(palette::pink), 0, {});
    // The face leaves 14 points of pink showing all round as a frame; the translucent rim further
    // down runs along the middle of it, 7 points in.
    const Rect face{{14, 14}, {size.width - 28, size.height - 28}};
    fillRoundedGradient(card, face, radius - 10, Color4F::from(palette::white),
                        Color4F::from(lighter(palette::lilac, 0.6f)));
    card->drawPolygon(roundedRectPoints(outer, radius), {0, 0, 0, 0}, 5, Color4F::from(darker(palette::pink)));
    const Rect rim{{7, 7}, {size.width - 14, size.height - 14}};
    card->drawPolygon(roundedRectPoints(rim, radius - 5), {0, 0, 0, 0}, 3, {1, 1, 1, 0.5f});
    drawGloss(card, {size.width * 0.25f, size.height - 10}, size.width * 0.18f, 6, 0.4f);
    // Small stars in the lower corners, where the game's cards carry their hearts.
    drawStar(card, {40, 40}, 12, Color4F::from(palette::pink));
    drawStar(card, {size.width - 40, 40}, 12, Color4F::from(palette::lilac));
    return card;
}

Node* createLettering(const std::string& text, float fontSize, Color3B base, float maxWidth, float wrapWidth) {
    Node* lettering = Node::create();
    if (!lettering) return nullptr;
    // The outline: the text stamped in the darker shade all round, then the white text on top.
    const float width = std::max(2.0f, fontSize * 0.085f);
    const Color3B outline = darker(base);
    // Left at its default size unless wrapping is needed. The drop, the stamps and the face share
    // this box, so their lines break at the same places and stay aligned.
    Size box;
    if (wrapWidth > 0) { // wrapped only when one line would be wider
        Label* probe = Label::create(text, kHostFont, fontSize);
        if (probe && probe->contentSize().width > wrapWidth) box = {wrapWidth, 0};
    }
    Label* drop = Label::create(text, kHostFont, fontSize, box, TextHAlign::Center);
    // Without the first label the caller still gets a valid but empty node.
    if (!drop) return lettering;
    drop->setColor(darker(base, 0.5f));
    drop->setOpacity(90);
    drop->setPosition(0, -fontSize * 0.09f);
    lettering->addChild(drop, 0);
    for (int k = 0; k < 12; ++k) {
        Label* stamp = Label::create(text, kHostFont, fontSize, box, TextHAlign::Center);
        if (!stamp) continue;
        // Twelve copies 30 degrees apart close into an even outline; at font size 44 they sit
        // about 3.7 points out.
        const float a = float(k) * float(M_PI) / 6;
        stamp->setColor(outline);
        stamp->setPosition(width * std::cos(a), width * std::sin(a));
        lettering->addChild(stamp, 1);
    }
    if (Label* face = Label::create(text, kHostFont, fontSize, box, TextHAlign::Center)) {
        face->setColor(palette::white);
        lettering->addChild(face, 2);
    }
    lettering->setCascadeOpacityEnabled(true);
    lettering->setContentSize(drop->contentSize());
    // Only ever shrinks: text 400 wide with a limit of 200 is drawn at half size. The content size
    // stays the unscaled one.
    if (maxWidth > 0 && drop->contentSize().width > maxWidth) lettering->setScale(maxWidth / drop->contentSize().width);
    return lettering;
}

Node* createRibbon(const std::string& title, float width) {
    Node* ribbon = Node::create();
    DrawNode* shape = DrawNode::create();
    if (!ribbon || !shape) return ribbon;
    const float h = 62;
    const Color3B tail = darker(palette::violet, 0.15f);
    for (int side = -1; side <= 1; side += 2) {
        // The sign s mirrors the tail. For a ribbon 380 wide the right tail starts at 160, under
        // the body that ends at 190, is notched at 202 and ends at 224; it hangs 12 lower than the
        // body.
        const float s = float(side), ex = s * width / 2, low = -h / 2 - 12, high = h / 2 - 12;
        // A tail with a notch at its end: two convex pieces.
        const Vec2 inner0{ex - s * 30, low}, inner1{ex - s * 30, high}, notch{ex + s * 12, -10};
        const Vec2 tip0{ex + s * 34, low}, tip1{ex + s * 34, high};
        std::vector<Vec2> lower = {inner0, tip0, notch, {ex - s * 30, -10}};
        std::vector<Vec2> upper = {{ex - s * 30, -10}, notch, tip1, inner1};
        // Mirroring reverses the direction of the points, so the left pieces are turned round to
        // keep the same winding as the right ones.
        if (side < 0) {
            std::reverse(lower.begin(), lower.end());
            std::reverse(upper.begin(), upper.end());
        }
        shape->drawPolygon(lower, Color4F::from(darker(tail, 0.1f)), 0, {});
        shape->drawPolygon(upper, Color4F::from(tail), 0, {});
        const Color4F edge = Color4F::from(darker(tail));
        // The inner end gets no line, as the body covers it.
        for (auto [a, b] : {std::pair{inner0, tip0}, {tip0, notch}, {notch, tip1}, {tip1, inner1}})
            shape->drawSegment(a, b, 2, edge);
    }
    // Drawn after the tails so that it lies over their inner ends.
    drawCandy(shape, {{-width / 2, -h / 2}, {width, h}}, 18, palette::violet, 5);
    ribbon->addChild(shape, 0);
    if (Node* text = createLettering(title, 36, palette::violet, width - 40)) {
        text->setPosition(0, 2);
        ribbon->addChild(text, 1);
    }
    ribbon->setCascadeOpacityEnabled(true);
    return ribbon;
}

Node* createPillButton(const std::string& text, Size size, Color3B base) {
    Node* button = Node::create();
    DrawNode* shape = DrawNode::create();
    if (!button || !shape) return button;
    // A soft shadow under the pill, then the pill.
    shape->drawPolygon(roundedRectPoints({{-size.width / 2 + 6, -size.height / 2 - 6}, size}, size.height / 2),
                       Color4F::from(darker(base, 0.6f), 60), 0, {});
    drawCandy(shape, {{-size.width / 2, -size.height / 2}, size}, size.height / 2, base,
              std::max(3.0f, size.height * 0.06f));
    button->addChild(shape, 0);
    // A button of 250 by 100 gets lettering of size 44, shrunk if wider than 250 - 60 = 190, which
    // keeps it clear of the round ends.
    if (Node* lettering = createLettering(text, size.height * 0.44f, base, size.width - size.height * 0.6f)) {
        lettering->setPosition(0, 2);
        button->addChild(lettering, 1);
    }
    button->setCascadeOpacityEnabled(true);
    return button;
}

void popIn(Node* node) {
    if (!node) return;
    // Set at once, so the node is not seen at full size before the action's first step.
    node->setScale(kPopScale);
    node->runAction(ScaleTo::create(kPopSeconds, 1.0f));
}

void popOutAndRemove(Node* node, float delay) {
    if (!node) return;
    // Scale only, as the game's pop-ups close: fading the stacked pieces would show their seams.
    node->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(kPopSeconds, kPopScale),
                                     RemoveSelf::create(true)));
}

} // namespace hosts
