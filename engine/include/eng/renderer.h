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

/// One quad of a texture: corners as drawQuad's, texture coordinates alongside.
struct TexturedQuad {
    Vec2 corners[4];
    float uv[8];
};

/// A quad of a trimmed texture cut into the pieces its rectangle of the picture meets: for each,
/// the part of the quad where the piece lies (corners in the quad's own order) with coordinates
/// in the stored picture. `uv` are in the whole picture, as drawQuad takes them, of an upright
/// rectangle: corner 1 differs from corner 0 in u alone and corner 3 in v alone, as every node
/// draws; the corners may be of any parallelogram. Replaces `out`.
void splitByPieces(const Texture& texture, const Vec2 corners[4], const float uv[8], std::vector<TexturedQuad>& out);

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

    /// Queue one quad: corners bottom-left, bottom-right, top-right, top-left in design space,
    /// texture coordinates in the whole picture (a trimmed texture is drawn as its pieces).
    void drawQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8], Color4B color);
    /// Queue a plain coloured rectangle (an untextured quad).
    void drawRect(const Vec2 corners[4], Color4B color);
    /// Room for up to `maxQuads` quads of one texture and blend mode, written by the caller
    /// as four vertices each (corners in the order of drawQuad, already in target pixels, texture
    /// coordinates in the stored picture: see splitByPieces).
    /// Valid until the matching commitQuads, which keeps the first `written` of them.
    Vertex* reserveQuads(Texture* texture, BlendMode mode, int maxQuads);
    void commitQuads(int written);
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
    // Queues a quad whose texture coordinates are in the stored picture.
    void queueQuad(Texture* texture, BlendMode mode, const Vec2 corners[4], const float uv[8], Color4B color);
    void drawCopiesOf(Texture* texture, BlendMode mode, Rect source, Color4B color);
    std::vector<TexturedQuad> pieceQuads_;
    std::vector<Rect> pieceTargets_;

    RenderBackend* backend_;
    Affine projection_;
    Texture* batchTexture_ = nullptr;
    BlendMode batchMode_ = BlendMode::Normal;
    void grow(int quads);
    // The batch is written in place: vertices_ only ever grows, vertexCount_ says how much of it
    // is queued, and every quad uses the same six indices, laid down once for the largest batch.
    std::vector<Vertex> vertices_;
    int vertexCount_ = 0;
    std::vector<int> indices_;
    std::vector<Rect> copyTargets_;
};

}  // namespace eng
