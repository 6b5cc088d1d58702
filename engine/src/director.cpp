#include "eng/director.h"

#include <cmath>

#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/event_log.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/main_queue.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/texture.h"

namespace eng {

namespace {

// Holds the leaving scene and darkens it, then lights the arriving one from black.
struct Fade {
    RefPtr<Scene> leaving;
    // Seconds for both halves together. replaceScene writes it ahead of the swap, and
    // applyPendingScene takes zero or less as a plain cut.
    double duration = 0;
    double elapsed = 0;
    bool active = false;
};
Fade fade;

}  // namespace

Director& Director::get() {
    static Director d;
    return d;
}

Director::Director() { updateDesign(); }

// --- Frame and design space ---

void Director::setFrameSize(Size pixels) {
    const bool changed = pixels.width != frameSize_.width || pixels.height != frameSize_.height;
    frameSize_ = pixels;
    updateDesign();
    if (changed && onFrameResized) onFrameResized();
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    requestedDesign_ = design;
    policy_ = policy;
    updateDesign();
}

void Director::updateDesign() {
    float fw = frameSize_.width, fh = frameSize_.height;
    if (policy_ == ResolutionPolicy::FixedHeight) {
        // A 1920x1080 frame with a requested height of 720 gives scale 1.5 and a design width of
        // 1280; the requested width is not used.
        float s = fh / requestedDesign_.height;
        scaleX_ = scaleY_ = s;
        // Rounded up so the design width covers the whole frame: 1000 pixels at scale 1.5 are
        // 666.67 units, kept as 667. getVisibleSize gives back the unrounded width.
        designSize_ = {std::ceil(fw / s), requestedDesign_.height};
        viewportOffset_ = {0, 0};
    } else {
        float s = std::min(fw / requestedDesign_.width, fh / requestedDesign_.height);
        scaleX_ = scaleY_ = s;
        designSize_ = requestedDesign_;
        // The space left over is split into two equal bars: a 1280x720 design in a 1600x720 frame
        // has scale 1 and offset {160, 0}.
        viewportOffset_ = {(fw - requestedDesign_.width * s) / 2, (fh - requestedDesign_.height * s) / 2};
    }
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::FixedHeight) return {0, 0};
    return {0, 0};
}

Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::FixedHeight)
        return {std::min(designSize_.width, frameSize_.width / scaleX_), designSize_.height};
    return designSize_;
}

Vec2 Director::viewToDesign(Vec2 px) const {
    // View pixels count y down from the top and design units count it up from the bottom, hence
    // the flip. With a 1280x720 design in a 1600x720 frame, pixel {160, 720} is design {0, 0}.
    return {(px.x - viewportOffset_.x) / scaleX_, (frameSize_.height - viewportOffset_.y - px.y) / scaleY_};
}

Vec2 Director::designToView(Vec2 d) const {
    return {d.x * scaleX_ + viewportOffset_.x, frameSize_.height - viewportOffset_.y - d.y * scaleY_};
}

Affine Director::designToPixels() const {
    Affine a;
    a.a = scaleX_;
    // The same mapping as designToView in matrix form, so a change to one needs the same change in
    // the other.
    a.d = -scaleY_;
    a.tx = viewportOffset_.x;
    a.ty = frameSize_.height - viewportOffset_.y;
    return a;
}

// --- Scenes ---

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    // The built screen's pictures go on decoding on the workers: the first frame waits only for
    // those it draws (see finishPictures).
    next_ = scene;
    nextIsSet_ = true;
    fade.duration = -1;
    if (onSceneReplaced) onSceneReplaced(scene, 0);
}

void Director::replaceScene(Scene* scene, float fadeDuration) {
    // With a fade the built screen's pictures go on decoding on the workers while the leaving
    // screen fades out, and are uploaded a few a frame (see finishPictures).
    next_ = scene;
    nextIsSet_ = true;
    fade.duration = exactSeconds(fadeDuration);
    if (onSceneReplaced) onSceneReplaced(scene, fadeDuration);
}

Scene* Director::getRunningScene() const { return running_.get(); }
bool Director::isInTransition() const { return fade.active; }

void Director::applyPendingScene() {
    if (!nextIsSet_) return;
    // Cleared before any onExit or onEnter runs, so a replaceScene made from inside one of them
    // stays pending for the next step.
    nextIsSet_ = false;
    RefPtr<Scene> incoming = next_;
    next_.reset();
    InputDispatcher::get().reset();

    // A fade still running is cut short: its leaving scene goes now.
    if (fade.active) {
        if (fade.leaving) {
            fade.leaving->onExit();
            fade.leaving->cleanup();
            sceneReleased_ = true;
        }
        fade.leaving.reset();
        fade.active = false;
    }
    RefPtr<Scene> leaving = running_;
    running_ = incoming;
    // With no scene to leave there is nothing to darken, so a requested fade turns into a plain
    // cut.
    bool withFade = fade.duration > 0 && leaving;
    if (withFade) {
        // The old scene is not exited here; step does that at half time, when the screen is black.
        fade.leaving = leaving;
        fade.elapsed = 0;
        fade.active = true;
        InputDispatcher::get().setBlocked(true);
    } else {
        if (leaving) {
            leaving->onExit();
            leaving->cleanup();
            sceneReleased_ = true;
        }
        InputDispatcher::get().setBlocked(false);
    }
    // Under a fade the arriving scene is entered now, while the leaving one is still the one
    // drawn.
    if (running_ && !running_->isRunning()) running_->onEnter();
}

void Director::reset() {
    nextIsSet_ = false;
    next_.reset();
    if (fade.leaving) {
        fade.leaving->onExit();
        fade.leaving->cleanup();
    }
    fade = Fade();
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    InputDispatcher::get().reset();
    InputDispatcher::get().setBlocked(false);
    // Drained after both scenes have gone, so objects that their onExit or cleanup put into the
    // pool are released too.
    drainAutoreleasePool();
    ended_ = false;
    animating_ = true;
}

// --- Frame loop ---

void Director::step(double dt) {
    // Everything that happens in this frame is stamped with the time the frame reaches.
    totalTime_ += dt;
    ++frames_;
    EventLog::setTime(totalTime_);
    applyPendingScene();
    finishPictures();
    drainMainThreadQueue();
    if (animating_) {
        Scheduler::get().update(dt);
        if (fade.active) {
            fade.elapsed += dt;
            // The leaving screen is gone once it is fully dark.
            if (fade.leaving && fade.elapsed + 1e-9 >= fade.duration / 2) {
                fade.leaving->onExit();
                fade.leaving->cleanup();
                fade.leaving.reset();
                sceneReleased_ = true;
            }
            if (fade.elapsed + 1e-9 >= fade.duration) {
                fade.active = false;
                InputDispatcher::get().setBlocked(false);
            }
        }
        Audio::advance(dt);
    }
    drainAutoreleasePool();
    // Pictures and sounds only the screen that went used go with it.
    if (sceneReleased_) {
        sceneReleased_ = false;
        TextureCache::get().removeUnusedTextures();
        Audio::releaseUnusedEffects();
    }
}

bool Director::showsLeavingScene() const {
    return fade.active && fade.leaving && fade.elapsed < fade.duration / 2;
}

void Director::finishPictures() {
    // No frame waits for a picture it does not draw: a new screen's pictures decode on the
    // workers, a draw waits only for its own (its first frame shows every picture it draws), and
    // those decoded are uploaded within a frame's share, so a screen change costs its build
    // frame only what it shows at once, and the rest is there long before it is drawn.
    constexpr size_t kUploadBytesPerFrame = size_t(4) << 20;
    TextureCache::get().uploadReady(kUploadBytesPerFrame);
}

void Director::drawFrame() {
    if (!renderer_) return;
    finishPictures();
    Renderer& r = *renderer_;
    RenderBackend* b = r.backend();
    b->setTarget(nullptr);
    b->clear({0, 0, 0, 255});
    r.setProjection(designToPixels());
    // Nothing is drawn outside the design area: with show-all, nodes beyond it would reach into
    // the bars.
    Rect view = designToPixels().applyRect({0, 0, designSize_.width, designSize_.height});
    int x0 = int(std::lround(view.minX())), y0 = int(std::lround(view.minY()));
    r.pushClip(x0, y0, int(std::lround(view.maxX())) - x0, int(std::lround(view.maxY())) - y0);
    Affine identity;
    Scene* shown = running_.get();
    float black = 0;
    if (fade.active) {
        double half = fade.duration / 2;
        if (fade.elapsed < half && fade.leaving) {
            shown = fade.leaving.get();
            black = float(fade.elapsed / half);
        } else {
            black = float(1 - (fade.elapsed - half) / half);
        }
    }
    if (shown) shown->visit(r, identity, 255);
    if (black > 0) {
        Size s = designSize_;
        Vec2 c[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
        r.drawRect(c, {0, 0, 0, uint8_t(std::lround(std::clamp(black, 0.0f, 1.0f) * 255))});
    }
    r.popClip();
}

}  // namespace eng
