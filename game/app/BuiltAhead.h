#pragma once
// A screen that can build parts of itself ahead of its `init`, a part a frame, while the loading
// curtain rests: what a build costs is spread over frames instead of falling on one.

namespace game {

/// Implemented by a screen besides engine::Layer. The loading curtain calls buildAhead once a
/// frame in the last frames of its wait, until it returns false, then calls `init` on the frame
/// it always has; `init` finishes or uses what was built. Parts built ahead are kept off the
/// scene (no action or schedule of theirs runs, no sound plays) until `init` adds them, so the
/// screen starts as if built at once.
class BuiltAhead {
public:
    virtual ~BuiltAhead() = default;
    /// Builds one more part; true while parts are left to build ahead.
    virtual bool buildAhead() = 0;
};

} // namespace game
