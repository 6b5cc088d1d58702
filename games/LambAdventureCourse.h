// The lamb adventure's course as data: the scenery strips and their parallax, the two rows of
// boxes, the gaps a row may get, the lamb's landing rectangle and the score's result bands.
#pragma once

#include <vector>

#include "eng/base.h"

namespace adventure {

/// One scenery strip: three copies 1024 apart, sliding by `share` of each jump.
struct SceneryLayer {
    const char* name;
    const char* image;
    float y;
    float share;
};
constexpr int kSky = 0, kMountains = 1, kBackWater = 2, kFrontWater = 3;
extern const SceneryLayer kScenery[4];
constexpr int kCopies = 3;
constexpr float kCopyX[kCopies] = {512, 1536, 2560};
constexpr float kStripWidth = 1024;
/// A copy whose x is below this has slid off the left edge.
constexpr float kWrapBelow = -512;

constexpr int kBoxesPerRow = 5;
constexpr float kBoxY = 176;
constexpr float kSlot = 190;
/// Twelve slots: five boxes of row A, an empty slot, five boxes of row B, an empty slot.
constexpr float kCourseLength = 2280;
constexpr float kRowAX = 95;
constexpr float kRowBX = 1235;

/// The lamb's place and the two jumps: slide distance (negative, the world moves left),
/// duration and hop height.
constexpr float kLambX = 100, kLambY = 296;
struct Jump {
    float distance;
    float seconds;
    float height;
};
constexpr Jump kBigJump{-2 * kSlot, 0.5f, 100};
constexpr Jump kSmallJump{-kSlot, 0.3f, 50};

constexpr int kRowA = 1, kRowB = 2;
/// The boxes of `row` (kRowA or kRowB) that draw `r` hides: row A draws 1..4, row B 1..5.
/// Boxes 0 and 4 are never hidden, so no two gaps are ever side by side.
std::vector<int> hiddenBoxes(int row, int r);
/// The highest draw of a row (4 for row A, 5 for row B; row B's 5 hides none).
int highestDraw(int row);

/// Where the lamb must touch a box: the middle half of its width, its whole height.
eng::Rect landingRect(eng::Vec2 lamb, eng::Size size);

/// The results screen's verdict for a score: 0; 1 for 1-4; 2 for 5-9; 3 for 10-14; 4 for
/// 15-19; 5 for 20 or more.
int resultForScore(int score);

}  // namespace adventure
