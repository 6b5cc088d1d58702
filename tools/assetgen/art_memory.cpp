// The memory card game: the playroom backdrop, the card back and the open card's frame, sixteen
// card pictures, the five win banners, and the game's sounds and voices.
//
// The pictures are for a four-year-old at a glance: every one is its own shape (no two differ
// only by colour), each with its own main colour as far as the palette allows.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit.h"

namespace {

using namespace ag;

// Both faces of a card, cardBack and cardFrame, are registered at this one size, and each draws
// its outer rounded rectangle from the same numbers, so the silhouette stays put when a card turns
// over.
constexpr int kCardW = 240, kCardH = 320;
// Side of the square picture canvas. The picture functions take m = 95 as the centre and place
// parts at fixed pixel offsets from it, so changing this value moves the subject but does not
// resize it.
constexpr int kPicture = 190;
// Scale applied about the canvas centre when the pictures are registered. The picture functions
// themselves draw at full size and may reach right up to the edge.
constexpr double kPictureInset = 0.92;
const Colour kTeal = rgb(0x2ec4b6);
const Colour kBrown = rgb(0x9a5b32);
const Colour kCream = rgb(0xfff3d6);
const Colour kLeaf = rgb(0x4caf50);

// Converts degrees to the radians cairo expects. Cairo's y axis points down, so positive angles
// turn clockwise on screen: 90 is straight down and -90 straight up.
double rad(double deg) {
    return deg * M_PI / 180;
}

// Draws a leaf whose base sits at (x, y) and whose tip lies len away in the direction of angleDeg;
// negative angles lean it upwards. The outline is built along the x axis from two mirrored curves
// and then rotated into place. Callers go on drawing in canvas coordinates afterwards, so the
// transform has to stay inside the Saved scope.
void leaf(Canvas& c, double x, double y, double len, double angleDeg) {
    Saved s(c);
    cairo_translate(c.cr(), x, y);
    cairo_rotate(c.cr(), rad(angleDeg));
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, len * 0.3, -len * 0.45, len * 0.8, -len * 0.35, len, 0);
            cairo_curve_to(cr, len * 0.8, len * 0.35, len * 0.3, len * 0.45, 0, 0);
            cairo_close_path(cr);
        },
        Fill::soft(kLeaf));
}

void smile(Canvas& c, double cx, double cy, double r) {
    // Running from 20 to 160 degrees passes through 90, the lowest point of the circle, so the
    // ends turn up. (cx, cy) is the centre of that circle, and the mouth lies about r below it.
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, cx, cy, r, rad(20), rad(160)); }, 4, pal::outline);
}

// --- The sixteen pictures (a 190 x 190 canvas each, the subject centred) ---

void sunPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // Twelve rays, 30 degrees apart. Each is a triangle with its base at radius 56 and its tip at
    // 88, which is 7 short of the canvas edge.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6, a0 = a - 0.16, a1 = a + 0.16;
        polygon(c,
                {m + 56 * std::cos(a0), m + 56 * std::sin(a0), m + 88 * std::cos(a), m + 88 * std::sin(a),
                 m + 56 * std::cos(a1), m + 56 * std::sin(a1)},
                Fill::soft(pal::appOrange), Line::of(3, pal::outline));
    }
    // Drawn after the rays: at radius 58 the disc covers their bases at 56, so they seem to grow
    // out from behind it.
    circle(c, m, m, 58, Fill::soft(pal::yellow));
    circle(c, m - 20, m - 10, 6, Fill::solid(pal::outline), Line::none());
    circle(c, m + 20, m - 10, 6, Fill::solid(pal::outline), Line::none());
    smile(c, m, m + 4, 24);
}

void applePicture(Canvas& c) {
    const double m = kPicture / 2.0;
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, m, m - 50);
            cairo_curve_to(cr, m, m - 70, m + 6, m - 80, m + 12, m - 86);
        },
        9, kBrown);
    leaf(c, m + 6, m - 66, 46, -30);
    // The two upper circles sit 52 apart, leaving a shallow dip between the shoulders, and the
    // third hangs lower to round off the base, reaching m + 78 where the others stop at m + 60.
    compound(c, {{[=](cairo_t* cr) { pathCircle(cr, m - 26, m + 6, 54); }, Fill::soft(pal::red)},
                 {[=](cairo_t* cr) { pathCircle(cr, m + 26, m + 6, 54); }, Fill::soft(pal::red)},
                 {[=](cairo_t* cr) { pathCircle(cr, m, m + 30, 48); }, Fill::soft(pal::red)}});
    ellipse(c, m - 34, m - 16, 12, 20, Fill::solid(withAlpha(pal::white, 0.6)), Line::none(), -25);
}

void fishPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // Tail and back fin go down before the body. The body reaches m + 56 on the right, so it hides
    // the tail's point at m + 40 and the lower edge of the fin.
    polygon(c, {m + 40, m, m + 88, m - 42, m + 88, m + 42}, Fill::soft(shade(pal::blue, -0.1)));
    polygon(c, {m - 14, m - 40, m + 14, m - 70, m + 24, m - 36}, Fill::soft(shade(pal::blue, -0.1)));
    ellipse(c, m - 10, m, 66, 44, Fill::soft(pal::blue));
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, m - 10, m, 30, rad(-50), rad(50)); }, 4,
        withAlpha(pal::outline, 0.6));
    circle(c, m - 44, m - 10, 10, Fill::solid(pal::white));
    circle(c, m - 46, m - 10, 5, Fill::solid(pal::outline), Line::none());
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, m - 62, m + 10, 8, rad(-10), rad(120)); }, 3.5, pal::outline);
}

void flowerPicture(Canvas& c) {
    // The blossom's centre is raised by 18 to make room for the stem, which ends at cy + 108, that
    // is m + 90, just inside the canvas.
    const double m = kPicture / 2.0, cy = m - 18;
    // The stem starts at the blossom's centre and is drawn first, so the petals and the yellow
    // middle cover its upper end.
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, m, cy);
            cairo_curve_to(cr, m + 6, cy + 50, m - 6, cy + 80, m, cy + 108);
        },
        10, shade(kLeaf, -0.2));
    leaf(c, m + 2, cy + 74, 42, -20);
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        // Neighbouring petal centres are 36 apart and each petal has radius 26, so they overlap
        // without gaps. Their inner edges come within 10 of the centre, which the yellow disc of
        // radius 24 then covers.
        circle(c, m + 36 * std::cos(a), cy + 36 * std::sin(a), 26, Fill::soft(pal::pink));
    }
    circle(c, m, cy, 24, Fill::soft(pal::yellow));
}

void treePicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // The trunk goes first, because the lowest crown circle reaches down to m + 44 and hides its
    // top.
    roundRect(c, m - 14, m + 10, 28, 76, 8, Fill::soft(kBrown));
    compound(c, {{[=](cairo_t* cr) { pathCircle(cr, m, m - 40, 46); }, Fill::soft(pal::green)},
                 {[=](cairo_t* cr) { pathCircle(cr, m - 40, m - 4, 38); }, Fill::soft(pal::green)},
                 {[=](cairo_t* cr) { pathCircle(cr, m + 40, m - 4, 38); }, Fill::soft(pal::green)},
                 {[=](cairo_t* cr) { pathCircle(cr, m, m + 4, 40); }, Fill::soft(pal::green)}});
    // The first entry spells out std::pair because the bare braces after it have no type of their
    // own; the element type of the list is deduced from that first entry.
    for (auto xy : {std::pair{m - 30, m - 20}, {m + 22, m - 44}, {m + 34, m + 6}})
        circle(c, xy.first, xy.second, 8, Fill::soft(pal::red), Line::of(2.5, pal::outline));
}

void lambPicture(Canvas& c) {
    lamb(c, kPicture / 2.0 - 10, kPicture / 2.0 - 12, 118);
}

void grapesPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // Stem and leaf start lower than the fruit's top so the leaf's tip stays on the card.
    leaf(c, m, m - 54, 40, -35);
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, m, m - 50);
            cairo_line_to(cr, m - 4, m - 70);
        },
        7, kBrown);
    const int rows[] = {4, 3, 2, 1};
    double y = m - 32;
    for (int r : rows) {
        // Subtracting (r - 1) / 2.0 centres each row on m: for r = 4 the offsets are -51, -17, 17
        // and 51. The 2.0 matters, since integer division would push the even rows sideways. The
        // spacing of 34 is less than the 38 diameter, so neighbours overlap slightly.
        for (int k = 0; k < r; ++k) circle(c, m + (k - (r - 1) / 2.0) * 34, y, 19, Fill::soft(pal::violet));
        y += 30;
    }
}

void carrotPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // Short tops, so they stay on the card above the long root.
    leaf(c, m, m - 46, 40, -115);
    leaf(c, m, m - 46, 40, -65);
    leaf(c, m, m - 46, 38, -90);
    // The root is drawn over the leaves. Its top edge bulges up to about m - 55, which hides the
    // leaf bases at m - 46.
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, m - 34, m - 42);
            cairo_curve_to(cr, m - 34, m - 60, m + 34, m - 60, m + 34, m - 42);
            cairo_curve_to(cr, m + 30, m + 8, m + 8, m + 70, m, m + 84);
            cairo_curve_to(cr, m - 8, m + 70, m - 30, m + 8, m - 34, m - 42);
            cairo_close_path(cr);
        },
        Fill::soft(pal::appOrange));
    // Three short grooves that follow the root's taper: the starting x moves right as y grows,
    // from m - 29 at y = m - 30 to m - 11 at y = m + 30.
    for (double y : {m - 30.0, m, m + 30})
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, m - 20 + (y - m) * 0.3, y);
                cairo_line_to(cr, m - 6 + (y - m) * 0.2, y + 4);
            },
            3.5, shade(pal::appOrange, -0.4));
}

void rainbowPicture(Canvas& c) {
    // The shared centre of the bands lies below the middle of the canvas because just the upper
    // half of each circle is drawn.
    const double m = kPicture / 2.0, cy = m + 34;
    const Colour bands[] = {pal::red, pal::appOrange, pal::yellow, pal::green, pal::blue};
    for (int i = 0; i < 5; ++i) {
        // Radii run 86, 73, 60, 47, 34. The step of 13 is one less than the stroke width of 14, so
        // adjacent bands overlap by a pixel and no background shows between them.
        const double r = 86 - i * 13;
        stroke(
            c, [=](cairo_t* cr) { cairo_arc(cr, m, cy, r, M_PI, 2 * M_PI); }, 14, bands[i]);
    }
    // The two outlines sit on the outer edge of the first band (86 + 7 = 93) and the inner edge of
    // the last (34 - 7 = 27). Changing the band radii, step or width means recalculating both.
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, m, cy, 93, M_PI, 2 * M_PI); }, 3, pal::outline);
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, m, cy, 27, M_PI, 2 * M_PI); }, 3, pal::outline);
    // The clouds come last to cover the flat ends of the bands, which span m - 93 to m - 27 on the
    // left; m - 60 is the middle of that span.
    cloud(c, m - 60, cy + 6, 62, 38, pal::white, Line::outline());
    cloud(c, m + 60, cy + 6, 62, 38, pal::white, Line::outline());
}

void housePicture(Canvas& c) {
    const double m = kPicture / 2.0;
    rect(c, m - 56, m - 8, 112, 86, Fill::soft(kCream));
    // Drawn over the walls: the eaves at m - 4 hide the wall top at m - 8 and overhang by 22 on
    // each side.
    shape(
        c,
        [=](cairo_t* cr) {
            pathRoundPolygon(cr, {m - 78, m - 4, m, m - 82, m + 78, m - 4}, 8);
        },
        Fill::soft(pal::red));
    roundRect(c, m - 14, m + 28, 28, 50, 6, Fill::soft(kBrown));
    roundRect(c, m + 22, m + 6, 26, 26, 4, Fill::soft(pal::skyTop));
    roundRect(c, m - 48, m + 6, 26, 26, 4, Fill::soft(pal::skyTop));
}

void carPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // The cabin goes before the body, whose top at m - 14 covers the cabin's lower edge at m - 10
    // so the two join up.
    shape(
        c,
        [=](cairo_t* cr) {
            pathRoundPolygon(cr, {m - 44, m - 10, m - 26, m - 50, m + 30, m - 50, m + 50, m - 10}, 10);
        },
        Fill::soft(kTeal));
    roundRect(c, m - 84, m - 14, 168, 56, 20, Fill::soft(kTeal));
    roundRect(c, m - 30, m - 42, 26, 28, 5, Fill::solid(pal::skyBottom), Line::of(3, pal::outline));
    roundRect(c, m + 4, m - 42, 30, 28, 5, Fill::solid(pal::skyBottom), Line::of(3, pal::outline));
    for (double x : {m - 46, m + 46}) {
        circle(c, x, m + 44, 22, Fill::soft(rgb(0x3b3b3b)));
        circle(c, x, m + 44, 9, Fill::solid(rgb(0xd0d0d0)), Line::none());
    }
    circle(c, m + 76, m + 4, 7, Fill::solid(pal::yellow), Line::of(2, pal::outline));
}

void ballPicture(Canvas& c) {
    const double m = kPicture / 2.0, r = 74;
    const Colour parts[] = {pal::red, pal::white, pal::yellow, pal::white, pal::blue, pal::white};
    // The wedges are filled with cairo directly, so they get no outline of their own; the hub and
    // rim drawn after the loop supply the lines.
    cairo_t* cr = c.cr();
    for (int i = 0; i < 6; ++i) {
        // Wedges start at the top (-90) and go clockwise, 60 degrees each, so six close the
        // circle.
        const double a0 = rad(-90 + i * 60), a1 = rad(-90 + (i + 1) * 60);
        const Colour col = parts[i];
        cairo_new_path(cr);
        cairo_move_to(cr, m, m);
        // With the current point at the centre, cairo_arc first adds a straight line to the start
        // of the arc; closing the path adds the other straight side of the wedge.
        cairo_arc(cr, m, m, r, a0, a1);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, col.r, col.g, col.b, 1);
        cairo_fill(cr);
    }
    circle(c, m, m, 16, Fill::solid(pal::white), Line::of(3, pal::outline));
    // An unfilled circle of the same radius, drawn after the wedges so that its line covers their
    // outer edges.
    circle(c, m, m, r, Fill::none());
    ellipse(c, m - 34, m - 36, 14, 8, Fill::solid(withAlpha(pal::white, 0.7)), Line::none(), -40);
}

void moonPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    const double bx = m + 40, by = m - 26, br = 60;
    circle(c, m, m, 74, Fill::soft(rgb(0xfff0a0)));
    {
        // The bite that makes the crescent, then its edge as an outline inside the moon.
        Saved s(c);
        cairo_t* cr = c.cr();
        // CLEAR wipes pixels back to transparent, so whatever lies behind the picture shows
        // through the bite. Painting a colour there would leave a visible disc.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_new_path(cr);
        cairo_arc(cr, bx, by, br + 2, 0, 2 * M_PI);
        cairo_fill(cr);
        // Normal drawing has to be restored before the edge is stroked, or the stroke would erase
        // too.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_new_path(cr);
        cairo_arc(cr, m, m, 76, 0, 2 * M_PI);
        // The bite circle sticks out far beyond the moon, so its outline is clipped to just past
        // the moon's radius of 74. The clip must end with this block: the star below reaches about
        // 88 from the centre and would be cut by it.
        cairo_clip(cr);
        circle(c, bx, by, br, Fill::none());
    }
    circle(c, m - 40, m + 4, 5, Fill::solid(pal::outline), Line::none());
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, m - 34, m + 22, 12, rad(30), rad(150)); }, 3.5, pal::outline);
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, m + 52, m + 44, 20, 9, 5); }, Fill::soft(pal::yellow));
}

void butterflyPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    // side is -1 for the left and 1 for the right; it flips both the x offset and the tilt, giving
    // mirrored wings.
    for (int side = -1; side <= 1; side += 2) {
        ellipse(c, m + side * 42, m - 28, 40, 46, Fill::soft(pal::violet), Line::outline(), side * 20);
        ellipse(c, m + side * 34, m + 38, 28, 32, Fill::soft(pal::pink), Line::outline(), -side * 20);
        circle(c, m + side * 44, m - 30, 12, Fill::solid(pal::yellow), Line::none());
    }
    // The body follows the wings to cover the seam where their inner edges meet.
    roundRect(c, m - 9, m - 52, 18, 110, 9, Fill::soft(pal::outline));
    for (int side = -1; side <= 1; side += 2)
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, m + side * 3, m - 50);
                cairo_curve_to(cr, m + side * 10, m - 76, m + side * 24, m - 84, m + side * 30, m - 82);
            },
            4, pal::outline);
}

void mushroomPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    roundRect(c, m - 26, m - 4, 52, 80, 20, Fill::soft(kCream));
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, m - 86, m + 6);
            // The control points at m - 96 lie above the cap itself: the curve peaks three
            // quarters of the way towards them, at about m - 70.
            cairo_curve_to(cr, m - 86, m - 96, m + 86, m - 96, m + 86, m + 6);
            cairo_close_path(cr);
        },
        Fill::soft(pal::red));
    for (auto xy : {std::pair{m - 44, m - 18}, {m, m - 46}, {m + 44, m - 18}, {m - 10, m - 6}})
        circle(c, xy.first, xy.second, 11, Fill::solid(pal::white), Line::none());
}

void iceCreamPicture(Canvas& c) {
    const double m = kPicture / 2.0;
    shape(
        c,
        [=](cairo_t* cr) {
            pathRoundPolygon(cr, {m - 42, m - 6, m + 42, m - 6, m, m + 88}, 8);
        },
        Fill::soft(rgb(0xe0a458)));
    for (int i = -1; i <= 1; ++i)
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, m + i * 22 - 12, m);
                cairo_line_to(cr, m + i * 22 + 14, m + 36);
            },
            3, shade(rgb(0xe0a458), -0.35));
    // The scoops are drawn over the cone, hiding its upper rim and the tops of the grooves.
    compound(c, {{[=](cairo_t* cr) { pathCircle(cr, m - 22, m - 22, 30); }, Fill::soft(pal::pink)},
                 {[=](cairo_t* cr) { pathCircle(cr, m + 22, m - 22, 30); }, Fill::soft(pal::pink)},
                 {[=](cairo_t* cr) { pathCircle(cr, m, m - 46, 34); }, Fill::soft(pal::pink)}});
    // The cherry's top is at m - 95, exactly the canvas edge, so this picture depends on the inset
    // scaling to keep its outline whole.
    circle(c, m + 4, m - 84, 11, Fill::soft(pal::red));
}

// Position decides the file name: entry i becomes (i + 1).png, so the sun is 1.png and the ice
// cream 16.png. Reordering entries changes which picture each number shows. The table is defined
// ahead of memoryArt, so it is also initialised first.
const std::function<void(Canvas&)> kPictures[16] = {
    sunPicture,    applePicture,     fishPicture,     flowerPicture,   treePicture, lambPicture,
    grapesPicture, carrotPicture,    rainbowPicture,  housePicture,    carPicture,  ballPicture,
    moonPicture,   butterflyPicture, mushroomPicture, iceCreamPicture,
};

// --- Cards and the room ---

void cardBack(Canvas& c) {
    const double w = c.width(), h = c.height();
    roundRect(c, 6, 6, w - 12, h - 12, 26, Fill::soft(pal::violet));
    Saved s(c);
    cairo_new_path(c.cr());
    pathRoundRect(c.cr(), 22, 22, w - 44, h - 44, 16);
    // The clip stays on until the function returns, so the disc and question mark are drawn under
    // it as well; both fit well inside.
    cairo_clip(c.cr());
    rect(c, 0, 0, w, h, Fill::solid(shade(pal::violet, 0.2)), Line::none());
    // Little stars in rows, every other row shifted; only whole stars, none cut by the border.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 6; ++col) {
            const double x = 30 + col * 40 + (row % 2) * 20, y = 36 + row * 34;
            // The 9 is the star's radius of 8 plus a pixel. On a 240 x 320 card, even rows keep x
            // = 70, 110, 150, 190 and odd rows 50, 90, 130, 170, while the ninth row, at y = 308,
            // is dropped completely.
            if (x - 9 < 26 || x + 9 > w - 26 || y - 9 < 26 || y + 9 > h - 26) continue;
            shape(
                c, [=](cairo_t* cr) { pathStar(cr, x, y, 8, 3.5, 5); },
                Fill::solid(withAlpha(pal::white, 0.35)), Line::none());
        }
    circle(c, w / 2, h / 2, 58, Fill::soft(pal::orange), Line::of(5, pal::white));
    TextStyle big;
    big.size = 88;
    text(c, "?", w / 2, h / 2 + 2, big);
}

void cardFrame(Canvas& c) {
    const double w = c.width(), h = c.height();
    roundRect(c, 6, 6, w - 12, h - 12, 26, Fill::soft(pal::orange));
    roundRect(c, 20, 20, w - 40, h - 40, 16, Fill::vertical(pal::white, kCream),
              Line::of(3, shade(pal::orange, -0.3)));
}

void room(Canvas& c) {
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0xbfe7ff), rgb(0xd9ccff)), Line::none());
    Rng rng(61);
    for (int i = 0; i < 70; ++i)
        circle(c, rng.range(0, w), rng.range(0, h), rng.range(6, 14),
               Fill::solid(withAlpha(pal::white, 0.35)), Line::none());
    // A wooden play mat under the cards, reaching below the lowest row of every stage.
    roundRect(c, 14, 70, w - 28, h - 84, 40, Fill::vertical(rgb(0xf3d9b1), rgb(0xe6c08e)),
              Line::of(4, withAlpha(pal::wood, 0.6)));
    // Planks across the mat, each seam a soft darker line.
    for (double y = 70 + 62; y < h - 24; y += 62)
        rect(c, 30, y, w - 60, 3, Fill::solid(withAlpha(shade(pal::wood, -0.2), 0.35)), Line::none());
    // Bunting between the two buttons.
    const Colour flags[] = {pal::red, pal::yellow, pal::blue, pal::green, pal::violet, pal::orange};
    // Height of the string at x: half a sine wave from 150 to 874, 724 wide. It gives 18 at both
    // ends and 42 in the middle, at x = 512.
    auto sag = [](double x) { return 18 + 24 * std::sin((x - 150) / 724 * M_PI); };
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, 150, sag(150));
            for (double x = 150; x <= 874; x += 8) cairo_line_to(cr, x, sag(x));
        },
        3, pal::outline);
    int k = 0;
    // Fifteen flags, from x = 170 to 814. Each top corner takes its own height from sag, so a flag
    // tilts with the string instead of hanging level, and k cycles through the six colours.
    for (double x = 170; x < 860; x += 46, ++k)
        polygon(c, {x - 16, sag(x - 16), x + 16, sag(x + 16), x, sag(x) + 36}, Fill::soft(flags[k % 6]),
                Line::of(2.5, pal::outline));
}

// Shared by the banners and the voices: entry s is drawn on TextWin(s + 1).png and spoken in win(s
// + 1).ogg, so picture and sound agree. Both loops run to 5, and must change along with the length
// of this list.
const char* const kWinWords[5] = {"Great!", "Super!", "Well done!", "Fantastic!", "You did it!"};

// stage is a zero-based index into kWinWords and must be 0 to 4; it is not checked here.
void winBanner(Canvas& c, int stage) {
    const double w = c.width(), h = c.height();
    // A corner radius of half the height makes the ends full semicircles: 70 for the 200-high
    // banner.
    roundRect(c, 10, 30, w - 20, h - 60, (h - 60) / 2, Fill::soft(pal::orange));
    for (int side = -1; side <= 1; side += 2)
        shape(
            c, [=](cairo_t* cr) { pathStar(cr, w / 2 + side * (w / 2 - 60), h / 2, 34, 15, 5); },
            Fill::vertical(rgb(0xfff08a), rgb(0xffd23b)));
    TextStyle style;
    style.size = 84;
    text(c, kWinWords[stage], w / 2, h / 2, style);
}

const Register memoryArt([] {
    const std::string dir = "gfx/SceneGameMemory/";
    meets(dir + "Background.png", kAllEdges);  // full bleed
    image(dir + "Background.png", 1024, 768, room);
    image(dir + "KartuTutup.png", kCardW, kCardH, cardBack);
    image(dir + "KartuBuka.png", kCardW, kCardH, cardFrame);
    for (int i = 0; i < 16; ++i)
        // Drawn a little smaller than the image, so no stem, cherry or cloud meets its edge.
        image(dir + std::to_string(i + 1) + ".png", kPicture, kPicture, [i](Canvas& c) {
            Saved keep(c);
            const double m = kPicture / 2.0;
            // Cairo applies the latest transform to the points first, so these three calls move
            // the centre to the origin, shrink, and move it back. The centre stays fixed and a
            // point at x = 0 lands at 7.6.
            cairo_translate(c.cr(), m, m);
            cairo_scale(c.cr(), kPictureInset, kPictureInset);
            cairo_translate(c.cr(), -m, -m);
            kPictures[i](c);
        });
    for (int s = 0; s < 5; ++s)
        image(dir + "TextWin" + std::to_string(s + 1) + ".png", 640, 200,
              [s](Canvas& c) { winBanner(c, s); });
});

// --- Sounds ---

// A card flipping over: a papery flick and a small rising tick.
Sound cardFlip(bool opening) {
    Sound s = noise(0.09, opening ? 31 : 32, 900, 6000, 0.003, 0.05, 30, 0.7);
    Tone t;
    // Opening slides up from 620 to 900 and closing slides down from 700 to 420, so the two
    // directions can be told apart by ear.
    t.freq = opening ? 620 : 700;
    t.freqEnd = opening ? 900 : 420;
    t.seconds = 0.12;
    t.attack = 0.004;
    t.release = 0.06;
    t.decay = 18;
    t.gain = 0.5;
    mixInto(s, tone(t), 0.02);
    // Fading comes after the mix so that it shapes the combined sound, not just the noise.
    fadeEdges(s, 0.002, 0.02);
    return s;
}

const Register memorySounds([] {
    sound("sfx/title_bermain3.ogg", [] { return speak("Memory game! Find the pairs!"); });
    sound("sfx/kartu_open.ogg", [] { return cardFlip(true); });
    sound("sfx/kartu_back.ogg", [] { return cardFlip(false); });
    for (int s = 0; s < 5; ++s) {
        // Copied into a string that the lambda captures by value, so each voice keeps its own
        // words after the loop moves on.
        const std::string words = kWinWords[s];
        sound("sfx/win" + std::to_string(s + 1) + ".ogg", [words] { return speak(words); });
    }
});

}  // namespace
