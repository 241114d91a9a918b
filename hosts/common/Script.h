#pragma once
// The scripts that drive a headless run: one command a line.
#include <string>
#include <vector>

namespace hosts {

/// The commands a script may give. Coordinates are design points, origin bottom-left.
enum class ScriptOp {
    Wait,       ///< wait S: let S seconds pass
    Tap,        ///< tap X Y: a finger down, and up in the next frame
    Down,       ///< down X Y
    Move,       ///< move X Y
    Up,         ///< up X Y
    Drag,       ///< drag X1 Y1 X2 Y2 S: down, a move every frame along the line over S seconds, up
    Back,       ///< back: the back key
    Background, ///< background: the app goes to the background
    Foreground, ///< foreground: and comes back
    Type,       ///< type TEXT: typed text for the edited box ("\n" is the return key)
    Shot,       ///< shot NAME: a PNG of the screen named NAME.png
    Quit,       ///< quit: end the run
};

/// One command with its numbers (in the order written) or its text.
struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    std::vector<float> numbers;
    std::string text;
    int line = 0; ///< 1-based line number in the script
};

/// A parsed script, or the first error.
struct Script {
    std::vector<ScriptCommand> commands;
    bool ok = true;
    std::string error; ///< "line N: what is wrong"
};

/// Parses one line. Blank lines and lines starting with "#" give no command (true, `out`
/// untouched, `isCommand` false). False with `error` set for an unknown command, a wrong
/// number of arguments, a value that is not a finite number, a negative duration or one longer
/// than a day (86400 s), or a shot
/// name that is not a plain file name.
bool parseScriptLine(const std::string& line, ScriptCommand& out, bool& isCommand, std::string& error);
/// Parses a whole script; stops at the first malformed line.
Script parseScript(const std::string& text);
/// The command's name as written in scripts.
const char* scriptOpName(ScriptOp op);

} // namespace hosts
