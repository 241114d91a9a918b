// belvora_killtest: kill -9 the game's saves at random moments and at every file step, restart,
// and check that nothing saved is lost and nothing half-written is taken for good.
//
//   belvora_killtest [--seed N] [--rounds N] [--saves N] [--folder DIR]
//   belvora_killtest worker --data DIR --seed N --saves N --first KIND   (started by the above)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "KillRunner.h"
#include "KillWorker.h"

namespace {

bool parseNumber(const char* text, long min, long max, long& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < min || value > max) return false;
    out = value;
    return true;
}

int usage() {
    std::fputs("usage: belvora_killtest [--seed N] [--rounds N] [--saves N] [--folder DIR]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const bool worker = argc > 1 && std::strcmp(argv[1], "worker") == 0;
    killtest::RunSettings settings;
    settings.self = argv[0];
    settings.seed = std::random_device{}();
    std::string data;
    killtest::FirstSave first = killtest::FirstSave::Any;
    for (int i = worker ? 2 : 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--seed" && parseNumber(value, 0, 0xFFFFFFFFL, number)) settings.seed = std::uint32_t(number);
        else if (arg == "--rounds" && parseNumber(value, 1, 100000000L, number)) settings.rounds = int(number);
        else if (arg == "--saves" && parseNumber(value, 0, 100000L, number)) settings.savesPerRound = int(number);
        else if (arg == "--folder") settings.folder = value;
        else if (arg == "--data" && worker) data = value;
        else if (arg == "--first" && worker && killtest::parseFirstSave(value, first)) {
        } else return usage();
    }
    if (worker) return data.empty() ? usage() : killtest::runWorker(data, settings.seed, settings.savesPerRound, first);
    return killtest::runKillTest(settings);
}
