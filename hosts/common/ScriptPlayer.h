#pragma once
// Plays a parsed script frame by frame.
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/Script.h"
#include "engine/base/Geometry.h"

namespace hosts {

/// What the script's commands do; the runner fills these in.
struct ScriptActions {
    std::function<void(engine::Vec2 design)> down, move, up;
    std::function<void()> back, background, foreground, quit;
    std::function<void(const std::string& text)> type;
    std::function<void(const std::string& name)> shot;
};

/// Turns commands into actions at frame boundaries on a fixed clock. Call `beforeFrame()`
/// before every frame; it runs the commands due now and stops at one that needs frames to
/// pass: a wait, a tap (its finger lifts in the next frame), a drag (one move a frame) or a
/// shot (taken when the frame is drawn).
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptCommand> commands, ScriptActions actions, double frameSeconds = 1.0 / 60.0);

    /// Runs what is due before the next frame.
    void beforeFrame();
    /// True once every command ran (or quit did): the run ends without another frame.
    bool finished() const { return finished_; }
    /// The command running now (its line number), or 0.
    int currentLine() const;

private:
    int framesFor(float seconds) const;

    std::vector<ScriptCommand> commands_;
    ScriptActions actions_;
    double frameSeconds_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    bool tapUpPending_ = false;
    engine::Vec2 tapAt_;
    bool dragging_ = false;
    engine::Vec2 dragFrom_, dragTo_;
    int dragFrames_ = 0, dragStep_ = 0;
    bool finished_ = false;
};

} // namespace hosts
