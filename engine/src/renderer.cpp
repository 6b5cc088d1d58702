/*
 * Gathers textured quads into one vertex array and hands them to the backend as a single indexed
 * draw once the texture, blend mode or clip changes, the target is cleared or flush() is called.
 * Corners pass through projection_ while being queued, so a later change of projection leaves
 * queued quads alone. Trimmed textures, which store only pieces of their picture, are first cut
 * into one quad for each piece met. Copies under an upright projection bypass the array and go to
 * the backend directly, after a flush that keeps the drawing order.
 */
#include "eng/renderer.h"

#include <algorithm>
#include <cmath>

#include "eng/texture.h"

namespace eng {

// --- The batch ---

void Renderer::grow(int quads) {
    size_t need = size_t(vertexCount_) + size_t(quads) * 4;
    // With 1000 vertices queued in an array of 1024 and 300 quads to come, need is 2200, so cap
    // starts at 2048 and doubles to 4096.
    size_t cap = std::max<size_t>(vertices_.size() * 2, 1024);
    while (cap < need) cap *= 2;
    // Queued vertices survive this, but they may move: a pointer from an earlier reserveQuads() is
    // no longer valid.
    vertices_.resize(cap);
}

// The returned room counts for nothing until commitQuads() is called, so a caller may reserve the
// most it could need and commit fewer. The pointer holds only until the next reservation.
Vertex* Renderer::reserveQuads(Texture* texture, BlendMode mode, int maxQuads) {
    if (texture != batchTexture_ || mode != batchMode_) {
        // Must come before the two assignments, as flush() draws with the old texture and mode.
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
    }
    if (size_t(vertexCount_) + size_t(maxQuads) * 4 > vertices_.size()) grow(maxQuads);
    return vertices_.data() + vertexCount_;
}

// Counts quads, not vertices, and must not exceed what was reserved: 3 quads move the end of the
// batch by 12 vertices.
void Renderer::commitQuads(int written) {
    vertexCount_ += written * 4;
    quadsSubmitted += written;
}

// --- Trimmed pictures ---

void splitByPieces(const Texture& texture, const Vec2 corners[4], const float uv[8], std::vector<TexturedQuad>& out) {
    // Cleared ahead of the early return, so a quad without area does not leave the previous call's
    // pieces in the list.
    out.clear();
    // The quad's edges in picture pixels, and the picture's axes along the quad.
    const float W = float(texture.width()), H = float(texture.height());
    // Corner 0 to 1 runs along the picture's x and corner 0 to 3 along its y, so these four values
    // describe the whole uv rectangle. In a mirrored quad xa is above xb, or ya above yb.
    const float xa = uv[0] * W, xb = uv[2] * W, ya = uv[1] * H, yb = uv[5] * H;
    // Either case would divide by zero just below.
    if (xa == xb || ya == yb) return;
    const Vec2 alongX = (corners[1] - corners[0]) * (1 / (xb - xa));
    const Vec2 alongY = (corners[3] - corners[0]) * (1 / (yb - ya));
    // If corner 0 is at x 10, corner 1 at x 110 and the quad shows pixels 0 to 50, alongX is 2 and
    // pixel 25 lands at x 60. This holds for turned quads too.
    auto at = [&](float x, float y) { return corners[0] + alongX * (x - xa) + alongY * (y - ya); };
    const float sw = float(texture.storedWidth()), sh = float(texture.storedHeight());
    for (const ImagePiece& p : texture.pieces()) {
        const float x0 = std::max(std::min(xa, xb), float(p.x)), x1 = std::min(std::max(xa, xb), float(p.x + p.width));
        const float y0 = std::max(std::min(ya, yb), float(p.y)), y1 = std::min(std::max(ya, yb), float(p.y + p.height));
        if (x0 >= x1 || y0 >= y1) continue;
        // The quad's own order and facing, its edges moved in to the piece's.
        const float qa = std::clamp(xa, x0, x1), qb = std::clamp(xb, x0, x1);
        // Clamping keeps a mirrored quad mirrored: with ya 40, yb 0 and a piece from 10 to 30, ra
        // becomes 30 and rb 10.
        const float ra = std::clamp(ya, y0, y1), rb = std::clamp(yb, y0, y1);
        // The shift from a pixel's place in the picture to its place in the stored image. A piece
        // at x 100 stored at x 4 gives -96, so pixel 110 is read at 14.
        const float dx = float(p.storedX - p.x), dy = float(p.storedY - p.y);
        const float ua = (qa + dx) / sw, ub = (qb + dx) / sw, va = (ra + dy) / sh, vb = (rb + dy) / sh;
        out.push_back({{at(qa, ra), at(qb, ra), at(qb, rb), at(qa, rb)}, {ua, va, ub, va, ub, vb, ua, vb}});
    }
}

// Here uv spans the full picture even for a trimmed texture, while queueQuad() expects uv of the
// stored image.
void Renderer::drawQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8],
                        Color4B color) {
    if (texture && texture->isTrimmed()) {
        splitByPieces(*texture, corners, uv, pieceQuads_);
        for (const TexturedQuad& q : pieceQuads_) queueQuad(texture, mode, q.corners, q.uv, color);
        return;
    }
    queueQuad(texture, mode, corners, uv, color);
}

void Renderer::queueQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8],
                         Color4B color) {
    Vertex* v = reserveQuads(texture, mode, 1);
    const Affine& m = projection_;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = corners[i];
        // The colour travels with each vertex, so quads of different colours can share a batch.
        v[i] = {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, color, uv[i * 2], uv[i * 2 + 1]};
    }
    commitQuads(1);
}

void Renderer::drawRect(const Vec2 corners[4], Color4B color) {
    static const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    drawQuad(nullptr, BlendMode::Normal, corners, uv, color);
}

void Renderer::drawCopies(Texture* texture, BlendMode mode, Rect source, const std::vector<Rect>& designRects,
                          Color4B color) {
    if (designRects.empty()) return;
    const float tw = texture ? float(texture->width()) : 1, th = texture ? float(texture->height()) : 1;
    // Without a texture there is no stored image for the backend path to read, so that case takes
    // plain quads as well.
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
    // Quads queued earlier would otherwise be drawn after these copies and cover them.
    flush();
    copyTargets_.clear();
    for (const Rect& d : designRects) {
        // A projection may flip an axis, hence the min and fabs: with d = -1 and ty = 720, y 20 to
        // 50 lands on 700 and 670, giving y 670 and height 30.
        const Vec2 a = projection_.apply(d.origin), b = projection_.apply({d.maxX(), d.maxY()});
        copyTargets_.push_back(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    }
    if (texture->isTrimmed()) {
        drawCopiesOf(texture, mode, source, color);
    } else {
        backend_->drawCopies(texture, mode, source, copyTargets_.data(), int(copyTargets_.size()), color);
        backend_->drawCalls++;
    }
    // Adds one per target however many pieces were drawn, whereas the quad path adds one per
    // piece.
    quadsSubmitted += int(copyTargets_.size());
}

// The copies of a trimmed picture: each piece the source meets, into its part of every target
// (upright, rows top down as the source's).
void Renderer::drawCopiesOf(Texture* texture, BlendMode mode, Rect source, Color4B color) {
    if (source.size.width <= 0 || source.size.height <= 0) return;
    for (const ImagePiece& p : texture->pieces()) {
        const float x0 = std::max(source.minX(), float(p.x)), x1 = std::min(source.maxX(), float(p.x + p.width));
        const float y0 = std::max(source.minY(), float(p.y)), y1 = std::min(source.maxY(), float(p.y + p.height));
        if (x0 >= x1 || y0 >= y1) continue;
        // The piece's share of the source, from 0 to 1. A piece from 25 to 75 in a source 100 wide
        // gives 0.25 and 0.75, so a target at x 200, 40 wide, is filled from 210 to 230.
        const float fx0 = (x0 - source.minX()) / source.size.width, fx1 = (x1 - source.minX()) / source.size.width;
        const float fy0 = (y0 - source.minY()) / source.size.height, fy1 = (y1 - source.minY()) / source.size.height;
        pieceTargets_.clear();
        for (const Rect& t : copyTargets_)
            pieceTargets_.push_back({t.minX() + fx0 * t.size.width, t.minY() + fy0 * t.size.height,
                                     (fx1 - fx0) * t.size.width, (fy1 - fy0) * t.size.height});
        const Rect stored{x0 + float(p.storedX - p.x), y0 + float(p.storedY - p.y), x1 - x0, y1 - y0};
        backend_->drawCopies(texture, mode, stored, pieceTargets_.data(), int(pieceTargets_.size()), color);
        backend_->drawCalls++;
    }
}

// Draws the copies as ordinary geometry, two triangles per target. Targets arrive already
// projected, source is in stored pixels, and the caller does the counting in drawCalls.
void RenderBackend::drawCopies(Texture* texture, BlendMode mode, Rect source, const Rect* targets, int count,
                               Color4B color) {
    const float tw = float(texture->storedWidth()), th = float(texture->storedHeight());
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
    if (vertexCount_ == 0) return;
    const int quads = vertexCount_ / 4;
    // Each quad has the same index pattern, so the indices are kept between flushes and only
    // extended. Sizing them by the whole vertex array, 1536 for 1024 vertices, avoids extending
    // again until that array grows.
    if (indices_.size() < size_t(quads) * 6) {
        size_t have = indices_.size() / 6;
        indices_.resize(vertices_.size() / 4 * 6);
        for (size_t q = have; q < indices_.size() / 6; ++q) {
            const int base = int(q * 4);
            const int quad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k) indices_[q * 6 + k] = base + quad[k];
        }
    }
    backend_->drawGeometry(batchTexture_, batchMode_, vertices_.data(), vertexCount_, indices_.data(), quads * 6);
    backend_->drawCalls++;
    // Texture and mode stay set, so the next quad with the same pair starts a new batch without
    // another flush.
    vertexCount_ = 0;
}

void Renderer::clear(Color4B c) {
    flush();
    backend_->clear(c);
}

// --- Clipping ---

void Renderer::pushClip(int x, int y, int w, int h, bool withinCurrent) {
    // What is queued so far belongs under the old clip.
    flush();
    Clip c{x, y, std::max(0, w), std::max(0, h)};
    if (withinCurrent && !clips_.empty()) {
        const Clip& o = clips_.back();
        // The far edges are taken before c.x and c.y move. A clip from 0 to 100 within one from 60
        // to 160 becomes x 60, width 40; with no overlap the size is 0.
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
    // A size of -1 means no clip at all, so pushClip() keeps its sizes at 0 or above to let an
    // empty clip stay distinct.
    if (clips_.empty())
        backend_->setClip(0, 0, -1, -1);
    else
        backend_->setClip(clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h);
}

namespace {

// Draws nothing and reads back as zeroed pixels of the given size. The renderer still counts
// drawCalls on it, and present() starts that count afresh.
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
        rgba.assign(size_t(w_) * h_ * 4, 0);
        return true;
    }
    void present() override { drawCalls = 0; }

private:
    int w_, h_;
};

}  // namespace

std::unique_ptr<RenderBackend> makeNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width, height);
}

}  // namespace eng
