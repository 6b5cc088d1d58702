// The palette both drawing games colour with, and the horizontally scrolling strips of crayon
// and brush cells that pick from it. The screens are the strips' data source and delegate;
// what the two games share about a strip (its cells, its raised selection, its arrows) is here.
#pragma once

#include <string>

#include "drawing/PaletteTable.h"
#include "eng/table_view.h"

namespace palette {

/// The colour table as three arrays of red, green and blue (0..255).
void fill(int red[kCount], int green[kCount], int blue[kCount]);
/// Entry k (0..35); out-of-range entries are white.
eng::Color3B colour(int k);

}  // namespace palette

/// One strip's fixed look: the table view's size and corner, its cells, the image format its
/// cell k shows (filled with k + 1), where that image sits when selected and when not, its
/// scale, the content offset it starts at and how far an arrow moves it.
struct StripLook {
    eng::Size viewSize;
    eng::Vec2 corner;
    eng::Size cellSize;
    int cells;
    const char* imageFormat;
    eng::Vec2 selectedPlace;
    eng::Vec2 restPlace;
    float imageScale;
    float startOffset;
    float arrowStep;
};

namespace strip {

extern const StripLook kColoringCrayons;  // crayon strip of the coloring book
extern const StripLook kColoringBrushes;  // brush strip of the coloring book
extern const StripLook kStickerBrushes;   // brush strip of the sticker book
extern const StripLook kStickers;         // sticker strip of the sticker book

/// A hidden, horizontal, top-down strip with the look's size and corner; the caller keeps it
/// (so its data source knows it) and adds it to the screen, then loads it.
eng::TableView* create(const StripLook& look, eng::TableViewDataSource* source,
                       eng::TableViewDelegate* delegate);
/// Loads the cells and puts the strip at the look's start offset.
void load(eng::TableView* table, const StripLook& look);
/// create(), kept in `keep` (before the cells load, so the data source knows the strip), named
/// and added to `parent` with z, then load().
void add(eng::TableView*& keep, eng::Node* parent, int z, const char* name, const StripLook& look,
         eng::TableViewDataSource* source, eng::TableViewDelegate* delegate);
/// Cell `idx`: a dequeued cell given the new image and place, or a new cell holding one sprite
/// with tag 1. `selected` is the selected index (-1 for strips without a selection).
eng::TableViewCell* cell(eng::TableView* table, const StripLook& look, ssize_t idx, int selected);
/// Reloads the cells (so the raised one follows the selection) keeping the horizontal offset.
void reloadKeepingOffset(eng::TableView* table);
/// The arrows: reload and move the content by the look's step to the right (towards the last
/// cells, stopping at `limit`) or to the left (stopping at 0), without animation.
void scrollTowardsEnd(eng::TableView* table, const StripLook& look, float limit);
void scrollTowardsStart(eng::TableView* table, const StripLook& look);
/// View width less content width: the offset at which the last cell is at the right edge.
float endOffset(const StripLook& look);

}  // namespace strip
