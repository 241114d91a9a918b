/*
 * Collects per-frame timings and draw counts and reports them as JSON. Each frame goes into the
 * run-wide lists; the longer form of adding a frame also files it under the screen it showed and
 * notes it if it was slow. Percentiles are worked out from the stored values only when asked for,
 * so adding a frame stays cheap and a report can be made at any point.
 */
#include "hosts/common/RunStats.h"

#include <cxxabi.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace hosts {

namespace {

// Gives a value that was really measured, never an average of two: the median of four values has
// rank 2, the second smallest. Takes the list by copy because it sorts, and the callers' lists
// must keep their frame order. An empty list gives 0, and percentile 0 is raised to rank 1.
template <class T>
double nearestRank(std::vector<T> values, double percentile) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(percentile, 0.0, 100.0) / 100.0 * double(values.size()));
    const size_t index = size_t(std::max(1.0, rank)) - 1;
    return double(values[std::min(index, values.size() - 1)]);
}

std::string readableClassName(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it is released with free once copied;
    // free accepts the null left by a failure.
    std::free(readable);
    return name;
}

// The name as a JSON string's contents (class names hold no quote, but a label might).
std::string jsonEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // Control characters are dropped, as JSON forbids them raw in a string. The cast keeps
        // UTF-8 bytes from 0x80 up, which would be negative where char is signed.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
}

} // namespace

// Names the screen after the scene's direct children that are layers, in child order and joined by
// " + "; a scene without one gives "-".
std::string RunStats::screenOf(const engine::Scene& scene) {
    std::string shown;
    for (const engine::Node* child : scene.children()) {
        if (!dynamic_cast<const engine::Layer*>(child)) continue;
        if (!shown.empty()) shown += " + ";
        shown += readableClassName(*child);
    }
    return shown.empty() ? "-" : shown;
}

// Counts only the calling thread's processor time, so a frame's cost is the difference of two
// readings taken on that same thread.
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

void RunStats::addFrame(double wallMs, double threadCpuMs, unsigned drawCalls, const std::string& screen,
                        bool tookShot) {
    addFrame(wallMs, threadCpuMs, drawCalls);
    // A frame that took a shot stays in the run-wide lists but is kept out of the per-screen and
    // slow-frame figures, where the cost of the shot would distort them.
    if (tookShot) {
        ++shotFrames_;
        return;
    }
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](const ScreenFrames& s) { return s.screen == screen; });
    if (it == screens_.end()) it = screens_.insert(screens_.end(), ScreenFrames{screen, {}, 0, 0});
    it->wallMs.push_back(wallMs);
    // Strictly greater, so of several equally long frames the first one is reported.
    if (wallMs > it->longestMs) {
        it->longestMs = wallMs;
        it->longestAtFrame = framesRun_;
    }
    // The counter goes up for every slow frame, even once the list is full, so the reported total
    // can exceed the number of frames listed.
    if (wallMs > kSlowFrameMs && slowFramesSeen_++ < kMaxSlowFrames) slowFrames_.push_back({framesRun_, screen, wallMs, scriptLine_});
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
                  "  \"framesFromCopy\": %u,\n  \"copiesTaken\": %u,\n",
                  frames(), framesRun_, wallMsPercentile(50), wallMsPercentile(99), threadCpuMsPercentile(50),
                  threadCpuMsPercentile(99), medianDrawCalls(), maxDrawCalls(), texturePeak_, framesFromCopy_,
                  copiesTaken_);
    // The text so far ends in a comma with its object still open; the screens part continues it
    // and ends without a comma, so the brace can close it.
    return text + screensJson() + "}\n";
}

std::string RunStats::screensJson() const {
    std::string json = "  \"screens\": [";
    char line[160];
    for (size_t i = 0; i < screens_.size(); ++i) {
        const ScreenFrames& s = screens_[i];
        // Starts with the quote that closes the screen's name. The name itself is joined on
        // outside this fixed buffer, so a long one is not cut off.
        std::snprintf(line, sizeof line,
                      "\", \"frames\": %zu, \"wallMsP99\": %.3f, \"wallMsLongest\": %.3f, \"longestAtFrame\": %zu}",
                      s.wallMs.size(), nearestRank(s.wallMs, 99), s.longestMs, s.longestAtFrame);
        json += std::string(i ? "," : "") + "\n    {\"screen\": \"" + jsonEscaped(s.screen) + line;
    }
    json += screens_.empty() ? "],\n" : "\n  ],\n";
    json += "  \"slowFramesOver16_7ms\": " + std::to_string(slowFramesSeen_) + ",\n  \"slowFrames\": [";
    for (size_t i = 0; i < slowFrames_.size(); ++i) {
        const SlowFrame& f = slowFrames_[i];
        // The script line is written only when it is above 0; otherwise the entry leaves the key
        // out.
        if (f.scriptLine > 0) std::snprintf(line, sizeof line, "\", \"wallMs\": %.3f, \"line\": %d}", f.wallMs, f.scriptLine);
        else std::snprintf(line, sizeof line, "\", \"wallMs\": %.3f}", f.wallMs);
        json += std::string(i ? "," : "") + "\n    {\"frame\": " + std::to_string(f.frame) + ", \"screen\": \"" +
                jsonEscaped(f.screen) + line;
    }
    json += slowFrames_.empty() ? "],\n" : "\n  ],\n";
    json += "  \"shotFrames\": " + std::to_string(shotFrames_) + "\n";
    return json;
}

} // namespace hosts
