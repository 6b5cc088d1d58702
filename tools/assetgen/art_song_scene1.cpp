// The sing-along's farm (scene 1): sky, clouds, the land with barn and windmill tower, the
// windmill's sails, the rooster vane, flowers, haystack, rake, milk churn, the pig, Pimmy and
// her lamb, and their shadows.
//
// Every part is drawn where the song screen places it (see art_song.h), so Pimmy's head sits
// on her dress at her neck, her arm reaches from her shoulder to the lamb's hoof, and the
// lamb's head and legs sit on its fleece.
#include <cmath>

#include "art_song.h"

namespace {

using namespace ag;
using namespace ag::song;

constexpr Colour kBarn = rgb(0xd9534f);
constexpr Colour kTrim = rgb(0xfff6e6);
constexpr Colour kStone = rgb(0xf1e3c8);
// Shared by the barn's roof, the windmill's cap and the spars and hub of the sails. The sails are
// a picture of their own, so this one colour is what keeps them matching the tower in the land
// picture.
constexpr Colour kRoof = rgb(0x9c5a3c);
// Variants come from shade(): the pig's back is lighter and its belly darker than this colour. The
// hooves and nostrils are likewise darkened from kPigDark, so changing these two recolours the
// whole pig apart from its eyes, cheeks and outlines.
constexpr Colour kPig = rgb(0xffb3c1);
constexpr Colour kPigDark = rgb(0xf28ca2);
constexpr Colour kHay = rgb(0xf2c75c);
constexpr Colour kMetal = rgb(0xc9d6e3);
constexpr Colour kLeaf = rgb(0x58b947);
constexpr Colour kPetal = rgb(0xff8fc8);
constexpr Colour kPath = rgb(0xe3bd84);

// --- Sky ---

void skyBack(Canvas& c) {
    rect(c, 0, 0, kScreenW, kScreenH, Fill::vertical(rgb(0x7cc8fb), pal::skyBottom), Line::none());
    sun(c, 452, 164, 44);  // clear of the home button, peeping over the clouds
}

// The gradient ends at zero alpha exactly at y 208, the height of this picture, so no seam shows
// where the picture stops and the plain sky goes on.
void skyHaze(Canvas& c) {
    // A deeper blue at the very top that fades out, and a few birds far away.
    rect(c, 0, 0, kScreenW, 208, Fill::vertical(rgb(0x5fb6f2, 0.45), rgb(0x8fd3ff, 0)), Line::none());
    // Screen x, screen y and a scale. A scale of 0.8 gives s = 8.8, so that bird is 17.6 wide. The
    // y values have to stay well inside the 208 rows of the haze picture or the birds are cut.
    const double birds[][3] = {{330, 122, 1}, {362, 104, 0.8}, {392, 130, 0.9}, {700, 62, 0.8}, {728, 78, 0.7}};
    for (const auto& b : birds) {
        double x = b[0], y = b[1], s = 11 * b[2];
        // Two humps meet at (x, y), the bird's body, and both wing tips end 0.3 s above it.
        stroke(c,
               [=](cairo_t* cr) {
                   cairo_move_to(cr, x - s, y - s * 0.3);
                   cairo_curve_to(cr, x - s * 0.6, y - s * 0.8, x - s * 0.2, y - s * 0.5, x, y);
                   cairo_curve_to(cr, x + s * 0.2, y - s * 0.5, x + s * 0.6, y - s * 0.8, x + s, y - s * 0.3);
               },
               2.5, withAlpha(rgb(0x35516b), 0.7));
    }
}

void oneCloud(Canvas& c) { cloud(c, 70, 194, 220, 92, pal::white); }

// --- The land: hills, barn, windmill tower, fence, field and path ---

void barn(Canvas& c) {
    // peakX and peakY are also the foot of the rooster vane, which is a separate picture drawn
    // from its own numbers (808 and 262). Moving the barn means moving roosterVane and its piece
    // as well.
    const double x0 = 700, x1 = 916, eave = 336, ground = 452, peakX = 808, peakY = 262;
    // Walls with the gable.
    polygon(c, {x0 + 8, ground, x0 + 8, eave, peakX, peakY + 12, x1 - 8, eave, x1 - 8, ground},
            Fill::soft(kBarn));
    // Roof edges over the gable.
    for (int side = -1; side <= 1; side += 2) {
        // The boards end 16 units outside the walls: on the left the wall stands at 708 and the
        // board reaches 692, which makes the overhang of the eaves.
        double ex = side < 0 ? x0 - 8 : x1 + 8;
        shape(c,
              [=](cairo_t* cr) {
                  pathCapsule(cr, peakX, peakY, ex, eave + 6, 20);
              },
              Fill::soft(kRoof));
    }
    // Hay loft window and the big door with its crossed braces.
    roundRect(c, peakX - 22, 300, 44, 34, 6, Fill::soft(rgb(0x5a3a2a)));
    // Two points and no fill leave only a stroke, the diagonal brace across the window.
    polygon(c, {peakX - 22, 300, peakX + 22, 334}, Fill::none(), Line::of(4, kTrim));
    roundRect(c, peakX - 48, 372, 96, ground - 372, 6, Fill::soft(shade(kBarn, -0.12)));
    // One path holds the frame, both diagonals and the middle post. cairo_rectangle closes its own
    // subpath, so the following move starts a fresh line and nothing joins the frame to the
    // braces.
    stroke(c,
           [=](cairo_t* cr) {
               cairo_rectangle(cr, peakX - 44, 376, 88, ground - 380);
               cairo_move_to(cr, peakX - 44, 376);
               cairo_line_to(cr, peakX + 44, ground - 4);
               cairo_move_to(cr, peakX + 44, 376);
               cairo_line_to(cr, peakX - 44, ground - 4);
               cairo_move_to(cr, peakX, 376);
               cairo_line_to(cr, peakX, ground - 4);
           },
           6, kTrim);
    // The door's shape again, without a fill: the cream frame was stroked right up to the door's
    // edge, and this puts the outline back on top of it.
    roundRect(c, peakX - 48, 372, 96, ground - 372, 6, Fill::none());
    // Small side windows.
    for (double wx : {x0 + 34, x1 - 64}) {
        roundRect(c, wx, 380, 30, 30, 5, Fill::vertical(rgb(0xcdeeff), rgb(0x9fd6f5)));
        stroke(c, [=](cairo_t* cr) {
            cairo_move_to(cr, wx + 15, 382);
            cairo_line_to(cr, wx + 15, 408);
            cairo_move_to(cr, wx + 2, 395);
            cairo_line_to(cr, wx + 28, 395);
        }, 3, pal::outline);
    }
}

void windmillTower(Canvas& c) {
    // The sails turn about (611, 176) in a picture of their own, so cx here and in windmillSails
    // must stay equal, and the cap's tip at y 172 has to stay behind the hub.
    const double cx = 611, top = 196, ground = 446;
    polygon(c, {cx - 48, ground, cx - 22, top, cx + 22, top, cx + 48, ground}, Fill::soft(kStone));
    // Stone courses.
    for (int i = 1; i < 6; ++i) {
        // Five lines split the height into six equal courses; the top and the ground get none. The
        // half width follows the tapering wall from 22 to 48: for i = 3, y is 321 and half is 35,
        // and the line stops 4 units short of the wall on both sides.
        double y = top + (ground - top) * i / 6.0;
        double half = 22 + 26 * (y - top) / (ground - top);
        stroke(c, [=](cairo_t* cr) {
            cairo_move_to(cr, cx - half + 4, y);
            cairo_line_to(cr, cx + half - 4, y);
        }, 2, withAlpha(pal::outline, 0.25));
    }
    // Drawn after the courses, so it hides the one at y 321 that would otherwise cross the glass.
    roundRect(c, cx - 15, 300, 30, 30, 14, Fill::vertical(rgb(0xcdeeff), rgb(0x9fd6f5)));
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - 20, ground);
              cairo_line_to(cr, cx - 20, 404);
              // With y pointing down, the angles from pi to 2 pi pass over the top, which gives
              // the door its round arch.
              cairo_arc(cr, cx, 404, 20, M_PI, 2 * M_PI);
              cairo_line_to(cr, cx + 20, ground);
              cairo_close_path(cr);
          },
          Fill::soft(rgb(0x8a5a3a)));
    // The cap under the sails' hub.
    polygon(c, {cx - 32, top + 6, cx, 172, cx + 32, top + 6}, Fill::soft(kRoof));
}

void fenceRow(Canvas& c, double x0, double x1, double base) {
    fence(c, x0, x1, base, 46);
}

// The field from its tufted back edge at topY to the bottom of the screen.
void field(Canvas& c, double topY, unsigned seed) {
    Rng rng(seed);
    std::vector<double> bumps;
    // 41 values for 40 curve segments: segment i uses bumps i and i + 1, so neighbours share the
    // height of the point where they meet and the edge has no steps.
    for (int i = 0; i <= 40; ++i) bumps.push_back(rng.range(-5, 5));
    shape(c,
          [&](cairo_t* cr) {
              // The left and bottom sides run 10 units outside the screen, so the outline shows
              // along the tufted back edge and not as a border round the picture.
              cairo_move_to(cr, -10, kScreenH + 10);
              cairo_line_to(cr, -10, topY);
              for (int i = 0; i < 40; ++i) {
                  double x0 = kScreenW * i / 40.0, x1 = kScreenW * (i + 1) / 40.0;
                  cairo_curve_to(cr, x0 + (x1 - x0) * 0.25, topY - 10 + bumps[i], x0 + (x1 - x0) * 0.75,
                                 topY - 10 + bumps[i + 1], x1, topY + bumps[i + 1] * 0.3);
              }
              cairo_line_to(cr, kScreenW + 10, kScreenH + 10);
              cairo_close_path(cr);
          },
          Fill::vertical(pal::grassTop, pal::grassBottom), Line::of(4, shade(pal::grassBottom, -0.25)));
    // Depth comes from t: it sets how far down the field a tuft stands and also its size and line
    // width. With topY 440, t = 0 gives y 464, size 5 and width 2.5; t = 1 gives y 762, size 12
    // and width 3.5. The random draws follow on from those of the back edge, so adding one earlier
    // moves all the tufts.
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(10, kScreenW - 10), t = rng.unit();
        double y = topY + 24 + t * (kScreenH - topY - 30);
        double sz = 5 + 7 * t;
        stroke(c,
               [=](cairo_t* cr) {
                   cairo_move_to(cr, x - sz, y);
                   cairo_line_to(cr, x - sz * 0.4, y - sz * 1.1);
                   cairo_move_to(cr, x, y);
                   cairo_line_to(cr, x + sz * 0.1, y - sz * 1.5);
                   cairo_move_to(cr, x + sz, y);
                   cairo_line_to(cr, x + sz * 0.5, y - sz * 1.1);
               },
               2.5 + t, shade(pal::grassBottom, -0.12));
    }
}

// Painted from back to front, and the order matters: the tower and the barn stand before the
// nearer hills, then the field covers their feet, which reach down to 446 and 452 while the field
// begins at about 440. The path, fence, near tree and flowers lie on the field and must follow it.
void land(Canvas& c) {
    hills(c, 372, 18, rgb(0xb4e59a), rgb(0x9ad37e), 31);
    // A few round trees on the far hills.
    tree(c, 470, 420, 120);
    tree(c, 960, 412, 100);
    hills(c, 420, 12, rgb(0x98d873), rgb(0x86c963), 37);
    windmillTower(c);
    barn(c);
    // The field in front, with a path from the barn door down to the bottom edge.
    field(c, 440, 43);
    shape(c,
          [](cairo_t* cr) {
              // Down the left edge and back up the right one. The path is 76 wide at the barn door
              // and 170 at the bottom, where it runs on to y 770 so that no grass shows under its
              // end.
              cairo_move_to(cr, 770, 452);
              cairo_curve_to(cr, 740, 540, 520, 600, 470, 770);
              cairo_line_to(cr, 640, 770);
              cairo_curve_to(cr, 650, 620, 830, 560, 846, 452);
              cairo_close_path(cr);
          },
          Fill::vertical(shade(kPath, 0.1), kPath), Line::none());
    fenceRow(c, -10, 540, 470);
    tree(c, 46, 462, 190);
    // Little flowers in the grass.
    Rng rng(53);
    // The nine spots below take these four colours in turn, so the first, fifth and ninth flowers
    // are yellow.
    const Colour petals[] = {pal::yellow, pal::white, pal::violet, pal::orange};
    const double spots[][2] = {{60, 700}, {330, 690}, {420, 740}, {740, 700}, {960, 720}, {985, 520},
                               {560, 520}, {250, 600}, {900, 660}};
    int k = 0;
    for (const auto& s : spots)
        flower(c, s[0] + rng.range(-8, 8), s[1] + rng.range(-6, 6), rng.range(8, 11), petals[k++ % 4]);
}

// --- Props ---

void windmillSails(Canvas& c) {
    // The hub, and also the middle of the square picture this is registered with. The farthest
    // corner of a sail is about 114 from it, less than the picture's half width of 120, so the
    // sails fit at whatever angle they are turned.
    const double cx = 611, cy = 176;
    for (int i = 0; i < 4; ++i) {
        // Saved puts the drawing state back at the end of each pass. Without it the turns would
        // add up and the hub below would be drawn in the last sail's rotated frame.
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_translate(cr, cx, cy);
        // Quarter turns starting at 45 degrees, so the sails at rest form an X. Each sail is drawn
        // pointing straight up from the origin, which the translation has put on the hub.
        cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
        // One sail: a spar with a lattice panel along one side.
        roundRect(c, -5, -112, 10, 104, 4, Fill::soft(kRoof));
        roundRect(c, 5, -108, 30, 84, 5, Fill::vertical(pal::white, rgb(0xf3ead8)));
        stroke(c, [](cairo_t* cr) {
            // The panel is 84 long, and steps of 16.8 divide it into five equal rows: the bars lie
            // at -91.2, -74.4, -57.6 and -40.8.
            for (int k = 1; k < 5; ++k) {
                cairo_move_to(cr, 6, -108 + k * 16.8);
                cairo_line_to(cr, 34, -108 + k * 16.8);
            }
            cairo_move_to(cr, 20, -107);
            cairo_line_to(cr, 20, -25);
        }, 2.5, withAlpha(kRoof, 0.8));
    }
    // Radius 18 covers the inner ends of the spars, which stop 8 units from the centre.
    circle(c, cx, cy, 18, Fill::soft(kRoof));
    circle(c, cx, cy, 7, Fill::soft(pal::orange), Line::of(3, pal::outline));
}

void roosterVane(Canvas& c) {
    // The barn's peakX. The pole runs from 196 down to 262, the height of the barn's ridge, so the
    // vane stands on the roof although the two are separate pictures.
    const double x = 808;
    roundRect(c, x - 3.5, 196, 7, 66, 3, Fill::soft(rgb(0x6b5a50)), Line::of(3, pal::outline));
    // The arrow the rooster stands on.
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, x - 44, 232);
        cairo_line_to(cr, x + 44, 232);
    }, 5, pal::outline);
    polygon(c, {x + 54, 232, x + 38, 222, x + 38, 242}, Fill::soft(pal::orange), Line::of(3, pal::outline));
    polygon(c, {x - 50, 222, x - 38, 232, x - 50, 242, x - 42, 232}, Fill::soft(pal::orange),
            Line::of(3, pal::outline));
    // The rooster, facing right: tail feathers, body, head with comb, beak and wattle.
    const Colour tail[] = {pal::green, pal::blue, pal::violet};
    // The feathers fan out by 25 degrees at a time: tilts of -50, -25 and 0 at y 186, 195 and 204.
    // The body is drawn afterwards and hides their roots.
    for (int i = 0; i < 3; ++i)
        ellipse(c, x - 24 - i * 3, 186 + i * 9, 20, 8, Fill::soft(tail[i]), Line::of(3, pal::outline), -50 + i * 25);
    ellipse(c, x, 204, 26, 20, Fill::soft(pal::orange), Line::of(3, pal::outline));
    ellipse(c, x - 4, 206, 13, 9, Fill::soft(shade(pal::orange, -0.15)), Line::none(), -15);
    // The legs start at 222, just inside the body, whose lowest point is 224, and end on the
    // arrow's shaft at 232, so no gap shows at either end.
    for (double lx : {x - 6.0, x + 6.0})
        stroke(c, [=](cairo_t* cr) {
            cairo_move_to(cr, lx, 222);
            cairo_line_to(cr, lx, 231);
        }, 3, pal::outline);
    // The comb goes before the head, whose circle covers the lower part of the three bumps.
    shape(c, [=](cairo_t* cr) {
        pathCircle(cr, x + 6, 168, 6);
        pathCircle(cr, x + 14, 164, 7);
        pathCircle(cr, x + 22, 168, 6);
    }, Fill::soft(pal::red), Line::of(3, pal::outline));
    circle(c, x + 16, 182, 13, Fill::soft(pal::orange), Line::of(3, pal::outline));
    polygon(c, {x + 27, 178, x + 40, 183, x + 27, 188}, Fill::soft(pal::yellow), Line::of(3, pal::outline));
    ellipse(c, x + 26, 194, 4, 6, Fill::soft(pal::red), Line::of(2.5, pal::outline));
    circle(c, x + 19, 179, 2.6, Fill::solid(kEye), Line::none());
}

// Both leaves share this one outline, mirrored by dir. With base (155, 438) and dir -1 the tip is
// at (119, 418). The first curve is the upper edge out to the tip, the second the lower edge back
// to the stem.
void leaf(Canvas& c, double baseX, double baseY, double dir) {
    // A leaf from its base on the stem out to its tip, dir -1 to the left, 1 to the right.
    double tipX = baseX + dir * 36, tipY = baseY - 20;
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, baseX, baseY);
              cairo_curve_to(cr, baseX + dir * 10, baseY - 18, tipX - dir * 8, tipY - 4, tipX, tipY);
              cairo_curve_to(cr, tipX - dir * 6, tipY + 12, baseX + dir * 16, baseY + 2, baseX, baseY);
              cairo_close_path(cr);
          },
          Fill::soft(kLeaf), Line::of(3, pal::outline));
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, baseX + dir * 3, baseY - 2);
        cairo_curve_to(cr, baseX + dir * 14, baseY - 10, tipX - dir * 12, tipY + 2, tipX - dir * 4, tipY + 1);
    }, 2, withAlpha(pal::outline, 0.5));
}

void flowerHead(Canvas& c) {
    const double cx = 158, cy = 399;
    std::vector<Part> petals;
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        // Petal centres lie on a circle of radius 19 at steps of 45 degrees. The petals reach from
        // 6 to 32 units out, so the yellow middle of radius 12 covers their inner ends and the 70
        // by 70 picture holds their tips.
        double px = cx + 19 * std::cos(a), py = cy + 19 * std::sin(a);
        // Captured by value because compound runs these functions after the loop has ended, when
        // px, py and a no longer exist. pathEllipse takes its tilt in degrees, hence the
        // conversion; it turns the long axis outwards.
        petals.push_back({[=](cairo_t* cr) { pathEllipse(cr, px, py, 13, 9, a * 180 / M_PI); }, Fill::soft(kPetal)});
    }
    compound(c, petals, Line::of(3, pal::outline));
    circle(c, cx, cy, 12, Fill::vertical(rgb(0xffe56a), pal::orange), Line::of(3, pal::outline));
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5 + 0.3;
        circle(c, cx + 6 * std::cos(a), cy + 6 * std::sin(a), 1.6, Fill::solid(shade(pal::orange, -0.3)), Line::none());
    }
}

void haystack(Canvas& c) {
    const double cx = 909, base = 630;
    // Kept as a function because the outline is needed twice: once to paint the stack and once as
    // the clip for the straw.
    auto dome = [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 92, base);
        cairo_curve_to(cr, cx - 96, 560, cx - 56, 508, cx, 506);
        cairo_curve_to(cr, cx + 56, 508, cx + 96, 560, cx + 92, base);
        cairo_curve_to(cr, cx + 40, base + 8, cx - 40, base + 8, cx - 92, base);
        cairo_close_path(cr);
    };
    shape(c, dome, Fill::vertical(rgb(0xffe08a), shade(kHay, -0.12)));
    Saved s(c);
    // cairo_clip uses whatever path is current, so leftovers are cleared first. The clip lasts
    // until s goes out of scope at the end of the function and so trims both the straws and the
    // band.
    cairo_new_path(c.cr());
    dome(c.cr());
    cairo_clip(c.cr());
    Rng rng(61);
    for (int i = 0; i < 40; ++i) {
        // Lean a is measured from straight up: 0 is an upright straw, and 0.5 radians tips it
        // about 29 degrees to the right.
        double x = cx + rng.range(-85, 85), y = rng.range(515, 625), len = rng.range(12, 22), a = rng.range(-0.5, 0.5);
        stroke(c, [=](cairo_t* cr) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + len * std::sin(a), y - len * std::cos(a));
        }, 2, withAlpha(rgb(0xb0852a), 0.7));
    }
    // The ends at 90 units from the middle lie slightly outside the dome at this height, so the
    // clip cuts them flush with its edge.
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 90, 586);
        cairo_curve_to(cr, cx - 30, 600, cx + 30, 600, cx + 90, 586);
    }, 7, withAlpha(rgb(0xd9a441), 0.9));
}

void rake(Canvas& c) {
    const double fx = 789, fy = 624, tx = 844, ty = 436;
    double dx = tx - fx, dy = ty - fy, len = std::hypot(dx, dy);
    double ux = dx / len, uy = dy / len;  // along the handle, towards the head
    double px = -uy, py = ux;             // across it
    double hx = tx + ux * 6, hy = ty + uy * 6;
    // A soft shadow cast on whatever passes behind (the lamb hops behind it), so the rake reads
    // as in front of it rather than through it.
    softShadow(
        c,
        [=](cairo_t* cr) {
            pathCapsule(cr, fx, fy, tx, ty, 10);
            pathCapsule(cr, hx - px * 28, hy - py * 28, hx + px * 28, hy + py * 28, 11);
        },
        5, 4, 3, withAlpha(pal::outline, 0.4));
    shape(c, [=](cairo_t* cr) { pathCapsule(cr, fx, fy, tx, ty, 10); }, Fill::soft(pal::wood));
    for (int i = 0; i < 6; ++i) {
        double t = -24 + i * 9.6;
        double bx = hx + px * t, by = hy + py * t;
        shape(c, [=](cairo_t* cr) { pathCapsule(cr, bx, by, bx + ux * 16, by + uy * 16, 5); }, Fill::soft(kMetal),
              Line::of(3, pal::outline));
    }
    shape(c, [=](cairo_t* cr) { pathCapsule(cr, hx - px * 28, hy - py * 28, hx + px * 28, hy + py * 28, 11); },
          Fill::soft(kMetal));
}

void milkChurn(Canvas& c) {
    const double cx = 660;
    Fill metal = Fill::vertical(shade(kMetal, 0.3), shade(kMetal, -0.12));
    // Handles behind the body.
    for (int side = -1; side <= 1; side += 2)
        stroke(c, [=](cairo_t* cr) {
            cairo_arc(cr, cx + side * 42, 392, 12, side < 0 ? rad(90) : rad(-90), side < 0 ? rad(270) : rad(90));
        }, 10, pal::outline);
    for (int side = -1; side <= 1; side += 2)
        stroke(c, [=](cairo_t* cr) {
            cairo_arc(cr, cx + side * 42, 392, 12, side < 0 ? rad(90) : rad(-90), side < 0 ? rad(270) : rad(90));
        }, 4, shade(kMetal, -0.1));
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - 24, 360);
              cairo_curve_to(cr, cx - 26, 380, cx - 44, 384, cx - 44, 404);
              cairo_line_to(cr, cx - 44, 466);
              cairo_curve_to(cr, cx - 44, 478, cx - 36, 480, cx - 24, 480);
              cairo_line_to(cr, cx + 24, 480);
              cairo_curve_to(cr, cx + 36, 480, cx + 44, 478, cx + 44, 466);
              cairo_line_to(cr, cx + 44, 404);
              cairo_curve_to(cr, cx + 44, 384, cx + 26, 380, cx + 24, 360);
              cairo_close_path(cr);
          },
          metal);
    // A red band with a white milk drop.
    roundRect(c, cx - 44, 420, 88, 24, 4, Fill::soft(pal::red));
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx, 423);
              cairo_curve_to(cr, cx + 4, 430, cx + 9, 434, cx + 8, 437);
              // With y down, 0 to pi goes through the bottom, so this is the round underside of
              // the drop; it ends at 444, level with the band's lower edge.
              cairo_arc(cr, cx, 436, 8, 0, M_PI);
              cairo_curve_to(cr, cx - 9, 434, cx - 4, 430, cx, 423);
              cairo_close_path(cr);
          },
          Fill::solid(pal::white), Line::of(2.5, pal::outline));
    // The rim overlaps the top of the neck by 2 units and the knob overlaps the rim by 2, so the
    // three parts join without gaps.
    roundRect(c, cx - 30, 346, 60, 16, 6, metal);
    roundRect(c, cx - 10, 336, 20, 12, 5, Fill::soft(pal::red));
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 30, 404);
        cairo_line_to(cr, cx - 30, 462);
    }, 6, withAlpha(pal::white, 0.55));
}

// --- The pig ---

void pigBody(Canvas& c) {
    const double cx = 186, cy = 560;
    // A curly tail at the back.
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx + 58, cy - 8);
        cairo_curve_to(cr, cx + 78, cy - 20, cx + 80, cy - 40, cx + 68, cy - 40);
        cairo_curve_to(cr, cx + 56, cy - 40, cx + 62, cy - 22, cx + 74, cy - 26);
    }, 9, pal::outline);
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx + 58, cy - 8);
        cairo_curve_to(cr, cx + 78, cy - 20, cx + 80, cy - 40, cx + 68, cy - 40);
        cairo_curve_to(cr, cx + 56, cy - 40, cx + 62, cy - 22, cx + 74, cy - 26);
    }, 4, kPigDark);
    ellipse(c, cx, cy, 62, 48, Fill::vertical(shade(kPig, 0.15), shade(kPig, -0.05)));
    // The legs overlap the lower body and are painted over it. Each hoof is a strip across the
    // last 8 units, from 606 to 614, drawn without an outline of its own so that the leg's outline
    // continues down to it.
    for (double tx : {cx - 44.0, cx - 10.0, cx + 26.0}) {
        roundRect(c, tx - 10, cy + 32, 22, 22, 8, Fill::soft(kPig));
        roundRect(c, tx - 10, cy + 46, 22, 8, 3, Fill::solid(shade(kPigDark, -0.3)), Line::none());
    }
}

void pigHead(Canvas& c) {
    const double cx = 160, cy = 548;
    // Floppy ears tipping forwards over the brow.
    for (int side = -1; side <= 1; side += 2)
        shape(c, [=](cairo_t* cr) {
            pathRoundPolygon(cr, {cx + side * 10, cy - 36, cx + side * 40, cy - 46, cx + side * 46, cy - 14}, 7);
        }, Fill::soft(kPigDark));
    ellipse(c, cx, cy, 45, 39, Fill::vertical(shade(kPig, 0.2), kPig));
    ellipse(c, cx, cy + 14, 19, 13, Fill::soft(kPigDark), Line::of(3, pal::outline));
    for (int side = -1; side <= 1; side += 2)
        ellipse(c, cx + side * 7, cy + 14, 3.5, 5, Fill::solid(shade(kPigDark, -0.45)), Line::none());
    eye(c, cx - 18, cy - 10, 5, 7);
    eye(c, cx + 18, cy - 10, 5, 7);
    cheeks(c, cx, cy + 8, 8, 32);
    // From 40 to 140 degrees the arc passes through its lowest point, which makes a smile; it lies
    // below the snout, whose lower edge is at cy + 27.
    stroke(c, [=](cairo_t* cr) { cairo_arc(cr, cx, cy + 22, 12, rad(40), rad(140)); }, 3, pal::outline);
}

// --- Pimmy ---
// Her neck is at screen (240, 400), her right shoulder (viewer's right) at (274, 406).

constexpr double kGirlR = 47, kGirlX = 240, kFaceY = 348, kDressTop = 392;

void girlHair(Canvas& c) {
    // The hair behind her head, falling past its right side, and her right pigtail.
    ellipse(c, kGirlX + 8, kFaceY + 4, kGirlR * 1.02, kGirlR * 1.06, Fill::soft(pal::hair));
    // The two pigtails are mirrored about kGirlX by the offset and the lean, but this one belongs
    // to the hair picture and the other to the head picture, so they move with different parts.
    pigtail(c, kGirlX + kGirlR * 0.89, kFaceY - kGirlR * 0.3, kGirlR, kPimmyPigtailLean);
}

void girlHead(Canvas& c) {
    pigtail(c, kGirlX - kGirlR * 0.89, kFaceY - kGirlR * 0.3, kGirlR, -kPimmyPigtailLean);
    // The neck under the chin reaches down behind the collar.
    roundRect(c, kGirlX - 9, kFaceY + 30, 18, 24, 6, Fill::solid(pal::skin));
    girlFace(c, kGirlX, kFaceY, kGirlR, 0, true);
}

// The order hides the joins: the arm and legs first, then the dress over their upper ends, then
// the sleeves over the shoulders. The sleeve at 268 stays in this picture although the arm on that
// side is separate, because the arm's picture only begins at x 274.
void girlBody(Canvas& c) {
    // Her left arm (viewer's left) hangs down behind the sleeve; the right one is its own part.
    arm(c, 214, 404, 194, 452, 14);
    leg(c, 228, 462, 224, 512, 15, -1);
    leg(c, 252, 462, 258, 512, 15, 1);
    dress(c, kGirlX, kDressTop, kGirlR);
    sleeve(c, 215, 402, kGirlR);
    sleeve(c, 268, 402, kGirlR);
}

// The arm begins 12 units right of the shoulder pivot at x 274, and the sleeve drawn over it
// covers its upper end.
void girlArm(Canvas& c) {
    arm(c, 286, 405, 378, 401, 14);
    sleeve(c, 287, 403, kGirlR);
}

// --- The lamb ---
// Fleece round (425, 398); its face above, its four legs over and under the fleece.

void lambBody(Canvas& c) {
    // The tail goes in first, so the fleece covers its inner side and only the outer part shows.
    circle(c, 482, 400, 9, Fill::soft(pal::wool));
    wool(c, 425, 398, 104, 92, 71);
}

void lambHead(Canvas& c) { lambFace(c, 418, 356, 84, -0.35); }

// One picture for all four legs, drawn in the frame of leg 1 (its bottom left at (446, 414)).
// The lamb sits facing us, so each leg lies in front of its fleece: a rounded limb with its own
// outline, a cloven hoof seen from the front, and a soft shadow cast on the wool behind it. It
// carries no wool of its own, so it never reads as a stump growing out of the belly.
void lambLeg(Canvas& c) {
    auto limb = [](cairo_t* cr) {
        // Starts a new subpath so that cairo_arc does not draw a line from an earlier point; the
        // shadow below puts the limb and the hoof into one path.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 457, 380, 7.5, rad(180), rad(360));
        cairo_curve_to(cr, 465, 388, 465.5, 395, 465, 401);
        cairo_line_to(cr, 449, 401);
        cairo_curve_to(cr, 448.5, 395, 449, 388, 449.5, 380);
        cairo_close_path(cr);
    };
    auto hoof = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // Clockwise from the top left, the same way round as the limb, so under cairo's default
        // winding rule the 2 units where they overlap stay filled in the joint shadow. The point
        // at (457, 406.5) is the cleft between two toes that reach down to 410.
        cairo_move_to(cr, 448, 399);
        cairo_line_to(cr, 466, 399);
        cairo_curve_to(cr, 467.5, 405, 466, 410, 462, 410);
        cairo_curve_to(cr, 459.5, 410, 458, 408.5, 457, 406.5);
        cairo_curve_to(cr, 456, 408.5, 454.5, 410, 452, 410);
        cairo_curve_to(cr, 448, 410, 446.5, 405, 448, 399);
        cairo_close_path(cr);
    };
    softShadow(c, [&](cairo_t* cr) { limb(cr); hoof(cr); }, 2.5, 2.5, 2, withAlpha(pal::outline, 0.35));
    // The limb ends at 401 and the hoof starts at 399; drawing the hoof second hides the limb's
    // flat end.
    shape(c, limb, Fill::vertical(shade(pal::lambFace, 0.16), pal::lambFace), Line::of(3, pal::outline));
    shape(c, hoof, Fill::vertical(shade(kHoof, 0.12), shade(kHoof, -0.1)), Line::of(3, pal::outline));
    // A shine down the limb and on each half of the hoof.
    stroke(c, [](cairo_t* cr) {
        cairo_move_to(cr, 453, 381);
        cairo_curve_to(cr, 452.5, 386, 452.5, 391, 453, 395);
    }, 2.5, withAlpha(pal::white, 0.3));
    for (double x : {452.5, 461.5})
        ellipse(c, x, 402.5, 2.2, 1.3, Fill::solid(withAlpha(pal::white, 0.3)), Line::none());
}

}  // namespace

namespace {

const Register scene1([] {
    // Parts that meet another part, or the screen's own edge, under an overlap.
    meets(std::string(kDir) + "Scene1Background1.png", kAllEdges);
    meets(std::string(kDir) + "Scene1Background2.png", kAllEdges);
    meets(std::string(kDir) + "Scene1Langit.png", kAllEdges);
    meets(std::string(kDir) + "Scene1BungaDaun1.png", kRight|kBottom);
    meets(std::string(kDir) + "Scene1BungaDaun2.png", kLeft|kBottom);
    meets(std::string(kDir) + "Scene1PimmyMooRambut.png", kLeft);
    meets(std::string(kDir) + "Scene1PimmyMooKepala.png", kBottom);
    meets(std::string(kDir) + "Scene1LambKaki.png", kLeft|kBottom);
    meets(std::string(kDir) + "Scene1PimmyMooTangan.png", kLeft);
    piece("Scene1Background1.png", 512, 384, 0.5, 0.5, 1024, 768, skyBack);
    piece("Scene1Awan.png", 70, 578, 0.5, 0.5, 240, 120, oneCloud);
    piece("Scene1Background2.png", 512, 300, 0.5, 0.5, 1024, 600, land);
    piece("Scene1Langit.png", 512, 664, 0.5, 0.5, 1024, 208, skyHaze);

    piece("Scene1JeramiBayangan2.png", 905, 145, 0.5, 0.5, 230, 50,
          [](Canvas& c) { groundShadow(c, 905, 625, 108, 17); });
    piece("Scene1GaruBayangan.png", 768, 132, 0.5, 0.5, 120, 30,
          [](Canvas& c) { groundShadow(c, 772, 636, 46, 9); });
    piece("Scene1SusuBayangan.png", 657, 277, 0.5, 0.5, 140, 40,
          [](Canvas& c) { groundShadow(c, 659, 489, 60, 12); });
    piece("Scene1BabiBayangan.png", 171, 155, 0.5, 0.5, 170, 40,
          [](Canvas& c) { groundShadow(c, 178, 612, 74, 13); });
    piece("Scene1PimmyMooBayangan.png", 329, 237, 0.5, 0.5, 320, 128, [](Canvas& c) {
        groundShadow(c, 242, 518, 58, 12);
        groundShadow(c, 438, 480, 50, 10);
    });

    piece("Scene1AyamPutar.png", 808, 563, 0.5, 0.5, 118, 124, roosterVane);
    piece("Scene1BungaDaun1.png", 156, 328, 1, 0, 42, 28, [](Canvas& c) { leaf(c, 155, 438, -1); });
    piece("Scene1BungaDaun2.png", 153, 328, 0, 0, 42, 28, [](Canvas& c) { leaf(c, 154, 438, 1); });
    piece("Scene1BungaTangkai.png", 154, 342, 0.5, 0.5, 16, 84, [](Canvas& c) {
        shape(c, [](cairo_t* cr) { pathCapsule(cr, 154, 394, 154, 460, 6); }, Fill::soft(kLeaf),
              Line::of(2.5, pal::outline));
    });
    piece("Scene1BungaKepala.png", 158, 369, 0.5, 0.5, 76, 76, flowerHead);
    piece("Scene1Kincir.png", 611, 592, 0.5, 0.5, 240, 240, windmillSails);
    piece("Scene1Susu.png", 660, 360, 0.5, 0.5, 124, 154, milkChurn);

    piece("Scene1PimmyMooRambut.png", 211, 476, 0, 1, 122, 115, girlHair);
    piece("Scene1PimmyMooBadan.png", 301, 313, 0.5, 0.5, 250, 150, girlBody);
    piece("Scene1PimmyMooKepala.png", 240, 368, 0.5, 0, 174, 132, girlHead);
    piece("Scene1LambBadan.png", 399, 339, 0.5, 0.5, 200, 200, lambBody);
    piece("Scene1LambKepala.png", 400, 356, 0.5, 0, 190, 110, lambHead);
    piece("Scene1LambKaki.png", 446, 354, 0, 0, 29, 46, lambLeg);
    piece("Scene1PimmyMooTangan.png", 274, 362, 0, 0.5, 122, 46, girlArm);
    piece("Scene1BabiBadan.png", 177, 197, 0.5, 0.5, 184, 130, pigBody);
    piece("Scene1BabiKepala.png", 156, 163, 0.5, 0, 110, 125, pigHead);
    piece("Scene1Jerami.png", 909, 194, 0.5, 0.5, 200, 150, haystack);
    piece("Scene1Garu.png", 807, 251, 0.5, 0.5, 154, 260, rake);
});

}  // namespace
