#pragma once
// A fixture for the scripted runs of the belvora binary: a scratch folder (kept when a test
// fails), the binary started on a script with its standard error kept in a file, the shots it
// took, and the pixel helpers the runs compare those shots with.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace e2e {

/// The contents of the file at `path`; empty when it cannot be read.
std::string readAll(const std::string& path);

/// The screen pixel under design point (x, y) of the 768 × 1152 design on the 720 × 1280 screen.
engine::Color4B at(const engine::Image& shot, float x, float y);

/// The sum of the red, green and blue differences of two colours.
int distance(engine::Color4B a, engine::Color4B b);

/// Mean difference per channel of two shots of one size, in the pixel rows [y0, y1) (to the
/// bottom when y1 is negative), sampled every 8 pixels.
double differenceOf(const engine::Image& a, const engine::Image& b, int y0 = 0, int y1 = -1);

/// Mean difference per channel of two shots inside the design rectangle [x0, x1) × [y0, y1),
/// sampled every 6 points.
double differenceIn(const engine::Image& a, const engine::Image& b, float x0, float y0, float x1, float y1);

/// The same over the whole visible design area (x 60 to 708 on 9:16).
double visibleDifferenceOf(const engine::Image& a, const engine::Image& b);

class GameRun : public ::testing::Test {
protected:
    /// `folderPrefix` names the scratch folder, e.g. "belvora-title".
    explicit GameRun(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}

    void SetUp() override;
    void TearDown() override;

    /// Writes `script` to the scratch folder and plays it headless, with shots and data in the
    /// scratch folder, followed by `extra` arguments; only the frames shots take are drawn unless
    /// `drawEveryFrame_` is set. The exit status; standard error in `log_`.
    int run(const std::string& script, const std::vector<std::string>& extra = {});
    /// The same for the script file at `scriptPath`.
    int runFile(const std::string& scriptPath, const std::vector<std::string>& extra = {});
    /// Starts the binary with `arguments` (no shell) in `workingFolder` (the test's own when
    /// empty), standard error into stderr.txt of the scratch folder. The exit status, -1 when
    /// it did not exit by itself; standard error in `log_`.
    int runBinary(const std::vector<std::string>& arguments, const std::string& workingFolder = "");

    /// The shot `name`.png of the scratch folder; a failure when it cannot be loaded.
    engine::Image shot(const std::string& name) const;

    std::string folder_, log_;
    /// Runs that measure or check every frame's drawing set this before `run`.
    bool drawEveryFrame_ = false;

private:
    std::string folderPrefix_;
};

} // namespace e2e
