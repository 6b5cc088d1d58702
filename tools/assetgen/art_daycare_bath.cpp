// The day care's bathroom: the room, the dirt, foam, water drops and bubbles on the lamb, the
// soap, towel and shower, the tools panel with its buttons and the sparkle of a clean spot.
#include <array>
#include <cmath>
#include <string>

#include "../../games/DayCareLayout.h"
#include "kit.h"

namespace {

using namespace ag;
namespace dc = daycare;

constexpr Colour kTile = rgb(0xbfe8f0);
constexpr Colour kTileLine = rgb(0x9fd3df);
constexpr Colour kFloor = rgb(0xf3d9b1);
constexpr Colour kMud = rgb(0x7a5230);
constexpr Colour kFoam = rgb(0xffffff);
constexpr Colour kDrop = rgb(0x5cc8f5);

// --- The room ---

void bathroom(Canvas& c) {
    const double w = c.width(), h = c.height();
    // Heights in this scene are often written as 768 minus a design y that counts up from the
    // bottom; here the edge lands at 558. The literal ties the layout to a canvas 768 high.
    const double floorTop = 768 - 210;  // canvas y of the floor's edge
    rect(c, 0, 0, w, floorTop, Fill::vertical(shade(kTile, 0.2), kTile), Line::none());
    for (double x = 0; x <= w; x += 64)
        rect(c, x - 1.5, 0, 3, floorTop, Fill::solid(kTileLine), Line::none());
    for (double y = 0; y <= floorTop; y += 64)
        rect(c, 0, y - 1.5, w, 3, Fill::solid(kTileLine), Line::none());
    // A wavy border of darker tiles at hip height.
    rect(c, 0, floorTop - 120, w, 34, Fill::solid(rgb(0x7cc9da)), Line::none());
    // Adding 16 to an x that itself starts at 16 centres a dot in each 64-wide tile: 32, 96, 160.
    // Its y of 455 is the middle of the band, which runs from 438 to 472.
    for (double x = 16; x < w; x += 64)
        circle(c, x + 16, floorTop - 103, 9, Fill::solid(pal::white), Line::none());
    rect(c, 0, floorTop, w, h - floorTop, Fill::vertical(kFloor, shade(kFloor, -0.12)), Line::none());
    rect(c, 0, floorTop, w, 8, Fill::solid(shade(kFloor, -0.25)), Line::none());
    // The bath mat the lamb sits on.
    ellipse(c, dc::kLambPlace.x, 768 - 205, 300, 62, Fill::soft(pal::pink),
            Line::of(4, shade(pal::pink, -0.35)));
    ellipse(c, dc::kLambPlace.x, 768 - 205, 262, 46, Fill::none(), Line::of(3, withAlpha(pal::white, 0.7)));
    // A mirror and a rubber duck, away from where the panels slide in.
    roundRect(c, 680, 60, 150, 110, 40, Fill::vertical(rgb(0xeefaff), rgb(0xc7e9f6)), Line::of(8, pal::wood));
    stroke(
        c,
        [](cairo_t* cr) {
            cairo_move_to(cr, 710, 130);
            cairo_line_to(cr, 750, 90);
        },
        6, withAlpha(pal::white, 0.9));
    const double dx = 880, dy = 768 - 150;
    ellipse(c, dx, dy, 42, 28, Fill::soft(pal::yellow));
    circle(c, dx + 26, dy - 34, 22, Fill::soft(pal::yellow));
    polygon(c, {dx + 44, dy - 38, dx + 64, dy - 32, dx + 44, dy - 26}, Fill::soft(pal::appOrange));
    circle(c, dx + 32, dy - 40, 4, Fill::solid(pal::outline), Line::none());
    // A few soap bubbles float on the wall.
    Rng rng(64);
    for (int i = 0; i < 9; ++i) {
        // All three numbers are drawn before the test below, so skipping a bubble does not shift
        // the ones after it.
        double bx = rng.range(200, 1000), by = rng.range(40, 380), r = rng.range(10, 24);
        // Leaves out bubbles centred on the mirror or within 20 pixels of it (it spans 680 to 830
        // across and 60 to 170 down), so fewer than nine may appear.
        if (bx > 660 && bx < 850 && by < 190) continue;
        circle(c, bx, by, r, Fill::solid(withAlpha(pal::white, 0.25)),
               Line::of(3, withAlpha(pal::white, 0.8)));
    }
}

// --- On the lamb ---

// A splat of mud: a blob of lumps with a few drips and darker speckles.
void mud(Canvas& c, unsigned seed) {
    const double w = c.width(), h = c.height();
    Rng rng(seed);
    std::vector<Part> parts;
    const Fill fill = Fill::vertical(shade(kMud, 0.12), shade(kMud, -0.12));
    parts.push_back({[=](cairo_t* cr) { pathEllipse(cr, w / 2, h / 2, w * 0.3, h * 0.28); }, fill});
    // One lump for every 60 degrees, jittered by at most 0.3 radians (about 17 degrees), so
    // neighbours cannot swap places and the lumps stay spread round the blob.
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3 + rng.range(-0.3, 0.3);
        // For the 62 by 54 picture r is at most 9.72, so a lump reaches 15.5 + 9.72 = 25.2 of the
        // 31 pixels from the middle to the side.
        double r = rng.range(0.12, 0.18) * std::min(w, h);  // lumps stay inside the splat's canvas
        double px = w / 2 + std::cos(a) * w * 0.25, py = h / 2 + std::sin(a) * h * 0.22;
        // The closure copies px, py and r, because compound() is given it after this pass of the
        // loop has ended.
        parts.push_back({[=](cairo_t* cr) { pathCircle(cr, px, py, r); }, fill});
    }
    compound(c, parts, Line::of(3, shade(kMud, -0.4)));
    for (int i = 0; i < 5; ++i)
        circle(c, w / 2 + rng.range(-w * 0.25, w * 0.25), h / 2 + rng.range(-h * 0.2, h * 0.2),
               rng.range(2.5, 5), Fill::solid(shade(kMud, -0.35)), Line::none());
}

void foamCluster(Canvas& c) {
    const double w = c.width(), h = c.height();
    // Rows are centre x, centre y and radius as fractions; the radius scales with the width, not
    // the height. On the 64 by 56 canvas the top puff starts at 13.44 - 8.96 = 4.48, clear of the
    // edge.
    const double pts[][3] = {{0.5, 0.55, 0.26}, {0.28, 0.6, 0.2},   {0.72, 0.6, 0.2},
                             {0.38, 0.35, 0.2}, {0.62, 0.36, 0.19}, {0.5, 0.24, 0.14}};
    std::vector<Part> parts;
    for (auto& p : pts)
        parts.push_back({[=](cairo_t* cr) { pathCircle(cr, p[0] * w, p[1] * h, p[2] * w); },
                         Fill::vertical(kFoam, rgb(0xe4f3ff))});
    compound(c, parts, Line::of(2.5, rgb(0x9cc9e6)));
    // The highlights wait until the whole cluster is painted, or a later puff could cover an
    // earlier one's. Each sits up and left of its puff's centre by 0.35 of the radius.
    for (auto& p : pts)
        circle(c, p[0] * w - p[2] * w * 0.35, p[1] * h - p[2] * w * 0.35, p[2] * w * 0.22,
               Fill::solid(withAlpha(pal::white, 0.9)), Line::none());
}

// The tip is 1.8 r above y and the round bottom 1.1 r below it, so a drop is 2.9 r tall and y is
// not its middle. The curves meet the half circle at y + 0.1 r, where it begins and ends, which
// keeps the sides unbroken.
void drop(Canvas& c, double x, double y, double r) {
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, x, y - r * 1.8);
            cairo_curve_to(cr, x + r * 0.4, y - r * 0.9, x + r, y - r * 0.4, x + r, y + r * 0.1);
            cairo_arc(cr, x, y + r * 0.1, r, 0, M_PI);
            cairo_curve_to(cr, x - r, y - r * 0.4, x - r * 0.4, y - r * 0.9, x, y - r * 1.8);
        },
        Fill::vertical(shade(kDrop, 0.35), kDrop), Line::of(2.5, shade(kDrop, -0.4)));
    ellipse(c, x - r * 0.35, y - r * 0.2, r * 0.22, r * 0.32, Fill::solid(withAlpha(pal::white, 0.85)),
            Line::none(), 20);
}

void drops(Canvas& c) {
    drop(c, 16, 24, 10);
    drop(c, 36, 36, 12);
    drop(c, 24, 46, 7);
}

void bubble(Canvas& c) {
    const double m = 4.5, r = c.width() / 2 - m;  // the rim's outer half clear of the edge
    glow(c, r + m, r + m, r, withAlpha(rgb(0xd8f1ff), 0.35));
    circle(c, r + m, r + m, r, Fill::solid(withAlpha(rgb(0xe8f7ff), 0.25)),
           Line::of(3, withAlpha(rgb(0x8fd3ff), 0.9)));
    shape(
        c, [=](cairo_t* cr) { cairo_arc(cr, r + m, r + m, r * 0.72, M_PI * 1.1, M_PI * 1.45); }, Fill::none(),
        Line::of(4, withAlpha(pal::white, 0.9)));
    circle(c, r * 1.5, r * 0.55, r * 0.1, Fill::solid(withAlpha(pal::pink, 0.6)), Line::none());
}

// --- Tools ---

void soapBar(Canvas& c) {
    roundRect(c, 10, 22, 100, 54, 22, Fill::soft(pal::pink));
    roundRect(c, 24, 30, 72, 24, 12, Fill::solid(withAlpha(pal::white, 0.35)), Line::none());
    for (auto b : {std::array<double, 3>{28, 20, 10}, {48, 14, 8}, {90, 18, 11}})
        circle(c, b[0], b[1], b[2], Fill::solid(withAlpha(pal::white, 0.6)), Line::of(2.5, rgb(0x8fc4e0)));
}

void foldedTowel(Canvas& c) {
    roundRect(c, 8, 30, 114, 72, 16, Fill::soft(pal::blue));
    // Painted second, the upper fold hides the top of the lower one, which starts at 30 while this
    // ends at 52. The stripes then go on the part of the lower fold that still shows.
    roundRect(c, 8, 10, 114, 42, 16, Fill::soft(shade(pal::blue, 0.15)));
    for (double y : {70.0, 84.0}) rect(c, 12, y, 106, 6, Fill::solid(pal::white), Line::none());
}

// The shower, seen from the front: a round head just under the finger that holds it, water
// spraying out all round it onto what is under it, and its chrome neck running down out of the
// picture.
void showerPicture(Canvas& c) {
    const Colour chrome = rgb(0xc9d6df);
    const double hx = 70, hy = 96, hr = 54;
    const double bottom = c.height();
    // The neck ends at (90, 96), well inside the head's radius of 54, so the head painted later
    // hides the open end.
    auto neck = [=](cairo_t* cr) {
        cairo_move_to(cr, 150, bottom);
        cairo_line_to(cr, 150, hy + 60);
        cairo_curve_to(cr, 150, hy + 20, 130, hy, hx + 20, hy);
    };
    // The wide dark stroke goes down first; the 26-wide chrome over the 34-wide one leaves an
    // outline of 4 on either side.
    stroke(c, neck, 34, pal::outline);
    stroke(c, neck, 26, chrome);
    Rng rng(12);
    for (int i = 0; i < 26; ++i) {
        const double a = rng.range(0, 2 * M_PI), d = rng.range(hr + 10, hr + 44);
        const double x = hx + d * std::cos(a), y = hy + d * std::sin(a);
        // Drops to the left could fall as far out as 70 - 98 = -28. The margin of 12 exceeds a
        // drop's long radius of 9, and skipped drops are not replaced.
        if (x < 12 || x > 188 || y < 12) continue;  // whole drops only
        Saved r(c);
        cairo_translate(c.cr(), x, y);
        // The ellipse's long axis is upright, so the extra quarter turn lays it along the spray's
        // direction: at a = 0, right of the head, the drop lies flat.
        cairo_rotate(c.cr(), a + M_PI / 2);
        ellipse(c, 0, 0, 4, 9, Fill::solid(withAlpha(kDrop, 0.9)), Line::none());
    }
    circle(c, hx, hy, hr, Fill::vertical(shade(chrome, 0.3), shade(chrome, -0.15)));
    circle(c, hx, hy, hr - 12, Fill::solid(shade(chrome, -0.05)), Line::of(3, shade(chrome, -0.3)));
    circle(c, hx, hy, 5, Fill::solid(shade(kDrop, -0.2)), Line::none());
    for (int ring = 1; ring <= 2; ++ring)
        for (int k = 0; k < 6 * ring; ++k) {
            const double a = k * 2 * M_PI / (6 * ring);
            circle(c, hx + ring * 15 * std::cos(a), hy + ring * 15 * std::sin(a), 4,
                   Fill::solid(shade(kDrop, -0.2)), Line::none());
        }
}

void stream(Canvas& c) {
    Rng rng(31);
    for (int i = 0; i < 24; ++i)
        ellipse(c, rng.range(20, 200), rng.range(20, 180), 4, 10, Fill::solid(withAlpha(kDrop, 0.8)),
                Line::none());
}

// The tools panel: a board on the left whose top stays clear of the home button.
void toolsPanel(Canvas& c) {
    // Starting at -40 with a corner radius of 34 puts both left corners off the canvas, so the
    // board looks cut by the screen's edge. The right side, at 150 plus half the line, stays
    // within the width of 160.
    roundRect(c, -40, 54, 190, 540, 34, Fill::soft(rgb(0x8fd8c8)), Line::of(6, pal::outline));
    roundRect(c, -30, 66, 166, 516, 26, Fill::none(), Line::of(3, withAlpha(pal::white, 0.7)));
}

using Sign = std::function<void(Canvas&, double, double, double)>;

// The sign is handed the middle of the button's face and half the face's width as its size s, so
// the sign functions below give their measures as fractions of s and fit a face of another size.
// The painter copies the colour and sign rather than pointing at these arguments.
void signButton(const std::string& path, Colour colour, Sign sign) {
    image(path, 100, 100, [=](Canvas& c) {
        button(c, colour, [=](Canvas& c, const ButtonFace& f) { sign(c, f.cx, f.cy, f.w * 0.5); });
    });
}

void soapSign(Canvas& c, double x, double y, double s) {
    roundRect(c, x - s * 0.62, y - s * 0.12, s * 1.24, s * 0.62, s * 0.24, Fill::solid(pal::white),
              Line::none());
    for (auto b : {std::array<double, 3>{-0.3, -0.4, 0.16}, {0.1, -0.55, 0.12}, {0.4, -0.35, 0.18}})
        shape(
            c, [=](cairo_t* cr) { pathCircle(cr, x + b[0] * s, y + b[1] * s, b[2] * s); }, Fill::none(),
            Line::of(s * 0.08, pal::white));
}

// The brush is built lying flat round the origin and turned as one, about 40 degrees
// anticlockwise. The bristles end at -0.2 s, exactly where their plate begins.
void brushSign(Canvas& c, double x, double y, double s) {
    Saved r(c);
    cairo_translate(c.cr(), x, y);
    cairo_rotate(c.cr(), -0.7);
    roundRect(c, -s * 0.75, -s * 0.08, s * 1.1, s * 0.16, s * 0.08, Fill::solid(pal::white), Line::none());
    roundRect(c, s * 0.3, -s * 0.2, s * 0.42, s * 0.14, s * 0.05, Fill::solid(pal::white), Line::none());
    for (int i = 0; i < 4; ++i)
        rect(c, s * (0.32 + i * 0.1), -s * 0.42, s * 0.06, s * 0.22, Fill::solid(pal::white), Line::none());
}

void towelSign(Canvas& c, double x, double y, double s) {
    rect(c, x - s * 0.7, y - s * 0.55, s * 1.4, s * 0.1, Fill::solid(pal::white), Line::none());
    roundRect(c, x - s * 0.5, y - s * 0.5, s * 1.0, s * 1.05, s * 0.12, Fill::solid(pal::white),
              Line::none());
    rect(c, x - s * 0.5, y + s * 0.25, s * 1.0, s * 0.1, Fill::solid(withAlpha(pal::blue, 0.6)),
         Line::none());
}

void shirtSign(Canvas& c, double x, double y, double s) {
    shape(
        c,
        [=](cairo_t* cr) {
            // The outline goes from the left of the neck down the left side, along the hem and up
            // the right; the lone last point, 0.2 s below the shoulders, makes the neckline dip.
            // Change left and right points in pairs to keep the shirt even.
            pathRoundPolygon(cr, {x - s * 0.25, y - s * 0.6,  x - s * 0.75,
                                  y - s * 0.3,  x - s * 0.55, y + s * 0.05,
                                  x - s * 0.38, y - s * 0.05, x - s * 0.38,
                                  y + s * 0.62, x + s * 0.38, y + s * 0.62,
                                  x + s * 0.38, y - s * 0.05, x + s * 0.55,
                                  y + s * 0.05, x + s * 0.75, y - s * 0.3,
                                  x + s * 0.25, y - s * 0.6,  x,
                                  y - s * 0.4},
                             s * 0.06);
        },
        Fill::solid(pal::white), Line::none());
}

const Register bathArt([] {
    const std::string dir = "gfx/SceneGameDayCare1/";
    meets(dir + "Background.png", kAllEdges);  // full bleed
    image(dir + "Background.png", 1024, 768, bathroom);
    // The number i sets the file name, size and seed together: i = 1 gives 62 by 54 with seed 901,
    // i = 3 gives 74 by 52 with seed 903.
    for (int i = 1; i <= 4; ++i)
        image(dir + "NodaKotor" + std::to_string(i) + ".png", 56 + 6 * i, 52 + 2 * (i % 3),
              [i](Canvas& c) { mud(c, 900 + i); });
    image(dir + "Busa.png", 64, 56, foamCluster);
    image(dir + "Air.png", 52, 60, drops);
    image(dir + "Gelembung1.png", 64, 64, bubble);
    image(dir + "Sabun.png", 120, 84, soapBar);
    image(dir + "Handuk.png", 130, 110, foldedTowel);
    meets(dir + "Shower.png", kBottom);  // its pipe runs on below the screen
    // The painter takes the pipe's end from the canvas height, so changing 860 lengthens or
    // shortens only the straight pipe.
    image(dir + "Shower.png", 200, 860, showerPicture);
    image(dir + "ShowerAir.png", 220, 200, stream);
    meets(dir + "PanelAlatMandi.png", kLeft);  // slides in from the screen's left edge
    image(dir + "PanelAlatMandi.png", 160, 600, toolsPanel);
    signButton(dir + "ButtonDayCareSabun.png", pal::pink, soapSign);
    signButton(dir + "ButtonDayCareSikat.png", pal::blue, brushSign);
    signButton(dir + "ButtonDayCareHanduk.png", pal::green, towelSign);
    signButton(dir + "ButtonDayCareBaju.png", pal::violet, shirtSign);
    image("gfx/PartikelKinclong1.png", 32, 32, [](Canvas& c) { sparkle(c); });
});

}  // namespace
