// The runner's script language: one command a line, '#' starts a comment.
#pragma once

#include <string>
#include <vector>

struct ScriptCommand {
    enum class Op {
        Wait,
        Sleep,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        KeyBack,
        Pause,
        Resume,
        Set,
        Start,
        Shot,
        Dump,
        Sheet,
        Quit
    };
    Op op;
    int line = 0;
    std::vector<float> numbers;  // coordinates, seconds
    std::string name, value;     // set NAME VALUE, start NAME, shot/dump/sheet FILE
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when a line is bad
    bool ok() const { return error.empty(); }
};

/// Says whether `set NAME VALUE` names a shared value and a value it can take.
using SetCheck = bool (*)(const std::string& name, const std::string& value);

/// Parses a whole script. `knownScreens` checks `start NAME` up front (empty: no check), and
/// `checkSet` every `set` line (null: no check). A UTF-8 byte order mark at the start is skipped.
ScriptParseResult parseScript(const std::string& text, const std::vector<std::string>& knownScreens = {},
                              SetCheck checkSet = nullptr);
