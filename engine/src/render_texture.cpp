#include "eng/render_texture.h"

#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "eng/director.h"
#include "eng/files.h"
#include "eng/main_queue.h"
#include "eng/renderer.h"
#include "eng/sprite.h"
#include "eng/texture.h"

namespace eng {

namespace {

// Targets of the render textures between begin and end, innermost last, so an end gives the
// drawing back to whichever target was in force before.
std::vector<Texture*>& targetStack() {
    static std::vector<Texture*> stack;
    return stack;
}

Texture* enclosingTarget() {
    return targetStack().empty() ? nullptr : targetStack().back();
}

uint8_t toByte(float v) {
    // Clamped before scaling, so 1.7 gives 255 and cannot wrap; 0.5 gives 127.5, rounded to 128.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

RenderTexture* RenderTexture::create(int w, int h) {
    auto* rt = make<RenderTexture>();
    if (!rt->init(w, h)) return nullptr;
    return rt;
}

RenderTexture::RenderTexture() {
    anchor_ = {0.5f, 0.5f};
}

RenderTexture::~RenderTexture() {
    // A pass left open is closed here, so the shared stack keeps no pointer to this texture and
    // the renderer gets its old state back.
    if (begun_) end();
}

bool RenderTexture::init(int w, int h) {
    if (w <= 0 || h <= 0) {
        log("RenderTexture: bad size %d x %d", w, h);
        return false;
    }
    width_ = w;
    height_ = h;
    texture_ = Texture::createRenderTarget(w, h);
    sprite_ = Sprite::createWithTexture(texture_.get());
    sprite_->setAnchorPoint({0.5f, 0.5f});
    // Centred on half the size, the sprite covers exactly 0 to w and 0 to h of this node.
    sprite_->setPosition(w * 0.5f, h * 0.5f);
    addChild(sprite_);
    contentSize_ = {float(w), float(h)};
    return true;
}

void RenderTexture::begin() {
    // Passes on the same texture do not nest: a second begin() is ignored, and the first end()
    // closes the pass.
    if (begun_) return;
    Renderer* r = Director::get().getRenderer();
    if (!r || !texture_) return;
    renderer_ = r;
    // Waiting quads belong to the previous target and must be drawn before it changes.
    r->flush();
    savedProjection_ = r->projection();
    r->backend()->setTarget(texture_.get());
    // Design y runs up, texture rows run down.
    Affine flip;
    flip.d = -1;
    // With a height of 100, y = 0 lands on 100 and y = 100 on 0.
    flip.ty = float(height_);
    r->setProjection(flip);
    // Not cut to the current clip, which is measured in the outer target's pixels.
    r->pushClip(0, 0, width_, height_, false);
    targetStack().push_back(texture_.get());
    begun_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // begin() does nothing without a renderer, so begun_ is tested before renderer_ is used.
    if (begun_) renderer_->clear({toByte(r), toByte(g), toByte(b), toByte(a)});
}

void RenderTexture::end() {
    if (!begun_) return;
    Renderer* r = renderer_;
    // Must come while this texture is still the target, or the last quads would land in the outer
    // one.
    r->flush();
    auto& stack = targetStack();
    auto it = std::find(stack.begin(), stack.end(), texture_.get());
    if (it != stack.end()) stack.erase(it);
    // With this texture off the stack, this is the render texture around it, or null if there is
    // none.
    r->backend()->setTarget(enclosingTarget());
    r->popClip();
    r->setProjection(savedProjection_);
    begun_ = false;
    renderer_ = nullptr;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasDrawing = begun_;
    if (!wasDrawing) begin();
    if (begun_) renderer_->clear({toByte(r), toByte(g), toByte(b), toByte(a)});
    if (!wasDrawing) end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    bool wasDrawing = begun_;
    if (!wasDrawing) begin();
    // Starts from a fresh transform and full opacity, so the placing and opacity of the node's
    // parents play no part.
    if (begun_) node->visit(*renderer_, Affine(), 255);
    if (!wasDrawing) end();
}

void RenderTexture::drawSpriteCopies(Sprite* sprite, const std::vector<Vec2>& positions) {
    if (!sprite || positions.empty()) return;
    bool wasDrawing = begun_;
    if (!wasDrawing) begin();
    if (begun_) {
        Texture* t = sprite->getTexture();
        // The quick path hands over plain rectangles, which cannot express turning, mirroring or
        // children.
        const bool upright = sprite->getRotation() == 0 && !sprite->isFlippedX() && !sprite->isFlippedY() &&
                             sprite->getScaleX() > 0 && sprite->getScaleY() > 0 &&
                             sprite->getChildren().empty();
        if (!t || !upright) {
            // Anything else is drawn the ordinary way, once per position.
            const Vec2 home = sprite->getPosition();
            for (Vec2 p : positions) {
                sprite->setPosition(p);
                sprite->visit(*renderer_, Affine(), 255);
            }
            // The loop moved the sprite itself, so its position is put back.
            sprite->setPosition(home);
        } else if (sprite->isVisible() && sprite->getOpacity() > 0) {
            const Size s = sprite->getContentSize();
            const float w = s.width * sprite->getScaleX(), h = s.height * sprite->getScaleY();
            const Vec2 a = sprite->getAnchorPoint();
            copyRects_.clear();
            // A 40 x 20 sprite at scale 2 with a centred anchor, placed at (100, 50), gives the
            // rectangle (60, 30, 80, 40).
            for (Vec2 p : positions) copyRects_.push_back({p.x - a.x * w, p.y - a.y * h, w, h});
            const Color3B c = sprite->getColor();
            renderer_->drawCopies(t, sprite->getBlendMode(), sprite->getTextureRect(), copyRects_,
                                  {c.r, c.g, c.b, sprite->getOpacity()});
        }
    }
    if (!wasDrawing) end();
}

Image RenderTexture::newImage() {
    Image img;
    Renderer* r = begun_ ? renderer_ : Director::get().getRenderer();
    if (!r || !texture_) return img;
    // Inside a pass this completes the picture before it is read; outside one it draws waiting
    // quads into their own target before the switch.
    r->flush();
    RenderBackend* b = r->backend();
    if (!begun_) b->setTarget(texture_.get());
    int w = 0, h = 0;
    bool ok = b->readPixels(img.rgba, w, h);
    // Restored before the result is checked, so a failed read also leaves the right target in
    // force.
    if (!begun_) b->setTarget(enclosingTarget());
    if (!ok || w != width_ || h != height_) {
        log("RenderTexture: could not read the pixels back");
        return Image{};
    }
    img.width = w;
    img.height = h;
    return img;
}

bool RenderTexture::saveToFile(const std::string& name, bool alpha, SaveCallback done) {
    std::string path = Files::writablePath() + name;
    Image img = newImage();
    bool ok = img.valid();
    // Every fourth byte is the alpha. Only the copy that was read back changes, not the texture.
    if (ok && !alpha)
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    if (ok) ok = savePNG(img, path);
    if (!ok) log("RenderTexture: could not save %s", path.c_str());
    // Reported a frame later, as a device does once its writer thread has finished.
    if (done) {
        // Holds a reference so that this object still exists when the queued call-back runs.
        RefPtr<RenderTexture> hold(this);
        runOnMainThread([hold, path, done] { done(hold.get(), path); });
    }
    return ok;
}

struct BackgroundSave::State {
    std::string path;
    Image image;
    std::function<void(bool)> done;
    std::thread worker;
    std::mutex mutex;
    std::string temporary;  // set by the worker, under the mutex
    bool committed = false, written = false, completed = false;  // main thread only

    ~State() {
        // The last hold may be the worker's own, as it posts the completion.
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id())
                worker.detach();
            else
                worker.join();
        }
    }

    // Worker: the encoding and the synced temporary file, the slow part of a save.
    void write() {
        const std::string png = encodePNG(image);
        std::string tmp = png.empty() ? "" : Files::writeTemporary(path, png);
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<uint8_t>().swap(image.rgba);
        temporary = std::move(tmp);
    }

    // Main thread, in the frame after the worker finished: the file takes its name, and the
    // completion follows a frame later, as a save written in place reports.
    void commit() {
        if (worker.joinable()) worker.join();
        std::string tmp;
        {
            std::lock_guard<std::mutex> lock(mutex);
            tmp = temporary;
        }
        written = !tmp.empty() && Files::commitTemporary(tmp, path);
        if (!written) log("RenderTexture: could not save %s", path.c_str());
        committed = true;
    }

    void complete() {
        if (completed) return;
        completed = true;
        if (done) done(written);
    }

    // The file takes its name now; the completion runs on the next frame.
    static void commitThenComplete(const std::shared_ptr<State>& state) {
        if (state->committed) return;
        state->commit();
        runOnMainThread([state] { state->complete(); });
    }

    // Queued by the worker when it is done.
    static void finish(const std::shared_ptr<State>& state) {
        runOnMainThread([state] { commitThenComplete(state); });
    }
};

bool BackgroundSave::wait() {
    State::commitThenComplete(state_);
    return state_->written;
}

bool BackgroundSave::completed() const {
    return state_->completed;
}

std::shared_ptr<BackgroundSave> RenderTexture::saveInBackground(const std::string& name, bool alpha,
                                                                std::function<void(bool written)> done) {
    auto state = std::make_shared<BackgroundSave::State>();
    state->path = Files::writablePath() + name;
    state->image = newImage();
    state->done = std::move(done);
    auto save = std::make_shared<BackgroundSave>(state);
    if (!state->image.valid()) {
        log("RenderTexture: could not read the pixels for %s", state->path.c_str());
        state->committed = true;
        runOnMainThread([state] { state->complete(); });
        return save;
    }
    if (!alpha)
        for (size_t i = 3; i < state->image.rgba.size(); i += 4) state->image.rgba[i] = 255;
    try {
        state->worker = std::thread([state] {
            state->write();
            BackgroundSave::State::finish(state);
        });
    } catch (const std::system_error&) {
        // No thread to be had: written now, reported a frame later all the same.
        state->write();
        state->commit();
        runOnMainThread([state] { state->complete(); });
    }
    return save;
}

void RenderTexture::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    // A texture cannot be drawn into itself: while it is the target its own picture is left out.
    if (begun_) return;
    Node::visit(r, parentToWorld, parentOpacity);
}

void RenderTexture::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("width", width_));
    out.push_back(field("height", height_));
}

}  // namespace eng
