/*
 * Plays the commands through one beforeFrame call per frame. A call first finishes what earlier
 * frames left open (a tap's lift, a drag's next move, a wait's countdown), then runs commands
 * until one needs a frame to pass. Actions left empty are skipped.
 */
#include "hosts/common/ScriptPlayer.h"

#include <algorithm>
#include <cmath>

namespace hosts {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScriptActions actions, double frameSeconds)
    : commands_(std::move(commands)), actions_(std::move(actions)), frameSeconds_(frameSeconds) {}

// Rounds to the nearest frame: at 1/60 s, 0.5 gives 30 and 0.005 gives 0, a wait that takes no
// frame.
int ScriptPlayer::framesFor(float seconds) const { return int(std::lround(seconds / frameSeconds_)); }

int ScriptPlayer::currentLine() const {
    // next_ already points past the command running, hence the step back.
    if (next_ == 0 || next_ > commands_.size()) return 0;
    return commands_[next_ - 1].line;
}

void ScriptPlayer::beforeFrame() {
    if (finished_) return;
    auto call = [](const auto& fn, auto&&... args) {
        if (fn) fn(args...);
    };
    if (tapUpPending_) {
        tapUpPending_ = false;
        call(actions_.up, tapAt_);
    }
    if (dragging_) {
        ++dragStep_;
        // Over 3 frames t is 1/3, 2/3 and 1, so the last move lands on the target, and the lift
        // follows in the same call.
        const float t = float(dragStep_) / float(dragFrames_);
        call(actions_.move, dragFrom_.lerp(dragTo_, t));
        if (dragStep_ < dragFrames_) return;
        dragging_ = false;
        call(actions_.up, dragTo_);
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    while (next_ < commands_.size()) {
        const ScriptCommand& c = commands_[next_++];
        const auto& n = c.numbers;
        switch (c.op) {
        case ScriptOp::Wait:
            waitFrames_ = framesFor(n[0]);
            if (waitFrames_ > 0) {
                --waitFrames_; // this frame is the first of the wait
                return;
            }
            break;
        case ScriptOp::Tap:
            tapAt_ = {n[0], n[1]};
            call(actions_.down, tapAt_);
            tapUpPending_ = true;
            return;
        case ScriptOp::Down: call(actions_.down, engine::Vec2{n[0], n[1]}); break;
        case ScriptOp::Move: call(actions_.move, engine::Vec2{n[0], n[1]}); break;
        case ScriptOp::Up: call(actions_.up, engine::Vec2{n[0], n[1]}); break;
        case ScriptOp::Drag:
            dragFrom_ = {n[0], n[1]};
            dragTo_ = {n[2], n[3]};
            // At least one frame, as dragStep_ is divided by this.
            dragFrames_ = std::max(1, framesFor(n[4]));
            dragStep_ = 0;
            dragging_ = true;
            call(actions_.down, dragFrom_);
            return;
        case ScriptOp::Back: call(actions_.back); break;
        case ScriptOp::Background: call(actions_.background); break;
        case ScriptOp::Foreground: call(actions_.foreground); break;
        case ScriptOp::Type: call(actions_.type, c.text); break;
        case ScriptOp::Shot:
            call(actions_.shot, c.text);
            return;
        case ScriptOp::Quit:
            call(actions_.quit);
            finished_ = true;
            return;
        }
    }
    // Reached one call after a closing tap, drag or shot, so its frame still runs.
    finished_ = true;
}

} // namespace hosts
