/*
 * Gives the engine its small foundations: bounds of transformed rectangles, reference counting
 * with a pool of delayed releases, UTF-8 encoding and a line logger on stderr. An object in the
 * pool keeps its reference until drainAutoreleasePool runs, which Director calls at the end of a
 * step and in reset.
 */
#include "eng/base.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

// All four corners are mapped, because after a rotation or a flip a different corner can be the
// lowest or highest. With a y flip, corners at y 0 and 10 land at 0 and -10, and the result still
// has height 10.
Rect Affine::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- Reference counting ---

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void Ref::release() {
    // The object may be gone after this, so the caller must not touch it again.
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    // Each push owes one release later, so two calls on one object cost two references.
    pool().push_back(this);
    return this;
}

void drainAutoreleasePool() {
    // Releasing may free objects whose destructors autorelease again; take the batch first.
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* r : batch) r->release();
}

// --- Logging ---

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, becomes the bytes E2 82 AC.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void log(const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    // A message longer than 4095 bytes is cut, as the last byte of buf holds the terminator.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "%s\n", buf);
}

}  // namespace eng
