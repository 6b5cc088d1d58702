#include "games/SceneGameLambAdventure.h"

#include <string>

#include "eng/label.h"
#include "screens/PlayGame.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;
using namespace adventure;

namespace {

using S = SceneGameLambAdventure;
// The two top buttons slide in from above the corners in playOpening; the jump buttons, whose
// images are named "On" / "Off", are made in build().
const ScreenRows<S> kRows{
    {},
    {playgame::homeButton<S>(), playgame::backButton<S>()},
    playgame::targets(),
    &S::buttonBack,
};

struct JumpButton {
    MenuItemSprite* S::*field;
    const char* name;
    const char* image;  // + "On.png" (normal) and "Off.png" (pressed)
    Vec2 position;
    void (S::*callback)(Node*);
};
const JumpButton kJumpButtons[] = {
    {&S::button1, "button1", "SceneGameLambAdventure/Button1", {162, 100}, &S::Button1Callback},
    {&S::button2, "button2", "SceneGameLambAdventure/Button2", {857, 100}, &S::Button2Callback},
};

// The run sheet is two columns by four rows, read left to right, top to bottom; the jump
// sheet two frames side by side.
const char* const kRunSheet = "gfx/SceneGameLambAdventure/DombaLari.png";
const char* const kJumpSheet = "gfx/SceneGameLambAdventure/DombaLompat.png";
constexpr float kFrameSize = 200;
const Vec2 kRunFrames[] = {{0, 0},   {200, 0},   {0, 200}, {200, 200},
                           {0, 400}, {200, 400}, {0, 600}, {200, 600}};
const Vec2 kJumpFrames[] = {{0, 0}, {200, 0}};

constexpr float kOpeningSeconds = 0.5f;
constexpr int kStartSeconds = 90;
constexpr int kTickFrom = 9;
constexpr float kWrapSeconds = 0.01f;
constexpr float kSinkDepth = 100;
constexpr float kSinkSeconds = 0.5f;
constexpr const char* kTimerKey = "checkTimer";
constexpr float kTimerBoxWidth = 140;
constexpr const char* kResetKey = "resetAnimDomba";

template <size_t N>
std::vector<RefPtr<SpriteFrame>> sheetFrames(const char* sheet, const Vec2 (&corners)[N]) {
    std::vector<RefPtr<SpriteFrame>> frames;
    for (Vec2 c : corners)
        if (SpriteFrame* f = SpriteFrame::create(sheet, {c.x, c.y, kFrameSize, kFrameSize}))
            frames.emplace_back(f);
    if (frames.empty()) eng::log("SceneGameLambAdventure: no lamb frames in %s", sheet);
    return frames;
}

}  // namespace

Scene* SceneGameLambAdventure::scene() {
    return Screen::makeScene<SceneGameLambAdventure>("SceneGameLambAdventure");
}

REGISTER_SCREEN(SceneGameLambAdventure);

ActionInterval* SceneGameLambAdventure::Animation::once() const {
    std::vector<SpriteFrame*> raw;
    for (const auto& f : frames) raw.push_back(f.get());
    return animate(raw, perFrame);
}

// --- Construction ---

bool SceneGameLambAdventure::build() {
    bigJump = 0;
    secondsLeft = kStartSeconds;
    boxesPerRow = kBoxesPerRow;
    rowToRefill = kRowA;
    score = 0;

    runAnim.frames = sheetFrames(kRunSheet, kRunFrames);
    jumpAnim.frames = sheetFrames(kJumpSheet, kJumpFrames);

    auto addScenery = [this](int layer) {
        for (int i = 0; i < kCopies; ++i) {
            scenery[layer][i] = addSprite(kScenery[layer].image, {kCopyX[i], kScenery[layer].y});
            if (scenery[layer][i]) scenery[layer][i]->setName(kScenery[layer].name + std::to_string(i));
        }
    };
    addScenery(kSky);
    addScenery(kMountains);
    addScenery(kBackWater);
    for (int i = 0; i < kBoxesPerRow; ++i) {
        boxA[i] = addSprite("SceneGameLambAdventure/BoxKayu.png", {kRowAX + kSlot * i, kBoxY});
        boxB[i] = addSprite("SceneGameLambAdventure/BoxKayu.png", {kRowBX + kSlot * i, kBoxY});
        if (boxA[i]) boxA[i]->setName("boxA" + std::to_string(i));
        if (boxB[i]) boxB[i]->setName("boxB" + std::to_string(i));
    }

    domba = runAnim.frames.empty() ? nullptr : Sprite::createWithSpriteFrame(runAnim.frames[0].get());
    if (!domba) {
        // Without its picture the lamb still needs its size for the landing test.
        domba = Sprite::create();
        domba->setContentSize({kFrameSize, kFrameSize});
    }
    domba->setName("domba");
    domba->setPosition(kLambX, kLambY);
    addChild(domba);
    domba->runAction(repeatForever(runAnim.once()));

    // The front water passes in front of the lamb and the boxes.
    addScenery(kFrontWater);
    panelTimer = addSprite("SceneGameLambAdventure/PanelTimer.png", {512, 100});

    // The box is wider than the time's 100 points: the stand-in display font is rounder, and
    // "01:30" would otherwise break over two lines.
    labelTimer = Label::createWithTTF("01:30", "fonts/Dimbo.ttf", 50, {kTimerBoxWidth, 60},
                                      TextHAlignment::LEFT, TextVAlignment::CENTER);
    labelTimer->setTextColor({255, 255, 255, 255});
    // White in the brown outline, like the app's other words, so the digits hold on the panel.
    labelTimer->enableOutline({74, 52, 38, 255}, 4);
    labelTimer->setName("labelTimer");
    labelTimer->setPosition(512, 100);
    addChild(labelTimer);

    std::vector<MenuItem*> items = makeButtonRows(kRows.buttons);
    for (const JumpButton& b : kJumpButtons) {
        const std::string stem = b.image;
        Sprite* normal = VornaRes::createSprite(stem + "On.png");
        Sprite* pressed = VornaRes::createSprite(stem + "Off.png");
        auto callback = b.callback;
        MenuItemSprite* item = MenuItemSprite::create(normal ? normal : Sprite::create(), pressed,
                                                      [this, callback](Node* s) { (this->*callback)(s); });
        item->setPosition(b.position);
        item->setName(b.name);
        this->*b.field = item;
        items.push_back(item);
    }
    addMenu(items);
    setRows(kRows.targets, kRows.backButton);
    return true;
}

// --- Opening ---

void SceneGameLambAdventure::playOpening() {
    frozen = true;
    VornaAudio::playGameTheme();
    VornaAudio::playEffect("sfx/title_bermain6", false);
    playgame::slideIn(buttonHome, buttonBack);
    generateBox();
    runAction(sequence({delay(kOpeningSeconds), call([this] { afterOpening(); })}));
}

void SceneGameLambAdventure::afterOpening() {
    frozen = false;
    sDomba();
    schedule([this](float dt) { checkTimer(dt); }, 1.0f, kTimerKey);
}

// --- Jumps ---

void SceneGameLambAdventure::Button1Callback(Node* sender) {
    if (frozen) return;
    setJumpButtonsEnabled(false);
    bigJump = 1;
    moveBox();
}

void SceneGameLambAdventure::Button2Callback(Node* sender) {
    if (frozen) return;
    setJumpButtonsEnabled(false);
    bigJump = 0;
    moveBox();
}

void SceneGameLambAdventure::moveBox() {
    // On frames shorter than the reset's 0.01 s, a jump could be pressed before a big landing's
    // reset runs; the reset would then cut the new hop and leave the lamb hanging in the air.
    unschedule(kResetKey);
    domba->stopAllActions();
    VornaAudio::playEffect("sfx/jump", false);
    const Jump& jump = bigJump ? kBigJump : kSmallJump;
    const float d = jump.distance, e = jump.seconds;
    domba->runAction((bigJump ? jumpAnim : runAnim).once());
    domba->runAction(jumpBy(e, {0, 0}, jump.height, 1));

    for (int layer = 0; layer < 4; ++layer)
        for (Sprite* copy : scenery[layer])
            if (copy) copy->runAction(moveBy(e, {d * kScenery[layer].share, 0}));

    // A box that left the screen on the previous jump goes round to the far end of the course
    // while it slides, and shows again there.
    auto slide = [&](Sprite* box, int row) {
        if (!box) return false;
        const bool wraps = box->getPositionX() < 0;
        box->runAction(moveBy(e, {d, 0}));
        if (wraps) {
            rowToRefill = row;
            box->runAction(moveBy(kWrapSeconds, {kCourseLength, 0}));
            box->setVisible(true);
        }
        return wraps;
    };
    bool rowPassed = false;
    for (int i = 0; i < kBoxesPerRow; ++i) {
        const bool a = slide(boxA[i], kRowA);
        const bool b = slide(boxB[i], kRowB);
        if (i == kBoxesPerRow - 1) rowPassed = a || b;
    }
    // The whole row is now beyond the right edge, so its new gaps appear off screen.
    if (rowPassed) generateBox();

    runAction(sequence({delay(e), call([this] { checkCollision(); })}));
}

void SceneGameLambAdventure::generateBox() {
    Sprite** row = rowToRefill == kRowA ? boxA : boxB;
    for (int i = 0; i < kBoxesPerRow; ++i)
        if (row[i]) row[i]->setVisible(true);
    const int r = GlobalVar::getRandom(1, highestDraw(rowToRefill));
    for (int i : hiddenBoxes(rowToRefill, r))
        if (row[i]) row[i]->setVisible(false);
}

// --- Landing ---

void SceneGameLambAdventure::checkCollision() {
    // Each copy that slid off the left edge goes behind the one before it in the cycle.
    auto previous = [](int i) { return (i + kCopies - 1) % kCopies; };
    for (int layer : {kSky, kMountains}) {
        Sprite** copies = scenery[layer];
        for (int i = 0; i < kCopies; ++i)
            if (copies[i] && copies[previous(i)] && copies[i]->getPositionX() < kWrapBelow)
                copies[i]->setPositionX(copies[previous(i)]->getPositionX() + kStripWidth);
    }
    Sprite** back = scenery[kBackWater];
    Sprite** front = scenery[kFrontWater];
    for (int i = 0; i < kCopies; ++i) {
        if (!back[i] || !front[i] || !front[previous(i)] || back[i]->getPositionX() >= kWrapBelow) continue;
        ++score;
        const float x = front[previous(i)]->getPositionX() + kStripWidth;
        back[i]->setPositionX(x);
        front[i]->setPositionX(x);
    }

    const Rect feet = landingRect(domba->getPosition(), domba->getContentSize());
    bool safe = false;
    for (int i = 0; i < kBoxesPerRow && !safe; ++i)
        for (Sprite* box : {boxA[i], boxB[i]})
            if (box && box->isVisible() && box->getBoundingBox().intersectsRect(feet)) safe = true;

    if (safe) {
        setJumpButtonsEnabled(true);
        if (bigJump) scheduleOnce([this](float dt) { resetAnimDomba(dt); }, 0.01f, kResetKey);
        return;
    }

    // Over a gap: into the mud.
    target = 2;
    frozen = true;
    setJumpButtonsEnabled(false);
    VornaAudio::playEffect("sfx/lumpur", false);
    domba->stopAllActions();
    domba->runAction(repeatForever(jumpAnim.once()));
    domba->runAction(moveBy(kSinkSeconds, {0, -kSinkDepth}));
    stopTimer();
    runAction(
        sequence({delay(0.5f), call([this] { sDomba(); }), delay(1.0f), call([this] { playClosing(); })}));
}

void SceneGameLambAdventure::resetAnimDomba(float dt) {
    domba->stopAllActions();
    domba->runAction(runAnim.once());
}

// --- Timer ---

void SceneGameLambAdventure::checkTimer(float dt) {
    secondsLeft = secondsLeft - 1 < 0 ? 0 : secondsLeft - 1;
    if (secondsLeft <= kTickFrom) VornaAudio::playEffect("sfx/timetick", false);
    GlobalVar::setLabelTimer(labelTimer, secondsLeft);
    if (secondsLeft > 0) return;
    frozen = true;
    setJumpButtonsEnabled(false);
    stopTimer();
    // A jump still in the air lands without its check: the game ends by time.
    stopAllActions();
    target = 2;
    VornaAudio::playEffect("sfx/timering", false);
    runAction(sequence({delay(1.5f), call([this] { playClosing(); })}));
}

void SceneGameLambAdventure::stopTimer() {
    unschedule(kTimerKey);
}

void SceneGameLambAdventure::sDomba() {
    VornaAudio::playEffect("sfx/domba", false);
}

void SceneGameLambAdventure::setJumpButtonsEnabled(bool enabled) {
    button1->setEnabled(enabled);
    button2->setEnabled(enabled);
}

// --- Leaving (home and back work at any moment, frozen or not) ---

void SceneGameLambAdventure::ButtonHomeCallback(Node* sender) {
    leaveNow(0);
}

void SceneGameLambAdventure::ButtonBackCallback(Node* sender) {
    leaveNow(1);
}

void SceneGameLambAdventure::afterClosing() {
    playgame::stopForLeaving();
    if (target == playgame::kToResults) {
        GlobalVar::resultsGame = 4;
        GlobalVar::resultsStar = resultForScore(score);
    }
    Screen::afterClosing();
}
