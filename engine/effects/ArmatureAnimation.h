#pragma once
// Plays an armature's movements: samples the key frames and poses the bones.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/effects/ArmatureData.h"

namespace engine {

class Armature;
class Bone;

/// What happened to a movement, for the movement callback.
enum class MovementEventType {
    Start,        ///< the movement began (after any blend from the previous pose)
    Complete,     ///< a movement that plays once reached its end and stopped
    LoopComplete, ///< a looping movement went round once
};

/// Called with the armature, the event and the movement's name.
using MovementCallback = std::function<void(Armature* armature, MovementEventType type, const std::string& movement)>;

/// The player of one armature's movements, owned by the armature and advanced by its update.
/// Time runs in frames at the file's frame rate; a movement of `frames` frames lasts
/// frames / frameRate seconds. Key frames blend as the file says (linearly when `tween`, held
/// otherwise); bones without a track in the movement keep their rest pose.
class ArmatureAnimation : public Ref {
public:
    /// A player for `armature` (not owned: the armature owns its player).
    static ArmatureAnimation* create(Armature* armature);

    /// Plays movement `name`. `durationTo` is the number of frames over which the bones blend
    /// from their present pose into the movement's first frame (-1 or 0: at once). `loop` -1
    /// takes the file's setting, 0 plays once, above 0 loops. An unknown name is logged and
    /// changes nothing.
    void play(const std::string& name, int durationTo = -1, int loop = -1);
    /// Plays the movement at `index` in file order, as play does.
    void playByIndex(int index, int durationTo = -1, int loop = -1);
    /// Stops at the present pose; the movement stays current.
    void stop();
    /// Holds the movement where it is.
    void pause();
    /// Goes on after pause.
    void resume();
    /// Shows frame `frame` of the current movement and holds it there.
    void gotoAndPause(double frame);
    /// True while a movement advances (not paused, stopped or finished).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// The name of the movement played last ("" before any).
    std::string currentMovement() const { return movement_ ? movement_->name : std::string(); }
    /// The frame shown now, fractional between key frames.
    double currentFrame() const { return frame_; }
    /// Number of movements in the armature's file.
    int movementCount() const;

    /// Called on movement events (replaces the previous callback; empty removes it).
    void setMovementEventCallback(MovementCallback callback) { callback_ = std::move(callback); }
    /// Multiplies the speed of play (1 is the file's frame rate).
    void setSpeedScale(float scale) { speedScale_ = scale; }
    float speedScale() const { return speedScale_; }

    /// Advances by `dt` seconds and poses the bones.
    void update(float dt);

    /// The pose of a track at a (fractional) frame.
    static FrameData sampleTrack(const std::vector<FrameData>& keys, double frame);

private:
    explicit ArmatureAnimation(Armature* armature) : armature_(armature) {}
    void startMovement(const MovementData* movement, int durationTo, int loop);
    void applyFrame(double frame);
    void applyBlend(double progress);
    void notify(MovementEventType type);

    Armature* armature_;
    const MovementData* movement_ = nullptr; // points into the armature's shared data
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double frame_ = 0;
    double blendFrames_ = 0;  // length of the blend into the movement
    double blendElapsed_ = 0; // frames of it done
    std::map<Bone*, FrameData> blendFrom_;
    float speedScale_ = 1;
    MovementCallback callback_;
};

} // namespace engine
