// The headless renderer: triangles filled on the CPU into RGBA pictures, with bilinear texture
// sampling so rotated and scaled sprites have smooth edges, as the window's renderer draws them.
// Blending follows the window's: normal is "source over" on straight alpha, additive adds the
// source weighted by its alpha and keeps the target's alpha.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eng/renderer.h"
#include "eng/texture.h"

namespace eng {

namespace {

// A picture drawn into: the frame, or a render target's pixels.
struct Canvas {
    int width = 0, height = 0;

    Canvas(int w, int h) : width(w), height(h) {}
    // Straight alpha, rows top to bottom, transparent until drawn into. Made on first use: a
    // headless run draws only for its screenshots, and without one holds no frame at all.
    std::vector<uint8_t>& rgba() {
        if (rgba_.empty()) rgba_.assign(size_t(width) * size_t(height) * 4, 0);
        return rgba_;
    }

private:
    std::vector<uint8_t> rgba_;
};

struct ClipBox {
    int x0, y0, x1, y1;  // half-open pixel ranges
};

// The texel data a texture is sampled from.
struct Source {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0;
};

// Premultiplied colour in 0..1, the form in which samples are mixed.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

#if defined(__GNUC__)
#define ENG_HOT_INLINE inline __attribute__((always_inline))
#else
#define ENG_HOT_INLINE inline
#endif

ENG_HOT_INLINE Rgba texel(const Source& s, int x, int y) {
    x = std::clamp(x, 0, s.width - 1);
    y = std::clamp(y, 0, s.height - 1);
    const uint8_t* p = s.rgba + (size_t(y) * s.width + x) * 4;
    if (p[3] == 0) return {};
    constexpr float kInv = 1.0f / 255.0f;
    float a = p[3] * kInv, k = a * kInv;
    return {p[0] * k, p[1] * k, p[2] * k, a};
}

// Bilinear sample at texture coordinates u, v in 0..1, clamped to the edge texels. Mixing in
// premultiplied form keeps the colour of transparent texels from darkening the edges.
ENG_HOT_INLINE Rgba sample(const Source& s, float u, float v) {
    float fx = u * s.width - 0.5f, fy = v * s.height - 0.5f;
    int x = int(std::floor(fx)), y = int(std::floor(fy));
    float tx = fx - x, ty = fy - y;
    // On a texel's centre (a sprite drawn straight at whole pixels) the texel is the answer.
    constexpr float kNear = 1.0f / 512;
    if ((tx < kNear || tx > 1 - kNear) && (ty < kNear || ty > 1 - kNear))
        return texel(s, tx < kNear ? x : x + 1, ty < kNear ? y : y + 1);
    Rgba a = texel(s, x, y), b = texel(s, x + 1, y), c = texel(s, x, y + 1), d = texel(s, x + 1, y + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - tx) + pb * tx) * (1 - ty) + (pc * (1 - tx) + pd * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

// Rounds half away from zero, as lround does, without its library call for every channel of
// every pixel (x - int(x) is exact for these magnitudes).
ENG_HOT_INLINE uint8_t toByte(float v) {
    const float x = v > 0.0f ? (v < 1.0f ? v * 255.0f : 255.0f) : 0.0f;  // NaN is 0
    const int i = int(x);
    return uint8_t(x - float(i) >= 0.5f ? i + 1 : i);
}

// Blends one premultiplied source colour onto a straight-alpha target pixel.
ENG_HOT_INLINE void blend(uint8_t* dst, const Rgba& s, BlendMode mode) {
    if (s.a <= 0) return;
    constexpr float kInv = 1.0f / 255.0f;
    float dr = dst[0] * kInv, dg = dst[1] * kInv, db = dst[2] * kInv, da = dst[3] * kInv;
    if (mode == BlendMode::Additive) {
        dst[0] = toByte(dr + s.r);
        dst[1] = toByte(dg + s.g);
        dst[2] = toByte(db + s.b);
        return;
    }
    if (s.a >= 1) {
        dst[0] = toByte(s.r);
        dst[1] = toByte(s.g);
        dst[2] = toByte(s.b);
        dst[3] = 255;
        return;
    }
    // Straight alpha on the target: the colour is mixed as "over", the alpha accumulates.
    float outA = s.a + da * (1 - s.a);
    float keep = 1 - s.a;
    dst[0] = toByte(s.r + dr * keep);
    dst[1] = toByte(s.g + dg * keep);
    dst[2] = toByte(s.b + db * keep);
    dst[3] = toByte(outA);
}

// Vertices are snapped to 1/256 pixel and the edge functions evaluated exactly in 64-bit
// integers: two triangles sharing an edge then agree on every pixel of it, and the rule below
// gives a pixel exactly on the edge to one of them, so no pixel is left out or blended twice.
constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
// Far beyond any target, and small enough that the products below stay inside 63 bits.
constexpr float kFarPixels = 1 << 20;

struct Fixed {
    int64_t x, y;
};

Fixed snap(const Vertex& v) {
    auto one = [](float f) {
        if (!(f == f)) f = 0;
        return int64_t(std::lround(std::clamp(f, -kFarPixels, kFarPixels) * float(kSub)));
    };
    return {one(v.x), one(v.y)};
}

int64_t edge(Fixed a, Fixed b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Whether pixels exactly on the edge a -> b belong to the triangle. The two triangles sharing an
// edge walk it in opposite directions, so exactly one of them takes it.
bool ownsEdge(Fixed a, Fixed b) {
    return b.y < a.y || (b.y == a.y && b.x < a.x);
}

// The smallest k >= 0 with e + k * step >= 0 for step > 0.
int64_t firstInside(int64_t e, int64_t step) {
    return e >= 0 ? 0 : (-e + step - 1) / step;
}

class SoftwareBackend : public RenderBackend {
public:
    SoftwareBackend(int w, int h) : frame_(w, h) {}
    ~SoftwareBackend() override {
        while (!targets_.empty()) releaseTexture(targets_.back());
    }

    int targetWidth() const override { return canvas().width; }
    int targetHeight() const override { return canvas().height; }

    void clear(Color4B c) override {
        std::vector<uint8_t>& px = canvas().rgba();
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
    }

    void drawGeometry(Texture* texture, BlendMode mode, const Vertex* v, int count, const int* idx,
                      int indexCount) override {
        Source src;
        if (texture && !sourceOf(texture, src)) return;
        for (int i = 0; i + 3 <= indexCount; i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
            fillTriangle(v[a], v[b], v[c], texture ? &src : nullptr, mode);
        }
    }

    // Upright copies of one small picture of one colour (crayon stamps): the copies are laid
    // one over the other as the triangles would lay them, but in one pass. Over the same colour
    // C, n blends "over" leave C * (1 - T) + target * T with T the product of (1 - alpha) of the
    // n copies, so each copy only multiplies T; the target is blended once at the end.
    void drawCopies(Texture* texture, BlendMode mode, Rect source, const Rect* targets, int count,
                    Color4B color) override {
        Source src;
        Rgba colour;
        if (mode != BlendMode::Normal || !texture || texture->isRenderTarget() || !sourceOf(texture, src) ||
            !stampable(src, source, colour)) {
            RenderBackend::drawCopies(texture, mode, source, targets, count, color);
            return;
        }
        Canvas& cv = canvas();
        ClipBox box = clipBox(cv);
        // A pixel is covered when its centre is inside [min, max) on both axes.
        auto first = [](float lo) { return lo == lo ? int(std::ceil(std::clamp(lo, -1e7f, 1e7f) - 0.5f)) : 0; };
        ClipBox area{box.x1, box.y1, box.x0, box.y0};
        for (int i = 0; i < count; ++i) {
            const Rect& t = targets[i];
            area.x0 = std::min(area.x0, std::max(box.x0, first(t.minX())));
            area.y0 = std::min(area.y0, std::max(box.y0, first(t.minY())));
            area.x1 = std::max(area.x1, std::min(box.x1, first(t.maxX())));
            area.y1 = std::max(area.y1, std::min(box.y1, first(t.maxY())));
        }
        if (area.x0 >= area.x1 || area.y0 >= area.y1) return;
        const int aw = area.x1 - area.x0, ah = area.y1 - area.y0;
        // Each row's run of covered pixels: a stroke's box is mostly empty.
        rowFrom_.assign(size_t(ah), aw);
        rowTo_.assign(size_t(ah), 0);
        for (int i = 0; i < count; ++i) {
            const Rect& t = targets[i];
            const int xs = std::max(area.x0, first(t.minX())), xe = std::min(area.x1, first(t.maxX()));
            const int ys = std::max(area.y0, first(t.minY())), ye = std::min(area.y1, first(t.maxY()));
            for (int y = ys; y < ye && xs < xe; ++y) {
                int& from = rowFrom_[size_t(y - area.y0)];
                int& to = rowTo_[size_t(y - area.y0)];
                from = std::min(from, xs - area.x0);
                to = std::max(to, xe - area.x0);
            }
        }
        through_.resize(size_t(aw) * ah);
        for (int r = 0; r < ah; ++r)
            if (rowFrom_[size_t(r)] < rowTo_[size_t(r)])
                std::fill(&through_[size_t(r) * aw + rowFrom_[size_t(r)]], &through_[size_t(r) * aw + rowTo_[size_t(r)]],
                          1.0f);

        const float tint = color.a / 255.0f;
        const float su = source.size.width, sv = source.size.height;
        for (int i = 0; i < count; ++i) {
            const Rect& t = targets[i];
            if (!(t.size.width > 0 && t.size.height > 0)) continue;
            const int xs = std::max(area.x0, first(t.minX())), xe = std::min(area.x1, first(t.maxX()));
            const int ys = std::max(area.y0, first(t.minY())), ye = std::min(area.y1, first(t.maxY()));
            if (xs >= xe || ys >= ye) continue;
            // Texel columns and weights of the copy's pixels, as the bilinear sampler picks them.
            const float kx = su / t.size.width, ky = sv / t.size.height;
            columns_.resize(size_t(xe - xs));
            for (int x = xs; x < xe; ++x) columns_[size_t(x - xs)] = tap(source.minX() + (x + 0.5f - t.minX()) * kx, src.width);
            for (int y = ys; y < ye; ++y) {
                const Tap r = tap(source.minY() + (y + 0.5f - t.minY()) * ky, src.height);
                const float* row0 = &alpha_[size_t(r.i0) * src.width];
                const float* row1 = &alpha_[size_t(r.i1) * src.width];
                float* out = &through_[size_t(y - area.y0) * aw + (xs - area.x0)];
                const int n = xe - xs;
                const Tap& c0 = columns_[0];
                if (kx == 1 && c0.i1 == c0.i0 + 1 && columns_[size_t(n - 1)].i1 == c0.i0 + n) {
                    // Unscaled and inside the picture: neighbouring texels, one weight; this
                    // form the compiler vectorises.
                    const float* t0 = row0 + c0.i0;
                    const float* t1 = row1 + c0.i0;
                    const float w = c0.w, wy = r.w;
                    for (int k = 0; k < n; ++k) {
                        const float top = t0[k] + (t0[k + 1] - t0[k]) * w;
                        const float bottom = t1[k] + (t1[k + 1] - t1[k]) * w;
                        out[k] *= 1 - (top + (bottom - top) * wy) * tint;
                    }
                    continue;
                }
                for (int k = 0; k < n; ++k) {
                    const Tap& c = columns_[size_t(k)];
                    const float top = row0[c.i0] + (row0[c.i1] - row0[c.i0]) * c.w;
                    const float bottom = row1[c.i0] + (row1[c.i1] - row1[c.i0]) * c.w;
                    out[k] *= 1 - (top + (bottom - top) * r.w) * tint;
                }
            }
        }
        const float cr = colour.r * color.r / 255.0f, cg = colour.g * color.g / 255.0f,
                    cb = colour.b * color.b / 255.0f;
        constexpr float kInv = 1.0f / 255.0f;
        uint8_t* pixels = cv.rgba().data();
        for (int y = area.y0; y < area.y1; ++y) {
            const int from = rowFrom_[size_t(y - area.y0)], to = rowTo_[size_t(y - area.y0)];
            const float* tr = &through_[size_t(y - area.y0) * aw];
            uint8_t* px = pixels + (size_t(y) * cv.width + area.x0 + from) * 4;
            for (int k = from; k < to; ++k, px += 4) {
                const float keep = std::max(0.0f, tr[k]);
                if (keep >= 1) continue;
                const float cover = 1 - keep;
                px[0] = toByte(cr * cover + px[0] * kInv * keep);
                px[1] = toByte(cg * cover + px[1] * kInv * keep);
                px[2] = toByte(cb * cover + px[2] * kInv * keep);
                px[3] = toByte(cover + px[3] * kInv * keep);
            }
        }
    }

    void setClip(int x, int y, int w, int h) override {
        clipOn_ = w >= 0;
        clip_ = {x, y, x + std::max(0, w), y + std::max(0, h)};
    }

    void setTarget(Texture* target) override {
        if (target == target_) return;
        if (target && !canvasOf(target)) return;
        target_ = target;
    }

    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        Canvas& cv = canvas();
        w = cv.width;
        h = cv.height;
        rgba = cv.rgba();
        return true;
    }

    void present() override { drawCalls = 0; }

    void releaseTexture(Texture* texture) override {
        if (!texture || texture->backendOwner != this) return;
        delete static_cast<Canvas*>(texture->backendHandle);
        texture->backendHandle = nullptr;
        texture->backendOwner = nullptr;
        texture->backendDirty = true;
        targets_.erase(std::remove(targets_.begin(), targets_.end(), texture), targets_.end());
        if (target_ == texture) target_ = nullptr;
    }

private:
    // One axis of a bilinear lookup: the two texels (clamped to the picture) and the second's weight.
    struct Tap {
        int i0, i1;
        float w;
    };
    static Tap tap(float texels, int size) {
        const float f = texels - 0.5f;
        const float fl = std::floor(f);
        const int i = int(std::clamp(fl, -1.0f, float(size)));
        return {std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), f - fl};
    }

    ClipBox clipBox(const Canvas& cv) const {
        ClipBox box{0, 0, cv.width, cv.height};
        if (clipOn_) {
            box.x0 = std::max(box.x0, clip_.x0);
            box.y0 = std::max(box.y0, clip_.y0);
            box.x1 = std::min(box.x1, clip_.x1);
            box.y1 = std::min(box.y1, clip_.y1);
        }
        return box;
    }

    // Whether copies of `rect` of the picture can be laid in one pass: a small picture drawn
    // whole whose visible texels all have one colour (returned, straight, in 0..1). Keeps the
    // picture's alpha in 0..1 for the pass.
    bool stampable(const Source& s, Rect rect, Rgba& colour) {
        if (s.width > 256 || s.height > 256 || rect.minX() != 0 || rect.minY() != 0 ||
            rect.size.width != s.width || rect.size.height != s.height)
            return false;
        const size_t n = size_t(s.width) * s.height;
        alpha_.resize(n);
        bool seen = false;
        uint8_t r = 0, g = 0, b = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = s.rgba + i * 4;
            alpha_[i] = p[3] / 255.0f;
            if (p[3] == 0) continue;
            if (!seen) {
                r = p[0], g = p[1], b = p[2];
                seen = true;
            } else if (p[0] != r || p[1] != g || p[2] != b) {
                return false;
            }
        }
        colour = {r / 255.0f, g / 255.0f, b / 255.0f, 1};
        return true;
    }

    Canvas& canvas() { return target_ ? *static_cast<Canvas*>(target_->backendHandle) : frame_; }
    const Canvas& canvas() const {
        return target_ ? *static_cast<const Canvas*>(target_->backendHandle) : frame_;
    }

    // The pixels of a render target, made transparent on first use.
    Canvas* canvasOf(Texture* t) {
        if (!t->isRenderTarget()) return nullptr;
        if (t->backendOwner && t->backendOwner != this) t->backendOwner->releaseTexture(t);
        if (!t->backendHandle) {
            t->backendHandle = new Canvas(t->width(), t->height());
            t->backendOwner = this;
            targets_.push_back(t);
        }
        return static_cast<Canvas*>(t->backendHandle);
    }

    bool sourceOf(Texture* t, Source& s) {
        if (t->isRenderTarget()) {
            Canvas* cv = canvasOf(t);
            if (!cv) return false;
            s = {cv->rgba().data(), cv->width, cv->height};
        } else {
            // A picture whose CPU copy went with an upload to a window renderer is read again.
            const std::vector<uint8_t>& px = t->storedPixels();
            if (px.empty()) t->restorePixels();
            const int w = t->storedWidth(), h = t->storedHeight();
            if (px.size() < size_t(w) * h * 4 || w <= 0) return false;
            s = {px.data(), w, h};
        }
        return s.width > 0 && s.height > 0;
    }

    void fillTriangle(Vertex a, Vertex b, Vertex c, const Source* src, BlendMode mode) {
        Fixed fa = snap(a), fb = snap(b), fc = snap(c);
        int64_t area = edge(fa, fb, fc.x, fc.y);
        if (area == 0) return;
        if (area < 0) {
            std::swap(b, c);
            std::swap(fb, fc);
            area = -area;
        }
        Canvas& cv = canvas();
        const ClipBox box = clipBox(cv);
        // Pixels whose centres can lie inside: centre x + 0.5 between the extremes.
        auto first = [](int64_t lo) { return int((lo - kSub / 2 + kSub - 1) >> kSubBits); };
        auto last = [](int64_t hi) { return int((hi - kSub / 2) >> kSubBits) + 1; };
        int x0 = std::max(box.x0, first(std::min({fa.x, fb.x, fc.x})));
        int x1 = std::min(box.x1, last(std::max({fa.x, fb.x, fc.x})));
        int y0 = std::max(box.y0, first(std::min({fa.y, fb.y, fc.y})));
        int y1 = std::min(box.y1, last(std::max({fa.y, fb.y, fc.y})));
        if (x0 >= x1 || y0 >= y1) return;

        // The three edge functions (a's, b's and c's weight times the area), each less one where
        // the triangle does not own its edge so that ">= 0" is the whole test, and how they
        // change from one pixel to the next.
        const Fixed* from[3] = {&fb, &fc, &fa};
        const Fixed* to[3] = {&fc, &fa, &fb};
        int64_t stepX[3], stepY[3], rowStart[3];
        const int64_t px0 = int64_t(x0) * kSub + kSub / 2, py0 = int64_t(y0) * kSub + kSub / 2;
        for (int i = 0; i < 3; ++i) {
            stepX[i] = -(to[i]->y - from[i]->y) * kSub;
            stepY[i] = (to[i]->x - from[i]->x) * kSub;
            rowStart[i] = edge(*from[i], *to[i], px0, py0) - (ownsEdge(*from[i], *to[i]) ? 0 : 1);
        }
        // Our quads carry one colour on all four corners; then the tint needs no mixing.
        const bool oneColour = a.color == b.color && b.color == c.color;
        const float inv = 1.0f / 255.0f, invArea = 1.0f / float(area);
        uint8_t* pixels = cv.rgba().data();
        for (int y = y0; y < y1; ++y) {
            int64_t e[3] = {rowStart[0], rowStart[1], rowStart[2]};
            for (int i = 0; i < 3; ++i) rowStart[i] += stepY[i];
            // The exact run of the row inside all three edges.
            int64_t ks = 0, ke = x1 - x0;
            for (int i = 0; i < 3 && ks < ke; ++i) {
                if (stepX[i] > 0) {
                    ks = std::max(ks, firstInside(e[i], stepX[i]));
                } else if (stepX[i] < 0) {
                    // Inside while e + k * step >= 0: up to floor(e / -step), when e >= 0.
                    ke = e[i] < 0 ? ks : std::min(ke, e[i] / -stepX[i] + 1);
                } else if (e[i] < 0) {
                    ke = ks;
                }
            }
            if (ks >= ke) continue;
            const int xs = x0 + int(ks), xe = x0 + int(ke);
            for (int i = 0; i < 3; ++i) e[i] += stepX[i] * ks;
            // The weights follow the exact edge values; as floats they are stepped from the
            // run's start, which is near enough for colours and texture coordinates.
            float w[3], dw[3];
            for (int i = 0; i < 3; ++i) {
                w[i] = float(e[i]) * invArea;
                dw[i] = float(stepX[i]) * invArea;
            }
            uint8_t* row = pixels + size_t(y) * cv.width * 4;
            for (int x = xs; x < xe; ++x, w[0] += dw[0], w[1] += dw[1], w[2] += dw[2]) {
                const float wa = w[0], wb = w[1], wc = w[2];
                auto at = [&](float va, float vb, float vc) { return va * wa + vb * wb + vc * wc; };
                float tr, tg, tb, ta;
                if (oneColour) {
                    tr = a.color.r * inv;
                    tg = a.color.g * inv;
                    tb = a.color.b * inv;
                    ta = a.color.a * inv;
                } else {
                    tr = at(a.color.r, b.color.r, c.color.r) * inv;
                    tg = at(a.color.g, b.color.g, c.color.g) * inv;
                    tb = at(a.color.b, b.color.b, c.color.b) * inv;
                    ta = at(a.color.a, b.color.a, c.color.a) * inv;
                }
                Rgba s;
                if (src) {
                    s = sample(*src, at(a.u, b.u, c.u), at(a.v, b.v, c.v));
                    s = {s.r * tr * ta, s.g * tg * ta, s.b * tb * ta, s.a * ta};
                } else {
                    s = {tr * ta, tg * ta, tb * ta, ta};
                }
                blend(row + size_t(x) * 4, s, mode);
            }
        }
    }

    Canvas frame_;
    std::vector<float> alpha_, through_;  // the copies' scratch: picture alpha, light let through
    std::vector<Tap> columns_;
    std::vector<int> rowFrom_, rowTo_;
    Texture* target_ = nullptr;
    std::vector<Texture*> targets_;  // render targets whose pixels this backend holds
    bool clipOn_ = false;
    ClipBox clip_{0, 0, 0, 0};
};

}  // namespace

std::unique_ptr<RenderBackend> makeSoftwareBackend(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    return std::make_unique<SoftwareBackend>(w, h);
}

}  // namespace eng
