/*
 * Checks the runner's parts without starting the game: reading scripts, playing them frame by
 * frame, reading the command line and gathering run statistics. parseScriptLine takes one line and
 * parseScript a whole text, whose commands go to a ScriptPlayer together with callbacks for what
 * it should do. The play() helper drives that player, calling beforeFrame() and then asking
 * finished(), and returns the events frame by frame. The statistics are checked largely as JSON
 * text, so key names, field order and three decimals are fixed by these tests too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/RunStats.h"
#include "hosts/common/RunnerOptions.h"
#include "hosts/common/Script.h"
#include "hosts/common/ScriptPlayer.h"

namespace {

using namespace hosts;

TEST(RunnerScript, ParsesEveryCommand) {
    struct Case {
        const char* line;
        ScriptOp op;
        std::vector<float> numbers;
        std::string text;
    };
    // Numbers keep the order they were written in, and text is filled only for type and shot.
    // Outer blanks and a trailing # comment are dropped. In the type row the script holds a
    // backslash and an n, two characters, which are read as one newline.
    const Case cases[] = {
        {"wait 1.5", ScriptOp::Wait, {1.5f}, ""},
        {"  tap 100 200  ", ScriptOp::Tap, {100, 200}, ""},
        {"down 1 2", ScriptOp::Down, {1, 2}, ""},
        {"move -3 4.25", ScriptOp::Move, {-3, 4.25f}, ""},
        {"up 5 6 # lift", ScriptOp::Up, {5, 6}, ""},
        {"drag 10 20 300 400 0.5", ScriptOp::Drag, {10, 20, 300, 400, 0.5f}, ""},
        {"back", ScriptOp::Back, {}, ""},
        {"background", ScriptOp::Background, {}, ""},
        {"foreground", ScriptOp::Foreground, {}, ""},
        {"type Hello world\\n", ScriptOp::Type, {}, "Hello world\n"},
        {"type 你好", ScriptOp::Type, {}, "你好"},
        {"shot after-drag", ScriptOp::Shot, {}, "after-drag"},
        {"quit", ScriptOp::Quit, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command;
        bool isCommand = false;
        std::string error;
        ASSERT_TRUE(parseScriptLine(c.line, command, isCommand, error)) << error;
        EXPECT_TRUE(isCommand);
        EXPECT_EQ(command.op, c.op);
        EXPECT_EQ(command.numbers, c.numbers);
        EXPECT_EQ(command.text, c.text);
    }
}

TEST(RunnerScript, RefusesMalformedLinesWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* error;
    };
    // 1e40 is beyond a float's range and is refused like nan. Command names are case-sensitive,
    // and a shot's name may not contain a path.
    const Case cases[] = {
        {"jump 1 2", "unknown command"},
        {"tap 100", "takes 2 numbers"},
        {"tap 1 2 3", "takes 2 numbers"},
        {"wait", "takes 1 number"},
        {"wait soon", "not a number"},
        {"wait -1", "negative"},
        {"drag 0 0 10 10 -0.5", "negative"},
        {"move 1 nan", "not a number"},
        {"tap 1e40 2", "not a number"},
        {"back 1", "takes 0 numbers"},
        {"shot", "needs a text"},
        {"shot ../escape", "not a plain file name"},
        {"shot sub/dir", "not a plain file name"},
        {"TAP 1 2", "unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line is the fourth: the comment and the blank line count too. One bad line voids
        // the whole script, so even the valid "wait 1" before it is not returned.
        const Script script = parseScript("# a comment\n\nwait 1\n" + std::string(c.line) + "\nquit\n");
        EXPECT_FALSE(script.ok);
        EXPECT_TRUE(script.commands.empty());
        EXPECT_NE(script.error.find("line 4: "), std::string::npos) << script.error;
        EXPECT_NE(script.error.find(c.error), std::string::npos) << script.error;
    }
    const Script good = parseScript("# nothing but\n   # comments\n\nwait 0\n");
    ASSERT_TRUE(good.ok);
    ASSERT_EQ(good.commands.size(), 1u);
    EXPECT_EQ(good.commands[0].line, 4);
}

// What the player did, one entry per frame boundary it was asked about.
struct Recorder {
    // play() empties this before each frame, so it holds one frame's events. The callbacks keep a
    // pointer to the Recorder, which must therefore outlive the player.
    std::vector<std::string> events;
    ScriptActions actions() {
        ScriptActions a;
        // Makes a touch callback that puts a word before the point. Only the pointer to the word
        // is kept, which is fine for literals. Coordinates are cut to whole numbers, so 19.9 would
        // show as 19.
        auto at = [this](const char* what) {
            return [this, what](engine::Vec2 p) {
                events.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
            };
        };
        a.down = at("down");
        a.move = at("move");
        a.up = at("up");
        a.back = [this] { events.push_back("back"); };
        a.shot = [this](const std::string& name) { events.push_back("shot " + name); };
        a.quit = [this] { events.push_back("quit"); };
        return a;
    }
};

// Runs `script` and returns the frames it let run, with the events of each frame.
std::vector<std::string> play(const std::string& script, int maxFrames = 1000) {
    Recorder recorder;
    ScriptPlayer player(parseScript(script).commands, recorder.actions());
    std::vector<std::string> frames;
    // The limit ends the loop for a script that never finishes.
    for (int frame = 0; frame < maxFrames; ++frame) {
        recorder.events.clear();
        player.beforeFrame();
        std::string line;
        for (const std::string& e : recorder.events) line += (line.empty() ? "" : "; ") + e;
        // Asked after beforeFrame(), because that call may carry out the last commands. Their
        // events are then marked "(end)", as no frame follows them; with no events left, no entry
        // is added.
        if (player.finished()) {
            if (!line.empty()) frames.push_back(line + " (end)");
            break;
        }
        frames.push_back(line);
    }
    return frames;
}

TEST(RunnerScript, PlayerSpendsFramesOnWaitsTapsDragsAndShots) {
    // wait 0.05 s = 3 frames; the tap lifts in the next frame; a drag of 0.05 s moves 3 times.
    const std::vector<std::string> frames =
        play("wait 0.05\ntap 5 6\nback\ndrag 0 0 30 60 0.05\nshot end\n");
    // Eight frames in all. Commands that take no time share a frame with their neighbours, while a
    // wait, a tap and a shot each use frames up. The drag covers (30, 60) in three equal steps of
    // (10, 20), starting in the frame after its down.
    const std::vector<std::string> expected = {
        "", "", "",                    // the wait
        "down 5,6",                    // the tap's frame
        "up 5,6; back; down 0,0",      // lift, back key, the drag begins
        "move 10,20", "move 20,40",
        "move 30,60; up 30,60; shot end", // the last move, the lift, and the shot's frame
    };
    EXPECT_EQ(frames, expected);
    // Quit drops the rest of the script: the five-second wait would otherwise add 300 empty
    // frames.
    EXPECT_EQ(play("quit\nwait 5\n"), (std::vector<std::string>{"quit (end)"}));
}

TEST(RunnerOptionsTest, ParsesTheCommandLineAndRefusesBadValues) {
    const char* good[] = {"belvora", "--headless", "--script", "s.txt", "--screen", "768x1024", "--dpi", "320",
                          "--seed", "42", "--frames", "10", "--lang", "zh", "--shots", "out", "--demo", "--draw-shots-only"};
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(parseRunnerOptions(int(std::size(good)), good, options, error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.demo);
    EXPECT_EQ(options.scriptPath, "s.txt");
    EXPECT_EQ(options.screenWidth, 768);
    EXPECT_EQ(options.screenHeight, 1024);
    EXPECT_EQ(options.dpi, 320);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.frames, 10);
    EXPECT_EQ(options.language, "zh");
    EXPECT_EQ(options.shotsDir, "out");
    EXPECT_TRUE(options.drawShotsOnly);

    RunnerOptions defaults;
    const char* none[] = {"belvora"};
    // A command line with only the program name is valid and leaves the defaults in place.
    ASSERT_TRUE(parseRunnerOptions(1, none, defaults, error));
    EXPECT_EQ(defaults.screenWidth, 720);
    EXPECT_EQ(defaults.screenHeight, 1280);
    EXPECT_FALSE(defaults.drawShotsOnly);

    // Covers a malformed size, a negative and a non-numeric value, an option without its value, an
    // unknown option and a fraction where a whole number is needed.
    const std::vector<std::vector<const char*>> bad = {
        {"belvora", "--screen", "720"},   {"belvora", "--screen", "720x"}, {"belvora", "--dpi", "-3"},
        {"belvora", "--seed", "x"},       {"belvora", "--script"},         {"belvora", "--frobnicate"},
        {"belvora", "--frames", "1.5"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.back());
        EXPECT_FALSE(parseRunnerOptions(int(args.size()), args.data(), options, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunnerStats, PercentilesAndJsonNameWallAndThreadTime) {
    RunStats stats;
    // Wall times are 1 to 100 ms, so each percentile is simply the frame of that rank: the median
    // is 50, not 50.5. Thread times are a quarter of that, 12.5 and 24.75, and draw calls run from
    // 0 to 6.
    for (int i = 1; i <= 100; ++i) stats.addFrame(double(i), double(i) / 4, unsigned(i % 7));
    stats.setTexturePeakBytes(4096);
    EXPECT_EQ(stats.wallMsPercentile(50), 50);
    EXPECT_EQ(stats.wallMsPercentile(99), 99);
    EXPECT_EQ(stats.threadCpuMsPercentile(50), 12.5);
    EXPECT_EQ(stats.maxDrawCalls(), 6u);
    const std::string json = stats.toJson();
    for (const char* key : {"\"frames\": 100", "\"wallMsPerFrame\": {\"median\": 50.000, \"p99\": 99.000}",
                            "\"gameThreadCpuMsPerFrame\": {\"median\": 12.500, \"p99\": 24.750}", "\"max\": 6",
                            "\"textureBytesPeak\": 4096"})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    // The search is case-sensitive, so "gameThreadCpuMsPerFrame" with its capital C does not
    // match.
    EXPECT_EQ(json.find("cpuMsPerFrame"), std::string::npos) << "the old name said CPU for wall time";
    // Statistics without a single frame must still give JSON, though there is nothing to take a
    // percentile of.
    EXPECT_NE(RunStats().toJson().find("\"frames\": 0"), std::string::npos);

    // The thread clock runs with work done on this thread.
    const double before = threadCpuMs();
    // Volatile keeps the compiler from dropping the loop, which has to use enough processor time
    // for the clock to move on.
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(threadCpuMs(), before);
}

// Each screen gets its own p99 and longest frame (with the frame it happened on); frames over one
// 60 Hz frame are listed with their screen; frames that took a shot count in the run's figures only.
TEST(RunnerStats, FiguresPerScreenAndSlowFramesLeaveShotsOut) {
    RunStats stats;
    // Adds the frame before counting it as run, so frame numbers start at 0: the title's hundredth
    // frame is number 99 and the shot is 100.
    auto run = [&](double wallMs, const std::string& screen, bool shot = false) {
        stats.addFrame(wallMs, 0, 1, screen, shot);
        stats.countFrameRun();
    };
    for (int i = 1; i <= 100; ++i) run(i / 10.0, "title"); // 0.1 .. 10 ms
    run(40, "title", true);                               // a shot: frame 100
    run(17, "title + curtain");                           // frame 101
    run(3, "start");
    stats.setScriptLine(7);
    run(20, "start");                                     // frame 103, at line 7
    EXPECT_EQ(stats.frames(), 104u);
    EXPECT_EQ(stats.wallMsPercentile(100), 40) << "the shot still counts for the whole run";
    const std::string json = stats.toJson();
    // The title's figures leave out the 40 ms shot: of its 100 other frames the 99th in rank is
    // 9.9 ms and the longest 10 ms. With only two frames, the start screen's p99 is its longest,
    // 20 ms. Just the 17 and 20 ms frames count as slow.
    for (const char* key :
         {"{\"screen\": \"title\", \"frames\": 100, \"wallMsP99\": 9.900, \"wallMsLongest\": 10.000, "
          "\"longestAtFrame\": 99}",
          "{\"screen\": \"title + curtain\", \"frames\": 1, \"wallMsP99\": 17.000, \"wallMsLongest\": 17.000, "
          "\"longestAtFrame\": 101}",
          "{\"screen\": \"start\", \"frames\": 2, \"wallMsP99\": 20.000, \"wallMsLongest\": 20.000, "
          "\"longestAtFrame\": 103}",
          "\"slowFramesOver16_7ms\": 2", "{\"frame\": 101, \"screen\": \"title + curtain\", \"wallMs\": 17.000}",
          "{\"frame\": 103, \"screen\": \"start\", \"wallMs\": 20.000, \"line\": 7}", "\"shotFrames\": 1"})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    EXPECT_EQ(json.find("\"wallMs\": 40.000"), std::string::npos) << "a shot's frame is no slow frame";
}

} // namespace
