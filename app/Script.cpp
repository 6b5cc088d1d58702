#include "app/Script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Checked as the float it becomes: 1e39 is a finite double but an infinite float.
bool toNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0') return false;
    float f = float(v);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

// Far beyond any screen, yet small enough for every sum the input dispatch makes with it.
constexpr float kMaxCoordinate = 1e6f;
// Seconds whose count of 1/60 s frames still fits the runner's frame counter.
constexpr float kMaxSeconds = float(INT_MAX / 60);
// Real time a script may sleep at once: an hour.
constexpr float kMaxSleepSeconds = 3600;
// How much of a bad line an error message quotes.
constexpr size_t kQuotedBytes = 200;

struct Shape {
    const char* word;
    ScriptCommand::Op op;
    int numbers;  // how many numeric arguments; -1: a name (and maybe a value)
};

const Shape kShapes[] = {
    {"wait", ScriptCommand::Op::Wait, 1},     {"sleep", ScriptCommand::Op::Sleep, 1},
    {"tap", ScriptCommand::Op::Tap, 2},       {"down", ScriptCommand::Op::Down, 2},
    {"move", ScriptCommand::Op::Move, 2},     {"up", ScriptCommand::Op::Up, 0},
    {"drag", ScriptCommand::Op::Drag, 5},     {"pause", ScriptCommand::Op::Pause, 0},
    {"resume", ScriptCommand::Op::Resume, 0}, {"quit", ScriptCommand::Op::Quit, 0},
};

}  // namespace

ScriptParseResult parseScript(const std::string& text, const std::vector<std::string>& knownScreens,
                              SetCheck checkSet) {
    ScriptParseResult result;
    // Editors on some systems start a UTF-8 file with a byte order mark.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
    std::istringstream in(marked ? text.substr(kByteOrderMark.size()) : text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        std::string quoted = raw.size() > kQuotedBytes ? raw.substr(0, kQuotedBytes) + "..." : raw;
        // The reason may quote a word of the line, which is as long as the line can be.
        std::string reason = why.size() > kQuotedBytes ? why.substr(0, kQuotedBytes) + "..." : why;
        result.error = "line " + std::to_string(lineNo) + ": " + reason + ": " + quoted;
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A zero byte would cut a word short where the eye sees none.
        if (raw.find('\0') != std::string::npos) {
            std::replace(raw.begin(), raw.end(), '\0', '?');
            return fail("a zero byte in the line");
        }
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
            bool waits = c.op == ScriptCommand::Op::Wait || c.op == ScriptCommand::Op::Sleep;
            bool timed = waits || c.op == ScriptCommand::Op::Drag;
            size_t coordinates = waits ? 0 : c.numbers.size() - (timed ? 1 : 0);
            for (size_t i = 0; i < coordinates; ++i)
                if (std::fabs(c.numbers[i]) > kMaxCoordinate) return fail("coordinate out of range");
            if (timed) {
                float seconds = c.numbers.back();
                if (seconds < 0) return fail("negative time");
                float most = c.op == ScriptCommand::Op::Sleep ? kMaxSleepSeconds : kMaxSeconds;
                if (seconds > most) return fail("time out of range");
            }
        } else if (verb == "key") {
            if (w.size() != 2 || w[1] != "back") return fail("only 'key back' is known");
            c.op = ScriptCommand::Op::KeyBack;
        } else if (verb == "set") {
            if (w.size() != 3) return fail("'set' takes a name and a value");
            if (checkSet && !checkSet(w[1], w[2])) return fail("unknown value or bad number");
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
