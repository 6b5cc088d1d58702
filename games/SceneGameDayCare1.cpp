#include "games/SceneGameDayCare1.h"

#include <functional>
#include <initializer_list>
#include <string>

#include "games/DayCareCommon.h"
#include "games/DayCareLayout.h"
#include "screens/PlayGame.h"
#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGameDayCare1;
#define DC1 "SceneGameDayCare1/"

Vec2 at(daycare::Point p) {
    return {p.x, p.y};
}

// The rows in the order they are added: what lies under the lamb, then (after the lamb and the
// spots) the tools, then (after the dress-up panel) the tools panel's buttons.
const std::vector<SpriteRow<S>> kUnderLamb{
    {&S::background, "background", DC1 "Background.png", {512, 384}},
    // Behind the lamb, so its brim tucks under the wool of the head.
    {&S::hat, "hat", DC1 "Topi2.png", {573, 692}},
};
const std::vector<SpriteRow<S>> kTools{
    {&S::toolsPanel, "toolsPanel", DC1 "PanelAlatMandi.png", {-221, 384}},
    {&S::towel, "towel", DC1 "Handuk.png", {357, 256}},
    {&S::soap, "soap", DC1 "Sabun.png", {350, 525}},
    // Off to the right until the soap is done.
    {&S::shower, "shower", DC1 "Shower.png", {1454, 146}},
};
const std::vector<SpriteRow<S>> kToolButtons{
    {&S::buttonSoap, "buttonSoap", DC1 "ButtonDayCareSabun.png", {-229, 519}},
    {&S::buttonBrush, "buttonBrush", DC1 "ButtonDayCareSikat.png", {-229, 368}},
    {&S::buttonTowel, "buttonTowel", DC1 "ButtonDayCareHanduk.png", {-229, 242}},
    {&S::buttonClothes, "buttonClothes", DC1 "ButtonDayCareBaju.png", {-234, 134}},
};
const ScreenRows<S> kRows{
    {},
    {
        playgame::homeButton<S>(),
        playgame::backButton<S>(),
        {&S::buttonShow, "buttonShow", DC1 "ButtonShow", {141, 308}, &S::ButtonShowCallback},
    },
    playgame::targets({{3, "SceneGameDayCare2"}}),
    &S::buttonBack,
};

// What one rub of each tool takes from the layer it cleans (and gives the layer that comes
// next): the soap needs 3 rubs a spot (225 to 0), the shower 15, the towel 9.
constexpr int kSoapStep = 75;
constexpr int kShowerStep = 15;
constexpr int kTowelStep = 25;
constexpr uint8_t kLayerFull = 225;

// The shower never goes higher than this, so its head stays on the lamb.
constexpr float kShowerTop = 330;
constexpr float kPanelSlide = 300;
constexpr const char* kBubbleTimer = "animGelembung";
// Where the shower waits once it has slid in, and the tag of that slide.
constexpr daycare::Point kShowerHome{854, 146};
constexpr int kShowerSlideTag = 0x5A;
// Where the shower goes once its stage is done: back where it waited, off the screen.
constexpr daycare::Point kShowerAway{1454, 146};
constexpr int kPanelSlideTag = 0x5B;

// Rows whose picture is missing still get a node, so the screen runs whatever art is there
// and no field is ever null.
template <class Rows>
void fillMissing(S* self, const Rows& rows) {
    for (const auto& row : rows) {
        if (!row.field || self->*row.field) continue;
        Sprite* s = Sprite::create();
        s->setPosition(row.position);
        self->addChild(s, row.z);
        self->*row.field = s;
    }
}

uint8_t clampOpacity(int v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

void tint(Sprite* s, Color3B c) {
    s->setColor(c);
}

}  // namespace

Scene* SceneGameDayCare1::scene() {
    return Screen::makeScene<SceneGameDayCare1>("SceneGameDayCare1");
}

REGISTER_SCREEN(SceneGameDayCare1);

// --- Construction ---

bool SceneGameDayCare1::build() {
    bubblesOn = false;
    currentSpot = -1;
    finishedSpots = 0;
    panelShown = kPanelOut;
    stage = kNoStage;
    dressUpShown = false;
    lastBubbleSide = -1;
    lastBubbleSize = -1;
    toolSound = VornaAudio::kNoSound;
    heldTool = kNoTool;
    heldNode = nullptr;

    addSpriteRows(kUnderLamb);
    fillMissing(this, kUnderLamb);
    hat->setScale(0);

    // The lamb plays its sheet forever; the glove sheets run beside it in step.
    lamb = Sprite::create("gfx/" DC1 "DombaDuduk.png",
                          {0, 0, float(daycare::kSheetFrame), float(daycare::kSheetFrame)});
    if (!lamb) lamb = Sprite::create();
    lamb->setName("lamb");
    lamb->setPosition(at(daycare::kLambPlace));
    addChild(lamb);
    lamb->runAction(daycare::sheetLoop("gfx/" DC1 "DombaDuduk.png"));

    createSpots();
    addSpriteRows(kTools);
    fillMissing(this, kTools);
    soap->setVisible(false);
    towel->setVisible(false);
    // The stream only marks where the water falls; the shower's picture shows it.
    showerStream = VornaRes::createSprite(DC1 "ShowerAir.png");
    if (!showerStream) showerStream = Sprite::create();
    showerStream->setName("showerStream");
    showerStream->setPosition(at(daycare::kShowerStream));
    showerStream->setScaleY(0.8f);
    showerStream->setOpacity(0);
    shower->addChild(showerStream, 0, 1);

    createDressUp();
    addSpriteRows(kToolButtons);
    fillMissing(this, kToolButtons);
    addDressUpButtons();
    addDressUpOverlays();

    flash = LayerColor::create({255, 255, 255, 255});
    flash->setName("flash");
    flash->setOpacity(0);
    addChild(flash, 3);

    applyFlags();

    addMenu(makeButtonRows(kRows.buttons));
    buttonShow->setScale(0);
    setRows(kRows.targets, kRows.backButton);
    return true;
}

void SceneGameDayCare1::createSpots() {
    for (int k = 0; k < kSpots; ++k) {
        const daycare::SpotPlace& spot = daycare::kSpotPlaces[k];
        const std::string n = std::to_string(k);
        auto make = [&](const std::string& image, const std::string& name, uint8_t opacity) {
            Sprite* s = VornaRes::createSprite(image);
            if (!s) s = Sprite::create();  // a missing picture still leaves the spot in play
            s->setPosition(at(spot.position));
            addChild(s);
            s->setName(name + n);
            s->setOpacity(opacity);
            s->setTag(1);  // 1 while this layer still has to be cleaned
            return s;
        };
        dirt[k] = make(DC1 "NodaKotor" + std::to_string(spot.image) + ".png", "dirt", kLayerFull);
        foam[k] = make(DC1 "Busa.png", "foam", 0);
        foam[k]->setScale(1.5f);
        water[k] = make(DC1 "Air.png", "water", 0);
    }
}

// Tints and finished stages from the shared flags, so a screen rebuilt after brushing shows
// what was already done.
void SceneGameDayCare1::applyFlags() {
    buttonClothes->setTag(0);
    tint(buttonClothes, daycare::kGrey);
    if (!CustomVar::bsabun) {
        buttonTowel->setTag(1);
        tint(buttonTowel, daycare::kGrey);
    } else {
        tint(buttonSoap, daycare::kGrey);
    }
    if (CustomVar::bsikat) tint(buttonBrush, daycare::kGrey);
    if (CustomVar::bhanduk) {
        tint(buttonTowel, daycare::kGrey);
        if (CustomVar::bsikat) {
            tint(buttonClothes, daycare::kAvailable);
            buttonClothes->setTag(1);
        }
    }

    for (int k = 0; k < kSpots; ++k) {
        if (CustomVar::bsabun) {
            dirt[k]->setTag(0);
            dirt[k]->setOpacity(0);
            foam[k]->setOpacity(kLayerFull);
        }
        if (CustomVar::bShower) {
            foam[k]->setTag(0);
            foam[k]->setOpacity(0);
            water[k]->setOpacity(kLayerFull);
        }
        if (CustomVar::bhanduk) {
            water[k]->setOpacity(0);
            water[k]->setTag(0);
        }
        for (Sprite* layer : {dirt[k], foam[k], water[k]}) layer->runAction(daycare::pulse(1.2f));
    }
    // A fresh screen always lets the child go straight to dressing up; choosing the soap takes
    // that away until the bath and the brushing are done.
    buttonClothes->setTag(1);
}

// --- Opening and closing ---

void SceneGameDayCare1::playOpening() {
    VornaAudio::playGameTheme();
    if (!CustomVar::habisgosokgigi) VornaAudio::playEffect("sfx/title_bermain4a", false);
    frozen = true;
    playgame::slideIn(buttonHome, buttonBack);
    for (int k = 0; k < 4; ++k) gloves[k]->runAction(getAnimateSarungTangan(k + 1));
    schedule([this](float dt) { animGelembung(dt); }, 0.2f, kBubbleTimer);
    afterOpening();
    animasiPanel(true);
    startBobbing();
}

void SceneGameDayCare1::afterClosing() {
    unschedule(kBubbleTimer);
    stopAllActions();
    VornaAudio::stopAllEffects();
    CustomVar::habisgosokgigi = 0;
    switch (target) {
        case 0:
        case 1:
            VornaAudio::stopBackgroundMusic();
            VornaAudio::playMainTheme();
            break;
        case 2:
            VornaAudio::stopBackgroundMusic();
            VornaAudio::playMainTheme();
            GlobalVar::resultsStar = 5;
            GlobalVar::resultsGame = 2;
            break;
        case 3:
            // Brushing keeps the game music going.
            CustomVar::habisgosokgigi = 1;
            break;
        default:
            return;
    }
    if (const TargetRow* row = targetRow()) replaceWith(row->screen, row->fade);
}

// --- Buttons (both leave at any moment) ---

void SceneGameDayCare1::ButtonHomeCallback(Node* sender) {
    leaveNow(0);
}

void SceneGameDayCare1::ButtonBackCallback(Node* sender) {
    leaveNow(1);
}

// --- Tools panel ---

void SceneGameDayCare1::animasiPanel(bool in) {
    if (in && CustomVar::bhanduk && CustomVar::bsikat) {
        tint(buttonClothes, daycare::kAvailable);
        buttonClothes->setTag(1);
    }
    panelShown = in ? kPanelSlidingIn : kPanelSlidingOut;
    // To the place itself rather than by the distance, so a slide that takes over from another
    // half-way still ends exactly in view or out of it.
    const float dx = in ? kPanelSlide : 0;
    auto slide = [dx](Node* n, Vec2 out, Action* then) {
        n->stopActionByTag(kPanelSlideTag);
        Action* move = moveTo(0.5f, {out.x + dx, out.y});
        Action* a = then ? sequence({move, then}) : move;
        a->setTag(kPanelSlideTag);
        n->runAction(a);
    };
    // kTools begins with the panel itself.
    slide(toolsPanel, kTools[0].position, call([this, in] { panelShown = in ? kPanelIn : kPanelOut; }));
    for (const SpriteRow<S>& row : kToolButtons) slide(this->*row.field, row.position, nullptr);
}

// --- Touches ---

bool SceneGameDayCare1::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    const Vec2 p = touch->getLocation();
    touchToolButton(p);
    pickUpTool(p);
    touchDressUp(p);
    return true;
}

bool SceneGameDayCare1::touchToolButton(Vec2 p) {
    if (panelShown != kPanelIn) return false;
    auto hit = [&](Sprite* b) { return b && b->getBoundingBox().containsPoint(p); };
    // The button bounces, then its follow-up runs; the panel counts as leaving from the tap on.
    auto act = [this](Sprite* button, std::function<void()> then) {
        VornaAudio::playEffect("sfx/touch", false);
        panelShown = kPanelSlidingOut;
        daycare::bounce(button, std::move(then));
    };
    if (hit(buttonSoap) && !CustomVar::bsabun && stage == kNoStage) {
        stage = kSoapStage;
        soap->setVisible(true);
        finishedSpots = 0;
        buttonClothes->setTag(0);
        act(buttonSoap, [this] { animasiPanel(false); });
        soap->runAction(daycare::pulse(1.2f));
        return true;
    }
    if (hit(buttonBrush) && !CustomVar::bsikat) {
        target = 3;
        buttonBrush->setTag(0);
        act(buttonBrush, [this] { playClosing(); });
        return true;
    }
    if (hit(buttonTowel) && CustomVar::bShower && !CustomVar::bhanduk && stage == kNoStage) {
        stage = kTowelStage;
        towel->setVisible(true);
        finishedSpots = 0;
        act(buttonTowel, [this] { animasiPanel(false); });
        towel->runAction(daycare::pulse(1.2f));
        return true;
    }
    if (hit(buttonClothes) && buttonClothes->getTag() == 1 && !dressUpShown) {
        act(buttonClothes, [this] { animasiPanel(false); });
        panelDessUpMasuk();
        return true;
    }
    return false;
}

// The tool stays selected after the finger lifts: a later drag from anywhere moves it again.
void SceneGameDayCare1::pickUpTool(Vec2 p) {
    // Only the tool of the stage under way: a shower or towel left in view is not in play.
    auto hit = [&](Sprite* t, Stage of) {
        return stage == of && t && t->isVisible() && t->getBoundingBox().containsPoint(p);
    };
    Sprite* node = nullptr;
    if (hit(soap, kSoapStage)) {
        heldTool = kSoap;
        node = soap;
    } else if (hit(shower, kShowerStage)) {
        heldTool = kShower;
        node = shower;
        stopToolSound();
        toolSound = VornaAudio::playEffect("sfx/air", true);
    } else if (hit(towel, kTowelStage)) {
        heldTool = kTowel;
        node = towel;
    }
    if (!node) return;
    const bool showerStillSliding = node == shower && shower->getActionByTag(kShowerSlideTag);
    node->stopAllActions();
    node->setScale(1);
    // A shower caught while it slides in goes home to where the slide ends, not half off screen.
    if (showerStillSliding) node->setPosition(at(kShowerHome));
    toolStart = node->getPosition();
    heldNode = node;
}

void SceneGameDayCare1::onTouchMoved(Touch* touch, Event* event) {
    if (frozen || heldTool == kNoTool || !heldNode) return;
    const Vec2 p = touch->getLocation();
    // Every drag over the lamb sounds, the shower's too when it is held again after a lift.
    static const char* const kRubSounds[] = {nullptr, "sfx/gosok", "sfx/handuk", "sfx/air"};
    if (toolSound == VornaAudio::kNoSound &&
        heldNode->getBoundingBox().intersectsRect(lamb->getBoundingBox()))
        toolSound = VornaAudio::playEffect(kRubSounds[heldTool], true);

    if (heldTool == kShower) {
        float y = p.y - shower->getContentSize().height / 2;
        shower->setPosition(p.x, y >= kShowerTop ? kShowerTop : y);
    } else {
        heldNode->setPosition(p);
    }
    const int k = spotUnderTool(p);
    if (k >= 0) {
        currentSpot = k;
        ProsesHilang();
    }
}

void SceneGameDayCare1::onTouchEnded(Touch* touch, Event* event) {
    if (heldTool == kNoTool || !heldNode) return;
    heldNode->setPosition(toolStart);
    // One idle pulse at a time, however many drags there were.
    heldNode->stopAllActions();
    heldNode->setScale(1);
    heldNode->runAction(daycare::pulse(1.1f));
    stopToolSound();
}

void SceneGameDayCare1::stopToolSound() {
    if (toolSound != VornaAudio::kNoSound) VornaAudio::stop(toolSound);
    toolSound = VornaAudio::kNoSound;
}

// Where the water falls: the stream's box taken from the shower's own space into the layer's,
// shifted as the shower's picture pours it.
Rect SceneGameDayCare1::sprayArea() const {
    const Rect s = showerStream->getBoundingBox();
    const Rect b = shower->getBoundingBox();
    return {s.midX() - 100 + (b.minX() - 10), s.midY() - 50 + b.minY(), s.size.width, s.size.height + 50};
}

int SceneGameDayCare1::spotUnderTool(Vec2 p) {
    for (int k = 0; k < kSpots; ++k) {
        switch (heldTool) {
            case kSoap:
                if (dirt[k]->getTag() == 1 && dirt[k]->getBoundingBox().containsPoint(p)) return k;
                break;
            case kShower:
                if (foam[k]->getTag() == 1 && sprayArea().intersectsRect(foam[k]->getBoundingBox())) return k;
                break;
            case kTowel:
                if (water[k]->getTag() == 1 &&
                    towel->getBoundingBox().intersectsRect(water[k]->getBoundingBox()))
                    return k;
                break;
            default:
                return -1;
        }
    }
    return -1;
}

// --- Rubbing ---

void SceneGameDayCare1::ProsesHilang() {
    if (currentSpot < 0 || currentSpot >= kSpots) return;
    const int k = currentSpot;
    Sprite* cleaned = nullptr;
    switch (heldTool) {
        case kSoap:
            dirt[k]->setOpacity(clampOpacity(dirt[k]->getOpacity() - kSoapStep));
            foam[k]->setOpacity(clampOpacity(foam[k]->getOpacity() + kSoapStep));
            if (dirt[k]->getOpacity() == 0) cleaned = dirt[k];
            break;
        case kShower:
            foam[k]->setOpacity(clampOpacity(foam[k]->getOpacity() - kShowerStep));
            water[k]->setOpacity(clampOpacity(water[k]->getOpacity() + kShowerStep));
            bubblesOn = true;
            if (foam[k]->getOpacity() == 0) cleaned = foam[k];
            break;
        case kTowel:
            water[k]->setOpacity(clampOpacity(water[k]->getOpacity() - kTowelStep));
            if (water[k]->getOpacity() == 0) cleaned = water[k];
            break;
        default:
            return;
    }
    if (!cleaned) return;
    cleaned->setTag(0);
    cleaned->stopAllActions();
    if (++finishedSpots == kSpots) endStage();
}

void SceneGameDayCare1::endStage() {
    finishedSpots = 0;
    frozen = true;
    VornaAudio::stopAllEffects();
    toolSound = VornaAudio::kNoSound;
    VornaAudio::playEffect("sfx/domba", false);

    Sprite* tool = heldNode;
    tool->stopAllActions();
    tool->setScale(1);
    tool->runAction(sequence({moveTo(0.5f, toolStart), toggleVisibility(), call([this] { unfreeze(); })}));

    for (int k = 0; k < kSpots; ++k) PartikelSelesai(foam[k]->getPosition());
    VornaAudio::playEffect("sfx/star", false);

    switch (heldTool) {
        case kSoap:
            stage = kShowerStage;
            tint(buttonSoap, daycare::kGrey);
            CustomVar::bsabun = 1;
            // The shower slides in from the right to (854, 146) and waits, pulsing.
            {
                Action* slide = sequence({delay(0.5f), easeBackOut(moveBy(0.5f, {-600, 0})),
                                          call([this] { shower->runAction(daycare::pulse(1.2f, 1.1f)); })});
                slide->setTag(kShowerSlideTag);
                shower->runAction(slide);
            }
            break;
        case kShower:
            stage = kNoStage;
            bubblesOn = false;
            CustomVar::bShower = 1;
            tint(buttonTowel, daycare::kAvailable);
            // It leaves to the right instead of going back, off the screen from wherever it
            // was rinsing.
            shower->stopAllActions();
            shower->runAction(sequence(
                {delay(0.5f), easeBackIn(moveTo(0.5f, at(kShowerAway))), call([this] { unfreeze(); })}));
            animasiPanel(true);
            break;
        case kTowel:
            stage = kNoStage;
            tint(buttonTowel, daycare::kGrey);
            CustomVar::bhanduk = 1;
            if (CustomVar::bsikat) {
                tint(buttonClothes, daycare::kAvailable);
                buttonClothes->setTag(1);
            }
            animasiPanel(true);
            break;
        default:
            break;
    }
    heldTool = kNoTool;
    heldNode = nullptr;
}

// --- Bubbles and sparkles ---

void SceneGameDayCare1::animGelembung(float dt) {
    if (!bubblesOn || currentSpot < 0) return;
    // Never the same side or size twice running, so the bubbles sway left, right, left.
    int side;
    do side = GlobalVar::getRandom(0, 1);
    while (side == lastBubbleSide);
    int size;
    do size = GlobalVar::getRandom(0, 4);
    while (size == lastBubbleSize);

    Sprite* bubble = VornaRes::createSprite(DC1 "Gelembung1.png");
    if (bubble) {
        bubble->setName("bubble");
        bubble->setOpacity(0);
        bubble->setScale(0.5f + 0.1f * size);
        bubble->setPosition(foam[currentSpot]->getPosition());
        addChild(bubble);
        const float sway = side == 0 ? -80 : 80;
        // The finish call comes before the removal: a removed node runs no more actions.
        bubble->runAction(
            sequence({fadeTo(0.5f, 225), bezierBy(3.0f, {sway, 220}, {-sway, 220}, {0, 680}), delay(0.1f),
                      fadeOut(0.5f), call([this] { bGelembungFinish(); }), removeSelf()}));
    }
    lastBubbleSide = side;
    lastBubbleSize = size;
}

void SceneGameDayCare1::bGelembungFinish() {
    bubblesOn = false;
}

void SceneGameDayCare1::PartikelSelesai(Vec2 p) {
    addChild(daycare::sparkleBurst(p), 100);
}
