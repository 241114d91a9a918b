#pragma once
// Keeps the pixels of the draw calls a frame opens with, while they repeat from frame to frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/render/Mat4.h"
#include "engine/render/Vertex.h"

namespace engine {

class GLProgram;
class Texture2D;

/// One draw call as the renderer sends it; the vertices and runs are views of the queue that
/// holds them (run `first` counts from `vertices`).
struct DrawBatch {
    GLProgram* program = nullptr;
    Texture2D* texture = nullptr;
    BlendFunc blend;
    Mat4 projection;
    const V3F_C4B_T2F* vertices = nullptr;
    size_t vertexCount = 0;
    const VertexRun* runs = nullptr;
    size_t runCount = 0;
    /// The pixels (origin bottom-left) the batch is drawn in; the whole target when empty.
    Viewport scissor;
    /// Drawn under an opaque picture that covers the whole target, drawn next: once it is, the
    /// batch has left nothing.
    bool coveredLater = false;
};

/// Most frames of a screen open with the same draw calls as the frame before: the background and
/// the layers of a figure that stands still. This cache keeps a copy of the pixels those calls
/// leave and, while they repeat exactly (same programs, textures with the same texels, blends,
/// projections and vertices), draws the copy in their place: one opaque copy of the screen
/// instead of several screens of blended pictures, and the same pixels.
///
/// The renderer offers the batches of the screen pass in order (`offer`) and calls `interrupt`
/// before anything else reaches GL. Batches the cache holds back are drawn, in order, through the
/// draw function given at construction when it turns out they are needed after all.
///
/// Batches drawn inside a part of the screen only (a scissor: an opaque picture covers the rest)
/// leave their pixels in that part: the copy then holds that part, and a later frame that needs
/// more of the screen (the picture moving away) draws only the new part of the same batches and
/// adds it to the copy.
///
/// A few batches inside the opening may change while the rest repeats (a figure blinking under
/// unchanged layers). When what they cover, before and now, fits a small rectangle, the copy is
/// drawn, that rectangle is cleared and every batch of the opening that reaches it is drawn again
/// inside it only, and the rectangle is copied back: the same pixels as drawing everything. An
/// opening that ends sooner than the copy's (a picture less at its end) is patched the same way
/// where the pictures left out were drawn.
///
/// Batches are lined up with the last frame's even when a few have come or gone in between (a
/// sparkle appearing among the layers, a menu's buttons hidden): a batch that repeats one a few
/// places away in the last frame goes on the opening, and those passed over are patched where the
/// last frame drew them; a batch that repeats none is patched where it draws now.
///
/// When a large first batch has differed, beyond what can be redrawn over a copy, in the frames
/// before (thousands of sprites moving), recording it costs more than the copy can give back: the
/// cache then compares a sample of its vertices only, and records nothing of a frame whose sample
/// differs. A frame whose sample repeats is recorded again in full, so that the copy can come back.
class FramePrefixCache {
public:
    /// Draws one batch at once (the renderer's own draw call, without offering it again).
    using DrawFunction = std::function<void(const DrawBatch&)>;

    /// What the cache did since it was made.
    struct Counts {
        unsigned framesFromCopy = 0; ///< frames that drew the copy in place of their first batches
        unsigned copiesTaken = 0;    ///< copies of the framebuffer taken
        unsigned framesPatched = 0;  ///< frames whose changed batches were redrawn over the copy
        unsigned framesUnrecorded = 0; ///< frames not recorded: their first batch was seen to differ
    };

    explicit FramePrefixCache(DrawFunction draw);
    ~FramePrefixCache();
    FramePrefixCache(const FramePrefixCache&) = delete;
    FramePrefixCache& operator=(const FramePrefixCache&) = delete;

    /// Turns the cache on or off (on by default). Off, every batch is drawn as offered.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// Starts a frame drawn into `viewport` of framebuffer `framebuffer`, cleared to `clearColor`.
    /// True when the cache takes the colour clear on itself: its copy covers the whole viewport,
    /// and the clear is made only if the frame turns out to need more than the copy. False: the
    /// caller clears the colour (before anything is drawn).
    bool beginFrame(const Viewport& viewport, int framebuffer, Color4F clearColor);
    /// Offers the next batch of the screen pass. True: draw it now. False: the cache holds it (and
    /// draws it itself if it is needed after all), or has just drawn the copy that holds it.
    /// `comparable` false (a program whose uniforms the cache cannot compare) ends what the cache
    /// keeps of this frame.
    bool offer(const DrawBatch& batch, bool comparable);
    /// Something other than an offered batch is about to reach GL: draws what is held, takes a
    /// copy if the repeated batches are worth one, and stops recording for the rest of the frame.
    void interrupt();
    /// Ends the frame: as `interrupt`, then the frame becomes the one the next is compared with.
    void endFrame();
    /// Forgets the copy and frees its texture.
    void releaseCopy();

    /// How many leading batches of the last frame the copy holds (0: no copy).
    size_t keptBatches() const { return keptCount_; }
    const Counts& counts() const { return counts_; }

private:
    struct Entry {
        GLProgram* program = nullptr;
        RefPtr<Texture2D> texture; ///< held while its frame is drawn, dropped after
        unsigned textureName = 0;
        uint64_t textureContent = 0;
        BlendFunc blend;
        Mat4 projection;
        Viewport scissor;
        bool coveredLater = false;
        uint32_t firstVertex = 0, vertexCount = 0, firstRun = 0, runCount = 0;
    };
    /// What is compared of a large first batch in frames that are not recorded.
    struct Sample {
        GLProgram* program = nullptr;
        unsigned textureName = 0;
        uint64_t textureContent = 0;
        BlendFunc blend;
        Mat4 projection;
        Viewport scissor;
        bool coveredLater = false;
        size_t vertexCount = 0, runCount = 0;
        std::vector<V3F_C4B_T2F> vertices; ///< a few, spread over the batch
        bool sameAs(const Sample& other) const;
    };
    struct Record {
        std::vector<Entry> entries;
        bool anyCovered = false; ///< an entry is `coveredLater`
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<VertexRun> runs;
        Viewport viewport;
        int framebuffer = -1;
        Color4F clearColor;
        Viewport scissor; ///< of every batch recorded (empty: the whole viewport)
        void clear();
    };

    bool record(const DrawBatch& batch);
    bool skipsUnlikeFirstBatch(const DrawBatch& batch);
    static void takeSample(const DrawBatch& batch, Sample& sample);
    void countUnrepeatedFrame();
    /// How a recorded batch lines up with the last frame's.
    enum class LinedUp { No, InOpening, PastCopy };
    LinedUp lineUp(size_t index);
    size_t repeatedNear(size_t index, size_t expected) const;
    bool canShift() const;
    bool addChanged(std::vector<Viewport>& parts, Viewport& dirty, const Viewport& pixels) const;
    bool passOver(size_t end);
    void matchWith(size_t index, size_t before);
    bool repeatsPrevious(size_t index, size_t before) const;
    bool drawsAsBefore(size_t index, size_t before) const;
    Viewport changedPixels(size_t index, size_t before) const;
    bool changedTexelPixels(size_t index, size_t before, Viewport& pixels) const;
    Viewport toPixels(double minX, double minY, double maxX, double maxY) const;
    bool isPatched(size_t index) const;
    bool patch(size_t index, size_t before);
    void takeCopyBeforeChange(size_t index);
    void drawCopyPatched(const Viewport& needed);
    static void addPart(std::vector<Viewport>& parts, Viewport part);
    Viewport pixelBounds(const Record& record, size_t index) const;
    DrawBatch batchOf(const Record& record, size_t index) const;
    double pixelArea(const DrawBatch& batch) const;
    void endRepeatedRun();
    bool patchLeftOut(size_t count);
    bool worthKeeping(size_t count) const;
    void takeCopy(size_t count);
    bool copyArea(const Viewport& area);
    void drawCopyAndNewPart();
    Viewport areaOf(size_t count) const;
    void startHolding();
    void stopHolding();
    void drawCopy(const Viewport& area);
    void clearColourIfOwed();
    bool blitCopy(const Viewport& area);
    void deleteCopyFramebuffer();
    static void textureWillChange();
    void traceStop(const char* why);
    void traceFrame();

    DrawFunction draw_;
    bool enabled_ = true;
    Record previous_, current_;
    bool recording_ = false; ///< the frame's batches are offered and recorded
    bool repeating_ = false; ///< every batch recorded so far repeats the previous frame's
    bool holding_ = false;   ///< repeated batches are held back until the copy stands for them
    bool clearOwed_ = false; ///< the frame's colour clear was left to the cache and not made yet
    size_t keptCount_ = 0;   ///< leading batches of `previous_` whose pixels the copy holds
    Viewport keptArea_;      ///< the pixels of the copy that hold them
    std::vector<size_t> patched_; ///< this frame's batches that differ from the last frame's, kept
    std::vector<Viewport> patchedPixels_; ///< what each of them changes
    size_t linedUp_ = 0;      ///< leading batches of this frame lined up with the last frame's
    size_t nextPrevious_ = 0; ///< the last frame's batch the next one is compared with first
    size_t unmatched_ = 0;    ///< batches lined up since the last that repeats one of the last frame
    size_t passedOver_ = 0;   ///< batches of the last frame left out this frame
    Viewport dirty_;              ///< the pixels they cover, before and now
    std::vector<Viewport> dirtyParts_; ///< the same pixels as rectangles redrawn one by one
    RefPtr<Texture2D> copy_;
    unsigned copyFramebuffer_ = 0;   ///< a framebuffer on `copy_`, read by blits
    unsigned copyFramebufferOn_ = 0; ///< the texture it was made on
    bool blitFailed_ = false;        ///< the blit was refused once: the copy is drawn as a quad
    Counts counts_;
    Sample firstSample_, previousFirstSample_; ///< of this frame's first batch and the last frame's
    bool recordedInFull_ = false;   ///< this frame's first batch was recorded and compared
    bool firstBatchDiffered_ = false; ///< ... and neither repeated nor could be redrawn over a copy
    unsigned unrepeatedFrames_ = 0; ///< frames in a row whose large first batch so differed
    unsigned framesSampled_ = 0;    ///< frames not recorded since the last recorded in full
    // What BELVORA_FRAME_TRACE=1 prints on stderr at the end of each frame.
    struct Trace {
        size_t offered = 0;         ///< screen-pass batches offered this frame
        size_t stoppedAt = 0;       ///< batches recorded when recording stopped
        const char* why = "";       ///< why it stopped
        unsigned copies = 0, fromCopy = 0, patched = 0;
    };
    Trace trace_;
};

} // namespace engine
