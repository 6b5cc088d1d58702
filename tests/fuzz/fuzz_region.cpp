// The coloring book's region hit test on any decoded pixels: a picture of any size, with as
// many bytes as it has or fewer, probed at points on, around and far outside it. A hit is the
// pixel under the point by the screen's own rule, never a byte outside the buffer. (The decoder
// that makes such pixels from a file has a target of its own, fuzz_decode.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawing/RegionHit.h"

#define check(ok) ((ok) ? (void)0 : fail(__LINE__))

namespace {
// A broken promise stops the run where it is, with the line that names it.
void fail(int line) {
    std::fprintf(stderr, "%s:%d: check failed\n", __FILE__, line);
    std::abort();
}

// Reads what is left of the input, zeros once it runs out.
struct Input {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    float number() {
        uint32_t bits = uint32_t(word()) | uint32_t(word()) << 16;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

void probe(const std::vector<uint8_t>& rgba, size_t bytes, int w, int h, eng::Vec2 p) {
    const uint8_t* px = region::pixelAt(rgba.data(), bytes, w, h, p);
    const bool enough = bytes / 4 / size_t(w) >= size_t(h);
    const bool inside = std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
    check((px != nullptr) == (enough && inside));
    if (!px) return;
    const size_t offset = size_t(px - rgba.data());
    check(offset % 4 == 0 && offset + 4 <= bytes);
    // Column from x, row from the top; the far edges belong to the last column and row.
    const size_t column = std::min<size_t>(size_t(p.x), size_t(w - 1));
    const size_t row = std::min<size_t>(size_t(float(h) - p.y), size_t(h - 1));
    check(offset == (row * size_t(w) + column) * 4);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const int w = in.word() % 300, h = in.word() % 300;
    std::vector<eng::Vec2> points;
    for (int k = in.byte() % 16; k > 0; --k) points.push_back({in.number(), in.number()});
    // The pixels are what is left, short or not; bytes beyond them are zero.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    const size_t have = std::min(rgba.size(), size - std::min(size, in.at));
    if (have) std::memcpy(rgba.data(), data + in.at, have);
    if (w <= 0 || h <= 0) {
        check(!region::pixelAt(rgba.data(), rgba.size(), w, h, {0, 0}));
        return 0;
    }
    const float fw = float(w), fh = float(h);
    const float edges[] = {-1, -0.0f, 0, 0.5f, fw / 2, fw - 0.5f, fw, fw + 0.01f, fh, NAN, INFINITY, 1e30f};
    for (float x : edges) points.push_back({x, fh / 2});
    for (float y : edges) points.push_back({fw / 2, y});
    for (size_t bytes : {rgba.size(), have, rgba.size() ? rgba.size() - 1 : 0})
        for (eng::Vec2 p : points) probe(rgba, bytes, w, h, p);
    return 0;
}
