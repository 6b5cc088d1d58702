// The runner's script reader on arbitrary bytes: a script is accepted or refused with a short
// message naming its line, and every number of an accepted command is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Script.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
// A broken promise stops the run where it is, with the line that names it.
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}
const std::vector<std::string> kScreens{"SceneMenu", "SceneResults", "Lagu6Wollimo"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptParseResult r = parseScript(text, kScreens);
    if (!r.ok()) {
        check(r.commands.empty());
        check(r.error.compare(0, 5, "line ") == 0);
        // The bad line is quoted, not copied whole.
        check(r.error.size() < 500);
        return 0;
    }
    for (const ScriptCommand& c : r.commands) {
        check(c.line >= 1);
        for (float v : c.numbers) check(std::isfinite(v));
        if (c.op == ScriptCommand::Op::Wait || c.op == ScriptCommand::Op::Sleep ||
            c.op == ScriptCommand::Op::Drag)
            check(c.numbers.back() >= 0);
    }
    return 0;
}
