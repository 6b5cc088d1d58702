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

/// Parses a whole script. `knownScreens` checks `start NAME` up front (empty: no check).
ScriptParseResult parseScript(const std::string& text, const std::vector<std::string>& knownScreens = {});
