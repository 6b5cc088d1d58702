// The sticker book in-process: backgrounds, brush painting read back from the canvas,
// stickers placed and dragged, the trash, the strips and the drawing sound.
#include "drawing/PaletteStrips.h"
#include "drawing/SceneGameStickerBooks.h"
#include "test_drawing_fixture.h"

using namespace eng;

namespace {

// The colour the book paints with when no brush has been chosen, and the one it returns to on
// re-entering brush mode.
const Color3B kOrange{255, 153, 51};
const Vec2 kBG{73, 390};
// Switches between brush and sticker mode on each tap; the book opens in brush mode, so one tap
// reaches the stickers and a second returns to the brushes.
const Vec2 kMode{73, 262};
const Vec2 kTrash{73, 134};
const Vec2 kRight{977, 74};
const Vec2 kLeft{195, 74};

// Call open() first in each test: stickerCell() and alphaAt() read through the book pointer it
// sets. That pointer does not own the scene.
class StickerBook : public DrawingFixture {
protected:
    SceneGameStickerBooks* open() {
        start("SceneGameStickerBooks");
        // Waits out the opening, during which the book is frozen.
        wait(1.2);
        book = running<SceneGameStickerBooks>();
        EXPECT_NE(book, nullptr);
        EXPECT_FALSE(book->frozen);
        return book;
    }
    // Sticker cell k of the sticker strip at its start.
    Vec2 stickerCell(int k) const {
        // The strip starts at x 236, cells are 150 wide and 75 reaches a cell's middle.
        // Unscrolled, cell 0 is tapped at x 311 and cell 1 at 461; a negative scroll offset shifts
        // both left.
        return {236 + book->stickerStrip->getContentOffset().x + 150 * k + 75, 70};
    }
    void stroke(Vec2 a, Vec2 b) {
        down(a);
        move(b);
        up(b);
        step();
    }
    // Alpha 0 means the canvas has no paint at that point.
    int alphaAt(Vec2 p) { return at(book->canvas->newImage(), p).a; }

    SceneGameStickerBooks* book = nullptr;
};

TEST_F(StickerBook, TheBackgroundButtonCyclesThroughFiveScenes) {
    open();
    // The book opens on background 1, so the fifth tap wraps from 5 to 1 and the sixth shows the
    // cycle going on.
    const int expected[] = {2, 3, 4, 5, 1, 2};
    for (int n : expected) {
        // Asked for ahead of the tap, so the tap's frame does not decode it.
        const std::string next = "gfx/SceneGameStickerBooks/BG" + std::to_string(n) + ".png";
        EXPECT_NE(TextureCache::get().find(next), nullptr) << next;
        ASSERT_TRUE(book->nextBackground);
        EXPECT_EQ(book->nextBackground->path(), next);
        tap(kBG);
        EXPECT_EQ(book->backgroundNumber, n);
        EXPECT_EQ(book->background->getTexture()->path(),
                  "gfx/SceneGameStickerBooks/BG" + std::to_string(n) + ".png");
    }
    EXPECT_EQ(effectCount("sfx/buttonbg"), 6);
}

TEST_F(StickerBook, TheLastPlacedStickerOnTopWinsTheGrab) {
    open();
    tap(kMode);
    ASSERT_TRUE(book->stickerStrip->isVisible());
    tap(stickerCell(0));
    tap(stickerCell(1));
    wait(1.1);
    ASSERT_EQ(book->placedStickers.size(), 2u);
    EXPECT_FLOAT_EQ(book->placedStickers[1]->getScale(), 0.5f);
    // Both stickers rest at (512, 384), so this touch lies over the two of them and only their
    // order decides the grab.
    down({512, 384});
    EXPECT_EQ(book->draggedSticker, 1);
    // This path crosses x 600 at about y 438, so the alpha probe at (600, 440) lies where a brush
    // would have left paint.
    move({700, 500});
    up({700, 500});
    EXPECT_EQ(book->draggedSticker, -1);
    EXPECT_EQ(book->placedStickers[1]->getPosition(), Vec2(700, 500));
    EXPECT_EQ(book->placedStickers[0]->getPosition(), Vec2(512, 384));
    // Sticker mode does not paint.
    EXPECT_EQ(alphaAt({600, 440}), 0);
}

TEST_F(StickerBook, BrushModePaintsAndNeverGrabsAStickerOrPaintsNearTheEdges) {
    open();
    tap(kMode);
    tap(stickerCell(2));
    wait(1.1);
    tap(kMode);
    ASSERT_TRUE(book->brushStrip->isVisible());
    // Starts exactly on the placed sticker, which must stay put while the paint passes over it.
    stroke({512, 384}, {700, 384});
    EXPECT_EQ(book->placedStickers[0]->getPosition(), Vec2(512, 384));
    const Image img = book->canvas->newImage();
    EXPECT_TRUE(near(at(img, {600, 384}), kOrange, 40));
    EXPECT_EQ(at(img, {600, 500}).a, 0);
    // Within 150 of the left or bottom edge nothing is painted.
    stroke({140, 400}, {100, 600});
    stroke({300, 140}, {600, 100});
    // A new image is needed because the earlier one predates these strokes. The probes are the
    // strokes' midpoints, (120, 500) and (450, 120).
    const Image after = book->canvas->newImage();
    EXPECT_EQ(at(after, {120, 500}).a, 0);
    EXPECT_EQ(at(after, {450, 120}).a, 0);
}

TEST_F(StickerBook, AStrokeKeepsOneLoopingDrawSoundUntilTheFingerLifts) {
    open();
    down({300, 300});
    // Ten moves, each with its own frame; a sound started per move would be counted ten times.
    for (int i = 1; i <= 10; ++i) {
        move({300.0f + 20 * i, 300});
        step();
    }
    EXPECT_EQ(count("\"op\":\"effect\"", "\"name\":\"sfx/draw\",\"loop\":true"), 1);
    // Kept now because lifting the finger resets the field.
    const unsigned id = book->drawingSound;
    EXPECT_NE(id, SceneGameStickerBooks::kNoDrawingSound);
    up({500, 300});
    EXPECT_EQ(book->drawingSound, SceneGameStickerBooks::kNoDrawingSound);
    // The closing brace ends the number, so id 1 cannot match id 12.
    EXPECT_EQ(count("\"op\":\"stop\"", "\"id\":" + std::to_string(id) + "}"), 1);
    stroke({300, 500}, {600, 500});
    EXPECT_EQ(count("\"op\":\"effect\"", "\"name\":\"sfx/draw\",\"loop\":true"), 2);
}

TEST_F(StickerBook, TheTrashHidesTheStickersAndWipesThePaintButKeepsTheBackground) {
    open();
    tap(kBG);
    tap(kBG);
    // Painted before the switch to stickers, since sticker mode leaves no paint; (450, 300),
    // probed after the trash, is its midpoint.
    stroke({300, 300}, {600, 300});
    tap(kMode);
    tap(stickerCell(0));
    wait(1.1);
    tap(kTrash);
    EXPECT_EQ(book->backgroundNumber, 3);
    EXPECT_FALSE(book->placedStickers[0]->isVisible());
    EXPECT_FALSE(book->stickersPlaced);
    EXPECT_EQ(alphaAt({450, 300}), 0);
    // A hidden sticker cannot be grabbed any more.
    down({512, 384});
    EXPECT_EQ(book->draggedSticker, -1);
    up({512, 384});
}

TEST_F(StickerBook, TheArrowsStopAtEachStripsEndsAndBrushModeRestartsWithOrange) {
    open();
    EXPECT_FLOAT_EQ(book->brushStrip->getContentOffset().x, -2400);
    for (int i = 0; i < 6; ++i) tap(kRight);
    EXPECT_FLOAT_EQ(book->brushStrip->getContentOffset().x, strip::endOffset(strip::kStickerBrushes));
    EXPECT_FLOAT_EQ(strip::endOffset(strip::kStickerBrushes), -3620);
    // A red brush, then stickers, then back: the orange brush and its place again.
    const float x = 236 + book->brushStrip->getContentOffset().x + 120 * 30 + 60;
    tap({x, 60});
    EXPECT_EQ(book->brushIndex, 30);
    tap(kMode);
    for (int i = 0; i < 6; ++i) tap(kRight);
    EXPECT_FLOAT_EQ(book->stickerStrip->getContentOffset().x, -800);
    for (int i = 0; i < 6; ++i) tap(kLeft);
    EXPECT_FLOAT_EQ(book->stickerStrip->getContentOffset().x, 0);
    tap(kMode);
    EXPECT_EQ(book->brushIndex, palette::kStart);
    EXPECT_FLOAT_EQ(book->brushStrip->getContentOffset().x, -2400);
    EXPECT_EQ(Color3B(uint8_t(book->colourRed), uint8_t(book->colourGreen), uint8_t(book->colourBlue)),
              kOrange);
    for (int i = 0; i < 12; ++i) tap(kLeft);
    EXPECT_FLOAT_EQ(book->brushStrip->getContentOffset().x, 0);
}

}  // namespace
