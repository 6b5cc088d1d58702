// Where the day care's pieces sit, in design points. Plain numbers only, so that the asset
// generator draws every picture for the very place the screens put it: the dirt on the lamb,
// each variant of hat, glasses, tie and shoes on the lamb's head, eyes, neck and hooves.
#pragma once

namespace daycare {

struct Point {
    float x, y;
};

// --- The bath ---

/// The sitting lamb's sheet: eight square frames, four per row, two rows, 0.2 s each.
constexpr Point kLambPlace{585, 437};
constexpr int kSheetFrame = 548;
constexpr int kSheetFrames = 8;
constexpr int kSheetColumns = 4;
constexpr float kSheetFrameSeconds = 0.2f;

/// The fifteen dirt spots: picture 1..4 of the dirt and its place on the lamb.
struct SpotPlace {
    int image;
    Point position;
};
constexpr SpotPlace kSpotPlaces[15] = {
    {1, {483, 487}}, {2, {643, 442}}, {3, {498, 289}}, {4, {610, 239}}, {2, {557, 320}},
    {1, {685, 380}}, {2, {446, 323}}, {3, {512, 580}}, {4, {713, 308}}, {2, {646, 298}},
    {1, {516, 240}}, {2, {510, 435}}, {3, {497, 360}}, {4, {617, 346}}, {2, {674, 520}},
};

/// The shower's stream inside the shower's own space.
constexpr Point kShowerStream{70, 719};

// --- Dress-up ---

/// The dress-up panel: five overlapping pieces, each showing its own window onto one rounded
/// board, placed 300 points right of where they come to rest in view.
struct PanelPiece {
    Point position;
    float rotation;  // clockwise degrees
    const char* picture;
};
constexpr PanelPiece kPanelPieces[5] = {
    {{1233, 371}, 0, "SceneGameDayCare1/PanelDressUp.png"},
    {{1361, 496}, 90, "SceneGameDayCare1/PanelDressUp2.png"},
    {{1233, 296}, 0, "SceneGameDayCare1/PanelDressUp3.png"},
    {{1361, 172}, -90, "SceneGameDayCare1/PanelDressUp4.png"},
    {{1233, 333}, 0, "SceneGameDayCare1/PanelDressUp5.png"},
};
constexpr int kPanelPieceW = 200, kPanelPieceH = 448;

/// Where each variant (1..4) of an item is put on, and its horizontal scale.
struct Wearing {
    Point position;
    float scaleX = 1;
};
constexpr Wearing kHatPlaces[4] = {{{573, 680}}, {{571, 683}}, {{572, 704}}, {{574, 694}, 0.9f}};
constexpr Wearing kGlassesPlaces[4] = {{{590, 540}}, {{575, 514}}, {{575, 514}}, {{575, 514}}};
constexpr Wearing kTiePlaces[4] = {{{574, 358}}, {{582, 366}}, {{582, 366}}, {{589, 348}}};
constexpr Wearing kShoesPlaces[4] = {{{569, 250}}, {{580, 250}}, {{580, 250}}, {{569, 250}}};
/// The glove sheets lie two points below the lamb's sheet.
constexpr Point kGlovesPlace{585, 435};

/// The parts of the lamb the clothes are drawn for, in design points: the middle of the two
/// eyes, the knot of the tie under the chin, the top of the head, the hind hooves and the
/// front hooves of sheet frame 0 (the front hooves lift in other frames).
constexpr Point kEyes{580, 527};
constexpr Point kChin{578, 428};
constexpr Point kHeadTop{580, 640};
constexpr Point kHindHoofLeft{500, 242};
constexpr Point kHindHoofRight{656, 242};
constexpr Point kFrontHoofLeft{432, 318};
constexpr Point kFrontHoofRight{732, 318};

}  // namespace daycare
