/*
 * Runs a timed change between two scenes that it holds by reference rather than as children, so it
 * passes entering, leaving and drawing on to them itself. The director calls beginFrom and later
 * handOver; in between, update advances the progress and finally requests the replacement.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene::TransitionScene(float duration, Scene* incoming)
    : incoming_(incoming), duration_(std::max(0.0f, duration)) {}

TransitionScene::~TransitionScene() = default;

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
    if (!incoming) log("TransitionScene::create: the incoming scene is null");
    return createWith(new TransitionScene(duration, incoming),
                      [](TransitionScene* t) { return t->initWithScenes() && t->init(); });
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* shown = progress_ < 0.5f && outgoing_ ? outgoing_.get() : incoming_.get();
    if (shown) shown->visit(renderer, parentToWorld);
}

void TransitionScene::beginFrom(Scene* outgoing) { outgoing_ = outgoing; }

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::instance().touchDispatcher().setEnabled(false);
    if (!incoming_->isRunning()) incoming_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    unscheduleUpdate();
    Scene::onExit();
    Director::instance().touchDispatcher().setEnabled(true);
}

void TransitionScene::update(float dt) {
    // The transition can still be ticked before the swap happens, and the replacement must not be
    // requested twice.
    if (finished_) return;
    elapsed_ += dt;
    // A duration of 0 is done on the first update, which also keeps the division below away from
    // zero.
    bool done = duration_ <= 0 || elapsed_ + kActionTimeEpsilon >= duration_;
    progress_ = done ? 1.0f : float(elapsed_ / duration_);
    onProgress(progress_);
    if (done) {
        finished_ = true;
        Director::instance().replaceScene(incoming_.get());
    }
}

void TransitionScene::handOver(bool keepIncoming) {
    if (outgoing_) {
        // The local reference keeps the scene alive until both calls have returned.
        RefPtr<Scene> outgoing = std::move(outgoing_);
        if (outgoing->isRunning()) outgoing->onExit();
        outgoing->cleanup();
    }
    if (!keepIncoming && incoming_->isRunning()) {
        incoming_->onExit();
        incoming_->cleanup();
    }
}

} // namespace engine
