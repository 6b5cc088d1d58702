// Draw submission: nodes hand textured quads in design space to the renderer, which batches
// consecutive quads sharing a texture and blend mode into one geometry call of the backend.
#pragma once

#include <memory>
#include <vector>

#include "eng/base.h"

namespace eng {

class Texture;

enum class BlendMode { Normal, Additive };

struct Vertex {
    float x, y;     // target pixels, origin top left
    Color4B color;  // tint and opacity
    float u, v;     // texture coordinates 0..1
};

// What a platform provides to draw: the window's accelerated renderer, the headless software
// renderer, or the null backend of benchmarks and tests.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Size of the current target in pixels.
    virtual int targetWidth() const = 0;
    virtual int targetHeight() const = 0;
    virtual void clear(Color4B c) = 0;
    /// Indexed triangles; texture may be null for plain colour.
    virtual void drawGeometry(Texture* texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    /// Makes the backend's own copy of a texture now, so that its first draw costs nothing.
    virtual void prepare(Texture* texture) {}
    /// Clip to a pixel rectangle of the target (origin top left); w < 0 turns clipping off.
    virtual void setClip(int x, int y, int w, int h) = 0;
    /// Redirect drawing into a render-target texture (nullptr: back to the frame).
    virtual void setTarget(Texture* target) = 0;
    /// Read the current target's pixels as RGBA rows top to bottom.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) = 0;
    virtual void present() = 0;
    /// Number of geometry calls since the last present (for tests and benchmarks).
    int drawCalls = 0;
};

/// A backend that draws nothing, for benchmarks and logic tests.
std::unique_ptr<RenderBackend> makeNullBackend(int width, int height);

class Renderer {
public:
    explicit Renderer(RenderBackend* backend) : backend_(backend) {}
    RenderBackend* backend() const { return backend_; }

    /// Design-space to target-pixel mapping in force (set by the director and render textures).
    void setProjection(const Affine& designToPixels) {
        flush();
        projection_ = designToPixels;
    }
    const Affine& projection() const { return projection_; }

    /// Queue one quad: corners bottom-left, bottom-right, top-right, top-left in design space.
    void drawQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8], Color4B color);
    /// Queue a plain coloured rectangle (an untextured quad).
    void drawRect(const Vec2 corners[4], Color4B color);
    /// Room for up to `maxQuads` quads of one texture and blend mode, written by the caller
    /// as four vertices each (corners in the order of drawQuad, already in target pixels).
    /// Valid until the matching commitQuads, which keeps the first `written` of them.
    Vertex* reserveQuads(Texture* texture, BlendMode mode, int maxQuads);
    void commitQuads(int written);
    /// Submit what is queued.
    void flush();
    void clear(Color4B c);

    int quadsSubmitted = 0;

private:
    void grow(int quads);

    RenderBackend* backend_;
    Affine projection_;
    Texture* batchTexture_ = nullptr;
    BlendMode batchMode_ = BlendMode::Normal;
    // The batch is written in place: vertices_ only ever grows, vertexCount_ says how much of it
    // is queued, and every quad uses the same six indices, laid down once for the largest batch.
    std::vector<Vertex> vertices_;
    int vertexCount_ = 0;
    std::vector<int> indices_;
};

}  // namespace eng
