// Shared set-up of the UI node tests: a running scene, scripted touches through the real
// dispatcher, and a backend that records what is drawn.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eng/director.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/sprite.h"
#include "eng/texture.h"

namespace uitest {

using namespace eng;

// Keeps every geometry call and clip change, and draws nothing.
class RecordingBackend : public RenderBackend {
public:
    struct Call {
        Texture* texture;
        std::vector<Vertex> vertices;
    };
    struct Clip {
        int x, y, w, h;
    };
    int targetWidth() const override { return 1024; }
    int targetHeight() const override { return 768; }
    void clear(Color4B) override {}
    void drawGeometry(Texture* texture, BlendMode, const Vertex* v, int count, const int*, int) override {
        calls.push_back({texture, std::vector<Vertex>(v, v + count)});
    }
    void setClip(int x, int y, int w, int h) override { clips.push_back({x, y, w, h}); }
    void setTarget(Texture*) override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void present() override {}

    int quadCount() const {
        int n = 0;
        for (auto& c : calls) n += int(c.vertices.size()) / 4;
        return n;
    }
    // Bounding box of every recorded vertex (target pixels).
    Rect bounds() const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& c : calls)
            for (auto& v : c.vertices) {
                x0 = std::min(x0, v.x);
                y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x);
                y1 = std::max(y1, v.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    std::vector<Call> calls;
    std::vector<Clip> clips;
};

// A solid-colour texture, so tests need no image files.
inline Texture* solidTexture(int w, int h, Color4B c) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture::createWithPixels(w, h, std::move(px));
}

inline Sprite* solidSprite(int w, int h, Color4B c = {255, 255, 255, 255}) {
    return Sprite::createWithTexture(solidTexture(w, h, c));
}

// A running 1024 x 768 scene; touches go through the input dispatcher as a device's would.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director& d = Director::get();
        d.reset();
        Scheduler::get().clear();
        d.setFrameSize({1024, 768});
        d.setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
        scene = Scene::create();
        d.runWithScene(scene);
        step();
    }
    void TearDown() override {
        Director::get().reset();
        Director::get().setRenderer(nullptr);
        Scheduler::get().clear();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::get().step(1.0 / 60);
    }
    void touchDown(Vec2 p, int id = 0) {
        InputDispatcher::get().touchBegan(id, p, Director::get().designToView(p));
    }
    void touchMove(Vec2 p, int id = 0) {
        InputDispatcher::get().touchMoved(id, p, Director::get().designToView(p));
    }
    void touchUp(Vec2 p, int id = 0) {
        InputDispatcher::get().touchEnded(id, p, Director::get().designToView(p));
    }
    void tap(Vec2 p) {
        touchDown(p);
        touchUp(p);
    }

    // A full-screen layer under everything that claims every touch it gets.
    Layer* addCatchAll(int& began) {
        Layer* below = Layer::create();
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [&began](Touch*, Event*) {
            ++began;
            return true;
        };
        below->addEventListener(l);
        scene->addChild(below, -10);
        return below;
    }

    Scene* scene = nullptr;
};

}  // namespace uitest
