#pragma once
// The runner's command line.
#include <cstdint>
#include <optional>
#include <string>

namespace hosts {

/// Everything the command line can set.
struct RunnerOptions {
    bool headless = false;
    std::string scriptPath;  ///< --script FILE
    std::string dataDir;     ///< --data DIR: the writable folder ("" : the default one)
    std::string assetDir;    ///< --assets DIR ("" : the build's asset folder)
    std::string language;    ///< --lang CODE ("" : the system's)
    int screenWidth = 720, screenHeight = 1280; ///< --screen WxH, pixels
    int dpi = 0;             ///< --dpi N (0: the default)
    std::string scene;       ///< --scene NAME
    std::optional<uint32_t> seed; ///< --seed N
    std::string statsPath;   ///< --stats FILE
    long frames = -1;        ///< --frames N (-1: no limit of its own)
    std::string shotsDir = "."; ///< --shots DIR (made with its parents when missing)
    bool drawShotsOnly = false; ///< --draw-shots-only: a headless script draws only its shots' frames
    bool drawInFull = false;    ///< --draw-in-full: no copy of the batches frames open with
    std::string hostLogPath; ///< --host-log FILE (for the host services)
    std::string learnScreenPicturesPath; ///< --learn-screen-pictures FILE: add each screen's pictures at exit
    bool demo = false;       ///< --demo
    bool help = false;       ///< --help
    bool version = false;    ///< --version
};

/// Reads the command line into `out`. False with `error` set for an unknown option, a missing
/// or malformed value.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& out, std::string& error);
/// The options of this run (set by main before the game starts).
const RunnerOptions& runnerOptions();
void setRunnerOptions(const RunnerOptions& options);
/// The usage text.
const char* runnerUsage();

} // namespace hosts
