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
    /// Clip to a pixel rectangle of the target (origin top left); w < 0 turns clipping off.
    virtual void setClip(int x, int y, int w, int h) = 0;
    /// Redirect drawing into a render-target texture (nullptr: back to the frame).
    virtual void setTarget(Texture* target) = 0;
    /// Read the current target's pixels as RGBA rows top to bottom.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) = 0;
    /// One picture (the pixel rectangle `source` of `texture`) drawn upright into each of
    /// `count` target-pixel rectangles (origin top left) with one colour. By default as quads
    /// through drawGeometry; a backend may have a cheaper way.
    virtual void drawCopies(Texture* texture, BlendMode mode, Rect source, const Rect* targets, int count,
                            Color4B color);
    virtual void present() = 0;
    /// Frees this backend's copy of the texture and clears the texture's handle; the next draw
    /// makes it again from the texture's pixels. A backend releases every copy it still holds
    /// when it is destroyed.
    virtual void releaseTexture(Texture* texture) {}
    /// Number of geometry calls since the last present (for tests and benchmarks).
    int drawCalls = 0;
};

/// A backend that draws nothing, for benchmarks and logic tests.
std::unique_ptr<RenderBackend> makeNullBackend(int width, int height);
/// The headless renderer: draws on the CPU into an offscreen picture of w x h pixels, with
/// bilinear texture sampling like the window's renderer. Null for an empty size.
std::unique_ptr<RenderBackend> makeSoftwareBackend(int w, int h);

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
    /// Draw the pixel rectangle `source` of `texture` upright into each design-space rectangle
    /// with one colour: the cheap way to stamp one picture many times (a crayon stroke).
    /// Counts one quad per rectangle.
    void drawCopies(Texture* texture, BlendMode mode, Rect source, const std::vector<Rect>& designRects,
                    Color4B color);
    /// Submit what is queued.
    void flush();
    void clear(Color4B c);

    /// Limits drawing to a pixel rectangle of the target (origin top left); within the clip in
    /// force unless `withinCurrent` is false (a render target starts unclipped). Each push has
    /// its popClip, which brings back the clip before it.
    void pushClip(int x, int y, int w, int h, bool withinCurrent = true);
    void popClip();

    int quadsSubmitted = 0;

private:
    struct Clip {
        int x, y, w, h;
    };
    void applyClip();
    std::vector<Clip> clips_;

    RenderBackend* backend_;
    Affine projection_;
    Texture* batchTexture_ = nullptr;
    BlendMode batchMode_ = BlendMode::Normal;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Rect> copyTargets_;
};

}  // namespace eng
