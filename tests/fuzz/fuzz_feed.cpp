// The cross-promotion feed parser on arbitrary bytes: no crash, no undefined behaviour, and
// every unit it keeps stores its image as one file right inside "internal/".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eng/files.h"
#include "host/VornaCrossAds.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
const std::string kData = "/nonexistent-pimmy-fuzz/data/";

// A broken promise stops the run where it is, with the line that names it.
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Files::setWritablePath(kData);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<VornaFeedUnit> units;
    if (!VornaCrossAds::parseFeed(text, units)) check(units.empty());
    const std::string folder = eng::Files::writablePath() + "internal/";
    for (const VornaFeedUnit& u : units) {
        check(VornaCrossAds::isSafeUnitName(u.unit.name));
        const std::string path = VornaCrossAds::imagePath(u.unit.name);
        check(path.compare(0, folder.size(), folder) == 0);
        const std::string file = path.substr(folder.size());
        check(file.find('/') == std::string::npos && file.find('\0') == std::string::npos);
        check(file != "." && file != ".." && !file.empty());
        check(u.hasImage || u.unit.urlImage.empty());
    }
    return 0;
}
