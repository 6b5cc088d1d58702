// The coloring book in-process: crayon strokes read back from the canvas pixels, brush taps
// through the region images, the tools and modes, the trash and the palette strips.
#include <cmath>
#include <fstream>

#include "drawing/PaletteStrips.h"
#include "drawing/SceneGameColoringBook.h"
#include "eng/texture.h"
#include "test_drawing_fixture.h"

using namespace eng;

namespace {

// The colour both modes start with. The tests compare it exactly with node tints, but with a
// tolerance of 40 with stamped canvas pixels.
const Color3B kOrange{255, 153, 51};
const Color3B kWhite{255, 255, 255};
const Color3B kRed{255, 0, 0};
// Design positions of the buttons. Each lies within 150 units of the left or bottom edge, where
// touches neither draw nor fill, so tapping a tool leaves the picture itself alone.
const Vec2 kSwitch{230, 70};
const Vec2 kEraser{73, 391};
const Vec2 kDot{73, 263};
const Vec2 kTrash{73, 135};
const Vec2 kRight{979, 74};
const Vec2 kLeft{310, 74};

// Tests call open() first, since the helpers read the running scene through book. Touches then go
// through the real input dispatch, and results are read from node tints or from a copy of the
// canvas.
class ColoringBook : public DrawingFixture {
protected:
    // The book with picture n, past its opening.
    SceneGameColoringBook* open(int n = 1) {
        // start() takes only a screen name, so the picture number travels through this global and
        // has to be set before the scene is built.
        CustomVar::indeksGambar = n;
        start("SceneGameColoringBook");
        // 96 frames, on top of the one start() steps; the check of frozen below confirms that the
        // opening is over.
        wait(1.6);
        book = running<SceneGameColoringBook>();
        // Google Test's ASSERT macros need a function returning void, so this helper has to use
        // EXPECT.
        EXPECT_NE(book, nullptr);
        EXPECT_FALSE(book->frozen);
        return book;
    }
    // Copies the canvas at each call, so an image taken before a stroke does not show it. Its
    // lower-left pixel is design (0, 0), as at() expects.
    Image canvasPixels() { return book->canvas->newImage(); }

    // A design point inside region k (1-based) on its shape, or (-1, -1).
    Vec2 pointOn(int k) {
        // Regions are numbered from 1 but stored from 0, so region 1 is regions[0]. The region
        // must have loaded, as its sprite and image are both used here.
        Sprite* r = book->regions[k - 1];
        const Texture* t = book->regionImages[k - 1].get();
        const int w = t->width(), h = t->height();
        // From the middle outwards, so the point is well inside.
        for (int ring = 0; ring < std::max(w, h) / 2; ++ring)
            for (int dy = -ring; dy <= ring; ++dy)
                for (int dx = -ring; dx <= ring; ++dx) {
                    const int x = w / 2 + dx, y = h / 2 + dy;
                    // Keeps the 5 by 5 window below inside the image: with x from 2 to w - 3, its
                    // columns run from 0 to w - 1 at most.
                    if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) continue;
                    bool solid = true;
                    // All 25 pixels around the point must be fully opaque, so a small rounding in
                    // the conversions cannot move the tap onto a transparent pixel. A pixel takes
                    // four bytes and the fourth is its alpha.
                    for (int oy = -2; oy <= 2 && solid; ++oy)
                        for (int ox = -2; ox <= 2 && solid; ++ox)
                            solid = t->pixels()[(size_t(y + oy) * w + x + ox) * 4 + 3] == 255;
                    // Image rows count from the top and node space from the bottom, so y is
                    // flipped, and the halves aim at the pixel's centre. In an image 100 high, row
                    // 10 becomes 89.5.
                    if (solid) return r->convertToWorldSpace({x + 0.5f, h - y - 0.5f});
                }
        // No opaque 5 by 5 block was found; a caller can tell by the negative x.
        return {-1, -1};
    }

    // The crayon cell k of the visible part of the crayon strip (cells 20..27 at the start).
    Vec2 crayonCell(int k) {
        // The strip's view begins at x 345, cells are 75 wide and scrolling makes the offset
        // negative. With cell 20 leftmost the offset is -1500, so cell 23 is at 345 - 1500 + 1725
        // + 37.5 = 607.5. A cell scrolled out of view gives an x outside the strip.
        const float x = 345 + book->crayonStrip->getContentOffset().x + 75 * k + 37.5f;
        return {x, 60};
    }

    // Not owned here. After Director::reset() it must not be used until open() has set it again.
    SceneGameColoringBook* book = nullptr;
};

// --- Crayon mode ---

TEST_F(ColoringBook, AFastDiagonalDragLeavesOneStampPerUnitAndAnUnbrokenLine) {
    open();
    const Vec2 from{200, 200}, to{900, 700};
    down(from);
    // Read after the touch began, and no frame is stepped before the second reading, so the
    // difference holds just the quads submitted by the move.
    const int before = renderer->quadsSubmitted;
    move(to);  // the whole stroke in one frame
    const int stamps = renderer->quadsSubmitted - before;
    up(to);
    // The line spans 700 by 500 units, a length of about 860.2, so 861 stamps are expected.
    const float d = (to - from).length();
    EXPECT_EQ(stamps, int(std::ceil(d)));

    const Image img = canvasPixels();
    ASSERT_TRUE(img.valid());
    // Samples every half unit along the line, finer than a pixel, so a gap between stamps cannot
    // slip between two samples.
    for (float t = 0; t <= 1.0f; t += 0.5f / d) {
        Vec2 p = from + (to - from) * t;
        ASSERT_TRUE(near(at(img, p), kOrange, 40)) << "gap at " << p.x << "," << p.y;
    }
    // At x 600 the line is at about y 486, so this point is well clear of it and must still be
    // paper.
    EXPECT_TRUE(near(at(img, {600, 300}), kWhite));
}

TEST_F(ColoringBook, TouchesNearTheLeftOrBottomEdgeNeitherDrawNorFill) {
    open();
    // The first two points lie exactly on 150, which shows that the limit itself still counts as
    // edge.
    const Vec2 edges[] = {{150, 400}, {400, 150}, {120, 600}, {600, 20}};
    for (Vec2 p : edges) {
        tap(p);
        EXPECT_TRUE(near(at(canvasPixels(), {std::max(p.x, 1.0f), std::max(p.y, 1.0f)}), kWhite))
            << p.x << "," << p.y;
    }
    tap(kSwitch);
    ASSERT_EQ(book->brushMode, 1);
    for (Vec2 p : edges) tap(p);
    EXPECT_EQ(book->background->getColor(), kWhite);
    for (int k = 0; k < book->regionCount; ++k) EXPECT_EQ(book->regions[k]->getColor(), kWhite);
    // A fill plays this sound, so none in the log means no tap was taken as a fill.
    EXPECT_EQ(effectCount("sfx/cat"), 0);
}

TEST_F(ColoringBook, ADragFromTheEdgeIntoThePictureDraws) {
    open();
    down({160, 100});
    step();
    move({400, 400});
    up({400, 400});
    const Image img = canvasPixels();
    EXPECT_TRUE(near(at(img, {400, 400}), kOrange, 40));
    // The midpoint between (160, 100) and (400, 400): the move draws the way to its end point, not
    // just a stamp there.
    EXPECT_TRUE(near(at(img, {280, 250}), kOrange, 40));
}

// --- Brush mode ---

TEST_F(ColoringBook, ABrushTapTintsTheRegionUnderTheFinger) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        open(n);
        tap(kSwitch);
        for (int k = 1; k <= book->regionCount; ++k) {
            Vec2 p = pointOn(k);
            ASSERT_GE(p.x, 0) << "region " << k << " has no solid pixel";
            // Taps this close to the left or bottom edge are ignored, so such a region cannot be
            // checked by its most central point.
            if (p.x <= 150 || p.y <= 150) continue;
            tap(p);
            std::string tinted;
            // Lists each region that is orange, so a failure message shows which one took the tap
            // instead.
            for (int j = 1; j <= book->regionCount; ++j)
                if (book->regions[j - 1]->getColor() == kOrange) tinted += std::to_string(j) + " ";
            EXPECT_EQ(book->regions[k - 1]->getColor(), kOrange)
                << "region " << k << " at " << p.x << "," << p.y << " tinted " << tinted;
            // Back to white, so the next tap's list shows only its own result.
            book->regions[k - 1]->setColor(kWhite);
        }
        // No tap on a region may have fallen through to the background.
        EXPECT_EQ(book->background->getColor(), kWhite);
        // Ends this picture's scene before the next one is opened in the same test.
        Director::get().reset();
    }
}

TEST_F(ColoringBook, AZeroPixelFallsThroughToTheNextRegionAndFinallyToTheBackground) {
    open(5);
    tap(kSwitch);
    // A point inside the first region's box but off its shape, on a later region's shape.
    Vec2 through{-1, -1};
    int hit = -1;
    // The grid starts at 160 to stay out of the edge band, and all three loops stop once hit is
    // set.
    for (int y = 160; y < 700 && hit < 0; y += 3)
        for (int x = 160; x < 1000 && hit < 0; x += 3) {
            const Vec2 p{float(x), float(y)};
            if (!book->regions[0]->getBoundingBox().containsPoint(p)) continue;
            // The region number counts from 1, and the point has to be in that region's own node
            // space.
            if (book->tapOnNonTransparent(1, book->regions[0]->convertToNodeSpace(p))) continue;
            for (int k = 2; k <= book->regionCount && hit < 0; ++k)
                if (book->tapOnNonTransparent(k, book->regions[k - 1]->convertToNodeSpace(p))) {
                    // k rises from 2, so hit is the lowest-numbered region with a solid pixel
                    // here, the one that should win the tap once region 1 lets it through.
                    through = p;
                    hit = k;
                }
        }
    ASSERT_GT(hit, 1);
    tap(through);
    EXPECT_EQ(book->regions[0]->getColor(), kWhite);
    EXPECT_EQ(book->regions[hit - 1]->getColor(), kOrange);
    EXPECT_EQ(book->background->getColor(), kWhite);

    // Off every shape: the background takes the colour.
    tap({880, 560});
    EXPECT_EQ(book->background->getColor(), kOrange);
    // One sound for the region and one for the background: falling through several regions still
    // counts as a single fill.
    EXPECT_EQ(effectCount("sfx/cat"), 2);
}

TEST_F(ColoringBook, AMissingRegionImageIsLeftOutAndTheBookStillWorks) {
    CustomVar::indeksGambar = 1;
    // Picture 1 read from a copy of the assets without its second region.
    const std::string assets = dir + "/assets";
    // Directories are recreated and files are linked, so entries can be taken out of the copy
    // without touching the real assets.
    for (const auto& e : std::filesystem::recursive_directory_iterator(PIMMY_ASSETS_DIR)) {
        const std::string to = assets + "/" + std::filesystem::relative(e.path(), PIMMY_ASSETS_DIR).string();
        if (e.is_directory())
            std::filesystem::create_directories(to);
        else
            std::filesystem::create_symlink(e.path(), to);
    }
    const std::string shapes = assets + "/gfx/SceneGameColoringBooks/";
    std::filesystem::remove(shapes + "Line1Shape2.png");
    // The link has to go before the file is written, because opening it for writing would follow
    // the link and overwrite the real picture.
    std::filesystem::remove(shapes + "Line1Shape3.png");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // book loads it. Shape 2 is now absent and shape 3 is present but undecodable.
    std::ofstream(shapes + "Line1Shape3.png") << "not a picture at all";
    // Textures cached from the full assets would otherwise hide the missing files.
    TextureCache::get().removeAll();
    Files::setAssetRoot(assets);
    open(1);
    Files::setAssetRoot(PIMMY_ASSETS_DIR);
    // Later loads must not be served textures that came from the cut-down copy.
    TextureCache::get().removeAll();
    // A shape that fails to load keeps its slot as null, so the later regions keep their numbers.
    // Code that walks the regions has to allow for that.
    EXPECT_EQ(book->regions[1], nullptr);
    EXPECT_EQ(book->regions[2], nullptr);
    tap(kSwitch);
    Vec2 p = pointOn(1);
    tap(p);
    EXPECT_EQ(book->regions[0]->getColor(), kOrange);
    // This tap lies off the shapes, so the search has to get past both null slots before it
    // reaches the background.
    tap({880, 560});
    EXPECT_EQ(book->background->getColor(), kOrange);
}

// --- Tools and modes ---

TEST_F(ColoringBook, TheEraserPaintsWhiteUntilACrayonIsTouched) {
    open();
    EXPECT_TRUE(book->dotPulsing());
    tap(kEraser);
    EXPECT_TRUE(book->eraserActive());
    EXPECT_FALSE(book->dotPulsing());
    down({300, 400});
    move({500, 400});
    up({500, 400});
    EXPECT_TRUE(near(at(canvasPixels(), {400, 400}), kWhite));

    // Touching a crayon picks its colour and ends the eraser in one go. The same stroke as before
    // then has to come out red.
    tap(crayonCell(23));
    EXPECT_FALSE(book->eraserActive());
    EXPECT_TRUE(book->dotPulsing());
    EXPECT_EQ(book->crayonIndex, 23);
    down({300, 400});
    move({500, 400});
    up({500, 400});
    EXPECT_TRUE(near(at(canvasPixels(), {400, 400}), kRed, 40));
}

TEST_F(ColoringBook, TheEraserInBrushModeTintsRegionsWhite) {
    open();
    tap(kSwitch);
    const Vec2 p = pointOn(2);
    tap(p);
    ASSERT_EQ(book->regions[1]->getColor(), kOrange);
    tap(kEraser);
    // The eraser works within brush mode, unlike the dot toggle, which leaves it.
    EXPECT_EQ(book->brushMode, 1);
    tap(p);
    EXPECT_EQ(book->regions[1]->getColor(), kWhite);
}

TEST_F(ColoringBook, TheDotToggleCyclesSizesAndLeavesBrushMode) {
    open();
    tap(kSwitch);
    ASSERT_EQ(book->brushMode, 1);
    EXPECT_FALSE(book->dotPulsing());
    tap(kDot);
    EXPECT_EQ(book->buttonDot->getSelectedIndex(), 1);
    EXPECT_EQ(book->brushMode, 0);
    // The switch button holds its own index, which has to follow brushMode when another button
    // changes the mode.
    EXPECT_EQ(book->buttonSwitch->getSelectedIndex(), 0);
    EXPECT_TRUE(book->canvas->isVisible());
    EXPECT_TRUE(book->crayonStrip->isVisible());
    EXPECT_FALSE(book->brushStrip->isVisible());
    EXPECT_FALSE(book->regions[0]->isVisible());
    EXPECT_TRUE(book->dotPulsing());
    EXPECT_EQ(book->dot->getTexture()->path(), "gfx/SceneGameColoringBooks/dot20.png");
    tap(kDot);
    // The sizes run 20, 30 and then wrap to 10.
    EXPECT_EQ(book->dot->getTexture()->path(), "gfx/SceneGameColoringBooks/dot30.png");
    tap(kDot);
    EXPECT_EQ(book->dot->getTexture()->path(), "gfx/SceneGameColoringBooks/dot10.png");
}

TEST_F(ColoringBook, SwitchingModesKeepsBothPicturesAndEachModesColour) {
    open();
    down({300, 400});
    move({500, 400});
    up({500, 400});
    tap(kSwitch);
    EXPECT_FALSE(book->canvas->isVisible());
    EXPECT_TRUE(book->regions[0]->isVisible());
    // A brush of another colour, then a region tinted with it.
    const float x = 345 + book->brushStrip->getContentOffset().x + 120 * 23 + 60;
    // With the offset at -2400 this is 345 - 2400 + 2760 + 60 = 765, inside the visible strip.
    tap({x, 60});
    EXPECT_EQ(book->brushIndex, 23);
    const Vec2 p = pointOn(2);
    tap(p);
    EXPECT_EQ(book->regions[1]->getColor(), kRed);

    tap(kSwitch);
    EXPECT_EQ(book->brushMode, 0);
    // These fields hold the colour of the mode now showing. The brush was red, so orange here
    // means the crayon's colour was kept apart and put back.
    EXPECT_EQ(Color3B(uint8_t(book->colourRed), uint8_t(book->colourGreen), uint8_t(book->colourBlue)),
              kOrange);
    EXPECT_TRUE(near(at(canvasPixels(), {400, 400}), kOrange, 40));
    tap(kSwitch);
    EXPECT_EQ(Color3B(uint8_t(book->colourRed), uint8_t(book->colourGreen), uint8_t(book->colourBlue)), kRed);
    EXPECT_EQ(book->regions[1]->getColor(), kRed);
}

TEST_F(ColoringBook, TheTrashClearsTheCanvasAndEveryTintWhicheverModeShows) {
    open();
    down({300, 400});
    move({500, 400});
    up({500, 400});
    tap(kSwitch);
    tap(pointOn(2));
    tap({880, 560});
    ASSERT_EQ(book->background->getColor(), kOrange);
    // Tapped in brush mode, while the canvas is hidden, so the stroke has to be wiped without
    // being on screen.
    tap(kTrash);
    EXPECT_TRUE(near(at(canvasPixels(), {400, 400}), kWhite));
    EXPECT_EQ(book->background->getColor(), kWhite);
    for (int k = 0; k < book->regionCount; ++k) EXPECT_EQ(book->regions[k]->getColor(), kWhite);
    EXPECT_EQ(effectCount("sfx/sobek"), 1);
    // Searches the children afresh at each call, because the node is expected to be gone by the
    // second one.
    auto trash = [this] {
        for (Node* n : book->getChildren())
            if (n->getName() == "trash") return n;
        // The cast gives both returns the type Node*, which the lambda's deduced return type
        // needs.
        return static_cast<Node*>(nullptr);
    };
    EXPECT_NE(trash(), nullptr);
    wait(1.0);
    EXPECT_EQ(trash(), nullptr);
}

TEST_F(ColoringBook, TheArrowsStopAtEachStripsEnds) {
    open();
    // More taps than the strip needs, so the extra ones push against its end.
    for (int i = 0; i < 12; ++i) tap(kRight);
    // 36 cells of 75 make 2700, less the 600 in view. The brush strip's end below follows the same
    // way: 36 times 120 is 4320, less 600 gives -3720.
    EXPECT_FLOAT_EQ(book->crayonStrip->getContentOffset().x, -2100);
    for (int i = 0; i < 12; ++i) tap(kLeft);
    EXPECT_FLOAT_EQ(book->crayonStrip->getContentOffset().x, 0);
    tap(kSwitch);
    EXPECT_FLOAT_EQ(book->brushStrip->getContentOffset().x, -2400);
    for (int i = 0; i < 12; ++i) tap(kRight);
    EXPECT_FLOAT_EQ(book->brushStrip->getContentOffset().x, -3720);
    // The arrows move only the strip that is showing.
    EXPECT_FLOAT_EQ(book->crayonStrip->getContentOffset().x, 0);
}

TEST(ColoringPalette, HoldsThirtySixColoursStartingWithOrangeAtTwenty) {
    int r[36], g[36], b[36];
    palette::fill(r, g, b);
    EXPECT_EQ(palette::colour(palette::kStart), Color3B(255, 153, 51));
    // Colours repeat within the palette, so a colour alone does not identify its index.
    EXPECT_EQ(palette::colour(17), palette::colour(1));
    EXPECT_EQ(palette::colour(10), Color3B(27, 189, 255));
    EXPECT_EQ(r[35], 51);
    EXPECT_EQ(b[35], 102);
    // One past the last index gives white.
    EXPECT_EQ(palette::colour(36), Color3B::WHITE);
}

}  // namespace
