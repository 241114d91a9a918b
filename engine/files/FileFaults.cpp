/*
 * Tells a caller which errno value a given file step on a given path should fail with, or 0 for
 * none. One write rule and one read rule sit in a shared state behind a mutex; the sync flag is
 * atomic and needs no lock. The write rule comes from failWrites or, at the first writeFault, from
 * the environment.
 */
#include "engine/files/FileFaults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct Faults {
    std::mutex mutex;
    // -1 means no write rule, as stepNamed numbers the steps from 0.
    int writeStep = -1;
    int writeError = 0;
    std::string writeSuffix;
    // When false, the rule is used up by the first write step it matches.
    bool sticky = false;
    std::string readSuffix;
    int readError = 0;
    bool environmentRead = false;
    std::atomic<bool> skipSyncs{false};
};

Faults& faults() {
    static Faults state;
    return state;
}

// Returns 0 for an unknown name, which readEnvironment takes as a malformed rule.
int errorNamed(const std::string& name) {
    if (name == "ENOSPC" || name.empty()) return ENOSPC;
    if (name == "EROFS") return EROFS;
    if (name == "EACCES") return EACCES;
    if (name == "EIO") return EIO;
    if (name == "EDQUOT") return EDQUOT;
    return 0;
}

// An empty suffix matches every path, so a rule without one applies to all files.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), std::string::npos, suffix) == 0;
}

// BELVORA_FAIL_WRITES="<step>[:<ERRNO>[:<path suffix>]]": that step of every safe write (of the
// files whose path ends so) fails with ERRNO (default ENOSPC), as on a disk that has filled up.
void readEnvironment(Faults& state) {
    // The caller holds the mutex; the flag makes the variable count once at most.
    if (state.environmentRead) return;
    state.environmentRead = true;
    const char* text = std::getenv("BELVORA_FAIL_WRITES");
    if (!text || !*text) return;
    const std::string rule = text;
    const std::size_t first = rule.find(':');
    // For "write:EIO:.json" the colons are at 5 and 9, so the step is "write", the error is the 3
    // characters from 6, and the suffix starts at 10.
    const std::size_t second = first == std::string::npos ? first : rule.find(':', first + 1);
    const FileFaults::WriteStep step = FileFaults::stepNamed(rule.substr(0, first));
    const std::string errorName =
        first == std::string::npos ? "" : rule.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    const int error = errorNamed(errorName);
    if (step == FileFaults::WriteStep::Count || error == 0) {
        log("FileFaults: BELVORA_FAIL_WRITES=\"%s\" is not <create|write|flush|close|rename>[:<ENOSPC|EROFS|EACCES|EIO>[:<path suffix>]]; ignored", text);
        return;
    }
    state.writeStep = static_cast<int>(step);
    state.writeError = error;
    state.writeSuffix = second == std::string::npos ? "" : rule.substr(second + 1);
    state.sticky = true;
}

} // namespace

void FileFaults::failWrites(WriteStep step, int error, const std::string& pathSuffix, bool sticky) {
    Faults& state = faults();
    std::lock_guard lock(state.mutex);
    // Keeps a later writeFault from replacing this rule with the one in the environment.
    state.environmentRead = true;
    state.writeStep = static_cast<int>(step);
    state.writeError = error;
    state.writeSuffix = pathSuffix;
    state.sticky = sticky;
}

void FileFaults::failReads(const std::string& suffix, int error) {
    Faults& state = faults();
    std::lock_guard lock(state.mutex);
    state.readSuffix = suffix;
    state.readError = error;
}

void FileFaults::skipSyncs(bool skip) { faults().skipSyncs = skip; }

bool FileFaults::syncsSkipped() { return faults().skipSyncs; }

void FileFaults::clear() {
    Faults& state = faults();
    std::lock_guard lock(state.mutex);
    state.environmentRead = true;
    state.writeStep = -1;
    state.writeError = 0;
    state.writeSuffix.clear();
    state.readSuffix.clear();
    state.readError = 0;
}

int FileFaults::writeFault(WriteStep step, const std::string& path) {
    Faults& state = faults();
    std::lock_guard lock(state.mutex);
    readEnvironment(state);
    if (state.writeStep != static_cast<int>(step) || !endsWith(path, state.writeSuffix)) return 0;
    const int error = state.writeError;
    // Disarms a one-shot rule; steps or paths that did not match returned earlier and left it
    // armed.
    if (!state.sticky) state.writeStep = -1;
    return error;
}

int FileFaults::readFault(const std::string& path) {
    Faults& state = faults();
    std::lock_guard lock(state.mutex);
    // A read rule is not used up: it holds until failReads or clear changes it.
    return state.readError != 0 && endsWith(path, state.readSuffix) ? state.readError : 0;
}

FileFaults::WriteStep FileFaults::stepNamed(const std::string& name) {
    // The order must follow WriteStep, because the index is cast straight to it; Count doubles as
    // the answer for an unknown name.
    static const char* names[] = {"create", "write", "flush", "close", "rename"};
    for (int i = 0; i < static_cast<int>(WriteStep::Count); ++i)
        if (name == names[i]) return static_cast<WriteStep>(i);
    return WriteStep::Count;
}

} // namespace engine
