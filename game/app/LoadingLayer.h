#pragma once
// The curtain that every change of screen passes behind: it slides down, the old screen goes,
// unused textures are purged, the new screen is built, and the curtain slides up again. While
// the curtain waits, worker threads decode the pictures that kind of screen loaded when it was
// last built, so the build itself mostly uploads.
#include "engine/scene/Layer.h"

namespace engine {
class Armature;
class Node;
}

namespace game {

/// Used in one pattern: create a LoadingLayer, construct the next screen's layer (without
/// initialising it) and call `setCurrentAndNextLayer(this, next)`. While present it swallows
/// every touch (priority -714) and no screen hears the back key.
class LoadingLayer : public engine::Layer {
public:
    /// Touch priority of the curtain (served before every screen and pop-up).
    static constexpr int kTouchPriority = -714;
    /// Z-order of the loading layer in the screens' parent.
    static constexpr int kZOrder = 586;
    /// Seconds of each slide of the curtain.
    static constexpr float kSlideSeconds = 0.25f;
    /// Seconds between the old screen's removal and the texture purge.
    static constexpr float kReleaseDelay = 0.1f;
    /// Seconds of loading animation before the next screen is built.
    static constexpr float kLoadingSeconds = 2.5f;
    /// Seconds from building the next screen to removing the loading layer.
    static constexpr float kRemoveDelay = 0.35f;
    /// The armature file and name of the loading animation.
    static constexpr const char* kAnimationFile = "loading.ExportJson";

    /// A new, initialised, autoreleased loading layer.
    static LoadingLayer* create();
    ~LoadingLayer() override;

    /// Silences all sounds, places the curtain above the screen and starts it sliding down.
    bool init() override;
    /// Takes `current` (the screen being left, not owned) and `next` (constructed, not yet
    /// initialised; this layer owns that reference until it hands the screen over), switches the
    /// current screen's back key off and joins the current screen's parent.
    void setCurrentAndNextLayer(engine::Layer* current, engine::Layer* next);

    /// Claims every touch.
    bool onTouchBegan(const engine::Touch& touch) override;

    /// The curtain (a sprite of "mira_bg.jpg").
    engine::Node* curtain() const { return curtain_; }
    /// The loading animation, or null when its file is missing.
    engine::Armature* loadingAnimation() const { return loadingAnimation_; }

protected:
    LoadingLayer() = default;

private:
    void removeCurrentLayer();
    void releaseCurrentLayer();
    void gotoNextLayer();
    void removeLoadingLayer();
    engine::Vec2 curtainDownPosition() const;
    engine::Vec2 curtainUpPosition() const;

    engine::Node* curtain_ = nullptr;              // child
    engine::Armature* loadingAnimation_ = nullptr; // child of the curtain
    engine::Layer* currentLayer_ = nullptr;        // not owned
    engine::Layer* nextLayer_ = nullptr;           // owned until handed over
    engine::RefPtr<engine::Layer> builtLayer_;     // the next screen once built, until we go
    bool armatureFileAdded_ = false;
};

} // namespace game
