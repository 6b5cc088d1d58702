// The song's reusable routines: dance patterns that several parts of one character run together
// so it moves as one piece, the walk of the girl and her lamb, the pivot tool, and the particle
// effects.
#include <string>

#include "services/VornaRes.h"
#include "song/Lagu6Wollimo.h"
#include "song/SongMoves.h"

using namespace eng;

namespace {

const char* const kCrystal = "gfx/crystal.png";

// The girl's and the lamb's scene 1 parts that walk, with where each reappears beyond the left
// edge: its start moved 500 to the left.
struct Walker {
    SongNode node;
    Vec2 reappear;
};
const Walker kWalkers[] = {
    {SongNode::S1GirlHair, {-289, 476}}, {SongNode::S1GirlBody, {-199, 313}},
    {SongNode::S1GirlHead, {-260, 368}}, {SongNode::S1GirlArm, {-226, 362}},
    {SongNode::S1LambBody, {-101, 339}}, {SongNode::S1LambHead, {-100, 356}},
    {SongNode::S1LambLeg1, {-54, 354}},  {SongNode::S1LambLeg2, {-113, 341}},
    {SongNode::S1LambLeg3, {-44, 307}},  {SongNode::S1LambLeg4, {-84, 286}},
};
const Vec2 kGirlShadowReappear{-171, 237};

}  // namespace

// --- Dance routines ---

void Lagu6Wollimo::Animasi1_frame1(Node* n) {
    n->runAction(song::sway(15, 0, 16));
}

// The girl hops on the beat.
void Lagu6Wollimo::AnimasiPimmy_frame2(Node* n) {
    n->runAction(sequence({
        song::sway(-10, 0, 3),
        delay(0.8f),
        song::sway(-10, 0, 3),
        delay(0.8f),
        song::sway(10, 0, 3),
        delay(0.8f),
        song::sway(10, 0, 3),
        delay(0.8f),
        song::hop(15, 16),
    }));
}

// The boy hops on the off-beat.
void Lagu6Wollimo::AnimasiGary_frame2(Node* n) {
    n->runAction(sequence({
        song::sway(10, 0, 3),
        delay(0.8f),
        song::sway(10, 0, 3),
        delay(0.8f),
        song::sway(-10, 0, 3),
        delay(0.8f),
        song::sway(-10, 0, 3),
        delay(0.8f),
        song::lateHop(15, 16),
    }));
}

// Ends with the big hop that lands as the end panel comes.
void Lagu6Wollimo::Animasi_frameEnd(Node* n) {
    n->runAction(sequence({song::sway(15, 0, 4), easeSineInOut(jumpBy(0.5f, {0, 0}, 50, 1))}));
}

// --- The walk ---

// Off the right edge in 8 hops, in again from beyond the left edge in 4, back where they started.
void Lagu6Wollimo::PimmyJalan() {
    for (const Walker& w : kWalkers)
        node(w.node)->runAction(sequence({
            jumpBy(6, {1000, 0}, 15, 8),
            place(w.reappear),
            jumpBy(4, {500, 0}, 15, 4),
        }));
    node(SongNode::S1GirlShadow)
        ->runAction(sequence({moveBy(6, {1000, 0}), place(kGirlShadowReappear), moveBy(4, {500, 0})}));
}

// --- Pivot tool ---

void Lagu6Wollimo::setAnchor(Sprite* sprite, Vec2 anchor) {
    if (!sprite) return;
    Vec2 was = sprite->getAnchorPoint();
    Vec2 p = sprite->getPosition();
    Size size = sprite->getContentSize();
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(p.x + size.width * (anchor.x - was.x), p.y + size.height * (anchor.y - was.y));
}

// --- Particle effects ---

// The title is written in from the left while a sparkle rides along the edge of the wipe.
void Lagu6Wollimo::PartikelOpening() {
    Sprite* text = VornaRes::createSprite("TextLagu6.png");
    if (!text) text = Sprite::create();
    text->setName("TextLagu6");
    titleWipe = ProgressTimer::create(text);
    titleWipe->setType(ProgressTimer::Type::BAR);
    titleWipe->setMidpoint({0, 0});
    titleWipe->setBarChangeRate({1, 0});
    titleWipe->setPercentage(0);
    titleWipe->setPosition(462, 400);
    titleWipe->setName("wipe:TextLagu6");
    addChild(titleWipe, 2);
    titleWipe->runAction(sequence({
        spawn({progressTo(2.5f, 100), moveBy(2.5f, {50, 0})}),
        delay(1),
        fadeOut(0.25f),
    }));

    const float width = text->getContentSize().width;
    ParticleSystem* p = ParticleSystem::createSun();
    p->setTexture(std::string("gfx/PartikelTitle.png"));
    p->setSpeed(70);
    p->setScale(1.5f);
    p->setAngle(180);
    p->setDuration(2.5f);
    p->setLife(0.15f);
    p->setStartSpin(-50);
    p->setTangentialAccel(-70);
    p->setTangentialAccelVar(0);
    p->setStartColor({1, 1, 1, 1});
    p->setStartColorVar({0, 0, 0, 0});
    p->setEndColor({1, 1, 1, 1});
    p->setEndColorVar({0, 0, 0, 0});
    p->setBlendAdditive(true);
    p->setAutoRemoveOnFinish(true);
    p->setPosition(462 - width / 2 + 50, 400);
    p->setName("sparkle:title");
    addChild(p, 2);
    p->runAction(moveBy(2.5f, {width, 0}));
}

void Lagu6Wollimo::PartikelBunga() {
    struct Burst {
        SongNode head;
        Color4F colour;
        float spin;
    };
    const Burst bursts[] = {
        {SongNode::S1Flower1Head, {0.8f, 0.3f, 0.8f, 1}, 1440},
        {SongNode::S1Flower2Head, {0, 0.5f, 0, 1}, -1440},
        {SongNode::S1Flower3Head, {0.3f, 0.5f, 0.8f, 1}, 1440},
    };
    for (const Burst& b : bursts) {
        ParticleSystem* p = ParticleSystem::createExplosion();
        p->setTexture(std::string(kCrystal));
        p->setPosition(node(b.head)->getPosition());
        p->setDuration(11);
        p->setStartColor(b.colour);
        p->setAngle(270);
        p->setBlendAdditive(true);
        p->setStartSpin(b.spin);
        p->setSpeed(20);
        p->setLife(0.3f);
        p->setAutoRemoveOnFinish(true);
        p->setName("burst:" + node(b.head)->getName());
        addChild(p, 0);
        // The head stays in front of its own burst.
        node(b.head)->setLocalZOrder(1);
    }
}

void Lagu6Wollimo::PartikelMimbo() {
    const float angles[] = {180, 270, 270, 270, 360};
    for (int k = 0; k < 5; ++k) {
        Sprite* letter = node(SongNode::S2Letter1 + k);
        ParticleSystem* p = ParticleSystem::createExplosion();
        p->setTexture(std::string(kCrystal));
        p->setPosition(letter->getPosition());
        p->setTotalParticles(15);
        p->setDuration(11);
        p->setAngle(angles[k]);
        p->setStartSpin(1440);
        p->setSpeed(100);
        p->setSpeedVar(150);
        p->setLife(0.5f);
        // Only the first letter is pink-violet; the others keep the burst's own colours.
        if (k == 0) p->setStartColor({0.8f, 0.3f, 0.8f, 1});
        p->setBlendAdditive(true);
        p->setAutoRemoveOnFinish(true);
        p->setName("burst:" + letter->getName());
        addChild(p, 0);
    }
    for (int k = 0; k < 5; ++k) node(SongNode::S2Letter1 + k)->setLocalZOrder(1);
}

// Sparkles falling from just above the top edge over the whole width.
void Lagu6Wollimo::PartikelAtap() {
    ParticleSystem* p = ParticleSystem::createRain();
    p->setTexture(std::string(kCrystal));
    p->setPosition(512, 800);
    p->setTotalParticles(500);
    p->setAngle(270);
    p->setStartColor({1, 1, 1, 1});
    p->setStartColorVar({0, 0, 0, 0});
    p->setEndColor({1, 1, 1, 1});
    p->setEndColorVar({0, 0, 0, 0});
    p->setDuration(9);
    p->setSpeed(140);
    p->setSpeedVar(80);
    p->setRadialAccel(-100);
    p->setStartSizeVar(30);
    p->setStartSpin(360);
    p->setBlendAdditive(true);
    p->setAutoRemoveOnFinish(true);
    p->setName("shower");
    addChild(p, 0);
}

void Lagu6Wollimo::createTouchTrail() {
    ParticleSystem* p = ParticleSystem::createFlower();
    p->setTexture(std::string("gfx/Star.png"));
    p->setStartSpin(180);
    p->setEmissionRate(0);
    p->setGravity({-10, -50});
    p->setSpeed(60);
    p->setRadialAccel(-20);
    p->setBlendAdditive(true);
    p->setName("touchTrail");
    touchTrail = p;
    addChild(p, 10);
}
