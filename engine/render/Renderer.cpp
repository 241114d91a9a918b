/*
 * Gathers quads and triangles into one vertex list and sends them to OpenGL as indexed draws,
 * merging neighbours that share texture, program and blend. A draw call passes through
 * prepareBatch, which submits the open batch when the new vertices cannot join it, and
 * appendSegment, which notes whether they are quads or loose triangles. submitBatch then wraps the
 * lists in a DrawBatch that goes to drawBatch or, in the screen pass, may be taken by the prefix
 * cache. Projection, target, occluder and stencil state are read at submission, so methods that
 * change them submit first. Clips, projections and targets are stacks whose begin and end calls
 * must pair up.
 */
#include "engine/render/Renderer.h"
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ProgramCache.h"

namespace engine {
namespace {

constexpr size_t kMaxBatchVertices = 65536; // 16-bit indices
// 65536 / 4 gives 16384 quads, which need 98304 indices.
constexpr size_t kMaxBatchQuads = kMaxBatchVertices / 4;
constexpr int kStencilBits = 8;
const Mat4 kIdentity;

constexpr unsigned kZero = 0, kDstColor = 0x0306, kDstAlpha = 0x0304;

// A source factor that is zero wherever the destination is transparent black leaves such texels
// as they are: that draw cannot widen what is visible in a canvas.
bool canColourClearTexels(BlendFunc blend) {
    // The destination term needs no check: transparent black stays zero whatever factor scales it.
    return blend.src != kZero && blend.src != kDstAlpha && blend.src != kDstColor;
}

// Vertices 1 and 2 of a quad are the shared diagonal, and both triangles wind the same way. With
// firstVertex 8 the second quad gives 12, 13, 14 and 15, 14, 13.
void appendQuadIndices(std::vector<uint16_t>& indices, uint32_t firstVertex, uint32_t quads) {
    for (uint32_t q = 0; q < quads; ++q) {
        // The cast loses nothing while a batch keeps to its limit: the last quad starts at 65532
        // and ends at 65535.
        const auto base = uint16_t(firstVertex + q * 4);
        const uint16_t quad[] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                 uint16_t(base + 3), uint16_t(base + 2), uint16_t(base + 1)};
        indices.insert(indices.end(), quad, quad + 6);
    }
}

// The GL driver allocates and frees its per-frame working memory (vertices, binned scenes) on
// the drawing thread. glibc's defaults hand such blocks back to the system when they are freed
// and fault the pages in again next frame, which costs about as much CPU as the drawing itself:
// keep freed memory in the heap for reuse instead.
void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // mallopt acts on the whole process, so one call serves however many renderers are made.
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks below 32 MiB come from the heap rather than from a mapping of their own, and the
        // heap is trimmed once more than 256 MiB lies free at its top.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    });
#endif
}

} // namespace

// The cache draws through this callback, which holds a bare this. That stays valid because a
// Renderer cannot be copied, and so cannot be moved either.
Renderer::Renderer() : prefixCache_([this](const DrawBatch& batch) { drawBatch(batch); }) {
    keepFreedMemoryForReuse();
    vertices_.reserve(4096);
}

// The names stay zero until the first batch is drawn, so a renderer that drew nothing makes no GL
// call here. Otherwise the GL context must still be current.
Renderer::~Renderer() {
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (quadIndexBuffer_) glDeleteBuffers(1, &quadIndexBuffer_);
}

// Made once: a vertex buffer of the largest batch, a buffer for the indices of batches with
// triangles, and the indices of the largest batch of quads, which never change.
void Renderer::createBuffers() {
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &quadIndexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Storage only; drawBatch fills the front of it. The size matches the limit prepareBatch
    // keeps, so an upload of one batch fits.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kMaxBatchVertices * sizeof(V3F_C4B_T2F)), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A batch with triangles has at most one index a vertex (quads: one and a half).
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kMaxBatchVertices * 3 / 2 * sizeof(uint16_t)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    std::vector<uint16_t> quadIndices;
    quadIndices.reserve(kMaxBatchQuads * 6);
    // The pattern starts at vertex 0, so any smaller batch of quads can use the front part of it.
    appendQuadIndices(quadIndices, 0, uint32_t(kMaxBatchQuads));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices.size() * sizeof(uint16_t)), quadIndices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::beginFrame(const Viewport& viewport, const Mat4& projection, Color4F clearColor) {
    // Leftovers go out first, while the old projection, clips and occluder still apply. The
    // statistics are reset afterwards, so these draws do not count in the new frame.
    flush();
    occluder_ = nullptr;
    stats_ = {};
    // Leaves exactly one entry, the base projection that popProjection refuses to remove.
    projections_.assign(1, projection);
    stencilLevels_.clear();
    writingStencil_ = false;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    viewport_ = viewport;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the colour and stencil masks, so both are opened before the clear below; a
    // mask left by a clip would keep old contents.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearStencil(0);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // Where the cache's copy will cover the whole screen the colour clear is left to it.
    const bool cacheClearsColour = prefixCache_.beginFrame(viewport, framebuffer, clearColor);
    glClear((cacheClearsColour ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::endFrame() {
    // Not flush, which would also interrupt the cache just before its own endFrame. The occluder
    // is still set here, so the last batch is confined like those before it.
    submitBatch();
    if (occluder_) {
        log("Renderer: the picture hiding the screen below it was never drawn");
        occluder_ = nullptr;
    }
    prefixCache_.endFrame();
    if (!stencilLevels_.empty()) {
        log("Renderer: %d stencil clips were left open at the end of the frame", stencilDepth());
        stencilLevels_.clear();
        writingStencil_ = false;
        applyStencilState();
    }
    if (!targets_.empty()) log("Renderer: %zu render targets were left open at the end of the frame", targets_.size());
    // A copy, so the finished frame's numbers stay readable once beginFrame zeroes stats_.
    lastStats_ = stats_;
}

// Swaps in the alpha test program for textured shapes drawn into a stencil, so that their
// transparent texels leave no mark. Untextured shapes, or a threshold of 1 or more, keep their own
// program.
GLProgram* Renderer::stencilProgramFor(Texture2D* texture, GLProgram* program) {
    if (!writingStencil_ || !texture || stencilAlphaThreshold_ >= 1) return program;
    return ProgramCache::instance().program(StandardProgram::PositionTextureColorAlphaTest);
}

bool Renderer::stencilCountsClearTexels() const {
    // A threshold of 0.5 gives false. 1 gives true because no alpha test runs, and -0.1 because
    // alpha 0 is still above it. Not a number also gives true, so nothing is trimmed then.
    return writingStencil_ && !(stencilAlphaThreshold_ >= 0 && stencilAlphaThreshold_ < 1);
}

// Call it after the vertices are inserted, since the start is worked out back from the end of the
// list. Two quads and then a triangle give the runs (quads, 0, 8) and (triangles, 8, 3).
void Renderer::appendSegment(bool quads, size_t vertexCount) {
    if (!segments_.empty() && segments_.back().quads == quads) {
        segments_.back().count += uint32_t(vertexCount);
        return;
    }
    segments_.push_back({quads, uint32_t(vertices_.size() - vertexCount), uint32_t(vertexCount)});
}

// Works out which pixels of the canvas the vertices can reach and adds their bounding box to the
// texture's visible area. Uses the projection current now, which is also the one the batch will be
// submitted with.
void Renderer::growTargetBounds(const V3F_C4B_T2F* vertices, size_t count, BlendFunc blend) {
    if (targets_.empty() || count == 0) return;
    const TargetState& target = targets_.back();
    if (!target.texture || !canColourClearTexels(blend)) return;
    const Mat4& toTarget = projection();
    // Starts inside out so that the first point sets both ends. Comparisons with a NaN are false,
    // so min and max skip such points; if every x is one, x0 stays above x1, which the test below
    // detects.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = toTarget.transformPoint(Vec2{vertices[i].x, vertices[i].y}, vertices[i].z);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // From the unit square to pixels, a pixel of margin each side against rounding.
    const float w = float(target.width), h = float(target.height);
    // In a target 100 pixels wide, x from -0.5 to 0.5 becomes 25 to 75, and 24 to 76 with the
    // margin.
    const float left = std::floor((x0 + 1) * 0.5f * w) - 1, right = std::ceil((x1 + 1) * 0.5f * w) + 1;
    const float bottom = std::floor((y0 + 1) * 0.5f * h) - 1, top = std::ceil((y1 + 1) * 0.5f * h) + 1;
    if (!(right > left && top > bottom)) {
        if (!(x0 <= x1)) target.texture->setWhollyVisible(); // not a number: assume anything
        return;
    }
    // The rectangle is passed on unclamped and may reach past the target's edges.
    target.texture->addVisibleRect(Rect{left, bottom, right - left, top - bottom});
}

// Must run before the vertices are inserted, with vertexCount no larger than kMaxBatchVertices.
// With 65534 vertices queued, a quad would make 65538, so the batch is sent and a new one opened
// with the same state.
void Renderer::prepareBatch(Texture2D* texture, GLProgram* program, BlendFunc blend, size_t vertexCount) {
    const bool same = batchOpen_ && batchTexture_.get() == texture && batchProgram_.get() == program &&
                      batchBlend_ == blend;
    if (!same || vertices_.size() + vertexCount > kMaxBatchVertices) {
        // Comes before the assignments because submitBatch resets the batch's texture and program.
        submitBatch();
        batchTexture_ = texture;
        batchProgram_ = program;
        batchBlend_ = blend;
        batchOpen_ = true;
    }
}

void Renderer::drawQuad(const V3F_C4B_T2F_Quad& quad, Texture2D* texture, GLProgram* program, BlendFunc blend) {
    program = stencilProgramFor(texture, program);
    if (!program) return;
    prepareBatch(texture, program, blend, 4);
    // Reads the quad as an array of four vertices starting at bl, so bl must be its first member
    // and the other three must follow directly.
    vertices_.insert(vertices_.end(), &quad.bl, &quad.bl + 4);
    appendSegment(true, 4);
    if (!targets_.empty()) growTargetBounds(&quad.bl, 4, blend);
    ++stats_.quads;
}

void Renderer::drawTriangles(const V3F_C4B_T2F* vertices, size_t count, Texture2D* texture, GLProgram* program,
                             BlendFunc blend) {
    program = stencilProgramFor(texture, program);
    if (!program || !vertices) return;
    // Drops a trailing incomplete triangle: 8 vertices become 6.
    count -= count % 3;
    for (size_t start = 0; start < count;) {
        // 65536 is not divisible by 3, so a chunk stops at 65535 and no triangle is split between
        // batches. 69999 vertices go as 65535 and 4464.
        const size_t chunk = std::min(count - start, kMaxBatchVertices - kMaxBatchVertices % 3);
        prepareBatch(texture, program, blend, chunk);
        vertices_.insert(vertices_.end(), vertices + start, vertices + start + chunk);
        appendSegment(false, chunk);
        if (!targets_.empty()) growTargetBounds(vertices + start, chunk, blend);
        stats_.triangles += unsigned(chunk / 3);
        start += chunk;
    }
}

void Renderer::flush() {
    // Callers that only change renderer state, such as pushProjection, use submitBatch alone and
    // so leave the cache uninterrupted.
    submitBatch();
    prefixCache_.interrupt();
}

// The cache compares what a batch draws with; the projection is the only uniform these two set.
bool Renderer::usesOnlyBuiltinUniforms(GLProgram* program) {
    // Programs are compared by identity, so a different program object with the same shaders does
    // not count.
    ProgramCache& programs = ProgramCache::instance();
    return program == programs.program(StandardProgram::PositionTextureColor) ||
           program == programs.program(StandardProgram::PositionColor);
}

// Sends the open batch, unless the frame's opening is drawn from the cache's copy.
void Renderer::submitBatch() {
    if (!vertices_.empty()) {
        // Holds bare pointers into vertices_ and segments_, which are good only until both are
        // cleared below.
        DrawBatch batch;
        batch.program = batchProgram_.get();
        batch.texture = batchTexture_.get();
        batch.blend = batchBlend_;
        batch.projection = projection();
        batch.vertices = vertices_.data();
        batch.vertexCount = vertices_.size();
        batch.runs = segments_.data();
        batch.runCount = segments_.size();
        // Inside a target the batch is drawn directly: the cache is not offered it and the
        // occluder does not confine it.
        const bool screenPass = targets_.empty();
        if (screenPass && occluder_) {
            batch.scissor = shown_;
            batch.coveredLater = hidingAll_;
            ++stats_.hiddenBatches;
        }
        // drawBatch runs unless offer returns false, in which case the cache has taken charge of
        // the batch.
        if (!screenPass || prefixCache_.offer(batch, usesOnlyBuiltinUniforms(batch.program))) drawBatch(batch);
    }
    // Runs for an empty batch too, so the state is forgotten and the references to texture and
    // program are dropped. clear keeps the vectors' memory for the next batch.
    vertices_.clear();
    segments_.clear();
    batchOpen_ = false;
    batchTexture_.reset();
    batchProgram_.reset();
}

void Renderer::drawBatch(const DrawBatch& batch) {
    // Buffers are made at the first draw, so constructing a Renderer needs no GL context.
    if (!vertexBuffer_) createBuffers();
    GLProgram* program = batch.program;
    // Looked up before use(): building a program on first request makes it current.
    const bool alphaTest = writingStencil_ &&
                           program == ProgramCache::instance().program(StandardProgram::PositionTextureColorAlphaTest);
    program->use();
    // The second matrix is the identity because the vertices are already in world coordinates.
    program->setUniformsForBuiltins(batch.projection, kIdentity);
    // Set after use(), since glUniform calls act on the current program.
    if (alphaTest) program->setUniform1f(program->uniformLocation(glnames::alphaValue), stencilAlphaThreshold_);
    GLStateCache::bindTexture(batch.texture ? batch.texture->name() : 0);
    GLStateCache::applyBlend(batch.blend);

    // Updated in place: re-specifying the storage every flush makes the driver allocate and free
    // it each time (page faults on the game thread), and drivers keep earlier draws' data safe.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(batch.vertexCount * sizeof(V3F_C4B_T2F)), batch.vertices);
    GLsizei indexCount = 0;
    // A lone run queued here starts at vertex 0, so the ready-made indices fit and nothing is
    // uploaded. Two quads have 8 vertices and draw the first 12 indices.
    if (batch.runCount == 1 && batch.runs[0].quads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
        indexCount = GLsizei(batch.vertexCount / 4 * 6);
    } else {
        // Mixed batches get their indices in run order, which keeps the drawing order. Triangle
        // vertices are simply numbered on, while quads get the six-index pattern from their own
        // start.
        indices_.clear();
        for (size_t r = 0; r < batch.runCount; ++r) {
            const Segment& segment = batch.runs[r];
            if (segment.quads) {
                appendQuadIndices(indices_, segment.first, segment.count / 4);
                continue;
            }
            for (uint32_t i = 0; i < segment.count; ++i) indices_.push_back(uint16_t(segment.first + i));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices_.size() * sizeof(uint16_t)), indices_.data());
        indexCount = GLsizei(indices_.size());
    }
    glEnableVertexAttribArray(kVertexAttribPosition);
    glEnableVertexAttribArray(kVertexAttribColor);
    glEnableVertexAttribArray(kVertexAttribTexCoord);
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    // The pointers are byte offsets into whatever is bound to GL_ARRAY_BUFFER at this moment, so
    // vertexBuffer_ must still be bound.
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, x)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, color)));
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, u)));
    // Scissored only for this call: a clear or a canvas drawn next must reach every pixel.
    const bool scissored = batch.scissor.width > 0 && batch.scissor.height > 0;
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(batch.scissor.x, batch.scissor.y, batch.scissor.width, batch.scissor.height);
    }
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    // Returns to the target's own limit, or to no scissor test where there is none.
    if (scissored) applyTargetLimit();
    // With a buffer left bound, GL would read a later client-side array's address as an offset
    // into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ++stats_.drawCalls;
}

void Renderer::hideUntil(const void* occluder, const Viewport& shown) {
    if (!occluder || !targets_.empty() || !prefixCache_.isEnabled()) return;
    // submitBatch looks at occluder_ when it sends, so what was queued before this call must leave
    // before the new occluder is set.
    submitBatch();
    occluder_ = occluder;
    hidingAll_ = shown.width <= 0 || shown.height <= 0;
    // drawBatch takes an empty scissor to mean no scissor at all, so hiding everything needs a
    // rectangle of one pixel.
    shown_ = hidingAll_ ? Viewport{viewport_.x, viewport_.y, 1, 1} : shown;
}

void Renderer::reachOccluder(const void* node) {
    if (!occluder_ || node != occluder_) return;
    // Sent while the occluder is still set, so earlier batches stay confined. The occluder must
    // queue its own picture after this call to be drawn in full.
    submitBatch();
    occluder_ = nullptr;
}

void Renderer::invalidateState() {
    GLStateCache::invalidate();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    applyStencilState(); // raw GL may have changed stencil or colour masks
    applyTargetLimit();
}

// Sets the scissor test from the innermost target alone, so it can be called whenever something
// else has changed that state.
void Renderer::applyTargetLimit() {
    if (targets_.empty() || !targets_.back().limited) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Viewport& limit = targets_.back().limit;
    glEnable(GL_SCISSOR_TEST);
    glScissor(limit.x, limit.y, limit.width, limit.height);
}

void Renderer::beginTarget(unsigned framebuffer, int width, int height, const Mat4& projection, Texture2D* texture,
                           RenderTarget* canvas, const Viewport& pixels) {
    beginTarget(framebuffer, width, height, projection, texture, canvas);
    TargetState& target = targets_.back();
    // Both ends are clamped, not the size: in a target 100 wide, x -10 with width 50 gives 0 to
    // 40. A rectangle wholly outside ends up empty, and an empty scissor lets nothing through.
    const int x0 = std::clamp(pixels.x, 0, target.width), y0 = std::clamp(pixels.y, 0, target.height);
    const int x1 = std::clamp(pixels.x + std::max(pixels.width, 0), 0, target.width);
    const int y1 = std::clamp(pixels.y + std::max(pixels.height, 0), 0, target.height);
    target.limited = true;
    target.limit = {x0, y0, x1 - x0, y1 - y0};
    // Needed again because the call above applied the state before the limit was set.
    applyTargetLimit();
}

void Renderer::applyBlend(BlendFunc blend) { GLStateCache::applyBlend(blend); }
void Renderer::bindTexture(unsigned texture) { GLStateCache::bindTexture(texture); }
void Renderer::useProgram(GLProgram* program) { if (program) program->use(); }

void Renderer::countDrawCall() {
    ++stats_.drawCalls;
    if (!targets_.empty() && targets_.back().texture) targets_.back().texture->setWhollyVisible();
}

void Renderer::pushProjection(const Mat4& projection) {
    // The batch takes its projection when it is sent, so queued vertices must leave before the
    // stack changes.
    submitBatch();
    projections_.push_back(projection);
}

void Renderer::popProjection() {
    submitBatch();
    if (projections_.size() > 1) projections_.pop_back();
    else log("Renderer: popProjection without a matching pushProjection");
}

// The reference points into projections_, so a push or pop can leave it dangling. Before the first
// beginFrame it is the identity.
const Mat4& Renderer::projection() const { return projections_.empty() ? kIdentity : projections_.back(); }

// Gives each active level the next bit from bit 0 up and skips inactive ones. Three active levels
// give 7, eight give 255.
unsigned Renderer::activeStencilMask() const {
    unsigned mask = 0, bit = 1;
    for (const StencilLevel& level : stencilLevels_) {
        if (!level.active) continue;
        mask |= bit;
        bit <<= 1;
    }
    return mask;
}

// Derives the GL stencil state from stencilLevels_ and writingStencil_ alone: no clip, drawing
// content, or drawing a stencil. Both must be up to date before the call.
void Renderer::applyStencilState() {
    if (stencilLevels_.empty()) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xff);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const unsigned mask = activeStencilMask();
    if (!writingStencil_) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        // A pixel passes only if every active clip has set its bit. With two clips the mask is 3,
        // so a pixel holding 1 is outside the inner clip and is rejected. With no active level the
        // mask is 0 and all pixels pass.
        glStencilFunc(GL_EQUAL, GLint(mask), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    }
    const StencilLevel& top = stencilLevels_.back();
    if (!top.active) { // nowhere to write this clip: its stencil is drawn into nothing
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(0);
        glStencilFunc(GL_ALWAYS, 0, 0);
        return;
    }
    // A mask of 7 gives 8 >> 1 = 4, and 255 gives 128.
    const unsigned bit = (mask + 1) >> 1; // active bits run from bit 0 up: this is the top one
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(bit);
    // Every fragment fails the test, so no colour is written even with the colour mask open, and
    // the failure operation marks the stencil bit. Fragments discarded by the alpha test mark
    // nothing.
    glStencilFunc(GL_NEVER, GLint(bit), bit);
    // A normal clip sets its bit where the shape is drawn; an inverted one starts with the bit set
    // everywhere and clears it there.
    glStencilOp(top.inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

bool Renderer::quadCoversTarget(const Vec2 (&corners)[4]) const {
    // Every pixel centre lies half a pixel or more inside the target's edges: a quad that
    // holds the target shrunk by a quarter pixel covers every pixel.
    if (viewport_.width <= 0 || viewport_.height <= 0) return false;
    // The target is 2 units across, so a quarter pixel is 0.25 * 2 / width. At width 800 that is
    // 0.000625.
    const float mx = 0.5f / float(viewport_.width), my = 0.5f / float(viewport_.height);
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = projection().transformPoint(corners[i]);
    const Vec2 targetCorners[4] = {{-1 + mx, -1 + my}, {1 - mx, -1 + my}, {1 - mx, 1 - my}, {-1 + mx, 1 - my}};
    // The first cross product fixes the expected side and the others must share its sign, so
    // either winding is accepted, as when the projection mirrors the quad.
    float orientation = 0;
    for (const Vec2& q : targetCorners) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 a = p[i], b = p[(i + 1) % 4];
            const float cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
            if (!(std::fabs(cross) > 0)) return false; // on an edge, degenerate or not a number
            if (orientation == 0) orientation = cross;
            if ((cross > 0) != (orientation > 0)) return false;
        }
    }
    return true;
}

void Renderer::beginStencilClip(bool inverted, float alphaThreshold) {
    flush();
    // The canvas needs its stencil buffer before the clear below can write to it.
    if (!targets_.empty() && targets_.back().canvas) targets_.back().canvas->attachStencil();
    // The count of active levels is the number of the next free bit: with two open the new clip
    // gets bit 2, value 4. With eight open none is left and the level is inactive.
    const int activeLevels = __builtin_popcount(activeStencilMask());
    StencilLevel level{inverted, activeLevels < kStencilBits};
    if (!level.active) log("Renderer: stencil clips nest deeper than %d levels; the inner ones clip nothing", kStencilBits);
    // Inactive levels are pushed too, so that each endStencilClip still removes its own clip.
    stencilLevels_.push_back(level);
    writingStencil_ = true;
    stencilAlphaThreshold_ = alphaThreshold;
    if (level.active) {
        const unsigned bit = 1u << activeLevels;
        glEnable(GL_STENCIL_TEST);
        // The mask confines the clear to this clip's bit, so the enclosing clips keep theirs in
        // the same buffer.
        glStencilMask(bit);
        glClearStencil(inverted ? 0xff : 0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
    }
    applyStencilState();
}

void Renderer::beginClippedContent() {
    // Shapes still queued belong to the stencil, so they are sent before writingStencil_ changes.
    flush();
    writingStencil_ = false;
    applyStencilState();
}

void Renderer::endStencilClip() {
    flush();
    if (stencilLevels_.empty()) {
        log("Renderer: endStencilClip without a matching beginStencilClip");
        return;
    }
    // The level's bit stays in the buffer but is no longer tested; the next clip to use it clears
    // it first.
    stencilLevels_.pop_back();
    writingStencil_ = false;
    applyStencilState();
}

void Renderer::beginTarget(unsigned framebuffer, int width, int height, const Mat4& projection, Texture2D* texture,
                           RenderTarget* canvas) {
    flush();
    if (texture) texture->markContentChanged(Rect{}); // nothing drawn yet; what is drawn counts at the end
    // One entry mixes two things: the outer target's framebuffer, viewport and clips to return to,
    // and the new target's texture, canvas and size.
    TargetState saved;
    saved.texture = texture;
    saved.canvas = canvas;
    saved.width = width;
    saved.height = height;
    // Asked of GL rather than assumed, so endTarget returns to whatever was bound, even if other
    // code bound it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved.framebuffer);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    saved.viewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
    saved.stencilLevels = std::move(stencilLevels_);
    saved.writingStencil = writingStencil_;
    targets_.push_back(std::move(saved));
    // A vector that was moved from has no promised contents, so it is emptied explicitly.
    stencilLevels_.clear();
    writingStencil_ = false;
    applyStencilState();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    viewport_ = {0, 0, width, height};
    projections_.push_back(projection);
    applyTargetLimit();
}

void Renderer::endTarget() {
    // Comes before the entry is popped, so the last batch still lands in this target and is
    // treated as a canvas batch.
    flush();
    if (targets_.empty()) {
        log("Renderer: endTarget without a matching beginTarget");
        return;
    }
    if (!stencilLevels_.empty()) log("Renderer: %d stencil clips were left open in a render target", stencilDepth());
    TargetState saved = std::move(targets_.back());
    targets_.pop_back();
    if (saved.texture && saved.limited) {
        const Viewport& limit = saved.limit;
        saved.texture->markContentChanged(Rect{float(limit.x), float(limit.y), float(limit.width), float(limit.height)});
    } else if (saved.texture) {
        saved.texture->markContentChanged();
    }
    // Removes the projection beginTarget pushed; pushes made inside the target must have been
    // popped by now.
    if (projections_.size() > 1) projections_.pop_back();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(saved.framebuffer));
    glViewport(saved.viewport.x, saved.viewport.y, saved.viewport.width, saved.viewport.height);
    viewport_ = saved.viewport;
    stencilLevels_ = std::move(saved.stencilLevels);
    writingStencil_ = saved.writingStencil;
    // These two read the restored clips and the new top of targets_, so they come after both are
    // in place.
    applyStencilState();
    applyTargetLimit();
}

Image Renderer::readFramebuffer(const Viewport& pixels, bool opaque) {
    flush();
    Image image(pixels.width, pixels.height);
    // An empty image has nothing to read into, so it is returned before GL is asked for pixels.
    if (image.empty()) return image;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(pixels.x, pixels.y, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // glReadPixels delivers the bottom row first.
    image.flipVertically();
    image.setPremultiplied(true);
    if (opaque) {
        // Alpha is the fourth byte of each pixel, at offsets 3, 7, 11 and so on.
        for (size_t i = 3; i < image.byteSize(); i += 4) image.data()[i] = 255;
    }
    return image;
}

} // namespace engine
