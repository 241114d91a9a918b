/*
 * Drives one scene at a time through the frame loop and keeps the mapping between screen pixels
 * and design points. While a scene runs, a request for another is parked in next_ and carried out
 * after the tick, so a scheduled callback can ask for a new scene without losing the one it runs
 * in. Ending works alike: a flag is set, and mainLoop does the teardown. The screen setters store
 * their input and rebuild scale and visible area in updateView, and the viewport and the touch
 * conversion work from those values.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <functional>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/FrameRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {
// A null scene gives null, so callers may pass running_ unchecked.
TransitionScene* asTransition(Scene* scene) { return dynamic_cast<TransitionScene*>(scene); }
} // namespace

Director& Director::instance() {
    // Never destroyed: nodes that die late (in static destructors) still find their scheduler.
    static Director* director = new Director;
    return *director;
}

Director::Director() {
    scheduleActionManager();
    updateView();
}

void Director::scheduleActionManager() {
    // The manager's address is the target of this entry. The entry is what steps the actions, so
    // reset puts it back after unscheduleAll.
    scheduler_.scheduleUpdate(&actionManager_, Scheduler::kSystemPriority,
                              [this](float dt) { actionManager_.update(dt); });
}

// --- Screen ---------------------------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    updateView();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    designSize_ = design;
    policy_ = policy;
    updateView();
}

void Director::setMinimumVisibleSize(Size points) {
    // A negative size becomes 0, which noBorderScale reads as no least on that axis.
    minimumVisible_ = {std::max(points.width, 0.0f), std::max(points.height, 0.0f)};
    updateView();
}

Size Director::designSize() const { return designSize_.empty() ? frameSize_ : designSize_; }

double Director::noBorderScale(double sx, double sy) const {
    // The larger scale covers the screen; each least size then caps it. Example: a 960 × 640
    // design on 1280 × 720 gives max(1.333, 1.125) = 1.333, which shows 540 points of height. A
    // least height of 600 caps the scale at 720 / 600 = 1.2, which shows 1066.7 × 600.
    double scale = std::max(sx, sy);
    if (minimumVisible_.width > 0) scale = std::min(scale, double(frameSize_.width) / minimumVisible_.width);
    if (minimumVisible_.height > 0) scale = std::min(scale, double(frameSize_.height) / minimumVisible_.height);
    return scale;
}

void Director::updateView() {
    Size design = designSize();
    scaleX_ = scaleY_ = 1;
    visibleOrigin_ = {};
    visibleSize_ = design;
    // Returning here keeps the neutral values set above and avoids dividing by a zero size.
    if (frameSize_.empty() || design.empty()) return;

    double sx = double(frameSize_.width) / design.width;
    double sy = double(frameSize_.height) / design.height;
    switch (policy_) {
    case ResolutionPolicy::NoBorder: sx = sy = noBorderScale(sx, sy); break;
    case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::ExactFit: break;
    }
    scaleX_ = float(sx);
    scaleY_ = float(sy);
    // The other policies show the whole design area, so for them the values set above stand. In
    // the capped example of noBorderScale the visible width 1066.7 exceeds 960, so the origin's x
    // is (960 - 1066.7) / 2 = -53.3: negative, left of the design area.
    if (policy_ == ResolutionPolicy::NoBorder) {
        visibleSize_ = {float(frameSize_.width / sx), float(frameSize_.height / sy)};
        visibleOrigin_ = {(design.width - visibleSize_.width) / 2,
                          (design.height - visibleSize_.height) / 2};
    }
}

Rect Director::viewportRect() const {
    Size design = designSize();
    // The scaled design area is centred on the screen. With ShowAll, 960 × 640 on 1280 × 720 has
    // scale 1.125, so it is 1080 × 720 with bars of 100 pixels left and right.
    float w = design.width * scaleX_, h = design.height * scaleY_;
    return {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

Vec2 Director::screenToDesign(Vec2 pixelsYDown) const {
    Rect viewport = viewportRect();
    // Flipped first, because the viewport is measured from the bottom. In the ShowAll example of
    // viewportRect, pixel (100, 720) becomes design point (0, 0).
    float yUp = frameSize_.height - pixelsYDown.y;
    return {(pixelsYDown.x - viewport.origin.x) / scaleX_, (yUp - viewport.origin.y) / scaleY_};
}

// --- Frame loop -----------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
    else log("Director::setAnimationInterval: %g s is not a frame interval", seconds);
}

void Director::mainLoop() { mainLoop(clock_.tick()); }

void Director::mainLoop(double dt) {
    // Reached when end() was called between frames, and again on each later call, when there is no
    // scene left to tear down. Such calls do not count as frames.
    if (ended_) {
        tearDownScenes();
        AutoreleasePool::shared().drain();
        return;
    }
    if (paused_) {
        // The host may still call into the engine while paused, so autoreleased objects must not
        // pile up.
        AutoreleasePool::shared().drain();
        return;
    }
    scheduler_.update(float(dt));
    // A callback in the tick may have called end(); the scene is then torn down undrawn.
    if (ended_) {
        tearDownScenes();
    } else {
        // Swapped before drawing, so the new scene shows in the same frame it enters.
        if (next_) swapInNextScene();
        if (frameRenderer_ && running_) frameRenderer_->renderFrame(*running_);
    }
    // Drained last, so objects autoreleased during the frame live until it has been drawn.
    AutoreleasePool::shared().drain();
    ++frameCount_;
    totalTime_ += dt;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    // Without a pause the clock must not restart, or the time since the last tick would be lost.
    if (!paused_) return;
    paused_ = false;
    clock_.restart();
}

void Director::end() { ended_ = true; }

// --- Scenes ---------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: the scene is null");
        return;
    }
    if (running_) {
        log("Director::runWithScene: a scene is running already; replacing it");
        replaceScene(scene);
        return;
    }
    assignRetained(next_, scene);
    swapInNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: the scene is null");
        return;
    }
    // A second request before the swap takes the place of the first.
    assignRetained(next_, scene);
}

bool Director::isInTransition() const { return asTransition(running_) != nullptr; }

void Director::swapInNextScene() {
    // Needs next_ to be set. It is cleared before any callback runs, so a replaceScene made from
    // onEnter or onExit waits for the next frame instead of being overwritten.
    Scene* next = next_; // takes over the reference
    next_ = nullptr;
    Scene* old = running_;
    TransitionScene* oldTransition = asTransition(old);
    TransitionScene* newTransition = asTransition(next);
    // running_ holds its own reference, so the one taken for the request is given back.
    if (next == old) {
        next->release();
        return;
    }

    // The scene, if any, that stays entered across the swap.
    Scene* staying = nullptr;
    if (oldTransition) {
        Scene* incoming = oldTransition->incomingScene();
        // The incoming scene stays if it is the next scene or if a new transition starts from it.
        // Example: a transition to B followed by replaceScene(B) leaves B entered, and B then gets
        // just onEnterTransitionDidFinish.
        bool keepIncoming = next == incoming || newTransition;
        oldTransition->handOver(keepIncoming);
        oldTransition->onExit();
        oldTransition->cleanup();
        if (keepIncoming) staying = incoming;
    } else if (old && newTransition) {
        // A plain scene is not exited here: the new transition receives it still entered.
        staying = old;
    } else if (old) {
        old->onExit();
        old->cleanup();
    }

    // Set before the enter callbacks, so they see the new scene as the running one.
    running_ = next;
    if (newTransition) {
        newTransition->beginFrom(staying);
        newTransition->onEnter();
    } else if (next == staying) {
        next->onEnterTransitionDidFinish();
    } else {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // Released last, because beginFrom may have been given this very scene and needs it alive.
    if (old) old->release();
}

void Director::tearDownScenes() {
    if (TransitionScene* transition = asTransition(running_)) transition->handOver(false);
    if (running_) {
        Scene* old = running_;
        // Cleared first, so exit callbacks find no running scene; the local pointer carries the
        // reference.
        running_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    // Checked after the exit callbacks, so a scene they asked for is released too.
    if (next_) {
        Scene* waiting = next_;
        next_ = nullptr;
        waiting->release();
    }
}

// --- Input ----------------------------------------------------------------------------------

void Director::dispatchBackKey() {
    if (!running_ || isInTransition()) return;
    std::vector<RefPtr<Layer>> listeners;
    // Layers are gathered before any is called, since onBackKey may change the child lists this
    // walk goes through.
    std::function<void(Node&)> collect = [&](Node& node) {
        if (auto* layer = dynamic_cast<Layer*>(&node))
            if (layer->isRunning() && layer->isBackKeyEnabled()) listeners.emplace_back(layer);
        for (Node* child : node.children()) collect(*child);
    };
    collect(*running_);
    // A listener may remove others or switch their back key off: ask each right before.
    for (auto& layer : listeners)
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->onBackKey();
}

void Director::dispatchTouchBegan(int id, Vec2 pixelsYDown) {
    touchDispatcher_.touchBegan(id, screenToDesign(pixelsYDown));
}

void Director::dispatchTouchMoved(int id, Vec2 pixelsYDown) {
    touchDispatcher_.touchMoved(id, screenToDesign(pixelsYDown));
}

void Director::dispatchTouchEnded(int id, Vec2 pixelsYDown) {
    touchDispatcher_.touchEnded(id, screenToDesign(pixelsYDown));
}

void Director::dispatchTouchCancelled(int id, Vec2 pixelsYDown) {
    touchDispatcher_.touchCancelled(id, screenToDesign(pixelsYDown));
}

// --- Reset ----------------------------------------------------------------------------------

void Director::reset() {
    // Scenes go first, while the parts their exit callbacks use still work; whatever those
    // callbacks schedule is wiped next.
    tearDownScenes();
    scheduler_.unscheduleAll();
    actionManager_.removeAllActions();
    touchDispatcher_.removeAllHandlers();
    touchDispatcher_.setEnabled(true);
    AutoreleasePool::shared().drain();

    scheduler_.setTimeScale(1);
    clock_ = Clock::realTime();
    frameRenderer_ = nullptr;
    frameSize_ = {};
    designSize_ = {};
    policy_ = ResolutionPolicy::NoBorder;
    minimumVisible_ = {};
    animationInterval_ = 1.0 / 60.0;
    paused_ = ended_ = false;
    frameCount_ = 0;
    totalTime_ = 0;
    updateView();
    scheduleActionManager();
}

} // namespace engine
