// The day care's dress-up: four hats, glasses and ties drawn for the lamb's head, eyes and neck
// at the places the screen puts each variant, the panel they are chosen from, its buttons and
// the photo button.
#include <cmath>
#include <string>

#include "../../games/DayCareLayout.h"
#include "kit.h"

namespace {

using namespace ag;
namespace dc = daycare;

// Design points to canvas pixels for a picture of w x h centred on (cx, cy), undoing the
// sprite's horizontal scale.
struct Place {
    // (cx, cy) is the design point at the picture's middle; w and h are canvas pixels. sx must not
    // be zero, since both x() and len() divide by it.
    double cx, cy, w, h, sx = 1;
    // With sx = 1.2, a point 30 right of the centre is drawn 25 pixels right of the middle, and
    // the sprite's scale stretches it back to 30.
    double x(double X) const { return (X - cx) / sx + w / 2; }
    // Subtracts the other way round from x() because design y grows upward and canvas y downward.
    // No scale applies to heights.
    double y(double Y) const { return cy - Y + h / 2; }
    double len(double l) const { return l / sx; }
};

// Fills Place in declaration order, so its members cannot be reordered alone. w and h must be the
// size the image is made with, or the drawing shifts off centre.
Place placeOf(const dc::Wearing& wearing, double w, double h) {
    return {wearing.position.x, wearing.position.y, w, h, wearing.scaleX};
}

// --- Hats: the brim rests on the wool of the head, which the screen draws in front of it ---

constexpr double kBrimY = dc::kHeadTop.y - 10;

// The body starts at kBrimY + 120 and is 116 tall, so it ends at kBrimY + 4, the centre line of
// the brim. The brim is painted after it and hides that edge.
void topHat(Canvas& c, const Place& P) {
    const double x = P.x(dc::kHeadTop.x);
    roundRect(c, x - P.len(58), P.y(kBrimY + 120), P.len(116), 116, 12, Fill::soft(rgb(0x3b3350)));
    rect(c, x - P.len(56), P.y(kBrimY + 38), P.len(112), 22, Fill::solid(pal::red), Line::none());
    ellipse(c, x, P.y(kBrimY + 4), P.len(118), 17, Fill::soft(rgb(0x3b3350)));
    circle(c, x + P.len(34), P.y(kBrimY + 28), 10, Fill::soft(pal::yellow), Line::of(3, pal::outline));
}

void partyHat(Canvas& c, const Place& P) {
    const double x = P.x(dc::kHeadTop.x);
    const double base = P.y(kBrimY - 2), tip = P.y(kBrimY + 124);  // its pompom clear of the top
    // One path serves as fill, clip and final outline, so the stripes cannot stray from the cone.
    // The outline is drawn again at the end because the stripes cover the inner half of the first
    // one.
    auto cone = [=](cairo_t* cr) {
        pathRoundPolygon(cr, {x - P.len(70), base, x + P.len(70), base, x, tip}, 8);
    };
    shape(c, cone, Fill::soft(pal::violet));
    {
        Saved s(c);
        // cairo_clip() uses whatever path is current, so leftovers are cleared before the cone is
        // added.
        cairo_new_path(c.cr());
        cone(c.cr());
        cairo_clip(c.cr());
        // Stripe centres lie 20, 54, 88 and 122 above the base. The cone is 126 tall, so the top
        // stripe is cut by the clip.
        for (int i = 0; i < 4; ++i) {
            double yy = base - 20 - i * 34;
            rect(c, 0, yy - 7, c.width(), 14, Fill::solid(pal::yellow), Line::none());
        }
    }
    shape(c, cone, Fill::none());
    circle(c, x, tip - 6, 16, Fill::soft(pal::pink));
}

void crown(Canvas& c, const Place& P) {
    const double x = P.x(dc::kHeadTop.x);
    const double b = P.y(kBrimY - 4), t = P.y(kBrimY + 92), m = P.y(kBrimY + 52);
    const double hw = P.len(82);
    shape(
        c,
        [=](cairo_t* cr) {
            // The two corners rise to t and the middle point 10 higher, with valleys at m between
            // them. The white balls below repeat these heights, so move both together.
            pathRoundPolygon(
                cr, {x - hw, b, x + hw, b, x + hw, t, x + hw * 0.5, m, x, t - 10, x - hw * 0.5, m, x - hw, t},
                6);
        },
        Fill::vertical(rgb(0xfff08a), rgb(0xf0a81c)));
    for (int i = -1; i <= 1; ++i)
        circle(c, x + i * P.len(46), P.y(kBrimY + 20), 10, Fill::soft(i == 0 ? pal::red : pal::blue),
               Line::of(3, pal::outline));
    for (double px : {-hw, 0.0, hw})
        circle(c, x + px, (px == 0 ? t - 10 : t), 9, Fill::soft(pal::white), Line::of(3, pal::outline));
}

void sunHat(Canvas& c, const Place& P) {
    const double x = P.x(dc::kHeadTop.x);
    ellipse(c, x, P.y(kBrimY + 4), P.len(128), 26, Fill::soft(rgb(0xf6d27a)));
    shape(
        c, [=](cairo_t* cr) { pathRoundRect(cr, x - P.len(64), P.y(kBrimY + 84), P.len(128), 84, 40); },
        Fill::soft(rgb(0xf6d27a)));
    rect(c, x - P.len(64), P.y(kBrimY + 34), P.len(128), 16, Fill::solid(pal::green), Line::none());
    for (int i = 0; i < 3; ++i) {
        double fx = x + P.len(30 + i * 16), fy = P.y(kBrimY + 30 + (i % 2) * 12);
        // Petals of radius 6 sit 8 from the middle and 72 degrees apart. Their centres are about
        // 9.4 from each other, so they overlap into a closed ring, and the yellow dot covers the
        // gap inside.
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5;
            circle(c, fx + 8 * std::cos(a), fy + 8 * std::sin(a), 6,
                   Fill::solid(i == 1 ? pal::white : pal::pink), Line::none());
        }
        circle(c, fx, fy, 5, Fill::solid(pal::yellow), Line::none());
    }
}

// --- Glasses, centred on the eyes ---

constexpr double kEyeGap = 0.15 * 210;  // half the distance between the lamb's eyes

// Draws the frame shared by the four styles: lensPath adds one lens shape round the centre it is
// given and is called twice per side, once for the tint and once for the frame. Sides are -1 for
// left and 1 for right.
void lensPair(Canvas& c, const Place& P, Colour frame, Colour lens,
              const std::function<void(cairo_t*, double, double)>& lensPath) {
    const double ex = P.x(dc::kEyes.x), ey = P.y(dc::kEyes.y);
    stroke(
        c,
        [=](cairo_t* cr) {
            // The bridge goes first because its ends, 14 from the middle, reach under the lenses:
            // a round one begins at 31.5 - 27 = 4.5.
            cairo_move_to(cr, ex - 14, ey - 4);
            cairo_curve_to(cr, ex - 6, ey - 14, ex + 6, ey - 14, ex + 14, ey - 4);
        },
        7, frame);
    for (int side : {-1, 1}) {
        const double lx = ex + side * kEyeGap;
        shape(
            c, [=](cairo_t* cr) { lensPath(cr, lx, ey); }, Fill::solid(lens), Line::of(11, pal::outline));
        // The coloured frame, 6 wide, lies over the dark line of 11 and leaves 2.5 of it on both
        // sides. The fill is none here so that the see-through tint is not laid on twice.
        shape(
            c, [=](cairo_t* cr) { lensPath(cr, lx, ey); }, Fill::none(), Line::of(6, frame));
        // The temples run out to the ears.
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, lx + side * 30, ey - 6);
                cairo_line_to(cr, lx + side * 52, ey - 14);
            },
            6, frame);
    }
}

void roundGlasses(Canvas& c, const Place& P) {
    lensPair(c, P, pal::red, withAlpha(rgb(0xd8f1ff), 0.35),
             [](cairo_t* cr, double x, double y) { pathCircle(cr, x, y, 27); });
}

void starGlasses(Canvas& c, const Place& P) {
    lensPair(c, P, pal::pink, withAlpha(rgb(0xffe1f0), 0.55),
             [](cairo_t* cr, double x, double y) { pathStar(cr, x, y + 2, 34, 17, 5); });
}

void heartGlasses(Canvas& c, const Place& P) {
    lensPair(c, P, pal::violet, withAlpha(rgb(0xc9b8ff), 0.6),
             [](cairo_t* cr, double x, double y) { pathHeart(cr, x, y + 2, 58); });
}

void sunGlasses(Canvas& c, const Place& P) {
    lensPair(c, P, pal::blue, withAlpha(rgb(0x1d2a44), 0.85),
             [](cairo_t* cr, double x, double y) { pathRoundRect(cr, x - 28, y - 22, 56, 44, 14); });
}

// --- Ties, hanging from the knot under the chin ---

void longTie(Canvas& c, const Place& P, Colour main, Colour stripe, double length) {
    const double x = P.x(dc::kChin.x), top = P.y(dc::kChin.y);
    auto blade = [=](cairo_t* cr) {
        // The blade widens from 24 to 56 and comes to a point over its last 26. Its top, 14 below
        // the chin, is tucked under the knot, which reaches down to 18.
        pathRoundPolygon(cr,
                         {x - 12, top + 14, x + 12, top + 14, x + 28, top + length - 26, x, top + length,
                          x - 28, top + length - 26},
                         6);
    };
    shape(c, blade, Fill::soft(main));
    {
        Saved s(c);
        cairo_new_path(c.cr());
        blade(c.cr());
        cairo_clip(c.cr());
        for (int i = 0; i < 6; ++i) {
            Saved r(c);
            cairo_translate(c.cr(), x, top + 30 + i * 24);
            cairo_rotate(c.cr(), -0.5);
            // Turned by 0.5 radians, a bar needs about 56 / cos(0.5) = 64 to cross the widest
            // part, so 80 keeps its ends outside the clip.
            rect(c, -40, -4, 80, 8, Fill::solid(stripe), Line::none());
        }
    }
    shape(c, blade, Fill::none());
    roundRect(c, x - 17, top - 10, 34, 28, 8, Fill::soft(shade(main, -0.08)));
}

void bowTie(Canvas& c, const Place& P) {
    const double x = P.x(dc::kChin.x), y = P.y(dc::kChin.y) + 8;
    for (int side : {-1, 1})
        shape(
            c,
            [=](cairo_t* cr) {
                pathRoundPolygon(cr, {x, y, x + side * 52, y - 28, x + side * 52, y + 28}, 10);
            },
            Fill::soft(pal::violet));
    for (double dx : {-30.0, 30.0}) circle(c, x + dx, y, 6, Fill::solid(pal::white), Line::none());
    roundRect(c, x - 13, y - 15, 26, 30, 8, Fill::soft(shade(pal::violet, -0.15)));
}

// --- The panel: one rounded board like the bath's, open to the screen's right edge, cut into
// the five pieces the screen lays over one another. Each piece's picture is its own window
// onto the board, so where pieces overlap they show the same pixels and no seam. ---

constexpr Colour kPanel = rgb(0xffe7a8);

// The board in screen space (y down) at the pieces' places before they slide in.
void panelWhole(Canvas& c) {
    const double left = 1133, top = 768 - 595, bottom = 768 - 72;
    // The inset of 3 keeps the outer half of the 6-wide line within left and top. A width of 700
    // carries the right side to 1836, which leaves the board open on that side.
    roundRect(c, left + 3, top + 3, 700, bottom - top - 6, 34, Fill::soft(kPanel), Line::of(6, pal::outline));
    roundRect(c, left + 15, top + 15, 700, bottom - top - 30, 24, Fill::none(),
              Line::of(3, withAlpha(pal::white, 0.7)));
}

// Draws the whole board each time, moved so that this piece's part falls on its canvas; the rest
// lands outside and is lost. Changes to the board belong in panelWhole(), where they reach all the
// pieces alike.
void panelPiece(Canvas& c, const dc::PanelPiece& piece) {
    // The piece's pixel (u, v) on screen, turned clockwise by its rotation round its centre.
    const double px = piece.position.x, py = 768 - piece.position.y;
    const double hw = dc::kPanelPieceW / 2.0, hh = dc::kPanelPieceH / 2.0;
    // m first maps piece pixels to the screen. For 90 degrees, (u, v) goes to (px + hh - v, py -
    // hw + u), so the middle (hw, hh) lands on (px, py). Rotations other than 90 and -90 are
    // treated as none.
    cairo_matrix_t m;
    if (piece.rotation == 90)
        cairo_matrix_init(&m, 0, 1, -1, 0, px + hh, py - hw);
    else if (piece.rotation == -90)
        cairo_matrix_init(&m, 0, -1, 1, 0, px - hh, py + hw);
    else
        cairo_matrix_init(&m, 1, 0, 0, 1, px - hw, py - hh);
    // The board is given in screen coordinates, so drawing needs the way back, from screen to
    // piece pixels. The three matrices have determinant 1, so the inverse exists.
    cairo_matrix_invert(&m);
    Saved s(c);
    cairo_transform(c.cr(), &m);
    panelWhole(c);
}

// --- Buttons: a coloured disc with a white sign ---

using Sign = std::function<void(Canvas&, double, double, double)>;

void signButton(const std::string& path, int size, Colour colour, Sign sign) {
    image(path, size, size, [=](Canvas& c) {
        button(c, colour, [=](Canvas& c, const ButtonFace& f) { sign(c, f.cx, f.cy, f.w * 0.5); });
    });
}

void hatSign(Canvas& c, double x, double y, double s) {
    rect(c, x - s * 0.45, y - s * 0.55, s * 0.9, s * 0.75, Fill::solid(pal::white), Line::none());
    roundRect(c, x - s * 0.8, y + s * 0.15, s * 1.6, s * 0.22, s * 0.1, Fill::solid(pal::white),
              Line::none());
}

void glassesSign(Canvas& c, double x, double y, double s) {
    for (int side : {-1, 1})
        shape(
            c, [=](cairo_t* cr) { pathCircle(cr, x + side * s * 0.42, y, s * 0.32); }, Fill::none(),
            Line::of(s * 0.14, pal::white));
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, x - s * 0.12, y - s * 0.05);
            cairo_line_to(cr, x + s * 0.12, y - s * 0.05);
        },
        s * 0.12, pal::white);
}

void tieSign(Canvas& c, double x, double y, double s) {
    shape(
        c,
        [=](cairo_t* cr) {
            pathRoundPolygon(cr,
                             {x - s * 0.18, y - s * 0.55, x + s * 0.18, y - s * 0.55, x + s * 0.32,
                              y + s * 0.45, x, y + s * 0.75, x - s * 0.32, y + s * 0.45},
                             s * 0.06);
        },
        Fill::solid(pal::white), Line::none());
    roundRect(c, x - s * 0.24, y - s * 0.8, s * 0.48, s * 0.3, s * 0.08, Fill::solid(pal::white),
              Line::none());
}

// The palm ends at 0.45 s, just inside the cuff that begins at 0.42 s, so the white shapes join
// into one.
void gloveSign(Canvas& c, double x, double y, double s) {
    ellipse(c, x + s * 0.05, y - s * 0.05, s * 0.42, s * 0.5, Fill::solid(pal::white), Line::none());
    ellipse(c, x - s * 0.45, y + s * 0.05, s * 0.16, s * 0.26, Fill::solid(pal::white), Line::none(), -35);
    roundRect(c, x - s * 0.36, y + s * 0.42, s * 0.8, s * 0.3, s * 0.1, Fill::solid(pal::white),
              Line::none());
}

const Register dressUpArt([] {
    const char* dir = "gfx/SceneGameDayCare1/";
    // The index v ties the tables together: style v is drawn for file v + 1 at place v. Reordering
    // one table without the others puts a hat or pair of glasses at the wrong place.
    const std::function<void(Canvas&, const Place&)> hats[4] = {topHat, partyHat, crown, sunHat};
    const std::function<void(Canvas&, const Place&)> glassesArt[4] = {roundGlasses, starGlasses, heartGlasses,
                                                                      sunGlasses};
    for (int v = 0; v < 4; ++v) {
        const std::string n = std::to_string(v + 1);
        const auto hat = hats[v];
        const dc::Wearing hatPlace = dc::kHatPlaces[v];
        // The canvas size appears twice and must agree: placeOf() puts the wearing position at the
        // middle of the size it is told.
        image(std::string(dir) + "Topi" + n + ".png", 320, 200,
              [=](Canvas& c) { hat(c, placeOf(hatPlace, 320, 200)); });
        const auto draw = glassesArt[v];
        const dc::Wearing glassesPlace = dc::kGlassesPlaces[v];
        image(std::string(dir) + "Kacamata" + n + ".png", 240, 130,
              [=](Canvas& c) { draw(c, placeOf(glassesPlace, 240, 130)); });
        const dc::Wearing tiePlace = dc::kTiePlaces[v];
        image(std::string(dir) + "Dasi" + n + ".png", 150, 220, [=](Canvas& c) {
            const Place P = placeOf(tiePlace, 150, 220);
            switch (v) {
                case 0:
                    longTie(c, P, pal::red, shade(pal::red, 0.35), 150);
                    break;
                case 1:
                    bowTie(c, P);
                    break;
                case 2:
                    longTie(c, P, pal::blue, pal::yellow, 140);
                    break;
                default:
                    longTie(c, P, pal::green, pal::white, 160);
                    break;
            }
        });
    }

    // Each piece's edges run under another piece or off the screen's right edge.
    for (const dc::PanelPiece& piece : dc::kPanelPieces) {
        const std::string path = std::string("gfx/") + piece.picture;
        meets(path, kAllEdges);
        image(path, dc::kPanelPieceW, dc::kPanelPieceH, [piece](Canvas& c) { panelPiece(c, piece); });
    }
    signButton(std::string(dir) + "ButtonDressUpTopi.png", 92, pal::red, hatSign);
    signButton(std::string(dir) + "ButtonDressUpKacamata.png", 92, pal::violet, glassesSign);
    signButton(std::string(dir) + "ButtonDressUpDasi.png", 92, pal::blue, tieSign);
    signButton(std::string(dir) + "ButtonDressUpSarugTangan.png", 92, pal::green, gloveSign);
    buttonPair(std::string(dir) + "ButtonShow", 120, 120, pal::orange, Picto::Camera);
});

}  // namespace
