// The headless software renderer draws pictures turned by a quarter the way the window does.
#include <gtest/gtest.h>

#include <cmath>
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

// Scaled and turned quads, half see-through, over a black background: every pixel well inside
// a quad is painted exactly once. A pixel that neither half of the quad takes stays black (a
// seam along the diagonal); one that both take is blended twice and comes out brighter. The
// scales are those of a pulsing button, where the seam showed.
TEST(SoftwareRender, TheTwoHalvesOfAQuadMeetWithoutASeamOrAnOverlap) {
    std::vector<float> scales;
    for (int k = 0; k <= 30; ++k) scales.push_back(0.90f + 0.002f * k);
    for (float s : {0.5f, 1.37f, 2.5f}) scales.push_back(s);
    int badCases = 0;
    for (float cx : {200.0f, 200.5f, 201.37f})
        for (float scale : scales)
            for (float degrees : {0.0f, 3.0f, 45.0f, 93.0f, 200.0f}) {
                Texture* t = Texture::createWithPixels(97, 83, std::vector<uint8_t>(size_t(97) * 83 * 4, 255));
                auto backend = makeSoftwareBackend(400, 400);
                ASSERT_TRUE(backend);
                Renderer r(backend.get());
                r.clear({0, 0, 0, 255});
                // Corners bottom-left, bottom-right, top-right, top-left about the centre.
                const float cy = cx - 0.5f, hw = 97 * scale / 2, hh = 83 * scale / 2;
                const float rad = degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
                const float local[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
                Vec2 corners[4];
                for (int i = 0; i < 4; ++i)
                    corners[i] = {cx + local[i][0] * cs - local[i][1] * sn, cy + local[i][0] * sn + local[i][1] * cs};
                float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
                r.drawQuad(t, BlendMode::Normal, corners, uv, {255, 255, 255, 128});
                r.flush();
                std::vector<uint8_t> out;
                int pw, ph;
                ASSERT_TRUE(backend->readPixels(out, pw, ph));
                int inside = 0, seam = 0, twice = 0;
                for (int y = 0; y < ph; ++y)
                    for (int x = 0; x < pw; ++x) {
                        // The pixel centre in the quad's own frame; the smoothed rim is left out.
                        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                        const float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
                        if (std::fabs(lx) > hw - 2 || std::fabs(ly) > hh - 2) continue;
                        ++inside;
                        const int red = out[(size_t(y) * pw + x) * 4];
                        seam += red < 126;
                        twice += red > 130;
                    }
                ASSERT_GT(inside, 100);
                if (seam || twice) {
                    ++badCases;
                    ADD_FAILURE() << "centre " << cx << ", scale " << scale << ", " << degrees << " degrees: " << seam
                                  << " pixels left out, " << twice << " blended twice";
                }
                drainAutoreleasePool();
            }
    EXPECT_EQ(badCases, 0);
}
