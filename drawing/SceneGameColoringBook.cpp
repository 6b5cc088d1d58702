/*
 * Runs the coloring screen as two tools over one picture: crayons stamp a dot sprite into a white
 * canvas, brushes tint whole region sprites or the background. build() loads the picture chosen in
 * CustomVar and creates the nodes, playOpening() animates them in, and touches count once
 * afterOpening() clears `frozen`. The switch button decides which layer shows, while brushMode
 * decides what a touch does. The pulsing button is itself state: the eraser counts as active while
 * its pulse action runs. The camera hides the tools, photographs the scene and brings everything
 * back with relative moves that must cancel out.
 */
#include "drawing/SceneGameColoringBook.h"

#include <cmath>
#include <cstdio>

#include "drawing/CrayonStroke.h"
#include "drawing/RegionHit.h"
#include "eng/director.h"
#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

using S = SceneGameColoringBook;

// The boards, the navigation menu (home, OK and choose-picture, which work even while frozen),
// the targets and the back key's button; the pop-ins run in playOpening.
// clang-format off
const ScreenRows<S> kRows{
    {
        {&S::background, "background", "SceneGameColoringBooks/Background.png", {512, 384}, 0},
        {&S::panelButton, "panelButton", "SceneGameColoringBooks/PanelButton.png", {74, 384}, 3},
        {&S::panelCrayon, "panelCrayon", "SceneGameColoringBooks/PanelCrayon.png", {588, 74}, 3},
    },
    {
        {&S::buttonHome, "buttonHome", "ButtonHome", {73, 686}, &S::ButtonHomeCallback, {0.1f}},
        {&S::buttonOk, "buttonOk", "ButtonOk", {512, 242}, &S::ButtonOkCallback},
        {&S::buttonPilihGambar, "buttonPilihGambar", "SceneGameColoringBooks/ButtonPilihGambar", {949, 688}, &S::ButtonPilihGambarCallback, {0.3f}},
    },
    {
        {1, "SceneMenu", 0.2f},
        {2, "SceneGameColoringBookPilihGambar", 0.2f},
        {4, "SceneGameColoringBook", 0.2f},
    },
    &S::buttonPilihGambar,
};
// clang-format on

// The tool menu's plain buttons; the dot-size toggle and the mode switch join them in build().
// clang-format off
const std::vector<ButtonRow<S>> kToolButtons{
    {&S::buttonCamera, "buttonCamera", "SceneGameColoringBooks/ButtonCamera", {73, 519}, &S::ButtonCameraCallback, {0.2f}},
    {&S::buttonEraser, "buttonEraser", "SceneGameColoringBooks/ButtonEraser", {73, 391}, &S::ButtonEraserCallback, {0.7f}},
    {&S::buttonDelete, "buttonDelete", "SceneGameColoringBooks/ButtonDelete", {73, 135}, &S::ButtonDeleteCallback, {0.6f}},
    {&S::arahKanan, "arahKanan", "SceneGameColoringBooks/ArahKanan", {979, 74}, &S::ArahKananCallback},
    {&S::arahKiri, "arahKiri", "SceneGameColoringBooks/ArahKiri", {310, 74}, &S::ArahKiriCallback},
};
// clang-format on

// Region centres of each picture before the common shift; the line art sits at the design
// centre shifted the same way.
const Vec2 kShift{50, 30};
// Row picture - 1, column region - 1, in the same order as the LineNShapeK files. Picture 1,
// region 1 is {656, 454} and so lands at {706, 484} after the shift. Rows shorter than kMaxRegions
// are filled up with zeros, which loops bounded by regionCount don't reach.
const Vec2 kPositions[6][S::kMaxRegions] = {
    {{656, 454},
     {541, 308},
     {661, 307},
     {760, 301},
     {551, 577},
     {457, 464},
     {656, 471},
     {469, 590},
     {640, 587},
     {555, 465}},
    {{590, 504},
     {674, 348},
     {302, 218},
     {404, 227},
     {360, 226},
     {389, 264},
     {583, 425},
     {628, 569},
     {612, 459},
     {552, 447},
     {593, 547},
     {540, 483},
     {574, 451},
     {700, 327}},
    {{492, 571},
     {587, 483},
     {665, 286},
     {563, 256},
     {527, 316},
     {533, 256},
     {675, 259},
     {579, 431},
     {723, 258},
     {780, 393},
     {442, 482},
     {564, 574},
     {521, 601}},
    {{405, 531},
     {536, 437},
     {845, 319},
     {815, 392},
     {313, 438},
     {515, 248},
     {692, 292},
     {494, 316},
     {396, 488},
     {383, 578},
     {509, 553},
     {513, 481},
     {564, 247},
     {683, 249},
     {732, 246}},
    {{506, 518}, {510, 562}, {559, 425}, {733, 309}, {715, 347}, {437, 495}, {687, 260},
     {651, 295}, {558, 305}, {655, 261}, {600, 260}, {569, 261}, {504, 536}, {456, 462},
     {533, 562}, {569, 561}, {474, 565}, {424, 190}, {280, 185}, {355, 218}, {483, 226}},
    {{458, 537},
     {548, 420},
     {759, 435},
     {686, 277},
     {680, 236},
     {536, 298},
     {534, 236},
     {706, 237},
     {562, 235},
     {447, 497},
     {571, 573},
     {525, 599},
     {550, 502}},
};

// Indexed by the selected index of buttonDot, so the order must match the images given to that
// toggle.
const char* const kDotImages[3] = {"gfx/SceneGameColoringBooks/dot10.png",
                                   "gfx/SceneGameColoringBooks/dot20.png",
                                   "gfx/SceneGameColoringBooks/dot30.png"};

// Tags the pulse so it can be found and stopped on its own. eraserActive() and dotPulsing() read
// the tool state from it, so no other action on those buttons may use this tag.
constexpr int kPulseTag = 7001;

// The buttons that slide off to the left for the photograph, and back.
constexpr float kSlide = 200;
// The camera sequence and panelBack() wait a literal 0.5 s for these slides. A longer move here
// without longer waits there would photograph the tools while they are still sliding.
constexpr float kMove = 0.5f;

// One face of a toggle, with the same image for both states but a separate sprite for each. A
// missing image gives an empty normal sprite instead of null. The face has no callback, as the
// toggle carries it.
MenuItemSprite* singleImageItem(const std::string& image) {
    Sprite* normal = VornaRes::createSprite(image);
    Sprite* pressed = VornaRes::createSprite(image);
    return MenuItemSprite::create(normal ? normal : Sprite::create(), pressed, nullptr);
}

// Null is accepted because regions whose image failed to load stay null in the array. The move is
// relative, so a node returns to its place only if the opposite offset is applied later.
void moveNode(Node* n, Vec2 by) {
    if (n) n->runAction(moveBy(kMove, by));
}

}  // namespace

// Each count must equal the number of centres filled in that picture's row of kPositions and stay
// within kMaxRegions. A count that is too high would put the extra regions at {0, 0} plus the
// shift.
const int SceneGameColoringBook::kRegionCount[6] = {10, 14, 13, 15, 21, 13};

Scene* SceneGameColoringBook::scene() {
    return Screen::makeScene<SceneGameColoringBook>("SceneGameColoringBook");
}

REGISTER_SCREEN(SceneGameColoringBook);

// --- Construction ---

void SceneGameColoringBook::daftarGambar() {
    // The chooser stores 1 to 6; anything else falls back to picture 1, which keeps the table
    // lookups by picture - 1 in range. Picture 2, for example, gives 14 regions with files
    // Line2Shape1.png to Line2Shape14.png.
    picture = CustomVar::indeksGambar >= 1 && CustomVar::indeksGambar <= 6 ? CustomVar::indeksGambar : 1;
    if (picture != CustomVar::indeksGambar)
        eng::log("coloring book: no picture %d, showing 1", CustomVar::indeksGambar);
    regionCount = kRegionCount[picture - 1];
    for (int k = 0; k < regionCount; ++k) {
        char name[96];
        std::snprintf(name, sizeof name, "gfx/SceneGameColoringBooks/Line%dShape%d.png", picture, k + 1);
        regionFiles[k] = name;
    }
}

void SceneGameColoringBook::setPosisi() {
    // Skips regions that failed to load, so build() has to create the sprites before calling this.
    for (int k = 0; k < regionCount; ++k)
        if (regions[k]) regions[k]->setPosition(kPositions[picture - 1][k] + kShift);
}

bool SceneGameColoringBook::build() {
    // Comes first because the region loops below depend on regionCount and regionFiles.
    daftarGambar();
    // The palette arrays are all zero until filled, so this must precede the first
    // setColourFromPalette(), which would otherwise pick black.
    palette::fill(paletteRed, paletteGreen, paletteBlue);
    setColourFromPalette(palette::kStart);
    crayonIndex = brushIndex = palette::kStart;
    brushMode = 0;

    addSpriteRows(kRows.sprites);
    for (int k = 0; k < regionCount; ++k) {
        // The pixels stay with the screen: a tap reads them instead of decoding the file. The
        // texture is asked to keep them, as uploaded pictures otherwise drop their CPU copy.
        Texture* picture = TextureCache::get().addImage(regionFiles[k], CpuPixels::Keep);
        // A failed load leaves a null at index k instead of closing the gap, so the region number,
        // its centre and its pixels keep sharing one index.
        regions[k] = picture ? Sprite::createWithTexture(picture) : nullptr;
        if (!regions[k] || !regions[k]->getTexture() || regions[k]->getTexture()->pixels().empty()) {
            eng::log("coloring book: region image %s is missing or broken; it is left out",
                     regionFiles[k].c_str());
            regions[k] = nullptr;
            continue;
        }
        // Holds its own reference to the texture, so the pixels read by tapOnNonTransparent() last
        // as long as the screen.
        regionImages[k] = regions[k]->getTexture();
        regions[k]->setName("region" + std::to_string(k + 1));
        // Regions start hidden because the screen opens in crayon mode; ButtonSwitchCallback()
        // shows them for the brushes.
        regions[k]->setVisible(false);
        addChild(regions[k], 1);
    }
    setPosisi();

    // As large as the 1024 x 768 design area and centred on it, so a touch location can be used
    // unchanged as a canvas position. Unlike the line art it doesn't get kShift.
    canvas = RenderTexture::create(1024, 768);
    canvas->setPosition(512, 384);
    canvas->setName("canvas");
    // Opaque white, which is also the eraser's colour: erasing is simply painting white.
    canvas->clear(1, 1, 1, 1);
    addChild(canvas, 2);

    // The dot is a stamp rather than a visible part of the screen, and stampAt() shows it just
    // while drawing it into the canvas. An empty sprite stands in for a missing image so that
    // later calls needn't check for null.
    dot = Sprite::create(kDotImages[0]);
    if (!dot) dot = Sprite::create();
    dot->setPosition(512, 384);
    dot->setVisible(false);
    dot->setName("dot");
    addChild(dot, 2);
    // Left empty here; playOpening() loads the picture's lines into it.
    lineArt = Sprite::create();
    lineArt->setPosition(512 + kShift.x, 384 + kShift.y);
    lineArt->setName("lineArt");
    addChild(lineArt, 2);

    flash = LayerColor::create({255, 255, 255, 255});
    flash->setOpacity(0);
    flash->setName("flash");
    addChild(flash, 3);
    strip::add(crayonStrip, this, 3, "crayonStrip", strip::kColoringCrayons, this, this);
    strip::add(brushStrip, this, 3, "brushStrip", strip::kColoringBrushes, this, this);

    // --- Buttons ---
    auto bind = [this](void (S::*cb)(Node*)) { return [this, cb](Node* n) { (this->*cb)(n); }; };
    // Fills the button members as it goes, so it has to run before addMenus() reads them.
    makeButtonRows(kToolButtons);
    buttonDot = MenuItemToggle::createWithCallback(bind(&S::ButtonDotCallback),
                                                   {singleImageItem("SceneGameColoringBooks/Button0.png"),
                                                    singleImageItem("SceneGameColoringBooks/Button1.png"),
                                                    singleImageItem("SceneGameColoringBooks/Button2.png")});
    buttonDot->setPosition(73, 263);
    buttonDot->setName("buttonDot");
    addPop(buttonDot, {0.5f});
    // Index 0 means crayons and shows the brush button, index 1 means brushes and shows the crayon
    // button: the face offers the mode that a press leads to.
    buttonSwitch = MenuItemToggle::createWithCallback(
        bind(&S::ButtonSwitchCallback), {makeButton("SceneGameColoringBooks/ButtonBrush", {0, 0}, nullptr),
                                         makeButton("SceneGameColoringBooks/ButtonCrayon", {0, 0}, nullptr)});
    buttonSwitch->setPosition(230, 70);
    buttonSwitch->setName("buttonSwitch");
    addPop(buttonSwitch, {1.0f});
    // Two separate menus. The tools go in the first and the navigation buttons in the second,
    // whose rows also create buttonOk.
    addMenus({buttonCamera, buttonEraser, buttonDot, buttonDelete, buttonSwitch, arahKanan, arahKiri},
             makeButtonRows(kRows.buttons));
    // Needs buttonOk, which exists only after the navigation rows above were made.
    saved.build(this, buttonOk);
    setRows(kRows.targets, kRows.backButton);
    // Both toggles start at 0 to agree with the rest of the initial state: the first dot image and
    // brushMode 0.
    buttonDot->setSelectedIndex(0);
    buttonSwitch->setSelectedIndex(0);
    return true;
}

// --- Opening and closing ---

void SceneGameColoringBook::playOpening() {
    VornaAudio::playGameTheme();
    VornaAudio::playEffect("sfx/title_bermain1", false);
    // Blocks touches and tools until the panels have slid in and the callback below runs
    // afterOpening().
    frozen = true;
    char line[80];
    std::snprintf(line, sizeof line, "gfx/SceneGameColoringBooks/Line%d.png", picture);
    if (!lineArt->initWithFile(line)) eng::log("coloring book: no line art %s", line);

    slideInPanels(panelButton, panelCrayon, arahKanan, arahKiri, [this] { afterOpening(); });
    popInRows();
}

void SceneGameColoringBook::afterOpening() {
    frozen = false;
    crayonStrip->setVisible(true);
    // The pulse on the size button tells the player that the crayon is the active tool.
    startPulse(buttonDot);
}

// Any target without a row of its own builds a fresh coloring book.
void SceneGameColoringBook::afterClosing() {
    leaveFor("SceneGameColoringBook");
}

// --- Colours and pulses ---

Color3B SceneGameColoringBook::currentColour() const {
    return {uint8_t(colourRed), uint8_t(colourGreen), uint8_t(colourBlue)};
}

// The members are ints but receive bytes here, so the casts in currentColour() lose nothing.
void SceneGameColoringBook::setColour(Color3B c) {
    colourRed = c.r;
    colourGreen = c.g;
    colourBlue = c.b;
}

// Doesn't check k. Callers pass palette::kStart, a stored index, or a cell index that
// tableCellTouched() has already checked.
void SceneGameColoringBook::setColourFromPalette(int k) {
    setColour({uint8_t(paletteRed[k]), uint8_t(paletteGreen[k]), uint8_t(paletteBlue[k])});
}

// One round takes two seconds, shrinking to 0.9 and back twice. It doesn't look for a pulse
// already running, so callers test for one or stop it first; otherwise two would run on the same
// node.
void SceneGameColoringBook::startPulse(Node* node) {
    Action* pulse = repeatForever(
        sequence({scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.0f), scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.0f)}));
    pulse->setTag(kPulseTag);
    node->runAction(pulse);
}

// Only the pulse stops: a button still popping in keeps growing to its size.
void SceneGameColoringBook::stopPulse(Node* node) {
    if (!node->getActionByTag(kPulseTag)) return;
    node->stopActionByTag(kPulseTag);
    // The pulse may be cut off anywhere between 0.9 and 1, so the full size is restored.
    node->setScale(1);
}

bool SceneGameColoringBook::eraserActive() const {
    return buttonEraser->getActionByTag(kPulseTag) != nullptr;
}

bool SceneGameColoringBook::dotPulsing() const {
    return buttonDot->getActionByTag(kPulseTag) != nullptr;
}

// Reloads the image inside the existing sprite, so `dot` stays the same node. An index outside 0
// to 2 uses the first image.
void SceneGameColoringBook::showDotImage() {
    const int state = buttonDot->getSelectedIndex();
    if (!dot->initWithFile(kDotImages[state >= 0 && state < 3 ? state : 0]))
        eng::log("coloring book: no dot image for size %d", state);
}

// --- Touches ---

void SceneGameColoringBook::stampAt(Vec2 p) {
    // Position and colour are set anew for each stamp, since the same sprite serves all stamps and
    // strokes.
    dot->setPosition(p);
    dot->setColor(currentColour());
    dot->setVisible(true);
    canvas->begin();
    canvas->drawNode(dot);
    canvas->end();
    dot->setVisible(false);
}

bool SceneGameColoringBook::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    const Vec2 at = touch->getLocation();
    if (covers(panelButton, at) && covers(panelCrayon, at))
        return false;
    // Touches starting in the tool margins paint nothing themselves, for example one at (73, 400).
    // They are still claimed, so a finger dragged out of the margin can draw through
    // onTouchMoved().
    if (at.x <= 150 || at.y <= 150) return true;
    if (brushMode == 0) {
        // A tap without movement still leaves one dot; onTouchMoved() adds the rest of a stroke.
        stampAt(at);
        return true;
    }
    const Color3B tint = eraserActive() ? Color3B::WHITE : currentColour();
    // Regions are tried from number 1 upwards and the first hit ends the search, so where two
    // shapes overlap the lower number gets the colour. Each test uses the touch converted to that
    // region's own space.
    for (int k = 0; k < regionCount; ++k) {
        if (!regions[k]) continue;
        if (tapOnNonTransparent(k + 1, regions[k]->convertToNodeSpace(at))) {
            VornaAudio::playEffect("sfx/cat", false);
            regions[k]->setColor(tint);
            return true;
        }
    }
    // Reached when no region has a shape under the finger.
    if (covers(background, at)) {
        VornaAudio::playEffect("sfx/cat", false);
        background->setColor(currentColour());
    }
    return true;
}

void SceneGameColoringBook::onTouchMoved(Touch* touch, Event* event) {
    const Vec2 c = touch->getLocation();
    // Brush mode does all its work when the touch begins, so moving the finger does nothing there.
    // Crayon strokes pause while the finger is over a panel.
    if (covers(panelButton, c) || covers(panelCrayon, c) || brushMode)
        return;
    // Joins the previous and the current location, so a fast finger leaves a stroke rather than
    // scattered dots.
    stroke::draw(canvas, dot, currentColour(), c, touch->getPreviousLocation(), strokePoints);
}

void SceneGameColoringBook::onTouchEnded(Touch* touch, Event* event) {}

bool SceneGameColoringBook::tapOnNonTransparent(int index, Vec2 point) {
    // A number out of range or a region without an image counts as not hit.
    const Texture* image = index >= 1 && index <= regionCount ? regionImages[index - 1].get() : nullptr;
    if (!image) return false;
    // The point has y up while the rows run from the top down. In a 200 x 100 image, (0, 100)
    // reads column 0, row 0, and (200, 0) is clamped to column 199, row 99.
    const uint8_t* pixel = region::pixelAt(image->pixels().data(), image->pixels().size(), image->width(),
                                           image->height(), point);
    return pixel && !isZeroPixel(pixel);
}

bool SceneGameColoringBook::isZeroPixel(const uint8_t* pixel) {
    // Alpha alone doesn't decide: a pixel with alpha 0 but some colour left in it still counts as
    // part of the shape.
    return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && pixel[3] == 0;
}

// --- Tools ---

void SceneGameColoringBook::ButtonEraserCallback(Node* sender) {
    // The mode stays as it is: with crayons the white paints over strokes, with brushes a white
    // tint gives a region its untinted look back. Pressing again while active leaves the pulse
    // running undisturbed.
    if (!act()) return;
    if (!eraserActive()) {
        stopPulse(buttonDot);
        startPulse(buttonEraser);
    }
    setColour(Color3B::WHITE);
}

// Picking a size always returns to the crayon, ending the eraser and the brushes and restoring the
// last crayon colour.
void SceneGameColoringBook::ButtonDotCallback(Node* sender) {
    if (!act()) return;
    setColourFromPalette(crayonIndex);
    brushMode = 0;
    showDotImage();
    stopPulse(buttonEraser);
    if (!dotPulsing()) startPulse(buttonDot);
    if (buttonSwitch->getSelectedIndex() == 1) {
        // The switch is set back and its callback called by hand, so that the strips, canvas and
        // regions change along with the mode.
        buttonSwitch->setSelectedIndex(0);
        ButtonSwitchCallback(buttonSwitch);
    }
}

void SceneGameColoringBook::ButtonSwitchCallback(Node* sender) {
    if (!act()) return;
    if (buttonSwitch->getSelectedIndex() == 1) {
        // Each mode remembers its own palette choice, so switching back and forth restores both
        // colours.
        setColourFromPalette(brushIndex);
        brushMode = 1;
        stopPulse(buttonDot);
        stopPulse(buttonEraser);
        brushStrip->setVisible(true);
        crayonStrip->setVisible(false);
        // The canvas at z 2 is filled with white and would cover the regions at z 1, so exactly
        // one of the two layers is shown. Strokes and tints both survive while hidden.
        canvas->setVisible(false);
        for (int k = 0; k < regionCount; ++k)
            if (regions[k]) regions[k]->setVisible(true);
    } else {
        setColourFromPalette(crayonIndex);
        brushMode = 0;
        stopPulse(buttonEraser);
        brushStrip->setVisible(false);
        crayonStrip->setVisible(true);
        canvas->setVisible(true);
        for (int k = 0; k < regionCount; ++k)
            if (regions[k]) regions[k]->setVisible(false);
        showDotImage();
        // Stopped before starting because the pulse may already be running, as when
        // ButtonDotCallback() led here.
        stopPulse(buttonDot);
        startPulse(buttonDot);
    }
}

void SceneGameColoringBook::ButtonDeleteCallback(Node* sender) {
    if (frozen) return;
    VornaAudio::playEffect("sfx/sobek", false);
    // Clears the work of both modes, including the layer that is hidden at the moment.
    canvas->clear(1, 1, 1, 1);
    for (int k = 0; k < regionCount; ++k)
        if (regions[k]) regions[k]->setColor(Color3B::WHITE);
    if (background) background->setColor(Color3B::WHITE);

    Sprite* trash = VornaRes::createSprite("SceneGameColoringBooks/Sampah.png");
    // Without the image just the animation is lost; the picture is already cleared.
    if (!trash) return;
    trash->setPosition(512, 384);
    trash->setScale(0);
    trash->setName("trash");
    addChild(trash, 15);
    // Grows to double size in 0.3 s, then jumps to the delete button in 0.5 s while shrinking to
    // half, and removes itself.
    trash->runAction(sequence({
        easeBackOut(scaleTo(0.3f, 2.0f)),
        spawn({easeBounceOut(jumpTo(0.5f, buttonDelete->getPosition(), 300, 1)), scaleTo(0.5f, 0.5f)}),
        removeSelf(),
    }));
}

// --- Palette strips ---

ssize_t SceneGameColoringBook::numberOfCellsInTableView(TableView* table) {
    return table == crayonStrip || table == brushStrip ? palette::kCount : 0;
}

Size SceneGameColoringBook::tableCellSizeForIndex(TableView* table, ssize_t idx) {
    if (table == crayonStrip) return strip::kColoringCrayons.cellSize;
    if (table == brushStrip) return strip::kColoringBrushes.cellSize;
    return {};
}

// The chosen index goes into the cell when it is built, so a new choice shows up only after a
// reload.
TableViewCell* SceneGameColoringBook::tableCellAtIndex(TableView* table, ssize_t idx) {
    if (table == brushStrip) return strip::cell(table, strip::kColoringBrushes, idx, brushIndex);
    return strip::cell(table, strip::kColoringCrayons, idx, crayonIndex);
}

void SceneGameColoringBook::tableCellTouched(TableView* table, TableViewCell* cell) {
    const int k = int(cell->getIdx());
    if (k < 0 || k >= palette::kCount) return;
    VornaAudio::playEffect("sfx/touch", false);
    setColourFromPalette(k);
    // Choosing a crayon while erasing ends the eraser and hands the pulse back to the size button.
    // Choosing a brush stops both pulses, since neither tool applies then.
    if (table == crayonStrip) {
        if (eraserActive()) {
            stopPulse(buttonEraser);
            startPulse(buttonDot);
        }
        brushMode = 0;
        crayonIndex = k;
    } else {
        stopPulse(buttonEraser);
        stopPulse(buttonDot);
        brushMode = 1;
        brushIndex = k;
    }
    // Runs after crayonIndex or brushIndex has changed, as the rebuilt cells read them.
    strip::reloadKeepingOffset(table);
}

void SceneGameColoringBook::ArahKananCallback(Node* sender) {
    if (!act()) return;
    if (crayonStrip->isVisible())
        strip::scrollTowardsEnd(crayonStrip, strip::kColoringCrayons,
                                strip::endOffset(strip::kColoringCrayons));
    else if (brushStrip->isVisible())
        strip::scrollTowardsEnd(brushStrip, strip::kColoringBrushes,
                                strip::endOffset(strip::kColoringBrushes));
}

void SceneGameColoringBook::ArahKiriCallback(Node* sender) {
    if (!act()) return;
    if (crayonStrip->isVisible())
        strip::scrollTowardsStart(crayonStrip, strip::kColoringCrayons);
    else if (brushStrip->isVisible())
        strip::scrollTowardsStart(brushStrip, strip::kColoringBrushes);
}

// --- The photograph ---

void SceneGameColoringBook::setToolsEnabled(bool enabled) {
    // Covers the tools and the strips only; home, OK and choose-picture are left out and keep
    // working during the photograph.
    for (MenuItem* item : std::initializer_list<MenuItem*>{buttonCamera, buttonEraser, buttonDot,
                                                           buttonDelete, buttonSwitch, arahKanan, arahKiri})
        item->setEnabled(enabled);
    crayonStrip->setTouchEnabled(enabled);
    brushStrip->setTouchEnabled(enabled);
    if (!enabled) return;
    // The photograph stopped both pulses mid-way (and any pop-in still running).
    for (Node* tool : std::initializer_list<Node*>{buttonDot, buttonEraser}) {
        // panelHide() removed the pulse actions outright, and without one stopPulse() returns
        // before resetting the scale. The explicit setScale(1) below covers that case.
        stopPulse(tool);
        tool->setScale(1);
    }
    if (pulsingBeforePhoto) startPulse(pulsingBeforePhoto);
}

void SceneGameColoringBook::ButtonCameraCallback(Node* sender) {
    if (frozen) return;
    // Must be noted before panelHide() runs, because stopping all actions there also erases the
    // only record of which tool was active.
    pulsingBeforePhoto = eraserActive() ? static_cast<Node*>(buttonEraser)
                         : dotPulsing() ? buttonDot
                                        : nullptr;
    setToolsEnabled(false);
    VornaAudio::playEffect("sfx/touch", false);
    // Tools slide out from 0 to 0.5 s, the picture is taken at 0.5 s, and at 1.0 s panelBack()
    // starts the way back, which ends at about 1.5 s.
    runAction(sequence({call([this] { panelHide(); }), delay(0.5f), call([this] { capturing(); }),
                        delay(0.5f), call([this] { panelBack(); })}));
    // 25 of 255 is a faint tenth of full white, held for half a second and then faded out.
    flash->setOpacity(25);
    flash->runAction(sequence({delay(0.5f), fadeOut(0.5f)}));
}

void SceneGameColoringBook::panelHide() {
    // Has to come before the moves below, which it would otherwise cancel on these two buttons.
    buttonEraser->stopAllActions();
    buttonDot->stopAllActions();
    moveNode(panelCrayon, {0, -kSlide});
    moveNode(panelButton, {-kSlide, 0});
    // Moves just the strip in view. The strips are disabled along with the switch, so panelBack()
    // can find the same one from the switch's index.
    for (TableView* t : {crayonStrip, brushStrip})
        if (t->isVisible()) moveNode(t, {0, -kSlide});
    moveNode(buttonPilihGambar, {kSlide, 0});
    for (Node* n :
         std::initializer_list<Node*>{buttonHome, buttonDelete, buttonEraser, buttonDot, buttonCamera})
        moveNode(n, {-kSlide, 0});
    for (Node* n : std::initializer_list<Node*>{buttonSwitch, arahKanan, arahKiri}) moveNode(n, {0, -kSlide});
    // The picture moves to the middle of the window for the photograph.
    for (int k = 0; k < regionCount; ++k) moveNode(regions[k], -kShift);
    moveNode(lineArt, -kShift);
    moveNode(saved.text, -kShift);
    // The canvas takes the same offset as the line art, so crayon strokes stay aligned with the
    // lines in the photograph.
    moveNode(canvas, -kShift);
}

// Mirrors panelHide() node by node with opposite offsets. A node added to one must be added to the
// other, or it would drift further with each photograph.
void SceneGameColoringBook::panelBack() {
    moveNode(panelCrayon, {0, kSlide});
    moveNode(panelButton, {kSlide, 0});
    moveNode(buttonSwitch->getSelectedIndex() == 0 ? crayonStrip : brushStrip, {0, kSlide});
    moveNode(buttonPilihGambar, {-kSlide, 0});
    for (Node* n :
         std::initializer_list<Node*>{buttonHome, buttonDelete, buttonEraser, buttonDot, buttonCamera})
        moveNode(n, {kSlide, 0});
    for (Node* n : std::initializer_list<Node*>{buttonSwitch, arahKanan, arahKiri}) moveNode(n, {0, kSlide});
    moveNode(lineArt, kShift);
    for (int k = 0; k < regionCount; ++k) moveNode(regions[k], kShift);
    moveNode(saved.text, kShift);
    moveNode(canvas, kShift);
    // Waits out the slides so that everything is back in place before closeAds().
    runAction(sequence({delay(0.5f), call([this] { closeAds(); })}));
}

void SceneGameColoringBook::capturing() {
    VornaAudio::playEffect("sfx/photo", false);
    // Runs once the tools have slid away, since takePicture() draws the scene as it stands. The
    // result is kept rather than tested here, because testing it would wait for the write.
    pictureSaved = capture::takePicture(capture::kColoring);
}

// --- Leaving (these work even while frozen) ---

void SceneGameColoringBook::ButtonHomeCallback(Node* sender) {
    // The numbers given to leaveNow() are the target rows in kRows: 1 is the menu, 2 the picture
    // chooser.
    leaveNow(1);
}

void SceneGameColoringBook::ButtonPilihGambarCallback(Node* sender) {
    leaveNow(2);
}

void SceneGameColoringBook::ButtonOkCallback(Node* sender) {
    // Row 4 opens this same screen again. The chosen picture number isn't changed, so the same
    // picture comes up uncolored.
    leaveNow(4);
}
