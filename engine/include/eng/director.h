// The director: the running scene, scene replacement (direct or through a fade through black),
// the frame loop and the design resolution.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eng/base.h"

namespace eng {

class Scene;
class Renderer;
class RenderBackend;

enum class ResolutionPolicy {
    FixedHeight,  // scale = frame height / design height; design width = ceil(frame width / scale)
    ShowAll,      // one uniform scale min(fw / dw, fh / dh), centred with bars
};

class Director {
public:
    static Director& get();

    // --- Frame and design space ---
    /// The window's size in pixels; a change of size runs onFrameResized.
    void setFrameSize(Size pixels);
    /// Runs after the frame changed size (a resized window), so the app can choose its design
    /// resolution again as it did at launch.
    std::function<void()> onFrameResized;
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// The design size in force (under fixed height its width follows the frame).
    Size getWinSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const;
    Size getVisibleSize() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Window pixels (origin top left) to design points (origin bottom left).
    Vec2 viewToDesign(Vec2 pixels) const;
    Vec2 designToView(Vec2 design) const;
    /// Design-to-pixel transform used for drawing the frame.
    Affine designToPixels() const;

    // --- Scenes ---
    void runWithScene(Scene* scene);
    /// The replacement takes effect at the start of the next frame; the leaving scene is released then.
    void replaceScene(Scene* scene);
    /// The same through a fade through black of `duration` seconds (half out, half in).
    void replaceScene(Scene* scene, float fadeDuration);
    Scene* getRunningScene() const;
    bool isInTransition() const;
    /// Called for every replacement (the runner logs it).
    std::function<void(Scene* to, float fade)> onSceneReplaced;

    // --- Frame loop ---
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// One frame of dt seconds: pending replacement, main-thread queue, actions, updates, timers.
    void step(double dt);
    /// Draws the running scene into the renderer's backend and presents it.
    void drawFrame();
    /// Seconds of frames stepped so far (the virtual clock in headless runs).
    double getTotalTime() const { return totalTime_; }
    unsigned long getTotalFrames() const { return frames_; }

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }

    /// Asks the frame loop to end (the app exits).
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    /// Drops the running scene and every pending one (tests and shutdown).
    void reset();

private:
    Director();
    void applyPendingScene();
    bool showsLeavingScene() const;
    void finishPictures();
    void updateDesign();

    Size frameSize_{1024, 768};
    Size requestedDesign_{1024, 768};
    Size designSize_{1024, 768};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 viewportOffset_;  // bars, in pixels

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool nextIsSet_ = false;
    bool sceneReleased_ = false;  // a screen went this frame: drop the textures only it used
    double interval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool ended_ = false;
    double totalTime_ = 0;
    unsigned long frames_ = 0;
    Renderer* renderer_ = nullptr;
};

}  // namespace eng
