// The day care's brushing screen: the lamb's wide-open mouth filling the screen, eight bits of
// dirt for its teeth, the toothbrush and the foam puff that rises under it.
#include <cmath>
#include <string>

#include "kit.h"

namespace {

using namespace ag;

constexpr Colour kMouth = rgb(0x8a2f3c);
constexpr Colour kGum = rgb(0xf58aa0);
constexpr Colour kTooth = rgb(0xfffdf6);

// Canvas y of a design y.
double Y(double y) {
    return 768 - y;
}

void tooth(Canvas& c, double x, double top, double w, double h, bool upper) {
    // Upper teeth hang from the gum (round at the bottom), lower ones stand up from it.
    const double r = w * 0.38;
    shape(
        c,
        [=](cairo_t* cr) {
            if (upper) {
                cairo_move_to(cr, x - w / 2, top);
                cairo_line_to(cr, x + w / 2, top);
                cairo_line_to(cr, x + w / 2, top + h - r);
                cairo_arc(cr, x + w / 2 - r, top + h - r, r, 0, M_PI / 2);
                cairo_arc(cr, x - w / 2 + r, top + h - r, r, M_PI / 2, M_PI);
            } else {
                cairo_move_to(cr, x - w / 2, top + h);
                cairo_line_to(cr, x - w / 2, top + r);
                cairo_arc(cr, x - w / 2 + r, top + r, r, M_PI, M_PI * 1.5);
                cairo_arc(cr, x + w / 2 - r, top + r, r, M_PI * 1.5, 0);
                cairo_line_to(cr, x + w / 2, top + h);
            }
            cairo_close_path(cr);
        },
        Fill::vertical(kTooth, rgb(0xf1ead8)));
    ellipse(c, x - w * 0.2, top + h * (upper ? 0.4 : 0.45), w * 0.1, h * 0.18,
            Fill::solid(withAlpha(pal::white, 0.9)), Line::none());
}

void mouth(Canvas& c) {
    // The lamb's own face round its open mouth, seen close up: its dark face, the woolly fringe
    // across the top, an ear at each side and its nose above the lips, so the child sees whose
    // teeth these are.
    const Colour face = pal::lambFace;
    rect(c, 0, 0, 1024, 768, Fill::vertical(shade(face, 0.15), shade(face, -0.1)), Line::none());
    for (int side = -1; side <= 1; side += 2) {
        const double ex = 512 + side * 520, ey = 150;
        ellipse(c, ex, ey, 120, 56, Fill::soft(face), Line::outline(), side * 28);
        ellipse(c, ex - side * 10, ey + 4, 78, 30, Fill::solid(rgb(0xf4a6b0)), Line::none(), side * 28);
    }
    {
        std::vector<Part> fringe;
        for (int i = 0; i < 9; ++i) {
            const double x = 112 + i * 100, y = -6 + (i % 2) * 14, r = 58 + (i % 3) * 6;
            fringe.push_back({[=](cairo_t* cr) { pathCircle(cr, x, y, r); }, Fill::soft(pal::wool)});
        }
        compound(c, fringe);
    }
    // Lips and the inside of the mouth.
    ellipse(c, 512, Y(410), 470, 300, Fill::soft(rgb(0xd96b7c)));
    ellipse(c, 512, Y(410), 438, 270, Fill::vertical(shade(kMouth, -0.25), kMouth));
    // Its nose, just above the top lip.
    ellipse(c, 512, 60, 46, 24, Fill::vertical(rgb(0x4a3a34), rgb(0x2e2420)));
    ellipse(c, 498, 53, 12, 6, Fill::solid(withAlpha(pal::white, 0.45)), Line::none());
    // The tongue below.
    ellipse(c, 512, Y(300), 250, 110, Fill::vertical(rgb(0xff8a9a), rgb(0xe8606f)));
    stroke(
        c,
        [](cairo_t* cr) {
            cairo_move_to(cr, 512, Y(370));
            cairo_line_to(cr, 512, Y(250));
        },
        5, rgb(0xd44f60));
    // Upper gum and teeth, then the lower ones.
    {
        Saved s(c);
        cairo_new_path(c.cr());
        pathEllipse(c.cr(), 512, Y(410), 438, 270);
        cairo_clip(c.cr());
        rect(c, 0, Y(680), 1024, 110, Fill::soft(kGum), Line::none());
        rect(c, 0, Y(300), 1024, 140, Fill::soft(kGum), Line::none());
        const double upperX[] = {175, 265, 358, 460, 564, 666, 759, 849};
        for (double x : upperX) tooth(c, x, Y(590), 92, 128, true);
        const double lowerX[] = {220, 315, 410, 512, 614, 709, 804};
        for (double x : lowerX) tooth(c, x, Y(350), 90, 118, false);
    }
}

// A bit of food or plaque on a tooth.
void bit(Canvas& c, int i) {
    const double w = c.width(), h = c.height();
    const Colour colours[] = {rgb(0xc9a227), rgb(0x6aa84f), rgb(0xb07a3c), rgb(0xd9c45a),
                              rgb(0x8bbf3f), rgb(0xa8733a), rgb(0xcfae3a), rgb(0x7fae4a)};
    const Colour col = colours[i];
    Rng rng(700 + i);
    std::vector<Part> parts;
    for (int k = 0; k < 4; ++k) {
        double px = w / 2 + rng.range(-w * 0.18, w * 0.18), py = h / 2 + rng.range(-h * 0.16, h * 0.16);
        double r = rng.range(0.16, 0.22) * h;  // lumps stay inside the bit's canvas
        parts.push_back({[=](cairo_t* cr) { pathCircle(cr, px, py, r); }, Fill::soft(col)});
    }
    compound(c, parts, Line::of(3, shade(col, -0.45)));
    for (int k = 0; k < 3; ++k)
        circle(c, w / 2 + rng.range(-w * 0.2, w * 0.2), h / 2 + rng.range(-h * 0.2, h * 0.2), 3,
               Fill::solid(shade(col, -0.3)), Line::none());
}

// The toothbrush, upright: bristles at the top, the handle below.
void toothbrush(Canvas& c) {
    roundRect(c, 36, 120, 44, 192, 22, Fill::soft(pal::blue));
    roundRect(c, 44, 40, 28, 100, 12, Fill::soft(pal::blue));
    roundRect(c, 46, 200, 24, 80, 12, Fill::solid(withAlpha(pal::white, 0.4)), Line::none());
    roundRect(c, 22, 8, 72, 64, 16, Fill::soft(pal::white));
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            circle(c, 34 + k * 16, 22 + r * 18, 6, Fill::solid(rgb(0x8fd3ff)), Line::none());
}

void foamPuff(Canvas& c) {
    // Drawn large: the puffs are shown at up to 265 points.
    const double pts[][3] = {{128, 144, 72}, {80, 120, 48}, {176, 112, 52}, {120, 80, 44}, {168, 168, 40}};
    std::vector<Part> parts;
    for (auto& p : pts)
        parts.push_back({[=](cairo_t* cr) { pathCircle(cr, p[0], p[1], p[2]); },
                         Fill::vertical(pal::white, rgb(0xeef7ff))});
    compound(c, parts, Line::of(6, rgb(0xcfe6f5)));
}

const Register brushArt([] {
    meets("gfx/SceneGameDayCare2/Gambar1.png", kAllEdges);  // full bleed
    image("gfx/SceneGameDayCare2/Gambar1.png", 1024, 768, mouth);
    for (int i = 0; i < 8; ++i)
        image("gfx/SceneGameDayCare2/Kotoran" + std::to_string(i + 1) + ".png", 54, 46,
              [i](Canvas& c) { bit(c, i); });
    image("gfx/SceneGameDayCare2/Sikat.png", 116, 320, toothbrush);
    image("gfx/SceneGameDayCare2/Busa2.png", 256, 256, foamPuff);
});

}  // namespace
