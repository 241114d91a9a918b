#pragma once
// A node that shows a texture, or a rectangle of one.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// Shows a rectangle of a texture. The content size is the rectangle's size (one point a pixel),
/// the anchor the centre. The vertex colour carries the displayed colour and opacity
/// (premultiplied for premultiplied textures). Plain sprites with the same texture, program and
/// blend function batch into one draw call.
///
/// Every way of making a sprite passes through the virtual `initWithTexture(texture, rect)`, so a
/// subclass that overrides it sees every construction.
class Sprite : public Node {
public:
    /// A sprite showing picture `fileName` (found through FileUtils' search paths and kept in the
    /// texture cache). Null (with a log line) when the picture cannot be loaded.
    static Sprite* create(const std::string& fileName);
    /// A sprite showing rectangle `rect` (texture pixels, origin top-left) of picture `fileName`.
    static Sprite* create(const std::string& fileName, const Rect& rect);
    /// A sprite showing all of `texture` (retained). Null when `texture` is null.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite showing rectangle `rect` of `texture` (texture pixels, origin top-left).
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    /// An empty sprite with no texture; give it one with `setTexture`, or a size with
    /// `setTextureRect` to draw a rectangle of its colour.
    static Sprite* create();
    ~Sprite() override;

    /// Second construction phase shared by every factory. `texture` may be null (an untextured
    /// sprite); returns false when the rectangle has a negative size.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    /// `initWithTexture(texture, whole texture)`. A subclass overriding the two-argument form
    /// hides this one: add `using Sprite::initWithTexture;` to keep calling it.
    bool initWithTexture(Texture2D* texture);
    /// Loads `fileName` through the texture cache and shows all of it; false when it cannot.
    bool initWithFile(const std::string& fileName);
    bool init() override { return initWithTexture(nullptr, Rect{}); }

    /// Shows `texture` (retained). A texture of another size keeps the present rectangle; call
    /// setTextureRect to show another part. Chooses the blend function for the texture's alpha
    /// unless one was set with setBlendFunc.
    void setTexture(Texture2D* texture);
    /// Shows all of the texture of picture `fileName`.
    void setTexture(const std::string& fileName);
    Texture2D* texture() const { return texture_.get(); }
    /// Shows rectangle `rect` of the texture (texture pixels, origin top-left) and makes it the
    /// content size.
    void setTextureRect(const Rect& rect);
    const Rect& textureRect() const { return textureRect_; }

    /// Mirrors the picture left to right (the node's geometry does not change).
    void setFlipX(bool flip);
    bool isFlipX() const { return flipX_; }
    /// Mirrors the picture top to bottom.
    void setFlipY(bool flip);
    bool isFlipY() const { return flipY_; }

    /// The blend function (GL factor numbers). Default: ONE, ONE_MINUS_SRC_ALPHA for a
    /// premultiplied texture, SRC_ALPHA, ONE_MINUS_SRC_ALPHA for a straight one.
    void setBlendFunc(BlendFunc blend);
    BlendFunc blendFunc() const { return blend_; }

    /// The program the sprite draws with (retained). Null restores the standard one.
    void setShaderProgram(GLProgram* program);
    /// Default: the standard position-texture-colour program (position-colour without texture).
    GLProgram* shaderProgram() const;

    /// The four vertices in the node's own space (origin at the bottom-left of the content),
    /// with texture coordinates and the vertex colour of the displayed colour and opacity.
    const V3F_C4B_T2F_Quad& quad() const { return quad_; }

    /// Queues the quad, transformed by `nodeToWorld` on the CPU, with the renderer. With the
    /// standard program only the part of the quad the texture's visible rectangle can reach is
    /// queued, and an opaque texture at full opacity is drawn without blending: neither changes
    /// a pixel of the result.
    ///
    /// A subclass that draws with its own program and uniforms overrides `draw` like this:
    ///
    ///     void TintedSprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    ///         if (!beginCustomDraw(renderer, nodeToWorld)) return;  // flush, blend, program,
    ///                                                               // matrices, texture
    ///         shaderProgram()->setUniform3f(tintLocation_, r, g, b); // the program is current
    ///         endCustomDraw(renderer);  // attributes on quad(), strip of 4, one draw call
    ///     }
    ///
    /// Raw GL in a custom draw must be followed by `renderer.invalidateState()` (endCustomDraw
    /// does that).
    /// The world rectangle this sprite paints with opaque texels, without blending, when `draw`
    /// runs with `nodeToWorld` (an opaque picture at full opacity, the standard program, no
    /// rotation or skew); empty otherwise. A stencil being drawn is not accounted for.
    Rect opaqueWorldRect(const AffineTransform& nodeToWorld) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// Installs, once per process, the texture cache's path resolver that finds picture names
    /// through FileUtils. Sprite::create calls it; the host calls it at start-up.
    static void installTexturePathResolver();

protected:
    Sprite();

    /// First half of a custom draw: flushes the renderer, applies the blend function, makes the
    /// shader program current with the standard matrix uniforms for `nodeToWorld`, binds the
    /// texture. False (nothing to draw) without a texture or program.
    bool beginCustomDraw(Renderer& renderer, const AffineTransform& nodeToWorld);
    /// Second half: points the standard attributes at `quad()`, draws a triangle strip of 4
    /// vertices, counts one draw call and tells the renderer GL state changed behind its back.
    void endCustomDraw(Renderer& renderer);

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(Color3B parentColor) override;

private:
    /// True when draw paints this sprite's texels as they are, replacing what is below.
    bool drawsOpaque(BlendFunc blend) const;
    void updateTextureCoords();
    void updateVertexColor();
    /// The quad showing only the part `shown` of the texture rectangle (same place, same
    /// texture coordinates per point).
    bool trimmedQuad(const Rect& shown, V3F_C4B_T2F_Quad& quad) const;
    void updateBlendForTexture();
    GLProgram* standardProgram() const;

    RefPtr<Texture2D> texture_;
    RefPtr<GLProgram> program_; ///< null: the standard program
    Rect textureRect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
    bool blendSet_ = false;
    V3F_C4B_T2F_Quad quad_;
};

} // namespace engine
