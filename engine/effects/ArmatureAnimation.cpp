/*
 * Drives an armature's bones through a movement's key frames, with an optional blend from the pose
 * they had before. play and playByIndex pick the MovementData and startMovement resets the frame
 * clock; update then turns seconds into frames, finishes the blend first and after that samples
 * the tracks at frame_. applyBlend and applyFrame both end in the bones' applyPose, so the bones
 * hold the visible pose and this class holds the clock, the blend's starting poses and the play
 * state.
 */
#include "engine/effects/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/effects/Armature.h"

namespace engine {

namespace {

// Frame counts are compared with a little slack so that sums of fixed time steps land on
// whole frames.
constexpr double kFrameSlack = 1e-6;

float mix(float a, float b, double t) { return float(a + (b - a) * t); }

// Starts as a copy of `from`, so frame, display and tween come from the earlier pose and the rest
// is mixed. Rotation is mixed as a plain number: 350 to 10 at t 0.5 gives 180, so a short turn
// through 0 has to be keyed as 350 to 370.
FrameData blend(const FrameData& from, const FrameData& to, double t) {
    FrameData out = from;
    out.x = mix(from.x, to.x, t);
    out.y = mix(from.y, to.y, t);
    out.rotation = mix(from.rotation, to.rotation, t);
    out.scaleX = mix(from.scaleX, to.scaleX, t);
    out.scaleY = mix(from.scaleY, to.scaleY, t);
    out.opacity = mix(from.opacity, to.opacity, t);
    return out;
}

} // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return autoreleased(new ArmatureAnimation(armature));
}

int ArmatureAnimation::movementCount() const { return int(armature_->armatureData().movements.size()); }

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    const MovementData* movement = armature_->armatureData().movement(name);
    if (!movement) {
        log("ArmatureAnimation: armature \"%s\" has no movement \"%s\"", armature_->armatureData().name.c_str(),
            name.c_str());
        return;
    }
    startMovement(movement, durationTo, loop);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int loop) {
    const auto& movements = armature_->armatureData().movements;
    if (index < 0 || index >= int(movements.size())) {
        log("ArmatureAnimation: armature \"%s\" has no movement %d", armature_->armatureData().name.c_str(), index);
        return;
    }
    startMovement(&movements[std::size_t(index)], durationTo, loop);
}

void ArmatureAnimation::startMovement(const MovementData* movement, int durationTo, int loop) {
    movement_ = movement;
    loop_ = loop < 0 ? movement->loop : loop > 0;
    playing_ = true;
    paused_ = false;
    frame_ = 0;
    blendElapsed_ = 0;
    blendFrames_ = durationTo > 0 ? durationTo : 0;
    blendFrom_.clear();
    if (blendFrames_ > 0) {
        // Saved before applyBlend, which overwrites each bone's pose. On this path update sends
        // Start, once the blend is over.
        for (Bone* bone : armature_->bones()) blendFrom_[bone] = bone->pose();
        applyBlend(0);
        return;
    }
    applyFrame(0);
    notify(MovementEventType::Start);
}

void ArmatureAnimation::stop() {
    playing_ = false;
    paused_ = false;
}

void ArmatureAnimation::pause() {
    if (playing_) paused_ = true;
}

void ArmatureAnimation::resume() { paused_ = false; }

// Drops a blend under way and leaves the player playing but paused, so resume goes on from this
// frame, even after stop or the end of a movement that plays once. No event is sent.
void ArmatureAnimation::gotoAndPause(double frame) {
    if (!movement_) return;
    blendFrames_ = 0;
    frame_ = std::clamp(frame, 0.0, double(movement_->frames));
    applyFrame(frame_);
    playing_ = true;
    paused_ = true;
}

void ArmatureAnimation::update(float dt) {
    if (!isPlaying() || !movement_) return;
    double frames = double(dt) * speedScale_ * armature_->armatureData().frameRate;
    if (blendFrames_ > 0) {
        // With a blend of 5 frames, 4.5 of them done and a step of 1, the blend ends at 5.5 and
        // the remaining 0.5 frame goes to the movement.
        blendElapsed_ += frames;
        if (blendElapsed_ + kFrameSlack < blendFrames_) {
            applyBlend(blendElapsed_ / blendFrames_);
            return;
        }
        frames = std::max(0.0, blendElapsed_ - blendFrames_); // the rest of this step plays the movement
        blendFrames_ = 0;
        blendFrom_.clear();
        notify(MovementEventType::Start);
    }
    frame_ += frames;
    double length = movement_->frames;
    if (frame_ + kFrameSlack >= length) {
        if (loop_) {
            // A 30-frame loop at 29.5 that steps by 1 goes on at about 0.5, so no time is lost at
            // the seam. The slack lets 29.9999999 wrap round too, and the next line turns the tiny
            // remainder into exactly 0.
            frame_ = std::fmod(frame_ + kFrameSlack, length);
            if (frame_ < kFrameSlack * 2) frame_ = 0;
            applyFrame(frame_);
            notify(MovementEventType::LoopComplete);
            return;
        }
        frame_ = length;
        applyFrame(frame_);
        // Cleared before notify, so that a callback which plays another movement does not have it
        // switched off again.
        playing_ = false;
        notify(MovementEventType::Complete);
        return;
    }
    applyFrame(frame_);
}

// Finds the last key at or before `frame` and blends towards the next by the share of the gap
// passed: keys at 0 and 10 with frame 5 give t 0.5. Outside the keys the nearest one is held.
FrameData ArmatureAnimation::sampleTrack(const std::vector<FrameData>& keys, double frame) {
    if (keys.empty()) return {};
    if (frame <= keys.front().frame) return keys.front();
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame + kFrameSlack) ++i;
    const FrameData& key = keys[i];
    if (i + 1 == keys.size() || !key.tween) return key;
    const FrameData& next = keys[i + 1];
    // The file reader refuses keys that do not increase, so the gap is not 0. The clamp matters
    // when the slack has picked a key just ahead of `frame`, which makes t slightly negative.
    double t = std::clamp((frame - key.frame) / double(next.frame - key.frame), 0.0, 1.0);
    return blend(key, next, t);
}

void ArmatureAnimation::applyFrame(double frame) {
    for (Bone* bone : armature_->bones()) {
        auto track = movement_->tracks.find(bone->boneName());
        if (track == movement_->tracks.end()) {
            bone->resetToRest();
        } else {
            bone->applyPose(sampleTrack(track->second, frame));
        }
    }
}

// A bone without a track heads for the default FrameData, which is the rest pose, and keeps the
// display it has.
void ArmatureAnimation::applyBlend(double progress) {
    for (Bone* bone : armature_->bones()) {
        auto track = movement_->tracks.find(bone->boneName());
        FrameData target;
        if (track != movement_->tracks.end()) {
            target = sampleTrack(track->second, 0);
        } else {
            target.display = bone->displayIndex();
        }
        FrameData from = blendFrom_.count(bone) ? blendFrom_[bone] : bone->pose();
        FrameData pose = blend(from, target, progress);
        // A display index cannot be mixed, so the target's display shows from the first moment of
        // the blend.
        pose.display = target.display;
        bone->applyPose(pose, track != movement_->tracks.end());
    }
}

void ArmatureAnimation::notify(MovementEventType type) {
    if (!callback_ || !movement_) return;
    // The callback may play another movement or remove the armature: keep both alive meanwhile.
    RefPtr<Armature> keep(armature_);
    RefPtr<ArmatureAnimation> keepSelf(this);
    std::string name = movement_->name;
    callback_(armature_, type, name);
}

} // namespace engine
