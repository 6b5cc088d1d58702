#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

bool toNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

struct Shape {
    const char* word;
    ScriptCommand::Op op;
    int numbers;  // how many numeric arguments; -1: a name (and maybe a value)
};

const Shape kShapes[] = {
    {"wait", ScriptCommand::Op::Wait, 1},   {"tap", ScriptCommand::Op::Tap, 2},
    {"down", ScriptCommand::Op::Down, 2},   {"move", ScriptCommand::Op::Move, 2},
    {"up", ScriptCommand::Op::Up, 0},       {"drag", ScriptCommand::Op::Drag, 5},
    {"pause", ScriptCommand::Op::Pause, 0}, {"resume", ScriptCommand::Op::Resume, 0},
    {"quit", ScriptCommand::Op::Quit, 0},
};

}  // namespace

ScriptParseResult parseScript(const std::string& text, const std::vector<std::string>& knownScreens) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        ScriptCommand c;
        c.line = lineNo;
        const std::string& verb = w[0];
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (verb == s.word) shape = &s;
        if (shape) {
            if (int(w.size()) - 1 != shape->numbers)
                return fail("'" + verb + "' takes " + std::to_string(shape->numbers) + " number(s)");
            c.op = shape->op;
            for (size_t i = 1; i < w.size(); ++i) {
                float v;
                if (!toNumber(w[i], v)) return fail("not a number '" + w[i] + "'");
                c.numbers.push_back(v);
            }
            if ((c.op == ScriptCommand::Op::Wait && c.numbers[0] < 0) ||
                (c.op == ScriptCommand::Op::Drag && c.numbers[4] < 0))
                return fail("negative time");
        } else if (verb == "key") {
            if (w.size() != 2 || w[1] != "back") return fail("only 'key back' is known");
            c.op = ScriptCommand::Op::KeyBack;
        } else if (verb == "set") {
            if (w.size() != 3) return fail("'set' takes a name and a value");
            c.op = ScriptCommand::Op::Set;
            c.name = w[1];
            c.value = w[2];
        } else if (verb == "start") {
            if (w.size() != 2) return fail("'start' takes a screen class");
            if (!knownScreens.empty() &&
                std::find(knownScreens.begin(), knownScreens.end(), w[1]) == knownScreens.end())
                return fail("unknown screen class '" + w[1] + "'");
            c.op = ScriptCommand::Op::Start;
            c.name = w[1];
        } else if (verb == "shot" || verb == "dump" || verb == "sheet") {
            if (w.size() != 2) return fail("'" + verb + "' takes a file name");
            c.op = verb == "shot"   ? ScriptCommand::Op::Shot
                   : verb == "dump" ? ScriptCommand::Op::Dump
                                    : ScriptCommand::Op::Sheet;
            c.name = w[1];
        } else {
            return fail("unknown command '" + verb + "'");
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}
