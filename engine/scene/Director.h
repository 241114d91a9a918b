#pragma once
// The director: the frame loop, the running scene, the screen and the engine's shared parts.
#include <cstdint>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class FrameRenderer;
class Scene;
class TransitionScene;

/// How the design area is fitted to the screen.
enum class ResolutionPolicy {
    /// One scale, the larger of the two: the design area covers the screen, edges may be cut.
    NoBorder,
    /// One scale, the smaller of the two: all of the design area shows, with bars.
    ShowAll,
    /// Each axis scaled on its own: the design area fills the screen, distorted.
    ExactFit,
};

/// The process-wide director. It runs one scene at a time and drives each frame: tick the
/// scheduler (which steps the actions first), swap in a scene asked for by `replaceScene`,
/// draw through the installed frame renderer, drain the autorelease pool.
class Director {
public:
    /// The one director.
    static Director& instance();

    // --- Screen -----------------------------------------------------------------------------

    /// Size of the screen (the GL view) in pixels.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    /// The size the game is laid out in, in points, and how it is fitted to the screen.
    void setDesignResolution(Size design, ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    /// The design size; the frame size while none is set.
    Size designSize() const;
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    /// With NoBorder: the least part of the design area that must show, in design points (0 on
    /// an axis: no least). Where covering the screen would show less than that, the scale drops so
    /// that this much shows, and the other axis shows more than the design size instead: the
    /// screens then fill the room past the design's edges. Empty by default.
    void setMinimumVisibleSize(Size points);
    Size minimumVisibleSize() const { return minimumVisible_; }
    /// Bottom-left corner of the part of the design area that shows, in design points.
    Vec2 visibleOrigin() const { return visibleOrigin_; }
    /// Size of the part of the design area that shows, in design points.
    Size visibleSize() const { return visibleSize_; }
    /// The part of the design area that shows.
    Rect visibleRect() const { return {visibleOrigin_, visibleSize_}; }
    /// Pixels per design point, horizontally and vertically.
    float viewScaleX() const { return scaleX_; }
    float viewScaleY() const { return scaleY_; }
    /// Where the whole design area lands on the screen, in pixels from the bottom-left corner
    /// (may reach past the screen's edges); the viewport to draw the scene with.
    Rect viewportRect() const;
    /// A screen point in pixels (origin top-left, y down) in design points (y up).
    Vec2 screenToDesign(Vec2 pixelsYDown) const;

    // --- Frame loop -------------------------------------------------------------------------

    /// Seconds between frames the host aims for (1/60 by default).
    void setAnimationInterval(double seconds);
    double animationInterval() const { return animationInterval_; }
    /// The clock `mainLoop()` takes its time steps from (real time by default).
    void setClock(const Clock& clock) { clock_ = clock; }
    Clock& clock() { return clock_; }
    /// Installs what draws each frame (not owned); nullptr draws nothing.
    void setFrameRenderer(FrameRenderer* renderer) { frameRenderer_ = renderer; }
    FrameRenderer* frameRenderer() const { return frameRenderer_; }

    /// Runs one frame with the clock's time step.
    void mainLoop();
    /// Runs one frame of `dt` seconds.
    void mainLoop(double dt);
    /// Stops the frame loop: no ticks and no drawing until `resume` (the app went away).
    void pause();
    /// Starts the frame loop again; the time spent paused does not count.
    void resume();
    bool isPaused() const { return paused_; }
    /// Ends the game: the scene is torn down at the end of the current frame (or at the next
    /// `mainLoop` when called between frames) and the host's loop should stop.
    void end();
    bool isEnded() const { return ended_; }
    /// Frames run so far.
    uint64_t frameCount() const { return frameCount_; }
    /// Seconds of frames run so far (the sum of their time steps).
    double totalTime() const { return totalTime_; }

    // --- Scenes -----------------------------------------------------------------------------

    /// Makes `scene` (retained) the running scene at once. With a scene running already it acts
    /// as `replaceScene`.
    void runWithScene(Scene* scene);
    /// Replaces the running scene with `scene` (retained) in the next frame, after the tick.
    /// A TransitionScene leads over to its incoming scene.
    void replaceScene(Scene* scene);
    /// The running scene, or nullptr.
    Scene* runningScene() const { return running_; }
    /// The scene waiting to be swapped in, or nullptr.
    Scene* nextScene() const { return next_; }
    /// True while a transition is the running scene.
    bool isInTransition() const;

    // --- Input ------------------------------------------------------------------------------

    /// Delivers the back key to every running layer that has it on, in tree order. Nobody
    /// hears it during a transition.
    void dispatchBackKey();
    /// Touch entry points for the host, with screen pixels (origin top-left, y down).
    void dispatchTouchBegan(int id, Vec2 pixelsYDown);
    void dispatchTouchMoved(int id, Vec2 pixelsYDown);
    void dispatchTouchEnded(int id, Vec2 pixelsYDown);
    void dispatchTouchCancelled(int id, Vec2 pixelsYDown);

    // --- Shared parts -----------------------------------------------------------------------

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    TouchDispatcher& touchDispatcher() { return touchDispatcher_; }

    /// Tears down the running scene and returns every setting and part to its start state
    /// (tests call it between cases). Drains the autorelease pool.
    void reset();

private:
    Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void updateView();
    double noBorderScale(double sx, double sy) const;
    void swapInNextScene();
    void tearDownScenes();
    void scheduleActionManager();

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    Clock clock_ = Clock::realTime();
    FrameRenderer* frameRenderer_ = nullptr;

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    Size minimumVisible_;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 visibleOrigin_;
    Size visibleSize_;

    double animationInterval_ = 1.0 / 60.0;
    Scene* running_ = nullptr; // retained
    Scene* next_ = nullptr;    // retained
    bool paused_ = false;
    bool ended_ = false;
    uint64_t frameCount_ = 0;
    double totalTime_ = 0;
};

} // namespace engine
