#include "engine/render/FramePrefixCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// A copy costs a screen of plain texels to draw and another to take: it is kept only for batches
// that fill more than this many screens, most of them blended.
constexpr double kWorthScreens = 1.5;
// What one frame records at most; a longer opening is kept up to here.
constexpr size_t kMaxEntries = 256;
constexpr size_t kMaxVertices = 1 << 16;
// Changed batches inside the opening are redrawn over the copy while what they cover, before and
// now, stays within this share of the screen; beyond it the opening is drawn in full.
constexpr double kMaxPatchShare = 0.25;
// At most this many rectangles are redrawn one by one; more are united into one.
constexpr size_t kMaxParts = 4;
// A first batch of at least this many vertices that differed, beyond redrawing over the copy, in
// this many frames in a row is compared by a sample of its vertices, as long as the sample
// differs; every kProbeFrames such frames, two frames are recorded in full again to see whether
// the batch has become one that can be redrawn over a copy.
constexpr size_t kSampledBatchVertices = 4096;
constexpr unsigned kUnrepeatedFramesBeforeSampling = 2;
constexpr unsigned kProbeFrames = 30;
constexpr size_t kSampleVertices = 16;
// A batch is looked for at most this many places before or after where it was in the last frame.
constexpr size_t kMaxShift = 8;

// BELVORA_FRAME_TRACE set: one line a frame on stderr, what the cache recorded and why it stopped.
int traceLevel() {
    static const int level = [] {
        const char* text = std::getenv("BELVORA_FRAME_TRACE");
        return text ? std::atoi(text) : 0;
    }();
    return level;
}

// The caches with undrawn batches at this moment. The texture hook is a static function without an
// object, so it finds them here; `startHolding` and `stopHolding` keep the list in step with
// `holding_`.
std::vector<FramePrefixCache*>& holdingCaches() {
    static std::vector<FramePrefixCache*> caches;
    return caches;
}

bool isEmpty(const Viewport& v) { return v.width <= 0 || v.height <= 0; }

// `whole` less `part` when that is one rectangle: `part` lies inside it, across its whole width
// or height, along one of its edges. Empty when `part` holds all of it or when it is not.
Viewport rest(const Viewport& whole, const Viewport& part) {
    if (contains(part, whole)) return {};
    if (!contains(whole, part)) return {};
    const int right = whole.x + whole.width, top = whole.y + whole.height;
    if (part.x == whole.x && part.width == whole.width) {
        if (part.y == whole.y) return {whole.x, part.y + part.height, whole.width, top - part.y - part.height};
        if (part.y + part.height == top) return {whole.x, whole.y, whole.width, part.y - whole.y};
    }
    if (part.y == whole.y && part.height == whole.height) {
        if (part.x == whole.x) return {part.x + part.width, whole.y, right - part.x - part.width, whole.height};
        if (part.x + part.width == right) return {whole.x, whole.y, part.x - whole.x, whole.height};
    }
    return {};
}

Viewport intersection(const Viewport& a, const Viewport& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Viewport unite(const Viewport& a, const Viewport& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Normalized device coordinates to the pixels of `viewport` they can touch, a pixel of margin
// each side, within the viewport.
Viewport toPixelsOf(const Viewport& viewport, double minX, double minY, double maxX, double maxY) {
    auto toX = [&](double x) { return viewport.x + (x + 1) * 0.5 * viewport.width; };
    auto toY = [&](double y) { return viewport.y + (y + 1) * 0.5 * viewport.height; };
    const double x0 = std::floor(toX(minX)) - 1, y0 = std::floor(toY(minY)) - 1;
    const double x1 = std::ceil(toX(maxX)) + 1, y1 = std::ceil(toY(maxY)) + 1;
    const double limit = 1 << 20; // far outside any viewport, still an int
    auto clampInt = [&](double d) { return int(std::clamp(d, -limit, limit)); };
    return intersection(viewport, {clampInt(x0), clampInt(y0), clampInt(x1) - clampInt(x0), clampInt(y1) - clampInt(y0)});
}

double triangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5;
}

} // namespace

void FramePrefixCache::Record::clear() {
    entries.clear();
    vertices.clear();
    runs.clear();
    anyCovered = false;
    framebuffer = -1;
    scissor = {};
}

FramePrefixCache::FramePrefixCache(DrawFunction draw) : draw_(std::move(draw)) {
    Texture2D::setContentChangeHook(&FramePrefixCache::textureWillChange);
}

FramePrefixCache::~FramePrefixCache() {
    stopHolding();
    deleteCopyFramebuffer();
}

void FramePrefixCache::startHolding() {
    holding_ = true;
    holdingCaches().push_back(this);
}

void FramePrefixCache::stopHolding() {
    holding_ = false;
    std::vector<FramePrefixCache*>& caches = holdingCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void FramePrefixCache::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Must run while the old setting is in force: it draws what is held and may still use the
    // copy's count. Switching on in mid-frame takes effect at the next `beginFrame`.
    interrupt();
    enabled_ = enabled;
    if (!enabled) releaseCopy();
}

void FramePrefixCache::releaseCopy() {
    deleteCopyFramebuffer();
    copy_.reset();
    keptCount_ = 0;
    keptArea_ = {};
}

bool FramePrefixCache::beginFrame(const Viewport& viewport, int framebuffer, Color4F clearColor) {
    interrupt();
    current_.clear();
    current_.viewport = viewport;
    current_.framebuffer = framebuffer;
    current_.clearColor = clearColor;
    if (!(previous_.viewport == viewport) || previous_.framebuffer != framebuffer ||
        !(previous_.clearColor == clearColor)) {
        previous_.clear();
        keptCount_ = 0;
    }
    recording_ = enabled_;
    repeating_ = enabled_;
    recordedInFull_ = false;
    firstBatchDiffered_ = false;
    patched_.clear();
    patchedPixels_.clear();
    linedUp_ = 0;
    nextPrevious_ = 0;
    unmatched_ = 0;
    passedOver_ = 0;
    dirty_ = {};
    dirtyParts_.clear();
    if (enabled_ && keptCount_ > 0) startHolding();
    clearOwed_ = holding_ && contains(keptArea_, viewport);
    return clearOwed_;
}

// The colour clear the renderer left to this frame's copy, made once the frame needs more pixels
// than the copy gives: before the held batches are drawn, or a copy smaller than the screen.
void FramePrefixCache::clearColourIfOwed() {
    if (!clearOwed_) return;
    clearOwed_ = false;
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    if (scissored) glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color4F& clear = current_.clearColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

bool FramePrefixCache::offer(const DrawBatch& batch, bool comparable) {
    ++trace_.offered;
    if (!recording_) return true;
    if (current_.entries.empty() && skipsUnlikeFirstBatch(batch)) return true;
    if (!comparable || !record(batch)) {
        traceStop(!comparable ? "uncomparable program" : "refused by record");
        interrupt();
        return true;
    }
    const size_t index = current_.entries.size() - 1;
    if (!repeating_) return true;
    const LinedUp lined = lineUp(index);
    if (lined == LinedUp::No) {
        endRepeatedRun();
        return true;
    }
    if (!holding_) return true;
    if (lined == LinedUp::PastCopy) { // the batches the copy holds end before this one
        keptCount_ = index;
        stopHolding();
        drawCopyAndNewPart();
        return true;
    }
    if (nextPrevious_ < keptCount_) return false;
    keptCount_ = index + 1;
    stopHolding();
    drawCopyAndNewPart();
    return false;
}

void FramePrefixCache::interrupt() {
    if (!recording_) return;
    traceStop("interrupted");
    endRepeatedRun();
    recording_ = false;
}

void FramePrefixCache::endFrame() {
    if (recording_) traceStop("end of frame");
    interrupt();
    clearColourIfOwed(); // nothing of the frame reached the screen
    countUnrepeatedFrame();
    std::swap(previousFirstSample_, firstSample_);
    firstSample_.vertexCount = 0;
    traceFrame();
    std::swap(previous_, current_);
    for (Entry& entry : previous_.entries) entry.texture.reset();
    current_.clear();
}

bool FramePrefixCache::record(const DrawBatch& batch) {
    if (current_.entries.size() >= kMaxEntries || current_.vertices.size() + batch.vertexCount > kMaxVertices) {
        traceStop("record full");
        return false;
    }
    // One scissor for the whole opening: the part of the screen its pixels are known in. Batches
    // covered by the opaque picture that comes next leave nothing, and the opening goes on whole.
    if (current_.entries.empty()) {
        current_.scissor = batch.scissor;
    } else if (!(batch.scissor == current_.scissor)) {
        const bool coveredBefore = current_.entries.back().coveredLater;
        if (!coveredBefore || batch.coveredLater || !isEmpty(batch.scissor)) {
            traceStop("scissor changed");
            return false;
        }
        current_.scissor = {};
    }
    Entry entry;
    entry.program = batch.program;
    entry.texture = batch.texture;
    entry.textureName = batch.texture ? batch.texture->name() : 0;
    entry.textureContent = batch.texture ? batch.texture->contentVersion() : 0;
    entry.blend = batch.blend;
    entry.projection = batch.projection;
    entry.scissor = batch.scissor;
    entry.coveredLater = batch.coveredLater;
    current_.anyCovered = current_.anyCovered || batch.coveredLater;
    entry.firstVertex = uint32_t(current_.vertices.size());
    entry.vertexCount = uint32_t(batch.vertexCount);
    entry.firstRun = uint32_t(current_.runs.size());
    entry.runCount = uint32_t(batch.runCount);
    current_.vertices.insert(current_.vertices.end(), batch.vertices, batch.vertices + batch.vertexCount);
    current_.runs.insert(current_.runs.end(), batch.runs, batch.runs + batch.runCount);
    current_.entries.push_back(std::move(entry));
    return true;
}

// The first batch of a frame, when the frames before showed it large and differing beyond a
// patch: a sample that differs from the last frame's proves the batch differs too, and then
// nothing of this frame can be kept; the frame is not recorded. True when it is not.
bool FramePrefixCache::skipsUnlikeFirstBatch(const DrawBatch& batch) {
    if (batch.vertexCount < kSampledBatchVertices) return false;
    takeSample(batch, firstSample_);
    const bool sampling = !holding_ && unrepeatedFrames_ >= kUnrepeatedFramesBeforeSampling;
    if (!sampling || firstSample_.sameAs(previousFirstSample_)) {
        recordedInFull_ = true;
        return false;
    }
    traceStop("first batch unlike the last frame's");
    recording_ = false;
    repeating_ = false;
    ++counts_.framesUnrecorded;
    if (++framesSampled_ >= kProbeFrames) { // record the next two in full, as if nothing was known
        framesSampled_ = 0;
        unrepeatedFrames_ = 0;
    }
    return true;
}

void FramePrefixCache::takeSample(const DrawBatch& batch, Sample& sample) {
    sample.program = batch.program;
    sample.textureName = batch.texture ? batch.texture->name() : 0;
    sample.textureContent = batch.texture ? batch.texture->contentVersion() : 0;
    sample.blend = batch.blend;
    sample.projection = batch.projection;
    sample.scissor = batch.scissor;
    sample.coveredLater = batch.coveredLater;
    sample.vertexCount = batch.vertexCount;
    sample.runCount = batch.runCount;
    sample.vertices.clear();
    for (size_t i = 0; i < kSampleVertices; ++i)
        sample.vertices.push_back(batch.vertices[(batch.vertexCount - 1) * i / (kSampleVertices - 1)]);
}

bool FramePrefixCache::Sample::sameAs(const Sample& other) const {
    return vertexCount > 0 && program == other.program && textureName == other.textureName &&
           textureContent == other.textureContent && blend == other.blend && projection.m == other.projection.m &&
           scissor == other.scissor && coveredLater == other.coveredLater && vertexCount == other.vertexCount &&
           runCount == other.runCount && vertices.size() == other.vertices.size() &&
           std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(V3F_C4B_T2F)) == 0;
}

// After a frame: whether its large first batch, recorded in full, differed beyond a patch.
void FramePrefixCache::countUnrepeatedFrame() {
    if (!recordedInFull_) {
        if (firstSample_.vertexCount == 0) unrepeatedFrames_ = 0; // no large first batch offered
        return;
    }
    framesSampled_ = 0;
    unrepeatedFrames_ = firstBatchDiffered_ ? unrepeatedFrames_ + 1 : 0;
}

bool FramePrefixCache::isPatched(size_t index) const {
    return std::find(patched_.begin(), patched_.end(), index) != patched_.end();
}

// Lines the batch up with the last frame's: the batch in the same place, repeated or changed
// little, else (where no batch of either frame is hidden or scissored) the same batch a few places
// away, those passed over patched where they were drawn, or a batch the last frame did not draw,
// patched where it is drawn now. PastCopy: it repeats one past those the held copy holds.
FramePrefixCache::LinedUp FramePrefixCache::lineUp(size_t index) {
    const size_t count = previous_.entries.size(), next = nextPrevious_;
    if (unmatched_ == 0 && next < count) {
        if (repeatsPrevious(index, next) || (drawsAsBefore(index, next) && patch(index, next))) {
            matchWith(index, next);
            return LinedUp::InOpening;
        }
    }
    if (!canShift()) {
        if (unmatched_ > 0 || next >= count || !patch(index, next)) return LinedUp::No;
        matchWith(index, next);
        return LinedUp::InOpening;
    }
    const size_t before = repeatedNear(index, next + unmatched_);
    if (before < count) {
        const bool pastCopy = holding_ && before >= keptCount_;
        if (!(pastCopy && index == 0)) {
            if (!passOver(holding_ ? std::min(before, keptCount_) : before)) return LinedUp::No;
            matchWith(index, before);
            return pastCopy ? LinedUp::PastCopy : LinedUp::InOpening;
        }
    }
    std::vector<Viewport> parts = dirtyParts_;
    Viewport dirty = dirty_;
    const Viewport pixels = pixelBounds(current_, index);
    if (!addChanged(parts, dirty, pixels)) return LinedUp::No;
    // Held, in the place of the copy's last batch: the batches since the last match are taken as
    // changed in place, and the copy ends here (it is not to hold batches that keep changing).
    const bool endsCopy = holding_ && next + unmatched_ + 1 >= keptCount_;
    for (size_t i = next; endsCopy && i < keptCount_; ++i)
        if (!addChanged(parts, dirty, pixelBounds(previous_, i))) return LinedUp::No;
    takeCopyBeforeChange(index);
    dirtyParts_ = std::move(parts);
    dirty_ = dirty;
    patched_.push_back(index);
    patchedPixels_.push_back(pixels);
    ++unmatched_;
    linedUp_ = index + 1;
    if (endsCopy) {
        passedOver_ += keptCount_ - next;
        nextPrevious_ = keptCount_;
        unmatched_ = 0;
    }
    return LinedUp::InOpening;
}

// The last frame's batch, at or after the next to compare, that the batch repeats, looked for a few
// places around `expected` (where it is when the batches since the last match changed in place),
// nearest first; the last frame's batch count when there is none.
size_t FramePrefixCache::repeatedNear(size_t index, size_t expected) const {
    const size_t count = previous_.entries.size();
    for (size_t distance = 0; distance <= kMaxShift; ++distance) {
        if (distance <= expected - nextPrevious_ && expected - distance < count && repeatsPrevious(index, expected - distance))
            return expected - distance;
        if (distance > 0 && expected + distance < count && repeatsPrevious(index, expected + distance))
            return expected + distance;
    }
    return count;
}

// Batches may be lined up a few places apart where every batch of both frames is drawn on the
// whole screen, and a held copy holds all of it.
bool FramePrefixCache::canShift() const {
    return !current_.anyCovered && !previous_.anyCovered && isEmpty(current_.scissor) && isEmpty(previous_.scissor) &&
           (!holding_ || keptArea_ == current_.viewport);
}

// Adds the pixels a batch changes to the rectangles redrawn over the copy; false when they would
// then exceed what is worth redrawing.
bool FramePrefixCache::addChanged(std::vector<Viewport>& parts, Viewport& dirty, const Viewport& pixels) const {
    addPart(parts, pixels);
    double area = 0;
    for (const Viewport& part : parts) area += double(part.width) * part.height;
    if (area > kMaxPatchShare * current_.viewport.width * current_.viewport.height) return false;
    dirty = unite(dirty, pixels);
    return true;
}

// The last frame's batches from the next one to compare up to `end` are left out this frame:
// patched where they were drawn.
bool FramePrefixCache::passOver(size_t end) {
    std::vector<Viewport> parts = dirtyParts_;
    Viewport dirty = dirty_;
    for (size_t i = nextPrevious_; i < end; ++i)
        if (!addChanged(parts, dirty, pixelBounds(previous_, i))) return false;
    dirtyParts_ = std::move(parts);
    dirty_ = dirty;
    return true;
}

void FramePrefixCache::matchWith(size_t index, size_t before) {
    passedOver_ += before - nextPrevious_;
    nextPrevious_ = before + 1;
    unmatched_ = 0;
    linedUp_ = index + 1;
}

// A batch that differs from the last frame's batch `before` in its place may be redrawn over the
// copy when what changed stays small. Held back, the copy must hold the part the opening is drawn
// in; past the copy, both versions must be drawn everywhere: it is drawn now and the batches after
// it may still repeat.
bool FramePrefixCache::patch(size_t index, size_t before) {
    const Entry& now = current_.entries[index];
    const Entry& was = previous_.entries[before];
    if (now.coveredLater || was.coveredLater) return false;
    // Held back inside the part of the screen the copy holds (all of it, or the part shown beside
    // a picture coming over the screen): only what changed inside that part is drawn again.
    const Viewport shown = isEmpty(now.scissor) ? current_.viewport : now.scissor;
    const bool held = holding_ && contains(keptArea_, shown) && (keptArea_ == current_.viewport || !isEmpty(now.scissor));
    if (!held && !(!holding_ && isEmpty(now.scissor) && isEmpty(was.scissor))) return false;
    const Viewport changed = intersection(changedPixels(index, before), shown);
    std::vector<Viewport> parts = dirtyParts_;
    Viewport dirty = dirty_;
    if (!addChanged(parts, dirty, changed)) return false;
    takeCopyBeforeChange(index);
    dirty_ = dirty;
    dirtyParts_ = std::move(parts);
    patched_.push_back(index);
    patchedPixels_.push_back(changed);
    return true;
}

// A changed batch past the copy is drawn next: what repeats before it may be kept now, as before
// any batch that differs.
void FramePrefixCache::takeCopyBeforeChange(size_t index) {
    if (!holding_ && index > keptCount_ && !isPatched(index - 1) && worthKeeping(index)) takeCopy(index);
}

// The pixels a batch can touch (window coordinates, a pixel of margin), within the viewport.
Viewport FramePrefixCache::pixelBounds(const Record& record, size_t index) const {
    const Entry& entry = record.entries[index];
    const Viewport& viewport = record.viewport;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (uint32_t i = entry.firstVertex; i < entry.firstVertex + entry.vertexCount; ++i) {
        const V3F_C4B_T2F& v = record.vertices[i];
        const Vec2 p = entry.projection.transformPoint({v.x, v.y}, v.z);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return viewport;
        minX = std::min(minX, double(p.x));
        minY = std::min(minY, double(p.y));
        maxX = std::max(maxX, double(p.x));
        maxY = std::max(maxY, double(p.y));
    }
    if (entry.vertexCount == 0) return {};
    return toPixelsOf(viewport, minX, minY, maxX, maxY);
}

Viewport FramePrefixCache::toPixels(double minX, double minY, double maxX, double maxY) const {
    return toPixelsOf(current_.viewport, minX, minY, maxX, maxY);
}

// What a batch that differs from the last frame's can change on screen: wherever either version
// is drawn or, when only its texture's texels changed and the texture knows which, where those
// texels show.
Viewport FramePrefixCache::changedPixels(size_t index, size_t before) const {
    Viewport pixels;
    if (drawsAsBefore(index, before) && changedTexelPixels(index, before, pixels)) return pixels;
    return unite(pixelBounds(current_, index), pixelBounds(previous_, before));
}

// The pixels of the batch's quads that show texels changed since the last frame, a texel wider
// each side for the filtering. False when the texture does not know what changed or a quad does
// not map its texture as a sprite does (texture axes along its sides).
bool FramePrefixCache::changedTexelPixels(size_t index, size_t before, Viewport& pixels) const {
    const Entry& now = current_.entries[index];
    Texture2D* texture = now.texture.get();
    Rect texels;
    if (!texture || !texture->changedSince(previous_.entries[before].textureContent, texels)) return false;
    pixels = {};
    if (texels.size.width <= 0 || texels.size.height <= 0) return true;
    const double w = texture->pixelWidth(), h = texture->pixelHeight();
    const double u0 = (texels.minX() - 1) / w, u1 = (texels.maxX() + 1) / w;
    const double v0 = (texels.minY() - 1) / h, v1 = (texels.maxY() + 1) / h;
    for (uint32_t r = now.firstRun; r < now.firstRun + now.runCount; ++r) {
        const VertexRun& run = current_.runs[r];
        if (!run.quads) return false;
        for (uint32_t q = run.first; q + 3 < run.first + run.count; q += 4) {
            const V3F_C4B_T2F* v = current_.vertices.data() + now.firstVertex + q; // bl, br, tl, tr
            const double du = double(v[1].u) - v[0].u, dv = double(v[2].v) - v[0].v;
            if (v[2].u != v[0].u || v[3].u != v[1].u || v[1].v != v[0].v || v[3].v != v[2].v || du == 0 || dv == 0)
                return false;
            const double ua = std::max(double(std::min(v[0].u, v[1].u)), u0);
            const double ub = std::min(double(std::max(v[0].u, v[1].u)), u1);
            const double va = std::max(double(std::min(v[0].v, v[2].v)), v0);
            const double vb = std::min(double(std::max(v[0].v, v[2].v)), v1);
            if (ua >= ub || va >= vb) continue;
            double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
            for (const double u : {ua, ub}) {
                for (const double t : {va, vb}) {
                    // The point of the quad showing (u, t): the quad is a parallelogram over its texture.
                    const double s = (u - v[0].u) / du, k = (t - v[0].v) / dv;
                    const double x = v[0].x + s * (v[1].x - v[0].x) + k * (v[2].x - v[0].x);
                    const double y = v[0].y + s * (v[1].y - v[0].y) + k * (v[2].y - v[0].y);
                    const double z = v[0].z + s * (v[1].z - v[0].z) + k * (v[2].z - v[0].z);
                    const Vec2 p = now.projection.transformPoint({float(x), float(y)}, float(z));
                    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
                    minX = std::min(minX, double(p.x)), maxX = std::max(maxX, double(p.x));
                    minY = std::min(minY, double(p.y)), maxY = std::max(maxY, double(p.y));
                }
            }
            pixels = unite(pixels, toPixels(minX, minY, maxX, maxY));
        }
    }
    return true;
}

bool FramePrefixCache::repeatsPrevious(size_t index, size_t before) const {
    return drawsAsBefore(index, before) &&
           current_.entries[index].textureContent == previous_.entries[before].textureContent;
}

// The same draw call as the last frame's, whatever its texture's texels.
bool FramePrefixCache::drawsAsBefore(size_t index, size_t previousIndex) const {
    if (previousIndex >= previous_.entries.size()) return false;
    const Entry& now = current_.entries[index];
    const Entry& before = previous_.entries[previousIndex];
    if (now.program != before.program || now.textureName != before.textureName || !(now.blend == before.blend) ||
        now.projection.m != before.projection.m || now.vertexCount != before.vertexCount ||
        now.runCount != before.runCount)
        return false;
    if (!std::equal(current_.runs.begin() + now.firstRun, current_.runs.begin() + now.firstRun + now.runCount,
                    previous_.runs.begin() + before.firstRun))
        return false;
    return std::memcmp(current_.vertices.data() + now.firstVertex, previous_.vertices.data() + before.firstVertex,
                       now.vertexCount * sizeof(V3F_C4B_T2F)) == 0;
}

DrawBatch FramePrefixCache::batchOf(const Record& record, size_t index) const {
    const Entry& entry = record.entries[index];
    DrawBatch batch;
    batch.program = entry.program;
    batch.texture = entry.texture.get();
    batch.blend = entry.blend;
    batch.projection = entry.projection;
    batch.scissor = entry.scissor;
    batch.coveredLater = entry.coveredLater;
    batch.vertices = record.vertices.data() + entry.firstVertex;
    batch.vertexCount = entry.vertexCount;
    batch.runs = record.runs.data() + entry.firstRun;
    batch.runCount = entry.runCount;
    return batch;
}

// The pixels the batch's triangles cover, overlaps counted twice, as the GL fills them.
double FramePrefixCache::pixelArea(const DrawBatch& batch) const {
    // Projected points span -1 to 1, so areas are scaled by half the viewport each way. A
    // full-screen quad has area 4; at 800 x 600 that gives 4 * 400 * 300 = 480000 pixels.
    const double halfWidth = current_.viewport.width * 0.5, halfHeight = current_.viewport.height * 0.5;
    auto at = [&](uint32_t i) { return batch.projection.transformPoint({batch.vertices[i].x, batch.vertices[i].y}, batch.vertices[i].z); };
    double area = 0;
    for (size_t r = 0; r < batch.runCount; ++r) {
        const VertexRun& run = batch.runs[r];
        if (run.quads) {
            // Quad corners are stored in strip order, so the second triangle is 3, 2, 1. The bound
            // skips an incomplete quad at the end.
            for (uint32_t q = run.first; q + 3 < run.first + run.count; q += 4)
                area += triangleArea(at(q), at(q + 1), at(q + 2)) + triangleArea(at(q + 3), at(q + 2), at(q + 1));
        } else {
            for (uint32_t t = run.first; t + 2 < run.first + run.count; t += 3)
                area += triangleArea(at(t), at(t + 1), at(t + 2));
        }
    }
    return area * halfWidth * halfHeight;
}

// The batches recorded so far repeat the previous frame's up to here, and no further.
void FramePrefixCache::endRepeatedRun() {
    if (!repeating_) return;
    repeating_ = false;
    const size_t repeated = linedUp_; // a batch recorded after them differs
    firstBatchDiffered_ = repeated == 0 && !current_.entries.empty() && !previous_.entries.empty();
    if (holding_ && patchLeftOut(repeated)) return;
    // A copy reaching no further than changed batches would be taken again next frame.
    if (holding_) keptCount_ = 0;
    size_t worth = repeated;
    while (worth > keptCount_ && isPatched(worth - 1)) --worth;
    if (holding_) {
        stopHolding();
        clearColourIfOwed();
        for (size_t i = 0; i < worth; ++i) draw_(batchOf(current_, i));
        if (worthKeeping(worth)) takeCopy(worth);
        for (size_t i = worth; i < repeated; ++i) draw_(batchOf(current_, i));
        return;
    }
    // Drawn already up to `repeated`: the copy can be taken there only.
    if (worth == repeated && repeated > keptCount_ && worthKeeping(repeated)) takeCopy(repeated);
    else if (repeated < keptCount_) keptCount_ = 0;
}

// The held batches, lined up with the last frame's, end before the last of those the copy holds
// (a picture less than in the last frame, or another one in its place): those left out changed the
// pixels where the last frame drew them. When those stay small too, the copy is drawn, patched
// there, and holds the held batches from now on.
bool FramePrefixCache::patchLeftOut(size_t count) {
    if (count == 0 || nextPrevious_ >= keptCount_ || keptCount_ > previous_.entries.size()) return false;
    if (!(keptArea_ == current_.viewport) || !isEmpty(current_.scissor) || !isEmpty(previous_.scissor)) return false;
    auto covered = [](const Entry& entry) { return entry.coveredLater; };
    if (std::any_of(current_.entries.begin(), current_.entries.end(), covered) ||
        std::any_of(previous_.entries.begin(), previous_.entries.begin() + long(keptCount_), covered))
        return false;
    std::vector<Viewport> parts = dirtyParts_;
    Viewport dirty = dirty_;
    for (size_t i = nextPrevious_; i < keptCount_; ++i) {
        const Viewport left = pixelBounds(previous_, i);
        addPart(parts, left);
        dirty = unite(dirty, left);
    }
    double area = 0;
    for (const Viewport& part : parts) area += double(part.width) * part.height;
    if (area > kMaxPatchShare * current_.viewport.width * current_.viewport.height) return false;
    dirty_ = dirty;
    dirtyParts_ = std::move(parts);
    passedOver_ += keptCount_ - nextPrevious_;
    keptCount_ = count;
    stopHolding();
    drawCopyAndNewPart();
    return true;
}

bool FramePrefixCache::worthKeeping(size_t count) const {
    // A single batch gains nothing, since drawing the copy is a batch too.
    if (count < 2) return false;
    double pixels = 0;
    const double enough = kWorthScreens * current_.viewport.width * current_.viewport.height;
    // Stops adding once the sum is enough. At 800 x 600 the threshold is 720000 pixels, which two
    // full-screen quads pass with 960000.
    for (size_t i = 0; i < count && pixels < enough; ++i) pixels += pixelArea(batchOf(current_, i));
    return pixels >= enough;
}

void FramePrefixCache::takeCopy(size_t count) {
    const Viewport& viewport = current_.viewport;
    if (!copy_ || copy_->pixelWidth() != viewport.width || copy_->pixelHeight() != viewport.height) {
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        const TexturePixelFormat format = alphaBits > 0 ? TexturePixelFormat::RGBA8888 : TexturePixelFormat::RGB888;
        deleteCopyFramebuffer(); // before the old texture goes: its name may come back for the new one
        copy_ = Texture2D::createWithData(nullptr, format, viewport.width, viewport.height, true);
        if (!copy_) {
            log("FramePrefixCache: no texture for a copy of %d x %d pixels; frames are drawn in full",
                viewport.width, viewport.height);
            enabled_ = false;
            return;
        }
        copy_->setAliasTexParameters();
    }
    const Viewport area = areaOf(count);
    if (!copyArea(area)) return;
    keptCount_ = count;
    keptArea_ = area;
    ++counts_.copiesTaken;
}

// The pixels the first `count` batches of this frame are known in: the scissor they were drawn
// in (the last one's: past a picture covering everything the frame is whole), or the whole viewport.
Viewport FramePrefixCache::areaOf(size_t count) const {
    const Viewport& scissor = current_.entries[count - 1].scissor;
    return isEmpty(scissor) ? current_.viewport : scissor;
}

// Copies `area` of the framebuffer into the same texels of the copy.
bool FramePrefixCache::copyArea(const Viewport& area) {
    const Viewport& viewport = current_.viewport;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLStateCache::bindTexture(copy_->name());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, area.x - viewport.x, area.y - viewport.y, area.x, area.y, area.width,
                        area.height);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("FramePrefixCache: copying the framebuffer failed (GL error 0x%x); frames are drawn in full", error);
        releaseCopy();
        enabled_ = false;
        return false;
    }
    copy_->markContentChanged();
    return true;
}

// In place of the held batches: the copy where it holds their pixels, and the batches themselves
// where this frame needs more than it holds (then added to the copy).
void FramePrefixCache::drawCopyAndNewPart() {
    const Viewport needed = areaOf(keptCount_);
    // Only a copy of the whole screen overwrites every pixel the clear would have set.
    const bool wholeScreen = needed == current_.viewport && contains(keptArea_, needed);
    if (wholeScreen) clearOwed_ = false;
    else clearColourIfOwed();
    if ((!patched_.empty() || !dirtyParts_.empty()) && contains(keptArea_, needed)) {
        drawCopyPatched(needed);
        return;
    }
    if (patched_.empty() && contains(keptArea_, needed)) {
        drawCopy(needed);
        return;
    }
    const Viewport added = rest(needed, keptArea_);
    if (isEmpty(added)) { // the copy holds too little to help: the batches in full, a new copy
        for (size_t i = 0; i < keptCount_; ++i) draw_(batchOf(current_, i));
        if (copyArea(needed)) keptArea_ = needed;
        return;
    }
    drawCopy(keptArea_);
    for (size_t i = 0; i < keptCount_; ++i) {
        DrawBatch batch = batchOf(current_, i);
        batch.scissor = added;
        draw_(batch);
    }
    if (copyArea(added)) keptArea_ = needed;
}

// The copy, then the changed rectangle cleared and drawn again by every held batch that reaches
// it, inside it only; the rectangle then goes into the copy.
void FramePrefixCache::drawCopyPatched(const Viewport& needed) {
    drawCopy(needed);
    const Color4F& clear = current_.clearColor;
    bool copied = true;
    for (const Viewport& part : dirtyParts_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(part.x, part.y, part.width, part.height);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        for (size_t i = 0; i < keptCount_; ++i) {
            DrawBatch batch = batchOf(current_, i);
            const Viewport area = intersection(part, isEmpty(batch.scissor) ? current_.viewport : batch.scissor);
            if (isEmpty(area) || isEmpty(intersection(area, pixelBounds(current_, i)))) continue;
            batch.scissor = area;
            draw_(batch);
        }
    }
    // Copied back after all are drawn: each copy waits for the drawing before it to finish.
    for (const Viewport& part : dirtyParts_) copied = copy_ && copyArea(part) && copied;
    if (copied) ++counts_.framesPatched;
    if (copy_) keptArea_ = needed; // outside it the copy still shows the changed batches as they were
}

// Adds `part` to the rectangles redrawn one by one: united with each one where that covers fewer
// pixels than the two apart. Rectangles may overlap: each is drawn again from the clear colour up,
// so what two of them share comes out the same from both.
void FramePrefixCache::addPart(std::vector<Viewport>& parts, Viewport part) {
    if (isEmpty(part)) return;
    auto area = [](const Viewport& v) { return double(v.width) * v.height; };
    for (size_t i = 0; i < parts.size();) {
        if (area(unite(parts[i], part)) > area(parts[i]) + area(part)) {
            ++i;
            continue;
        }
        part = unite(part, parts[i]);
        parts.erase(parts.begin() + long(i));
        i = 0;
    }
    parts.push_back(part);
    // Each rectangle draws the batches again: past the most, the two that grow least together are
    // united, until few enough are left.
    while (parts.size() > kMaxParts) {
        size_t first = 0, second = 1;
        double leastGrowth = INFINITY;
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const double growth = area(unite(parts[i], parts[j])) - area(parts[i]) - area(parts[j]);
                if (growth < leastGrowth) {
                    leastGrowth = growth;
                    first = i;
                    second = j;
                }
            }
        }
        parts[first] = unite(parts[first], parts[second]);
        parts.erase(parts.begin() + long(second));
    }
}

// The copy in `area`: copied into the framebuffer where the context can blit (a plain copy of
// texels in a software GL, instead of a screen of textured pixels), else drawn as an opaque quad.
// Both leave exactly the copy's texels.
void FramePrefixCache::drawCopy(const Viewport& area) {
    if (blitCopy(area)) {
        ++counts_.framesFromCopy;
        return;
    }
    const Color4B white{255, 255, 255, 255};
    const V3F_C4B_T2F quad[4] = {
        {-1, -1, 0, white, 0, 0}, {1, -1, 0, white, 1, 0}, {-1, 1, 0, white, 0, 1}, {1, 1, 0, white, 1, 1}};
    const VertexRun run{true, 0, 4};
    DrawBatch batch;
    batch.program = ProgramCache::instance().program(StandardProgram::PositionTextureColor);
    batch.texture = copy_.get();
    batch.blend = BlendFunc::opaque();
    batch.projection = Mat4::identity();
    batch.vertices = quad;
    batch.vertexCount = 4;
    batch.runs = &run;
    batch.runCount = 1;
    batch.scissor = area == current_.viewport ? Viewport{} : area;
    draw_(batch);
    ++counts_.framesFromCopy;
}

bool FramePrefixCache::blitCopy(const Viewport& area) {
    const GLFunctions::BlitFramebuffer blit = GLFunctions::blitFramebuffer();
    if (!blit || blitFailed_) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (copyFramebufferOn_ != copy_->name()) {
        deleteCopyFramebuffer();
        glGenFramebuffers(1, &copyFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy_->name(), 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(current_.framebuffer));
        copyFramebufferOn_ = copy_->name();
        if (!complete) {
            log("FramePrefixCache: the copy cannot be read as a framebuffer; it is drawn as a picture");
            blitFailed_ = true;
            return false;
        }
    }
    const Viewport& viewport = current_.viewport;
    const GLint x0 = area.x - viewport.x, y0 = area.y - viewport.y;
    glBindFramebuffer(GLFunctions::kReadFramebuffer, copyFramebuffer_);
    blit(x0, y0, x0 + area.width, y0 + area.height, area.x, area.y, area.x + area.width, area.y + area.height,
         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GLFunctions::kReadFramebuffer, GLuint(current_.framebuffer));
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("FramePrefixCache: blitting the copy failed (GL error 0x%x); it is drawn as a picture", error);
        blitFailed_ = true;
        return false;
    }
    return true;
}

void FramePrefixCache::deleteCopyFramebuffer() {
    if (copyFramebuffer_) glDeleteFramebuffers(1, &copyFramebuffer_);
    copyFramebuffer_ = 0;
    copyFramebufferOn_ = 0;
}

// Remembers, for the trace, where and why this frame's recording stopped (the first reason only).
void FramePrefixCache::traceStop(const char* why) {
    if (!traceLevel() || !recording_ || *trace_.why) return;
    trace_.stoppedAt = current_.entries.size();
    trace_.why = why;
}

void FramePrefixCache::traceFrame() {
    if (!traceLevel()) return;
    Trace& t = trace_;
    std::fprintf(stderr,
                 "frame: offered %zu, recorded %zu (%s), kept %zu of %zu, patched %zu [%d %d %d %d], left out %zu, "
                 "copies +%u, from copy +%u, patched +%u\n",
                 t.offered, t.stoppedAt, t.why, keptCount_, previous_.entries.size(), patched_.size(), dirty_.x,
                 dirty_.y, dirty_.width, dirty_.height, passedOver_, counts_.copiesTaken - t.copies,
                 counts_.framesFromCopy - t.fromCopy, counts_.framesPatched - t.patched);
    for (size_t i = 0; i < patched_.size(); ++i) {
        const Viewport& v = patchedPixels_[i];
        std::fprintf(stderr, "  patched batch %zu: [%d %d %d %d]\n", patched_[i], v.x, v.y, v.width, v.height);
    }
    t = Trace{};
    t.copies = counts_.copiesTaken;
    t.fromCopy = counts_.framesFromCopy;
    t.patched = counts_.framesPatched;
}

// Before a texture's texels change, every cache that holds batches back draws them: they were
// queued to draw with the texels as they are now.
void FramePrefixCache::textureWillChange() {
    // A copy of the list, because `interrupt` removes each cache from the original while the loop
    // runs.
    std::vector<FramePrefixCache*> caches = holdingCaches();
    for (FramePrefixCache* cache : caches) cache->interrupt();
}

} // namespace engine
