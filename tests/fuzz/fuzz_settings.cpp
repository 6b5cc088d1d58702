// The stored-settings reader on arbitrary bytes: it never fails unsafely, and whatever it
// accepts is written back to text that reads as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "settings_text.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
const std::string kHeader = "# pimmy settings 1";

// A broken promise stops the run where it is, with the line that names it.
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> entries;
    std::string error;
    if (eng::settings_text::parse(text, kHeader, entries, error)) {
        const std::string again = eng::settings_text::serialize(entries, kHeader);
        std::map<std::string, std::string> reread;
        check(eng::settings_text::parse(again, kHeader, reread, error));
        check(reread == entries);
    } else {
        check(!error.empty());
    }

    // The same bytes as one key and one value: any bytes survive a round trip.
    const size_t half = size / 2;
    std::map<std::string, std::string> one{{text.substr(0, half), text.substr(half)}};
    std::map<std::string, std::string> back;
    check(eng::settings_text::parse(eng::settings_text::serialize(one, kHeader), kHeader, back, error));
    check(back == one);
    return 0;
}
