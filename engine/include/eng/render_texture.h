// Render textures: a picture of their own size that nodes are drawn into between begin and end.
// Design point (0, 0) lands on the texture's lower-left pixel, one pixel per design point.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/image.h"
#include "eng/node.h"

namespace eng {

class Sprite;
class Texture;

/// A picture being encoded and written on a worker thread (RenderTexture::saveInBackground).
class BackgroundSave {
public:
    /// Blocks until the file is written (under its own name) or has failed; true if written.
    /// The completion still runs on the next frame, if it has not run yet. Main thread only.
    bool wait();
    /// Whether the completion has run. Main thread only.
    bool completed() const;

    struct State;
    explicit BackgroundSave(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;

    /// A transparent w x h texture shown by a child sprite centred in the node.
    static RenderTexture* create(int w, int h);
    RenderTexture();
    ~RenderTexture() override;

    /// Redirects drawing of the director's renderer into the texture.
    void begin();
    /// Clears the texture, then begins.
    void beginWithClear(float r, float g, float b, float a);
    /// Back to the target and projection in force before begin.
    void end();
    /// Fills the texture with one colour (0..1 per channel); works inside or outside begin/end.
    void clear(float r, float g, float b, float a);
    /// Draws `node` with its own transform in design space, as if its parent sat at the origin.
    /// Outside begin/end it begins and ends around the drawing.
    void drawNode(Node* node);
    /// Draws `sprite` once at each of `positions` (its parent taken to sit at the origin), as
    /// fast as the backend can: one call for all when the sprite is upright and unflipped.
    /// Outside begin/end it begins and ends around the drawing.
    void drawSpriteCopies(Sprite* sprite, const std::vector<Vec2>& positions);
    /// The texture's pixels (rows top to bottom); an empty image without a renderer.
    Image newImage();
    /// Writes the pixels as PNG to Files::writablePath() + name, then calls `done` on a later
    /// frame. Without alpha every pixel is written opaque. False if the file could not be written.
    bool saveToFile(const std::string& name, bool alpha, SaveCallback done = nullptr);
    /// The same save with the encoding and writing on a worker thread, so the frame goes on:
    /// the pixels are read now; the file takes its name on the main thread in the first frame
    /// after the worker is done (or in BackgroundSave::wait), and `done` (given whether the file
    /// was written) runs a frame after that. A failed write is logged. Without a worker thread
    /// the save runs here and now.
    std::shared_ptr<BackgroundSave> saveInBackground(const std::string& name, bool alpha,
                                                     std::function<void(bool written)> done);

    Sprite* getSprite() const { return sprite_; }
    Texture* getTexture() const { return texture_.get(); }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    bool isDrawing() const { return begun_; }

    void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) override;
    const char* kindName() const override { return "RenderTexture"; }
    void dumpFields(std::vector<EventField>& out) const override;

private:
    bool init(int w, int h);

    RefPtr<Texture> texture_;
    Sprite* sprite_ = nullptr;
    int width_ = 0, height_ = 0;
    bool begun_ = false;
    Affine savedProjection_;
    Renderer* renderer_ = nullptr;  // the renderer between begin and end
    std::vector<Rect> copyRects_;
};

}  // namespace eng
