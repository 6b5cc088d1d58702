// The headless renderer: triangles filled on the CPU into RGBA pictures, with bilinear texture
// sampling so rotated and scaled sprites have smooth edges, as the window's renderer draws them.
// Blending follows the window's: normal is "source over" on straight alpha, additive adds the
// source weighted by its alpha and keeps the target's alpha.
#include <algorithm>
#include <cmath>
#include <vector>

#include "eng/renderer.h"
#include "eng/texture.h"

namespace eng {

namespace {

// A picture drawn into: the frame, or a render target's pixels.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom

    Canvas(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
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

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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

// Whether pixels exactly on the edge a -> b belong to the triangle: of two triangles sharing an
// edge (the two halves of a quad) exactly one takes them, so no pixel is blended twice.
bool ownsEdge(const Vertex& a, const Vertex& b) {
    return b.y < a.y || (b.y == a.y && b.x < a.x);
}

// A count of pixels as an int, kept far inside int's range (a nearly flat edge gives huge ones).
int pixels(float n) {
    return int(std::clamp(n, -1e7f, 1e7f));
}

float edge(const Vertex& a, const Vertex& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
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
        Canvas& cv = canvas();
        for (size_t i = 0; i < cv.rgba.size(); i += 4) {
            cv.rgba[i] = c.r;
            cv.rgba[i + 1] = c.g;
            cv.rgba[i + 2] = c.b;
            cv.rgba[i + 3] = c.a;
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
        const Canvas& cv = canvas();
        w = cv.width;
        h = cv.height;
        rgba = cv.rgba;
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
            s = {cv->rgba.data(), cv->width, cv->height};
        } else {
            if (t->pixels().size() < size_t(t->width()) * t->height() * 4 || t->width() <= 0) return false;
            s = {t->pixels().data(), t->width(), t->height()};
        }
        return s.width > 0 && s.height > 0;
    }

    void fillTriangle(Vertex a, Vertex b, Vertex c, const Source* src, BlendMode mode) {
        float area = edge(a, b, c.x, c.y);
        if (area == 0 || !std::isfinite(area)) return;
        if (area < 0) {
            std::swap(b, c);
            area = -area;
        }
        Canvas& cv = canvas();
        ClipBox box{0, 0, cv.width, cv.height};
        if (clipOn_) {
            box.x0 = std::max(box.x0, clip_.x0);
            box.y0 = std::max(box.y0, clip_.y0);
            box.x1 = std::min(box.x1, clip_.x1);
            box.y1 = std::min(box.y1, clip_.y1);
        }
        int x0 = std::max(box.x0, pixels(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(box.x1, pixels(std::ceil(std::max({a.x, b.x, c.x}))) + 1);
        int y0 = std::max(box.y0, pixels(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(box.y1, pixels(std::ceil(std::max({a.y, b.y, c.y}))) + 1);
        if (x0 >= x1 || y0 >= y1) return;

        // The three edge functions (a's, b's and c's weight times the area) and how they change
        // from one pixel to the next.
        const Vertex* from[3] = {&b, &c, &a};
        const Vertex* to[3] = {&c, &a, &b};
        float stepX[3];
        bool owns[3];
        for (int i = 0; i < 3; ++i) {
            stepX[i] = -(to[i]->y - from[i]->y);
            owns[i] = ownsEdge(*from[i], *to[i]);
        }
        // Our quads carry one colour on all four corners; then the tint needs no mixing.
        const bool oneColour = a.color == b.color && b.color == c.color;
        const float inv = 1.0f / 255.0f, invArea = 1.0f / area;
        for (int y = y0; y < y1; ++y) {
            float py = y + 0.5f, px = x0 + 0.5f;
            float e[3];
            for (int i = 0; i < 3; ++i) e[i] = edge(*from[i], *to[i], px, py);
            // The run of the row inside all three edges, one pixel wider on each side for
            // rounding; the test below decides each pixel exactly.
            int xs = x0, xe = x1;
            for (int i = 0; i < 3 && xs < xe; ++i) {
                if (stepX[i] > 0)
                    xs = std::max(xs, x0 + pixels(std::floor(-e[i] / stepX[i])) - 1);
                else if (stepX[i] < 0)
                    xe = std::min(xe, x0 + pixels(std::ceil(e[i] / -stepX[i])) + 2);
                else if (e[i] < 0)
                    xe = xs;
            }
            if (xs >= xe) continue;
            for (int i = 0; i < 3; ++i) e[i] += stepX[i] * float(xs - x0);
            uint8_t* row = &cv.rgba[size_t(y) * cv.width * 4];
            for (int x = xs; x < xe; ++x, e[0] += stepX[0], e[1] += stepX[1], e[2] += stepX[2]) {
                if (e[0] < 0 || e[1] < 0 || e[2] < 0) continue;
                if ((e[0] == 0 && !owns[0]) || (e[1] == 0 && !owns[1]) || (e[2] == 0 && !owns[2])) continue;
                float wa = e[0] * invArea, wb = e[1] * invArea, wc = e[2] * invArea;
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
