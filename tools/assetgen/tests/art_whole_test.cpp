// Every picture is whole: nothing is sliced by its own canvas edge unless the picture declares
// that edge meets something, and every closed area of a coloring page fills as its own region.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "coloring.h"
#include "kit.h"

using namespace ag;

TEST(WholePictures, ACutShapeIsFoundOnEveryUndeclaredEdge) {
    struct Case {
        const char* name;
        double cx, cy;  // a 30 px disc on a 100 x 80 canvas
        unsigned declared;
        bool cut;
    };
    const Case cases[] = {
        {"inside", 50, 40, kNoEdge, false},
        {"two pixels clear of the left edge", 32.5, 40, kNoEdge, false},
        {"over the left edge", 20, 40, kNoEdge, true},
        {"over the left edge, declared", 20, 40, kLeft, false},
        {"over the top edge", 50, 10, kNoEdge, true},
        {"over the right edge, only the left declared", 85, 40, kLeft, true},
        {"over the bottom edge", 50, 75, kNoEdge, true},
        {"in the corner, both declared", 5, 5, kLeft | kTop, false},
        {"in the corner, one declared", 5, 5, kLeft, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(100, 80);
        circle(c, k.cx, k.cy, 30, Fill::solid(pal::orange), Line::none());
        EXPECT_EQ(!edgeProblem(c, k.declared).empty(), k.cut) << edgeProblem(c, k.declared);
    }
}

// A faint glow or shadow cut by the edge shows as a square box: faint counts, dust does not.
TEST(WholePictures, FaintPixelsCountButAntiAliasingDustDoesNot) {
    Canvas faint(60, 60), dust(60, 60);
    rect(faint, 0, 20, 60, 20, Fill::solid(withAlpha(pal::white, 0.05)), Line::none());
    rect(dust, 0, 20, 60, 20, Fill::solid(withAlpha(pal::white, 0.01)), Line::none());
    EXPECT_NE(edgeProblem(faint, kNoEdge), "");
    EXPECT_EQ(edgeProblem(dust, kNoEdge), "");
}

TEST(WholePictures, DeclarationsComeFromThePathOrTheCanvas) {
    meets("gfx/test-only/Strip", kSides);
    EXPECT_EQ(declaredEdges("gfx/test-only/Strip1.png"), unsigned(kSides));
    EXPECT_EQ(declaredEdges("gfx/test-only/Other.png"), unsigned(kNoEdge));
    Canvas c(10, 10);
    c.meets(kTop);
    c.meets(kBottom);
    EXPECT_EQ(c.declaredEdges(), unsigned(kTop | kBottom));
}

// Every picture of the tree passes its declaration while it is drawn: a cut one fails the run.
TEST(WholePictures, EveryGeneratedPictureKeepsItsUndeclaredEdgesClear) {
    std::vector<std::string> cut;
    for (const Asset& a : Registry::instance().assets()) {
        if (a.path.rfind("gfx/", 0) != 0) continue;
        try {
            a.make();
        } catch (const AssetError& e) {
            cut.push_back(a.path + ": " + e.what());
        }
    }
    for (const std::string& c : cut) ADD_FAILURE() << c;
}

namespace {

// Areas of open pixels that a line closes off from the canvas edge, by size, largest first.
std::vector<int> enclosedAreas(const Canvas& lines) {
    const int w = lines.width(), h = lines.height();
    cairo_surface_flush(lines.surface());
    const unsigned char* d = cairo_image_surface_get_data(lines.surface());
    const int stride = cairo_image_surface_get_stride(lines.surface());
    auto open = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, d + y * stride + x * 4, 4);
        return (v >> 24) < 128;
    };
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack, areas;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0] || !open(x0, y0)) continue;
            int size = 0;
            bool touchesEdge = false;
            stack.assign(1, y0 * w + x0);
            seen[y0 * w + x0] = 1;
            while (!stack.empty()) {
                const int i = stack.back(), x = i % w, y = i / w;
                stack.pop_back();
                ++size;
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) touchesEdge = true;
                const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
                for (int j = 0; j < 4; ++j) {
                    if (nx[j] < 0 || ny[j] < 0 || nx[j] >= w || ny[j] >= h) continue;
                    const int at = ny[j] * w + nx[j];
                    if (seen[at] || !open(nx[j], ny[j])) continue;
                    seen[at] = 1;
                    stack.push_back(at);
                }
            }
            if (!touchesEdge) areas.push_back(size);
        }
    std::sort(areas.rbegin(), areas.rend());
    return areas;
}

}  // namespace

// A line that closes round an area with no region of its own (the farm house's tree trunk was
// one) makes a tap there fill the whole background.
TEST(ColoringPages, NoOutlineClosesAnAreaWithoutARegion) {
    constexpr int kSmallest = 12;  // px: the eye of a round line cap is no area a child taps
    for (int n = 1; n <= coloring::pictureCount(); ++n)
        for (int i = 0; i < coloring::itemCount(n); ++i) {
            Canvas c(1024, 768);
            if (!coloring::drawLineOnly(c, n, i)) continue;
            std::vector<int> areas = enclosedAreas(c);
            EXPECT_TRUE(areas.empty() || areas[0] < kSmallest)
                << "picture " << n << ", line " << i << " closes " << areas[0] << " px with no region";
        }
}

// The finder itself: a ring encloses its middle, an arc does not.
TEST(ColoringPages, AnEnclosedAreaIsFoundInARingButNotAnArc) {
    Canvas ring(120, 120), arc(120, 120);
    shape(ring, [](cairo_t* cr) { pathCircle(cr, 60, 60, 30); }, Fill::none(), Line::of(5, pal::outline));
    stroke(arc, [](cairo_t* cr) { cairo_arc(cr, 60, 60, 30, 0, 3); }, 5, pal::outline);
    ASSERT_FALSE(enclosedAreas(ring).empty());
    EXPECT_GT(enclosedAreas(ring)[0], 2000);
    EXPECT_TRUE(enclosedAreas(arc).empty());
}

// The build writes the characters' model sheet beside the tree, and a rerun draws the same bytes.
TEST(ModelSheet, IsWrittenBesideTheTreeAndRedrawsToTheSameBytes) {
    std::ifstream in(std::string(PIMMY_ASSETS_DIR) + "-sheet/characters.png", std::ios::binary);
    ASSERT_TRUE(in.good()) << "no model sheet beside " << PIMMY_ASSETS_DIR;
    std::ostringstream built;
    built << in.rdbuf();
    Canvas c(kModelSheetW, kModelSheetH);
    drawModelSheet(c);
#ifdef PIMMY_ASSETS_COPIED
    // Drawn by another processor, whose floating point rounds some pixels differently.
    EXPECT_EQ(c.png().compare(0, 24, built.str(), 0, 24), 0) << "not a PNG of the sheet's size";
#else
    EXPECT_EQ(c.png(), built.str());
#endif
}
