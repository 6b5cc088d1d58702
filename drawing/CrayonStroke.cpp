/*
 * Lays copies of one tinted sprite along a finger move, all in a single pass on the canvas.
 */
#include "drawing/CrayonStroke.h"

using namespace eng;

namespace stroke {

void draw(RenderTexture* canvas, Sprite* dot, Color3B colour, Vec2 current, Vec2 previous,
          std::vector<Vec2>& points) {
    const float d = (previous - current).length();
    points.clear();
    // A 2.5-unit move stamps at 0, 0.4 and 0.8 of the way back; with d = 0 the loop never runs, so
    // nothing divides by zero.
    for (int k = 0; k < d; ++k) points.push_back(current + (previous - current) * (k / d));
    dot->setColor(colour);
    dot->setVisible(true);
    canvas->begin();
    canvas->drawSpriteCopies(dot, points);
    canvas->end();
    dot->setVisible(false);
}

}  // namespace stroke
