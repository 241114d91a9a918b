#pragma once
// A fixture for the game's tests: a fresh director on a fixed 1/60 s clock, silent recording
// audio, a temporary writable folder with empty settings, the build's assets, and every
// process-wide game state back at its load values.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The silent backend installed for this test.
    engine::SilentAudioBackend& audio() { return *audio_; }
    /// Runs `frames` frames of 1/60 s.
    void runFrames(int frames);
    /// Runs whole frames until at least `seconds` more have passed.
    void runFor(double seconds);
    /// Seconds of frames run since SetUp.
    double now() const;

    /// The temporary writable folder (ends in "/").
    const std::string& dataDir() const { return dataDir_; }
    /// Makes a temporary asset root holding empty files at the given relative paths.
    void useAssetRootWith(const std::vector<std::string>& files);
    /// Restarts the process's stored state: settings are read again from the writable folder and
    /// the game's statics return to their load values (a second launch).
    void relaunch();

    /// Makes the shared headless GL context current; false (and the test should skip) when the
    /// machine has none.
    static bool ensureGl();

    /// True when a log line since SetUp contains `text`.
    bool logged(const std::string& text) const;
    const std::vector<std::string>& logLines() const { return *logLines_; }

private:
    std::filesystem::path tempRoot_;
    std::string dataDir_;
    engine::SilentAudioBackend* audio_ = nullptr;
    std::shared_ptr<std::vector<std::string>> logLines_;
};

/// Resets the process-wide state of the game's frame, audio and bridge.
void resetGameState();

} // namespace gametest
