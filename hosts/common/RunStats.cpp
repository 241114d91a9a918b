#include "hosts/common/RunStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hosts {

namespace {

template <class T>
double nearestRank(std::vector<T> values, double percentile) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(percentile, 0.0, 100.0) / 100.0 * double(values.size()));
    const size_t index = size_t(std::max(1.0, rank)) - 1;
    return double(values[std::min(index, values.size() - 1)]);
}

} // namespace

double threadCpuMs() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void RunStats::addFrame(double wallMs, double threadCpuMs, unsigned drawCalls) {
    wallMs_.push_back(wallMs);
    threadCpuMs_.push_back(threadCpuMs);
    drawCalls_.push_back(drawCalls);
}

double RunStats::wallMsPercentile(double percentile) const { return nearestRank(wallMs_, percentile); }
double RunStats::threadCpuMsPercentile(double percentile) const { return nearestRank(threadCpuMs_, percentile); }
double RunStats::medianDrawCalls() const { return nearestRank(drawCalls_, 50); }
unsigned RunStats::maxDrawCalls() const {
    return drawCalls_.empty() ? 0 : *std::max_element(drawCalls_.begin(), drawCalls_.end());
}

std::string RunStats::toJson() const {
    char text[768];
    std::snprintf(text, sizeof text,
                  "{\n  \"frames\": %zu,\n  \"framesRun\": %zu,\n  \"wallMsPerFrame\": {\"median\": %.3f, \"p99\": %.3f},\n"
                  "  \"gameThreadCpuMsPerFrame\": {\"median\": %.3f, \"p99\": %.3f},\n"
                  "  \"drawCallsPerFrame\": {\"median\": %.1f, \"max\": %u},\n  \"textureBytesPeak\": %zu,\n"
                  "  \"framesFromCopy\": %u,\n  \"copiesTaken\": %u\n}\n",
                  frames(), framesRun_, wallMsPercentile(50), wallMsPercentile(99), threadCpuMsPercentile(50),
                  threadCpuMsPercentile(99), medianDrawCalls(), maxDrawCalls(), texturePeak_, framesFromCopy_,
                  copiesTaken_);
    return text;
}

} // namespace hosts
