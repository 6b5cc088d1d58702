// Drawing order, touch priority and swallowing, bounding boxes and the design policies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/director.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"
#include "eng/sprite.h"
#include "eng/texture.h"

using namespace eng;

namespace {

// Remembers the texture of every geometry call, so the drawing order can be read back.
class RecordingBackend : public RenderBackend {
public:
    int targetWidth() const override { return 1024; }
    int targetHeight() const override { return 768; }
    void clear(Color4B) override {}
    // One name is noted per quad, not per call: six indices make a quad, so a batch with ni = 300
    // adds 50 names. A null texture is noted as "rect".
    void drawGeometry(Texture* t, BlendMode, const Vertex* v, int n, const int*, int ni) override {
        for (int q = 0; q < ni / 6; ++q) order.push_back(t ? t->path() : "rect");
        vertices.insert(vertices.end(), v, v + n);
    }
    void setClip(int, int, int, int) override {}
    void setTarget(Texture*) override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void present() override {}
    std::vector<std::string> order;
    std::vector<Vertex> vertices;
};

// The pixels are opaque white, so any tint seen in the vertices comes from the sprite. The path
// serves as the label that RecordingBackend notes.
Texture* texture(const char* name, int w = 10, int h = 10) {
    Texture* t = Texture::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
    t->setPath(name);
    return t;
}

// Director and Scheduler are shared by the whole process, so they are reset around each test.
// Otherwise a scene or a scheduled callback of one test could run in the next.
class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::get().reset();
        Director::get().setFrameSize({1024, 768});
        Director::get().setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
        scene = Scene::create();
        Director::get().runWithScene(scene);
        // One frame is stepped here, so a test body starts with a scene that has already been
        // through a frame.
        Director::get().step(1.0 / 60);
    }
    void TearDown() override {
        Director::get().reset();
        Scheduler::get().clear();
    }
    Scene* scene = nullptr;
};

// A child with negative z is drawn even before its own parent. "c" is added after "top" but has
// the lower z, so it goes with its equals "a" and "b", in the order they were added.
TEST_F(SceneGraphTest, EqualZDrawsInTheOrderAddedAndNegativeZFirst) {
    Node* parent = Sprite::createWithTexture(texture("parent"));
    scene->addChild(parent);
    parent->addChild(Sprite::createWithTexture(texture("a")), 0);
    parent->addChild(Sprite::createWithTexture(texture("b")), 0);
    parent->addChild(Sprite::createWithTexture(texture("top")), 1);
    parent->addChild(Sprite::createWithTexture(texture("c")), 0);
    parent->addChild(Sprite::createWithTexture(texture("under")), -1);
    RecordingBackend backend;
    Renderer r(&backend);
    scene->visit(r, Affine(), 255);
    // The renderer gathers quads into batches, so the recorded order is complete only after the
    // flush.
    r.flush();
    EXPECT_EQ(backend.order, (std::vector<std::string>{"under", "parent", "a", "b", "c", "top"}));
}

TEST_F(SceneGraphTest, ConsecutiveQuadsOfOneTextureShareOneGeometryCall) {
    Texture* t = texture("shared");
    for (int i = 0; i < 50; ++i) scene->addChild(Sprite::createWithTexture(t));
    scene->addChild(Sprite::createWithTexture(texture("other")));
    RecordingBackend backend;
    Renderer r(&backend);
    scene->visit(r, Affine(), 255);
    r.flush();
    // A change of texture ends the batch: the 50 shared quads go in the first call and the single
    // "other" quad in the second. Names are noted per quad, hence 51.
    EXPECT_EQ(backend.drawCalls, 2);
    EXPECT_EQ(backend.order.size(), 51u);
}

TEST_F(SceneGraphTest, TintAndOpacityGoIntoVertexColours) {
    Sprite* s = Sprite::createWithTexture(texture("tinted"));
    s->setColor({255, 0, 0});
    s->setOpacity(128);
    scene->addChild(s);
    RecordingBackend backend;
    Renderer r(&backend);
    scene->visit(r, Affine(), 255);
    r.flush();
    // One sprite is one quad with four corners. The tint fills the colour channels and the opacity
    // becomes the alpha, unchanged because the scene is visited at full opacity 255.
    ASSERT_EQ(backend.vertices.size(), 4u);
    EXPECT_EQ(backend.vertices[0].color, (Color4B{255, 0, 0, 128}));
}

TEST_F(SceneGraphTest, BoundingBoxIncludesScaleAndRotation) {
    Sprite* s = Sprite::createWithTexture(texture("box", 100, 50));
    s->setPosition(200, 100);
    s->setScale(2);
    // The sprite is placed by its centre: 100 wide at scale 2 is 200, so its left edge is at 200 -
    // 100 = 100. The height is 50 * 2 = 100.
    EXPECT_NEAR(s->getBoundingBox().minX(), 100, 1e-3);
    EXPECT_NEAR(s->getBoundingBox().size.height, 100, 1e-3);
    s->setRotation(90);
    Rect b = s->getBoundingBox();
    // A quarter turn swaps the sides of the 200 x 100 box, and the centre stays at x = 200.
    EXPECT_NEAR(b.size.width, 100, 1e-3);
    EXPECT_NEAR(b.size.height, 200, 1e-3);
    EXPECT_NEAR(b.midX(), 200, 1e-3);
}

TEST_F(SceneGraphTest, RotationIsClockwise) {
    Node* n = Node::create();
    n->setRotation(90);
    // With y pointing up, a clockwise quarter turn takes a point on the right, (10, 0), to
    // straight below, (0, -10). Turning the other way would give +10.
    Vec2 p = n->convertToWorldSpace({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

struct TouchLog {
    std::vector<std::string> calls;
};

// The value of claim is what onTouchBegan returns, that is, whether the listener takes the touch.
// The log is captured by reference and must outlive every touch sent to the node; the name is
// copied.
EventListenerTouchOneByOne* listenerOn(Node* n, const std::string& name, TouchLog& log, bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [&log, name, claim](Touch*, Event*) {
        log.calls.push_back(name + ".began");
        return claim;
    };
    l->onTouchEnded = [&log, name](Touch*, Event*) { log.calls.push_back(name + ".ended"); };
    n->addEventListener(l);
    return l;
}

TEST_F(SceneGraphTest, TouchesReachTheTopmostNodeFirstAndSwallowingStopsThem) {
    TouchLog log;
    Node* bottom = Node::create();
    Node* top = Node::create();
    // The top node is added first, so only its higher z can put it in front. Neither node is given
    // a size and the listeners test no position, so the drawing order alone decides who is asked
    // first.
    scene->addChild(top, 5);
    scene->addChild(bottom, 0);
    listenerOn(bottom, "bottom", log, true, true);
    listenerOn(top, "top", log, true, true);
    // Both points name one place, with y counted from opposite edges of the 768 high screen: 768 -
    // 10 = 758.
    InputDispatcher::get().touchBegan(0, {10, 10}, {10, 758});
    InputDispatcher::get().touchEnded(0, {10, 10}, {10, 758});
    EXPECT_EQ(log.calls, (std::vector<std::string>{"top.began", "top.ended"}));
}

TEST_F(SceneGraphTest, AnUnclaimedOrUnswallowedTouchGoesOn) {
    TouchLog log;
    Node* bottom = Node::create();
    Node* middle = Node::create();
    Node* top = Node::create();
    scene->addChild(bottom);
    scene->addChild(middle);
    scene->addChild(top);
    listenerOn(bottom, "bottom", log, true, true);
    listenerOn(middle, "middle", log, true, false);
    listenerOn(top, "top", log, false, true);
    InputDispatcher::get().touchBegan(0, {1, 1}, {1, 767});
    InputDispatcher::get().touchEnded(0, {1, 1}, {1, 767});
    // "top" refuses the touch, so it hears no end and its swallowing has no effect. "middle"
    // claims without swallowing, so "bottom" is asked too, and both claimers get the end in the
    // same order.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"top.began", "middle.began", "bottom.began", "middle.ended",
                                                   "bottom.ended"}));
}

TEST_F(SceneGraphTest, NoInputReachesEitherScreenDuringAFade) {
    TouchLog log;
    Scene* next = Scene::create();
    listenerOn(next, "next", log, true, true);
    Director::get().replaceScene(next, 0.5f);
    Director::get().step(1.0 / 60);
    InputDispatcher::get().touchBegan(0, {1, 1}, {1, 767});
    EXPECT_TRUE(log.calls.empty());
    // The fade lasts 0.5 s, which is 30 frames at 60 a second. With the step above this makes 32
    // frames, a little past its end, so the second touch must get through.
    for (int i = 0; i < 31; ++i) Director::get().step(1.0 / 60);
    InputDispatcher::get().touchBegan(0, {1, 1}, {1, 767});
    EXPECT_EQ(log.calls, (std::vector<std::string>{"next.began"}));
}

TEST_F(SceneGraphTest, ReplacementTakesEffectOnTheNextFrameAndReleasesTheOldScene) {
    Scene* old = Director::get().getRunningScene();
    // The test keeps a reference of its own, so that the old scene can still be looked at after
    // the director has dropped it. The count of 1 below is this one, given up by the last line.
    old->retain();
    Scene* next = Scene::create();
    Director::get().replaceScene(next);
    EXPECT_EQ(Director::get().getRunningScene(), old);
    Director::get().step(1.0 / 60);
    EXPECT_EQ(Director::get().getRunningScene(), next);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->referenceCount(), 1);
    old->release();
}

struct PolicyCase {
    float w, h;
    ResolutionPolicy expected;
    float visibleWidth;
    float barX;  // left bar in pixels
};

// The app's start-up rule: fixed height, switching to show-all when wider than 4:3.
TEST(DesignPolicy, VisibleAreasOfTheCommonScreens) {
    // At 1280 x 800 the scale is 800 / 768, so the picture is about 1066.7 pixels wide and each
    // bar about 106.7. At 1920 x 1080 it is 1440 wide with bars of 240. 1280 x 1024 is narrower
    // than 4:3 and shows 1280 / (1024 / 768) = 960 units.
    const PolicyCase cases[] = {
        {1024, 768, ResolutionPolicy::FixedHeight, 1024, 0},
        {1280, 800, ResolutionPolicy::ShowAll, 1024, (1280 - 1024 * 800.0f / 768) / 2},
        {1920, 1080, ResolutionPolicy::ShowAll, 1024, (1920 - 1024 * 1080.0f / 768) / 2},
        {1280, 1024, ResolutionPolicy::FixedHeight, 960, 0},
    };
    Director& d = Director::get();
    for (const auto& c : cases) {
        d.setFrameSize({c.w, c.h});
        d.setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
        // The fixed-height policy must be set first, because the window width it yields is what is
        // tested. For 1280 x 800 it is 1228.8, more than 1024, so the policy changes.
        if (d.getWinSize().width > 1024) d.setDesignResolution({1024, 768}, ResolutionPolicy::ShowAll);
        EXPECT_EQ(d.getResolutionPolicy(), c.expected) << c.w << "x" << c.h;
        EXPECT_NEAR(d.getVisibleSize().width, c.visibleWidth, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(d.getVisibleSize().height, 768, 0.01);
        EXPECT_NEAR(d.getVisibleOrigin().x, 0, 0.01);
        // The design origin (bottom left) maps to the bottom-left pixel of the picture area.
        Vec2 px = d.designToView({0, 0});
        EXPECT_NEAR(px.x, c.barX, 0.5) << c.w << "x" << c.h;
        Vec2 back = d.viewToDesign(px);
        EXPECT_NEAR(back.x, 0, 0.01);
        EXPECT_NEAR(back.y, 0, 0.01);
    }
    // The director outlives this test, which has no fixture to reset it, so the usual frame and
    // policy are put back.
    d.setFrameSize({1024, 768});
    d.setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
}

}  // namespace
