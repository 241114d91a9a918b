// belvora_monkey: seeded random-event runs of the game, each followed by a check of its data
// folder. Every run is reproduced by its seed: `belvora_monkey --seed S --runs 1 --events N`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DataCheck.h"
#include "MonkeyScript.h"
#include "engine/base/Log.h"

// Drives the runner through seeded random sessions and looks for crashes, hangs, sanitizer reports
// and damaged data. main turns each seed into a RunSetup, hands it to runOnce and prints the
// verdict. runOnce prepares a data folder, takes a snapshot of it and calls runSession until
// enough events are played or a fault turns up. runSession writes the script and starts the runner
// through runRunner, then reads its log and statistics. Faults gather as text in RunResult, and an
// empty list means the seed passed. g_child is the one piece of state shared with the signal
// handler.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The two defaults taken from BELVORA_BINARY and BELVORA_ASSET_DIR need the build to define these
// macros as strings.
struct Options {
    std::string binary = BELVORA_BINARY;
    std::string assets = BELVORA_ASSET_DIR;
    // Left empty, main makes a temporary folder and removes it again when no seed failed and
    // --keep is off.
    std::string work;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    int runs = 10;
    int events = 300;
    double timeout = 0; // seconds a launch may take; 0: 120 s and 4 s per second of the script
    bool keep = false;
    bool list = false;
    int shotEvery = 0;
    std::string screen; // "" : chosen by the seed
    std::vector<std::string> runnerArgs;
};

const char* kUsage =
    "usage: belvora_monkey [--seed N] [--runs N] [--events N] [--timeout SECONDS] [--work DIR] [--keep] [--list]\n"
    "                      [--shots-every N] [--screen WxH] [--belvora FILE] [--assets DIR] [--runner-arg ARG]...\n"
    "  Run N seeded random-event runs of the game (seeds N, N+1, ...), each on a fresh or a used\n"
    "  game, and check the data folder after each. Prints the seed of every failing run; the run's\n"
    "  folder (script, log, data) is kept. --list prints how each seed starts, without running;\n"
    "  --runner-arg passes ARG on to every runner; --shots-every N takes a screenshot into the\n"
    "  run's folder every N events; --screen WxH sets the screen of every run (by default the seed\n"
    "  picks 180x320, 360x640 or 720x1280). A launch may take --timeout seconds (default 120 s and\n"
    "  4 s per second of its script).\n";

// Returns false for an unknown name, a missing value or a number out of range, and main then
// prints the usage and exits with 2. Except for --keep and --list, a name takes the next argument
// as its value even if that begins with dashes, so "--runner-arg --foo" passes "--foo" on.
bool parseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--keep" || name == "--list") {
            (name == "--keep" ? out.keep : out.list) = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        char* end = nullptr;
        const auto number = [&] { return std::strtod(value.c_str(), &end); };
        const auto isWhole = [&](double low, double high) {
            const double n = number();
            // The comparison with `end` refuses trailing text such as "12x", and the last test
            // refuses fractions such as "2.5". The range is tested before the cast because
            // converting a double that does not fit a long long is undefined.
            return end == value.c_str() + value.size() && n >= low && n <= high && n == double((long long)n);
        };
        // The limit 9e15 lies below 2^53, so a double holds every whole seed up to it exactly. A
        // value that fails its check falls through the chain to the final `return false`.
        if (name == "--seed" && isWhole(0, 9e15)) out.seed = std::uint64_t(number()), out.seedGiven = true;
        else if (name == "--runs" && isWhole(1, 1e7)) out.runs = int(number());
        else if (name == "--events" && isWhole(1, 1e7)) out.events = int(number());
        else if (name == "--timeout" && isWhole(1, 1e6)) out.timeout = number();
        else if (name == "--shots-every" && isWhole(1, 1e7)) out.shotEvery = int(number());
        else if (name == "--work") out.work = value;
        else if (name == "--screen") out.screen = value;
        else if (name == "--belvora") out.binary = value;
        else if (name == "--assets") out.assets = value;
        else if (name == "--runner-arg") out.runnerArgs.push_back(value);
        else return false;
    }
    return true;
}

// How one seed starts: the first screen, a fresh or a used game, the screen size, and whether
// every frame is drawn.
struct RunSetup {
    std::string scene; // "" is the logo
    bool usedGame = false;
    std::string screen = "180x320";
    bool drawEveryFrame = false;
};

RunSetup setupFor(std::uint64_t seed, const std::string& screen) {
    std::mt19937_64 random(seed ^ 0x9e3779b97f4a7c15ull);
    RunSetup setup;
    // The screens a child plays: through the logo (title, start screen, photo wall, level
    // select), free play and the copy-mode levels; the photo wall's own test scene, which
    // answers few of the monkey's taps, now and then.
    const int roll = int(random() % 20);
    if (roll < 8) setup.scene = "";
    else if (roll < 13) setup.scene = "play";
    else if (roll < 14) setup.scene = "photos";
    else setup.scene = "level:" + std::to_string(random() % 18);
    setup.usedGame = random() % 2 == 0;
    // Small screens draw fastest; the game's logic is the same on every size.
    const int size = int(random() % 20);
    if (size >= 19) setup.screen = "720x1280";
    else if (size >= 16) setup.screen = "360x640";
    if (!screen.empty()) setup.screen = screen;
    // A quarter of the runs draw every frame, so the renderer is soaked too; the others draw
    // only the frames a shot needs, and play about three times as many events in the time.
    setup.drawEveryFrame = random() % 4 == 0;
    return setup;
}

struct RunResult {
    std::vector<std::string> faults;
    double seconds = 0;
    int events = 0;   // events played
    int sessions = 0; // launches of the runner
};

// A file that cannot be opened reads as an empty string, which framesRun turns into -1.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The runner running now, ended with the monkey when the monkey is stopped.
volatile pid_t g_child = 0;
// Set when the monkey is asked to stop: the run in progress is dropped, the totals printed.
volatile std::sig_atomic_t g_stopped = 0;

void stopChild(int) {
    g_stopped = 1;
    if (g_child > 0) kill(g_child, SIGKILL);
}

// Starts the runner with its output in `logPath`; the exit status, or -1 after a timeout (killed).
int runRunner(const std::vector<std::string>& args, const fs::path& logPath, double timeout, bool& timedOut) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    timedOut = false;
    if (spawned != 0) return -2;
    g_child = pid;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeout);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (g_stopped) kill(pid, SIGKILL); // a stop that came before g_child was set
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            g_child = 0;
            timedOut = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    g_child = 0;
    return status;
}

// The frames a run ran (drawn or not), from its statistics file; -1 when it has none.
long framesRun(const fs::path& stats) {
    static const std::string kKey = "\"framesRun\":";
    const std::string json = readAll(stats);
    // A plain text search is enough for one number: `"framesRun": 1234` yields 1234, as strtol
    // skips the blank after the colon.
    const std::size_t at = json.find(kKey);
    return at == std::string::npos ? -1 : std::strtol(json.c_str() + at + kKey.size(), nullptr, 10);
}

// One launch of the runner on the run's data folder: a script of `events` events; returns how
// many it played (the game may end itself early, through its exit dialog).
int runSession(const Options& options, std::uint64_t seed, int session, int events, const fs::path& folder,
               const RunSetup& setup, RunResult& result) {
    const std::string name = "session-" + std::to_string(session);
    const std::uint64_t scriptSeed = session == 0 ? seed : seed ^ (0x9e3779b97f4a7c15ull * std::uint64_t(session));
    const soak::MonkeyScript script = soak::makeMonkeyScript(scriptSeed, events, options.shotEvery);
    std::ofstream(folder / (name + ".txt")) << script.text;
    std::vector<std::string> args = {options.binary, "--headless", "--assets", options.assets,
                                     "--data", (folder / "data").string(), "--seed", std::to_string(scriptSeed % 4000000000u),
                                     "--screen", setup.screen, "--script", (folder / (name + ".txt")).string(),
                                     "--shots", folder.string(), "--host-log", (folder / "host.log").string(),
                                     "--stats", (folder / (name + ".json")).string()};
    if (!setup.drawEveryFrame) args.push_back("--draw-shots-only");
    // A relaunch starts from the logo, as a player opening the game again would.
    if (!setup.scene.empty() && session == 0) args.insert(args.end(), {"--scene", setup.scene});
    args.insert(args.end(), options.runnerArgs.begin(), options.runnerArgs.end());
    {
        std::ofstream command(folder / "command.txt", std::ios::app);
        for (const std::string& arg : args) command << arg << ' ';
        command << '\n';
    }
    const fs::path log = folder / (name + ".log");
    const auto start = Clock::now();
    bool timedOut = false;
    const double timeout = options.timeout > 0 ? options.timeout : 120 + 4 * script.gameSeconds;
    const int status = runRunner(args, log, timeout, timedOut);
    result.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    const std::string where = " (" + name + ")";
    if (status == -2) result.faults.push_back("the runner could not be started: " + options.binary);
    else if (timedOut) result.faults.push_back("the runner did not finish within " + std::to_string(int(timeout)) + " s" + where);
    else if (WIFSIGNALED(status)) result.faults.push_back("the runner died of signal " + std::to_string(WTERMSIG(status)) + where);
    else if (WEXITSTATUS(status) != 0) result.faults.push_back("the runner exited with status " + std::to_string(WEXITSTATUS(status)) + where);
    const std::string text = readAll(log);
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
        if (text.find(mark) != std::string::npos) result.faults.push_back(std::string("the log reports ") + mark + where);
    }
    const long frames = framesRun(folder / (name + ".json"));
    return frames < 0 ? script.events : soak::eventsPlayed(script, frames);
}

// One seed: sessions of the runner on one data folder until the seed's events are played.
RunResult runOnce(const Options& options, std::uint64_t seed, const fs::path& folder, const RunSetup& setup) {
    RunResult result;
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder / "data");
    if (setup.usedGame && !soak::writeUsedGame((folder / "data").string())) {
        result.faults.push_back("could not write the used game");
        return result;
    }
    const soak::DataSnapshot before = soak::snapshotData((folder / "data").string());
    constexpr int kMostSessions = 50;
    for (int session = 0; session < kMostSessions && result.events < options.events && result.faults.empty() && !g_stopped;
         ++session) {
        const int played = runSession(options, seed, session, options.events - result.events, folder, setup, result);
        result.events += played;
        ++result.sessions;
        for (std::string& fault : soak::checkDataFolder((folder / "data").string(), before))
            result.faults.push_back(fault + " (after session " + std::to_string(session) + ")");
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!options.seedGiven) options.seed = std::random_device()() % 1000000;
    if (options.list) {
        for (int i = 0; i < options.runs; ++i) {
            const RunSetup setup = setupFor(options.seed + std::uint64_t(i), options.screen);
            std::printf("seed %llu: %s, %s game, %s%s\n", (unsigned long long)(options.seed + std::uint64_t(i)),
                        setup.scene.empty() ? "logo" : setup.scene.c_str(), setup.usedGame ? "used" : "fresh",
                        setup.screen.c_str(), setup.drawEveryFrame ? ", every frame drawn" : "");
        }
        return 0;
    }
    engine::setLogSink([](const std::string&) {}); // the data check's own reads stay quiet
    std::signal(SIGTERM, stopChild);
    std::signal(SIGINT, stopChild);
    fs::path work = options.work;
    bool madeWork = false;
    if (work.empty()) {
        std::string pattern = (fs::temp_directory_path() / "belvora-monkey-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("belvora_monkey: mkdtemp");
            return 1;
        }
        work = pattern;
        madeWork = true;
    }
    work = fs::absolute(work);
    std::printf("monkey: seeds %llu..%llu, %d events a run, folders in %s\n", (unsigned long long)options.seed,
                (unsigned long long)(options.seed + options.runs - 1), options.events, work.c_str());
    std::fflush(stdout);

    long long events = 0;
    long long drawnEvents = 0;
    double seconds = 0;
    int failures = 0;
    int runs = 0;
    for (int i = 0; i < options.runs && !g_stopped; ++i) {
        const std::uint64_t seed = options.seed + std::uint64_t(i);
        const RunSetup setup = setupFor(seed, options.screen);
        const fs::path folder = work / ("seed-" + std::to_string(seed));
        const RunResult result = runOnce(options, seed, folder, setup);
        if (g_stopped) break; // cut off by the stop: neither passed nor failed
        ++runs;
        events += result.events;
        drawnEvents += setup.drawEveryFrame ? result.events : 0;
        seconds += result.seconds;
        const char* scene = setup.scene.empty() ? "logo" : setup.scene.c_str();
        std::printf("monkey: seed %llu (%s, %s game, %s%s): %d events in %d launches, %.1f s: %s\n",
                    (unsigned long long)seed, scene, setup.usedGame ? "used" : "fresh", setup.screen.c_str(),
                    setup.drawEveryFrame ? ", every frame drawn" : "", result.events, result.sessions, result.seconds,
                    result.faults.empty() ? "ok" : "FAILED");
        for (const std::string& fault : result.faults) std::printf("monkey:   %s\n", fault.c_str());
        if (!result.faults.empty()) {
            ++failures;
            std::printf("monkey:   kept %s; reproduce with: belvora_monkey --seed %llu --runs 1 --events %d%s%s\n",
                        folder.c_str(), (unsigned long long)seed, options.events,
                        options.screen.empty() ? "" : " --screen ", options.screen.c_str());
        } else if (!options.keep) {
            std::error_code error;
            fs::remove_all(folder, error);
        }
        std::fflush(stdout);
    }
    if (g_stopped) std::printf("monkey: stopped after %d of %d runs; the totals count the finished runs\n", runs, options.runs);
    std::printf("monkey: %lld of the events with every frame drawn\n", drawnEvents);
    std::printf("monkey: %d runs, %lld events in %.1f s (%.1f events/s), %d failed\n", runs, events, seconds,
                seconds > 0 ? events / seconds : 0.0, failures);
    if (madeWork && failures == 0 && !options.keep && !g_stopped) {
        std::error_code error;
        fs::remove_all(work, error);
    }
    if (failures > 0) return 1;
    return g_stopped ? 130 : 0;
}
