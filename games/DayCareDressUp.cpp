// The dress-up half of the bath screen: a panel slides in from the right with four buttons (hat,
// glasses, tie, gloves with shoes); each press puts the next of four variants on the lamb. Once
// every button has been used, a photo button pops up; the photo flashes and ends the game.
#include <cstdio>
#include <string>

#include "games/DayCareCommon.h"
#include "games/DayCareLayout.h"
#include "games/SceneGameDayCare1.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGameDayCare1;
#define DC1 "SceneGameDayCare1/"

Vec2 at(daycare::Point p) {
    return {p.x, p.y};
}

// All of the panel starts 300 points right of its place.
constexpr float kPanelSlide = 300;

const std::vector<SpriteRow<S>> kDressUpButtons{
    {&S::buttonHat, "buttonHat", DC1 "ButtonDressUpTopi.png", {1250, 514}},
    {&S::buttonGlasses, "buttonGlasses", DC1 "ButtonDressUpKacamata.png", {1250, 412}},
    {&S::buttonTie, "buttonTie", DC1 "ButtonDressUpDasi.png", {1250, 317}},
    {&S::buttonGloves, "buttonGloves", DC1 "ButtonDressUpSarugTangan.png", {1250, 210}},
    {&S::tie, "tie", DC1 "Dasi1.png", {572, 364}},
    {&S::glasses, "glasses", DC1 "Kacamata1.png", {590, 540}},
};

// The picture of variant v (1..4) of an item.
std::string variantPicture(const char* item, int v) {
    char path[96];
    std::snprintf(path, sizeof path, "gfx/" DC1 "%s%d.png", item, v);
    return path;
}

// Reloads the item's picture, so its size follows the new one; a missing one keeps the old.
void wear(Sprite* item, const char* picture, int v, const daycare::Wearing& place) {
    if (!item->initWithFile(variantPicture(picture, v))) eng::log("day care: no picture %s%d", picture, v);
    item->setPosition(at(place.position));
    if (place.scaleX != 1) item->setScaleX(place.scaleX);
}

}  // namespace

// --- Construction ---

void SceneGameDayCare1::createDressUp() {
    for (int i = 0; i < 5; ++i) {
        const daycare::PanelPiece& place = daycare::kPanelPieces[i];
        Sprite* piece = VornaRes::createSprite(place.picture);
        if (!piece) piece = Sprite::create();
        piece->setName("panelDressUp" + std::to_string(i + 1));
        piece->setPosition(at(place.position));
        piece->setRotation(place.rotation);
        addChild(piece);
        panelPiece[i] = piece;
    }
}

void SceneGameDayCare1::addDressUpButtons() {
    addSpriteRows(kDressUpButtons);
    for (const SpriteRow<S>& row : kDressUpButtons) {
        if (this->*row.field) continue;
        Sprite* s = Sprite::create();
        s->setPosition(row.position);
        addChild(s);
        this->*row.field = s;
    }
    tie->setVisible(false);
    glasses->setVisible(false);
}

void SceneGameDayCare1::addDressUpOverlays() {
    // Empty until their sheets run; one at a time is shown, on the lamb's front hooves.
    for (int k = 0; k < 4; ++k) {
        gloves[k] = Sprite::create();
        gloves[k]->setName("gloves" + std::to_string(k + 1));
        gloves[k]->setPosition(at(daycare::kGlovesPlace));
        gloves[k]->setVisible(false);
        addChild(gloves[k]);
    }
    shoes = VornaRes::createSprite(DC1 "Sepatu1.png");
    if (!shoes) shoes = Sprite::create();
    shoes->setName("shoes");
    shoes->setPosition(at(daycare::kShoesPlaces[0].position));
    shoes->setVisible(false);
    addChild(shoes);
}

// The tie, the glasses and the hat bob with the lamb's head: 5 points down and back, 0.8 s.
void SceneGameDayCare1::startBobbing() {
    for (Sprite* item : {tie, glasses, hat})
        item->runAction(repeatForever(sequence({moveBy(0.4f, {0, -5}), moveBy(0.4f, {0, 5})})));
}

Action* SceneGameDayCare1::getAnimateSarungTangan(int variant) {
    return daycare::sheetLoop(variantPicture("SarungTangan", variant));
}

// --- The panel ---

void SceneGameDayCare1::panelDessUpMasuk() {
    if (dressUpShown) return;
    dressUpShown = true;
    for (Sprite* piece : panelPiece) piece->runAction(moveBy(0.5f, {-kPanelSlide, 0}));
    for (Sprite* b : {buttonHat, buttonGlasses, buttonTie, buttonGloves})
        b->runAction(moveBy(0.5f, {-kPanelSlide, 0}));
}

void SceneGameDayCare1::touchDressUp(Vec2 p) {
    // Only once the clothes button has opened the panel and the panel has arrived.
    if (buttonClothes->getTag() != 1 || panelPiece[0]->getNumberOfRunningActions() > 0) return;
    for (Sprite* b : {buttonHat, buttonGlasses, buttonTie, buttonGloves}) {
        if (b->getBoundingBox().containsPoint(p) && !daycare::isBouncing(b)) {
            putOn(b);
            return;
        }
    }
}

void SceneGameDayCare1::putOn(Sprite* button) {
    auto next = [](int& index) { return index = index % 4 + 1; };
    VornaAudio::playEffect("sfx/touch", false);
    if (button == buttonHat) {
        hatChosen = true;
        const int v = next(hatIndex);
        hat->setScale(1);
        wear(hat, "Topi", v, daycare::kHatPlaces[v - 1]);
    } else if (button == buttonGlasses) {
        glassesChosen = true;
        const int v = next(glassesIndex);
        glasses->setVisible(true);
        wear(glasses, "Kacamata", v, daycare::kGlassesPlaces[v - 1]);
    } else if (button == buttonTie) {
        tieChosen = true;
        const int v = next(tieIndex);
        tie->setVisible(true);
        wear(tie, "Dasi", v, daycare::kTiePlaces[v - 1]);
    } else {
        glovesChosen = true;
        const int v = next(glovesIndex);
        shoes->setVisible(true);
        wear(shoes, "Sepatu", v, daycare::kShoesPlaces[v - 1]);
        for (Sprite* g : gloves) g->setVisible(false);
        gloves[v - 1]->setVisible(true);
    }
    daycare::bounce(button, [this] { cekSelesai(); });
}

void SceneGameDayCare1::cekSelesai() {
    if (buttonShow->getScale() != 0 || !(hatChosen && glassesChosen && tieChosen && glovesChosen)) return;
    buttonShow->runAction(easeBackOut(scaleTo(0.5f, 1.0f)));
    buttonShow->runAction(daycare::pulse(1.2f));
}

// --- The photo ---

void SceneGameDayCare1::ButtonShowCallback(Node* sender) {
    buttonShow->stopAllActions();
    frozen = true;
    VornaAudio::playEffect("sfx/touch", false);
    buttonShow->setEnabled(false);
    for (Sprite* piece : panelPiece) piece->runAction(moveBy(0.5f, {kPanelSlide, 0}));
    for (Sprite* b : {buttonHat, buttonGlasses, buttonTie, buttonGloves})
        b->runAction(moveBy(0.5f, {kPanelSlide, 0}));
    target = 2;
    flash->setOpacity(25);
    flash->runAction(sequence({delay(0.5f), call([this] { sKamera(); }), fadeOut(0.5f), delay(1.0f),
                               call([this] { playClosing(); })}));
}

void SceneGameDayCare1::sKamera() {
    VornaAudio::playEffect("sfx/photo", false);
}
