// The coloring book's region hit test on arbitrary picture bytes: whatever decodes, every point
// on, around and far outside the picture either misses or lands on one of its own pixels.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawing/RegionHit.h"
#include "eng/backend.h"
#include "eng/image.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
// A broken promise stops the run where it is, with the line that names it.
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}

// The hit is either nothing or a whole pixel inside the buffer.
void probe(const eng::Image& img, eng::Vec2 p) {
    const uint8_t* px = region::pixelAt(img.rgba.data(), img.rgba.size(), img.width, img.height, p);
    if (!px) return;
    const size_t offset = size_t(px - img.rgba.data());
    check(offset % 4 == 0 && offset + 4 <= img.rgba.size());
    check(p.x >= 0 && p.y >= 0 && p.x <= img.width && p.y <= img.height);
}
}  // namespace

// SDL keeps a small per-thread buffer (its error text) for the life of the process; this target
// checks our hit test, not SDL, so that one library's leftovers are not reported here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::useSdlPlatform();
    // Ended before the leak check at exit, so what SDL holds for the process is given back.
    std::atexit([] { eng::endSdlPlatform(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto img = eng::loadImageMemory(std::string(reinterpret_cast<const char*>(data), size));
    if (!img) return 0;
    check(img->width > 0 && img->height > 0);
    check(img->rgba.size() == size_t(img->width) * size_t(img->height) * 4);
    const float w = float(img->width), h = float(img->height);
    const float xs[] = {-1e30f, -1, -0.0f, 0, 0.5f, w / 2, w - 0.5f, w, w + 0.01f, 1e30f, NAN, INFINITY};
    const float ys[] = {-1e30f, -1, 0, 0.5f, h / 2, h - 0.5f, h, h + 0.01f, 1e30f, NAN, -INFINITY};
    for (float x : xs)
        for (float y : ys) probe(*img, {x, y});
    // The same pixels with fewer bytes than the size claims hit nothing.
    if (!img->rgba.empty())
        check(!region::pixelAt(img->rgba.data(), img->rgba.size() - 1, img->width, img->height, {0, 0}));
    return 0;
}
