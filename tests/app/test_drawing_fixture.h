// The drawing games running in-process on the software renderer, so their canvases can be read
// back: a fresh engine world per test with its own writable folder, the screen built through
// the registry as the runner does, frames on the virtual clock and fingers through the real
// input dispatch.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "eng/audio.h"
#include "eng/backend.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/main_queue.h"
#include "eng/platform.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "in_process_world.h"
#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/VornaUserData.h"

class DrawingFixture : public InProcessWorld {
protected:
    void SetUp() override {
        InProcessWorld::SetUp();
        VornaUserData::_raw.clear();
        VornaUserData::init();
        backend = eng::makeSoftwareBackend(1024, 768);
        renderer = std::make_unique<eng::Renderer>(backend.get());
        eng::Director::get().setRenderer(renderer.get());
    }

    void TearDown() override {
        eng::Director::get().reset();
        eng::Director::get().setRenderer(nullptr);
        renderer.reset();
        backend.reset();
        InProcessWorld::TearDown();
    }

    /// Builds the screen class as the first scene and steps one frame.
    void start(const std::string& screen) {
        eng::Director::get().runWithScene(ScreenRegistry::create(screen));
        step();
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::get().step(kFrame);
    }
    static void wait(double seconds) { step(int(std::lround(seconds * 60))); }

    static eng::Vec2 view(eng::Vec2 p) { return eng::Director::get().designToView(p); }
    static void down(eng::Vec2 p) { eng::InputDispatcher::get().touchBegan(0, p, view(p)); }
    static void move(eng::Vec2 p) { eng::InputDispatcher::get().touchMoved(0, p, view(p)); }
    static void up(eng::Vec2 p) { eng::InputDispatcher::get().touchEnded(0, p, view(p)); }
    static void tap(eng::Vec2 p) {
        down(p);
        up(p);
        step();
    }
    static void back() {
        eng::InputDispatcher::get().keyPressed(eng::KeyCode::BACK);
        eng::InputDispatcher::get().keyReleased(eng::KeyCode::BACK);
        step();
    }

    struct Rgba {
        int r, g, b, a;
    };
    /// The pixel under design point p of an image whose lower-left pixel is design (0, 0).
    static Rgba at(const eng::Image& img, eng::Vec2 p) {
        const int x = int(p.x), y = int(p.y);
        const uint8_t* px = &img.rgba[(size_t(img.height - 1 - y) * img.width + x) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
    static bool near(Rgba got, eng::Color3B want, int tolerance = 6) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }

    static int count(const std::string& a, const std::string& b = "") {
        int n = 0;
        for (const std::string& l : eng::EventLog::lines())
            if (l.find(a) != std::string::npos && (b.empty() || l.find(b) != std::string::npos)) ++n;
        return n;
    }
    static int effectCount(const std::string& name) {
        return count("\"op\":\"effect\"", "\"name\":\"" + name + "\"");
    }

    std::string data() const { return dir + "/data/"; }

    std::unique_ptr<eng::RenderBackend> backend;
    std::unique_ptr<eng::Renderer> renderer;
};
