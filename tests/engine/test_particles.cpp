// Particle emitter: preset values, emission and its limits, free-moving particles, physics,
// interpolation and the quads handed to the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "eng/director.h"
#include "eng/dump.h"
#include "eng/layer.h"
#include "eng/particles.h"
#include "eng/renderer.h"
#include "eng/scheduler.h"

using namespace eng;

namespace {

// One frame at 60 per second. Expected counts below follow from it: a rate of 60 gives one
// particle a frame.
constexpr double kFrame = 1.0 / 60.0;

// Keeps every quad the renderer submits, with the batch it came in.
class CaptureBackend : public RenderBackend {
public:
    // One submitted quad, rebuilt from four consecutive vertices. Tests read position and size
    // from the corners, after the node transforms have been applied.
    struct Quad {
        Vec2 corner[4];  // bottom-left, bottom-right, top-right, top-left
        Color4B color;
        Vec2 centre() const {
            return {(corner[0].x + corner[2].x) * 0.5f, (corner[0].y + corner[2].y) * 0.5f};
        }
        // Length of the bottom edge. Particles are drawn as squares, so this is the drawn size,
        // emitter scale included, and it does not change with spin.
        float edge() const { return (corner[1] - corner[0]).length(); }
    };
    struct Batch {
        Texture* texture;
        BlendMode mode;
        int quads;
    };
    std::vector<Quad> quads;
    std::vector<Batch> batches;

    int targetWidth() const override { return 1024; }
    int targetHeight() const override { return 768; }
    void clear(Color4B) override {}
    void drawGeometry(Texture* texture, BlendMode mode, const Vertex* v, int vertexCount, const int*,
                      int) override {
        // The indices are ignored: quads are taken to arrive as runs of four vertices, so 80
        // vertices count as 20 quads.
        batches.push_back({texture, mode, vertexCount / 4});
        for (int i = 0; i + 3 < vertexCount; i += 4) {
            Quad q;
            for (int k = 0; k < 4; ++k) q.corner[k] = {v[i + k].x, v[i + k].y};
            // The first vertex speaks for the whole quad; a colour that differed between corners
            // would go unnoticed.
            q.color = v[i].color;
            quads.push_back(q);
        }
    }
    void setClip(int, int, int, int) override {}
    void setTarget(Texture*) override {}
    // No picture is kept, so there is nothing to read back.
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void present() override {}
};

void expectColor(Color4F actual, Color4F expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// A running scene of the default 1024 x 768 design, stepped through the director.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::get().reset();
        Director::get().setFrameSize({1024, 768});
        Director::get().setDesignResolution({1024, 768}, ResolutionPolicy::FixedHeight);
        scene = Scene::create();
        Director::get().runWithScene(scene.get());
        // A step of zero length lets the director take up the scene without advancing any time, so
        // the frame counts in the tests start from nothing. The assertion after it stops a test
        // whose scene never became the running one.
        Director::get().step(0);
        ASSERT_EQ(Director::get().getRunningScene(), scene.get());
    }
    void TearDown() override { Director::get().reset(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::get().step(kFrame);
    }

    // What the scene hands to the renderer now (design space, no projection).
    CaptureBackend capture() {
        // The backend is declared before the renderer that points to it, so it outlives the
        // renderer. Visiting only collects quads; without the flush the last batch could be absent
        // from the result.
        CaptureBackend b;
        Renderer r(&b);
        scene->visit(r, Affine(), 255);
        r.flush();
        return b;
    }

    // A plain emitter with steady, variance-free particles: long life, no motion.
    ParticleSystem* still(int total, float rate) {
        ParticleSystem* ps = ParticleSystem::create(total);
        ps->setEmissionRate(rate);
        ps->setLife(100);
        // A hundred seconds outlasts the steps taken by the tests that keep this life, so their
        // particle counts change only through births and the cap.
        ps->setStartSize(4);
        // A marker value rather than a size: particles keep the size they were born with.
        ps->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        return ps;
    }

    RefPtr<Scene> scene;
};

// --- Presets ---

struct PresetRow {
    // Expected values of one preset. The rows are filled in by position, so a field that is moved
    // or inserted here must be moved or inserted in each row too.
    const char* name;
    // A factory rather than an emitter, so each test gets a fresh one and its overrides do not
    // leak into the next.
    std::function<ParticleSystem*()> make;
    int total;
    float duration;
    Vec2 gravity;
    float speed, speedVar;
    float radial, radialVar;
    float tangential, tangentialVar;
    float angle, angleVar;
    float life, lifeVar;
    float startSize, startSizeVar;
    Color4F startColor, startColorVar;
    Color4F endColor, endColorVar;
    // Particles per second. Flower, sun and fireworks use total / life (250 / 4 = 62.5), the
    // explosion total / duration (700 / 0.1 = 7000), and rain has a value of its own.
    float rate;
    bool additive;
    Vec2 posVar;
};

const std::vector<PresetRow>& presetRows() {
    // Built on the first call and then shared, so callers may keep references to the rows.
    static const std::vector<PresetRow> rows = {
        {"flower",
         ParticleSystem::createFlower,
         250,
         -1,
         {0, 0},
         80,
         10,
         -60,
         0,
         15,
         0,
         90,
         360,
         4,
         1,
         30,
         10,
         {0.5f, 0.5f, 0.5f, 1},
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0, 0, 0, 1},
         {0, 0, 0, 0},
         62.5f,
         true,
         {0, 0}},
        {"sun",
         ParticleSystem::createSun,
         350,
         -1,
         {0, 0},
         20,
         5,
         0,
         0,
         0,
         0,
         90,
         360,
         1,
         0.5f,
         30,
         10,
         {0.76f, 0.25f, 0.12f, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 1},
         {0, 0, 0, 0},
         350,
         true,
         {0, 0}},
        {"explosion",
         ParticleSystem::createExplosion,
         700,
         0.1f,
         {0, 0},
         70,
         40,
         0,
         0,
         0,
         0,
         90,
         360,
         5,
         2,
         15,
         10,
         {0.7f, 0.1f, 0.2f, 1},
         {0.5f, 0.5f, 0.5f, 0},
         {0.5f, 0.5f, 0.5f, 0},
         {0.5f, 0.5f, 0.5f, 0},
         7000,
         false,
         {0, 0}},
        {"rain",
         ParticleSystem::createRain,
         1000,
         -1,
         {10, -10},
         130,
         30,
         0,
         1,
         0,
         1,
         -90,
         5,
         4.5f,
         0,
         4,
         2,
         {0.7f, 0.8f, 1, 1},
         {0, 0, 0, 0},
         {0.7f, 0.8f, 1, 0.5f},
         {0, 0, 0, 0},
         20,
         false,
         {512, 0}},
        {"fireworks",
         ParticleSystem::createFireworks,
         400,
         -1,
         {0, -90},
         180,
         50,
         0,
         0,
         0,
         0,
         90,
         20,
         3.5f,
         1,
         8,
         2,
         {0.55f, 0.45f, 0.55f, 0.5f},
         {0.45f, 0.45f, 0.45f, 0.15f},
         {0.1f, 0.1f, 0.1f, 0},
         {0.1f, 0.1f, 0.1f, 0},
         400 / 3.5f,
         true,
         {0, 0}},
    };
    return rows;
}

TEST_F(ParticleTest, PresetsHaveTheirTableValues) {
    for (const PresetRow& row : presetRows()) {
        SCOPED_TRACE(row.name);
        // The RefPtr holds the emitter while it is examined, since it is never added to a scene.
        RefPtr<ParticleSystem> ps = row.make();
        EXPECT_EQ(ps->getTotalParticles(), row.total);
        EXPECT_FLOAT_EQ(ps->getDuration(), row.duration);
        EXPECT_EQ(ps->getGravity(), row.gravity);
        EXPECT_FLOAT_EQ(ps->getSpeed(), row.speed);
        EXPECT_FLOAT_EQ(ps->getSpeedVar(), row.speedVar);
        EXPECT_FLOAT_EQ(ps->getRadialAccel(), row.radial);
        EXPECT_FLOAT_EQ(ps->getRadialAccelVar(), row.radialVar);
        EXPECT_FLOAT_EQ(ps->getTangentialAccel(), row.tangential);
        EXPECT_FLOAT_EQ(ps->getTangentialAccelVar(), row.tangentialVar);
        EXPECT_FLOAT_EQ(ps->getAngle(), row.angle);
        EXPECT_FLOAT_EQ(ps->getAngleVar(), row.angleVar);
        EXPECT_FLOAT_EQ(ps->getLife(), row.life);
        EXPECT_FLOAT_EQ(ps->getLifeVar(), row.lifeVar);
        EXPECT_FLOAT_EQ(ps->getStartSize(), row.startSize);
        EXPECT_FLOAT_EQ(ps->getStartSizeVar(), row.startSizeVar);
        expectColor(ps->getStartColor(), row.startColor, "start colour");
        expectColor(ps->getStartColorVar(), row.startColorVar, "start colour variance");
        expectColor(ps->getEndColor(), row.endColor, "end colour");
        expectColor(ps->getEndColorVar(), row.endColorVar, "end colour variance");
        EXPECT_FLOAT_EQ(ps->getEmissionRate(), row.rate);
        EXPECT_EQ(ps->isBlendAdditive(), row.additive);
        EXPECT_EQ(ps->getPosVar(), row.posVar);

        // Shared by every preset.
        EXPECT_FLOAT_EQ(ps->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
        EXPECT_FLOAT_EQ(ps->getStartSpin(), 0);
        EXPECT_FLOAT_EQ(ps->getStartSpinVar(), 0);
        EXPECT_EQ(ps->getPosition(), Vec2(512, 384));
        // Compared by pointer: the presets share one texture object, which is what lets their
        // quads be batched together.
        EXPECT_EQ(ps->getTexture(), ParticleSystem::defaultTexture());
        EXPECT_TRUE(ps->isActive());
        EXPECT_EQ(ps->getParticleCount(), 0);
        EXPECT_FALSE(ps->isAutoRemoveOnFinish());
    }
}

TEST_F(ParticleTest, DefaultTextureIsASoftWhiteDot) {
    Texture* t = ParticleSystem::defaultTexture();
    ASSERT_NE(t, nullptr);
    ASSERT_GT(t->width(), 4);
    ASSERT_EQ(t->width(), t->height());
    const auto& px = t->pixels();
    int n = t->width();
    // Rows are n texels wide with four bytes each; offset 3 is the alpha byte.
    auto alpha = [&](int x, int y) { return px[(size_t(y) * n + x) * 4 + 3]; };
    EXPECT_GT(alpha(n / 2, n / 2), 200);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(n - 1, n - 1), 0);
    // Fades out towards the rim rather than a hard disc.
    int mid = alpha(n / 2 + n / 4, n / 2);
    // This texel lies halfway from the centre to the rim. A hard disc would give nearly full alpha
    // here, and a dot that is too small would give nearly none.
    EXPECT_GT(mid, 20);
    EXPECT_LT(mid, 200);
    // The AND is 255 only if all three channels are. Transparent texels must be white as well, or
    // filtering could blend a dark fringe into the dot.
    for (size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i] & px[i + 1] & px[i + 2], 255);
}

TEST_F(ParticleTest, OverridesKeepThePresetEmissionRate) {
    for (const PresetRow& row : presetRows()) {
        SCOPED_TRACE(row.name);
        RefPtr<ParticleSystem> ps = row.make();
        // None of these setters may recompute the rate. Derived again from total / life, it would
        // become 15 / 0.3 = 50.
        ps->setLife(0.3f);
        ps->setLifeVar(0);
        ps->setTotalParticles(15);
        ps->setDuration(11);
        EXPECT_FLOAT_EQ(ps->getEmissionRate(), row.rate);
    }

    // The letter bursts: 15 short-lived particles at the explosion's 7000 per second are
    // replaced in the frame they die, so the emitter stays full for its whole duration.
    ParticleSystem* burst = ParticleSystem::createExplosion();
    burst->setTotalParticles(15);
    burst->setDuration(11);
    burst->setLife(0.5f);
    burst->setLifeVar(0);
    scene->addChild(burst);
    // At 7000 per second about 116 births are due in a frame, far more than the cap of 15. Two
    // seconds cover several lives of 0.5 s, so a refill that came one frame late would show up as
    // a lower count.
    for (int f = 0; f < 120; ++f) {
        step();
        ASSERT_EQ(burst->getParticleCount(), 15) << "frame " << f;
    }
}

// --- Emission and its limits ---

TEST_F(ParticleTest, ExplosionEmitsItsTotalThenRemovesItselfAfterTheLastParticle) {
    // Held here because the automatic removal drops the scene's hold, and the emitter is still
    // read afterwards.
    RefPtr<ParticleSystem> ps = ParticleSystem::createExplosion();
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps.get());

    double t = 0;
    int peak = 0;
    // Six frames make 0.1 s. The small margin keeps rounding in the sum from adding a seventh.
    while (t < 0.1 - 1e-9) {
        step();
        t += kFrame;
        peak = std::max(peak, ps->getParticleCount());
    }
    EXPECT_EQ(peak, 700);
    EXPECT_FALSE(ps->isActive());

    // No particle dies before life - variance (3 s), and none is added any more.
    int previous = ps->getParticleCount();
    int lastAlive = 0;
    // The limit of 20 s ends the loop if the emitter never removes itself; the parent check after
    // it then fails.
    while (ps->getParent() && t < 20) {
        step();
        t += kFrame;
        int now = ps->getParticleCount();
        ASSERT_LE(now, previous);
        // Stops a little short of the 3 s at which the first particle may die, so the accumulated
        // frame time cannot upset the exact count.
        if (t < 2.9) {
            ASSERT_EQ(now, 700);
        }
        // Removal must come in the same step as the last death, so an emitter that is still
        // attached has to have particles.
        if (ps->getParent()) {
            ASSERT_GT(now, 0) << "still attached at " << t << " s with no particle left";
        }
        if (now > 0) lastAlive = now;
        previous = now;
    }
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_GT(lastAlive, 0);
    // Longest life 5 + 2 s after the burst, and removal in the frame the last one dies.
    EXPECT_GT(t, 3.0);
    // Emission ends at 0.1 s and the longest life is 7 s; two frames allow for stepping in whole
    // frames.
    EXPECT_LE(t, 0.1 + 7.0 + 2 * kFrame);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(ParticleTest, EmissionRateZeroStopsEmittingWithinOneFrame) {
    // The touch trail: an endless flower whose rate follows the finger.
    ParticleSystem* trail = ParticleSystem::createFlower();
    // Set before the emitter joins the scene, so that not even its first frame emits at the preset
    // rate.
    trail->setEmissionRate(0);
    scene->addChild(trail, 10);
    step(30);
    EXPECT_EQ(trail->getParticleCount(), 0);

    trail->setEmissionRate(15);
    step(30);
    int touching = trail->getParticleCount();
    // 15 per second for half a second is 7.5 births; the range leaves room for how the fraction is
    // carried.
    EXPECT_GE(touching, 6);
    EXPECT_LE(touching, 8);

    trail->setEmissionRate(0);
    step();
    int lifted = trail->getParticleCount();
    EXPECT_EQ(lifted, touching);  // nothing new, and nothing old (life >= 3 s) died yet
    step(30);
    EXPECT_EQ(trail->getParticleCount(), lifted);
    // A rate of zero pauses the emitter without ending it, so raising the rate is enough to resume
    // and no reset is needed.
    EXPECT_TRUE(trail->isActive());

    trail->setEmissionRate(15);
    step(30);
    EXPECT_GT(trail->getParticleCount(), lifted);
}

TEST_F(ParticleTest, TotalCapsLiveParticles) {
    // About 166 births are due per frame, so the cap of 50 is reached in the first.
    ParticleSystem* ps = still(50, 10000);
    scene->addChild(ps);
    step();
    EXPECT_EQ(ps->getParticleCount(), 50);
    for (int f = 0; f < 30; ++f) {
        step();
        ASSERT_EQ(ps->getParticleCount(), 50);
    }
    // Lowering the total drops the surplus at once and holds the new cap.
    ps->setTotalParticles(20);
    EXPECT_EQ(ps->getParticleCount(), 20);
    step(10);
    EXPECT_EQ(ps->getParticleCount(), 20);
    // The surplus must be gone from the drawing too, not just from the count.
    EXPECT_EQ(int(capture().quads.size()), 20);
}

TEST_F(ParticleTest, FractionalEmissionCarriesOverFrames) {
    // 15 per second at 60 frames is a quarter particle a frame: one every fourth frame.
    ParticleSystem* ps = still(100, 15);
    scene->addChild(ps);
    // 59 quarters are 14.75, so 14 whole particles are out; the next frame completes the
    // fifteenth. Dropping the fraction each frame would emit none at all.
    step(59);
    EXPECT_EQ(ps->getParticleCount(), 14);
    step(1);
    EXPECT_EQ(ps->getParticleCount(), 15);
}

TEST_F(ParticleTest, DurationEndsEmissionButParticlesLiveOn) {
    ParticleSystem* ps = still(1000, 60);
    ps->setDuration(0.5f);
    scene->addChild(ps);
    // Half a second at 60 per second gives 30 births and uses up the duration in the same step.
    step(30);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 30);
    step(30);
    EXPECT_EQ(ps->getParticleCount(), 30);
    EXPECT_EQ(ps->getParent(), scene.get());  // no removal unless asked for
}

TEST_F(ParticleTest, StopAndResetSystem) {
    RefPtr<ParticleSystem> ps = still(1000, 60);
    ps->setLife(1);
    scene->addChild(ps.get());
    step(30);
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    step(10);
    // The oldest particle is about 0.67 s old here, short of its one second, so stopping has ended
    // births without clearing what is alive.
    EXPECT_EQ(ps->getParticleCount(), 30);

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    // Unlike a stop, a reset discards the live particles at once, before any step.
    EXPECT_EQ(ps->getParticleCount(), 0);
    step(10);
    EXPECT_EQ(ps->getParticleCount(), 10);

    // An endless emitter that was stopped removes itself once its particles are gone.
    ps->setAutoRemoveOnFinish(true);
    ps->stopSystem();
    // The youngest particle was born in the last frame before the stop, so it is still alive after
    // 59 frames. Two more take it past its second, and the emitter goes with it.
    step(59);
    EXPECT_EQ(ps->getParent(), scene.get());
    step(2);
    EXPECT_EQ(ps->getParent(), nullptr);
}

TEST_F(ParticleTest, EmitterAddedAgainKeepsUpdating) {
    // This hold keeps the emitter alive while it has no parent.
    RefPtr<ParticleSystem> ps = still(1000, 60);
    scene->addChild(ps.get());
    step(10);
    ps->removeFromParent();
    step(10);
    // Outside the tree it is not updated: it neither emits nor loses the ten particles it had.
    EXPECT_EQ(ps->getParticleCount(), 10);
    scene->addChild(ps.get());
    step(10);
    // Ten old and ten new. An update that was not resumed would leave 10, and one registered twice
    // would give more than 20.
    EXPECT_EQ(ps->getParticleCount(), 20);
}

// --- Where particles are drawn ---

TEST_F(ParticleTest, MovingTheEmitterLeavesEarlierParticlesBehind) {
    // Inside a shifted parent, so birth points are kept in the parent's space.
    Node* holder = Node::create();
    holder->setPosition(50, 0);
    scene->addChild(holder);
    ParticleSystem* ps = still(100, 60);
    // Positions are in the holder's space, so with its shift of 50 the two birth points are drawn
    // at (150, 100) and (450, 300).
    ps->setPosition(100, 100);
    holder->addChild(ps);
    step(10);
    ps->setPosition(400, 300);
    step(10);

    CaptureBackend b = capture();
    ASSERT_EQ(b.quads.size(), 20u);
    int atFirst = 0, atSecond = 0;
    for (const auto& q : b.quads) {
        Vec2 c = q.centre();
        if ((c - Vec2(150, 100)).length() < 0.01f) ++atFirst;
        if ((c - Vec2(450, 300)).length() < 0.01f) ++atSecond;
        EXPECT_NEAR(q.edge(), 4, 1e-3);
    }
    EXPECT_EQ(atFirst, 10);
    EXPECT_EQ(atSecond, 10);

    // Moving the parent carries every particle with it.
    holder->setPosition(0, 0);
    // No step lies between the two captures: the parent's transform is applied when drawing, so
    // the particles already out shift by 50 as well.
    b = capture();
    for (const auto& q : b.quads) {
        Vec2 c = q.centre();
        EXPECT_TRUE((c - Vec2(100, 100)).length() < 0.01f || (c - Vec2(400, 300)).length() < 0.01f);
    }
}

TEST_F(ParticleTest, EmitterScaleScalesSizeAndSpread) {
    ParticleSystem* ps = ParticleSystem::create(1);
    // With a total of 1, this high rate only makes sure that the single particle is born in the
    // first frame.
    ps->setEmissionRate(1000);
    ps->setLife(100);
    ps->setStartSize(8);
    ps->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    ps->setSpeed(60);
    ps->setAngle(0);
    ps->setScale(1.5f);
    ps->setPosition(200, 200);
    scene->addChild(ps);
    step(61);  // born in the first frame, then 60 frames of flight: 60 points to the right

    CaptureBackend b = capture();
    ASSERT_EQ(b.quads.size(), 1u);
    // Scale applies to the size, 8 * 1.5 = 12, and to the distance flown, 60 * 1.5 = 90, which
    // puts the centre at x = 290.
    EXPECT_NEAR(b.quads[0].edge(), 12, 1e-3);
    EXPECT_NEAR(b.quads[0].centre().x, 200 + 1.5f * 60, 0.05);
    EXPECT_NEAR(b.quads[0].centre().y, 200, 1e-3);
}

TEST_F(ParticleTest, AllParticlesOfAnEmitterGoInOneBatch) {
    ParticleSystem* ps = ParticleSystem::createSun();
    ps->setPosition(300, 300);
    scene->addChild(ps);
    step(20);
    // Twenty frames at 350 per second give about 116 births, and the shortest life of 0.5 s has
    // not run out. The check keeps the batch count from passing on a nearly empty emitter.
    ASSERT_GT(ps->getParticleCount(), 50);
    CaptureBackend b = capture();
    ASSERT_EQ(b.batches.size(), 1u);
    EXPECT_EQ(b.batches[0].texture, ParticleSystem::defaultTexture());
    EXPECT_EQ(b.batches[0].mode, BlendMode::Additive);
    EXPECT_EQ(b.batches[0].quads, ps->getParticleCount());

    ps->setBlendAdditive(false);
    // The blend mode is read when drawing, so the change shows without another step.
    EXPECT_EQ(capture().batches.at(0).mode, BlendMode::Normal);
}

// --- Motion and look ---

struct MotionCase {
    const char* name;
    float angle, speed;
    Vec2 gravity;
    float radial, tangential;
    // From speed * t + a * t * t / 2 with t = 1: pushed outwards is 10 + 50 = 60, pulled back is
    // 100 - 50 = 50.
    Vec2 expected;  // offset from the birth point after one second
    // Wider where there is acceleration, because adding up 60 separate frames misses the exact
    // curve by a little, about 0.8 for an acceleration of 100.
    float tolerance;
};

TEST_F(ParticleTest, GravityModeMotion) {
    const MotionCase cases[] = {
        {"straight up", 90, 100, {0, 0}, 0, 0, {0, 100}, 0.1f},
        {"to the left", 180, 100, {0, 0}, 0, 0, {-100, 0}, 0.1f},
        {"straight down", -90, 100, {0, 0}, 0, 0, {0, -100}, 0.1f},
        {"falling from rest", 0, 0, {0, -100}, 0, 0, {0, -50}, 1.5f},
        {"pushed outwards", 0, 10, {0, 0}, 100, 0, {60, 0}, 1.5f},
        {"pulled back", 0, 100, {0, 0}, -100, 0, {50, 0}, 1.5f},
    };
    for (const MotionCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        // Clears the previous case's emitter, whose particle would otherwise be captured as a
        // second quad.
        scene->removeAllChildren();
        ParticleSystem* ps = ParticleSystem::create(1);
        ps->setEmissionRate(1000);
        ps->setLife(100);
        ps->setStartSize(2);
        ps->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
        ps->setAngle(mc.angle);
        ps->setSpeed(mc.speed);
        ps->setGravity(mc.gravity);
        ps->setRadialAccel(mc.radial);
        ps->setTangentialAccel(mc.tangential);
        ps->setPosition(500, 400);
        scene->addChild(ps);
        // One frame for the birth and 60 for a full second of motion.
        step(61);
        CaptureBackend b = capture();
        ASSERT_EQ(b.quads.size(), 1u);
        Vec2 off = b.quads[0].centre() - Vec2(500, 400);
        EXPECT_NEAR(off.x, mc.expected.x, mc.tolerance);
        EXPECT_NEAR(off.y, mc.expected.y, mc.tolerance);
    }
}

TEST_F(ParticleTest, TangentialAccelerationTurnsAnticlockwise) {
    ParticleSystem* ps = ParticleSystem::create(1);
    ps->setEmissionRate(1000);
    ps->setLife(100);
    ps->setStartSize(2);
    ps->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    // The particle starts out to the right, so an anticlockwise push first lifts it; a clockwise
    // one would make y negative.
    ps->setAngle(0);
    ps->setSpeed(100);
    ps->setTangentialAccel(100);
    ps->setPosition(500, 400);
    scene->addChild(ps);
    step(61);
    Vec2 off = capture().quads.at(0).centre() - Vec2(500, 400);
    EXPECT_GT(off.y, 20);
    EXPECT_LT(off.x, 100);
    EXPECT_NEAR(off.length(), 100, 25);  // bends the path rather than speeding along it
}

TEST_F(ParticleTest, SizeColourAndSpinInterpolateOverLife) {
    ParticleSystem* ps = ParticleSystem::create(1);
    ps->setEmissionRate(1000);
    ps->setLife(1);
    ps->setStartSize(10);
    ps->setEndSize(30);
    ps->setStartColor({1, 0, 0, 1});
    ps->setEndColor({0, 0, 1, 0});
    ps->setStartSpin(0);
    ps->setEndSpin(90);
    ps->setPosition(300, 300);
    scene->addChild(ps);
    // Born in the first frame, then aged by 30: half of its one second. Size is then 10 + 20 / 2 =
    // 20, the fading channels are near 127.5 and the spin is 45 degrees.
    step(31);  // half its life

    CaptureBackend b = capture();
    ASSERT_EQ(b.quads.size(), 1u);
    const auto& q = b.quads[0];
    EXPECT_NEAR(q.edge(), 20, 0.1);
    EXPECT_NEAR(q.color.r, 128, 2);
    EXPECT_EQ(q.color.g, 0);
    EXPECT_NEAR(q.color.b, 128, 2);
    EXPECT_NEAR(q.color.a, 128, 2);
    // 45 degrees clockwise: the bottom edge now points right and down.
    Vec2 bottom = q.corner[1] - q.corner[0];
    EXPECT_NEAR(bottom.x, 20 * std::sqrt(0.5f), 0.1);
    EXPECT_NEAR(bottom.y, -20 * std::sqrt(0.5f), 0.1);

    // The node's opacity fades the particles too.
    ps->setOpacity(128);
    // The two alphas multiply: 128 * 128 / 255 is about 64.
    EXPECT_NEAR(capture().quads.at(0).color.a, 64, 2);

    // It dies at the end of its life (and is not replaced once emission is off).
    ps->setEmissionRate(0);
    // That makes 60 frames since the start but only 59 of ageing, so the particle is just alive;
    // the next two frames take it past the end.
    step(29);
    EXPECT_EQ(ps->getParticleCount(), 1);
    step(2);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

TEST_F(ParticleTest, VariancesStayWithinTheirRanges) {
    ParticleSystem* ps = ParticleSystem::createRain();
    ps->setPosition(512, 700);
    // Raised from the preset's 20 so that a single frame yields about 33 drops, enough to judge
    // the spread.
    ps->setEmissionRate(2000);
    scene->addChild(ps);
    // Just one step, so the drops are still at their birth points with their starting size and
    // colour.
    step(1);
    ASSERT_GT(ps->getParticleCount(), 20);
    CaptureBackend b = capture();
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& q : b.quads) {
        Vec2 c = q.centre();
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        // The position variance is {512, 0}: x may be anywhere in 512 +/- 512, while y stays at
        // the emitter's height.
        EXPECT_NEAR(c.y, 700, 1e-3);
        // Start size 4 with a variance of 2 gives 2 to 6; the small margin is for float rounding.
        EXPECT_GE(q.edge(), 2 - 1e-3);
        EXPECT_LE(q.edge(), 6 + 1e-3);
        // Blue starts at 1 with no variance, so it must be exactly full.
        EXPECT_EQ(q.color.b, 255);
    }
    // Drops spread across the screen width, not bunched at the emitter.
    EXPECT_GE(minX, 0);
    EXPECT_LE(maxX, 1024);
    EXPECT_LT(minX, 300);
    EXPECT_GT(maxX, 724);
}

// --- Randomness, textures, dumps ---

TEST_F(ParticleTest, EmittersDoNotDrawFromTheSharedGenerator) {
    // The same seed twice: the first value drawn after it is the reference. Had the emitter called
    // std::rand() in between, the last check would see a later value of the sequence.
    std::srand(7);
    int expected = std::rand();
    std::srand(7);
    ParticleSystem* ps = ParticleSystem::createExplosion();
    scene->addChild(ps);
    step(30);
    // Shows that 700 particles with random values really were made, so the comparison below means
    // something.
    ASSERT_EQ(ps->getParticleCount(), 700);
    EXPECT_EQ(std::rand(), expected);
}

TEST_F(ParticleTest, MissingTextureKeepsTheCurrentOne) {
    RefPtr<ParticleSystem> ps = ParticleSystem::createFlower();
    ps->setTexture("gfx/no-such-particle-image.png");
    // A file that cannot be loaded leaves the emitter with the texture it had rather than with
    // none.
    EXPECT_EQ(ps->getTexture(), ParticleSystem::defaultTexture());

    std::vector<uint8_t> px(4 * 4 * 4, 255);
    RefPtr<Texture> own = Texture::createWithPixels(4, 4, px);
    ps->setTexture(own.get());
    EXPECT_EQ(ps->getTexture(), own.get());
}

TEST_F(ParticleTest, DumpShowsEmitterState) {
    ParticleSystem* ps = ParticleSystem::createExplosion();
    ps->setTotalParticles(20);
    scene->addChild(ps);
    // Ten frames are about 0.17 s, past the explosion's 0.1 s, so the dump reads inactive. Lives
    // of at least 3 s keep all 20 particles in it.
    step(10);
    std::string d = dumpNode(ps);
    EXPECT_NE(d.find("\"kind\":\"ParticleSystem\""), std::string::npos) << d;
    EXPECT_NE(d.find("\"particles\":20"), std::string::npos) << d;
    EXPECT_NE(d.find("\"active\":false"), std::string::npos) << d;
    // The preset rate is dumped, untouched by the lower total.
    EXPECT_NE(d.find("\"emissionRate\":7000"), std::string::npos) << d;
    EXPECT_NE(d.find("\"duration\":0.1"), std::string::npos) << d;
}

}  // namespace
