// Strict reading of the runner's numbers: the level of "--scene level:N" and script durations.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "hosts/common/RunnerOptions.h"
#include "hosts/common/Script.h"

namespace {

using hosts::parseRunnerOptions;
using hosts::RunnerOptions;

// Levels run from 0 to 17, written in digits only, with leading zeros allowed. 4294967296 is 2^32,
// which would wrap to level 0 in 32 bits, so the range must be checked before any narrowing.
TEST(RunnerParse, LevelScenesTakeOnlyAPlainLevelNumber) {
    struct Case {
        const char* scene;
        bool ok;
    };
    const Case cases[] = {
        {"level:0", true},   {"level:17", true},   {"level:007", true},  {"play", true},
        {"level:18", false}, {"level:-1", false},  {"level:abc", false}, {"level:", false},
        {"level:1x", false}, {"level: 1", false},  {"level:+1", false},  {"level:99999999999999999999", false},
        {"level:4294967296", false},
    };
    for (const Case& c : cases) {
        const char* argv[] = {"belvora", "--scene", c.scene};
        RunnerOptions options;
        std::string error;
        EXPECT_EQ(parseRunnerOptions(int(std::size(argv)), argv, options, error), c.ok) << c.scene;
        if (c.ok) {
            // The option keeps the text as given: "level:007" is not shortened to "level:7".
            EXPECT_EQ(options.scene, c.scene);
        } else {
            EXPECT_NE(error.find("--scene"), std::string::npos) << error;
        }
    }
}

// The longest duration is 86400 seconds, itself included; at 60 frames a second that is 5,184,000
// frames. 3.4e38 still fits a float, so it must be refused as a duration and not as an unreadable
// number.
TEST(RunnerParse, DurationsMustFitAFrameCount) {
    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"wait 0", true},         {"wait 86400", true},       {"drag 0 0 1 1 86400", true},
        {"wait 86400.5", false},  {"wait 1e30", false},       {"wait 3.4e38", false},
        {"drag 0 0 1 1 1e30", false}, {"tap 1e30 5", true}, // coordinates are not durations
    };
    for (const Case& c : cases) {
        hosts::ScriptCommand command;
        bool isCommand = false;
        std::string error;
        EXPECT_EQ(hosts::parseScriptLine(c.line, command, isCommand, error), c.ok) << c.line << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("duration"), std::string::npos) << error;
        }
    }
}

} // namespace
