// The window's SDL renderer backend and its event pump.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "eng/backend.h"
#include "eng/director.h"
#include "eng/input.h"
#include "eng/texture.h"

namespace eng {

namespace {

// Draws through one SDL_Renderer, which it owns, and keeps SDL copies of the engine's textures.
// Copies are made on demand: drawing, setTarget and prepare go through upload, which creates the
// SDL texture on first use and sends the pixels while the texture is marked dirty. A copy is
// recorded both on the Texture (backendHandle, backendOwner) and in textures_, and releaseTexture
// undoes both, so the two records must change together.
class SdlBackend : public RenderBackend {
public:
    explicit SdlBackend(SDL_Renderer* r) : renderer_(r) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        // A failed query leaves info unset, so its flags are read only after a success; otherwise
        // the renderer counts as hardware and no quads are cut up.
        software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    // Textures still alive (cached ones live to process exit) lose their copies here, before
    // the renderer that made them goes.
    ~SdlBackend() override {
        while (!textures_.empty()) releaseTexture(textures_.back());
        SDL_DestroyRenderer(renderer_);
    }

    // Measures what is being drawn to: the texture set by setTarget, or the renderer's output in
    // pixels, not window points, when target_ is null.
    int targetWidth() const override {
        int w = 0, h = 0;
        if (target_) return target_->width();
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return w;
    }
    int targetHeight() const override {
        int w = 0, h = 0;
        if (target_) return target_->height();
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return h;
    }

    void clear(Color4B c) override {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_BlendMode old;
        SDL_GetRenderDrawBlendMode(renderer_, &old);
        // With blending off the colour replaces what was there, alpha included, instead of being
        // mixed into it. The old mode is put back for later drawing.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, old);
    }

    // Draws indexed triangles, in plain vertex colours when texture is null. On the software
    // renderer, textured lists must be quads of six indices, because tessellate reads them that
    // way.
    void drawGeometry(Texture* texture, BlendMode mode, const Vertex* v, int count, const int* idx,
                      int indexCount) override {
        SDL_Texture* t = texture ? upload(texture) : nullptr;
        // A texture was asked for but has no copy to draw. Going on with a null t would fill the
        // shape with solid colour instead.
        if (texture && !t) return;
        SDL_BlendMode blend = mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (t) SDL_SetTextureBlendMode(t, blend);
        // The parameters are pointed at the cut-up copy, so the call below is the same either way.
        // The buffers stay valid until the next tessellate.
        if (software_ && t && tessellate(v, count, idx, indexCount)) {
            v = split_.data();
            count = int(split_.size());
            idx = splitIndices_.data();
            indexCount = int(splitIndices_.size());
        }
        // SDL steps through the Vertex array by stride, reading two floats from x, four colour
        // bytes from color and two floats from u. Vertex must therefore keep y right after x and v
        // right after u.
        SDL_RenderGeometryRaw(renderer_, t, &v[0].x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&v[0].color), sizeof(Vertex), &v[0].u,
                              sizeof(Vertex), count, idx, indexCount, sizeof(int));
    }

    // One blit per copy: the software renderer copies upright rectangles much faster than it
    // fills the same pictures as triangles.
    void drawCopies(Texture* texture, BlendMode mode, Rect source, const Rect* targets, int count,
                    Color4B color) override {
        SDL_Texture* t = texture ? upload(texture) : nullptr;
        // Unlike in drawGeometry, a null texture draws nothing here, since there is no picture to
        // copy.
        if (!t) return;
        SDL_SetTextureBlendMode(t, mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        const SDL_Rect src{int(source.minX()), int(source.minY()), int(source.size.width), int(source.size.height)};
        for (int i = 0; i < count; ++i) {
            // Whole pixels, the nearest to where the quad would lie.
            const SDL_Rect dst{int(std::lround(targets[i].minX())), int(std::lround(targets[i].minY())),
                               int(std::lround(targets[i].size.width)), int(std::lround(targets[i].size.height))};
            SDL_RenderCopy(renderer_, t, &src, &dst);
        }
        // Geometry takes its colour from the vertices alone.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }

    // A negative width means no clipping at all; the other arguments are then ignored.
    void setClip(int x, int y, int w, int h) override {
        if (w < 0) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        SDL_Rect r{x, y, w, h};
        SDL_RenderSetClipRect(renderer_, &r);
    }

    // Redirects drawing to a texture, or back to the window for null. If the texture cannot be
    // created, both SDL's target and target_ stay as they were, so targetWidth and targetHeight
    // still describe the real one.
    void setTarget(Texture* target) override {
        if (target == target_) return;
        if (target) {
            // The first upload of a target switches SDL's target to clear it and then switches
            // back, so the real switch has to come after it.
            SDL_Texture* t = upload(target);
            if (!t) return;
            SDL_SetRenderTarget(renderer_, t);
        } else {
            SDL_SetRenderTarget(renderer_, nullptr);
        }
        target_ = target;
    }

    // Reads the current target as tightly packed RGBA rows. Call it before present, since SDL does
    // not keep the back buffer's contents afterwards. On failure it returns false with rgba sized
    // to fit and filled with zeros.
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        w = targetWidth();
        h = targetHeight();
        // The cast comes first so that the product is worked out in size_t and not in int.
        rgba.assign(size_t(w) * h * 4, 0);
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    }

    void present() override {
        SDL_RenderPresent(renderer_);
        drawCalls = 0;
    }

    void prepare(Texture* texture) override { upload(texture); }

    // Drops this renderer's copy and leaves the Texture ready to be uploaded again, here or by
    // another backend. Null and textures owned elsewhere are ignored, so a repeated call does
    // nothing.
    void releaseTexture(Texture* tex) override {
        if (!tex || tex->backendOwner != this) return;
        SDL_DestroyTexture(static_cast<SDL_Texture*>(tex->backendHandle));
        tex->backendHandle = nullptr;
        tex->backendOwner = nullptr;
        tex->backendDirty = true;
        // The destructor loops until textures_ is empty, so it relies on this line to finish.
        textures_.erase(std::remove(textures_.begin(), textures_.end(), tex), textures_.end());
        // Without this, target_ would point at a texture that may soon be gone, and the size
        // queries would read from it.
        if (target_ == tex) {
            SDL_SetRenderTarget(renderer_, nullptr);
            target_ = nullptr;
        }
    }

    SDL_Renderer* renderer() const { return renderer_; }

private:
    // SDL's software triangle filler (the window's fallback) overflows its fixed-point sums on big textured
    // triangles (a full-screen background crashes it or maps half of it wrongly). Quads are parallelograms,
    // so cutting them into a grid of small pieces draws exactly the same picture safely.
    bool tessellate(const Vertex* v, int count, const int* idx, int indexCount) {
        constexpr float kPiece = 384.0f;
        bool needed = false;
        for (int q = 0; q + 6 <= indexCount && !needed; q += 6) {
            // Sides a-b and a-d are enough to measure, as the opposite sides of a parallelogram
            // are equally long.
            const Vertex &a = v[idx[q]], &b = v[idx[q + 1]], &d = v[idx[q + 5]];
            needed = std::hypot(b.x - a.x, b.y - a.y) > kPiece || std::hypot(d.x - a.x, d.y - a.y) > kPiece;
        }
        if (!needed) return false;
        split_.clear();
        splitIndices_.clear();
        for (int q = 0; q + 6 <= indexCount; q += 6) {
            // Our quads come as (0, 1, 2), (0, 2, 3) over corners a, b, c, d.
            const Vertex &a = v[idx[q]], &b = v[idx[q + 1]], &c = v[idx[q + 2]], &d = v[idx[q + 5]];
            // A 1280 by 720 quad gives ceil(3.33) = 4 columns and ceil(1.875) = 2 rows: 15
            // vertices, 8 cells and 48 indices. The minimum of 1 keeps a quad with a zero-length
            // side from dividing by zero below.
            int nx = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kPiece)));
            int ny = std::max(1, int(std::ceil(std::hypot(d.x - a.x, d.y - a.y) / kPiece)));
            // Indices of this quad count from here, since earlier quads already fill the front of
            // split_.
            int base = int(split_.size());
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) {
                    float s = float(i) / nx, t = float(j) / ny;
                    // Bilinear mix of the four corners: s = 0, t = 0 gives a, and s = 1, t = 0
                    // gives b. Neighbouring cells share these grid points, so no gaps open between
                    // them.
                    auto mix = [&](float pa, float pb, float pc, float pd) {
                        return pa * (1 - s) * (1 - t) + pb * s * (1 - t) + pc * s * t + pd * (1 - s) * t;
                    };
                    split_.push_back({mix(a.x, b.x, c.x, d.x), mix(a.y, b.y, c.y, d.y), a.color,
                                      mix(a.u, b.u, c.u, d.u), mix(a.v, b.v, c.v, d.v)});
                }
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    // Rows are nx + 1 vertices long. With base 0, nx = 4, j = 1 and i = 2 the
                    // cell's corners are 7, 8, 13 and 12, in the order a, b, c, d.
                    int p0 = base + j * (nx + 1) + i, p1 = p0 + 1, p3 = p0 + nx + 1, p2 = p3 + 1;
                    for (int k : {p0, p1, p2, p0, p2, p3}) splitIndices_.push_back(k);
                }
        }
        (void)count;
        return true;
    }

    // Kept between draws so that their memory is reused; tessellate refills them.
    std::vector<Vertex> split_;
    std::vector<int> splitIndices_;

    // Returns this renderer's copy of the texture, creating it and sending pixels as needed, or
    // nullptr when there is nothing to draw. tex must not be null.
    SDL_Texture* upload(Texture* tex) {
        // An SDL texture belongs to the renderer that made it, so another backend's copy is
        // released first. That also clears backendHandle, which leads to a new one being created
        // below.
        if (tex->backendOwner && tex->backendOwner != this) tex->backendOwner->releaseTexture(tex);
        auto* t = static_cast<SDL_Texture*>(tex->backendHandle);
        if (!t) {
            int access = tex->isRenderTarget() ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, access, tex->storedWidth(), tex->storedHeight());
            if (!t) {
                SDL_Log("texture %dx%d could not be created: %s", tex->storedWidth(), tex->storedHeight(),
                        SDL_GetError());
                return nullptr;
            }
            tex->backendHandle = t;
            tex->backendOwner = this;
            textures_.push_back(tex);
            // A render target gets its picture by being drawn to, so it has no pixels waiting to
            // be sent.
            tex->backendDirty = !tex->isRenderTarget();
            if (tex->isRenderTarget()) {
                // A new target starts fully transparent.
                SDL_Texture* old = SDL_GetRenderTarget(renderer_);
                // This can happen in the middle of drawing, so the previous target and blend mode
                // are put back afterwards.
                SDL_SetRenderTarget(renderer_, t);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                SDL_BlendMode bm;
                SDL_GetRenderDrawBlendMode(renderer_, &bm);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderClear(renderer_);
                SDL_SetRenderDrawBlendMode(renderer_, bm);
                SDL_SetRenderTarget(renderer_, old);
            }
        }
        if (tex->backendDirty && !tex->isRenderTarget()) {
            // A texture whose pixels went after an upload elsewhere reads them back from its file.
            if (tex->storedPixels().empty() && !tex->restorePixels()) {
                // Nothing to show (a picture that could not be decoded): drawn as nothing.
                return nullptr;
            }
            SDL_UpdateTexture(t, nullptr, tex->storedPixels().data(), tex->storedWidth() * 4);
            tex->backendDirty = false;
            // The GPU holds the picture now; the CPU copy goes unless it is asked for.
            tex->uploaded();
        }
        return t;
    }

    SDL_Renderer* renderer_;
    bool software_ = false;
    // Not owned; null while drawing goes to the window.
    Texture* target_ = nullptr;
    std::vector<Texture*> textures_;  // every texture holding a copy made by this renderer
};

// Escape, Backspace and the system back key act as one. Other keys still arrive, as OTHER, and
// that includes the keypad's Enter, which has its own SDL code.
KeyCode mapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyCode::BACK;
        case SDLK_RETURN:
            return KeyCode::ENTER;
        case SDLK_SPACE:
            return KeyCode::SPACE;
        default:
            return KeyCode::OTHER;
    }
}

// Owns the SDL window and, through its backend, the renderer. It turns mouse input into a single
// touch with id 0.
class SdlWindow : public Window {
public:
    SdlWindow(SDL_Window* w, SDL_Renderer* r) : window_(w), backend_(std::make_unique<SdlBackend>(r)) {}
    // The renderer goes before its window.
    ~SdlWindow() override {
        // Members are destroyed after this body has run, so without the explicit reset the window
        // would go first.
        backend_.reset();
        SDL_DestroyWindow(window_);
    }
    RenderBackend* backend() override { return backend_.get(); }
    int pixelWidth() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(backend_->renderer(), &w, &h);
        return w;
    }
    int pixelHeight() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(backend_->renderer(), &w, &h);
        return h;
    }

    // Empties the event queue into the dispatcher and returns false once the user asks to quit;
    // events behind the quit stay queued. Touch calls get the point twice, in design units and in
    // pixels.
    bool pumpEvents() override {
        SDL_Event e;
        Director& d = Director::get();
        InputDispatcher& in = InputDispatcher::get();
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    return false;
                case SDL_WINDOWEVENT:
                    // The event carries window points, so the size in pixels is asked of the
                    // renderer. Director rescales at once, and later events in this loop are
                    // mapped with the new size.
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        d.setFrameSize({float(pixelWidth()), float(pixelHeight())});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // Mouse events that SDL makes up from a finger carry SDL_TOUCH_MOUSEID and do
                    // not start a touch.
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                        Vec2 v = toPixels(e.button.x, e.button.y);
                        down_ = true;
                        in.touchBegan(0, d.viewToDesign(v), v);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Movement counts only while the button is held; plain hovering is dropped.
                    if (down_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                        Vec2 v = toPixels(e.motion.x, e.motion.y);
                        in.touchMoved(0, d.viewToDesign(v), v);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && down_) {
                        Vec2 v = toPixels(e.button.x, e.button.y);
                        down_ = false;
                        in.touchEnded(0, d.viewToDesign(v), v);
                    }
                    break;
                case SDL_KEYDOWN:
                    // Holding a key sends repeated key-downs, of which only the first is passed
                    // on.
                    if (!e.key.repeat) in.keyPressed(mapKey(e.key.keysym.sym));
                    break;
                case SDL_KEYUP:
                    in.keyReleased(mapKey(e.key.keysym.sym));
                    break;
                default:
                    break;
            }
        }
        return true;
    }

private:
    // Mouse coordinates are in window points; the renderer may have more pixels (HiDPI).
    Vec2 toPixels(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // In a window of 800 by 600 points with 1600 by 1200 pixels, the point (100, 50) becomes
        // (200, 100).
        return {x * float(pixelWidth()) / ww, y * float(pixelHeight()) / wh};
    }

    SDL_Window* window_;
    std::unique_ptr<SdlBackend> backend_;
    // True from a left press that was passed on until its release, so moves and releases without a
    // press are dropped.
    bool down_ = false;
};

}  // namespace

// Returns nullptr, with the reason logged, if video, window or renderer fails. On success the
// SdlWindow owns both SDL objects.
std::unique_ptr<Window> Window::open(const std::string& title, int w, int h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("video init failed: %s", SDL_GetError());
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before the first upload.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        SDL_Log("window failed: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(
        win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    // The fallback when no accelerated renderer can be had. SdlBackend notices it by its flags and
    // cuts up large textured quads. Target textures are requested in both cases, as setTarget
    // needs them.
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        SDL_Log("renderer failed: %s", SDL_GetError());
        SDL_DestroyWindow(win);
        return nullptr;
    }
    return std::make_unique<SdlWindow>(win, r);
}

}  // namespace eng
