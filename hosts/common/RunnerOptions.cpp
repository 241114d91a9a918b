/*
 * Turns the argument list into a RunnerOptions and holds the copy the rest of the process reads.
 * parseRunnerOptions goes through the arguments once, hands numbers, sizes and level names to the
 * small parsers above it, and gives its result to the caller only when every argument was
 * accepted. It does not install that result: the caller passes it to setRunnerOptions, and until
 * then runnerOptions returns the header's defaults.
 */
#include "hosts/common/RunnerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "game/play/MainGameLayer.h"

namespace hosts {

namespace {

// Overwritten in place by setRunnerOptions, so a reference got earlier from runnerOptions shows
// the new values. There is no lock: set it before other threads read it.
RunnerOptions current;

// Accepts a decimal number that fills the whole text and lies from min to max, both included;
// `out` is written only on success. "5x" fails because `end` stops at the x, and an empty text
// because `end` never moves. Leading blanks and a plus sign pass, as strtoll takes them.
bool parseLong(const char* text, long long min, long long max, long long& out) {
    // strtoll sets errno on overflow but does not clear it on success, so an old value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno || end == text || *end != '\0' || value < min || value > max) return false;
    out = value;
    return true;
}

// Splits at the first lower-case x and wants 16 to 16384 on both sides. "720x1280" gives 720 and
// 1280; "720x1280x2" fails, as its second part "1280x2" is no number. `w` and `h` change only when
// both sides are good.
bool parseScreen(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    long long lw = 0, lh = 0;
    if (!parseLong(text.substr(0, x).c_str(), 16, 16384, lw) || !parseLong(text.substr(x + 1).c_str(), 16, 16384, lh))
        return false;
    w = int(lw);
    h = int(lh);
    return true;
}

// "level:N" names copy-mode level N; N must be written plainly, as digits only.
bool isValidScene(const std::string& scene) {
    constexpr const char* kLevelPrefix = "level:";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (scene.rfind(kLevelPrefix, 0) != 0) return true; // other names are checked by the game
    const std::string number = scene.substr(std::strlen(kLevelPrefix));
    // Needed before parseLong, which would let "+3" or " 3" through. Leading zeros still pass.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    long long level = 0;
    return parseLong(number.c_str(), game::MainGameLayer::kFirstLevel, game::MainGameLayer::kLastLevel, level);
}

} // namespace

const RunnerOptions& runnerOptions() { return current; }
void setRunnerOptions(const RunnerOptions& options) { current = options; }

// One literal that lives as long as the program, so the caller must not free it. Nothing ties it
// to the parser below: a new option has to be added in both places.
const char* runnerUsage() {
    return "usage: belvora [options]\n"
           "  --headless          render off-screen with silent audio\n"
           "  --script FILE       play FILE on a fixed 1/60 s clock and stop at its end\n"
           "  --data DIR          the writable folder (settings, photos, exports)\n"
           "  --assets DIR        the asset folder (default: the build's)\n"
           "  --lang CODE         the device language (en, zh, ...)\n"
           "  --screen WxH        the screen in pixels (default 720x1280)\n"
           "  --dpi N             the screen's dots per inch\n"
           "  --scene NAME        the screen to start at\n"
           "  --seed N            a fixed seed for random choices\n"
           "  --stats FILE        write frame statistics as JSON\n"
           "  --frames N          stop after N frames\n"
           "  --shots DIR         where 'shot NAME' writes NAME.png (default: .; made if missing)\n"
           "  --draw-shots-only   with --headless --script: draw only the frames shots take\n"
           "  --draw-in-full      draw every batch of every frame (no copy of a frame's unchanged opening)\n"
           "  --host-log FILE     log the host's bridge requests to FILE\n"
           "  --learn-screen-pictures FILE\n"
           "                      at exit, add the pictures each screen built asked for to FILE\n"
           "  --demo              show the engine demo instead of the game\n"
           "  --version, --help\n";
}

// Fills a local set, so after a failure `out` is as it was. An option given twice keeps its last
// value, and --help does not end the parsing: a bad argument after it still fails.
bool parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& out, std::string& error) {
    RunnerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so "--script
        // --demo" plays a file named "--demo". It fails only at the end of the list.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long long number = 0;
        if (arg == "--headless") options.headless = true;
        else if (arg == "--demo") options.demo = true;
        else if (arg == "--draw-shots-only") options.drawShotsOnly = true;
        else if (arg == "--draw-in-full") options.drawInFull = true;
        else if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--version") options.version = true;
        else if (arg == "--script") { if (!value(v)) return false; options.scriptPath = v; }
        else if (arg == "--data") { if (!value(v)) return false; options.dataDir = v; }
        else if (arg == "--assets") { if (!value(v)) return false; options.assetDir = v; }
        else if (arg == "--lang") { if (!value(v)) return false; options.language = v; }
        else if (arg == "--scene") {
            if (!value(v)) return false;
            if (!isValidScene(v)) {
                error = std::string("--scene level:N wants a level from ") +
                        std::to_string(game::MainGameLayer::kFirstLevel) + " to " +
                        std::to_string(game::MainGameLayer::kLastLevel) + ", got '" + v + "'";
                return false;
            }
            options.scene = v;
        }
        else if (arg == "--stats") { if (!value(v)) return false; options.statsPath = v; }
        else if (arg == "--shots") { if (!value(v)) return false; options.shotsDir = v; }
        else if (arg == "--host-log") { if (!value(v)) return false; options.hostLogPath = v; }
        else if (arg == "--learn-screen-pictures") {
            if (!value(v)) return false;
            options.learnScreenPicturesPath = v;
        }
        else if (arg == "--screen") {
            if (!value(v)) return false;
            if (!parseScreen(v, options.screenWidth, options.screenHeight)) {
                error = std::string("--screen wants WxH, got '") + v + "'";
                return false;
            }
        } else if (arg == "--dpi") {
            if (!value(v)) return false;
            // The lower bound of 1 keeps 0 free to mean that no dpi was given.
            if (!parseLong(v, 1, 10000, number)) {
                error = std::string("--dpi wants a positive number, got '") + v + "'";
                return false;
            }
            options.dpi = int(number);
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            // The range is exactly that of uint32_t, so the cast below loses nothing. The optional
            // keeps a seed of 0 apart from no seed.
            if (!parseLong(v, 0, 0xFFFFFFFFLL, number)) {
                error = std::string("--seed wants a number from 0 to 4294967295, got '") + v + "'";
                return false;
            }
            options.seed = uint32_t(number);
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // 0 is accepted and differs from the default -1, which means no limit. The upper bound
            // also fits a 32-bit long, the type of the field.
            if (!parseLong(v, 0, 100000000L, number)) {
                error = std::string("--frames wants a number of frames, got '") + v + "'";
                return false;
            }
            options.frames = number;
        } else {
            // Names must match exactly, so "--seed=5" and a bare file name end here too.
            error = "unknown option " + arg;
            return false;
        }
    }
    out = options;
    return true;
}

} // namespace hosts
