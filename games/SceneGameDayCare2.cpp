/*
 * Runs a rubbing game in which a dragged brush fades eight sprites one step per touch move until
 * all are transparent. onTouchBegan picks the brush up, onTouchMoved finds the bit under the
 * bristles and hands its index to ProsesHilang through currentDirt, and onTouchEnded puts the
 * brush back to rest. The last clean bit freezes the screen and starts a chain of delayed steps:
 * the brush fades out, result shows the praise, and playClosing leads to afterClosing, which
 * replaces the screen.
 */
#include "games/SceneGameDayCare2.h"

#include <cstdio>
#include <string>

#include "games/DayCareCommon.h"
#include "screens/PlayGame.h"
#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGameDayCare2;

const ScreenRows<S> kRows{
    {{&S::background, "background", "SceneGameDayCare2/Gambar1.png", {512, 384}}},
    {playgame::backButton<S>()},
    // Back to a fresh bath screen, directly.
    {{0, "SceneGameDayCare1"}},
    &S::buttonBack,
};

// The eight bits of dirt on the teeth, "Kotoran1.png" to "Kotoran8.png".
const Vec2 kDirtPlaces[S::kDirtBits] = {
    {223, 550}, {222, 487}, {659, 535}, {511, 255}, {408, 525}, {275, 293}, {791, 335}, {639, 288},
};
const Vec2 kBrushStart{818, 308};
// Where the brush rests after every use.
const Vec2 kBrushRest{904, 288};
// The finger holds the brush by its neck, 70 points above its middle, just under the bristles.
constexpr float kHandleOffset = 70;
constexpr int kBrushStep = 5;  // 255 to 0 in 51 strokes

}  // namespace

Scene* SceneGameDayCare2::scene() {
    return Screen::makeScene<SceneGameDayCare2>("SceneGameDayCare2");
}

REGISTER_SCREEN(SceneGameDayCare2);

// --- Construction ---

bool SceneGameDayCare2::build() {
    foamReady = true;
    brushHeld = false;
    currentDirt = -1;
    cleaned = 0;
    brushSound = foamSound = VornaAudio::kNoSound;

    addSpriteRows(kRows.sprites);
    for (int i = 0; i < kDirtBits; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "gfx/SceneGameDayCare2/Kotoran%d.png", i + 1);
        dirt[i] = Sprite::create(path);
        if (!dirt[i]) dirt[i] = Sprite::create();  // a missing picture still counts as a bit
        dirt[i]->setName("dirt" + std::to_string(i + 1));
        // Tag 1 marks a bit that still needs brushing; ProsesHilang sets it to 0, and onTouchMoved
        // then passes over it.
        dirt[i]->setTag(1);
        dirt[i]->setPosition(kDirtPlaces[i]);
        addChild(dirt[i]);
    }
    brush = VornaRes::createSprite("SceneGameDayCare2/Sikat.png");
    if (!brush) brush = Sprite::create();
    brush->setName("brush");
    brush->setPosition(kBrushStart);
    addChild(brush);

    addMenu(makeButtonRows(kRows.buttons));
    setRows(kRows.targets, kRows.backButton);
    return true;
}

// --- Opening and closing ---

void SceneGameDayCare2::playOpening() {
    VornaAudio::playGameTheme();
    VornaAudio::playEffect("sfx/title_bermain4b", false);
    // afterOpening follows at once, so the opening does not wait for the back button to finish
    // sliding in.
    frozen = true;
    playgame::slideIn(nullptr, buttonBack);
    afterOpening();
}

void SceneGameDayCare2::afterClosing() {
    VornaAudio::stopBackgroundMusic();
    VornaAudio::playMainTheme();
    stopAllActions();
    VornaAudio::stopAllEffects();
    if (const TargetRow* row = targetRow()) replaceWith(row->screen, row->fade);
}

// The back button leaves at any moment, without the brushing done.
void SceneGameDayCare2::ButtonBackCallback(Node* sender) {
    leaveNow(0);
}

// --- Touches ---

bool SceneGameDayCare2::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    if (brush->getBoundingBox().containsPoint(touch->getLocation())) {
        VornaAudio::playEffect("sfx/touch", false);
        brushHeld = true;
        // The idle pulse may be stopped anywhere between 0.9 and 1.0, so the scale is put back to
        // 1 to match the unscaled content size that onTouchMoved measures the bristles from.
        brush->stopAllActions();
        brush->setScale(1);
    }
    return true;
}

void SceneGameDayCare2::onTouchMoved(Touch* touch, Event* event) {
    if (frozen || !brushHeld) return;
    const Vec2 p = touch->getLocation();
    brush->setPosition(p.x, p.y - kHandleOffset);
    // The bristles: the upper half of the brush.
    const Size size = brush->getContentSize();
    const Rect bristles{brush->getPositionX() - size.width / 2, brush->getPositionY(), size.width,
                        size.height / 2};
    // Only the first dirty bit in array order fades on each move. Where the bristles cover bits 0
    // and 1 together, bit 0 must be clean before bit 1 starts to fade.
    for (int i = 0; i < kDirtBits; ++i) {
        if (dirt[i]->getTag() == 0 || !bristles.intersectsRect(dirt[i]->getBoundingBox())) continue;
        // The stored ids keep each loop from being started again on every move. Both play on, even
        // off the dirt, until stopLoops.
        if (brushSound == VornaAudio::kNoSound) brushSound = VornaAudio::playEffect("sfx/gosok", true);
        if (foamSound == VornaAudio::kNoSound) foamSound = VornaAudio::playEffect("sfx/umpluk", true);
        if (foamReady) {
            foamReady = false;
            Par(dirt[i]->getPosition());
            runAction(sequence({delay(0.01f), call([this] { bParFinish(); })}));
        }
        currentDirt = i;
        ProsesHilang();
        return;
    }
}

void SceneGameDayCare2::onTouchEnded(Touch* touch, Event* event) {
    // The final stroke has already cleared brushHeld, so lifting the finger then does not pull the
    // brush out of its closing move.
    if (brushHeld) {
        brush->setPosition(kBrushRest);
        if (cleaned < kDirtBits) AnimasiSikat();
        stopLoops();
    }
    brushHeld = false;
}

void SceneGameDayCare2::stopLoops() {
    for (unsigned* id : {&brushSound, &foamSound}) {
        if (*id != VornaAudio::kNoSound) VornaAudio::stop(*id);
        *id = VornaAudio::kNoSound;
    }
}

// --- Brushing ---

void SceneGameDayCare2::ProsesHilang() {
    if (currentDirt < 0 || currentDirt >= kDirtBits) return;
    Sprite* bit = dirt[currentDirt];
    // The sum is done in int because a negative result would wrap in uint8_t: 3 - 5 gives -2,
    // which is held at 0 instead of becoming 254.
    const int left = bit->getOpacity() - kBrushStep;
    bit->setOpacity(uint8_t(left < 0 ? 0 : left));
    if (bit->getOpacity() == 0) {
        bit->setTag(0);
        bit->stopAllActions();
        ++cleaned;
    }
    if (cleaned != kDirtBits || frozen) return;

    brushHeld = false;
    frozen = true;
    target = 0;
    // onTouchEnded will skip its own stopLoops now that brushHeld is false, so the loops must end
    // here.
    stopLoops();
    VornaAudio::playEffect("sfx/star", false);
    // The flag is set before the brush leaves, so pressing back during the closing steps still
    // keeps the brushing as done.
    CustomVar::bsikat = 1;
    brush->stopAllActions();
    // The praise starts 0.5 + 0.3 + 1.0 = 1.8 seconds after the last stroke.
    brush->runAction(
        sequence({moveTo(0.5f, kBrushRest), fadeOut(0.3f), delay(1.0f), call([this] { result(); })}));
    for (const Vec2& p : kDirtPlaces) PartikelSelesai(p);
}

void SceneGameDayCare2::AnimasiSikat() {
    brush->runAction(repeatForever(sequence({scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.0f)})));
}

void SceneGameDayCare2::result() {
    // One draw picks both the sound and the picture, so their numbers match.
    const int k = GlobalVar::getRandom(1, 5);
    char name[32];
    std::snprintf(name, sizeof name, "sfx/win%d", k);
    VornaAudio::playEffect(name, false);
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/TextWin%d.png", k);
    Sprite* praise = Sprite::create(path);
    if (!praise) {
        eng::log("day care: no praise picture %d", k);
        // The closing is otherwise called from the praise's own actions, so without a picture it
        // has to be started here or the screen would stay frozen.
        playClosing();
        return;
    }
    praise->setName("praise");
    praise->setPosition(512, 384);
    praise->setScale(0);
    addChild(praise);
    praise->runAction(sequence(
        {easeBackOut(scaleTo(1.0f, 1.0f)), fadeOut(0.25f), call([this] { playClosing(); }), removeSelf()}));
}

// --- Particles ---

void SceneGameDayCare2::Par(Vec2 at) {
    ParticleSystem* puff = ParticleSystem::createExplosion();
    puff->setBlendAdditive(false);
    puff->setTotalParticles(1);
    puff->setDuration(0.02f);
    puff->setSpeed(80);
    puff->setSpeedVar(50);
    puff->setLife(0.00000001f);
    puff->setStartSize(160);
    puff->setStartSizeVar(105);
    puff->setStartColor({1, 1, 1, 1});
    puff->setStartColorVar({0, 0, 0, 0});
    puff->setEndColor({1, 1, 1, 1});
    puff->setEndColorVar({0, 0, 0, 0});
    puff->setTexture("gfx/SceneGameDayCare2/Busa2.png");
    puff->setPosition(at);
    // Rubbing can add a puff about every 0.01 seconds, so finished ones must remove themselves or
    // they would pile up as children.
    puff->setAutoRemoveOnFinish(true);
    addChild(puff, 1);
}

void SceneGameDayCare2::bParFinish() {
    foamReady = true;
}

void SceneGameDayCare2::PartikelSelesai(Vec2 at) {
    addChild(daycare::sparkleBurst(at), 100);
}
