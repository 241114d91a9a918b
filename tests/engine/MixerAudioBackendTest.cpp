// The mixer backend on whatever this machine has: with a sound card it opens; without one the
// only word about it is the engine's own log line, not the sound library's error lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"

namespace {

// Everything written to the process's standard error while `body` runs.
template <class Body> std::string stderrOf(Body body) {
    std::fflush(stderr);
    char path[] = "/tmp/belvora-stderr-XXXXXX";
    const int file = mkstemp(path);
    const int saved = dup(2);
    dup2(file, 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

TEST(MixerAudioBackend, OpeningWithoutASoundCardSaysSoInOneLineOfItsOwn) {
    std::string logged;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { logged += line + "\n"; });
    bool open = false;
    const std::string printed = stderrOf([&] {
        engine::MixerAudioBackend backend;
        open = backend.isDeviceOpen();
    });
    engine::setLogSink(previous);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    if (!open) {
        EXPECT_NE(logged.find("sounds stay silent"), std::string::npos) << logged;
    }
}

} // namespace
