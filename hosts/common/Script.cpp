/*
 * Turns script text into the commands that ScriptPlayer runs. parseScript cuts the text into lines
 * and passes them to parseScriptLine, which finds the name in kOps; the row found there decides
 * whether the rest is text or a fixed count of numbers, and which number is a duration. The first
 * bad line ends the parse. ScriptPlayer reads the numbers by index without testing how many there
 * are, so it relies on the count check made here.
 */
#include "hosts/common/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/files/FileUtils.h"

namespace hosts {

namespace {

struct OpInfo {
    const char* name;
    ScriptOp op;
    int numbers;      // number of numeric arguments; -1: the rest of the line is text
    int durationArg;  // index of an argument that must be a duration, or -1
};

// The longest duration a script may give: a day, far more than any run, and well inside what a
// frame count holds at any frame rate the player uses.
constexpr float kMaxDurationSeconds = 24 * 60 * 60;

// Serves both the parser and scriptOpName, so a new ScriptOp needs a row here. A durationArg must
// be below `numbers`, since it is used as an index: drag has 5 numbers, and index 4 is its
// seconds.
constexpr OpInfo kOps[] = {
    {"wait", ScriptOp::Wait, 1, 0},         {"tap", ScriptOp::Tap, 2, -1},
    {"down", ScriptOp::Down, 2, -1},        {"move", ScriptOp::Move, 2, -1},
    {"up", ScriptOp::Up, 2, -1},            {"drag", ScriptOp::Drag, 5, 4},
    {"back", ScriptOp::Back, 0, -1},        {"background", ScriptOp::Background, 0, -1},
    {"foreground", ScriptOp::Foreground, 0, -1}, {"type", ScriptOp::Type, -1, -1},
    {"shot", ScriptOp::Shot, -1, -1},       {"quit", ScriptOp::Quit, 0, -1},
};

// Also drops the "\r" that a CRLF file leaves at the end of a line.
std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    // Without this, substr would throw on a blank line, its start being npos.
    if (begin == std::string::npos) return "";
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// The whole word must be read, so "12px" fails. strtof also accepts "inf" and "nan" and turns
// "1e60" into infinity, which the isfinite test refuses.
bool parseNumber(const std::string& word, float& out) {
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Knows only \n and \\; before anything else, or at the end, a backslash stays as it is. Both
// characters of a pair are consumed together, so \\n gives a backslash and an n, not a line break.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n') { out += '\n'; ++i; continue; }
            if (next == '\\') { out += '\\'; ++i; continue; }
        }
        out += text[i];
    }
    return out;
}

} // namespace

const char* scriptOpName(ScriptOp op) {
    for (const OpInfo& entry : kOps)
        if (entry.op == op) return entry.name;
    return "?";
}

// Works on a local command and moves it to `out` last, so a failed line leaves `out` untouched.
// The line number is not set here; parseScript does that.
bool parseScriptLine(const std::string& rawLine, ScriptCommand& out, bool& isCommand, std::string& error) {
    isCommand = false;
    const std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return true;
    const auto space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : trim(line.substr(space));

    const OpInfo* found = nullptr;
    for (const OpInfo& candidate : kOps)
        if (name == candidate.name) found = &candidate;
    if (!found) {
        error = "unknown command '" + name + "'";
        return false;
    }
    ScriptCommand command;
    command.op = found->op;
    if (found->numbers < 0) {
        if (rest.empty()) {
            error = std::string(found->name) + " needs a text";
            return false;
        }
        // Only typed text has escapes. In both text commands a "#" belongs to the text and starts
        // no comment.
        command.text = found->op == ScriptOp::Type ? unescape(rest) : rest;
        if (found->op == ScriptOp::Shot && !engine::FileUtils::isPlainFileName(command.text + ".png")) {
            error = "shot name '" + rest + "' is not a plain file name";
            return false;
        }
    } else {
        // The cut needs no blank before the "#": "wait 2#pause" reads as "wait 2".
        std::istringstream words(rest.substr(0, rest.find('#'))); // a comment may end the line
        std::string word;
        while (words >> word) {
            float value = 0;
            if (!parseNumber(word, value)) {
                error = "'" + word + "' is not a number";
                return false;
            }
            command.numbers.push_back(value);
        }
        if (int(command.numbers.size()) != found->numbers) {
            error = std::string(found->name) + " takes " + std::to_string(found->numbers) + " number" +
                    (found->numbers == 1 ? "" : "s") + ", got " + std::to_string(command.numbers.size());
            return false;
        }
        // The index is within the vector because the count was checked just above.
        if (found->durationArg >= 0 && command.numbers[size_t(found->durationArg)] < 0) {
            error = "a duration cannot be negative";
            return false;
        }
        // At 60 frames a second the limit is 86400 * 60 = 5184000 frames, which an int holds
        // easily.
        if (found->durationArg >= 0 && command.numbers[size_t(found->durationArg)] > kMaxDurationSeconds) {
            error = "a duration cannot be longer than a day (86400 s)";
            return false;
        }
    }
    out = std::move(command);
    isCommand = true;
    return true;
}

Script parseScript(const std::string& text) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        ScriptCommand command;
        bool isCommand = false;
        std::string error;
        if (!parseScriptLine(line, command, isCommand, error)) {
            script.ok = false;
            script.error = "line " + std::to_string(number) + ": " + error;
            // Drops the good commands before the bad line, so a failed script cannot be played in
            // part.
            script.commands.clear();
            return script;
        }
        if (!isCommand) continue;
        command.line = number;
        script.commands.push_back(std::move(command));
    }
    return script;
}

} // namespace hosts
