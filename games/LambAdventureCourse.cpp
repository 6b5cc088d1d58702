/*
 * Holds the lamb adventure's fixed tables and answers lookups without keeping any changing state:
 * the gaps for a draw, the landing area and the verdict for a score.
 */
#include "games/LambAdventureCourse.h"

namespace adventure {

const SceneryLayer kScenery[4] = {
    {"sky", "SceneGameLambAdventure/Background.png", 384, 0.25f},
    {"mountains", "SceneGameLambAdventure/Gunung.png", 269, 0.5f},
    {"backWater", "SceneGameLambAdventure/Air2Belakang.png", 114, 1.0f},
    {"frontWater", "SceneGameLambAdventure/Air1Depan.png", 114, 1.0f},
};

namespace {

// Row draws: index r - 1 lists the boxes hidden.
const std::vector<std::vector<int>> kRowAGaps = {{1}, {2}, {3}, {1, 3}};
const std::vector<std::vector<int>> kRowBGaps = {{1}, {2}, {3}, {1, 3}, {}};

const std::vector<std::vector<int>>& gapsOf(int row) {
    return row == kRowA ? kRowAGaps : kRowBGaps;
}

struct Band {
    int fromScore;
    int result;
};
// Highest first, since the first band reached wins: 12 misses 20 and 15, then meets 10 and gives
// 3.
const Band kBands[] = {{20, 5}, {15, 4}, {10, 3}, {5, 2}, {1, 1}};

}  // namespace

std::vector<int> hiddenBoxes(int row, int r) {
    const auto& gaps = gapsOf(row);
    // Rejects a draw outside the table before r - 1 becomes an index; the empty answer hides no
    // box.
    if (r < 1 || r > int(gaps.size())) return {};
    return gaps[size_t(r - 1)];
}

int highestDraw(int row) {
    return int(gapsOf(row).size());
}

eng::Rect landingRect(eng::Vec2 lamb, eng::Size size) {
    // `lamb` is the centre: at x 100, a width of 80 gives 80 to 120.
    return {lamb.x - size.width / 4, lamb.y - size.height / 2, size.width / 2, size.height};
}

int resultForScore(int score) {
    for (const Band& b : kBands)
        if (score >= b.fromScore) return b.result;
    return 0;
}

}  // namespace adventure
