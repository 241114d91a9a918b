// Reads arbitrary bytes as a runner script and, when it is accepted, plays it on no-op actions
// for a bounded number of frames. An accepted script holds only finite numbers and durations that
// are not negative and fit the frame count; playing it must neither fault nor overflow.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "hosts/common/Script.h"
#include "hosts/common/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const hosts::Script script = hosts::parseScript(std::string(fuzz::textOf(data, size)));
    if (!script.ok) {
        if (script.error.rfind("line ", 0) != 0) fuzz::fail("a refusal without its line: " + script.error);
        return 0;
    }
    for (const hosts::ScriptCommand& command : script.commands) {
        for (float number : command.numbers)
            if (!std::isfinite(number)) fuzz::fail("a number that is not finite");
        const bool timed = command.op == hosts::ScriptOp::Wait || command.op == hosts::ScriptOp::Drag;
        const float seconds = timed ? command.numbers.back() : 0;
        if (seconds < 0) fuzz::fail("a negative duration");
        if (double(seconds) * 60.0 > double(INT_MAX)) fuzz::fail("a duration beyond the frame count");
    }
    hosts::ScriptActions actions;
    actions.down = actions.move = actions.up = [](engine::Vec2) {};
    actions.back = actions.background = actions.foreground = actions.quit = [] {};
    actions.type = actions.shot = [](const std::string&) {};
    hosts::ScriptPlayer player(script.commands, actions);
    for (int frame = 0; frame < 2000 && !player.finished(); ++frame) player.beforeFrame();
    return 0;
}
