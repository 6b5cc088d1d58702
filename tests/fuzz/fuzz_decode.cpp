// Our picture decoding on any bytes, from memory and from a file: what decodes is a whole RGBA
// picture of the size it says, every reader agrees (a picture in segments too), and no allocation passes the decoder's cap
// (the run's malloc limit stops one that does).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "eng/backend.h"
#include "eng/image.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}

std::string scratch;

void whole(const std::optional<eng::Image>& img) {
    if (!img) return;
    check(img->width > 0 && img->height > 0);
    check(img->rgba.size() == size_t(img->width) * size_t(img->height) * 4);
}
}  // namespace

// SDL keeps a small per-thread buffer (its error text) for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::useSdlPlatform();
    std::atexit([] {
        eng::endSdlPlatform();
        if (!scratch.empty()) ::unlink(scratch.c_str());
    });
    scratch = "/tmp/fuzz_decode-" + std::to_string(::getpid()) + ".img";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto fromMemory = eng::loadImageMemory(bytes);
    whole(fromMemory);
    // The file path streams the same bytes through another reader.
    if (FILE* f = std::fopen(scratch.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        auto fromFile = eng::loadImageFile(scratch);
        whole(fromFile);
        check(bool(fromFile) == bool(fromMemory));
        if (fromFile && fromMemory) check(fromFile->rgba == fromMemory->rgba);
        // A picture in segments decodes to exactly what the whole-file decoder gives, or, on any
        // fault of its segments, falls back to it.
        eng::ImageLayout storedLayout, segmentedLayout;
        auto stored = eng::loadStoredImageFile(scratch, storedLayout);
        auto segmented = eng::loadSegmentedImageFile(scratch, segmentedLayout);
        check(bool(stored) == bool(segmented));
        if (stored && segmented) {
            check(stored->width == segmented->width && stored->height == segmented->height);
            check(stored->rgba == segmented->rgba);
            check(storedLayout.pieces.size() == segmentedLayout.pieces.size());
        }
    }
    return 0;
}
