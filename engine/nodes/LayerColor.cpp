/*
 * Fills a rectangle with one colour as two triangles. The colour and alpha given at creation
 * become the node's colour and opacity, and drawing reads back the displayed values. The corners
 * are transformed to world space here, so the renderer receives finished vertices.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr uint32_t kSrcAlpha = 0x0302;
} // namespace

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(Color4B color) {
    const Size design = Director::instance().designSize();
    return create(color, design.width, design.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createWith(new LayerColor, [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() {
    const Size design = Director::instance().designSize();
    return initWithColor(Color4B{0, 0, 0, 0}, design.width, design.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

Rect LayerColor::fillRect() const {
    // Both sides must be positive for the set rectangle to count; one of 300 × 0 falls back to the
    // content rectangle.
    if (fillRect_.size.width > 0 && fillRect_.size.height > 0) return fillRect_;
    return {Vec2{}, contentSize()};
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Rect fill = fillRect();
    if (fill.size.width <= 0 || fill.size.height <= 0) return;
    const Color3B c = displayedColor();
    const uint8_t a = displayedOpacity();
    // Only this blend is known to leave the destination alone at zero alpha; another one may still
    // change it, so its triangles are queued.
    if (a == 0 && blend_ == BlendFunc::premultiplied()) return; // draws nothing
    Color4B color{c.r, c.g, c.b, a};
    // A source factor of SRC_ALPHA multiplies by alpha during blending, so scaling here too would
    // darken the colour twice. Otherwise red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    if (blend_.src != kSrcAlpha) {
        color.r = uint8_t(c.r * a / 255);
        color.g = uint8_t(c.g * a / 255);
        color.b = uint8_t(c.b * a / 255);
    }
    const Vec2 bl = nodeToWorld.apply(Vec2{fill.minX(), fill.minY()});
    const Vec2 br = nodeToWorld.apply(Vec2{fill.maxX(), fill.minY()});
    const Vec2 tl = nodeToWorld.apply(Vec2{fill.minX(), fill.maxY()});
    const Vec2 tr = nodeToWorld.apply(Vec2{fill.maxX(), fill.maxY()});
    auto vertex = [&](Vec2 p) { return V3F_C4B_T2F{p.x, p.y, 0, color, 0, 0}; };
    const V3F_C4B_T2F vertices[6] = {vertex(bl), vertex(br), vertex(tl), vertex(br), vertex(tr), vertex(tl)};
    renderer.drawTriangles(vertices, 6, nullptr, ProgramCache::instance().program(StandardProgram::PositionColor), blend_);
}

} // namespace engine
