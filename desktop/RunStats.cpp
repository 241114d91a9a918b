/*
 * Collects CPU time and draw calls per frame and sums them up as medians, a high percentile and a
 * maximum in JSON. Nothing is computed while frames are added; each query works on the full
 * history.
 */
#include "desktop/RunStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {

namespace {

// Takes the values by copy, so sorting leaves the recorded frames in order.
template <class T>
double nearestRank(std::vector<T> values, double percentile) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Ranks count from 1: the median of 4 values has rank 2, the lower middle one. Percentile 0
    // gives rank 0, raised to 1 below.
    const double rank = std::ceil(std::clamp(percentile, 0.0, 100.0) / 100.0 * double(values.size()));
    const size_t index = size_t(std::max(1.0, rank)) - 1;
    return double(values[std::min(index, values.size() - 1)]);
}

} // namespace

void RunStats::addFrame(double cpuMs, unsigned drawCalls) {
    cpuMs_.push_back(cpuMs);
    drawCalls_.push_back(drawCalls);
}

double RunStats::cpuMsPercentile(double percentile) const { return nearestRank(cpuMs_, percentile); }
double RunStats::medianDrawCalls() const { return nearestRank(drawCalls_, 50); }
unsigned RunStats::maxDrawCalls() const {
    // With no frames max_element returns end(), which must not be dereferenced.
    return drawCalls_.empty() ? 0 : *std::max_element(drawCalls_.begin(), drawCalls_.end());
}

std::string RunStats::toJson() const {
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\n  \"frames\": %zu,\n  \"cpuMsPerFrame\": {\"median\": %.3f, \"p99\": %.3f},\n"
                  "  \"drawCallsPerFrame\": {\"median\": %.1f, \"max\": %u},\n  \"textureBytesPeak\": %zu\n}\n",
                  frames(), cpuMsPercentile(50), cpuMsPercentile(99), medianDrawCalls(), maxDrawCalls(), texturePeak_);
    return text;
}

} // namespace desktop
