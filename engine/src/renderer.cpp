/*
 * Gathers quads that share a texture and blend mode into one batch and hands it to the backend as
 * indexed triangles. Corners are projected as each quad is added, so a later projection change
 * leaves waiting quads alone. Clip, clear and target act on the backend at once, so the batch has
 * to be flushed before them; the clip methods and clear() do that themselves, while whoever
 * switches the target must call flush().
 */
#include "eng/renderer.h"

#include <algorithm>
#include <cmath>

#include "eng/texture.h"

namespace eng {

void Renderer::drawQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8],
                        Color4B color) {
    if (texture != batchTexture_ || mode != batchMode_) {
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
    }
    // Indices count from the start of the batch: the third quad has base 8 and uses 8, 9, 10, 8,
    // 10, 11.
    int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        Vec2 p = projection_.apply(corners[i]);
        vertices_.push_back({p.x, p.y, color, uv[i * 2], uv[i * 2 + 1]});
    }
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int q : quad) indices_.push_back(base + q);
    ++quadsSubmitted;
}

void Renderer::drawRect(const Vec2 corners[4], Color4B color) {
    static const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    // A null texture is a batch key like any other, so successive plain rectangles share one draw
    // call.
    drawQuad(nullptr, BlendMode::Normal, corners, uv, color);
}

void Renderer::drawCopies(Texture* texture, BlendMode mode, Rect source, const std::vector<Rect>& designRects,
                          Color4B color) {
    if (designRects.empty()) return;
    const float tw = texture ? float(texture->width()) : 1, th = texture ? float(texture->height()) : 1;
    if (projection_.b != 0 || projection_.c != 0 || !texture) {
        // A turned projection does not keep rectangles upright: plain quads then.
        const float uv[8] = {source.minX() / tw, source.maxY() / th, source.maxX() / tw, source.maxY() / th,
                             source.maxX() / tw, source.minY() / th, source.minX() / tw, source.minY() / th};
        for (const Rect& d : designRects) {
            const Vec2 corners[4] = {
                {d.minX(), d.minY()}, {d.maxX(), d.minY()}, {d.maxX(), d.maxY()}, {d.minX(), d.maxY()}};
            drawQuad(texture, mode, corners, uv, color);
        }
        return;
    }
    // The copies bypass the batch, so quads submitted earlier must be drawn first to stay beneath
    // them.
    flush();
    copyTargets_.clear();
    for (const Rect& d : designRects) {
        const Vec2 a = projection_.apply(d.origin), b = projection_.apply({d.maxX(), d.maxY()});
        // A mirroring projection swaps the corners: flipped at height 100, y from 20 to 50 becomes
        // 80 and 50, stored as y = 50 with height 30.
        copyTargets_.push_back(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    }
    backend_->drawCopies(texture, mode, source, copyTargets_.data(), int(copyTargets_.size()), color);
    backend_->drawCalls++;
    quadsSubmitted += int(copyTargets_.size());
}

// The default for backends without a quicker way: all copies go out in one drawGeometry call. The
// targets are already projected, and the texture must not be null, since its size is read;
// Renderer::drawCopies sends untextured copies through drawQuad instead.
void RenderBackend::drawCopies(Texture* texture, BlendMode mode, Rect source, const Rect* targets, int count,
                               Color4B color) {
    const float tw = float(texture->width()), th = float(texture->height());
    // On a texture 128 wide, a source from x = 32 with width 64 gives u from 0.25 to 0.75.
    const float u0 = source.minX() / tw, u1 = source.maxX() / tw, v0 = source.minY() / th,
                v1 = source.maxY() / th;
    std::vector<Vertex> v;
    std::vector<int> idx;
    v.reserve(size_t(count) * 4);
    idx.reserve(size_t(count) * 6);
    for (int i = 0; i < count; ++i) {
        const Rect& t = targets[i];
        const int base = int(v.size());
        v.push_back({t.minX(), t.maxY(), color, u0, v1});
        v.push_back({t.maxX(), t.maxY(), color, u1, v1});
        v.push_back({t.maxX(), t.minY(), color, u1, v0});
        v.push_back({t.minX(), t.minY(), color, u0, v0});
        for (int q : {0, 1, 2, 0, 2, 3}) idx.push_back(base + q);
    }
    drawGeometry(texture, mode, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void Renderer::flush() {
    // An empty batch costs no draw call, so callers may flush whenever order matters.
    if (indices_.empty()) return;
    backend_->drawGeometry(batchTexture_, batchMode_, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size()));
    backend_->drawCalls++;
    vertices_.clear();
    indices_.clear();
}

void Renderer::clear(Color4B c) {
    // Quads submitted before the clear would otherwise be drawn after it and survive.
    flush();
    backend_->clear(c);
}

// --- Clipping ---

void Renderer::pushClip(int x, int y, int w, int h, bool withinCurrent) {
    flush();
    // Negative sizes become 0, an empty clip, because applyClip() uses -1 to say that there is no
    // clip.
    Clip c{x, y, std::max(0, w), std::max(0, h)};
    if (withinCurrent && !clips_.empty()) {
        const Clip& o = clips_.back();
        // The far edges are taken before c.x and c.y move. A clip from 80 with width 50 inside 0
        // to 100 ends at 100 and keeps a width of 20; clips that do not meet end up with size 0.
        int x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
        c.x = std::max(c.x, o.x);
        c.y = std::max(c.y, o.y);
        c.w = std::max(0, x1 - c.x);
        c.h = std::max(0, y1 - c.y);
    }
    clips_.push_back(c);
    applyClip();
}

void Renderer::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty())
        backend_->setClip(0, 0, -1, -1);
    else
        backend_->setClip(clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h);
}

namespace {

// Accepts all drawing and discards it. Switching targets is ignored too, so the size reported is
// the one given at construction.
class NullBackend : public RenderBackend {
public:
    NullBackend(int w, int h) : w_(w), h_(h) {}
    int targetWidth() const override { return w_; }
    int targetHeight() const override { return h_; }
    void clear(Color4B) override {}
    void drawGeometry(Texture*, BlendMode, const Vertex*, int, const int*, int) override {}
    void setClip(int, int, int, int) override {}
    void setTarget(Texture*) override {}
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        w = w_;
        h = h_;
        // Widening the first factor makes the whole product size_t, so a large size does not
        // overflow int.
        rgba.assign(size_t(w_) * h_ * 4, 0);
        return true;
    }
    // Starts the count afresh, so drawCalls covers the time since the last present().
    void present() override { drawCalls = 0; }

private:
    int w_, h_;
};

}  // namespace

std::unique_ptr<RenderBackend> makeNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width, height);
}

}  // namespace eng
