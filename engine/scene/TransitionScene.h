#pragma once
#include "engine/scene/Scene.h"

namespace engine {

/// A scene that leads from the running scene to an incoming one over a duration. While it runs
/// both scenes stay running, touches are switched off and the back key reaches nobody; when
/// the time is up the incoming scene becomes the running scene (at the next frame). The
/// outgoing scene is the one that was running when the transition was swapped in.
///
/// Derive from it to draw the changeover: override `visit` (drawing `outgoingScene()` and
/// `incomingScene()` as `progress()` says) and, if useful, `onProgress`. The base cuts from the
/// outgoing to the incoming scene half way through.
class TransitionScene : public Scene {
public:
    /// A transition of `duration` seconds to `incoming` (retained); nullptr if it is null.
    static TransitionScene* create(float duration, Scene* incoming);
    ~TransitionScene() override;

    /// The scene being brought in.
    Scene* incomingScene() const { return incoming_.get(); }
    /// The scene being left, or nullptr (before it starts, or when nothing ran before).
    Scene* outgoingScene() const { return outgoing_.get(); }
    /// Length of the transition in seconds.
    double duration() const { return duration_; }
    /// Seconds run so far.
    double elapsed() const { return elapsed_; }
    /// Elapsed over duration, from 0 to 1.
    float progress() const { return progress_; }
    /// True once the time is up.
    bool isFinished() const { return finished_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    TransitionScene(float duration, Scene* incoming);
    bool initWithScenes() { return incoming_ != nullptr; }
    /// Called each frame after the progress advanced. TransitionScene does nothing.
    virtual void onProgress(float progress) {}

private:
    friend class Director;
    // Called by the director as the transition becomes the running scene.
    void beginFrom(Scene* outgoing);
    // Called by the director as the transition is replaced: the outgoing scene leaves, and
    // the incoming one too unless it stays on as the running scene.
    void handOver(bool keepIncoming);

    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
    double duration_;
    double elapsed_ = 0;
    float progress_ = 0;
    bool finished_ = false;
};

} // namespace engine
