#pragma once
// Frame statistics of a run, written as JSON at its end.
#include <cstddef>
#include <string>
#include <vector>

namespace hosts {

/// Collects the wall time, the game thread's CPU time and the draw calls of every frame, and
/// the peak of texture bytes.
class RunStats {
public:
    /// One frame: `wallMs` of elapsed time, `threadCpuMs` of CPU time spent by the game thread
    /// (GL driver threads not counted), `drawCalls` sent to GL.
    void addFrame(double wallMs, double threadCpuMs, unsigned drawCalls);
    /// One frame run, drawn or not (with drawing only for shots, most frames are not measured).
    void countFrameRun() { ++framesRun_; }
    size_t framesRun() const { return framesRun_; }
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
    ///  "p99"}, "drawCallsPerFrame": {"median", "max"}, "textureBytesPeak", "framesFromCopy", "copiesTaken"}.
    std::string toJson() const;

private:
    std::vector<double> wallMs_, threadCpuMs_;
    std::vector<unsigned> drawCalls_;
    size_t texturePeak_ = 0;
    size_t framesRun_ = 0;
    unsigned framesFromCopy_ = 0, copiesTaken_ = 0;
};

/// The CPU time the calling thread has used, in milliseconds (CLOCK_THREAD_CPUTIME_ID).
double threadCpuMs();

} // namespace hosts
