// The games' clocks: their digits are drawn in the app's word look, white in a brown outline,
// so they hold on a coloured panel like every other word on the screens.
#include <optional>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "eng/image.h"

namespace {

struct Clock {
    const char* screen;
    int x0, x1, yTop, yBottom;  // screenshot pixels round the digits, clear of the clock face
};
constexpr Clock kClocks[] = {
    {"SceneGamePaintTheLamb", 310, 460, 48, 100},
    {"SceneGameLambAdventure", 445, 600, 640, 696},
};

// Pixels of the outline's brown among the digits.
int outlinePixels(const eng::Image& im, const Clock& c) {
    int n = 0;
    for (int y = c.yTop; y < c.yBottom; ++y)
        for (int x = c.x0; x < c.x1; ++x) {
            const uint8_t* px = &im.rgba[(size_t(y) * im.width + x) * 4];
            if (std::abs(px[0] - 74) + std::abs(px[1] - 52) + std::abs(px[2] - 38) < 24) ++n;
        }
    return n;
}

}  // namespace

TEST(TimerLabels, DigitsAreOutlinedInBrown) {
    for (const Clock& c : kClocks) {
        SCOPED_TRACE(c.screen);
        apptest::Run r = apptest::runPimmy(std::string("timer-") + c.screen, "wait 1.5\nshot clock.png\n",
                                           std::string("--start ") + c.screen);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::optional<eng::Image> im = eng::loadImageFile(r.dir + "/clock.png");
        ASSERT_TRUE(im && im->valid());
        EXPECT_GT(outlinePixels(*im, c), 400);
    }
}
