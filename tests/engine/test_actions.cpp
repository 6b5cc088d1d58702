// Timed actions: relative moves add up, long chains fire on time, easings end where they should.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eng/actions.h"
#include "eng/director.h"
#include "eng/layer.h"
#include "eng/scheduler.h"
#include "eng/sprite.h"

using namespace eng;

namespace {

// Steps timed actions through a simulated clock and compares where nodes end up with hand-worked
// numbers. The fixture makes a fresh entered scene, tests hang nodes under it and give them
// actions, and frames() moves the shared Scheduler on by kDt, one sixtieth of a second, per step.
// Nothing moves between those steps, so a test picks the exact frame at which it looks. Director
// and Scheduler are global, which is why they are reset before a scene is built. The easing curves
// are plain functions and are tested without the fixture.
constexpr double kDt = 1.0 / 60.0;

class ActionsTest : public ::testing::Test {
protected:
    // The scene has to be entered before a test starts, because actions of nodes outside a running
    // scene do not advance.
    void SetUp() override {
        Director::get().reset();
        Scheduler::get().clear();
        scene = Scene::create();
        // The fixture's own reference, given back by release() in TearDown.
        scene->retain();
        scene->onEnter();
    }
    // Undoes SetUp in order: leave the scene, clean it up, drop the reference, then empty the
    // scheduler and the autorelease pool so nothing reaches the next test.
    void TearDown() override {
        scene->onExit();
        scene->cleanup();
        scene->release();
        Scheduler::get().clear();
        drainAutoreleasePool();
    }
    Node* addNode(Vec2 p = {}) {
        Node* n = Node::create();
        n->setPosition(p);
        scene->addChild(n);
        return n;
    }
    // The counter goes up after the update, so a callback that runs during the k-th update still
    // sees k - 1. Callbacks therefore record frame + 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Scheduler::get().update(kDt);
            ++frame;
        }
    }
    Scene* scene = nullptr;
    long frame = 0;
};

TEST_F(ActionsTest, RelativeActionsOnOneNodeAddUp) {
    Node* n = addNode({100, 100});
    // All three write the same position at once, so each may add only its own change since its
    // last step; setting start plus offset would wipe out the others.
    n->runAction(moveBy(1.0f, {200, 0}));
    n->runAction(jumpBy(1.0f, {0, 0}, 50, 2));
    n->runAction(bezierBy(1.0f, {0, 40}, {0, 40}, {0, 80}));
    frames(30);
    // Half way: the move is 100 along, the jump is at the end of its first hop (0 high),
    // the Bézier at its midpoint (0.375*40*2 + 0.125*80 = 40).
    EXPECT_NEAR(n->getPositionX(), 200, 0.01);
    EXPECT_NEAR(n->getPositionY(), 140, 0.01);
    // At the end x is 100 + 200 and y is 100 + 80: the jump lands at its starting height and adds
    // nothing.
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 180, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RotationsAddUpAndScaleIsAbsolute) {
    Node* n = addNode();
    n->setScale(3);
    // The turns overlap and the shorter one ends half way, yet the sum is 90 - 30 = 60. The scale
    // goes from 3 to 1 itself, not to 3 times 1.
    n->runAction(rotateBy(1.0f, 90));
    n->runAction(rotateBy(0.5f, -30));
    n->runAction(scaleTo(1.0f, 1.0f));
    frames(60);
    EXPECT_NEAR(n->getRotation(), 60, 1e-3);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
}

TEST_F(ActionsTest, MoveByAfterPlaceStartsFromThePlacedSpot) {
    Node* n = addNode({5, 5});
    // The move must read its start at its own turn: -100 + 50 = -50. A start read when the
    // sequence was launched would give 5 + 50 = 55.
    n->runAction(sequence({place({-100, 10}), moveBy(0.5f, {50, 0})}));
    frames(30);
    EXPECT_NEAR(n->getPositionX(), -50, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 10, 1e-3);
}

TEST_F(ActionsTest, JumpPeaksAboveTheLine) {
    Node* n = addNode();
    // One hop over one second peaks at half time, so frame 30 shows the full height of 30 and half
    // of the 100 across.
    n->runAction(jumpBy(1.0f, {100, 0}, 30, 1));
    frames(30);
    EXPECT_NEAR(n->getPositionY(), 30, 0.01);
    EXPECT_NEAR(n->getPositionX(), 50, 0.01);
}

TEST_F(ActionsTest, ToActionsReadTheirStartWhenTheyStart) {
    Node* n = addNode({0, 0});
    auto* fade = fadeTo(0.5f, 0);
    // The call changes the opacity right before the fade's turn, so a start value taken at
    // creation or at runAction would show up in the result.
    n->runAction(sequence({delay(0.5f), call([n] { n->setOpacity(100); }), fade}));
    frames(45);
    // 0.25 s into a fade from 100 (the value when it started) to 0.
    EXPECT_NEAR(n->getOpacity(), 50, 1);
}

// A long chain of delays and calls: every call fires in the frame its time falls in.
TEST_F(ActionsTest, NinetySecondChainFiresEveryCallOnItsFrame) {
    Node* n = addNode();
    std::vector<double> cueTimes;
    std::vector<long> firedFrames;
    std::vector<Action*> steps;
    double t = 0;
    // Each gap is a whole number of frames (3.75 s is 225, 0.05 s is 3), so every cue lands right
    // on a frame boundary, where a small rounding error shifts it by a frame. The nine add up to
    // 17.1 s, and the loop stops after 47 cues at 90.05 s.
    const double gaps[] = {3.75, 0.8, 1.6, 0.4, 2.65, 0.05, 6.4, 0.15, 1.3};
    for (int i = 0; t < 90; ++i) {
        double g = gaps[i % 9];
        t += g;
        cueTimes.push_back(t);
        steps.push_back(delay(float(g)));
        steps.push_back(call([&firedFrames, this] { firedFrames.push_back(frame + 1); }));
    }
    n->runAction(sequence(steps));
    // The five spare frames let a late cue show up as a wrong frame number instead of a missing
    // entry.
    frames(int(std::ceil(t / kDt)) + 5);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(firedFrames.size(), cueTimes.size());
    // Taking 1e-6 off before rounding up keeps a quotient such as 225.0000001 on frame 225 instead
    // of 226.
    for (size_t i = 0; i < cueTimes.size(); ++i) {
        // Frame k covers (k-1)/60 .. k/60; a cue at time c belongs to frame ceil(c*60).
        long expected = long(std::ceil(cueTimes[i] / kDt - 1e-6));
        EXPECT_EQ(firedFrames[i], expected) << "cue " << i << " at " << cueTimes[i];
    }
}

TEST_F(ActionsTest, InstantStepsRunInTheSameFrameAsTheirTurn) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(sequence({call([&] { ++calls; }), hide(), call([&] { ++calls; }), delay(0.1f), show()}));
    frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(n->isVisible());
    // The delay is six frames long and seven have now run, so show() has had its turn.
    frames(6);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionsTest, RepeatRunsFromAFreshStartAndSpawnLastsAsItsLongestPart) {
    Node* n = addNode();
    // Each round takes 0.5 s and returns to its start, so four rounds fill exactly the 120 frames
    // below and must be finished and gone on the last one.
    n->runAction(repeat(sequence({moveBy(0.25f, {10, 0}), moveBy(0.25f, {-10, 0})}), 4));
    auto* sp = spawn({delay(0.2f), moveBy(0.6f, {0, 60})});
    EXPECT_NEAR(sp->duration(), 0.6, 1e-6);
    n->runAction(sp);
    frames(120);
    EXPECT_NEAR(n->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, RepeatForeverRunsUntilStoppedAndStopFreezes) {
    Node* n = addNode();
    n->runAction(repeatForever(sequence({moveBy(0.5f, {10, 0}), moveBy(0.5f, {-10, 0})})));
    frames(600);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    // The 600 frames were ten whole rounds, back at 0. Fifteen more are half of the outward move,
    // hence x = 5 when it is stopped.
    frames(15);
    n->stopAllActions();
    float x = n->getPositionX();
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), x);
    EXPECT_NEAR(x, 5, 0.01);
}

// Removing a node cleans it up: the rest of its sequence does not run, and nothing dangles.
TEST_F(ActionsTest, RemoveSelfInsideASequenceIsSafe) {
    Node* n = addNode();
    bool after = false;
    // The node leaves while a second action on it is still running. The test holds no reference to
    // it, so from then on it looks at the scene's children and not at n.
    n->runAction(sequence({delay(0.1f), removeSelf(), call([&] { after = true; })}));
    n->runAction(moveBy(1.0f, {10, 0}));
    frames(10);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_FALSE(after);
    frames(10);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Node* loose = Node::create();
    // No parent holds the node yet, so the test has to.
    loose->retain();
    loose->runAction(moveBy(1.0f, {60, 0}));
    frames(30);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    // Half of the 60 after 30 frames in the scene: the time spent waiting outside does not count.
    frames(30);
    EXPECT_NEAR(loose->getPositionX(), 30, 0.01);
    loose->release();
}

TEST_F(ActionsTest, TimersFireOneIntervalAfterSchedulingThenEveryInterval) {
    Node* n = addNode();
    std::vector<long> at;
    // The first tick comes after a full interval, not at once: 1 s is frame 60, and the one-off
    // 0.2 s is frame 12.
    n->schedule([&](float) { at.push_back(frame + 1); }, 1.0f, "tick");
    std::vector<long> once;
    n->scheduleOnce([&](float) { once.push_back(frame + 1); }, 0.2f, "once");
    frames(185);
    EXPECT_EQ(at, (std::vector<long>{60, 120, 180}));
    EXPECT_EQ(once, (std::vector<long>{12}));
}

struct EaseCase {
    const char* name;
    float (*fn)(float);
};

// Fixes the rate so that the two-argument ease::in fits the one-argument pointer in EaseCase.
float easeInRate3(float t) { return ease::in(t, 3); }

TEST(Easings, StartAtZeroAndEndExactlyAtOne) {
    const EaseCase cases[] = {{"backIn", ease::backIn},       {"backOut", ease::backOut},
                              {"bounceOut", ease::bounceOut}, {"sineIn", ease::sineIn},
                              {"sineOut", ease::sineOut},     {"sineInOut", ease::sineInOut},
                              {"in3", easeInRate3}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.fn(0.0f), 0.0f, 1e-6) << c.name;
        // Exact, not near: an end slightly off 1 would leave an eased action off its target.
        EXPECT_EQ(c.fn(1.0f), 1.0f) << c.name;
    }
    // Overshoot and bounce shapes.
    EXPECT_LT(ease::backIn(0.2f), 0.0f);
    EXPECT_GT(ease::backOut(0.8f), 1.0f);
    EXPECT_NEAR(ease::sineInOut(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(ease::in(0.5f, 2), 0.25f, 1e-6);
    // Counts the steps of 0.01 where the curve falls; a curve that only rises would give 0.
    int dips = 0;
    for (int i = 1; i < 100; ++i)
        if (ease::bounceOut(i / 100.0f) < ease::bounceOut((i - 1) / 100.0f)) ++dips;
    EXPECT_GT(dips, 0);
}

TEST_F(ActionsTest, EasedScaleEndsAtItsTarget) {
    Node* n = addNode();
    n->setScale(0);
    n->runAction(easeBackOut(scaleTo(0.4f, 1.0f)));
    // The action lasts 24 frames. Frame 20 is late enough to catch the overshoot above 1, and ten
    // more frames settle it on the target.
    frames(20);
    EXPECT_GT(n->getScale(), 1.0f);
    frames(10);
    EXPECT_FLOAT_EQ(n->getScale(), 1.0f);
}

}  // namespace

namespace {

// A cue that starts moves on several nodes starts them all on the same frame, wherever the
// nodes stand in the scheduler's order: parts of one character must not drift apart.
TEST_F(ActionsTest, ActionsStartedByACueStartTogetherOnEveryNode) {
    Node* conductor = addNode();
    Node* later = addNode();
    Node* earlier = addNode();
    // The long delays only give both nodes a running action beforehand, one begun before the
    // conductor's and one after it, so the cue has a node on either side.
    earlier->runAction(delay(5));
    conductor->runAction(sequence({delay(0.5f), call([=] {
                                       earlier->runAction(moveBy(1.0f, {60, 0}));
                                       later->runAction(moveBy(1.0f, {60, 0}));
                                   })}));
    later->runAction(delay(5));
    frames(30);
    // The cue fires on frame 30 and the moves advance from the next one: 15 frames of a
    // 60-per-second move make 15. A node that also stepped in the cue's own frame would stand at
    // 16.
    frames(15);
    EXPECT_FLOAT_EQ(earlier->getPositionX(), later->getPositionX());
    EXPECT_NEAR(later->getPositionX(), 15, 1e-3);
}

}  // namespace
