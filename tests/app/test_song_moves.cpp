// The dance of the three scenes on the virtual clock: where the characters are after the intro,
// the walk, the closing and after walking into the schoolroom; the sign letters' hops; the pivot
// tool; the particle effects at their cues; the touch trail.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "eng/particles.h"
#include "eng/texture.h"
#include "test_song_fixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kVerse1 = 10.15, kVerse2 = 35.75, kVerse3 = 61.35;

struct Pose {
    eng::Vec2 position;
    eng::Rect box;  // world box: the picture's place whatever its anchor
    float rotation, scaleX, scaleY;
    bool flipped;
};

Pose poseOf(eng::Sprite* s) {
    return {s->getPosition(), s->getWorldBoundingBox(), s->getRotation(),
            s->getScaleX(),   s->getScaleY(),           s->isFlippedX()};
}

// Degrees folded into (-180, 180].
double angleMod(double a) {
    double m = std::fmod(a, 360.0);
    if (m > 180) m -= 360;
    if (m <= -180) m += 360;
    return m;
}

std::vector<eng::ParticleSystem*> emitters(eng::Node* layer, const std::string& prefix) {
    std::vector<eng::ParticleSystem*> out;
    for (eng::Node* c : layer->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(c))
            if (p->getName().compare(0, prefix.size(), prefix) == 0) out.push_back(p);
    return out;
}

const SongNode kWalkers[] = {SongNode::S1GirlHair, SongNode::S1GirlBody,  SongNode::S1GirlHead,
                             SongNode::S1GirlArm,  SongNode::S1LambBody,  SongNode::S1LambHead,
                             SongNode::S1LambLeg1, SongNode::S1LambLeg2,  SongNode::S1LambLeg3,
                             SongNode::S1LambLeg4, SongNode::S1GirlShadow};

bool isCloud(SongNode n) {
    return n >= SongNode::S1Cloud1 && n <= SongNode::S1CloudCopy3;
}

}  // namespace

using SongMoves = SongFixture;

// After the closing every farm node is where it started, at its start angle and size; the
// rooster is unflipped, the milk pail at scale 1, the windmill turned 1440 degrees in all, the
// girl's shadow gone.
TEST_F(SongMoves, TheFarmEndsAsItStarted) {
    start();
    std::map<SongNode, Pose> before;
    for (SongNode n = sceneBegin(1); n < sceneEnd(1); n = n + 1) before[n] = poseOf(song->node(n));

    stepTo(92.0);
    for (auto& [n, was] : before) {
        if (isCloud(n)) continue;  // they stop where the end panel finds them
        Pose now = poseOf(song->node(n));
        const std::string name = song->node(n)->getName();
        EXPECT_NEAR(now.box.minX(), was.box.minX(), 0.05) << name;
        EXPECT_NEAR(now.box.minY(), was.box.minY(), 0.05) << name;
        EXPECT_NEAR(now.box.size.width, was.box.size.width, 0.05) << name;
        EXPECT_NEAR(now.box.size.height, was.box.size.height, 0.05) << name;
        EXPECT_NEAR(angleMod(now.rotation - was.rotation), 0, 0.05) << name;
        EXPECT_NEAR(now.scaleX, 1, 1e-4) << name;
        EXPECT_NEAR(now.scaleY, 1, 1e-4) << name;
        EXPECT_FALSE(now.flipped) << name;
    }
    EXPECT_NEAR(song->node(SongNode::S1Windmill)->getRotation(), 1440, 0.05);
    EXPECT_EQ(song->node(SongNode::S1GirlShadow)->getOpacity(), 0);
    EXPECT_EQ(song->node(SongNode::S1GirlBody)->getOpacity(), 255);
    // The end panel's hop has landed: no farm node still moves.
    for (auto& [n, was] : before)
        if (!isCloud(n)) {
            EXPECT_EQ(song->node(n)->getNumberOfRunningActions(), 0) << song->node(n)->getName();
        }
}

// The girl and the lamb hop off to the right, reappear beyond the left edge and are back home
// 10 s later, from stage time 14.4 of verse 1.
TEST_F(SongMoves, TheWalkLeavesRightAndComesBackFromTheLeft) {
    start();
    std::map<SongNode, float> home;
    for (SongNode n : kWalkers) home[n] = song->node(n)->getPositionX();

    // Every part on the same frame: one frame before 20.4 all are still 1000 out to the right,
    // one frame after it all are coming back from 500 beyond the left.
    stepTo(kVerse1 + 20.4 - kFrame);
    for (SongNode n : kWalkers)
        EXPECT_GT(song->node(n)->getPositionX(), home[n] + 995) << song->node(n)->getName();
    stepTo(kVerse1 + 20.4 + kFrame);
    for (SongNode n : kWalkers)
        EXPECT_LT(song->node(n)->getPositionX(), home[n] - 495) << song->node(n)->getName();
    // Home by 24.4; the shadow's own sway is through by the end of the verse.
    stepTo(kVerse1 + 25.6 + kFrame);
    for (SongNode n : kWalkers)
        EXPECT_NEAR(song->node(n)->getPositionX(), home[n], 0.05) << song->node(n)->getName();
}

// The intro beat moves every node it drives and brings each back to where it started exactly
// as verse 1 begins; only the windmill's intro turn runs on, 0.4 s into the verse.
TEST_F(SongMoves, TheIntroBeatEndsAsVerseOneStarts) {
    const SongNode beat[] = {
        SongNode::S1MilkPail,       SongNode::S1MilkPailShadow, SongNode::S1GirlHead, SongNode::S1GirlHair,
        SongNode::S1GirlArm,        SongNode::S1LambBody,       SongNode::S1LambHead, SongNode::S1LambLeg1,
        SongNode::S1LambLeg2,       SongNode::S1LambLeg3,       SongNode::S1LambLeg4, SongNode::S1Haystack,
        SongNode::S1HaystackShadow, SongNode::S1Rake,           SongNode::S1PigHead,
    };
    start();
    std::map<SongNode, Pose> before;
    for (SongNode n : beat) before[n] = poseOf(song->node(n));
    auto moved = [&](SongNode n) {
        Pose now = poseOf(song->node(n)), was = before[n];
        return std::abs(now.box.minX() - was.box.minX()) > 0.5 ||
               std::abs(now.box.minY() - was.box.minY()) > 0.5 || std::abs(now.rotation - was.rotation) > 0.5;
    };
    // The first "out" of the beat has just ended.
    stepTo(3.75 + 0.4);
    for (SongNode n : beat) EXPECT_TRUE(moved(n)) << song->node(n)->getName();
    // The last "back" ends with the intro; verse 1 has not moved anything yet.
    stepTo(kVerse1);
    for (SongNode n : beat) {
        Pose now = poseOf(song->node(n)), was = before[n];
        EXPECT_NEAR(now.box.minX(), was.box.minX(), 0.05) << song->node(n)->getName();
        EXPECT_NEAR(now.box.minY(), was.box.minY(), 0.05) << song->node(n)->getName();
        EXPECT_NEAR(now.rotation, was.rotation, 0.05) << song->node(n)->getName();
    }
    eng::Sprite* windmill = song->node(SongNode::S1Windmill);
    EXPECT_NEAR(windmill->getRotation(), 360 * 6.4 / 6.8, 0.05);
    // Both turns add up while they overlap.
    stepTo(kVerse1 + 0.4);
    EXPECT_NEAR(windmill->getRotation(), 360 + 1800 * 0.4 / 25.6, 0.05);
}

// The five sign letters hop 18, 20, 22, 19 and 21 times in the same 12.8 s, so they fall out
// of step, then pulse in alternating phases.
TEST_F(SongMoves, SignLettersBounceOutOfStepThenPulse) {
    struct Letter {
        int hops;
        float firstPulse;
    };
    const Letter letters[] = {{18, 1.2f}, {20, 0.8f}, {22, 1.2f}, {19, 0.8f}, {21, 1.2f}};
    start();
    float rest[5], last[5], rise[5];
    int peaks[5] = {};
    for (int k = 0; k < 5; ++k) rest[k] = last[k] = song->node(SongNode::S2Letter1 + k)->getPositionY();
    for (int k = 0; k < 5; ++k) rise[k] = 0;
    stepTo(kVerse2);
    while (now() < kVerse2 + 12.8 + kFrame / 2) {
        step();
        for (int k = 0; k < 5; ++k) {
            float y = song->node(SongNode::S2Letter1 + k)->getPositionY();
            // A peak: it rose, and now it falls.
            if (y < last[k] && rise[k] > 0) ++peaks[k];
            rise[k] = y - last[k];
            last[k] = y;
        }
    }
    for (int k = 0; k < 5; ++k) {
        eng::Sprite* letter = song->node(SongNode::S2Letter1 + k);
        EXPECT_EQ(peaks[k], letters[k].hops) << letter->getName();
        EXPECT_NEAR(letter->getPositionY(), rest[k], 0.05) << letter->getName();
    }
    // The first beat of the pulse: 1.2 for letters 1, 3 and 5, 0.8 for letters 2 and 4.
    stepTo(kVerse2 + 12.8 + 0.4);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(song->node(SongNode::S2Letter1 + k)->getScaleX(), letters[k].firstPulse, 1e-3) << k;
}

// Into the schoolroom: the girl ends 600 further left, the lamb 500, each shadow under its
// owner; they stay there.
TEST_F(SongMoves, GirlAndLambWalkIntoTheSchoolroomAndStay) {
    start();
    struct Walk {
        SongNode node;
        float by;
    };
    const Walk walks[] = {
        {SongNode::S3GirlBody, -600}, {SongNode::S3GirlHair, -600},   {SongNode::S3GirlHead, -600},
        {SongNode::S3GirlArm, -600},  {SongNode::S3GirlShadow, -600}, {SongNode::S3LambBody, -500},
        {SongNode::S3LambHead, -500}, {SongNode::S3LambShadow, -500},
    };
    std::map<SongNode, eng::Vec2> from;
    for (const Walk& w : walks) from[w.node] = song->node(w.node)->getPosition();
    for (double at : {kVerse3 + 4.8, kVerse3 + 25.6, 92.0}) {
        stepTo(at + kFrame);
        for (const Walk& w : walks) {
            eng::Vec2 p = song->node(w.node)->getPosition();
            EXPECT_NEAR(p.x, from[w.node].x + w.by, 0.05) << song->node(w.node)->getName() << " at " << at;
            if (at > kVerse3 + 5) {
                EXPECT_NEAR(p.y, from[w.node].y, 0.05) << song->node(w.node)->getName();
            }
        }
    }
}

// The scene 2 lamb's head stays on its body when the lamb turns round and back.
TEST_F(SongMoves, LambHeadStaysOnItsBodyThroughTheFlips) {
    start();
    eng::Sprite* body = song->node(SongNode::S2LambBody);
    eng::Sprite* head = song->node(SongNode::S2LambHead);
    const float facingLeft = head->getPositionX() - body->getPositionX();
    struct Sample {
        double stage;
        bool flipped;
    };
    for (Sample s : {Sample{0.5, false}, Sample{4.0, false}, Sample{7.5, true}, Sample{12.0, true},
                     Sample{16.0, false}, Sample{24.0, false}}) {
        stepTo(kVerse2 + s.stage);
        EXPECT_EQ(body->isFlippedX(), s.flipped) << s.stage;
        EXPECT_EQ(head->isFlippedX(), s.flipped) << s.stage;
        EXPECT_NEAR(head->getPositionX() - body->getPositionX(), facingLeft + (s.flipped ? 130 : 0), 0.05)
            << "stage time " << s.stage;
    }
}

// Moving the pivot keeps the picture in place; a later turn goes round the new pivot.
TEST_F(SongMoves, SetAnchorKeepsThePictureWhereItIs) {
    start();
    eng::Sprite* s = eng::Sprite::createWithTexture(
        eng::Texture::createWithPixels(40, 20, std::vector<uint8_t>(40 * 20 * 4, 255)));
    s->setPosition(300, 200);
    song->addChild(s);
    eng::Rect was = s->getWorldBoundingBox();
    song->setAnchor(s, {0.35f, 0.1f});
    eng::Rect now = s->getWorldBoundingBox();
    EXPECT_NEAR(now.minX(), was.minX(), 1e-3);
    EXPECT_NEAR(now.minY(), was.minY(), 1e-3);
    EXPECT_NEAR(s->getPositionX(), 300 + 40 * (0.35f - 0.5f), 1e-3);
    EXPECT_NEAR(s->getPositionY(), 200 + 20 * (0.1f - 0.5f), 1e-3);
    // Half a turn about the new pivot: the picture's lower-left corner swings round it.
    s->setRotation(180);
    eng::Vec2 pivot = s->getPosition();
    eng::Vec2 corner = s->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, pivot.x + 40 * 0.35f, 1e-3);
    EXPECT_NEAR(corner.y, pivot.y + 20 * 0.1f, 1e-3);
}

// The title is written in over 2.5 s while it drifts 50 to the right, then fades out as the
// music starts; its sparkle has reached the right edge and gone.
TEST_F(SongMoves, TitleIsWrittenInThenFadesAsTheMusicStarts) {
    start();
    ASSERT_NE(song->titleWipe, nullptr);
    EXPECT_EQ(song->titleWipe->getLocalZOrder(), 2);
    stepTo(1.25);
    EXPECT_NEAR(song->titleWipe->getPercentage(), 50, 0.8);
    ASSERT_EQ(emitters(song, "sparkle:").size(), 1u);
    stepTo(2.5);
    EXPECT_FLOAT_EQ(song->titleWipe->getPercentage(), 100);
    EXPECT_NEAR(song->titleWipe->getPositionX(), 512, 1e-3);
    EXPECT_EQ(song->titleWipe->getOpacity(), 255);
    const float width = song->titleWipe->getSprite()->getContentSize().width;
    eng::ParticleSystem* sparkle = emitters(song, "sparkle:")[0];
    EXPECT_NEAR(sparkle->getPositionX(), 462 - width / 2 + 50 + width, 1e-2);
    stepTo(3.75 + kFrame);
    EXPECT_EQ(song->titleWipe->getOpacity(), 0);
    EXPECT_TRUE(emitters(song, "sparkle:").empty());
}

// The three bursts at their cues: flowers at verse 1 stage 12.8, the sign letters at verse 2
// stage 12.8 (only the first one pink-violet), the shower at verse 3 stage 12.8; each removes
// itself when done.
TEST_F(SongMoves, ParticleEffectsBurstAtTheirCuesAndGo) {
    start();
    stepTo(kVerse1 + 12.8 - kFrame);
    EXPECT_TRUE(emitters(song, "burst:").empty());
    stepTo(kVerse1 + 12.8 + 2 * kFrame);
    auto flowers = emitters(song, "burst:");
    ASSERT_EQ(flowers.size(), 3u);
    for (eng::ParticleSystem* p : flowers) {
        EXPECT_EQ(p->getTotalParticles(), 700);
        EXPECT_GT(p->getParticleCount(), 0);
        EXPECT_EQ(p->getLocalZOrder(), 0);
    }
    EXPECT_EQ(song->node(SongNode::S1Flower1Head)->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(flowers[1]->getStartSpin(), -1440);
    // Emitting for 11 s; the last particles may live 2.3 s.
    stepTo(kVerse1 + 12.8 + 13.5);
    EXPECT_TRUE(emitters(song, "burst:").empty());

    stepTo(kVerse2 + 12.8 + 2 * kFrame);
    auto letters = emitters(song, "burst:");
    ASSERT_EQ(letters.size(), 5u);
    EXPECT_NEAR(letters[0]->getStartColor().r, 0.8f, 1e-6);
    EXPECT_NEAR(letters[0]->getStartColor().b, 0.8f, 1e-6);
    for (size_t k = 1; k < 5; ++k) {
        EXPECT_NEAR(letters[k]->getStartColor().r, 0.7f, 1e-6) << k;
        EXPECT_NEAR(letters[k]->getStartColor().b, 0.2f, 1e-6) << k;
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(song->node(SongNode::S2Letter1 + k)->getLocalZOrder(), 1);

    stepTo(kVerse3 + 12.8 - kFrame);
    EXPECT_TRUE(emitters(song, "shower").empty());
    stepTo(kVerse3 + 12.8 + 2 * kFrame);
    auto shower = emitters(song, "shower");
    ASSERT_EQ(shower.size(), 1u);
    EXPECT_EQ(shower[0]->getTotalParticles(), 500);
    EXPECT_NEAR(shower[0]->getPositionY(), 800, 1e-3);
}

// A finger leaves a trail of stars that follows it, keeps coming while the finger rests, and
// stops within one frame of lifting; the particles out there live on.
TEST_F(SongMoves, TouchTrailFollowsTheFingerAndStopsOnLift) {
    start();
    stepTo(5.0);
    eng::ParticleSystem* trail = song->touchTrail.get();
    auto& in = eng::InputDispatcher::get();
    const eng::Vec2 a{200, 300}, b{600, 420};
    in.touchBegan(0, a, eng::Director::get().designToView(a));
    EXPECT_EQ(trail->getEmissionRate(), 15);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(trail->getPosition(), a);
    in.touchMoved(0, b, eng::Director::get().designToView(b));
    EXPECT_EQ(trail->getPosition(), b);
    // Resting still emits.
    int resting = trail->getParticleCount();
    for (int i = 0; i < 30; ++i) step();
    EXPECT_GT(trail->getParticleCount(), resting);

    in.touchEnded(0, b, eng::Director::get().designToView(b));
    EXPECT_EQ(trail->getEmissionRate(), 0);
    step();
    int lifted = trail->getParticleCount();
    EXPECT_GT(lifted, 0);
    for (int i = 0; i < 20; ++i) {
        step();
        EXPECT_LE(trail->getParticleCount(), lifted);
        lifted = trail->getParticleCount();
    }
}
