/*
 * Drives the crash test from the parent's side: for each round a KillPlan is drawn, a worker
 * process is run with it, and its printed lines are checked. The worker's loaded, intend and done
 * lines each carry the saved state as one word. Expectation hands that word from round to round,
 * so rounds must run in order in one folder. The seed fixes the draws, but the random moments are
 * also scaled by measured run times.
 */
#include "KillRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "KillWorker.h"

namespace killtest {

namespace fs = std::filesystem;

namespace {

// planFor joins one of these with a count, as in "rename:2", for BELVORA_KILL_AT. Its random draw
// uses the fixed range 0 to 3, so a step added here needs that range widened too.
constexpr const char* kSteps[] = {"write", "fsync", "rename", "dirsync"};
// A worker that has not finished after this long is stuck.
constexpr int kStuckMilliseconds = 60000;

// Where one round kills the worker.
struct KillPlan {
    std::string step;       // BELVORA_KILL_AT, empty for none
    int afterMicros = -1;   // SIGKILL after this long, -1 for none
    FirstSave first = FirstSave::Any;
    std::string describe() const {
        if (!step.empty()) return std::string("at ") + step + " (first save: " + firstSaveName(first) + ")";
        if (afterMicros >= 0) return "after " + std::to_string(afterMicros) + " us";
        return "not killed";
    }
};

// killed is true for a SIGKILL from either side, while exitStatus is -1 for a worker ended by any
// signal. stuck can be set together with killed, when the time limit ran out.
struct Outcome {
    std::vector<std::string> lines;
    bool killed = false;
    int exitStatus = 0;
    bool stuck = false;
    double seconds = 0;
};

// Starts one worker, collects its output until the pipe ends, kills it on the way if the plan
// gives a moment, and reaps it. A plan with a step is carried out in the worker, through its
// environment.
Outcome runWorker(const RunSettings& settings, const std::string& data, std::uint32_t seed, const KillPlan& plan) {
    Outcome outcome;
    int pipeFds[2];
    // Without a pipe no child is started; the round is reported as stuck, which check counts as a
    // failure.
    if (pipe(pipeFds) != 0) {
        outcome.stuck = true;
        return outcome;
    }
    const std::string seedText = std::to_string(seed), saves = std::to_string(settings.savesPerRound);
    const std::string logPath = settings.folder + "/worker.log";
    std::vector<std::string> args = {settings.self, "worker", "--data", data, "--seed", seedText, "--saves", saves,
                                     "--first", firstSaveName(plan.first)};
    // argv only points into args, so args must not change or go away before the exec.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        // Each worker truncates the log, so worker.log holds the errors of the latest one only. If
        // it cannot be opened, errors go to the runner's own stderr.
        const int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (logFd >= 0) dup2(logFd, STDERR_FILENO);
        // A value inherited from the runner's environment would kill a worker that is meant to run
        // without a step.
        if (plan.step.empty()) unsetenv("BELVORA_KILL_AT");
        else setenv("BELVORA_KILL_AT", plan.step.c_str(), 1);
        // execv returns only when it failed. _exit then leaves without running the exit handlers
        // or flushing the buffers copied from the parent.
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The read end reports the end of output only when every write end is closed, so the parent
    // must give up its own copy or the loop would never see the worker finish.
    close(pipeFds[1]);
    std::string pending;
    // Counted from before the fork, so a random moment can also fall in the worker's start-up.
    // Without a planned moment the limit for a stuck worker applies.
    const auto deadline = start + (plan.afterMicros >= 0 ? std::chrono::microseconds(plan.afterMicros)
                                                         : std::chrono::milliseconds(kStuckMilliseconds));
    bool signalled = false;
    char buffer[65536];
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        int wait = 0;
        // The time left is rounded down to whole milliseconds: with 12700 us to go the poll waits
        // 12 ms.
        if (!signalled) wait = int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
        else wait = kStuckMilliseconds;
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, !signalled && plan.afterMicros >= 0 && now >= deadline ? 0 : wait);
        // The deadline is also checked when output is ready, so a worker that keeps printing
        // cannot put off its kill.
        if (ready == 0 || (!signalled && now >= deadline)) {
            if (signalled) { // killed and still no end of output
                outcome.stuck = true;
                break;
            }
            kill(child, SIGKILL);
            signalled = true;
            if (plan.afterMicros < 0) outcome.stuck = true;
            // Reading goes on after the kill, because lines already in the pipe still tell which
            // saves were begun or finished.
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, std::size_t(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(pending);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) outcome.lines.push_back(line); // a cut-off last line is not complete: see below
    // A kill can cut the last line short. From "done a\nint" the loop above collects "done a" and
    // "int", and the second is dropped here. Pending text without a final newline always gave at
    // least one line, so pop_back has something to remove.
    if (!pending.empty() && pending.back() != '\n') outcome.lines.pop_back();
    return outcome;
}

// Gives the text between the prefix and the next space, or to the end: "loaded A temps=0" with
// "loaded " gives "A". A state's text must therefore contain no space. A line without the prefix
// gives an empty string.
std::string wordAfter(const std::string& line, const std::string& prefix) {
    if (line.rfind(prefix, 0) != 0) return {};
    std::string rest = line.substr(prefix.size());
    return rest.substr(0, rest.find(' '));
}

// What the rounds agree on so far: the state the last finished save left, and the one a save
// cut short may have left.
struct Expectation {
    std::optional<std::string> done;
    // Set from an intend line until the matching done line or the next load. While it is set, a
    // restart may find either state.
    std::optional<std::string> inFlight;
};

class Runner {
public:
    explicit Runner(const RunSettings& settings) : settings_(settings), random_(settings.seed) {}

    int run() {
        const std::string data = settings_.folder + "/data";
        fs::create_directories(data);
        std::printf("killtest: seed %u, %d rounds of up to %d saves in %s\n", settings_.seed, settings_.rounds,
                    settings_.savesPerRound, settings_.folder.c_str());
        std::fflush(stdout);
        double typicalSeconds = 0.05;
        for (int round = 0; round < settings_.rounds; ++round) {
            const KillPlan plan = planFor(round, typicalSeconds);
            // Gives each round a worker seed of its own, for example 7922 for seed 1 and round 3.
            // The unsigned product may wrap without harm.
            const std::uint32_t workerSeed = settings_.seed * 7919u + std::uint32_t(round);
            const Outcome outcome = runWorker(settings_, data, workerSeed, plan);
            // Only complete runs count, as killed ones would pull the estimate down. From 0.05 s,
            // a run of 0.10 s moves it to 0.06 s.
            if (!outcome.killed && !outcome.stuck) typicalSeconds = 0.8 * typicalSeconds + 0.2 * outcome.seconds;
            check(round, plan, outcome);
            // A worker whose planned step or moment never came ends by itself and counts as no
            // kill.
            if (outcome.killed) ++(plan.step.empty() ? killsAtMoments_ : killsAtSteps_);
        }
        // A last start without a kill sees what the last round left.
        const Outcome last = runWorker(settings_, data, settings_.seed, KillPlan{});
        // The round number is one past the last, so a failure here can be told from one in the
        // loop.
        check(settings_.rounds, KillPlan{}, last, true);
        std::printf("killtest: seed %u: %d rounds, %d kills (%d at file steps, %d at random moments), %d saves "
                    "finished, %d failures\n",
                    settings_.seed, settings_.rounds, killsAtSteps_ + killsAtMoments_, killsAtSteps_, killsAtMoments_,
                    savesDone_, failures_);
        return failures_ == 0 ? 0 : 1;
    }

private:
    // Every fourth round aims at one step of one kind of save, in turn; the others are killed at
    // a seeded moment of a typical run, or (one in ten) at a seeded step of any save.
    KillPlan planFor(int round, double typicalSeconds) {
        KillPlan plan;
        if (round % 4 == 0) {
            static const FirstSave kinds[] = {FirstSave::Language, FirstSave::Stars, FirstSave::Photo,
                                              FirstSave::Photo, FirstSave::Frame};
            // Five kinds times four steps make 20 aims, so a full turn takes 80 rounds. Round 52
            // gives aim 13: kind 3 and step 1, which is the photo save with "fsync:2".
            const int aim = (round / 4) % int(std::size(kinds) * std::size(kSteps));
            const int kind = aim / int(std::size(kSteps));
            plan.first = kinds[kind];
            // The photo save writes the picture, then the index: kind 2 aims at the first, 3 at the second.
            plan.step = std::string(kSteps[aim % std::size(kSteps)]) + ":" + (kind == 3 ? "2" : "1");
            return plan;
        }
        const int roll = std::uniform_int_distribution<int>(0, 9)(random_);
        if (roll == 0) {
            // The count goes up to twice the number of saves because a photo save writes two
            // files. A count that is never reached leaves the worker to finish.
            plan.step = std::string(kSteps[std::uniform_int_distribution<int>(0, 3)(random_)]) + ":" +
                        std::to_string(std::uniform_int_distribution<int>(1, settings_.savesPerRound * 2)(random_));
        } else {
            // The range reaches a fifth beyond a typical run, about 0 to 60000 us at 0.05 s, so
            // that the end of a run is covered too.
            plan.afterMicros = std::uniform_int_distribution<int>(0, int(typicalSeconds * 1.2e6))(random_);
        }
        return plan;
    }

    void fail(int round, const KillPlan& plan, const std::string& why) {
        ++failures_;
        std::printf("killtest: FAILED in round %d (seed %u, killed %s): %s\n", round, settings_.seed,
                    plan.describe().c_str(), why.c_str());
        std::fflush(stdout);
    }

    void check(int round, const KillPlan& plan, const Outcome& outcome, bool finalRound = false) {
        if (outcome.stuck) fail(round, plan, "the worker did not finish");
        if (!outcome.killed && outcome.exitStatus != 0 && !outcome.stuck)
            fail(round, plan, "the worker ended with status " + std::to_string(outcome.exitStatus) + " (see " +
                                  settings_.folder + "/worker.log)");
        // The order of the lines matters: loaded is judged against what earlier rounds left, and
        // only then do this round's intend and done lines change the expectation.
        for (const std::string& line : outcome.lines) {
            if (line.rfind("loaded ", 0) == 0) checkLoaded(round, plan, line);
            else if (line.rfind("intend ", 0) == 0) expected_.inFlight = wordAfter(line, "intend ");
            else if (line.rfind("done ", 0) == 0) {
                expected_.done = wordAfter(line, "done ");
                expected_.inFlight.reset();
                ++savesDone_;
            } else {
                // Whatever is none of the three known lines counts as a failure, which is how the
                // worker's "failed" and "mismatch" lines get reported.
                fail(round, plan, line);
            }
        }
        // A killed worker may die before it prints anything, but the last one is not killed, and
        // silence from it would otherwise pass as success.
        if (finalRound && (outcome.lines.empty() || outcome.lines.front().rfind("loaded ", 0) != 0))
            fail(round, plan, "the last start said nothing");
    }

    void checkLoaded(int round, const KillPlan& plan, const std::string& line) {
        const std::string state = wordAfter(line, "loaded ");
        // The spaces on both sides are part of the match, so the corrupt count must keep following
        // the temps count in the worker's line.
        if (line.find(" temps=0 ") == std::string::npos)
            fail(round, plan, "temporaries were left after the load: " + line.substr(line.rfind(" temps=")));
        // 9 is the length of " corrupt=", so the number starts right behind it.
        const int corrupt = std::atoi(line.c_str() + line.rfind(" corrupt=") + 9);
        // Damaged files stay in the folder and are counted again at every start, so only a rise is
        // new: counts of 0, 1, 1 give one failure.
        if (corrupt > corruptSeen_) fail(round, plan, "a file was found damaged: " + line);
        corruptSeen_ = corrupt;
        if (state.find("=damaged") != std::string::npos || state.find("=missing") != std::string::npos)
            fail(round, plan, "a picture the index names is damaged or missing: " + state);
        if (!expected_.done && !expected_.inFlight) { // the first start: an empty folder
            expected_.done = state;
            return;
        }
        const bool asDone = expected_.done && state == *expected_.done;
        const bool asInFlight = expected_.inFlight && state == *expected_.inFlight;
        if (!asDone && !asInFlight) {
            fail(round, plan, "the restart found " + state + "\n  expected " + expected_.done.value_or("-") +
                                  "\n  or " + expected_.inFlight.value_or("-"));
        }
        // The state found becomes the new base even after a failure, so one bad restart is not
        // reported again in each later round.
        expected_.done = state;
        expected_.inFlight.reset();
    }

    RunSettings settings_;
    std::mt19937 random_;
    Expectation expected_;
    int corruptSeen_ = 0; // damaged files kept aside so far
    int killsAtSteps_ = 0, killsAtMoments_ = 0, savesDone_ = 0, failures_ = 0;
};

} // namespace

int runKillTest(const RunSettings& given) {
    RunSettings settings = given;
    bool made = false;
    if (settings.folder.empty()) {
        // mkdtemp writes the final name over the X characters, so the pattern must be a string of
        // our own; it is then used as the folder.
        std::string pattern = (fs::temp_directory_path() / "belvora-killtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("killtest: cannot make a scratch folder");
            return 2;
        }
        settings.folder = pattern;
        made = true;
    }
    const int status = Runner(settings).run();
    // A folder named by the caller is never removed, and one made here is kept when something
    // failed.
    if (status == 0 && made) fs::remove_all(settings.folder);
    else if (status != 0) std::printf("killtest: kept %s for a look\n", settings.folder.c_str());
    return status;
}

} // namespace killtest
