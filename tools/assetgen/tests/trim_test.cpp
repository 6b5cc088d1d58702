// Trimmed pictures: the generator stores a mostly transparent picture as its opaque boxes, and
// the file, its pieces put back, is exactly the picture drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit.h"
#include "test_pictures.h"

namespace {

using namespace ag;
using namespace ag::pictures;

struct TrimCase {
    const char* name;
    int w, h, frameW, frameH;
    std::function<void(Canvas&)> draw;
    size_t pieces;  // 0: stored whole, byte for byte as the canvas's own PNG
};

const Fill kFill = Fill::soft(pal::orange);

const TrimCase kCases[] = {
    {"one small shape", 400, 300, 0, 0, [](Canvas& c) { circle(c, 300, 200, 30, kFill); }, 1},
    {"a shape cut by the picture's edge", 400, 300, 0, 0, [](Canvas& c) { circle(c, 10, 150, 40, kFill); }, 1},
    {"a half-transparent wash", 300, 300, 0, 0,
     [](Canvas& c) { rect(c, 120, 100, 40, 60, Fill::soft(withAlpha(pal::blue, 0.3)), Line::none()); }, 1},
    {"a sheet, one frame empty, one shape on its frame's edge", 400, 200, 100, 100,
     [](Canvas& c) {
         for (int f = 0; f < 8; ++f) {
             if (f == 5) continue;
             const double x = (f % 4) * 100 + 50, y = (f / 4) * 100 + 50;
             circle(c, f == 2 ? x + 45 : x, y, 8 + 3 * f, kFill);
         }
     },
     7},
    {"mostly opaque", 200, 200, 0, 0, [](Canvas& c) { rect(c, 5, 5, 190, 190, kFill); }, 0},
    {"too small to be worth it", 40, 40, 0, 0, [](Canvas& c) { circle(c, 20, 20, 4, kFill); }, 0},
    {"nothing drawn", 300, 300, 0, 0, [](Canvas&) {}, 0},
};

void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << c.name;
}

class Trimming : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, TheFileWithItsPiecesPutBackIsThePictureDrawn) {
    const TrimCase& k = GetParam();
    Canvas c(k.w, k.h);
    k.draw(c);
    const std::string png = picturePng(c, k.frameW, k.frameH);
    EXPECT_EQ(png, picturePng(c, k.frameW, k.frameH)) << "not the same bytes twice";
    const Trim t = readTrim(png);
    ASSERT_EQ(t.pieces.size(), k.pieces);
    if (k.pieces == 0) {
        EXPECT_EQ(png, c.png());
        return;
    }
    const Picture whole = decodeStoredPng(c.png()), back = decodePng(png), stored = decodeStoredPng(png);
    EXPECT_EQ(t.w, k.w);
    EXPECT_EQ(t.h, k.h);
    ASSERT_EQ(back.w, whole.w);
    ASSERT_EQ(back.h, whole.h);
    EXPECT_TRUE(back.argb == whole.argb) << "the pieces put back differ from the picture";
    EXPECT_LE(double(stored.w) * stored.h, 0.75 * k.w * k.h);
    const int fw = k.frameW ? k.frameW : k.w, fh = k.frameH ? k.frameH : k.h;
    for (const Piece& p : t.pieces) {
        // Within one frame, and ringed by transparency wherever it does not meet its frame's edge.
        EXPECT_EQ(p.x / fw, (p.x + p.w - 1) / fw);
        EXPECT_EQ(p.y / fh, (p.y + p.h - 1) / fh);
        for (int i = 0; i < p.w; ++i) {
            if (p.y % fh != 0) EXPECT_EQ(stored.alpha(p.sx + i, p.sy), 0);
            if ((p.y + p.h) % fh != 0) EXPECT_EQ(stored.alpha(p.sx + i, p.sy + p.h - 1), 0);
        }
        for (int j = 0; j < p.h; ++j) {
            if (p.x % fw != 0) EXPECT_EQ(stored.alpha(p.sx, p.sy + j), 0);
            if ((p.x + p.w) % fw != 0) EXPECT_EQ(stored.alpha(p.sx + p.w - 1, p.sy + j), 0);
        }
        // Beyond it, in the stored picture, what lies beyond it in the whole one (its edge again at
        // the picture's edge), so filtering across the piece's edge reads the same.
        int gutter = 0;
        for (int j = -1; j <= p.h; ++j)
            for (int i = -1; i <= p.w; ++i) {
                if (i >= 0 && i < p.w && j >= 0 && j < p.h) continue;
                const int x = std::clamp(p.x + i, 0, k.w - 1), y = std::clamp(p.y + j, 0, k.h - 1);
                gutter += stored.argb[size_t(p.sy + j) * stored.w + p.sx + i] != whole.argb[size_t(y) * k.w + x];
            }
        EXPECT_EQ(gutter, 0) << "gutter pixels unlike the whole picture's";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, Trimming, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TrimCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// The glove sheets, most of the day care's pixels, are stored as their frames' gloves.
TEST(Trimming, TheGloveSheetsAreStoredAsEachFramesGloves) {
    for (int v = 1; v <= 4; ++v) {
        const Asset* a = findAsset("gfx/SceneGameDayCare1/SarungTangan" + std::to_string(v) + ".png");
        ASSERT_NE(a, nullptr);
        const std::string png = a->make();
        const Trim t = readTrim(png);
        EXPECT_EQ(t.pieces.size(), 8u);
        const Picture stored = decodeStoredPng(png);
        EXPECT_LT(double(stored.w) * stored.h, 0.15 * t.w * t.h) << v;
    }
}

}  // namespace
