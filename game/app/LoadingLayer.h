#pragma once
// The curtain that every change of screen passes behind: it slides down, the old screen goes,
// unused textures are purged, the new screen is built, and the curtain slides up again. While
// the curtain waits, worker threads decode the pictures that kind of screen loads (as the game
// ships them and as this run has seen), and each waiting frame spends a few milliseconds
// uploading them, so the build itself finds them ready. A screen that builds parts of itself
// ahead (BuiltAhead) builds them in the last frames of the wait, a part a frame.
#include <string>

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
    /// The asset pack every screen after the title needs (engine/files/AssetPacks.h), and how
    /// often the curtain looks again while it is on its way.
    static constexpr const char* kScreensPack = "game";
    static constexpr float kPackWaitSeconds = 0.1f;
    /// Seconds before the build in which a screen that builds parts ahead (BuiltAhead) builds
    /// them, a part a frame (instead of uploading pictures in those frames).
    static constexpr float kBuildAheadSeconds = 0.2f;
    /// Seconds from building the next screen to removing the loading layer.
    static constexpr float kRemoveDelay = 0.35f;
    /// The armature file and name of the loading animation.
    static constexpr const char* kAnimationFile = "loading.ExportJson";
    /// The data file that ships the pictures each screen loads as it is built: a dictionary of
    /// screen names (see screenName) to arrays of picture names.
    static constexpr const char* kScreenPicturesFile = "screenPictures.plist";

    /// The name a screen goes by in the pictures file: its class with its namespaces.
    static std::string screenName(const engine::Layer& screen);
    /// Replaces what is known of each screen's pictures with the file `path` (found as data
    /// files are). Missing or damaged: a log line, nothing known, and false. Until called, the
    /// first change of screen loads kScreenPicturesFile.
    static bool loadScreenPictures(const std::string& path = kScreenPicturesFile);
    /// Adds the pictures each screen built in this run asked for to the file at `path` (a
    /// plain path; its entries are kept and extended; made when missing). Pictures asked for by
    /// absolute path (the player's photos) are left out. False (logged) when the write failed.
    static bool writeLearnedScreenPictures(const std::string& path);

    /// Starts decoding the curtain's picture on a worker thread, so that the first change of
    /// screen only uploads it (the game calls this as it starts; later curtains keep it loaded).
    static void prefetchCurtain();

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
    void prefetchNextLayer();
    void waitOneFrame(float dt);
    void startRecordingBuild();
    void gotoNextLayer();
    void drawBuiltLayerFromNextFrame();
    void showBuiltLayer();
    void removeLoadingLayer();
    engine::Vec2 curtainDownPosition() const;
    engine::Vec2 curtainUpPosition() const;

    engine::Node* curtain_ = nullptr;              // child
    engine::Armature* loadingAnimation_ = nullptr; // child of the curtain
    engine::Layer* currentLayer_ = nullptr;        // not owned
    engine::Layer* nextLayer_ = nullptr;           // owned until handed over
    engine::RefPtr<engine::Layer> builtLayer_;     // the next screen once built, until we go
    bool armatureFileAdded_ = false;
    float waitedSeconds_ = 0;      // since the wait for the build began
    bool builtAhead_ = false;      // the next screen has built all it builds ahead
    bool purging_ = false;         // the old screen's textures are still going, a slice a frame
    bool recordingBuild_ = false;  // the texture cache notes the next screen's pictures
    bool builtLayerHidden_ = false; // for the build's frame only
};

} // namespace game
