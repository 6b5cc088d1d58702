/*
 * Runs the sticker book screen: painting, placing and dragging stickers, changing the background
 * and taking a picture. Static tables describe the sprites and buttons, and build() turns them
 * into nodes before anything else may use them. Which of the two strips is visible is the mode:
 * touch handling, the arrows and the camera's hiding step all read it, and the toggle switches it.
 * Touches paint into an off-screen canvas with a hidden dot sprite, or move an entry of the
 * placed-sticker list. The frozen flag keeps touches and tools off until the opening slide has
 * ended.
 */
#include "drawing/SceneGameStickerBooks.h"

#include <cstdio>

#include "drawing/CrayonStroke.h"
#include "screens/ScreenRegistry.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGameStickerBooks;

// The background, the navigation menu (home and OK work even while frozen, back does not), the
// targets and the back key's button (home); the pop-ins run in playOpening.
const ScreenRows<S> kRows{
    {
        {&S::background, "background", "SceneGameStickerBooks/BG1.png", {512, 384}, 0},
    },
    {
        {&S::buttonHome, "buttonHome", "ButtonHome", {73, 686}, &S::ButtonHomeCallback, {0.1f}},
        {&S::buttonOk, "buttonOk", "ButtonOk", {512, 242}, &S::ButtonOkCallback},
        {&S::buttonBack, "buttonBack", "ButtonBack", {949, 686}, &S::ButtonBackCallback, {0.2f}},
    },
    {
        {0, "SceneMenu", 0.5f},
        {2, "SceneDialogGame", 0.2f},
        {3, "SceneGameStickerBooks", 0.2f},
    },
    &S::buttonHome,
};

// The boards, above the painting and the stickers.
const std::vector<SpriteRow<S>> kBoards{
    {&S::panelBrush, "panelBrush", "SceneGameStickerBooks/PanelBrush.png", {588, 74}, 1},
    {&S::panelButton, "panelButton", "SceneGameStickerBooks/PanelButton.png", {74, 384}, 1},
};

// The tool menu's plain buttons; the mode toggle joins them in build().
// clang-format off
const std::vector<ButtonRow<S>> kToolButtons{
    {&S::buttonCamera, "buttonCamera", "SceneGameStickerBooks/ButtonCamera", {73, 518}, &S::ButtonCameraCallback, {0.3f}},
    {&S::buttonBG, "buttonBG", "SceneGameStickerBooks/ButtonBG", {73, 390}, &S::ButtonBGCallback, {0.5f}},
    {&S::buttonDelete, "buttonDelete", "SceneGameStickerBooks/ButtonDelete", {73, 134}, &S::ButtonDeleteCallback, {0.6f}},
    {&S::arahKanan, "arahKanan", "SceneGameStickerBooks/ArahKanan", {977, 74}, &S::PanelBrushArahKananCallback},
    {&S::arahKiri, "arahKiri", "SceneGameStickerBooks/ArahKiri", {195, 74}, &S::PanelBrushArahKiriCallback},
};
// clang-format on

constexpr float kSlide = 200;
// Has to fit the 0.5 s waits in ButtonCameraCallback: a longer move would leave the boards partly
// in view when the picture is taken.
constexpr float kMove = 0.5f;
constexpr int kBackgrounds = 5;

// Moves are relative, so a hide and a return with opposite offsets cancel out. A null node is
// skipped.
void moveNode(Node* n, Vec2 by) {
    if (n) n->runAction(moveBy(kMove, by));
}

// Uses one image for both the normal and the pressed state, as two separate sprites. If the image
// fails to load, an empty sprite stands in for the normal state.
MenuItemSprite* singleImageItem(const std::string& image) {
    Sprite* normal = VornaRes::createSprite(image);
    Sprite* pressed = VornaRes::createSprite(image);
    return MenuItemSprite::create(normal ? normal : Sprite::create(), pressed, nullptr);
}

}  // namespace

Scene* SceneGameStickerBooks::scene() {
    return Screen::makeScene<SceneGameStickerBooks>("SceneGameStickerBooks");
}

REGISTER_SCREEN(SceneGameStickerBooks);

// --- Construction ---

bool SceneGameStickerBooks::build() {
    // The palette arrays must be filled first, because setColourFromPalette reads the starting
    // colour from them.
    palette::fill(paletteRed, paletteGreen, paletteBlue);
    setColourFromPalette(palette::kStart);
    brushIndex = palette::kStart;
    backgroundNumber = 1;
    draggedSticker = -1;
    drawingSound = kNoDrawingSound;

    addSpriteRows(kRows.sprites);
    // The painting lies on the background, under the stickers placed later.
    canvas = RenderTexture::create(1024, 768);
    // Centred at half of 1024 x 768, the canvas spans (0,0) to (1024,768), so a touch location can
    // be used unchanged as the dot's position on it.
    canvas->setPosition(512, 384);
    canvas->setName("canvas");
    // Alpha 0 keeps the canvas see-through, so the background shows wherever nothing is painted.
    canvas->clear(0, 0, 0, 0);
    addChild(canvas, 0);
    addSpriteRows(kBoards);
    dot = Sprite::create("gfx/SceneGameColoringBooks/dot20.png");
    // The touch handlers use dot without a null check, so a missing image is replaced by an empty
    // sprite.
    if (!dot) dot = Sprite::create();
    dot->setVisible(false);
    dot->setName("dot");
    addChild(dot, 2);
    // Invisible until the camera button raises its opacity; order 5 puts it above the boards,
    // strips and dot.
    flash = LayerColor::create({225, 225, 225, 255});
    flash->setOpacity(0);
    flash->setName("flash");
    addChild(flash, 5);

    strip::add(brushStrip, this, 1, "brushStrip", strip::kStickerBrushes, this, this);
    strip::add(stickerStrip, this, 1, "stickerStrip", strip::kStickers, this, this);

    makeButtonRows(kToolButtons);
    buttonPilihan =
        MenuItemToggle::createWithCallback([this](Node* n) { ButtonPilihanCallback(n); },
                                           {singleImageItem("SceneGameStickerBooks/ButtonPilihan1.png"),
                                            singleImageItem("SceneGameStickerBooks/ButtonPilihan2.png")});
    // Fills the gap in the left column, whose buttons stand 128 apart: 518, 390, 262, 134. Its 0.4
    // likewise falls between the camera's 0.3 and the background button's 0.5.
    buttonPilihan->setPosition(73, 262);
    buttonPilihan->setName("buttonPilihan");
    addPop(buttonPilihan, {0.4f});
    // The list copies the button pointers, so the tool buttons and the toggle must exist by now.
    // The navigation buttons are made within this call, which is why saved.build, needing
    // buttonOk, comes after it.
    addMenus({buttonCamera, buttonPilihan, buttonBG, buttonDelete, arahKanan, arahKiri},
             makeButtonRows(kRows.buttons));
    saved.build(this, buttonOk);

    setRows(kRows.targets, kRows.backButton);
    buttonPilihan->setSelectedIndex(0);
    return true;
}

// --- Opening and closing ---

void SceneGameStickerBooks::playOpening() {
    VornaAudio::playGameTheme();
    VornaAudio::playEffect("sfx/title_bermain2", false);
    frozen = true;
    slideInPanels(panelButton, panelBrush, arahKanan, arahKiri, [this] { afterOpening(); });
    popInRows();
}

// Called when the panels have slid in. Showing the brush strip also switches painting on, since
// the touch handlers test its visibility.
void SceneGameStickerBooks::afterOpening() {
    frozen = false;
    brushStrip->setVisible(true);
}

// Any target without a row of its own builds a fresh sticker book.
void SceneGameStickerBooks::afterClosing() {
    leaveFor("SceneGameStickerBooks");
}

// --- Colours ---

Color3B SceneGameStickerBooks::currentColour() const {
    // The int components are narrowed to bytes, so they must stay within 0..255; 256 would turn
    // into 0.
    return {uint8_t(colourRed), uint8_t(colourGreen), uint8_t(colourBlue)};
}

// Does not check k, which must be from 0 to palette::kCount - 1. Callers pass palette::kStart or
// an index they have already checked.
void SceneGameStickerBooks::setColourFromPalette(int k) {
    colourRed = paletteRed[k];
    colourGreen = paletteGreen[k];
    colourBlue = paletteBlue[k];
}

// --- Touches ---

bool SceneGameStickerBooks::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    const Vec2 at = touch->getLocation();
    // Painting starts right of x 150 and above y 150, clear of the left and bottom boards. A touch
    // at (140, 400) leaves no dot.
    if (brushStrip->isVisible() && at.x > 150 && at.y > 150) {
        dot->setColor(currentColour());
        dot->setPosition(at);
        // The dot is shown just long enough to be drawn into the canvas, then hidden so that it
        // does not also appear on the screen itself.
        dot->setVisible(true);
        canvas->begin();
        canvas->drawNode(dot);
        canvas->end();
        dot->setVisible(false);
    }
    if (stickerStrip->isVisible()) {
        // The one placed last lies on top, so it is the one a finger grabs.
        for (int i = int(placedStickers.size()) - 1; i >= 0; --i) {
            Sprite* s = placedStickers[i];
            // The visibility test matters because clear() hides stickers but leaves them in the
            // list; without it a finger could grab one that was wiped away.
            if (s->isVisible() && s->getBoundingBox().containsPoint(at)) {
                draggedSticker = i;
                break;
            }
        }
    }
    return true;
}

void SceneGameStickerBooks::onTouchMoved(Touch* touch, Event* event) {
    const Vec2 c = touch->getLocation();
    // Runs before the painting limits are tested, so a sticker can also be dragged over the
    // boards. Its position is set to the finger's, whatever spot it was grabbed by.
    if (draggedSticker >= 0 && draggedSticker < int(placedStickers.size()))
        placedStickers[draggedSticker]->setPosition(c);
    if (!brushStrip->isVisible() || c.x <= 150 || c.y <= 150) return;
    // The looping sound starts with the first painted move, so a mere tap stays silent. The kept
    // id prevents a second loop and lets onTouchEnded stop this one.
    if (drawingSound == kNoDrawingSound) drawingSound = VornaAudio::playEffect("sfx/draw", true);
    stroke::draw(canvas, dot, currentColour(), c, touch->getPreviousLocation(), strokePoints);
}

void SceneGameStickerBooks::onTouchEnded(Touch* touch, Event* event) {
    draggedSticker = -1;
    if (drawingSound != kNoDrawingSound) VornaAudio::stop(drawingSound);
    drawingSound = kNoDrawingSound;
}

// --- Tools ---

void SceneGameStickerBooks::ButtonPilihanCallback(Node* sender) {
    if (!act()) return;
    if (buttonPilihan->getSelectedIndex() == 1) {
        stickerStrip->setVisible(true);
        brushStrip->setVisible(false);
    } else {
        // Back in brush mode the orange brush is taken again.
        setColourFromPalette(palette::kStart);
        // Set before reloadData, because tableCellAtIndex passes brushIndex on when the cells are
        // rebuilt.
        brushIndex = palette::kStart;
        brushStrip->reloadData();
        brushStrip->setContentOffset({strip::kStickerBrushes.startOffset, 0}, false);
        stickerStrip->setVisible(false);
        brushStrip->setVisible(true);
    }
}

void SceneGameStickerBooks::ButtonBGCallback(Node* sender) {
    if (frozen) return;
    VornaAudio::playEffect("sfx/buttonbg", false);
    // Cycles through 1..5: 1 gives 2, and 5 gives 5 % 5 + 1 = 1. The number advances even if
    // loading then fails, so the next tap tries the following picture.
    backgroundNumber = backgroundNumber % kBackgrounds + 1;
    char path[64];
    std::snprintf(path, sizeof path, "gfx/SceneGameStickerBooks/BG%d.png", backgroundNumber);
    if (!background || !background->initWithFile(path)) eng::log("sticker book: no background %s", path);
}

// Stickers are hidden, not removed: they stay in the node tree and in placedStickers. The flag
// skips the loop when none was placed since the last clear, while the canvas is wiped either way.
void SceneGameStickerBooks::clear() {
    if (stickersPlaced) {
        for (Sprite* s : placedStickers) s->setVisible(false);
        stickersPlaced = false;
    }
    canvas->clear(0, 0, 0, 0);
}

void SceneGameStickerBooks::ButtonDeleteCallback(Node* sender) {
    if (frozen) return;
    VornaAudio::playEffect("sfx/sobek", false);
    clear();
}

// Scrolls whichever strip is showing; with neither visible, nothing moves.
void SceneGameStickerBooks::PanelBrushArahKananCallback(Node* sender) {
    if (!act()) return;
    if (brushStrip->isVisible())
        strip::scrollTowardsEnd(brushStrip, strip::kStickerBrushes, strip::endOffset(strip::kStickerBrushes));
    else if (stickerStrip->isVisible())
        strip::scrollTowardsEnd(stickerStrip, strip::kStickers, strip::endOffset(strip::kStickers));
}

void SceneGameStickerBooks::PanelBrushArahKiriCallback(Node* sender) {
    if (!act()) return;
    if (brushStrip->isVisible())
        strip::scrollTowardsStart(brushStrip, strip::kStickerBrushes);
    else if (stickerStrip->isVisible())
        strip::scrollTowardsStart(stickerStrip, strip::kStickers);
}

// --- Strips ---

ssize_t SceneGameStickerBooks::numberOfCellsInTableView(TableView* table) {
    if (table == brushStrip) return strip::kStickerBrushes.cells;
    if (table == stickerStrip) return strip::kStickers.cells;
    return 0;
}

Size SceneGameStickerBooks::tableCellSizeForIndex(TableView* table, ssize_t idx) {
    if (table == brushStrip) return strip::kStickerBrushes.cellSize;
    if (table == stickerStrip) return strip::kStickers.cellSize;
    return {};
}

TableViewCell* SceneGameStickerBooks::tableCellAtIndex(TableView* table, ssize_t idx) {
    // Stickers have no lasting selection, so -1 is passed where the brush strip passes its chosen
    // index.
    if (table == stickerStrip) return strip::cell(table, strip::kStickers, idx, -1);
    return strip::cell(table, strip::kStickerBrushes, idx, brushIndex);
}

void SceneGameStickerBooks::tableCellTouched(TableView* table, TableViewCell* cell) {
    const int k = int(cell->getIdx());
    VornaAudio::playEffect("sfx/touch", false);
    // The range test protects the palette arrays, which setColourFromPalette indexes unchecked.
    if (table == brushStrip && k >= 0 && k < palette::kCount) {
        setColourFromPalette(k);
        brushIndex = k;
        // Rebuilds the cells with the new brushIndex while the strip stays where the player
        // scrolled it.
        strip::reloadKeepingOffset(table);
    } else if (table == stickerStrip && k >= 0 && k < strip::kStickers.cells) {
        char path[64];
        // Cells count from 0 but the files from 1, so cell 0 loads Sticker1.png.
        std::snprintf(path, sizeof path, "gfx/SceneGameStickerBooks/Sticker%d.png", k + 1);
        Sprite* s = Sprite::create(path);
        if (!s) {
            eng::log("sticker book: no sticker %s", path);
            return;
        }
        s->setPosition(512, 384);
        s->setScale(0);
        // The list never shrinks, even on clear(), so the numbers do not repeat: the first sticker
        // is "sticker1", the next "sticker2".
        s->setName("sticker" + std::to_string(placedStickers.size() + 1));
        // Grows from nothing to half size within a second, overshooting slightly before it
        // settles.
        s->runAction(easeBackOut(scaleTo(1.0f, 0.5f)));
        addChild(s, 0);
        // Appending in the order of addChild keeps the list sorted from bottom to top, which the
        // backward search in onTouchBegan relies on.
        placedStickers.push_back(s);
        stickersPlaced = true;
    }
}

// --- The photograph ---

void SceneGameStickerBooks::setToolsEnabled(bool enabled) {
    // The element type is spelled out because the toggle and the sprite buttons have different
    // pointer types, from which a bare list could not deduce one. Home, back and OK are not
    // switched here.
    for (MenuItem* item : std::initializer_list<MenuItem*>{buttonCamera, buttonPilihan, buttonBG,
                                                           buttonDelete, arahKanan, arahKiri})
        item->setEnabled(enabled);
    brushStrip->setTouchEnabled(enabled);
    stickerStrip->setTouchEnabled(enabled);
}

void SceneGameStickerBooks::ButtonCameraCallback(Node* sender) {
    if (frozen) return;
    setToolsEnabled(false);
    VornaAudio::playEffect("sfx/touch", false);
    // Timeline: at 0 s the boards start sliding out, at 0.5 s they are gone and the picture is
    // taken, at 1.0 s they start sliding back. closeAds() is timed separately for that same 1.0 s.
    runAction(sequence({call([this] { panelHide(); }), delay(0.5f), call([this] { capturing(); }),
                        delay(0.5f), call([this] { panelBack(); })}));
    flash->setOpacity(25);
    flash->runAction(sequence({delay(0.5f), fadeOut(0.5f)}));
    runAction(sequence({delay(1.0f), call([this] { closeAds(); })}));
}

// Slides each tool past its nearest edge: the left board goes from x 74 to -126, the back button
// from 949 to 1149. Just the visible strip moves, and panelBack must return that same one.
void SceneGameStickerBooks::panelHide() {
    moveNode(panelBrush, {0, -kSlide});
    moveNode(panelButton, {-kSlide, 0});
    for (TableView* t : {brushStrip, stickerStrip})
        if (t->isVisible()) moveNode(t, {0, -kSlide});
    for (Node* n :
         std::initializer_list<Node*>{buttonBG, buttonHome, buttonPilihan, buttonDelete, buttonCamera})
        moveNode(n, {-kSlide, 0});
    moveNode(buttonBack, {kSlide, 0});
    moveNode(arahKanan, {0, -kSlide});
    moveNode(arahKiri, {0, -kSlide});
}

void SceneGameStickerBooks::panelBack() {
    moveNode(panelBrush, {0, kSlide});
    moveNode(panelButton, {kSlide, 0});
    for (Node* n :
         std::initializer_list<Node*>{buttonBG, buttonHome, buttonPilihan, buttonDelete, buttonCamera})
        moveNode(n, {kSlide, 0});
    moveNode(buttonBack, {-kSlide, 0});
    moveNode(arahKanan, {0, kSlide});
    moveNode(arahKiri, {0, kSlide});
    // Index 1 goes with the sticker strip being visible, so this picks the strip panelHide moved.
    // That holds because the toggle is disabled before the boards slide out.
    moveNode(buttonPilihan->getSelectedIndex() == 1 ? stickerStrip : brushStrip, {0, kSlide});
}

void SceneGameStickerBooks::capturing() {
    // The result is kept in pictureSaved; the shutter sound follows whether or not saving worked.
    pictureSaved = capture::takePicture(capture::kSticker);
    VornaAudio::playEffect("sfx/photo", false);
}

// --- Leaving ---

void SceneGameStickerBooks::ButtonHomeCallback(Node* sender) {
    // The number is the id of a row in kRows.targets: 0 for SceneMenu, 2 for SceneDialogGame, 3
    // for a new sticker book. Change both together.
    leaveNow(0);
}

void SceneGameStickerBooks::ButtonBackCallback(Node* sender) {
    navigate(2);
}

void SceneGameStickerBooks::ButtonOkCallback(Node* sender) {
    leaveNow(3);
}
