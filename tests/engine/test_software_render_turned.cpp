// The headless software renderer draws pictures turned by a quarter the way the window does.
#include <gtest/gtest.h>

#include <vector>

#include "eng/backend.h"
#include "eng/renderer.h"
#include "eng/texture.h"

using namespace eng;

// A picture whose left edge is red and the rest green, drawn as a sprite turned a quarter
// clockwise: its left edge must run along the top of the quad. Small quads and big ones
// (which the renderer cuts into pieces) alike.
TEST(SoftwareRender, AQuadTurnedAQuarterShowsItsPictureTurned) {
    for (int w : {200, 448}) {
        const int h = 100, edge = 6;
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                p[0] = x < edge ? 255 : 0;
                p[1] = x < edge ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        Texture* t = Texture::createWithPixels(w, h, std::move(px));
        auto backend = makeSoftwareBackend(600, 600);
        ASSERT_TRUE(backend);
        Renderer r(backend.get());
        // The picture's corners bottom-left, bottom-right, top-right, top-left, turned a quarter
        // clockwise on a target whose y runs down: the bottom-left corner goes to the top left.
        const float x0 = 50, y0 = 50;
        Vec2 corners[4] = {{x0, y0}, {x0, y0 + w}, {x0 + h, y0 + w}, {x0 + h, y0}};
        float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        r.drawQuad(t, BlendMode::Normal, corners, uv, {255, 255, 255, 255});
        r.flush();
        std::vector<uint8_t> out;
        int pw, ph;
        ASSERT_TRUE(backend->readPixels(out, pw, ph));
        auto red = [&](int x, int y) { return out[(size_t(y) * pw + x) * 4]; };
        EXPECT_EQ(red(int(x0) + h / 2, int(y0) + 2), 255) << w << ": the left edge along the top";
        EXPECT_EQ(red(int(x0) + 2, int(y0) + w / 2), 0) << w << ": not down the side";
        EXPECT_EQ(red(int(x0) + h / 2, int(y0) + w / 2), 0) << w;
        drainAutoreleasePool();
    }
}
