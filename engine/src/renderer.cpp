#include "eng/renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Renderer::drawQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8],
                        Color4B color) {
    if (texture != batchTexture_ || mode != batchMode_) {
        flush();
        batchTexture_ = texture;
        batchMode_ = mode;
    }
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
    drawQuad(nullptr, BlendMode::Normal, corners, uv, color);
}

void Renderer::flush() {
    if (indices_.empty()) return;
    backend_->drawGeometry(batchTexture_, batchMode_, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size()));
    backend_->drawCalls++;
    vertices_.clear();
    indices_.clear();
}

void Renderer::clear(Color4B c) {
    flush();
    backend_->clear(c);
}

// --- Clipping ---

void Renderer::pushClip(int x, int y, int w, int h, bool withinCurrent) {
    flush();
    Clip c{x, y, std::max(0, w), std::max(0, h)};
    if (withinCurrent && !clips_.empty()) {
        const Clip& o = clips_.back();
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
