/*
 * Shows a rectangle of a texture as a quad kept in node space. Changes of texture, rectangle,
 * flip, colour or opacity refresh the stored quad at once, so drawing only copies it, trims away
 * margins that cannot show, transforms the corners and queues the result. Fully opaque pictures
 * are drawn without alpha blending. Subclasses that need their own GL state use the custom draw
 * pair instead, which bypasses the batch and lets the program apply the node's transform.
 */
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Mat4.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

Vec2 transformed(const AffineTransform& t, float x, float y) { return t.apply(Vec2{x, y}); }

constexpr unsigned kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303;

// A texel of transparent black drawn with the standard program is (0, 0, 0, 0): with these
// destination factors the destination stays exactly as it was.
bool clearTexelsLeaveDestination(BlendFunc blend) {
    // A source of (0, 0, 0, 0) adds nothing whatever its factor, and each of these destination
    // factors is then 1: either the constant, or one minus a zero alpha or colour.
    return blend.dst == kOne || blend.dst == kOneMinusSrcAlpha || blend.dst == kOneMinusSrcColor;
}

// Linear filtering reads half a texel around each sample: two texels of margin keep every
// pixel that could pick up colour.
constexpr float kTrimMargin = 2;

// The part of `rect` where texels of `visible` can show: a margin around them, and all the way
// past an edge of the texture they touch (clamping repeats the edge texels there). Empty when
// nothing can show.
Rect shownPart(const Rect& rect, const Rect& visible, Size texture) {
    // For a texture 100 wide shown whole, with visible texels from 10 to 40, this gives 8 to 42.
    // Were they to start at 1, within the margin of the edge, the left side would stay at the
    // rectangle's own 0.
    const float x0 = visible.minX() <= kTrimMargin ? rect.minX() : std::max(rect.minX(), visible.minX() - kTrimMargin);
    const float y0 = visible.minY() <= kTrimMargin ? rect.minY() : std::max(rect.minY(), visible.minY() - kTrimMargin);
    const float x1 = visible.maxX() >= texture.width - kTrimMargin ? rect.maxX()
                                                                   : std::min(rect.maxX(), visible.maxX() + kTrimMargin);
    const float y1 = visible.maxY() >= texture.height - kTrimMargin ? rect.maxY()
                                                                    : std::min(rect.maxY(), visible.maxY() + kTrimMargin);
    // Happens when the rectangle lies beside the visible texels: a rectangle from 50 to 100 with
    // visible texels from 10 to 40 gives x0 = 50 and x1 = 42.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// Makes the texture cache look names up through FileUtils. Each method here that loads by file
// name calls this first; call_once makes the repeats harmless, also from several threads. A name
// that FileUtils cannot find is passed on unchanged.
void Sprite::installTexturePathResolver() {
    static std::once_flag once;
    std::call_once(once, [] {
        TextureCache::instance().setPathResolver([](const std::string& name) {
            const std::string path = FileUtils::instance().fullPathForFilename(name);
            return path.empty() ? name : path;
        });
    });
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    // The empty rectangle passes the size check in initWithTexture, and draw returns early on it
    // until a texture rectangle is set.
    return createWith(new Sprite, [](Sprite* s) { return s->initWithTexture(nullptr, Rect{}); });
}

Sprite* Sprite::create(const std::string& fileName) {
    return createWith(new Sprite, [&](Sprite* s) { return s->initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    installTexturePathResolver();
    Texture2D* texture = TextureCache::instance().addImage(fileName);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: createWithTexture without a texture");
        return nullptr;
    }
    return createWith(new Sprite, [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite: createWithTexture without a texture");
        return nullptr;
    }
    return createWith(new Sprite, [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

bool Sprite::initWithTexture(Texture2D* texture) {
    const Rect whole = texture ? Rect{Vec2{}, texture->contentSize()} : Rect{};
    return initWithTexture(texture, whole);
}

bool Sprite::initWithFile(const std::string& fileName) {
    installTexturePathResolver();
    Texture2D* texture = TextureCache::instance().addImage(fileName);
    if (!texture) {
        log("Sprite: cannot show picture '%s'", fileName.c_str());
        return false;
    }
    return initWithTexture(texture);
}

// Resets flips and the chosen blend, so a sprite can be initialised again. The flag blendSet_ must
// be cleared before updateBlendForTexture, which otherwise keeps the old blend, and the flips
// before setTextureRect, which computes the coordinates from them.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (rect.size.width < 0 || rect.size.height < 0) {
        log("Sprite: texture rectangle of negative size");
        return false;
    }
    texture_ = texture;
    flipX_ = flipY_ = false;
    blendSet_ = false;
    updateBlendForTexture();
    setTextureRect(rect);
    updateVertexColor();
    return true;
}

// Keeps the texture rectangle and content size. The coordinates depend on the texture's size and
// the vertex colour on whether its alpha is premultiplied, so both are computed again.
void Sprite::setTexture(Texture2D* texture) {
    if (texture_.get() == texture) return;
    texture_ = texture;
    updateBlendForTexture();
    updateTextureCoords();
    updateVertexColor();
}

void Sprite::setTexture(const std::string& fileName) {
    installTexturePathResolver();
    Texture2D* texture = TextureCache::instance().addImage(fileName);
    // On failure the sprite keeps its former picture and rectangle.
    if (!texture) {
        log("Sprite: cannot show picture '%s'", fileName.c_str());
        return;
    }
    setTexture(texture);
    // Needed even when the cache returns the texture already shown: the call above then returns
    // early, but the rectangle may still be a part of the picture.
    setTextureRect(Rect{Vec2{}, texture->contentSize()});
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
    const float w = rect.size.width, h = rect.size.height;
    quad_.bl.x = 0, quad_.bl.y = 0;
    quad_.br.x = w, quad_.br.y = 0;
    quad_.tl.x = 0, quad_.tl.y = h;
    quad_.tr.x = w, quad_.tr.y = h;
    updateTextureCoords();
}

void Sprite::setFlipX(bool flip) {
    if (flipX_ == flip) return;
    flipX_ = flip;
    updateTextureCoords();
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    updateTextureCoords();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    // From here on a change of texture no longer picks the blend; only initWithTexture lifts this.
    blendSet_ = true;
}

void Sprite::setShaderProgram(GLProgram* program) { program_ = program; }

GLProgram* Sprite::shaderProgram() const { return program_ ? program_.get() : standardProgram(); }

GLProgram* Sprite::standardProgram() const {
    return ProgramCache::instance().program(texture_ ? StandardProgram::PositionTextureColor
                                                     : StandardProgram::PositionColor);
}

void Sprite::updateBlendForTexture() {
    if (blendSet_) return;
    blend_ = (!texture_ || texture_->hasPremultipliedAlpha()) ? BlendFunc::premultiplied() : BlendFunc::straight();
}

void Sprite::updateTextureCoords() {
    // These defaults span the whole texture and stay when there is none or its size is zero.
    float left = 0, right = 1, top = 0, bottom = 1;
    if (texture_ && texture_->pixelWidth() > 0 && texture_->pixelHeight() > 0) {
        left = texture_->texCoordS(textureRect_.minX());
        right = texture_->texCoordS(textureRect_.maxX());
        // Row 0 of the texture is the top of the picture, and rectangles count from the top.
        top = texture_->texCoordT(textureRect_.minY());
        bottom = texture_->texCoordT(textureRect_.maxY());
    }
    // Flipping swaps texture coordinates and leaves the corner positions alone, so the sprite's
    // content size and place do not change.
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    quad_.bl.u = left, quad_.bl.v = bottom;
    quad_.br.u = right, quad_.br.v = bottom;
    quad_.tl.u = left, quad_.tl.v = top;
    quad_.tr.u = right, quad_.tr.v = top;
}

// Bakes the displayed colour and opacity into all four corners. Scaling by alpha follows the
// texture, not the blend function, so a blend set by hand has to suit the texture's kind of alpha.
void Sprite::updateVertexColor() {
    const Color3B c = displayedColor();
    const uint8_t a = displayedOpacity();
    Color4B color{c.r, c.g, c.b, a};
    const bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    if (premultiplied) {
        color.r = uint8_t(c.r * a / 255);
        color.g = uint8_t(c.g * a / 255);
        color.b = uint8_t(c.b * a / 255);
    }
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base class goes first because updateVertexColor reads the displayed value it works out.
    Node::updateDisplayedOpacity(parentOpacity);
    updateVertexColor();
}

void Sprite::updateDisplayedColor(Color3B parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateVertexColor();
}

// Cuts the quad to the texels in `shown`, moving corners and texture coordinates together so that
// the picture does not shift or stretch. `shown` must lie inside the texture rectangle, and a
// texture must be set.
bool Sprite::trimmedQuad(const Rect& shown, V3F_C4B_T2F_Quad& quad) const {
    const Rect& rect = textureRect_;
    quad = quad_;
    // Texels count from the picture's left and top, positions from the bottom-left. With a 100 ×
    // 100 rectangle at the origin and 8 to 42 shown on both axes, x runs from 8 to 42, or 58 to 92
    // when flipped; y runs from 58 to 92, or 8 to 42 when flipped.
    const float x0 = flipX_ ? rect.maxX() - shown.maxX() : shown.minX() - rect.minX();
    const float x1 = flipX_ ? rect.maxX() - shown.minX() : shown.maxX() - rect.minX();
    const float y0 = flipY_ ? shown.minY() - rect.minY() : rect.maxY() - shown.maxY();
    const float y1 = flipY_ ? shown.maxY() - rect.minY() : rect.maxY() - shown.minY();
    quad.bl.x = quad.tl.x = x0;
    quad.br.x = quad.tr.x = x1;
    quad.bl.y = quad.br.y = y0;
    quad.tl.y = quad.tr.y = y1;
    float left = texture_->texCoordS(shown.minX()), right = texture_->texCoordS(shown.maxX());
    float top = texture_->texCoordT(shown.minY()), bottom = texture_->texCoordT(shown.maxY());
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    quad.bl.u = quad.tl.u = left;
    quad.br.u = quad.tr.u = right;
    quad.bl.v = quad.br.v = bottom;
    quad.tl.v = quad.tr.v = top;
    return true;
}

bool Sprite::drawsOpaque(BlendFunc blend) const {
    // A custom program may output any alpha, so it rules this out. At alpha 255 both listed blends
    // give the source unchanged and nothing of the destination.
    return !program_ && texture_ && texture_->pixelWidth() > 0 && texture_->pixelHeight() > 0 && texture_->isOpaque() &&
           quad_.bl.color.a == 255 && (blend == BlendFunc::premultiplied() || blend == BlendFunc::straight());
}

Rect Sprite::opaqueWorldRect(const AffineTransform& nodeToWorld) const {
    if (textureRect_.size.width <= 0 || textureRect_.size.height <= 0 || !drawsOpaque(blend_)) return {};
    // Under rotation or skew the quad need not fill its bounding box, so no rectangle is promised.
    if (nodeToWorld.b != 0 || nodeToWorld.c != 0) return {};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Taking minima and maxima copes with negative scales: a width of 100 scaled by -1 spans -100
    // to 0.
    for (const V3F_C4B_T2F* v : {&quad_.bl, &quad_.br, &quad_.tl, &quad_.tr}) {
        const Vec2 p = transformed(nodeToWorld, v->x, v->y);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Written as a negation so that NaN coordinates, which fail every comparison, also give the
    // empty rectangle.
    if (!(x1 > x0 && y1 > y0)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Comes before the early returns, so the renderer is told of this sprite even when it draws
    // nothing.
    renderer.reachOccluder(this);
    if (textureRect_.size.width <= 0 || textureRect_.size.height <= 0) return;
    GLProgram* program = shaderProgram();
    if (!program) return;
    V3F_C4B_T2F_Quad world = quad_;
    BlendFunc blend = blend_;
    // Pixels that only transparent texels reach are left out: they would not change anything.
    const bool standard = !program_ && texture_ && texture_->pixelWidth() > 0 && texture_->pixelHeight() > 0;
    // Trimming is skipped for custom programs, which may colour clear texels, for blends that let
    // them alter the destination, and while a stencil counts them, as the stencil would shrink.
    if (standard && clearTexelsLeaveDestination(blend_) && !renderer.stencilCountsClearTexels()) {
        const Rect& visible = texture_->visibleRect();
        const Rect shown = shownPart(textureRect_, visible, texture_->contentSize());
        if (visible.size.width <= 0 || visible.size.height <= 0 || shown.size.width <= 0) return;
        if (!(shown == textureRect_)) trimmedQuad(shown, world);
    }
    // An opaque texture under full opacity replaces what is below whatever the alpha blend.
    if (drawsOpaque(blend_) && !renderer.stencilCountsClearTexels()) blend = BlendFunc::opaque();
    // Works on the copy; quad_ must stay in node space for the next draw.
    for (V3F_C4B_T2F* v : {&world.bl, &world.br, &world.tl, &world.tr}) {
        const Vec2 p = transformed(nodeToWorld, v->x, v->y);
        v->x = p.x;
        v->y = p.y;
    }
    renderer.drawQuad(world, texture_.get(), program, blend);
}

// Prepares GL for a draw outside the batch. On false nothing was touched and endCustomDraw must
// not follow; on true the caller may set its own uniforms before calling it.
bool Sprite::beginCustomDraw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    GLProgram* program = shaderProgram();
    if (!texture_ || !program) return false;
    // Sends the queued triangles first, so that what was drawn earlier stays below this sprite and
    // is not drawn with the state set next.
    renderer.flush();
    renderer.applyBlend(blend_);
    renderer.useProgram(program);
    // The vertices are sent in node space here, unlike in draw, so the node's transform goes in as
    // a matrix.
    program->setUniformsForBuiltins(renderer.projection(), Mat4::fromAffine(nodeToWorld));
    renderer.bindTexture(texture_->name());
    return true;
}

void Sprite::endCustomDraw(Renderer& renderer) {
    // Client-side arrays: no buffer bound, and all three attributes on, whatever ran before.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(kVertexAttribPosition);
    glEnableVertexAttribArray(kVertexAttribColor);
    glEnableVertexAttribArray(kVertexAttribTexCoord);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), &quad_.bl.x);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), &quad_.bl.color);
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), &quad_.bl.u);
    // Reads four consecutive vertices starting at quad_.bl, so the strip relies on the order of
    // the corners in the quad's memory.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    renderer.countDrawCall();
    // The attribute and buffer calls above went straight to GL, so the renderer must not rely on
    // the state it remembers.
    renderer.invalidateState();
}

} // namespace engine
