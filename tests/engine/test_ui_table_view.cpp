// Table views: reusable cells while scrolling, offset limits, taps versus drags, clipping.
#include <set>

#include "eng/table_view.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// A strip of `count` cells of one size; each cell carries a sprite with tag 1, as a palette does.
class Strip : public TableViewDataSource, public TableViewDelegate {
public:
    Strip(int count, Size cell) : count_(count), cell_(cell) {}

    Size cellSizeForTable(TableView*) override { return cell_; }
    ssize_t numberOfCellsInTableView(TableView*) override { return count_; }
    // Takes a cell from the table's queue and makes a new one only when the queue is empty. A
    // queued cell may have shown another index before, so whatever depends on the index is set on
    // both paths.
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        ++asked;
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            // The cell does not know its new index yet, so the code here must go by `idx` and not
            // by the cell.
            EXPECT_EQ(cell->getIdx(), -1) << "a queued cell has been reset";
            EXPECT_NE(cell->getChildByTag(1), nullptr);
        } else {
            ++created;
            cell = TableViewCell::create();
            Sprite* s = solidSprite(int(cell_.width) - 10, int(cell_.height) - 10);
            s->setTag(1);
            cell->addChild(s);
        }
        // Set for reused cells too: one that was raised to 55 would otherwise stay raised at an
        // index that is not selected.
        cell->getChildByTag(1)->setPosition(cell_.width / 2, idx == selected ? 55 : 25);
        return cell;
    }
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        // The index is read before the reload, which can return this cell to the queue and reset
        // its index to -1.
        touched.push_back(int(cell->getIdx()));
        // As the palette does: reload in place so the raised cell follows the selection.
        selected = cell->getIdx();
        // Saved before the reload so that the strip can be put back where the user had scrolled
        // it.
        Vec2 offset = table->getContentOffset();
        table->reloadData();
        table->setContentOffset({offset.x, 0}, false);
    }
    void scrollViewDidScroll(TableView*) override { ++scrolls; }

    int count_;
    Size cell_;
    int asked = 0, created = 0, reused = 0, scrolls = 0;
    // Matches no index, so no cell is raised until one is touched.
    ssize_t selected = -1;
    std::vector<int> touched;
};

class TableViewTest : public UiTest {
protected:
    // The crayon strip: 600 x 180 at (345, 0), 36 cells of 75 x 162.
    TableView* makeStrip(Strip& strip) {
        // The reload comes last, once the direction, fill order and delegate are set, so the cells
        // are laid out with them. The table works through pointers to the strip, which must
        // therefore outlive its use.
        TableView* t = TableView::create(&strip, {600, 180});
        t->setDirection(TableView::Direction::HORIZONTAL);
        t->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        t->setDelegate(&strip);
        t->setPosition(345, 0);
        scene->addChild(t, 3);
        t->reloadData();
        return t;
    }
    // The set sorts the indices, so its first and last elements are the lowest and highest live
    // cells. It also drops duplicates, so two cells with one index would show up as a wrong size.
    static std::set<int> liveIndices(TableView* t) {
        std::set<int> s;
        for (TableViewCell* c : t->liveCells()) s.insert(int(c->getIdx()));
        return s;
    }
};

}  // namespace

TEST_F(TableViewTest, OnlyCellsInViewAreAliveAndCellsAreReused) {
    Strip strip(36, {75, 162});
    TableView* t = makeStrip(strip);
    // 600 / 75 is exactly 8 cells; cell 8 starts on the right edge and is not yet in view.
    EXPECT_EQ(liveIndices(t), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Scroll the whole strip in small steps, both ways.
    std::set<ssize_t> seen;
    // The furthest offset is 600 - 36 * 75 = -2100. A step of 13 does not divide 75, so cell edges
    // meet the view's edges at many different places.
    for (float x = 0; x >= -2100; x -= 13) {
        t->setContentOffset({x, 0});
        std::set<int> live = liveIndices(t);
        ASSERT_LE(live.size(), 9u) << "at offset " << x;
        // At x = -13 the first cell is 0 and the last is ceil(613 / 75) - 1 = 8. That is nine
        // cells, one cut at each end, which is also the limit checked above.
        int first = int(-x / 75), last = int(std::ceil((-x + 600) / 75)) - 1;
        EXPECT_EQ(*live.begin(), first) << "at offset " << x;
        EXPECT_EQ(*live.rbegin(), last) << "at offset " << x;
        EXPECT_EQ(int(live.size()), last - first + 1) << "no gaps";
        for (TableViewCell* c : t->liveCells()) {
            EXPECT_EQ(c->getPosition(), Vec2(c->getIdx() * 75.0f, 0));
            seen.insert(c->getIdx());
        }
    }
    for (float x = -2100; x <= 0; x += 29) t->setContentOffset({x, 0});
    EXPECT_EQ(seen.size(), 36u);
    EXPECT_LE(strip.created, 10) << "cells are reused, not made anew";
    EXPECT_GT(strip.reused, 50);
    // Cells waiting in the queue must not pile up as children of the container.
    EXPECT_LE(t->getContainer()->getChildren().size(), 9u);
    // The way back stops at -12, since the next step of 29 would pass 0. Cell 0 is still partly in
    // view there, while cell 20 is far outside and has no live cell.
    EXPECT_NE(t->cellAtIndex(0), nullptr);
    EXPECT_EQ(t->cellAtIndex(20), nullptr);
}

TEST_F(TableViewTest, ContentOffsetIsClampedToTheStrip) {
    struct Case {
        int cells;
        float cellWidth;
        float asked, expected;
    };
    // The lower limit is the view's width less the strip's: 600 - 36 * 120 = -3720. Four cells of
    // 75 make only 300, so the limit is 0 and the strip cannot move.
    const Case cases[] = {
        {36, 75, -1500, -1500},  {36, 75, -5000, -2100},  {36, 75, 300, 0},
        {36, 120, -2400, -2400}, {36, 120, -9999, -3720}, {4, 75, -100, 0},  // shorter than the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " x " << c.cellWidth << " asked " << c.asked);
        Strip strip(c.cells, {c.cellWidth, 162});
        TableView* t = makeStrip(strip);
        t->setContentOffset({c.asked, 40});
        EXPECT_FLOAT_EQ(t->getContentOffset().x, c.expected);
        EXPECT_FLOAT_EQ(t->getContentOffset().y, 0) << "a horizontal strip does not move sideways";
        EXPECT_FLOAT_EQ(t->maxContainerOffset().x, 0);
        EXPECT_FLOAT_EQ(t->minContainerOffset().x, std::min(0.0f, 600 - c.cells * c.cellWidth));
        // The table is taken out before this pass's strip goes out of scope, and so it cannot
        // overlap the next one.
        t->removeFromParent();
    }
}

TEST_F(TableViewTest, AnimatedOffsetArrivesInAFewFrames) {
    Strip strip(36, {75, 162});
    TableView* t = makeStrip(strip);
    t->setContentOffset({-400, 0}, true);
    // The call only starts the move; the offset changes as frames are stepped.
    EXPECT_FLOAT_EQ(t->getContentOffset().x, 0);
    step(3);
    EXPECT_LT(t->getContentOffset().x, 0);
    EXPECT_GT(t->getContentOffset().x, -400);
    step(10);
    EXPECT_FLOAT_EQ(t->getContentOffset().x, -400);
    // 400 / 75 is 5.33, so cell 5 is the first one partly in view.
    EXPECT_EQ(*liveIndices(t).begin(), 5);
}

TEST_F(TableViewTest, TapTouchesTheCellAndDragScrolls) {
    Strip strip(36, {75, 162});
    TableView* t = makeStrip(strip);
    t->setContentOffset({-150, 0});

    tap({345 + 80, 60});  // container x 230: cell 3
    ASSERT_EQ(strip.touched, (std::vector<int>{3}));
    EXPECT_FLOAT_EQ(t->getContentOffset().x, -150) << "the reload keeps the offset";
    // The cell is looked up again because the reload in the touch handler may have given index 3
    // to a different cell.
    EXPECT_EQ(t->cellAtIndex(3)->getChildByTag(1)->getPositionY(), 55) << "the selected cell is raised";

    tap({100, 60});        // left of the view
    tap({345 + 80, 200});  // above it
    EXPECT_EQ(strip.touched.size(), 1u);

    // A drag scrolls with the finger and touches nothing.
    touchDown({700, 60});
    touchMove({705, 60});
    EXPECT_FLOAT_EQ(t->getContentOffset().x, -150) << "small wobbles are not a scroll";
    // This is 20 points from the start, past the limit of 10, so scrolling begins. The move counts
    // from the last position, 705, and so adds 25; the earlier wobble of 5 is not made up.
    touchMove({680, 60});
    touchMove({600, 60});
    touchMove({560, 60});
    float dragged = t->getContentOffset().x;
    EXPECT_FLOAT_EQ(dragged, -150 - 25 - 80 - 40) << "each move after the first 10 points counts";
    touchUp({560, 60});
    // Lifting after a drag must not count as a tap on the cell under the finger.
    EXPECT_EQ(strip.touched.size(), 1u);
    step(120);  // it glides on after release and comes to rest
    EXPECT_LT(t->getContentOffset().x, dragged);
    EXPECT_FALSE(t->isScrolling());
    EXPECT_GT(strip.scrolls, 0);

    // With touch off nothing is claimed.
    t->setTouchEnabled(false);
    int below = 0;
    // Added after touch is switched off, to show that the tap over the strip now goes on to
    // another listener.
    addCatchAll(below);
    tap({345 + 80, 60});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(strip.touched.size(), 1u);
}

TEST_F(TableViewTest, FlingPastTheEndSpringsBackWhenBounceable) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounceable" : "not bounceable");
        Strip strip(36, {75, 162});
        TableView* t = makeStrip(strip);
        t->setBounceable(bounce);
        touchDown({500, 60});
        // The strip starts at its upper limit of 0, so dragging right by 300 points pulls against
        // the end at once.
        for (int x = 500; x <= 800; x += 30) touchMove({float(x), 60});
        if (bounce)
            EXPECT_GT(t->getContentOffset().x, 0) << "pulled past the start";
        else
            EXPECT_FLOAT_EQ(t->getContentOffset().x, 0);
        touchUp({800, 60});
        step(90);
        // Both kinds end at 0: the bounceable strip has to spring back within these frames, the
        // other never left.
        EXPECT_FLOAT_EQ(t->getContentOffset().x, 0);
        t->removeFromParent();
    }
}

TEST_F(TableViewTest, VerticalTopDownPutsTheFirstCellAtTheTop) {
    Strip strip(10, {200, 50});
    TableView* t = TableView::create(&strip, {200, 120});
    t->setDirection(TableView::Direction::VERTICAL);
    t->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    scene->addChild(t);
    t->reloadData();
    // Ten cells of 50 make 500 in a view of 120, so the lower limit is -380. At that offset the
    // top of the container meets the top of the view.
    EXPECT_FLOAT_EQ(t->minContainerOffset().y, 120 - 500);
    EXPECT_FLOAT_EQ(t->getContentOffset().y, t->minContainerOffset().y) << "it opens at the first cell";
    // The container's top edge is at the view's top: cell 0 shows there.
    EXPECT_EQ(liveIndices(t), (std::set<int>{0, 1, 2}));
    TableViewCell* first = t->cellAtIndex(0);
    // Cell 0 is the topmost, so its lower edge is at 500 - 50 = 450. With the offset of -380 that
    // becomes 70, and the cell fills 70..120, right up to the view's top.
    EXPECT_FLOAT_EQ(first->getPositionY(), 450);
    EXPECT_FLOAT_EQ(t->getContainer()->convertToWorldSpace(first->getPosition()).y, 70);
}

TEST_F(TableViewTest, DrawingIsClippedToTheView) {
    Strip strip(36, {75, 162});
    TableView* t = makeStrip(strip);
    RecordingBackend backend;
    Renderer r(&backend);
    // Maps design points to pixels, so the clip rectangles recorded below are in pixels too.
    r.setProjection(Director::get().designToPixels());
    scene->visit(r, Affine(), 255);
    r.flush();
    // One clip is set on entering the view and a second call ends it. Fatal, because both entries
    // are read below.
    ASSERT_EQ(backend.clips.size(), 2u);
    // (345, 0)..(945, 180) in design space; pixels run down from the top of the 768-high frame.
    EXPECT_EQ(backend.clips[0].x, 345);
    EXPECT_EQ(backend.clips[0].y, 768 - 180);
    EXPECT_EQ(backend.clips[0].w, 600);
    EXPECT_EQ(backend.clips[0].h, 180);
    EXPECT_LT(backend.clips[1].w, 0) << "clipping is off again after the view";
    // Eight cells are in view and each draws one sprite.
    EXPECT_EQ(backend.quadCount(), 8);
    (void)t;
}
