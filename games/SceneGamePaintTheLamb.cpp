/*
 * Runs a timed game in which taps flip sprites between two colours until the board is uniform.
 * afterOpening deals the first board and starts the clock; a tap changes a lamb's tag, and cek
 * reads the tags and books generateRandom for the next board. level counts boards within a round
 * of five and starIndex the finished rounds; both advance in generateRandom. The last star and the
 * clock at zero end the game in the same order: freeze, unschedule the clock, stop the layer's
 * actions, then book playClosing. The lamb sprites are made once in build and reused from board to
 * board.
 */
#include "games/SceneGamePaintTheLamb.h"

#include <cstdio>
#include <string>

#include "eng/label.h"
#include "eng/particles.h"
#include "screens/PlayGame.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGamePaintTheLamb;
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "SceneGamePaintTheLamb/Background.png", {512, 384}},
        {&S::boardPanel, "boardPanel", "SceneGamePaintTheLamb/PanelDomba.png", {512, 384 - 50}},
        {&S::timerPanel, "timerPanel", "SceneGamePaintTheLamb/PanelTimer.png", {513, 692}},
    },
    // Both slide in from off screen in playOpening.
    {playgame::homeButton<S>(), playgame::backButton<S>()},
    playgame::targets(),
    &S::buttonBack,
};

constexpr float kStarX[S::kStars] = {576, 617, 658, 699, 740};
constexpr float kStarY = 692;
constexpr Vec2 kTimerLabelAt{367, 694};
constexpr float kTopBarRise = 200;

// One board: its lambs fill the rows from the top, each row left to right.
struct Board {
    // Must equal columns times the rows filled in y, and stay within kMaxLambs: 15 lambs in 5
    // columns take 3 rows.
    int lambs;
    int columns;
    float x[5];
    float y[3];
};
const Board kBoards[S::kLevels] = {
    {4, 2, {451, 574}, {464, 348}},
    {6, 3, {390, 513, 636}, {464, 348}},
    {9, 3, {390, 513, 636}, {522, 406, 290}},
    {12, 4, {329, 452, 575, 698}, {522, 406, 290}},
    {15, 5, {268, 391, 514, 637, 760}, {502, 386, 270}},
};

constexpr int kFrameSize = 100;
constexpr float kFrameTime = 0.2f;
constexpr float kNextBoardDelay = 0.4f;
constexpr float kWinDelay = 1.0f;
constexpr float kTimeOutDelay = 1.5f;
const char* const kTimerKey = "cekWaktu";

std::string sheetPath(int colour) {
    return "gfx/SceneGamePaintTheLamb/DombaDuduk" + std::to_string(colour + 1) + ".png";
}

// Frame 1 to 4 of a colour's 2 x 2 sheet (texture rectangles, origin top left).
SpriteFrame* lambFrame(int colour, int frame) {
    // Expects frame 1 to 4. Frame 4 gives k = 3, so column 3 % 2 = 1 and row 3 / 2 = 1, and the
    // rectangle starts at (100, 100).
    const int k = frame - 1;
    return SpriteFrame::create(sheetPath(colour), Rect(float(k % 2 * kFrameSize), float(k / 2 * kFrameSize),
                                                       kFrameSize, kFrameSize));
}

void showFrame(Sprite* lamb, int colour, int frame) {
    if (SpriteFrame* f = lambFrame(colour, frame)) lamb->setSpriteFrame(f);
}

}  // namespace

Scene* SceneGamePaintTheLamb::scene() {
    return Screen::makeScene<SceneGamePaintTheLamb>("SceneGamePaintTheLamb");
}

REGISTER_SCREEN(SceneGamePaintTheLamb);

bool SceneGamePaintTheLamb::build() {
    lambCount = 4;
    secondColour = 1;
    starIndex = -1;
    secondsLeft = kStartSeconds;
    // Lowers the lambs by the same 50 points as boardPanel in kRows, so the two belong together.
    boardOffset = 50;
    // generateRandom raises level before using it, so 0 makes the first board level 1.
    level = 0;
    firstColour = 0;

    addSpriteRows(kRows.sprites);
    for (int k = 0; k < kStars; ++k)
        starsOff[k] = addSprite("SceneGamePaintTheLamb/BintangScoreMati.png", {kStarX[k], kStarY});
    for (int k = 0; k < kStars; ++k) {
        starsOn[k] = addSprite("SceneGamePaintTheLamb/BintangScoreHidup.png", {kStarX[k], kStarY});
        if (starsOn[k]) starsOn[k]->setVisible(false);
    }
    timerLabel = Label::createWithTTF("01 : 30", "fonts/Dimbo.ttf", 50, {200, 60}, TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
    timerLabel->setTextColor({255, 255, 255, 255});
    // White in the brown outline, like the app's other words, so the digits hold on the panel.
    timerLabel->enableOutline({74, 52, 38, 255}, 4);
    timerLabel->setAnchorPoint({0.5f, 0.5f});
    timerLabel->setPosition(kTimerLabelAt);
    timerLabel->setName("timerLabel");
    addChild(timerLabel);
    for (int i = 0; i < kMaxLambs; ++i) {
        // Stays empty and hidden until a board needs it; smaller boards leave the later sprites
        // hidden.
        lambs[i] = Sprite::create();
        lambs[i]->setTag(1);
        lambs[i]->setVisible(false);
        lambs[i]->setName("lamb" + std::to_string(i));
        addChild(lambs[i]);
    }
    addMenu(makeButtonRows(kRows.buttons));
    setRows(kRows.targets, kRows.backButton);
    return true;
}

// --- Opening and closing ---

void SceneGamePaintTheLamb::playOpening() {
    frozen = true;
    VornaAudio::playGameTheme();
    VornaAudio::playEffect("sfx/title_bermain5", false);

    playgame::slideIn(buttonHome, buttonBack);
    // The top bar drops in from 200 points above its place.
    std::vector<Node*> topBar{timerPanel, timerLabel};
    for (Sprite* s : starsOff) topBar.push_back(s);
    for (Sprite* s : starsOn) topBar.push_back(s);
    for (Node* n : topBar) {
        if (!n) continue;
        // Raised first and then moved by a relative step, so each node comes back to its own
        // height.
        n->setPositionY(n->getPositionY() + kTopBarRise);
        n->runAction(sequence({delay(0.5f), easeBackOut(moveBy(0.5f, {0, -kTopBarRise}))}));
    }
    // The first board and the clock start while the bar still drops.
    afterOpening();
}

void SceneGamePaintTheLamb::afterOpening() {
    frozen = false;
    generateRandom();
    schedule([this](float dt) { cekWaktu(dt); }, 1.0f, kTimerKey);
}

void SceneGamePaintTheLamb::afterClosing() {
    playgame::stopForLeaving();
    if (target == playgame::kToResults) {
        // starIndex is the last star lit, or -1 for none, so this gives 0 to 5.
        GlobalVar::resultsStar = starIndex + 1;
        GlobalVar::resultsGame = 3;
    }
    Screen::afterClosing();
}

// --- Boards ---

Action* SceneGamePaintTheLamb::getAnimateDomba(int colour) {
    std::vector<SpriteFrame*> frames;
    for (int f : {1, 2, 3, 4, 1})
        if (SpriteFrame* frame = lambFrame(colour, f)) frames.push_back(frame);
    return animate(frames, kFrameTime);
}

void SceneGamePaintTheLamb::generateRandom() {
    // Keeps taps out until setPosisi has placed the new board. After the fifth star the function
    // returns before that, so the freeze lasts.
    frozen = true;
    for (Sprite* l : lambs) l->setVisible(false);

    // Passes 5 when the fifth board of a round is cleared: level reaches 6, a star lights and the
    // count restarts at 1.
    if (++level > kLevels) {
        VornaAudio::playEffect("sfx/star", false);
        level = 1;
        ++starIndex;
        Sprite* star = starsOn[starIndex];
        if (star) {
            star->setVisible(true);
            star->setScale(0);
            star->runAction(sequence({easeBackOut(scaleTo(0.25f, 1.2f)), scaleTo(0.25f, 1.0f)}));
        }
        ParticleSystem* burst = ParticleSystem::createFlower();
        burst->setTexture("gfx/SceneGamePaintTheLamb/BintangScoreHidup.png");
        burst->setDuration(0.2f);
        burst->setSpeed(50.5f);
        burst->setTotalParticles(5);
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(kStarX[starIndex], kStarY);
        addChild(burst, 10);
        if (starIndex == kStars - 1) {
            frozen = true;
            unschedule(kTimerKey);
            // Has to come before the runAction below, which it would otherwise cancel along with
            // any board change still booked.
            stopAllActions();
            target = 2;
            runAction(sequence({delay(kWinDelay), call([this] { playClosing(); })}));
        }
    }
    // The fifth star's board is never dealt.
    if (starIndex > kStars - 2) return;

    firstColour = GlobalVar::getRandom(0, kColours - 1);
    do {
        secondColour = GlobalVar::getRandom(0, kColours - 1);
    } while (secondColour == firstColour);

    lambCount = kBoards[level - 1].lambs;
    for (int i = 0; i < lambCount; ++i) {
        // 0 stands for firstColour and 1 for secondColour. The redraw below changes lamb 1 alone
        // and must come before colour is chosen: if lamb 0 holds 1 and lamb 1 draws 1, lamb 1 is
        // drawn again until it gets 0.
        lambDraw[i] = GlobalVar::getRandom(0, 1);
        // Lambs 0 and 1 always differ, so a fresh board is never already finished.
        while (lambDraw[0] == lambDraw[1]) lambDraw[1] = GlobalVar::getRandom(0, 1);
        const int colour = lambDraw[i] == 1 ? secondColour : firstColour;
        Sprite* l = lambs[i];
        l->stopAllActions();
        showFrame(l, colour, 2);
        // From here on the tag is the lamb's colour; cek and the tap handler go by it, not by
        // lambDraw.
        l->setTag(colour);
        // The delay is inside the repeated sequence, so the lambs drift out of step: lamb 0
        // repeats after 1.0 s, lamb 3 after 1.6 s.
        l->runAction(repeatForever(sequence({getAnimateDomba(colour), delay(i * 0.2f)})));
        l->setVisible(true);
        l->setScale(0);
        l->runAction(easeBackOut(scaleTo(0.25f, 1.0f)));
    }
    setPosisi();
}

void SceneGamePaintTheLamb::setPosisi() {
    const Board& b = kBoards[level - 1];
    for (int i = 0; i < b.lambs; ++i) {
        // Fills row by row: on level 2 lamb 4 gets x[4 % 3] = 513 and y[4 / 3] = 348, which
        // boardOffset lowers to 298.
        positions[i] = {b.x[i % b.columns], b.y[i / b.columns]};
        lambs[i]->setPosition(positions[i].x, positions[i].y - boardOffset);
    }
    frozen = false;
}

// Takes lamb 0 as the reference, so a board may be finished in either of its two colours.
void SceneGamePaintTheLamb::cek() {
    const int colour = lambs[0]->getTag();
    for (int i = 1; i < lambCount; ++i)
        if (lambs[i]->getTag() != colour) return;
    // Taps still count during the pause.
    runAction(sequence({delay(kNextBoardDelay), call([this] { generateRandom(); })}));
}

// --- Taps ---

bool SceneGamePaintTheLamb::onTouchBegan(Touch* touch, Event* event) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (frozen) return false;
    Sprite* hit = nullptr;
    for (int i = 0; i < lambCount && !hit; ++i)
        if (lambs[i]->isVisible() && lambs[i]->getBoundingBox().containsPoint(p)) hit = lambs[i];
    if (!hit) return true;

    VornaAudio::playEffect("sfx/touchdomba", false);
    const int colour = hit->getTag() == firstColour ? secondColour : firstColour;
    hit->setTag(colour);
    // The old colour's loop would otherwise go on setting its own frames over the new ones.
    hit->stopAllActions();
    // A lamb tapped while it still grows in would otherwise stay small until the next board.
    hit->setScale(1.0f);
    showFrame(hit, colour, 2);
    hit->runAction(repeatForever(getAnimateDomba(colour)));

    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGamePaintTheLamb/DombaSplash%d.png", colour + 1);
    if (Sprite* splash = Sprite::create(path)) {
        splash->setPosition(hit->getPosition());
        splash->setOpacity(225);
        addChild(splash);
        splash->runAction(sequence({fadeOut(0.15f), removeSelf()}));
    }
    // Must follow setTag, since the board is judged by the tags.
    cek();
    return true;
}

// --- The clock ---

void SceneGamePaintTheLamb::cekWaktu(float dt) {
    if (--secondsLeft < 0) secondsLeft = 0;
    // Sounds on the ticks from 9 down to 0; the ring joins the last one.
    if (secondsLeft <= 9) VornaAudio::playEffect("sfx/timetick", false);
    GlobalVar::setLabelTimer(timerLabel, secondsLeft);
    if (secondsLeft > 0) return;
    frozen = true;
    // Without this another tick would come 1 s into the 1.5 s pause, cancel the booked closing and
    // book it anew, so the screen would not close.
    unschedule(kTimerKey);
    // A next board still pending is dropped; the board stays as it is.
    stopAllActions();
    target = 2;
    VornaAudio::playEffect("sfx/timering", false);
    runAction(sequence({delay(kTimeOutDelay), call([this] { playClosing(); })}));
}

// --- Buttons (they leave at any moment, even during the end pauses) ---

void SceneGamePaintTheLamb::ButtonHomeCallback(Node* sender) {
    leaveNow(0);
}

void SceneGamePaintTheLamb::ButtonBackCallback(Node* sender) {
    leaveNow(1);
}
