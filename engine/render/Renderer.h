#pragma once
// The batching renderer every node draws through.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/Mat4.h"
#include "engine/render/FramePrefixCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"

namespace engine {

class RenderTarget;

/// What one frame sent to GL.
struct FrameStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;
    unsigned triangles = 0; ///< triangles queued through drawTriangles
    unsigned hiddenBatches = 0; ///< batches drawn only beside an opaque picture (see hideUntil)
};

/// Queues quads and triangles and sends runs with the same texture, program and blend as one
/// indexed draw call. Positions are world coordinates; the current projection maps them to the
/// target. Anything that talks to GL directly must `flush()` first and `invalidateState()` after.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Starts a frame on the bound framebuffer: sets the viewport and base projection, clears
    /// colour, depth and stencil, and resets the frame statistics.
    void beginFrame(const Viewport& viewport, const Mat4& projection, Color4F clearColor);
    /// Sends what is queued and closes the frame's statistics.
    void endFrame();

    /// Queues a quad in world coordinates.
    void drawQuad(const V3F_C4B_T2F_Quad& quad, Texture2D* texture, GLProgram* program, BlendFunc blend);
    /// Queues `count` vertices (a multiple of 3) as separate triangles; `texture` may be null.
    void drawTriangles(const V3F_C4B_T2F* vertices, size_t count, Texture2D* texture, GLProgram* program,
                       BlendFunc blend);
    /// Sends everything queued. Afterwards no vertex or index buffer is bound and the three
    /// standard attribute arrays are enabled, ready for client-side arrays.
    void flush();
    /// Forgets the cached GL state after raw GL calls and re-applies the clipping state.
    void invalidateState();

    /// Helpers for custom draws (after `flush()`): blend, texture on unit 0, program.
    void applyBlend(BlendFunc blend);
    void bindTexture(unsigned texture);
    void useProgram(GLProgram* program);
    /// Counts one draw call made outside the renderer. Inside a canvas that draw may have
    /// touched any texel, so the canvas texture counts as wholly visible afterwards.
    void countDrawCall();

    /// True while a stencil is drawn in which transparent texels still count (clipping with an
    /// alpha threshold of 1 or more): then a textured quad cannot be trimmed to its visible part.
    bool stencilCountsClearTexels() const;

    /// Makes `projection` current (flushing first).
    void pushProjection(const Mat4& projection);
    /// Returns to the previous projection (flushing first).
    void popProjection();
    /// The current projection.
    const Mat4& projection() const;

    /// Starts a stencil clip: what is drawn next, up to `beginClippedContent`, is the stencil.
    /// Textured stencil pixels with alpha at or below `alphaThreshold` do not count (1 or more:
    /// every drawn pixel counts). Inverted: content shows outside the stencil. Nests up to 8
    /// levels; deeper clips are logged and clip nothing more.
    void beginStencilClip(bool inverted, float alphaThreshold);
    /// Ends the stencil: what is drawn next shows only inside every active clip.
    void beginClippedContent();
    /// Ends the innermost clip.
    void endStencilClip();
    /// True when the convex quad with corners `corners` (world coordinates, bottom-left,
    /// bottom-right, top-right, top-left) holds all of the target being drawn: clipping to it
    /// would change nothing.
    bool quadCoversTarget(const Vec2 (&corners)[4]) const;
    /// Number of clips open.
    int stencilDepth() const { return int(stencilLevels_.size()); }

    /// Redirects drawing into framebuffer `framebuffer` of `width` × `height` pixels with
    /// `projection` (flushing first). Clips of the outer target are suspended. Nests.
    /// When `texture` (the texture behind `framebuffer`) is given, its visible rectangle grows
    /// with every quad and triangle drawn that can leave colour on transparent black. `canvas`,
    /// when given, is asked for its stencil buffer as the first clip begins in it.
    void beginTarget(unsigned framebuffer, int width, int height, const Mat4& projection,
                     Texture2D* texture = nullptr, RenderTarget* canvas = nullptr);
    /// `limit`, when given, keeps everything drawn until endTarget inside those pixels (origin
    /// bottom-left, clamped to the target): batches, clears and raw GL alike (the scissor test
    /// stays on); `texture` then counts only them as changed.
    void beginTarget(unsigned framebuffer, int width, int height, const Mat4& projection, Texture2D* texture,
                     RenderTarget* canvas, const Viewport& limit);
    /// Returns to the framebuffer, viewport, projection and clips before the matching beginTarget.
    void endTarget();

    /// Reads the rectangle `pixels` (origin bottom-left) of the bound framebuffer, top row
    /// first. `opaque` sets every alpha to 255, as a screenshot wants.
    Image readFramebuffer(const Viewport& pixels, bool opaque = true);

    /// Hiding what an opaque picture covers: `occluder` (any pointer naming it; a sprite passes
    /// itself) will be drawn later in this frame's screen pass, without blending and unclipped,
    /// over every pixel outside `shown` (pixels, origin bottom-left; empty: over every pixel).
    /// Until it says so with `reachOccluder`, screen-pass batches are drawn inside `shown` only
    /// (inside one pixel when nothing is shown): what they would put elsewhere is painted over
    /// anyway. Canvases are drawn in full. Ends with the frame.
    void hideUntil(const void* occluder, const Viewport& shown);
    /// Called by a node as it draws: when it is the occluder, what follows is drawn everywhere.
    void reachOccluder(const void* node);
    /// True while screen-pass batches are drawn inside the shown part only.
    bool isHiding() const { return occluder_ != nullptr; }

    /// Statistics of the frame under way.
    const FrameStats& frameStats() const { return stats_; }
    /// Statistics of the last finished frame.
    const FrameStats& lastFrameStats() const { return lastStats_; }
    /// The cache that draws the batches a frame opens with from a copy while they repeat
    /// unchanged (on by default; the pixels are the same either way).
    FramePrefixCache& framePrefixCache() { return prefixCache_; }

private:
    struct StencilLevel {
        bool inverted = false;
        bool active = true; ///< false past the 8 levels the stencil buffer holds
    };
    struct TargetState {
        int framebuffer = 0;
        Viewport viewport;
        std::vector<StencilLevel> stencilLevels;
        bool writingStencil = false;
        Texture2D* texture = nullptr; ///< the texture drawn into (not the saved outer one)
        RenderTarget* canvas = nullptr;
        int width = 0, height = 0;
        bool limited = false; ///< drawing reaches `limit` only (see limitTargetTo)
        Viewport limit;
    };
    using Segment = VertexRun;

    void prepareBatch(Texture2D* texture, GLProgram* program, BlendFunc blend, size_t vertexCount);
    void submitBatch();
    void drawBatch(const DrawBatch& batch);
    static bool usesOnlyBuiltinUniforms(GLProgram* program);
    GLProgram* stencilProgramFor(Texture2D* texture, GLProgram* program);
    void applyStencilState();
    unsigned activeStencilMask() const;
    void createBuffers();
    void appendSegment(bool quads, size_t vertexCount);
    void growTargetBounds(const V3F_C4B_T2F* vertices, size_t count, BlendFunc blend);
    void applyTargetLimit();

    std::vector<V3F_C4B_T2F> vertices_;
    std::vector<uint16_t> indices_; ///< built only for batches that hold triangles
    std::vector<Segment> segments_;
    RefPtr<Texture2D> batchTexture_;
    RefPtr<GLProgram> batchProgram_;
    BlendFunc batchBlend_;
    bool batchOpen_ = false;

    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, quadIndexBuffer_ = 0;
    Viewport viewport_; ///< of the target being drawn
    std::vector<Mat4> projections_;
    std::vector<StencilLevel> stencilLevels_;
    bool writingStencil_ = false;
    float stencilAlphaThreshold_ = 1;
    std::vector<TargetState> targets_;
    const void* occluder_ = nullptr; ///< see hideUntil
    Viewport shown_;
    bool hidingAll_ = false;
    FrameStats stats_, lastStats_;
    FramePrefixCache prefixCache_;
};

} // namespace engine
