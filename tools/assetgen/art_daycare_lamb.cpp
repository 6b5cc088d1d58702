// The day care's sitting lamb and what it wears on its hooves: the lamb's sheet of eight frames,
// the four glove sheets drawn over the very same poses, and the four pairs of shoes. Every piece
// is drawn in design points through the places the screen gives it, so a glove sits on its
// hoof in every frame and a shoe on each hind hoof.
#include <cmath>
#include <string>

#include "../../games/DayCareLayout.h"
#include "kit.h"

namespace {

using namespace ag;
namespace dc = daycare;

// Design points to canvas pixels for a picture of w x h whose centre goes to (cx, cy), with an
// optional horizontal scale of the sprite to undo.
struct Place {
    double cx, cy, w, h, sx = 1;
    double x(double X) const { return (X - cx) / sx + w / 2; }
    double y(double Y) const { return cy - Y + h / 2; }
    double len(double l) const { return l / sx; }
};

// One frame of the sheet: the head bobs with the clothes on it (0.8 s down and up, twice per
// loop), the front hooves lift in turn, and the eyes blink once.
struct Pose {
    double headDy;
    double liftLeft, liftRight;
    bool blink;
};
constexpr Pose kPoses[dc::kSheetFrames] = {
    {-1, 0, 0, false}, {-4, 3, 0, false}, {-4, 6, 0, false}, {-1, 3, 0, false},
    {-1, 0, 0, false}, {-4, 0, 3, false}, {-4, 0, 6, true},  {-1, 0, 3, false},
};

constexpr Colour kHoof = rgb(0x3a2e29);
// The head's size for the kit's lamb head: its eyes then land on the layout's eye point.
constexpr double kHeadSize = 210;

dc::Point frontHoof(int side, const Pose& pose) {
    const dc::Point base = side < 0 ? dc::kFrontHoofLeft : dc::kFrontHoofRight;
    return {base.x, float(base.y + (side < 0 ? pose.liftLeft : pose.liftRight))};
}

// A fluffy cuff of wool round the top of a leg at (x, y), w across, so the leg comes out of the
// fleece the way the side-view lamb's do instead of hanging over it.
void woolCuff(Canvas& c, double x, double y, double w) {
    std::vector<Part> puffs;
    const Fill puff = Fill::vertical(pal::wool, mix(pal::wool, pal::woolShade, 0.9));
    for (int i = -1; i <= 1; ++i) {
        const double px = x + i * w * 0.34, py = y - (i == 0 ? w * 0.1 : 0), r = w * (i == 0 ? 0.42 : 0.34);
        puffs.push_back({[=](cairo_t* cr) { pathCircle(cr, px, py, r); }, puff});
    }
    compound(c, puffs);
}

// The model sheet's sitting lamb, front on: its fleece, short legs out of wool cuffs (the hind
// ones forward with their round soles to the child, the front ones down the fleece's sides) and
// its face, drawn through the places the clothes are made for.
void sittingLamb(Canvas& c, const Place& P, const Pose& pose) {
    lambWool(c, P.x(580), P.y(380), 390, 320);
    for (int side : {-1, 1}) {
        const dc::Point hoof = frontHoof(side, pose);
        const double topX = P.x(hoof.x - side * 6), topY = P.y(hoof.y + 66);
        lambLimb(c, topX, topY, P.x(hoof.x), P.y(hoof.y - 10), 46);
        woolCuff(c, topX, topY, 62);
    }
    for (dc::Point hoof : {dc::kHindHoofLeft, dc::kHindHoofRight}) {
        const double topY = P.y(hoof.y + 52);
        lambLimb(c, P.x(hoof.x), topY, P.x(hoof.x), P.y(hoof.y), 52);
        ellipse(c, P.x(hoof.x), P.y(hoof.y), 30, 23, Fill::soft(kHoof));
        ellipse(c, P.x(hoof.x), P.y(hoof.y - 2), 15, 10, Fill::solid(shade(kHoof, 0.25)), Line::none());
        woolCuff(c, P.x(hoof.x), topY, 66);
    }
    LambLook look;
    look.eyesClosed = pose.blink;
    look.turn = 1e-3;  // straight at the child
    // The kit's head puts its eyes 0.02 of its size above its centre.
    lambHead(c, P.x(dc::kEyes.x), P.y(dc::kEyes.y - 0.02 * kHeadSize + pose.headDy), kHeadSize, look);
}

// A sheet of eight frames laid out like the lamb's, each drawn by fn for its pose.
void sheet(Canvas& c, dc::Point place, const std::function<void(Canvas&, const Place&, const Pose&)>& fn) {
    const double side = dc::kSheetFrame;
    for (int f = 0; f < dc::kSheetFrames; ++f) {
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_translate(cr, (f % dc::kSheetColumns) * side, (f / dc::kSheetColumns) * side);
        cairo_rectangle(cr, 0, 0, side, side);
        cairo_clip(cr);
        fn(c, Place{place.x, place.y, side, side}, kPoses[f]);
    }
}

// --- Gloves and shoes, one colour per variant so a pair reads as a set ---

struct Outfit {
    Colour main, trim;
};
constexpr Outfit kOutfits[4] = {
    {rgb(0xe8505b), pal::white},
    {rgb(0x3fa9f5), rgb(0xffd93b)},
    {rgb(0xffd93b), rgb(0xff8fc8)},
    {rgb(0xff8fc8), rgb(0x7a5cff)},
};

// A mitten over a front hoof: a round mitt with a thumb and a cuff.
void mitten(Canvas& c, double x, double y, int side, int variant) {
    const Outfit o = kOutfits[variant];
    const double thumb = -side;  // the thumbs point to the lamb's middle
    ellipse(c, x + thumb * 22, y - 4, 11, 15, Fill::soft(o.main), Line::outline(), thumb * 30);
    if (variant == 3) {
        // Boxing gloves: bigger and shinier.
        circle(c, x, y + 2, 33, Fill::soft(o.main));
        ellipse(c, x - 10, y - 8, 10, 6, Fill::solid(withAlpha(pal::white, 0.6)), Line::none(), -30);
    } else {
        ellipse(c, x, y + 2, 29, 31, Fill::soft(o.main));
        if (variant == 2)
            for (int i = -1; i <= 1; ++i)
                circle(c, x + i * 11, y + 6, 4.5, Fill::solid(o.trim), Line::none());
    }
    roundRect(c, x - 24, y - 40, 48, 16, 7, Fill::soft(o.trim));
}

void gloveSheet(Canvas& c, int variant) {
    sheet(c, dc::kGlovesPlace, [variant](Canvas& c, const Place& P, const Pose& pose) {
        for (int side : {-1, 1}) {
            const dc::Point hoof = frontHoof(side, pose);
            mitten(c, P.x(hoof.x), P.y(hoof.y), side, variant);
        }
    });
}

void shoe(Canvas& c, double x, double y, int variant) {
    const Outfit o = kOutfits[variant];
    switch (variant) {
        case 0:  // sneakers: a round toe, white sole and laces
            roundRect(c, x - 38, y - 20, 76, 50, 24, Fill::soft(o.main));
            roundRect(c, x - 40, y + 16, 80, 16, 8, Fill::soft(o.trim));
            for (int i = 0; i < 3; ++i)
                stroke(
                    c,
                    [=](cairo_t* cr) {
                        cairo_move_to(cr, x - 12, y - 10 + i * 9);
                        cairo_line_to(cr, x + 12, y - 10 + i * 9);
                    },
                    3.5, o.trim);
            break;
        case 1:  // boots with a yellow band
            roundRect(c, x - 36, y - 36, 72, 68, 20, Fill::soft(o.main));
            roundRect(c, x - 38, y - 38, 76, 18, 9, Fill::soft(o.trim));
            break;
        case 2:  // rain boots with pink spots
            roundRect(c, x - 36, y - 30, 72, 62, 22, Fill::soft(o.main));
            for (double dx : {-16.0, 8.0, 18.0})
                circle(c, x + dx, y + (dx > 0 ? -6 : 10), 6, Fill::solid(o.trim), Line::none());
            break;
        default:  // ballet shoes with a ribbon bow
            ellipse(c, x, y + 4, 38, 27, Fill::soft(o.main));
            ellipse(c, x - 9, y - 20, 12, 8, Fill::soft(o.trim), Line::of(3, pal::outline), -20);
            ellipse(c, x + 9, y - 20, 12, 8, Fill::soft(o.trim), Line::of(3, pal::outline), 20);
            circle(c, x, y - 20, 5, Fill::soft(o.trim), Line::of(3, pal::outline));
            break;
    }
}

const Register lambArt([] {
    const int sheetW = dc::kSheetFrame * dc::kSheetColumns;
    const int sheetH = dc::kSheetFrame * (dc::kSheetFrames / dc::kSheetColumns);
    imageSheet("gfx/SceneGameDayCare1/DombaDuduk.png", sheetW, sheetH, dc::kSheetFrame, dc::kSheetFrame,
               [](Canvas& c) { sheet(c, dc::kLambPlace, sittingLamb); });
    for (int v = 0; v < 4; ++v) {
        imageSheet("gfx/SceneGameDayCare1/SarungTangan" + std::to_string(v + 1) + ".png", sheetW, sheetH,
                   dc::kSheetFrame, dc::kSheetFrame, [v](Canvas& c) { gloveSheet(c, v); });
        const dc::Wearing place = dc::kShoesPlaces[v];
        image("gfx/SceneGameDayCare1/Sepatu" + std::to_string(v + 1) + ".png", 320, 110,
              [v, place](Canvas& c) {
                  const Place P{place.position.x, place.position.y, 320, 110};
                  for (dc::Point hoof : {dc::kHindHoofLeft, dc::kHindHoofRight})
                      shoe(c, P.x(hoof.x), P.y(hoof.y), v);
              });
    }
});

}  // namespace
