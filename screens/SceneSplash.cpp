#include "screens/SceneSplash.h"

#include "eng/layer.h"
#include "eng/particles.h"
#include "eng/progress_timer.h"
#include "screens/ScreenRegistry.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

REGISTER_SCREEN(SceneSplash);

namespace {

// Everything but the backdrop and the menu is added with z 2.
constexpr int kZ = 2;

// A sprite of the image, or an empty one when the image is missing (the miss is already
// logged), so that the timeline and every move still run and the splash keeps its time.
Sprite* picture(const std::string& name) {
    Sprite* s = VornaRes::createSprite(name);
    return s ? s : Sprite::create();
}

// The picture placed at `at` and added to `parent` with z.
Sprite* placed(Node* parent, const std::string& name, Vec2 at, int z = kZ) {
    Sprite* s = picture(name);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

// The closing bounce every dancer ends on.
ActionInterval* finalJumps() {
    return sequence({jumpBy(0.5f, {0, 0}, 30, 1), jumpBy(0.25f, {0, 0}, 10, 1)});
}

}  // namespace

Scene* SceneSplash::scene() {
    return Screen::makeScene<SceneSplash>("SceneSplash");
}

bool SceneSplash::build() {
    backdrop = LayerColor::create({0, 0, 0, 255});
    addChild(backdrop);

    background1 = placed(this, "SceneSplash/Background1.png", {512, 384}, 0);
    background2 = placed(this, "SceneSplash/Background2.png", {512, 143}, 0);

    // Each cloud flips between its two frames from the start; it stays invisible (scale 0)
    // until the brand intro pops it in.
    const Vec2 cloudAt[5] = {{216, 667}, {738, 667}, {105, 411}, {922, 448}, {512, 480}};
    SpriteFrame* frame1 = SpriteFrame::create("gfx/SceneSplash/Awan.png", {0, 0, 137, 75});
    SpriteFrame* frame2 = SpriteFrame::create("gfx/SceneSplash/Awan.png", {0, 75, 137, 75});
    for (int i = 0; i < 5; ++i) {
        if (frame1 && frame2) {
            awan[i] = Sprite::createWithSpriteFrame(frame1);
            awan[i]->runAction(repeatForever(animate({frame1, frame2}, 0.2f)));
        } else {
            awan[i] = Sprite::create();
        }
        awan[i]->setPosition(cloudAt[i]);
        addChild(awan[i], kZ);
    }

    mimbo2 = placed(this, "SceneSplash/Mimbo2.png", {148, 195});
    mimbo1 = placed(this, "SceneSplash/Mimbo1.png", {149, 196});
    mimboKakiKanan = placed(this, "SceneSplash/MimboKakiKanan.png", {194, 101});
    mimboKakiKiri = placed(this, "SceneSplash/MimboKakiKiri.png", {107, 98});

    nyanyiTanganKanan = placed(this, "SceneSplash/NyanyiTanganKanan.png", {726, 163});
    nyanyiTanganKiri = placed(this, "SceneSplash/NyanyiTanganKiri.png", {892, 155});
    nyanyiTanganKiri->setAnchorPoint({0, 0});
    nyanyi2 = placed(this, "SceneSplash/Nyanyi2.png", {833, 185});
    nyanyi1 = placed(this, "SceneSplash/Nyanyi1.png", {833, 185});

    glow = placed(this, "SceneSplash/GlowMimbo.png", {512, 420});
    glow->setOpacity(0);
    glow->setScale(0.5f);

    const Vec2 letterAt[5] = {{292, 449}, {411, 435}, {506, 459}, {609, 437}, {730, 457}};
    for (int i = 0; i < 5; ++i) {
        huruf[i] = placed(this, "SceneSplash/Huruf" + std::to_string(i + 1) + ".png", letterAt[i]);
        huruf[i]->setOpacity(0);
    }

    tm = placed(this, "SceneSplash/TM.png", {747, 552});
    tm->setScale(0);

    // Revealed from its left edge by the intro.
    label = ProgressTimer::create(picture("SceneSplash/Label.png"));
    label->setType(ProgressTimer::Type::BAR);
    label->setMidpoint({0, 0});
    label->setBarChangeRate({1, 0});
    label->setPercentage(0);
    label->setPosition(512, 328);
    addChild(label, kZ);

    // On top of everything: the logo card hides the intro's stage until it is toggled off.
    logo = placed(this, "SceneSplash/SplashVornaStudio.png", {512, 384});

    for (Sprite* cloud : awan) cloud->setScale(0);

    addMenu({});

    logo->runAction(sequence({
        call([this] { playSplashVornaStudio(); }),
        delay(4.0f),
        toggleVisibility(),
        call([this] { playSplashMimbo(); }),
        delay(5.2f),
        call([this] { finish(); }),
    }));

    // The base's handlers: every touch is swallowed and every key ignored.
    return true;
}

void SceneSplash::playSplashVornaStudio() {
    VornaAudio::playEffect("sfx/vornastudio", false);
}

void SceneSplash::playSplashMimbo() {
    VornaAudio::playEffect("sfx/SplashMimbo", false);
    animateClouds();
    animateLetters();

    tm->runAction(sequence({
        delay(4.1f),
        scaleTo(0.15f, 1.3f),
        scaleTo(0.1f, 0.5f),
        scaleTo(0.1f, 1.0f),
        scaleTo(0.075f, 0.7f),
        scaleTo(0.075f, 1.0f),
    }));
    label->runAction(sequence({delay(4.0f), progressFromTo(0.5f, 0, 100)}));
    glow->runAction(sequence({
        delay(4.0f),
        spawn({fadeIn(0.5f), scaleTo(0.5f, 1.0f), rotateBy(2.0f, 360)}),
    }));

    animateMascot();
    animateSinger();
}

// --- Brand intro parts ---

void SceneSplash::animateClouds() {
    // Clouds 1 to 4 pop in one after another, then sway from side to side; the upper two hop
    // up, the lower two dip down.
    const float start[4] = {0, 0.2f, 0.4f, 0.6f};
    const float firstStep[4] = {-25, 25, -25, 25};
    const float hop[4] = {20, 20, -20, -20};
    for (int i = 0; i < 4; ++i) {
        Vec2 there{firstStep[i], 0};
        Vec2 back{-firstStep[i], 0};
        awan[i]->runAction(sequence({
            delay(start[i]),
            spawn({scaleTo(0.5f, 1.0f), jumpBy(0.5f, {0, 0}, 50, 1)}),
            repeat(sequence({jumpBy(0.7f, there, hop[i], 1), jumpBy(0.7f, back, hop[i], 1)}), 5),
        }));
    }
    // The middle cloud makes room for the letters: it sways three times and hops away shrinking.
    awan[4]->runAction(sequence({
        delay(0.7f),
        spawn({scaleTo(0.4f, 1.0f), jumpBy(0.4f, {0, 0}, 50, 1)}),
        jumpBy(0.65f, {25, 0}, -20, 1),
        jumpBy(0.65f, {-25, 0}, -20, 1),
        jumpBy(0.65f, {25, 0}, -20, 1),
        spawn({scaleTo(0.4f, 0.0f), jumpBy(0.4f, {-50, -35}, 50, 1)}),
    }));
}

void SceneSplash::animateLetters() {
    // Each letter rises unseen, then drops back into place while it fades in.
    const float dropAfter[5] = {0, 0.1f, 0.3f, 0.4f, 0.6f};
    for (int i = 0; i < 5; ++i) {
        std::vector<Action*> steps{moveBy(3.2f, {0, 70}), delay(dropAfter[i])};
        if (i == 3) steps.push_back(call([this] { Partikel(); }));
        steps.push_back(spawn({easeBounceOut(moveBy(0.5f, {0, -70})), easeBounceOut(fadeIn(0.5f))}));
        huruf[i]->runAction(sequence(steps));
    }
}

void SceneSplash::animateMascot() {
    // The body rocks and bobs for 3.2 s, then switches to its second pose for the last bounces.
    for (Sprite* pose : {mimbo1, mimbo2}) {
        std::vector<Action*> steps{repeat(sequence({
                                              spawn({rotateBy(0.4f, 5), jumpBy(0.4f, {0, 0}, 12, 1)}),
                                              spawn({rotateBy(0.4f, -5), jumpBy(0.4f, {0, 0}, 12, 1)}),
                                          }),
                                          4)};
        if (pose == mimbo1) steps.push_back(hide());
        steps.push_back(finalJumps());
        pose->runAction(sequence(steps));
    }
    // The feet step in turn.
    mimboKakiKanan->runAction(sequence({
        repeat(sequence({jumpBy(0.4f, {0, 0}, 10, 1), delay(0.4f)}), 4),
        finalJumps(),
    }));
    mimboKakiKiri->runAction(sequence({
        repeat(sequence({delay(0.4f), jumpBy(0.4f, {0, 0}, 10, 1)}), 4),
        finalJumps(),
    }));
}

void SceneSplash::animateSinger() {
    // The hands swing about their wrists and shoulders, in step with the body's sway.
    setAnchor(nyanyiTanganKanan, {0.9f, 0.6f});
    setAnchor(nyanyiTanganKiri, {0.15f, 0.15f});
    const struct {
        Sprite* hand;
        float degrees;
    } hands[2] = {{nyanyiTanganKanan, 20}, {nyanyiTanganKiri, 18}};
    for (const auto& h : hands) {
        h.hand->runAction(sequence({
            repeat(sequence({
                       spawn({rotateBy(0.4f, h.degrees), moveBy(0.4f, {20, 0})}),
                       spawn({rotateBy(0.4f, -h.degrees), moveBy(0.4f, {-20, 0})}),
                   }),
                   4),
            finalJumps(),
        }));
    }
    for (Sprite* pose : {nyanyi1, nyanyi2}) {
        std::vector<Action*> steps{repeat(sequence({moveBy(0.4f, {20, 0}), moveBy(0.4f, {-20, 0})}), 4)};
        if (pose == nyanyi1) steps.push_back(hide());
        steps.push_back(finalJumps());
        pose->runAction(sequence(steps));
    }
}

// --- Effects and helpers ---

void SceneSplash::Partikel() {
    // Two glowing sparkle kinds and one solid one, all bursting from behind the letters.
    for (int i = 1; i <= 3; ++i) {
        ParticleSystem* burst = ParticleSystem::createExplosion();
        burst->setTexture("gfx/SceneSplash/Partikel" + std::to_string(i) + ".png");
        burst->setTotalParticles(20);
        burst->setSpeed(80);
        burst->setDuration(3);
        burst->setPosition(512, 440);
        burst->setStartColor({1, 1, 1, 1});
        burst->setStartColorVar({0, 0, 0, 0});
        burst->setEndColor({1, 1, 1, 1});
        burst->setEndColorVar({0, 0, 0, 0});
        burst->setAutoRemoveOnFinish(true);
        burst->setBlendAdditive(i < 3);
        addChild(burst);
    }
}

void SceneSplash::setAnchor(Sprite* sprite, Vec2 anchor) {
    Vec2 old = sprite->getAnchorPoint();
    Size size = sprite->getContentSize();
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(sprite->getPosition() + Vec2((anchor.x - old.x) * size.width * sprite->getScaleX(),
                                                     (anchor.y - old.y) * size.height * sprite->getScaleY()));
}

void SceneSplash::finish() {
    VornaAudio::stopBackgroundMusic();
    leaveTo("SceneLoading", 0.5f);
}
