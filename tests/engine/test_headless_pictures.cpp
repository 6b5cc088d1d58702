// What headless pictures show: only the design area, with smooth edges on turned and scaled
// sprites; and the headless and window backends free what they made, whichever goes first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "eng/backend.h"
#include "eng/director.h"
#include "eng/layer.h"
#include "eng/renderer.h"
#include "eng/sprite.h"
#include "eng/texture.h"

using namespace eng;

namespace {

// An opaque white square on a transparent border of one texel.
Texture* whiteSquare(int size) {
    std::vector<uint8_t> px(size_t(size) * size * 4, 0);
    for (int y = 1; y < size - 1; ++y)
        for (int x = 1; x < size - 1; ++x)
            for (int k = 0; k < 4; ++k) px[(size_t(y) * size + x) * 4 + k] = 255;
    return Texture::createWithPixels(size, size, std::move(px));
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

Picture read(RenderBackend& b) {
    Picture p;
    EXPECT_TRUE(b.readPixels(p.rgba, p.w, p.h));
    return p;
}

// Runs one scene in the director on a software frame of w x h pixels and draws it.
class FrameTest : public ::testing::Test {
protected:
    void draw(Scene* scene, int w, int h, ResolutionPolicy policy) {
        backend = makeSoftwareBackend(w, h);
        renderer = std::make_unique<Renderer>(backend.get());
        Director& d = Director::get();
        d.setRenderer(renderer.get());
        d.setDesignResolution({1024, 768}, policy);
        d.setFrameSize({float(w), float(h)});
        d.runWithScene(scene);
        d.step(1.0 / 60);
        d.drawFrame();
    }
    void TearDown() override {
        Director::get().reset();
        Director::get().setRenderer(nullptr);
        Director::get().setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
        Director::get().setFrameSize({1024, 768});
        drainAutoreleasePool();
    }
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

// The design area of a wide frame is centred between black bars; nodes reaching past 0..1024
// (clouds drifting in, a walking girl) are cut at its edges, and so is a table view's clip.
TEST_F(FrameTest, ShowAllFramesDrawNothingIntoTheBars) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({200, 40, 40, 255}, 3000, 768));
    scene->getChildren()[0]->setPosition({-1000, 0});
    draw(scene, 2400, 1080, ResolutionPolicy::ShowAll);
    Picture p = read(*backend);
    // Scale 1080 / 768 = 1.40625: the design area is 1440 pixels wide from x = 480.
    int bad = 0;
    for (int y = 0; y < p.h; y += 7)
        for (int x = 0; x < p.w; x += 5) {
            const uint8_t* c = p.at(x, y);
            bool inside = x >= 480 && x < 1920;
            bool red = c[0] == 200 && c[1] == 40;
            bool black = c[0] == 0 && c[1] == 0 && c[2] == 0;
            bad += inside ? !red : !black;
        }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(p.at(479, 500)[0], 0);
    EXPECT_EQ(p.at(480, 500)[0], 200);
    EXPECT_EQ(p.at(1919, 500)[0], 200);
    EXPECT_EQ(p.at(1920, 500)[0], 0);
}

// A turned or scaled sprite's edge passes through pixels partly: they take in-between values,
// as the window's linear filtering draws them, instead of a staircase of all or nothing.
TEST_F(FrameTest, TurnedAndScaledSpritesHaveSmoothEdges) {
    struct Case {
        const char* what;
        float rotation, scale;
        int minEdgePixels;
    } cases[] = {
        {"turned 30 degrees", 30, 1, 150},
        {"scaled by 2.5", 0, 2.5f, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithTexture(whiteSquare(64));
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition({512.3f, 384.6f});
        s->setRotation(c.rotation);
        s->setScale(c.scale);
        scene->addChild(s);
        draw(scene, 1024, 768, ResolutionPolicy::FixedHeight);
        Picture p = read(*backend);
        int between = 0;
        for (size_t i = 0; i < p.rgba.size(); i += 4) between += p.rgba[i] > 16 && p.rgba[i] < 240;
        EXPECT_GE(between, c.minEdgePixels);
        TearDown();
    }
}

// Drawn straight at whole pixels, a sprite is copied texel for texel: smoothing blurs nothing.
TEST_F(FrameTest, ASpriteAtWholePixelsIsCopiedExactly) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(whiteSquare(16));
    s->setAnchorPoint({0, 0});
    s->setPosition({100, 668});  // its top left at pixel (100, 84)
    scene->addChild(s);
    draw(scene, 1024, 768, ResolutionPolicy::FixedHeight);
    Picture p = read(*backend);
    for (int y = 84; y < 100; ++y)
        for (int x = 100; x < 116; ++x) {
            bool inner = x > 100 && x < 115 && y > 84 && y < 99;
            ASSERT_EQ(p.at(x, y)[0], inner ? 255 : 0) << x << "," << y;
        }
}

// A backend that goes before its textures (cached ones live to process exit) frees its copies
// and leaves the textures without a handle; a texture that goes first frees its copy there.
TEST(BackendLifetime, ABackendFreesTheCopiesItMadeWhicheverGoesFirst) {
    auto sdlWindow = Window::open("lifetime", 64, 64);  // a window where a video driver exists
    for (int round = 0; round < (sdlWindow ? 2 : 1); ++round) {
        SCOPED_TRACE(round == 0 ? "software" : "window");
        std::unique_ptr<RenderBackend> software = round == 0 ? makeSoftwareBackend(64, 64) : nullptr;
        RenderBackend* b = round == 0 ? software.get() : sdlWindow->backend();
        Renderer r(b);
        RefPtr<Texture> target(Texture::createRenderTarget(32, 32));
        RefPtr<Texture> picture(whiteSquare(8));
        RefPtr<Texture> early(Texture::createRenderTarget(16, 16));
        drainAutoreleasePool();  // the pointers above are the only holds now
        b->setTarget(target.get());
        b->setTarget(early.get());
        b->setTarget(nullptr);
        Vec2 corners[4] = {{0, 8}, {8, 8}, {8, 0}, {0, 0}};
        float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        r.drawQuad(picture.get(), BlendMode::Normal, corners, uv, {255, 255, 255, 255});
        r.flush();
        ASSERT_EQ(target->backendOwner, b);
        early.reset();  // this texture goes first
        if (round == 0)
            software.reset();
        else
            sdlWindow.reset();
        EXPECT_EQ(target->backendHandle, nullptr);
        EXPECT_EQ(target->backendOwner, nullptr);
        EXPECT_EQ(picture->backendOwner, nullptr);
    }
    drainAutoreleasePool();
}
