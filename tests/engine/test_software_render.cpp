// The headless software renderer draws big textured quads the way the window does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "eng/backend.h"
#include "eng/renderer.h"
#include "eng/texture.h"

using namespace eng;

namespace {

// A gradient texture: red follows x, green follows y, so a wrong mapping shows in the numbers.
Texture* gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = 0;
            p[3] = 255;
        }
    return Texture::createWithPixels(w, h, std::move(px));
}

struct QuadCase {
    int target, targetH, tex, texH;
    float angle;  // degrees
};

TEST(SoftwareRender, LargeTexturedQuadsMapEveryPixel) {
    const QuadCase cases[] = {{1024, 768, 1024, 768, 0},
                              {1066, 800, 1024, 768, 0},
                              {1024, 768, 512, 384, 0},
                              {1024, 768, 1024, 768, 90}};
    for (const auto& c : cases) {
        auto backend = makeSoftwareBackend(c.target, c.targetH);
        ASSERT_TRUE(backend);
        Renderer r(backend.get());
        Texture* t = gradient(c.tex, c.texH);
        float w = float(c.target), h = float(c.targetH);
        // Corners bottom-left, bottom-right, top-right, top-left in target pixels (y down).
        Vec2 corners[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
        float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        if (c.angle == 90) {
            // The same quad turned: texture x now runs down the target.
            float turned[8] = {1, 1, 1, 0, 0, 0, 0, 1};
            std::copy(turned, turned + 8, uv);
        }
        r.drawQuad(t, BlendMode::Normal, corners, uv, {255, 255, 255, 255});
        r.flush();
        std::vector<uint8_t> px;
        int pw, ph;
        ASSERT_TRUE(backend->readPixels(px, pw, ph));
        int bad = 0;
        for (int y = 3; y < ph - 3; y += 37)
            for (int x = 3; x < pw - 3; x += 41) {
                const uint8_t* p = &px[(size_t(y) * pw + x) * 4];
                float fx = float(x) / pw, fy = float(y) / ph;
                int er = int((c.angle == 90 ? fy : fx) * 255), eg = int((c.angle == 90 ? 1 - fx : fy) * 255);
                if (std::abs(p[0] - er) > 6 || std::abs(p[1] - eg) > 6 || p[3] != 255) ++bad;
            }
        EXPECT_EQ(bad, 0) << c.target << "x" << c.targetH << " texture " << c.tex << " angle " << c.angle;
        drainAutoreleasePool();
    }
}

// One texture drawn by two backends in turn (a benchmark or test after another, a shot after
// the window): each draws it, the second with a handle of its own.
TEST(SoftwareRender, ATextureDrawsInEveryBackendThatUsesIt) {
    RefPtr<Texture> t(gradient(64, 64));
    for (int round = 0; round < 2; ++round) {
        auto backend = makeSoftwareBackend(64, 64);
        ASSERT_TRUE(backend);
        Renderer r(backend.get());
        Vec2 corners[4] = {{0, 64}, {64, 64}, {64, 0}, {0, 0}};
        float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        backend->clear({0, 0, 255, 255});
        r.drawQuad(t.get(), BlendMode::Normal, corners, uv, {255, 255, 255, 255});
        r.flush();
        std::vector<uint8_t> px;
        int pw, ph;
        ASSERT_TRUE(backend->readPixels(px, pw, ph));
        const uint8_t* p = &px[(size_t(40) * pw + 40) * 4];
        EXPECT_EQ(p[2], 0) << "round " << round << ": the clear colour shows where the texture should be";
        EXPECT_NEAR(p[0], 40 * 255 / 63, 6) << "round " << round;
    }
    t.reset();
    drainAutoreleasePool();
}

// Frames and render targets get their pixels when first used: one never drawn reads back as
// transparent pixels of its whole size, and a target never drawn into draws as nothing.
TEST(SoftwareRender, UndrawnFramesAndTargetsAreTransparent) {
    auto backend = makeSoftwareBackend(40, 30);
    ASSERT_TRUE(backend);
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    ASSERT_TRUE(backend->readPixels(px, pw, ph));
    EXPECT_EQ(pw, 40);
    EXPECT_EQ(ph, 30);
    ASSERT_EQ(px.size(), size_t(40) * 30 * 4);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), std::ptrdiff_t(px.size()));

    RefPtr<Texture> target(Texture::createRenderTarget(20, 10));
    backend->setTarget(target.get());
    ASSERT_TRUE(backend->readPixels(px, pw, ph));
    EXPECT_EQ(pw, 20);
    ASSERT_EQ(px.size(), size_t(20) * 10 * 4);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), std::ptrdiff_t(px.size()));

    RefPtr<Texture> unused(Texture::createRenderTarget(16, 16));
    backend->setTarget(nullptr);
    backend->clear({0, 0, 255, 255});
    Renderer r(backend.get());
    Vec2 corners[4] = {{0, 30}, {40, 30}, {40, 0}, {0, 0}};
    float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    r.drawQuad(unused.get(), BlendMode::Normal, corners, uv, {255, 255, 255, 255});
    r.flush();
    ASSERT_TRUE(backend->readPixels(px, pw, ph));
    const uint8_t* mid = &px[(size_t(15) * pw + 20) * 4];
    EXPECT_EQ(mid[0], 0);
    EXPECT_EQ(mid[2], 255);
    EXPECT_EQ(mid[3], 255);
    backend.reset();
    target.reset();
    unused.reset();
    drainAutoreleasePool();
}

}  // namespace
