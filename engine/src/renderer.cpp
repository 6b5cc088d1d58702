#include "eng/renderer.h"

#include <cmath>

namespace eng {

// --- The batch ---

void Renderer::grow(int quads) {
    size_t need = size_t(vertexCount_) + size_t(quads) * 4;
    size_t cap = std::max<size_t>(vertices_.size() * 2, 1024);
    while (cap < need) cap *= 2;
    vertices_.resize(cap);
}

Vertex* Renderer::reserveQuads(Texture* texture, BlendMode mode, int maxQuads) {
    if (texture != batchTexture_ || mode != batchMode_) {
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
    }
    if (size_t(vertexCount_) + size_t(maxQuads) * 4 > vertices_.size()) grow(maxQuads);
    return vertices_.data() + vertexCount_;
}

void Renderer::commitQuads(int written) {
    vertexCount_ += written * 4;
    quadsSubmitted += written;
}

void Renderer::drawQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8],
                        Color4B color) {
    Vertex* v = reserveQuads(texture, mode, 1);
    const Affine& m = projection_;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = corners[i];
        v[i] = {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, color, uv[i * 2], uv[i * 2 + 1]};
    }
    commitQuads(1);
}

void Renderer::drawRect(const Vec2 corners[4], Color4B color) {
    static const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    drawQuad(nullptr, BlendMode::Normal, corners, uv, color);
}

void Renderer::flush() {
    if (vertexCount_ == 0) return;
    const int quads = vertexCount_ / 4;
    if (indices_.size() < size_t(quads) * 6) {
        size_t have = indices_.size() / 6;
        indices_.resize(vertices_.size() / 4 * 6);
        for (size_t q = have; q < indices_.size() / 6; ++q) {
            const int base = int(q * 4);
            const int quad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k) indices_[q * 6 + k] = base + quad[k];
        }
    }
    backend_->drawGeometry(batchTexture_, batchMode_, vertices_.data(), vertexCount_, indices_.data(),
                           quads * 6);
    backend_->drawCalls++;
    vertexCount_ = 0;
}

void Renderer::clear(Color4B c) {
    flush();
    backend_->clear(c);
}
namespace {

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
