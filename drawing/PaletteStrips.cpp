/*
 * Looks up palette colours and builds, fills and scrolls the strips of cells that offer them. The
 * functions keep no state of their own: a StripLook holds the fixed numbers, the table view holds
 * the scroll offset, and the caller holds the selected index. A strip must be created and kept by
 * its caller before load() asks the data source for cells. Offsets run from 0 at the first cell
 * down to negative values towards the last.
 */
#include "drawing/PaletteStrips.h"

#include <algorithm>
#include <cstdio>

#include "eng/sprite.h"
#include "services/VornaRes.h"

using namespace eng;

namespace palette {

void fill(int red[kCount], int green[kCount], int blue[kCount]) {
    for (int k = 0; k < kCount; ++k) {
        red[k] = kTable[k][0];
        green[k] = kTable[k][1];
        blue[k] = kTable[k][2];
    }
}

Color3B colour(int k) {
    return k >= 0 && k < kCount ? Color3B{kTable[k][0], kTable[k][1], kTable[k][2]} : Color3B::WHITE;
}

}  // namespace palette

namespace strip {

// The start offset brings the palette's starting entry to the left edge: 1500 / 75 = 20 cells are
// scrolled past here, and 2400 / 120 = 20 in the brush strips.
const StripLook kColoringCrayons{
    {600, 180},  {345, 0},    {75, 162}, 36,    "gfx/SceneGameColoringBooks/Crayon%d.png",
    {37.5f, 55}, {37.5f, 25}, 1.0f,      -1500, 400};
const StripLook kColoringBrushes{
    {600, 180}, {345, -25}, {120, 180}, 36,    "gfx/SceneGameStickerBooks/Brush%d.png",
    {60, 90},   {60, 60},   1.0f,       -2400, 400};
const StripLook kStickerBrushes{
    {700, 180}, {236, -25}, {120, 180}, 36,    "gfx/SceneGameStickerBooks/Brush%d.png",
    {60, 90},   {60, 60},   1.0f,       -2400, 400};
const StripLook kStickers{{700, 180}, {236, -20}, {150, 180}, 10, "gfx/SceneGameStickerBooks/Sticker%d.png",
                          {110, 90},  {110, 90},  0.4f,       0,  300};

TableView* create(const StripLook& look, TableViewDataSource* source, TableViewDelegate* delegate) {
    TableView* table = TableView::create(source, look.viewSize);
    table->setDelegate(delegate);
    table->setDirection(TableView::Direction::HORIZONTAL);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(look.corner);
    // Hidden until the screen shows it, so a strip does not appear before the panel behind it has
    // slid in.
    table->setVisible(false);
    return table;
}

void load(TableView* table, const StripLook& look) {
    table->reloadData();
    table->setContentOffset({look.startOffset, 0}, false);
}

void add(TableView*& keep, Node* parent, int z, const char* name, const StripLook& look,
         TableViewDataSource* source, TableViewDelegate* delegate) {
    keep = create(look, source, delegate);
    keep->setName(name);
    parent->addChild(keep, z);
    load(keep, look);
}

TableViewCell* cell(TableView* table, const StripLook& look, ssize_t idx, int selected) {
    char path[96];
    // Cells count from 0 and image files from 1, so cell 20 shows image 21.
    std::snprintf(path, sizeof path, look.imageFormat, int(idx) + 1);
    const Vec2 place = idx == selected ? look.selectedPlace : look.restPlace;
    // A reused cell already has its sprite, found by tag 1, and needs just a new image and place;
    // scale and tag are set once, when the cell is made.
    if (TableViewCell* reused = table->dequeueCell()) {
        if (auto* s = dynamic_cast<Sprite*>(reused->getChildByTag(1))) {
            if (!s->initWithFile(path)) eng::log("palette strip: no image %s", path);
            s->setPosition(place);
        }
        return reused;
    }
    TableViewCell* fresh = TableViewCell::create();
    Sprite* s = Sprite::create(path);
    if (!s) {
        eng::log("palette strip: no image %s", path);
        // An empty sprite stands in for a missing image, so the cell still has a child with tag 1
        // to fill when it is reused.
        s = Sprite::create();
    }
    s->setPosition(place);
    s->setScale(look.imageScale);
    s->setTag(1);
    fresh->addChild(s);
    return fresh;
}

void reloadKeepingOffset(TableView* table) {
    // Read before the reload and set again after it, so the child's place in the strip does not
    // depend on what reloading does to the offset.
    const float x = table->getContentOffset().x;
    table->reloadData();
    table->setContentOffset({x, 0}, false);
}

float endOffset(const StripLook& look) {
    // The crayon strip gives 600 - 36 * 75 = -2100. The result is positive if the cells are
    // narrower than the view.
    return look.viewSize.width - look.cells * look.cellSize.width;
}

void scrollTowardsEnd(TableView* table, const StripLook& look, float limit) {
    const float x = table->getContentOffset().x;
    table->reloadData();
    // With a limit of -2100, a crayon strip at -1500 goes to -1900 and then stops at -2100 instead
    // of -2300.
    table->setContentOffset({std::max(x - look.arrowStep, limit), 0}, false);
}

void scrollTowardsStart(TableView* table, const StripLook& look) {
    const float x = table->getContentOffset().x;
    table->reloadData();
    table->setContentOffset({std::min(x + look.arrowStep, 0.0f), 0}, false);
}

}  // namespace strip
