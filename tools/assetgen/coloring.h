// The coloring book's pictures as the generator draws them, for checks of their regions.
#pragma once

namespace ag {
class Canvas;
}

namespace ag::coloring {

int pictureCount();
int regionCount(int picture);  // pictures count from 1, regions from 1
// On a 1024 x 768 canvas in the picture's own frame: its outlines, or region k's white shape.
void drawLineArt(Canvas& c, int picture);
void drawRegionShape(Canvas& c, int picture, int k);
// Line work that is no region's edge (stems, strings, smiles): item i of the picture's list alone.
// False, and nothing drawn, for a region's shape or a dark dot.
int itemCount(int picture);
bool drawLineOnly(Canvas& c, int picture, int i);

}  // namespace ag::coloring
