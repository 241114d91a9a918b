#pragma once
// Frame statistics of a run, written as JSON at its end.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace hosts {

/// Collects the wall time, the game thread's CPU time and the draw calls of every frame, and
/// the peak of texture bytes.
class RunStats {
public:
    /// One frame: `wallMs` of elapsed time, `threadCpuMs` of CPU time spent by the game thread
    /// (GL driver threads not counted), `drawCalls` sent to GL.
    void addFrame(double wallMs, double threadCpuMs, unsigned drawCalls);
    /// The same, for a frame that showed `screen` (see screenOf): its wall time also counts
    /// towards that screen's figures, and a frame over kSlowFrameMs is listed with its screen.
    /// A frame that `tookShot` (a script's shot, encoded in the frame) counts in the figures of
    /// the whole run only: a player's frames never take one.
    void addFrame(double wallMs, double threadCpuMs, unsigned drawCalls, const std::string& screen, bool tookShot);
    /// A frame longer than this (one frame at 60 Hz) is listed in "slowFrames".
    static constexpr double kSlowFrameMs = 1000.0 / 60.0;
    /// What `scene` shows, for the per-screen figures: the class names of its direct children
    /// that are layers, in draw order, joined by " + " (a screen change shows the curtain's
    /// layer beside the screen it leaves or the one it builds); "-" when there is none.
    static std::string screenOf(const engine::Scene& scene);
    /// One frame run, drawn or not (with drawing only for shots, most frames are not measured).
    void countFrameRun() { ++framesRun_; }
    size_t framesRun() const { return framesRun_; }
    /// The script line being played (0: none): slow frames are listed with it, to tell which
    /// command they follow.
    void setScriptLine(int line) { scriptLine_ = line; }
    /// Texture bytes alive at their peak.
    void setTexturePeakBytes(size_t bytes) { texturePeak_ = bytes; }
    /// Frames that drew their unchanged opening from the renderer's copy, and copies taken.
    void setFrameCopies(unsigned framesFromCopy, unsigned copiesTaken) {
        framesFromCopy_ = framesFromCopy;
        copiesTaken_ = copiesTaken;
    }

    size_t frames() const { return wallMs_.size(); }
    /// The value at `percentile` (0 to 100) of the frames' wall times (nearest rank; 0 with no
    /// frames).
    double wallMsPercentile(double percentile) const;
    /// The same for the game thread's CPU times.
    double threadCpuMsPercentile(double percentile) const;
    double medianDrawCalls() const;
    unsigned maxDrawCalls() const;

    /// {"frames" (measured), "framesRun" (all), "wallMsPerFrame": {"median", "p99"}, "gameThreadCpuMsPerFrame": {"median",
    ///  "p99"}, "drawCallsPerFrame": {"median", "max"}, "textureBytesPeak", "framesFromCopy", "copiesTaken",
    ///  "screens": [{"screen", "frames", "wallMsP99", "wallMsLongest", "longestAtFrame"}] (in the order
    ///  first shown), "slowFrames": [{"frame", "screen", "wallMs", "line" (when a script plays)}] (the first
    ///  kMaxSlowFrames over kSlowFrameMs; "frame" counts every frame run from 0, so frame / 60 is the script's second),
    ///  "shotFrames" (frames left out of those two)}.
    std::string toJson() const;

    /// The slow frames listed at most.
    static constexpr size_t kMaxSlowFrames = 500;

private:
    struct ScreenFrames {
        std::string screen;
        std::vector<double> wallMs;
        double longestMs = 0;
        size_t longestAtFrame = 0;
    };
    struct SlowFrame {
        size_t frame;
        std::string screen;
        double wallMs;
        int scriptLine;
    };
    std::string screensJson() const;

    std::vector<ScreenFrames> screens_;
    std::vector<SlowFrame> slowFrames_;
    size_t slowFramesSeen_ = 0;
    size_t shotFrames_ = 0;
    std::vector<double> wallMs_, threadCpuMs_;
    std::vector<unsigned> drawCalls_;
    size_t texturePeak_ = 0;
    size_t framesRun_ = 0;
    int scriptLine_ = 0;
    unsigned framesFromCopy_ = 0, copiesTaken_ = 0;
};

/// The CPU time the calling thread has used, in milliseconds (CLOCK_THREAD_CPUTIME_ID).
double threadCpuMs();

} // namespace hosts
