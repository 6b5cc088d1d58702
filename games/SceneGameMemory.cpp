/*
 * Plays the matching game as a chain of timed actions on the layer and its cards. start leads to
 * resetPlay, which draws the pictures, rebuilds the card sprites and passes to bukaSemua for the
 * preview; bKartuFinish then lets taps in. onTouchBegan stores the two picks in firstCard and
 * secondCard and ends the second turn with cekKartu, which reopens play, deals the next stage or
 * closes the screen. cardPicture, cardState and the sprite tags share one card index. While a pair
 * is being judged ready has to stay false, because the delayed callbacks read both picks when they
 * run.
 */
#include "games/SceneGameMemory.h"

#include <cstdio>
#include <cstdlib>

#include "screens/PlayGame.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGameMemory;
const ScreenRows<S> kRows{
    {{&S::background, nullptr, "SceneGameMemory/Background.png", {512, 384}}},
    // Both slide in from off screen in playOpening.
    {playgame::homeButton<S>(), playgame::backButton<S>()},
    playgame::targets(),
    &S::buttonBack,
};

// One stage: its cards in the order they are created, with the card and face scales.
struct Stage {
    // Has to be even and no larger than kMaxCards: randomPosisi fills cards / 2 pairs, so an odd
    // count would leave one card at picture -1.
    int cards;
    float cardScale;
    // Multiplies with cardScale, as the picture is a child of the card: stage 3 draws it at 0.7 *
    // 1.1 = 0.77.
    float faceScale;
    Vec2 positions[S::kMaxCards];
};
// clang-format off
const Stage kStageTable[S::kStages] = {
    {4, 0.9f, 1.0f, {{337, 604}, {687, 604}, {337, 284}, {687, 284}}},
    {6, 0.9f, 1.0f, {{270, 604}, {512, 604}, {754, 604}, {270, 284}, {512, 284}, {754, 284}}},
    {8, 0.7f, 1.1f, {{202, 518}, {412, 518}, {622, 518}, {832, 518}, {202, 264}, {412, 264}, {622, 264}, {832, 264}}},
    {10, 0.6f, 1.1f, {{131, 523}, {320, 523}, {509, 523}, {698, 523}, {887, 523}, {131, 293}, {320, 293}, {509, 293}, {698, 293}, {887, 293}}},
    {12, 0.6f, 1.0f, {{98, 526}, {265, 526}, {432, 526}, {599, 526}, {766, 526}, {933, 526}, {98, 316}, {265, 316}, {432, 316}, {599, 316}, {766, 316}, {933, 316}}},
};
// clang-format on
// Every card sits this much lower than its table position.
constexpr float kCardDrop = 80;

constexpr float kTurn = 0.2f;         // each half of a card's turn
constexpr float kPreviewHold = 2.0f;  // how long the preview shows the faces
constexpr float kPlayAfterDeal = 3.0f;
// Counted from the end of the second card's turn, so the verdict falls 0.2 + 0.2 + 0.3 = 0.7 s
// after the tap.
constexpr float kJudgeAfterTurn = 0.3f;
constexpr float kBannerGrow = 1.0f, kBannerFade = 0.25f;

constexpr int kFrameTag = 0, kPictureTag = 1;

}  // namespace

Scene* SceneGameMemory::scene() {
    return Screen::makeScene<SceneGameMemory>("SceneGameMemory");
}

REGISTER_SCREEN(SceneGameMemory);

bool SceneGameMemory::build() {
    ready = false;
    cardCount = 0;
    turnedCount = 0;
    stage = 0;
    pictureCount = kPictureCount;
    buildRows(kRows);
    return true;
}

// --- Opening and closing ---

void SceneGameMemory::playOpening() {
    frozen = true;
    VornaAudio::stopBackgroundMusic();
    playgame::slideIn(buttonHome, buttonBack);
    runAction(sequence({delay(0.5f), call([this] { start(); })}));
    VornaAudio::playGameTheme();
    sTitle();
    // Taps reach the buttons at once; the cards wait for `ready`.
    afterOpening();
}

void SceneGameMemory::afterClosing() {
    playgame::stopForLeaving();
    if (target == playgame::kToResults) {
        GlobalVar::resultsStar = 5;
        GlobalVar::resultsGame = 1;
    }
    Screen::afterClosing();
}

// --- Dealing ---

void SceneGameMemory::start() {
    stage = 1;
    ready = false;
    runAction(sequence({delay(1.0f), call([this] { resetPlay(); })}));
}

// Expects stage in 1 to kStages, since stage - 1 indexes the table. cardCount must be set before
// randomPosisi, which deals that many cards, and cardPicture must be filled before the preview
// turns the first card.
void SceneGameMemory::resetPlay() {
    const Stage& st = kStageTable[stage - 1];
    cardCount = st.cards;
    cardScale = st.cardScale;
    faceScale = st.faceScale;
    randomGambar();
    randomPosisi();

    // Old cards are found by tag, not by count, because cardCount already holds the new stage's
    // number. The inner loop covers several children sharing a tag.
    for (int tag = kFirstCardTag; tag <= kLastCardTag; ++tag)
        while (Node* old = getChildByTag(tag)) removeChild(old);

    for (int i = 0; i < cardCount; ++i) {
        Sprite* c = VornaRes::createSprite("SceneGameMemory/KartuTutup.png");
        if (!c) c = Sprite::create();
        c->setTag(kFirstCardTag + i);
        c->setPosition(st.positions[i].x, st.positions[i].y - kCardDrop);
        c->setScale(cardScale);
        addChild(c);
        cardState[i] = kFaceDown;
    }
    turnedCount = 0;
    bukaSemua();
}

// Redraws entry i until it clashes with no other. The -1 fill matters: it equals no picture
// number, so entries not yet drawn, or left from the last deal, cannot pass for duplicates.
void SceneGameMemory::randomGambar() {
    for (int& p : pictureOrder) p = -1;
    for (int i = 0; i < kPictureCount; ++i) {
        do {
            pictureOrder[i] = std::rand() % kPictureCount;
        } while (isBeda(i));
    }
}

bool SceneGameMemory::isBeda(int index) const {
    for (int j = 0; j < kPictureCount; ++j)
        if (j != index && pictureOrder[j] == pictureOrder[index]) return true;
    return false;
}

// Marks free cards with -1 and draws positions until it hits one. With 4 cards, pictureOrder[0]
// and pictureOrder[1] go onto two cards apiece and no -1 remains.
void SceneGameMemory::randomPosisi() {
    for (int& p : cardPicture) p = -1;
    for (int k = 0; k < cardCount / 2; ++k) {
        for (int copy = 0; copy < 2; ++copy) {
            int i;
            do {
                i = std::rand() % cardCount;
            } while (cardPicture[i] != -1);
            cardPicture[i] = pictureOrder[k];
        }
    }
}

Sprite* SceneGameMemory::card(int i) const {
    if (i < 0 || i >= cardCount) return nullptr;
    return static_cast<Sprite*>(getChildByTag(kFirstCardTag + i));
}

// Tells an open card by its children, not by cardState, so the preview can use the same call to
// open and to close. A second call takes the face off again.
void SceneGameMemory::pasangGambarWithParam(Node* c) {
    if (!c->getChildren().empty()) {
        c->removeAllChildren();
        return;
    }
    const int i = c->getTag() - kFirstCardTag;
    if (i < 0 || i >= cardCount) return;
    const Size size = c->getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};
    if (Sprite* frame = VornaRes::createSprite("SceneGameMemory/KartuBuka.png")) {
        frame->setPosition(centre);
        c->addChild(frame, 0, kFrameTag);
    }
    char path[64];
    // Pictures count from 0 in cardPicture and from 1 in the file names, so 15 loads 16.png.
    std::snprintf(path, sizeof path, "gfx/SceneGameMemory/%d.png", cardPicture[i] + 1);
    if (Sprite* picture = Sprite::create(path)) {
        picture->setPosition(centre);
        picture->setScale(faceScale);
        c->addChild(picture, 0, kPictureTag);
    }
}

// --- The preview ---

void SceneGameMemory::bukaSemua() {
    ready = false;
    for (int i = 0; i < cardCount; ++i) {
        Sprite* c = card(i);
        // Makes new actions at each call, as the sequence needs the turn twice. The card narrows
        // to zero width, swaps its face while nothing shows, and widens again.
        auto turn = [this, c] {
            return std::vector<Action*>{
                scaleTo(kTurn, 0, cardScale),
                call([this] { sKartuOpen(); }),
                call([this, c] { pasangGambarWithParam(c); }),
                scaleTo(kTurn, cardScale, cardScale),
            };
        };
        // Staggers the starts within one second: of 12 cards the last begins at 11 / 12 = 0.92 s.
        // From its start a card takes 0.4 + 2.0 + 0.4 = 2.8 s to lie face down again.
        std::vector<Action*> steps{delay(float(i) / float(cardCount))};
        for (Action* a : turn()) steps.push_back(a);
        steps.push_back(delay(kPreviewHold));
        for (Action* a : turn()) steps.push_back(a);
        c->runAction(sequence(steps));
        // Play opens 3.0 s after the deal, while the last cards of a big stage still turn back.
        runAction(sequence({delay(kPlayAfterDeal), call([this] { bKartuFinish(); })}));
    }
}

void SceneGameMemory::bKartuFinish() {
    frozen = false;
    ready = true;
}

// --- A turn ---

bool SceneGameMemory::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    if (!ready || turnedCount >= 2) return true;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    int hit = -1;
    for (int i = 0; i < cardCount && hit < 0; ++i) {
        Sprite* c = card(i);
        if (c && cardState[i] == kFaceDown && c->getBoundingBox().containsPoint(p)) hit = i;
    }
    if (hit < 0) return true;

    // Marked before the animation starts, so a quick second tap on the same card cannot pair it
    // with itself.
    cardState[hit] = kFaceUp;
    Sprite* c = card(hit);
    std::vector<Action*> steps{
        call([this] { sKartuOpen(); }),
        scaleTo(kTurn, 0, cardScale),
        call([this, c] { pasangGambarWithParam(c); }),
        scaleTo(kTurn, cardScale, cardScale),
    };
    if (turnedCount == 0) {
        firstCard = hit;
        turnedCount = 1;
    } else {
        secondCard = hit;
        // Shuts out a third card until this pair is settled; cekKartu still needs firstCard and
        // secondCard unchanged.
        ready = false;
        turnedCount = 2;
        steps.push_back(delay(kJudgeAfterTurn));
        steps.push_back(call([this] { cekKartu(); }));
    }
    c->runAction(sequence(steps));
    return true;
}

void SceneGameMemory::cekKartu() {
    turnedCount = 0;
    Sprite* a = card(firstCard);
    Sprite* b = card(secondCard);
    if (cardPicture[firstCard] == cardPicture[secondCard]) {
        sBintang();
        for (Sprite* c : {a, b})
            if (Node* picture = c->getChildByTag(kPictureTag))
                picture->runAction(jumpBy(1.0f, {0, 0}, 40, 1));
        cardState[firstCard] = kMatched;
        cardState[secondCard] = kMatched;
        if (!cekMenang()) {
            runAction(sequence({delay(0.5f + 0.1f), call([this] { bKartuFinish(); })}));
            return;
        }
        sWin();
        char path[64];
        std::snprintf(path, sizeof path, "gfx/SceneGameMemory/TextWin%d.png", stage);
        // Taken before stage is raised. After stage 5 the counter stands at 6, which has no table
        // row, so last must keep the callback away from resetPlay.
        const bool last = stage >= kStages;
        ++stage;
        if (Sprite* banner = Sprite::create(path)) {
            banner->setPosition(512, 384);
            banner->setScale(0);
            addChild(banner);
            banner->runAction(
                sequence({easeBackOut(scaleTo(kBannerGrow, 1.0f)), fadeOut(kBannerFade), removeSelf()}));
        }
        // What follows the banner runs on the layer, so it does not depend on the banner's node.
        runAction(sequence({delay(kBannerGrow + kBannerFade), call([this, last] {
                                if (last) {
                                    target = 2;
                                    playClosing();
                                } else {
                                    resetPlay();
                                }
                            })}));
        return;
    }
    cardState[firstCard] = kFaceDown;
    cardState[secondCard] = kFaceDown;
    a->runAction(sequence({
        call([this] { sKartuBack(); }),
        scaleTo(kTurn, 0, cardScale),
        call([this] { hapusGambar1(); }),
        scaleTo(kTurn, cardScale, cardScale),
    }));
    // Runs in step with the first card's sequence and carries the one call that reopens play.
    // hapusGambar1 and hapusGambar2 look up the picks 0.2 s in, so reopening earlier would let a
    // new tap change which card they clear.
    b->runAction(sequence({
        scaleTo(kTurn, 0, cardScale),
        call([this] { hapusGambar2(); }),
        scaleTo(kTurn, cardScale, cardScale),
        call([this] { bKartuFinish(); }),
    }));
}

// Has to be asked after cekKartu marks the pair, or the last match would go unnoticed.
bool SceneGameMemory::cekMenang() const {
    for (int i = 0; i < cardCount; ++i)
        if (cardState[i] != kMatched) return false;
    return true;
}

void SceneGameMemory::hapusGambar1() {
    if (Sprite* c = card(firstCard)) c->removeAllChildren();
}

void SceneGameMemory::hapusGambar2() {
    if (Sprite* c = card(secondCard)) c->removeAllChildren();
}

// --- Sound cues ---

void SceneGameMemory::sTitle() {
    VornaAudio::playEffect("sfx/title_bermain3", false);
}

void SceneGameMemory::sKartuOpen() {
    VornaAudio::playEffect("sfx/kartu_open", false);
}

void SceneGameMemory::sKartuBack() {
    VornaAudio::playEffect("sfx/kartu_back", false);
}

void SceneGameMemory::sBintang() {
    VornaAudio::playEffect("sfx/star", false);
}

void SceneGameMemory::sWin() {
    char name[32];
    std::snprintf(name, sizeof name, "sfx/win%d", stage);
    VornaAudio::playEffect(name, false);
}

// --- Buttons (they leave at any moment, even mid-turn) ---

void SceneGameMemory::ButtonHomeCallback(Node* sender) {
    leaveNow(0);
}

void SceneGameMemory::ButtonBackCallback(Node* sender) {
    leaveNow(1);
}
