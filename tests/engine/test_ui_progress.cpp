// Bar progress displays: the percentage decides the drawn part of the sprite; progress actions.
#include "eng/actions.h"
#include "eng/progress_timer.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

class ProgressTest : public UiTest {
protected:
    // A 200 x 100 display with its lower-left corner at the origin, drawn with an identity projection.
    ProgressTimer* makeBar() {
        ProgressTimer* bar = ProgressTimer::create(solidSprite(200, 100));
        bar->setType(ProgressTimer::Type::BAR);
        bar->setAnchorPoint({0, 0});
        return bar;
    }
    RecordingBackend draw(ProgressTimer* bar) {
        RecordingBackend backend;
        Renderer r(&backend);
        bar->visit(r, Affine(), 255);
        r.flush();
        return backend;
    }
};

}  // namespace

TEST_F(ProgressTest, PercentageDrivesTheDrawnPart) {
    struct Case {
        Vec2 mid, rate;
        float percent;
        Rect drawn;  // in points; the projection is the identity
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, 0, {}},                // nothing yet
        {{0, 0}, {1, 0}, 25, {0, 0, 50, 100}},  // reveals from the left
        {{0, 0}, {1, 0}, 100, {0, 0, 200, 100}},
        {{1, 0}, {1, 0}, 25, {150, 0, 50, 100}},     // from the right
        {{0.5f, 0}, {1, 0}, 50, {50, 0, 100, 100}},  // from the middle out
        {{0, 0}, {0, 1}, 40, {0, 0, 200, 40}},       // from the bottom up
        {{0, 1}, {0, 1}, 40, {0, 60, 200, 40}},      // from the top down
        {{0, 0}, {1, 1}, 50, {0, 0, 100, 50}},       // both axes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mid (" << c.mid.x << "," << c.mid.y << ") rate (" << c.rate.x
                                        << "," << c.rate.y << ") " << c.percent << "%");
        ProgressTimer* bar = makeBar();
        bar->setMidpoint(c.mid);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        RecordingBackend b = draw(bar);
        if (c.drawn.size.width == 0) {
            EXPECT_EQ(b.quadCount(), 0);
            continue;
        }
        ASSERT_EQ(b.quadCount(), 1);
        Rect got = b.bounds();
        EXPECT_NEAR(got.minX(), c.drawn.minX(), 1e-3);
        EXPECT_NEAR(got.maxX(), c.drawn.maxX(), 1e-3);
        EXPECT_NEAR(got.minY(), c.drawn.minY(), 1e-3);
        EXPECT_NEAR(got.maxY(), c.drawn.maxY(), 1e-3);
        // The texture is cut the same way, not squeezed: u follows x.
        for (const Vertex& v : b.calls[0].vertices) EXPECT_NEAR(v.u, v.x / 200, 1e-4);
    }
}

TEST_F(ProgressTest, ContentSizeIsTheSpritesAndPercentageIsClamped) {
    ProgressTimer* bar = makeBar();
    EXPECT_EQ(bar->getContentSize(), Size(200, 100));
    bar->setPercentage(140);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-3);
    EXPECT_EQ(bar->getPercentage(), 0);
}

TEST_F(ProgressTest, ProgressToStartsFromTheValueWhenItRuns) {
    ProgressTimer* bar = makeBar();
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    scene->addChild(bar);
    ActionInterval* fill = progressTo(1.0f, 100);
    bar->setPercentage(20);  // after the action was made, before it runs
    bar->runAction(fill);
    step(30);
    EXPECT_NEAR(bar->getPercentage(), 60, 0.01);
    step(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_NEAR(draw(bar).bounds().size.width, 200, 1e-3);

    bar->runAction(sequence({progressFromTo(0.5f, 80, 30), progressTo(0.5f, 50)}));
    step(15);
    EXPECT_NEAR(bar->getPercentage(), 55, 0.01);
    step(15);
    EXPECT_NEAR(bar->getPercentage(), 30, 0.01);
    step(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
}

TEST_F(ProgressTest, ProgressActionOnAnotherNodeDoesNothing) {
    Sprite* s = solidSprite(10, 10);
    scene->addChild(s);
    s->runAction(progressTo(0.1f, 100));
    step(10);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}
