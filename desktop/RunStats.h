#pragma once
// Frame statistics of a run, written as JSON at its end.
#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

/// Collects the CPU time and draw calls of every frame and the peak of texture bytes.
class RunStats {
public:
    /// One frame: `cpuMs` of CPU time, `drawCalls` sent to GL.
    void addFrame(double cpuMs, unsigned drawCalls);
    /// Texture bytes alive at their peak.
    void setTexturePeakBytes(size_t bytes) { texturePeak_ = bytes; }

    size_t frames() const { return cpuMs_.size(); }
    /// The value at `percentile` (0 to 100) of the frame times (nearest rank; 0 with no frames).
    double cpuMsPercentile(double percentile) const;
    double medianDrawCalls() const;
    unsigned maxDrawCalls() const;

    /// {"frames", "cpuMsPerFrame": {"median", "p99"}, "drawCallsPerFrame": {"median", "max"},
    ///  "textureBytesPeak"}.
    std::string toJson() const;

private:
    std::vector<double> cpuMs_;
    std::vector<unsigned> drawCalls_;
    size_t texturePeak_ = 0;
};

} // namespace desktop
