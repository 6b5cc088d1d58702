// The sing-along's room (scene 2): the wall with window, shelves and the "MIMBO" sign, the
// alarm clock and its bells, books, stars, the apple on the table, the lamb standing on the
// table, Gary and Pimmy with their arms and shadows, and five classmates in the front row.
#include <cmath>

#include "art_song.h"

namespace {

using namespace ag;
using namespace ag::song;

// Colours shared across functions stay here. kShirt is used by both garyBody and shirtSleeve,
// which end up in separate pictures, so one constant keeps the sleeves matching the shirt when the
// parts are put together.
constexpr Colour kWall = rgb(0xfff1c9);
constexpr Colour kWallStripe = rgb(0xffe6ad);
constexpr Colour kFloor = rgb(0xd9a066);
constexpr Colour kRug = rgb(0x8fb8ff);
constexpr Colour kShirt = rgb(0x3fa9f5);
constexpr Colour kShorts = rgb(0x3d5a80);
constexpr Colour kBoyHair = rgb(0x3b2a20);

// --- The room ---

void room(Canvas& c) {
    rect(c, 0, 0, kScreenW, 520, Fill::vertical(shade(kWall, 0.3), kWall), Line::none());
    // Stripes start at 20 and repeat every 64, so the last one is at 980 and ends at 1006. They
    // stop at 516, behind the skirting board drawn later over 510 to 526, which also hides the
    // join of wall and floor at 520.
    for (double x = 20; x < kScreenW; x += 64)
        rect(c, x, 0, 26, 516, Fill::solid(withAlpha(kWallStripe, 0.6)), Line::none());
    // Floor boards and the skirting board.
    rect(c, 0, 520, kScreenW, 248, Fill::vertical(shade(kFloor, 0.1), shade(kFloor, -0.1)), Line::none());
    for (int i = 0; i < 6; ++i) {
        // The square term widens the gaps towards the viewer: the lines fall at 540, 582, 628, 678
        // and 732, with gaps of 42, 46, 50 and 54. The sixth, at 790, lies below the 768-high
        // picture.
        double y = 540 + i * 40 + i * i * 2;
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, kScreenW, y);
            },
            2.5, withAlpha(pal::outline, 0.2));
    }
    // Starts 4 left of the screen and is 8 wider than it, so the outline at both short ends falls
    // outside the picture and the board seems to run on.
    rect(c, -4, 510, kScreenW + 8, 16, Fill::soft(pal::white), Line::of(3, withAlpha(pal::outline, 0.6)));
    ellipse(c, 512, 668, 330, 70, Fill::soft(kRug), Line::of(4, withAlpha(pal::outline, 0.5)));
    ellipse(c, 512, 668, 290, 52, Fill::none(), Line::of(6, withAlpha(pal::white, 0.6)));

    // The window with its curtains, hung low enough that its frame stays clear of the lyric
    // line across the top (through the gaps between words it would read as hyphens).
    {
        Saved lowered(c);
        // Everything in this block is given 72 higher than it appears: the frame's top at 58 lands
        // at 130 and its bottom at 264 lands at 336. Move the whole window by changing this number
        // alone.
        cairo_translate(c.cr(), 0, 72);
        roundRect(c, 452, 58, 236, 206, 14, Fill::soft(pal::white));
        rect(c, 466, 72, 208, 178, Fill::vertical(pal::skyTop, pal::skyBottom), Line::of(3, pal::outline));
        {
            // The inner scope keeps the clip to the glass only. The hill is centred at 270, below
            // the pane's lower edge at 250, so it needs the clip; the bars, curtains and rail that
            // follow must be drawn without it.
            Saved s(c);
            cairo_rectangle(c.cr(), 466, 72, 208, 178);
            cairo_clip(c.cr());
            ellipse(c, 570, 270, 170, 60, Fill::soft(pal::grassTop), Line::none());
            tree(c, 620, 236, 110);
            cloud(c, 520, 110, 90, 36, pal::white);
        }
        stroke(
            c,
            [](cairo_t* cr) {
                cairo_move_to(cr, 570, 72);
                cairo_line_to(cr, 570, 250);
                cairo_move_to(cr, 466, 160);
                cairo_line_to(cr, 674, 160);
            },
            8, pal::white);
        // One outline serves both curtains, with side flipping each x offset. The left one hangs
        // from x = 448, its top reaching from 402 to 478; the right one from 692, its top reaching
        // from 662 to 738. Both therefore cover the frame's side edges at 452 and 688.
        for (int side = -1; side <= 1; side += 2) {
            double x = side < 0 ? 448 : 692;
            shape(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, x - side * 0, 44);
                    cairo_line_to(cr, x + side * 46, 44);
                    cairo_curve_to(cr, x + side * 40, 140, x + side * 30, 200, x + side * 40, 282);
                    cairo_line_to(cr, x - side * 14, 282);
                    cairo_curve_to(cr, x - side * 4, 200, x - side * 26, 150, x - side * 30, 44);
                    cairo_close_path(cr);
                },
                Fill::soft(pal::pink));
        }
        // The rail comes after the curtains so that it covers their top edge at 44, which lies
        // within its own 36 to 50.
        roundRect(c, 420, 36, 300, 14, 7, Fill::soft(pal::wood));
    }

    // Shelves for the clock and the books.
    roundRect(c, 46, 222, 156, 12, 4, Fill::soft(pal::wood));
    roundRect(c, 258, 162, 156, 12, 4, Fill::soft(pal::wood));
    // Two brackets for each shelf, 20 in from its ends. The test on x picks the shelf: 66 and 182
    // hang at 234, the underside of the left shelf (222 + 12), and 278 and 394 at 174, the
    // underside of the right one (162 + 12). Moving a shelf means moving these too.
    for (double x : {66.0, 182.0, 278.0, 394.0}) {
        double y = x < 250 ? 234 : 174;
        polygon(c, {x - 6, y, x + 6, y, x + 6, y + 10, x - 6, y + 22}, Fill::soft(shade(pal::wood, -0.1)),
                Line::of(3, pal::outline));
    }

    // The sign board that the letters sit on, hung from a nail.
    stroke(
        c,
        [](cairo_t* cr) {
            cairo_move_to(cr, 772, 150);
            cairo_line_to(cr, 866, 104);
            cairo_line_to(cr, 960, 150);
        },
        3, pal::outline);
    circle(c, 866, 104, 6, Fill::soft(rgb(0x9aa5b1)), Line::of(3, pal::outline));
    roundRect(c, 742, 146, 250, 80, 18, Fill::soft(rgb(0xffd8ec)));
    roundRect(c, 752, 156, 230, 60, 12, Fill::none(), Line::of(3, withAlpha(pal::white, 0.9)));

    // The table the lamb stands on.
    for (double x : {336.0, 624.0}) roundRect(c, x - 9, 470, 18, 112, 6, Fill::soft(shade(pal::wood, -0.2)));
    for (double x : {314.0, 646.0}) roundRect(c, x - 11, 496, 22, 126, 6, Fill::soft(pal::wood));
    // The table top is a trapezium, narrow at the far edge (y 448) and wide at the near one (y
    // 496). The lamb's near legs, ending at 450, and the apple, centred at 461, are placed by
    // these numbers, so shift them together.
    polygon(c, {322, 448, 638, 448, 664, 496, 296, 496},
            Fill::vertical(shade(pal::wood, 0.28), shade(pal::wood, 0.08)));
    roundRect(c, 292, 494, 376, 20, 6, Fill::soft(shade(pal::wood, -0.05)));
}

// --- Clock, books, stars, letters, apple ---

void clockFace(Canvas& c) {
    const double cx = 122, cy = 180;
    // The feet end at cy + 42 = 222, exactly the top of the left shelf. They are drawn before the
    // case so that it covers their upper ends.
    for (int side = -1; side <= 1; side += 2)
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx + side * 22, cy + 30);
                cairo_line_to(cr, cx + side * 32, cy + 42);
            },
            7, pal::outline);
    circle(c, cx, cy, 42, Fill::soft(pal::red));
    circle(c, cx, cy, 32, Fill::vertical(pal::white, rgb(0xf3f0e8)), Line::of(3, pal::outline));
    for (int i = 0; i < 12; ++i) {
        // Angles start at twelve o'clock and run clockwise, since x uses the sine and y the
        // negated cosine. For i = 3 the angle is 90 degrees and the mark runs from cx + 22 to cx +
        // 28. Every third mark starts further in and is thicker; all end at 28, inside the dial's
        // radius of 32.
        double a = i * M_PI / 6;
        double r0 = i % 3 == 0 ? 22 : 25;
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx + r0 * std::sin(a), cy - r0 * std::cos(a));
                cairo_line_to(cr, cx + 28 * std::sin(a), cy - 28 * std::cos(a));
            },
            i % 3 == 0 ? 3.5 : 2, pal::outline);
    }
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy - 20);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 14, cy + 4);
        },
        4, pal::outline);
    circle(c, cx, cy, 4, Fill::soft(pal::orange), Line::of(2, pal::outline));
    ellipse(c, cx - 16, cy - 16, 8, 4, Fill::solid(withAlpha(pal::white, 0.6)), Line::none(), -40);
}

// Draws the bell upright around the origin and lets the transform place it. The translation must
// come before the rotation, so that the bell tilts about its own centre and not about the corner
// of the screen. Tilts of -25 and 25 make the two bells lean outwards, away from each other.
void clockBell(Canvas& c, double cx, double cy, double tilt) {
    Saved s(c);
    cairo_translate(c.cr(), cx, cy);
    cairo_rotate(c.cr(), rad(tilt));
    shape(
        c,
        [](cairo_t* cr) {
            cairo_move_to(cr, -16, 8);
            cairo_curve_to(cr, -16, -14, 16, -14, 16, 8);
            cairo_close_path(cr);
        },
        Fill::vertical(rgb(0xffe68a), rgb(0xf0b429)));
    circle(c, 0, -12, 4, Fill::soft(rgb(0xf0b429)), Line::of(3, pal::outline));
    roundRect(c, -3, 6, 6, 10, 2, Fill::soft(rgb(0x9aa5b1)), Line::of(2.5, pal::outline));
}

// i must be 0 to 4, because it indexes both tables unchecked. The top is found from the height, so
// that every book ends at 160, just above the shelf's top at 162: book 0 has height 74 and starts
// at 86. The spacing of 26 leaves 4 between books 22 wide.
void book(Canvas& c, int i) {
    const Colour colours[] = {pal::red, pal::blue, pal::green, pal::orange, pal::violet};
    const double heights[] = {74, 64, 78, 68, 72};
    double cx = 283 + 26 * i, h = heights[i], top = 160 - h, w = 22;
    Colour col = colours[i];
    roundRect(c, cx - w / 2, top, w, h, 4, Fill::soft(col), Line::of(3, pal::outline));
    rect(c, cx - w / 2 + 2, top + 10, w - 4, 5, Fill::solid(withAlpha(pal::white, 0.75)), Line::none());
    rect(c, cx - w / 2 + 2, top + h - 16, w - 4, 5, Fill::solid(withAlpha(pal::white, 0.75)), Line::none());
    roundRect(c, cx - 4, top + 24, 8, h - 48, 3, Fill::solid(withAlpha(shade(col, -0.3), 0.6)), Line::none());
}

// The inner radius is half of r, and the highlight is scaled from r as well, so one routine serves
// stars of different sizes. Only the outline keeps a fixed width of 3.
void decoStar(Canvas& c, double cx, double cy, double r, Colour col, double turn) {
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, r, r * 0.5, 5, turn); },
        Fill::vertical(shade(col, 0.3), shade(col, -0.05)), Line::of(3, pal::outline));
    ellipse(c, cx - r * 0.25, cy - r * 0.25, r * 0.2, r * 0.12, Fill::solid(withAlpha(pal::white, 0.7)),
            Line::none(), -35);
}

void signLetter(Canvas& c, const char* letter, double cx, double cy, double size, Colour col) {
    TextStyle st;
    st.size = size;
    st.fill = col;
    st.outlineWidth = 4;
    st.shadow = false;
    text(c, letter, cx, cy, st);
}

// The stalk is drawn first, so that the body covers its foot at the dip (cy - 22), and the leaf
// last. The body is two mirrored halves about cx, so a change to one side's curve needs its twin
// on the other side.
void apple(Canvas& c) {
    const double cx = 383, cy = 461;
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx, cy - 22);
            cairo_curve_to(cr, cx - 1, cy - 30, cx + 2, cy - 34, cx + 5, cy - 36);
        },
        5, pal::outline);
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx, cy - 22);
            cairo_curve_to(cr, cx - 14, cy - 32, cx - 30, cy - 26, cx - 30, cy - 4);
            cairo_curve_to(cr, cx - 30, cy + 18, cx - 14, cy + 30, cx, cy + 24);
            cairo_curve_to(cr, cx + 14, cy + 30, cx + 30, cy + 18, cx + 30, cy - 4);
            cairo_curve_to(cr, cx + 30, cy - 26, cx + 14, cy - 32, cx, cy - 22);
            cairo_close_path(cr);
        },
        Fill::vertical(rgb(0xff6b6b), rgb(0xd63a3a)));
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx + 4, cy - 30);
            cairo_curve_to(cr, cx + 10, cy - 42, cx + 24, cy - 40, cx + 26, cy - 34);
            cairo_curve_to(cr, cx + 18, cy - 26, cx + 8, cy - 26, cx + 4, cy - 30);
            cairo_close_path(cr);
        },
        Fill::soft(pal::green), Line::of(3, pal::outline));
    ellipse(c, cx - 15, cy - 8, 5, 9, Fill::solid(withAlpha(pal::white, 0.55)), Line::none(), 20);
}

// --- Gary: neck at (190, 505), facing a little to the left ---

void garyHead(Canvas& c) {
    const double cx = 186, cy = 448, r = 46;
    // The neck goes in before the face, which hides its upper end. It reaches down to 508, which
    // is also the bottom edge of the head's picture (768 - 260), so that it runs on into the
    // body's own neck.
    roundRect(c, cx - 9, cy + 30, 18, 30, 6, Fill::solid(pal::skin));
    kidFace(c, cx, cy, r, pal::skin, -0.25, true);
    // Short hair with a spiky fringe.
    shape(
        c,
        [=](cairo_t* cr) {
            // With y pointing down, increasing angles go from the left side over the top to the
            // right, ending 8 degrees past horizontal. The fringe below then has to work back from
            // right to left to close the outline.
            cairo_arc(cr, cx, cy, r * 1.04, rad(172), rad(368));
            double y0 = cy - r * 0.2;
            cairo_line_to(cr, cx + r * 0.9, y0);
            // Five teeth, each 0.36 r wide, cover the 1.8 r from +0.9 r to -0.9 r. Each goes up to
            // a notch at its middle and down to a tip: for i = 0 the notch is at 0.72 r and the
            // tip at 0.54 r. Odd tips stop 0.1 r higher, so the fringe looks uneven.
            for (int i = 0; i < 5; ++i) {
                double x1 = cx + r * (0.9 - 0.36 * (i + 0.5)), x2 = cx + r * (0.9 - 0.36 * (i + 1));
                cairo_line_to(cr, x1, cy - r * 0.62);
                cairo_line_to(cr, x2, y0 - (i % 2) * r * 0.1);
            }
            cairo_close_path(cr);
        },
        Fill::soft(kBoyHair));
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx + 4, cy - r * 0.98);
            cairo_curve_to(cr, cx + 8, cy - r * 1.4, cx + 22, cy - r * 1.3, cx + 20, cy - r * 1.16);
            cairo_curve_to(cr, cx + 14, cy - r * 1.2, cx + 12, cy - r * 1.1, cx + 14, cy - r * 0.98);
            cairo_close_path(cr);
        },
        Fill::soft(kBoyHair));
}

// Built from the inside out: shorts over the tops of the legs, then the shirt over the waistband,
// its hem at 584 overlapping shorts that start at 574. The neck starts at 490, above the picture's
// top edge at 497, so it is cut there and meets the neck in the head's picture.
void garyBody(Canvas& c) {
    roundRect(c, 181, 490, 18, 24, 6, Fill::solid(pal::skin));
    leg(c, 176, 600, 170, 642, 16, -1);
    leg(c, 204, 600, 210, 642, 16, 1);
    roundRect(c, 158, 574, 64, 36, 10, Fill::soft(kShorts));
    shape(
        c,
        [](cairo_t* cr) {
            cairo_move_to(cr, 170, 504);
            cairo_line_to(cr, 210, 504);
            cairo_curve_to(cr, 226, 510, 230, 530, 228, 584);
            cairo_line_to(cr, 152, 584);
            cairo_curve_to(cr, 150, 530, 154, 510, 170, 504);
            cairo_close_path(cr);
        },
        Fill::soft(kShirt));
    // A star on the shirt and the collar.
    shape(
        c, [](cairo_t* cr) { pathStar(cr, 190, 548, 14, 7, 5); }, Fill::soft(pal::yellow),
        Line::of(3, pal::outline));
    stroke(
        c, [](cairo_t* cr) { cairo_arc(cr, 190, 500, 14, rad(20), rad(160)); }, 4, pal::outline);
}

void shirtSleeve(Canvas& c, double x, double y) {
    ellipse(c, x, y, 14, 13, Fill::soft(kShirt));
}

// The sleeve is drawn after the arm to hide the shoulder end, and belongs to the arm's picture, so
// it goes along when the arm is moved. garyLeftArm keeps the same order.
void garyRightArm(Canvas& c) {
    arm(c, 162, 514, 126, 568, 14);
    shirtSleeve(c, 160, 514);
}

void garyLeftArm(Canvas& c) {
    arm(c, 220, 520, 258, 474, 14);
    // An open hand waving.
    for (int i = 0; i < 3; ++i) {
        // Fingers point at -30, -5 and 20 degrees from straight up. The first ends at about (251,
        // 462), up and to the left of the palm.
        double a = rad(-30 + i * 25);
        shape(
            c,
            [=](cairo_t* cr) {
                pathCapsule(cr, 258, 474, 258 + 14 * std::sin(a), 474 - 14 * std::cos(a), 6);
            },
            Fill::solid(pal::skin), Line::of(2.5, pal::outline));
    }
    // The palm has no outline and comes after the fingers, so it wipes out their outlines where
    // they meet and the hand reads as one piece.
    circle(c, 258, 474, 9, Fill::solid(pal::skin), Line::none());
    shirtSleeve(c, 222, 518);
}

// --- Pimmy: neck at (857, 503) ---

constexpr double kGirlR = 47, kGirlX = 857, kFaceY = 450;

void girlHair(Canvas& c) {
    ellipse(c, kGirlX, 478, 40, 26, Fill::soft(pal::hair));
    // The pigtails mirror each other about kGirlX: both sit 0.89 r to the side, about 42, and 0.3
    // r above the face's centre, and the lean changes sign with the side.
    pigtail(c, kGirlX - kGirlR * 0.89, kFaceY - kGirlR * 0.3, kGirlR, -kPimmyPigtailLean);
    pigtail(c, kGirlX + kGirlR * 0.89, kFaceY - kGirlR * 0.3, kGirlR, kPimmyPigtailLean);
}

void girlHead(Canvas& c) {
    roundRect(c, kGirlX - 9, 480, 18, 28, 6, Fill::solid(pal::skin));
    girlFace(c, kGirlX, kFaceY, kGirlR, 0, true);
}

// The dress covers the tops of the legs and the sleeves lie on the dress. Unlike Gary's, these
// sleeves are part of the body's picture, while the arms are bare in pictures of their own.
void girlBody(Canvas& c) {
    leg(c, 845, 570, 838, 640, 15, -1);
    leg(c, 869, 570, 876, 640, 15, 1);
    dress(c, kGirlX, 500, kGirlR);
    sleeve(c, 834, 510, kGirlR);
    sleeve(c, 880, 510, kGirlR);
}

// --- The lamb, standing on the table and looking left ---

void lambBody(Canvas& c) {
    for (double x : {474.0, 548.0}) lambLegStroke(c, x, 410, x, 444, 15);
    circle(c, 592, 366, 10, Fill::soft(pal::wool));
    wool(c, 511, 384, 160, 96, 83);
    for (double x : {458.0, 532.0}) lambLegStroke(c, x, 414, x, 450, 16);
}

// --- Classmates in the front row ---

struct Kid {
    const char* name;
    double cx, cy;  // the picture's centre on the screen
    Colour skin, hair, shirt;
    int style;
};

// Draws in three layers: the hair that hangs behind the head, then the face, then the hair in
// front of it through the switch. Sizes follow r, so a hairstyle keeps its fit if the head radius
// changes.
void kidHead(Canvas& c, const Kid& k) {
    const double cx = k.cx, fy = k.cy - 22, r = 40;
    Fill hair = Fill::soft(k.hair);
    // Shoulders below, cut off by the screen's bottom edge.
    roundRect(c, cx - 52, fy + 44, 104, 70, 30, Fill::soft(k.shirt));
    roundRect(c, cx - 8, fy + 28, 16, 22, 5, Fill::solid(k.skin));
    // Only these two styles have hair behind the face, so it must be drawn before kidFace. The
    // long hair is 2.24 r wide against a face of 2 r, which leaves a strip showing on each side.
    if (k.style == 0) {  // long straight hair with a headband
        roundRect(c, cx - r * 1.12, fy - r * 0.4, r * 2.24, r * 1.9, r * 0.5, hair);
    } else if (k.style == 3) {  // two buns
        circle(c, cx - r * 0.9, fy - r * 0.75, r * 0.38, hair);
        circle(c, cx + r * 0.9, fy - r * 0.75, r * 0.38, hair);
    }
    kidFace(c, cx, fy, r, k.skin, 0, k.style % 2 == 0);
    switch (k.style) {
        case 0:
            shape(
                c,
                [=](cairo_t* cr) {
                    cairo_arc(cr, cx, fy, r * 1.06, rad(180), rad(360));
                    cairo_close_path(cr);
                },
                hair);
            stroke(
                c, [=](cairo_t* cr) { cairo_arc(cr, cx, fy + 4, r * 1.02, rad(200), rad(340)); }, 7,
                pal::pink);
            break;
        case 1:  // spiky hair
            shape(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, cx - r * 1.02, fy - r * 0.1);
                    // Points alternate between 1.02 r and 1.3 r, starting at 190 degrees, which
                    // gives three spikes at i = 1, 3 and 5. For i = 3 the angle is 270.1, almost
                    // straight up, so the tip is 52 above the face's centre. The curve that
                    // follows runs back to the left as the hairline.
                    for (int i = 0; i <= 6; ++i) {
                        double a = rad(190 + i * 26.7);
                        double rr = i % 2 ? r * 1.3 : r * 1.02;
                        cairo_line_to(cr, cx + rr * std::cos(a), fy + rr * std::sin(a));
                    }
                    cairo_line_to(cr, cx + r * 1.02, fy - r * 0.1);
                    cairo_curve_to(cr, cx + r * 0.5, fy - r * 0.45, cx - r * 0.5, fy - r * 0.45,
                                   cx - r * 1.02, fy - r * 0.1);
                    cairo_close_path(cr);
                },
                hair);
            break;
        // The braces are required: without them the later case labels would jump past the
        // initialisation of curls, which C++ does not allow.
        case 2: {  // curls
            std::vector<Part> curls;
            for (int i = 0; i < 9; ++i) {
                // Nine curls from 180 to 360 degrees go over the head from left to right on a
                // flattened arc. The middle one, i = 4, sits above the centre at fy - 33.2, with a
                // radius of 12.
                double a = rad(180 + i * 22.5);
                double px = cx + r * 0.9 * std::cos(a), py = fy + r * 0.78 * std::sin(a) - r * 0.05;
                curls.push_back({[=](cairo_t* cr) { pathCircle(cr, px, py, r * 0.3); }, hair});
            }
            compound(c, curls);
            break;
        }
        case 3:
            shape(
                c,
                [=](cairo_t* cr) {
                    cairo_arc(cr, cx, fy, r * 1.05, rad(175), rad(365));
                    cairo_curve_to(cr, cx + r * 0.6, fy - r * 0.4, cx - r * 0.6, fy - r * 0.4, cx - r * 1.04,
                                   fy);
                    cairo_close_path(cr);
                },
                hair);
            break;
        default: {  // a side fringe and a big bow
            shape(
                c,
                [=](cairo_t* cr) {
                    cairo_arc(cr, cx, fy, r * 1.05, rad(170), rad(370));
                    cairo_curve_to(cr, cx + r * 0.7, fy - r * 0.5, cx - r * 0.2, fy - r * 0.2, cx - r * 1.03,
                                   fy + r * 0.15);
                    cairo_close_path(cr);
                },
                hair);
            // The bow is two triangles meeting at (bx, by), and the knot is drawn last to cover
            // the point where they touch.
            double bx = cx - r * 0.7, by = fy - r * 0.85;
            polygon(c, {bx, by, bx - 20, by - 12, bx - 18, by + 12}, Fill::soft(pal::yellow),
                    Line::of(3, pal::outline));
            polygon(c, {bx, by, bx + 20, by - 12, bx + 18, by + 12}, Fill::soft(pal::yellow),
                    Line::of(3, pal::outline));
            circle(c, bx, by, 5, Fill::soft(pal::yellow), Line::of(3, pal::outline));
            // Three freckles on each cheek, 22, 26 and 30 from the middle, with the second one 4
            // lower so that they don't form a straight line.
            for (int i = 0; i < 3; ++i)
                for (int side = -1; side <= 1; side += 2)
                    circle(c, cx + side * (r * 0.55 + i * 4), fy + r * 0.22 + (i % 2) * 4, 1.6,
                           Fill::solid(rgb(0xc0703a)), Line::none());
            break;
        }
    }
}

// The names are the output pictures and must match the ones passed to meets below. Because this
// table is defined above scene2 in the same file, it is initialised before the registration that
// reads it.
const Kid kKids[] = {
    {"Scene2AtinaKepala.png", 59, 745, rgb(0xf1c27d), rgb(0x2b1d16), pal::violet, 0},
    {"Scene2JohnKepala.png", 236, 745, rgb(0xffdfc4), rgb(0xf2c14e), pal::green, 1},
    {"Scene2GajKepala.png", 476, 737, rgb(0xc68642), rgb(0x2b1d16), pal::orange, 2},
    {"Scene2SwantyKepala.png", 731, 745, rgb(0xffd7b5), rgb(0x6b3a1e), pal::pink, 3},
    {"Scene2RannyKepala.png", 929, 728, rgb(0xffe0cc), rgb(0xd9632b), pal::blue, 4},
};

}  // namespace

namespace {

// Lists the scene's pictures. piece takes a name, a position, an anchor within the picture, a size
// and a drawing routine. Positions count up from the bottom of the 768-high screen while the
// routines count down from the top, so the apple at 311 is drawn around 768 - 311 = 457.
const Register scene2([] {
    // Parts that meet another part, or the screen's own edge, under an overlap.
    meets(std::string(kDir) + "Scene2Background.png", kAllEdges);
    meets(std::string(kDir) + "Scene2GaryOngTanganKanan.png", kRight|kTop);
    // The name must be spelled exactly as in the matching piece call, here "GayOng" and not
    // "GaryOng". meets takes it with kDir in front, piece without.
    meets(std::string(kDir) + "Scene2GayOngTanganKiri.png", kLeft);
    meets(std::string(kDir) + "Scene2GaryOngBadan.png", kTop);
    meets(std::string(kDir) + "Scene2GaryOngKepala.png", kBottom);
    meets(std::string(kDir) + "Scene2PimmyMooTanganKanan.png", kRight|kTop);
    meets(std::string(kDir) + "Scene2PimmyMooTanganKiri.png", kLeft|kTop);
    meets(std::string(kDir) + "Scene2PimmyMooKepala.png", kBottom);
    meets(std::string(kDir) + "Scene2AtinaKepala.png", kBottom);
    meets(std::string(kDir) + "Scene2JohnKepala.png", kBottom);
    meets(std::string(kDir) + "Scene2GajKepala.png", kBottom);
    meets(std::string(kDir) + "Scene2SwantyKepala.png", kBottom);
    meets(std::string(kDir) + "Scene2RannyKepala.png", kBottom);
    piece("Scene2Background.png", 512, 384, 0.5, 0.5, 1024, 768, room);
    // Shadows are pictures of their own, so a figure can move without dragging its shadow along.
    // They are centred 10 to 14 below the ends of the legs at 642 and 640.
    piece("Scene2GaryOngBayangan.png", 192, 114, 0.5, 0.5, 150, 36,
          [](Canvas& c) { groundShadow(c, 192, 652, 64, 12); });
    piece("Scene2PimmyMooBayangan.png", 828, 112, 0.5, 0.5, 182, 36,
          [](Canvas& c) { groundShadow(c, 854, 654, 64, 12); });

    struct StarSpec {
        const char* name;
        double x, y, r;
        Colour colour;
    };
    const StarSpec stars[] = {
        {"Scene2BintangKananAtas1.png", 766, 636, 18, pal::yellow},
        {"Scene2BintangKananAtas2.png", 732, 636, 13, pal::pink},
        {"Scene2BintangKananAtas3.png", 734, 606, 11, pal::orange},
        {"Scene2BintangKananBawah.png", 741, 532, 15, pal::blue},
        {"Scene2BintangKiriAtas1.png", 985, 629, 17, pal::violet},
        {"Scene2BintangKiriAtas2.png", 994, 581, 12, pal::yellow},
        {"Scene2BintangKiriBawah.png", 968, 529, 15, pal::green},
    };
    for (const StarSpec& s : stars) {
        // Adds 5 on each side beyond the star's radius, leaving room for the outline: r = 18 gives
        // a picture of 46 by 46.
        int size = static_cast<int>(s.r * 2 + 10);
        double cx = s.x, cy = down(s.y), r = s.r;
        Colour col = s.colour;
        piece(s.name, s.x, s.y, 0.5, 0.5, size, size,
              [=](Canvas& c) { decoStar(c, cx, cy + r * 0.08, r, col, 0); });
    }

    struct LetterSpec {
        const char* glyph;
        double x, y, size;
        Colour colour;
        int w, h;
    };
    // The order matters: the index gives the file number, so the rows become Scene2Huruf1 to
    // Scene2Huruf5 and spell the sign from left to right. x and y are picture positions counted up
    // from the bottom; 585 becomes 183, within the board's 146 to 226.
    const LetterSpec letters[] = {
        {"M", 775, 585, 64, pal::red, 64, 64},    {"I", 824, 578, 64, pal::orange, 34, 64},
        {"M", 863, 587, 64, pal::green, 64, 64},  {"B", 905, 580, 64, pal::blue, 50, 64},
        {"O", 957, 585, 48, pal::violet, 48, 52},
    };
    for (int i = 0; i < 5; ++i) {
        // Copied out of the local array so that the routine can hold its own row. The glyph
        // pointer stays valid because it refers to a string literal.
        const LetterSpec l = letters[i];
        piece("Scene2Huruf" + std::to_string(i + 1) + ".png", l.x, l.y, 0.5, 0.5, l.w, l.h,
              [l](Canvas& c) { signLetter(c, l.glyph, l.x, down(l.y), l.size, l.colour); });
    }

    // The bells are separate from the clock so that they can move by themselves. Each is drawn 2
    // below its picture's centre: 768 - 622 is 146, and the bell is at 148.
    piece("Scene2JamDering1.png", 97, 622, 0.5, 0.5, 46, 44, [](Canvas& c) { clockBell(c, 97, 148, -25); });
    piece("Scene2JamDering2.png", 143, 625, 0.5, 0.5, 46, 44, [](Canvas& c) { clockBell(c, 143, 145, 25); });
    piece("Scene2Jam.png", 122, 592, 0.5, 0.5, 110, 110, clockFace);
    piece("Scene2Apel.png", 383, 311, 0.5, 0.5, 70, 84, apple);
    // The loop count must agree with the two five-entry tables in book, and the x formula here
    // repeats the one there; change both together or the books slide out of their pictures.
    for (int i = 0; i < 5; ++i)
        piece("Scene2Book" + std::to_string(i + 1) + ".png", 283 + 26 * i, 646, 0.5, 0.5, 32, 90,
              [i](Canvas& c) { book(c, i); });

    // The anchor (1, 1) is the top right corner, near the shoulder, so the picture spans x 108 to
    // 174 and y 501 to 587 on the screen. The raised arm below uses (0, 0), its bottom left
    // corner, which is again the shoulder end.
    piece("Scene2GaryOngTanganKanan.png", 174, 267, 1, 1, 66, 86, garyRightArm);
    piece("Scene2GayOngTanganKiri.png", 204, 230, 0, 0, 76, 86, garyLeftArm);
    piece("Scene2GaryOngBadan.png", 195, 186, 0.5, 0.5, 150, 170, garyBody);
    // Anchored at the middle of the bottom edge, by the neck. The face is drawn at x = 186, well
    // to the right of the picture's middle at 153, so the anchor isn't the face's centre line.
    piece("Scene2GaryOngKepala.png", 153, 260, 0.5, 0, 190, 140, garyHead);

    piece("Scene2PimmyMooRambut.png", 876, 241, 0.5, 0.5, 230, 210, girlHair);
    piece("Scene2PimmyMooTanganKanan.png", 835, 270, 1, 1, 61, 90,
          [](Canvas& c) { arm(c, 826, 510, 792, 570, 14); });
    piece("Scene2PimmyMooTanganKiri.png", 875, 267, 0, 1, 63, 89,
          [](Canvas& c) { arm(c, 884, 512, 920, 572, 14); });
    piece("Scene2PimmyMooBadan.png", 839, 188, 0.5, 0.5, 160, 170, girlBody);
    piece("Scene2PimmyMooKepala.png", 862, 265, 0.5, 0, 160, 136, girlHead);

    piece("Scene2LambBadan.png", 511, 383, 0.5, 0.5, 210, 156, lambBody);
    piece("Scene2LambKepala.png", 451, 411, 0.5, 0.5, 136, 104,
          [](Canvas& c) { lambFace(c, 451, 360, 80, -0.7); });

    for (const Kid& k : kKids)
        piece(k.name, k.cx, down(k.cy), 0.5, 0.5, 120, 160, [k](Canvas& c) { kidHead(c, k); });
});

}  // namespace
