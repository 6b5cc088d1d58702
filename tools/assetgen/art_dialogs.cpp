// The dialogs: the game chooser's board and its six game tiles, the exit card, the parental
// gate (number words, digit buttons, entry strip) and the parents' page with its links.
#include <cmath>
#include <string>
#include <vector>

#include "kit.h"

namespace {

using namespace ag;

// The two ends of the cream face that framedCard paints, so a change here retints the game board,
// the exit card and the gate together. gameTile also starts its icon window from the top colour.
constexpr Colour kCreamTop = rgb(0xfffbf1);
constexpr Colour kCreamBottom = rgb(0xfdecd2);
// Used twice for the one link button: as its face and as the colour of the letter on the white
// disc, so the letter looks cut through to the face. The two uses must stay the same colour.
constexpr Colour kFacebook = rgb(0x4267d6);
constexpr Colour kTwitter = rgb(0x34b3f1);

// Cairo takes radians, and with y growing downwards a positive angle turns clockwise on the
// picture: 90 points down and 270, or -90, points up.
double rad(double deg) {
    return deg * M_PI / 180;
}

// The defaults give white lettering with an outline for coloured faces. An outline of 0 gives
// plain writing, which is how inkStyle and the icon letter use it.
TextStyle textStyle(double size, Colour fill = pal::white, double outline = 3.5, bool shadow = false) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    st.outlineWidth = outline;
    st.shadow = shadow;
    return st;
}

// Plain brown writing, for words an adult reads.
TextStyle inkStyle(double size) {
    return textStyle(size, pal::outline, 0, false);
}

// Text shrunk until it fits `maxWidth`.
void textFit(Canvas& c, const std::string& words, double cx, double cy, double maxWidth, TextStyle st) {
    while (st.size > 8 && measureText(words, st).width > maxWidth) st.size -= 1;
    // The loop ends when the words fit or when the size is 8 or less, so very long words are still
    // drawn, at about size 8, and may run past maxWidth. The style came in by value, so the
    // shrinking never reaches the caller's copy.
    text(c, words, cx, cy, st);
}

// A framed card in the dialogs' look: a coloured frame round a cream face, a dashed stitch
// in the frame and a soft shadow below.
void framedCard(Canvas& c, double x, double y, double w, double h, double r, Colour frame,
                double border = 22) {
    // The shadow goes down first so the frame covers its middle. Its shape ends at y + h, while
    // the frame below is only h - 6 tall, which leaves a strip under the card for the shadow to
    // show in.
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, x, y + 4, w, h - 4, r); }, 0, 6, 8,
        withAlpha(pal::outline, 0.4));
    roundRect(c, x, y, w, h - 6, r, Fill::soft(frame));
    // The face is inset by the border on each side, and the extra 6 matches the frame's shorter
    // height, so the frame is equally wide at top and bottom. The corner radius shrinks with the
    // inset to keep the curves roughly parallel: r 48 with border 22 gives 48 - 15.4 = 32.6. The
    // floor of 8 keeps a wide border from making it negative.
    roundRect(c, x + border, y + border, w - 2 * border, h - 2 * border - 6, std::max(8.0, r - border * 0.7),
              Fill::vertical(kCreamTop, kCreamBottom), Line::of(3, shade(frame, -0.35)));
    // The dash, line width and cap set below would otherwise carry over into whatever is drawn
    // next, so they are kept inside this scope.
    Saved s(c);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // Half the border puts the stitch on the middle line of the frame. With border 24 it runs 12
    // px in from the frame's edge, and its radius is reduced by the same 0.7 rule as the face.
    double m = border / 2;
    pathRoundRect(cr, x + m, y + m, w - 2 * m, h - 2 * m - 6, r - m * 0.7);
    // Round caps lengthen each dash by half the line width at both ends, so with a 3 px line the
    // 14 on, 10 off pattern shows as about 17 on and 7 off.
    double dash[] = {14, 10};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_stroke(cr);
}

// A ribbon banner with folded tails, its band centred on (cx, cy).
void ribbon(Canvas& c, double cx, double cy, double w, double h, Colour colour, const std::string& words,
            double size) {
    // The tails start 18 px inside the band and reach 44 px outwards, so they stick out 26 px past
    // each end: a ribbon 360 wide takes up 412. Leave that room at the sides when placing one.
    // They are drawn before the band, which hides their inner edges.
    const double x = cx - w / 2, y = cy - h / 2;
    for (int side = -1; side <= 1; side += 2) {
        double ex = side < 0 ? x + 18 : x + w - 18;
        double out = side * 44;
        polygon(c,
                {ex, y + 12, ex + out, y + 14, ex + out - side * 14, y + h / 2 + 8, ex + out, y + h + 4, ex,
                 y + h},
                Fill::soft(shade(colour, -0.22)));
    }
    // Drawn between the tails and the band, so that the band throws its shadow onto the tails and
    // looks folded in front of them.
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, x, y, w, h, h / 2); }, 0, 4, 5, withAlpha(pal::outline, 0.3));
    roundRect(c, x, y, w, h, h / 2, Fill::soft(colour));
    // Holding back 40 px leaves 20 at each end, which keeps long words out of the band's fully
    // rounded ends.
    textFit(c, words, cx, cy - 1, w - 40, textStyle(size, pal::white, 3.5));
}

// A five-point star with the outline.
void outlinedStar(Canvas& c, double cx, double cy, double r, Colour col, double turn = 0, double line = 3) {
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, r, r * 0.5, 5, turn); }, Fill::soft(col),
        Line::of(line, pal::outline));
}

// Runs fn with the canvas turned by deg about (cx, cy).
template <class Fn>
void turned(Canvas& c, double cx, double cy, double deg, Fn fn) {
    // Cairo applies the latest transform to a point first, so the three calls read backwards: move
    // (cx, cy) to the origin, turn, move back. In another order the drawing would swing away from
    // its place. fn therefore draws in the usual upright coordinates, and it runs before the scope
    // ends and the turn is undone.
    Saved s(c);
    cairo_translate(c.cr(), cx, cy);
    cairo_rotate(c.cr(), rad(deg));
    cairo_translate(c.cr(), -cx, -cy);
    fn();
}

// ---------------------------------------------------------------------------------------------
// --- Game chooser ---

// The six tiles' icons, each drawn into a window of about 144 x 108 round (cx, cy).

void crayon(Canvas& c, double cx, double cy, double len, double w, double deg, Colour col) {
    // The crayon is built upright and then turned about its middle. The body starts at 0.8 w and
    // the tip's base lies at 0.9 w, so the body covers the joint. The point rises 0.2 w above the
    // nominal length: with w 22 that is 4.4 px more than len.
    turned(c, cx, cy, deg, [&] {
        double top = cy - len / 2;
        polygon(c, {cx - w / 2, top + w * 0.9, cx, top - w * 0.2, cx + w / 2, top + w * 0.9},
                Fill::soft(col));
        roundRect(c, cx - w / 2, top + w * 0.8, w, len - w * 0.8, w * 0.25, Fill::soft(col));
        rect(c, cx - w / 2, top + len * 0.42, w, len * 0.22, Fill::soft(shade(col, 0.45)),
             Line::of(3, pal::outline));
    });
}

void iconColoringBook(Canvas& c, double cx, double cy) {
    // A little picture being coloured: sky, sun, a hill, one crayon stroke still going.
    const double px = cx - 60, py = cy - 40, pw = 88, ph = 76;
    roundRect(c, px, py, pw, ph, 10, Fill::solid(pal::white));
    {
        // The hill and the sky are larger than the page, so they are cut to a shape 2 px inside
        // its edge. The scope closes before the outline and the crayon, which must not be cut.
        Saved s(c);
        cairo_new_path(c.cr());
        pathRoundRect(c.cr(), px + 2, py + 2, pw - 4, ph - 4, 8);
        cairo_clip(c.cr());
        rect(c, px, py, pw, ph * 0.6, Fill::vertical(pal::skyTop, pal::skyBottom), Line::none());
        // The hill is a whole ellipse centred on the page's bottom edge; the clip removes its
        // lower half and the part that passes the left side.
        ellipse(c, px + pw * 0.4, py + ph, pw * 0.75, ph * 0.42, Fill::soft(pal::grassTop),
                Line::of(3, pal::outline));
        circle(c, px + pw * 0.76, py + ph * 0.26, 11, Fill::soft(pal::yellow), Line::of(3, pal::outline));
    }
    // The clipped picture has painted over the page right up to the 2 px inset. This 4 px line
    // reaches 2 px to each side of the page's edge, so it hides the cut border exactly.
    stroke(
        c, [=](cairo_t* cr) { pathRoundRect(cr, px, py, pw, ph, 10); }, 4, pal::outline);
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, px + 14, py + 24);
            cairo_curve_to(cr, px + 30, py + 8, px + 40, py + 40, px + 56, py + 22);
        },
        6, pal::red);
    crayon(c, cx + 40, cy + 4, 86, 22, 28, pal::red);
}

// The white backing is 7 px larger at the points and has a blunter inner ratio, 0.55 against 0.5.
// For r 19 the rim is then 7 px at the points and 14.3 - 9.5 = 4.8 px in the notches; with equal
// ratios the notches would get just 3.5.
void stickerStar(Canvas& c, double cx, double cy, double r, Colour col, double turn) {
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, r + 7, (r + 7) * 0.55, 5, turn); },
        Fill::solid(pal::white));
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, r, r * 0.5, 5, turn); }, Fill::soft(col),
        Line::of(2.5, shade(col, -0.35)));
}

void iconStickerBook(Canvas& c, double cx, double cy) {
    // An open album with stickers on both pages.
    const double w = 124, h = 80, x = cx - w / 2, y = cy - h / 2 + 6;
    // Both pages share the edge at cx, which sits 6 px higher than the outer edges, and this makes
    // the album look open along a spine. Change the two polygons together or a gap appears there.
    polygon(c, {x, y + 6, cx, y, cx, y + h, x, y + h + 6}, Fill::vertical(pal::white, rgb(0xf3ece0)));
    polygon(c, {cx, y, x + w, y + 6, x + w, y + h + 6, cx, y + h}, Fill::vertical(pal::white, rgb(0xf3ece0)));
    stickerStar(c, cx - 32, cy - 2, 19, pal::yellow, -12);
    stickerStar(c, cx + 30, cy + 12, 15, pal::pink, 10);
    // A round sticker with a heart.
    circle(c, cx + 30, cy - 22, 17, Fill::solid(pal::white));
    shape(
        c, [=](cairo_t* cr) { pathHeart(cr, cx + 30, cy - 21, 20); }, Fill::soft(pal::red),
        Line::of(2.5, pal::outline));
    outlinedStar(c, cx - 50, cy - 36, 8, pal::orange, 0, 2.5);
}

// Both faces are drawn inside the turn, so the lamb or the question mark tilts with the card.
// Positions and sizes are given for the upright card.
void card(Canvas& c, double cx, double cy, double w, double h, double deg, bool faceUp) {
    turned(c, cx, cy, deg, [&] {
        roundRect(c, cx - w / 2, cy - h / 2, w, h, 10,
                  faceUp ? Fill::solid(pal::white) : Fill::soft(pal::violet));
        if (faceUp) {
            lambHead(c, cx, cy + 2, w * 0.62);
        } else {
            roundRect(c, cx - w / 2 + 7, cy - h / 2 + 7, w - 14, h - 14, 6, Fill::none(),
                      Line::of(2.5, withAlpha(pal::white, 0.7)));
            text(c, "?", cx, cy, textStyle(38, pal::white, 3));
        }
    });
}

void iconMemory(Canvas& c, double cx, double cy) {
    // The centres are 52 px apart and the cards 58 wide, so they overlap; the face-down one goes
    // first to leave the lamb uncovered.
    card(c, cx - 26, cy + 2, 58, 80, -12, false);
    card(c, cx + 26, cy, 58, 80, 10, true);
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx + 60, cy - 38, 9, 4, 4); }, Fill::solid(pal::yellow),
        Line::none());
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx - 58, cy - 40, 6, 2.5, 4); }, Fill::solid(pal::yellow),
        Line::none());
}

void bubble(Canvas& c, double cx, double cy, double r) {
    circle(c, cx, cy, r, Fill::vertical(withAlpha(pal::white, 0.55), withAlpha(rgb(0xbfe6ff), 0.75)),
           Line::of(2.5, rgb(0x4a90c8)));
    circle(c, cx - r * 0.35, cy - r * 0.35, r * 0.25, Fill::solid(withAlpha(pal::white, 0.95)), Line::none());
}

void iconDayCare(Canvas& c, double cx, double cy) {
    // The lamb's head peeps out of a foamy tub.
    lambHead(c, cx + 2, cy - 14, 58);
    const double tx = cx - 60, tw = 120, top = cy + 14;
    std::vector<Part> foam;
    for (int i = 0; i < 7; ++i) {
        // The puffs stand 16.5 px apart with radius 11, so neighbours overlap, and seven of them
        // run from tx - 1 to tx + 120, the width of the tub. Odd ones sit 5 px higher for an
        // uneven top. The path keeps copies of fx and fy because it runs in compound, after these
        // loop variables are gone.
        double fx = tx + 10 + i * 16.5, fy = top - 2 - (i % 2) * 5;
        foam.push_back(
            {[=](cairo_t* cr) { pathCircle(cr, fx, fy, 11); }, Fill::vertical(pal::white, rgb(0xeaf6ff))});
    }
    compound(c, foam, Line::of(3, pal::outline));
    // Feet under the tub.
    for (double fx : {tx + 22, tx + tw - 22}) circle(c, fx, top + 36, 6, Fill::soft(pal::orange));
    // Painted over the tops of the feet and the bottoms of the foam puffs, so both seem to join
    // the tub. The white rim that follows covers the line where foam and tub meet.
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, tx - 4, top);
            cairo_line_to(cr, tx + tw + 4, top);
            cairo_curve_to(cr, tx + tw, top + 36, tx + tw - 18, top + 34, cx, top + 34);
            cairo_curve_to(cr, tx + 18, top + 34, tx, top + 36, tx - 4, top);
            cairo_close_path(cr);
        },
        Fill::vertical(rgb(0x9fd8ff), rgb(0x4aa8e8)));
    roundRect(c, tx - 8, top - 4, tw + 16, 9, 4.5, Fill::solid(pal::white), Line::of(3, pal::outline));
    bubble(c, cx - 50, cy - 24, 9);
    bubble(c, cx - 38, cy - 42, 6);
    bubble(c, cx + 46, cy - 30, 11);
    bubble(c, cx + 60, cy - 8, 6);
}

void brush(Canvas& c, double cx, double cy, double len, double deg, Colour paint) {
    turned(c, cx, cy, deg, [&] {
        // The parts overlap along the length so no gap can show: the handle starts at 42%, the
        // grey band spans 30% to 46%, and the bristles end at 31%. For len 84 the band runs from
        // 25.2 to 38.6 and the handle starts at 35.3, beneath it.
        double top = cy - len / 2;
        roundRect(c, cx - 5, top + len * 0.42, 10, len * 0.58, 5, Fill::soft(pal::wood));
        rect(c, cx - 9, top + len * 0.3, 18, len * 0.16, Fill::soft(rgb(0xc7ccd2)));
        shape(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx - 9, top + len * 0.31);
                cairo_curve_to(cr, cx - 10, top + len * 0.1, cx - 3, top, cx, top - 4);
                cairo_curve_to(cr, cx + 3, top, cx + 10, top + len * 0.1, cx + 9, top + len * 0.31);
                cairo_close_path(cr);
            },
            Fill::soft(paint));
    });
}

void iconPaintTheLamb(Canvas& c, double cx, double cy) {
    LambLook look;
    look.wool = rgb(0xfff0f6);
    look.woolShade = rgb(0xf2cfe0);
    lamb(c, cx - 14, cy + 2, 70, look);
    // Fresh paint spots on the wool.
    const struct {
        // Offsets from the lamb's centre, which is (cx - 14, cy + 2) in both the lamb call and the
        // loop below. Moving the lamb means changing both, or the paint slides off the wool.
        double dx, dy, r;
        Colour col;
    } spots[] = {{-30, -10, 7, pal::blue},
                 {-10, -16, 6, pal::yellow},
                 {-20, 6, 6, pal::green},
                 {2, 2, 7, pal::violet},
                 {-38, 6, 5, pal::orange}};
    for (auto& s : spots) circle(c, cx - 14 + s.dx, cy + 2 + s.dy, s.r, Fill::soft(s.col), Line::none());
    brush(c, cx + 44, cy - 2, 84, 32, pal::blue);
    circle(c, cx + 34, cy + 36, 5, Fill::soft(pal::blue), Line::of(2, pal::outline));
}

// Unlike the icons, this takes the top left corner, not the centre. In iconLambAdventure a crate
// of side 36 at cy + 6 therefore ends at cy + 42, on top of the grass strip.
void crate(Canvas& c, double x, double y, double s) {
    rect(c, x, y, s, s, Fill::soft(pal::wood));
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_rectangle(cr, x + 6, y + 6, s - 12, s - 12);
            cairo_move_to(cr, x + 8, y + 8);
            cairo_line_to(cr, x + s - 8, y + s - 8);
        },
        4, shade(pal::wood, -0.35));
}

void iconLambAdventure(Canvas& c, double cx, double cy) {
    // A dashed arc shows the jump over the crate.
    {
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 66, cy + 42);
        // The control points are not on the curve: at its middle the arc is near cy - 16, about 22
        // px above the crate's top at cy + 6. Both ends lie at cy + 42, level with the ground.
        // Raise the control points as well if the crate grows.
        cairo_curve_to(cr, cx - 44, cy - 30, cx + 50, cy - 40, cx + 68, cy + 42);
        double dash[] = {7, 8};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgba(cr, pal::outline.r, pal::outline.g, pal::outline.b, 0.45);
        cairo_stroke(cr);
    }
    rect(c, cx - 72, cy + 42, 144, 8, Fill::soft(pal::grassTop), Line::none());
    crate(c, cx + 12, cy + 6, 36);
    LambLook look;
    look.legSwing = 1;
    turned(c, cx - 28, cy - 6, -14, [&] { lamb(c, cx - 32, cy - 8, 46, look); });
}

using IconFn = void (*)(Canvas&, double, double);

struct GameTileArt {
    Colour colour;
    IconFn icon;
    const char* word;
};

// The order is part of the output: entry i becomes ButtonGame(i + 1), so swapping two rows swaps
// which files get their pictures. The table stands above the registrations that refer to it, so it
// is ready before they are built.
const GameTileArt kGameTiles[6] = {
    {pal::orange, iconColoringBook, "Color"}, {pal::pink, iconStickerBook, "Stickers"},
    {pal::violet, iconMemory, "Memory"},      {pal::blue, iconDayCare, "Bath time"},
    {pal::green, iconPaintTheLamb, "Paint"},  {pal::red, iconLambAdventure, "Jump!"},
};

// A tile: the icon in a cream window on the coloured face, its word below.
void gameTile(Canvas& c, const GameTileArt& t, bool pressed) {
    button(
        c, t.colour,
        [&t](Canvas& c, const ButtonFace& f) {
            const double top = f.cy - f.h / 2;
            // The window is 144 px wide, centred on the face and starting 11 px below its top.
            // Everything is measured from f and not from the canvas, so icon and word keep their
            // places on whatever face the button hands over.
            const double wx = f.cx - 72, wy = top + 11, ww = 144, wh = 110;
            roundRect(c, wx, wy, ww, wh, 22, Fill::vertical(kCreamTop, rgb(0xfbeedd)),
                      Line::of(3, shade(t.colour, -0.4)));
            {
                // Icons may draw beyond their window, so they are cut 1.5 px inside it, half of
                // the 3 px border line. The scope has to close before the word is drawn: the
                // window ends at top + 121 and the word is centred at top + 141, where the clip
                // would remove it.
                Saved s(c);
                cairo_new_path(c.cr());
                pathRoundRect(c.cr(), wx + 1.5, wy + 1.5, ww - 3, wh - 3, 21);
                cairo_clip(c.cr());
                t.icon(c, f.cx, wy + wh / 2);
            }
            textFit(c, t.word, f.cx, top + 141, f.w - 24, textStyle(27, pal::white, 3.5));
        },
        pressed, ButtonShape::RoundedSquare);
}

// The board: a green frame, a ribbon across the top and a soft hollow under each tile.
void gameBoard(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The card starts 28 px down to leave room for the ribbon, which is 58 tall and centred at 34
    // and so covers 5 to 63, across the frame's upper edge.
    framedCard(c, 4, 28, w - 8, h - 32, 50, pal::green, 24);
    // Centres of the hollows' grid, which has to match where the tiles are placed. Each hollow is
    // 200 px square against a tile picture of 180, and runs from y - 96 to y + 104, a little low
    // so that it shows more below. Columns 212 apart leave 12 px between hollows, and rows 210
    // apart leave 10.
    const double xs[] = {198, 410, 622}, ys[] = {174, 384};
    for (double y : ys)
        for (double x : xs)
            roundRect(c, x - 100, y - 96, 200, 200, 50, Fill::solid(withAlpha(rgb(0xe9d3b3), 0.6)),
                      Line::none());
    // Grass and flowers along the bottom edge.
    Rng rng(71);
    const Colour petals[] = {pal::pink, pal::yellow, pal::violet, pal::orange};
    for (int i = 0; i < 4; ++i) {
        // Two flowers go to each lower corner, mirrored: 60 and 96 from the left, then w - 96 and
        // w - 60. On the 820 px board the last two land at 724 and 760.
        double x = i < 2 ? 60 + i * 36 : w - 96 + (i - 2) * 36;
        flower(c, x, h - 48 + rng.range(-3, 3), 9, petals[i]);
    }
    ribbon(c, w / 2, 34, 360, 58, pal::violet, "Pick a game!", 36);
}

// ---------------------------------------------------------------------------------------------
// --- Exit dialog ---

void moon(Canvas& c, double cx, double cy, double r) {
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_arc(cr, cx, cy, r, rad(-60), rad(220));
            // The first arc goes clockwise round the bottom of the moon and this one comes back
            // the opposite way along a smaller, shifted circle, which leaves a crescent. A plain
            // cairo_arc here would pass over the top of the small circle instead. Cairo joins the
            // two arcs with a straight line.
            cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.3, r * 0.8, rad(200), rad(-40));
            cairo_close_path(cr);
        },
        Fill::soft(pal::yellow));
}

// The exit dialog's panel: the screen puts it centred on (512, 384), its close button at
// (891, 633) and its two buttons (220 x 100) at y 206. The card reaches up under the close
// button, so the button sits on its corner, and down well below the two buttons, so they stand
// on the cream, not on the frame.
constexpr int kExitPanelW = 780, kExitPanelH = 584;
// Edges of the visible card in the screen's points, where y grows upwards; exitPanel turns them
// into canvas pixels. The left edge is not given because it mirrors the right one.
constexpr double kExitCardTop = 636, kExitCardBottom = 102, kExitCardRight = 886;  // design points

void exitPanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The canvas centre stands for (512, 384) and y is flipped. For the 780 x 584 picture, top is
    // 292 - 252 = 40, bottom is 292 + 282 = 574 and right is 390 + 374 = 764. The card is then
    // mirrored about the centre, from x 16 with a width of 748.
    const double top = h / 2 - (kExitCardTop - 384), bottom = h / 2 + (384 - kExitCardBottom);
    const double right = w / 2 + (kExitCardRight - 512);
    framedCard(c, w - right, top, 2 * right - w, bottom - top, 48, pal::blue, 22);
    ribbon(c, w / 2, top + 8, 380, 58, pal::violet, "Leave the app?", 34);
    // The picture below was laid out on a 700 x 460 canvas centred on the same spot.
    Saved s(c);
    // Shifts by (40, 62) on the present canvas, and this holds to the end of the function, so the
    // numbers below are in the old 700 x 460 space. The closing words at y 326 land at 388, just
    // above the two buttons, whose tops are at 420.
    cairo_translate(c.cr(), (w - 700) / 2, (h - 460) / 2);
    // The lamb dozing on a pillow under the moon.
    glow(c, 350, 210, 170, withAlpha(rgb(0xdde8ff), 0.8));
    ellipse(c, 350, 290, 160, 20, Fill::solid(withAlpha(pal::outline, 0.15)), Line::none());
    roundRect(c, 200, 250, 300, 40, 20, Fill::soft(rgb(0xb8d4ff)));
    LambLook look;
    look.eyesClosed = true;
    // The lamb has to come after the pillow and before the blanket, since each later shape covers
    // part of the one before it.
    lamb(c, 336, 190, 150, look);
    // A blanket over the lamb's legs, with dots.
    shape(
        c,
        [](cairo_t* cr) {
            cairo_move_to(cr, 226, 258);
            cairo_curve_to(cr, 250, 222, 420, 214, 470, 236);
            cairo_line_to(cr, 486, 270);
            cairo_curve_to(cr, 400, 282, 290, 284, 214, 272);
            cairo_close_path(cr);
        },
        Fill::soft(pal::pink));
    for (double x = 262; x < 470; x += 40)
        circle(c, x, 254 - (x - 262) * 0.06, 5, Fill::solid(withAlpha(pal::white, 0.8)), Line::none());
    moon(c, 560, 150, 34);
    outlinedStar(c, 612, 214, 10, pal::yellow);
    outlinedStar(c, 160, 130, 12, pal::yellow);
    outlinedStar(c, 126, 210, 8, pal::orange);
    TextStyle z = textStyle(26, rgb(0xb9c7ff), 3);
    text(c, "z", 462, 150, z);
    z.size = 34;
    text(c, "Z", 486, 122, z);
    z.size = 42;
    text(c, "Z", 468, 90, z);
    text(c, "See you soon!", 350, 326, textStyle(28, pal::outline, 0));
}

// An icon at the left of a wide button, its word filling the rest of the face.
ButtonContent iconAndWord(std::function<void(Canvas&, double, double, double)> icon, const char* word,
                          double iconSize, double textSize) {
    // The returned function runs later, so it keeps its own copies of the settings. Of the word it
    // keeps just the pointer, so pass a string literal or other text that lives as long as the
    // button's drawing.
    return [icon, word, iconSize, textSize](Canvas& c, const ButtonFace& f) {
        double left = f.cx - f.w / 2;
        double ix = left + 16 + iconSize / 2;
        icon(c, ix, f.cy, iconSize);
        // The word gets what the icon leaves, centred in that space and shrunk if needed. On a
        // face 200 wide with a 52 px icon, the icon is centred 42 from the left, the text runs
        // from 74 to 186, and its middle is at 130.
        double tx0 = ix + iconSize / 2 + 6, tx1 = f.cx + f.w / 2 - 14;
        textFit(c, word, (tx0 + tx1) / 2, f.cy - 1, tx1 - tx0, textStyle(textSize, pal::white, 3.5));
    };
}

void doorIcon(Canvas& c, double cx, double cy, double s) {
    // The door is moved left by 0.08 s to make room for the arrow, which is centred 0.42 s to the
    // right and laps over the door's edge.
    const double w = s * 0.62, h = s, x = cx - w / 2 - s * 0.08, y = cy - h / 2;
    roundRect(c, x, y, w, h, 6, Fill::solid(withAlpha(pal::outline, 0.35)), Line::none());
    // The door swung open outwards, showing the dark doorway.
    polygon(c, {x + w * 0.1, y + 4, x + w * 0.78, y - 4, x + w * 0.78, y + h + 4, x + w * 0.1, y + h - 4},
            Fill::solid(pal::white), Line::of(3, shade(pal::violet, -0.45)));
    circle(c, x + w * 0.66, cy, 3.5, Fill::solid(pal::violet), Line::none());
    pictogram(c, Picto::ArrowForward, cx + s * 0.42, cy, s * 0.46, pal::white);
}

void bigStarIcon(Canvas& c, double cx, double cy, double s) {
    outlinedStar(c, cx, cy + 1, s * 0.5, pal::yellow, 0, 3.5);
}

// ---------------------------------------------------------------------------------------------
// --- Parental gate ---

const char* const kNumberWords[5] = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
// Index k stands for the digit k + 1. The tile and the digit that appears in a slot take the same
// entry, so what was tapped can be recognised by its colour; the question card stays in plain ink
// and gives no such hint.
const Colour kDigitColours[5] = {pal::red, pal::orange, pal::green, pal::blue, pal::violet};

void gatePanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    framedCard(c, 4, 22, w - 8, h - 26, 50, pal::violet, 24);
    ribbon(c, w / 2, 32, 320, 54, pal::orange, "For parents", 32);
    text(c, "Tap the numbers in order", w / 2, 80, inkStyle(24));
    // A little padlock beside the ribbon says that this is the grown-ups' door.
    const double lx = w / 2 - 250, ly = 36;
    // The shackle is stroked twice, 9 px dark and then 4 px grey, which leaves a 2.5 px outline on
    // both sides. Its half circle from 180 to 360 degrees passes over the top and ends level with
    // the lock's body.
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, lx, ly - 6, 11, rad(180), rad(360)); }, 9, pal::outline);
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, lx, ly - 6, 11, rad(180), rad(360)); }, 4, rgb(0xc7ccd2));
    roundRect(c, lx - 17, ly - 6, 34, 28, 7, Fill::soft(pal::yellow));
    circle(c, lx, ly + 7, 4, Fill::solid(pal::outline), Line::none());
}

// The strip of three entry slots (their centres 204 apart, as the question cards above).
void entryStrip(Canvas& c) {
    // The slot positions are fixed numbers for a canvas 560 wide, with the middle one at 280. The
    // arrows stand halfway between centres: (76 + 280) / 2 = 178 and (280 + 484) / 2 = 382. If the
    // slots move, the arrows must follow.
    const double w = c.width(), h = c.height();
    roundRect(c, 4, 6, w - 8, h - 12, 36, Fill::vertical(rgb(0xeadfff), rgb(0xd9c9fb)),
              Line::of(4, pal::outline));
    for (double x : {76.0, 280.0, 484.0}) {
        roundRect(c, x - 52, h / 2 - 52, 104, 104, 22, Fill::vertical(pal::white, rgb(0xf7f3ff)),
                  Line::of(3, shade(pal::violet, -0.2)));
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        pathRoundRect(cr, x - 42, h / 2 - 42, 84, 84, 14);
        double dash[] = {8, 7};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgba(cr, 0.48, 0.36, 1.0, 0.45);
        cairo_stroke(cr);
    }
    // Small arrows between the slots: left to right.
    for (double x : {178.0, 382.0})
        pictogram(c, Picto::ArrowForward, x, h / 2, 30, withAlpha(shade(pal::violet, -0.2), 0.7));
}

void questCard(Canvas& c, int k) {
    const double w = c.width(), h = c.height();
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, 6, 6, w - 12, h - 14, 18); }, 0, 4, 4,
        withAlpha(pal::outline, 0.35));
    roundRect(c, 6, 4, w - 12, h - 14, 18, Fill::vertical(pal::white, rgb(0xfff4e2)));
    // The words differ in length, so they are fitted: the 184 px card leaves 148, and a longer
    // word comes out smaller if size 46 is too wide. The middle is raised by 4 because the face
    // stops 10 px above the canvas's bottom edge.
    textFit(c, kNumberWords[k], w / 2, h / 2 - 4, w - 36, inkStyle(46));
}

void digitTile(Canvas& c, int k, bool pressed) {
    button(
        c, kDigitColours[k],
        [k](Canvas& c, const ButtonFace& f) {
            text(c, std::to_string(k + 1), f.cx, f.cy - 2, textStyle(66, pal::white, 4));
        },
        pressed, ButtonShape::RoundedSquare);
}

// Drawn without a background, because the 90 px picture is shown over a white slot 104 px wide on
// the entry strip.
void enteredDigit(Canvas& c, int k) {
    const double w = c.width(), h = c.height();
    TextStyle st = textStyle(76, kDigitColours[k], 4, true);
    text(c, std::to_string(k + 1), w / 2, h / 2, st);
}

void undoIcon(Canvas& c, double cx, double cy, double s) {
    const double r = s * 0.3;
    // The ring is open on the left, between 120 and 210 degrees. The head is placed at the -150
    // end, so the arrow reads as turning anticlockwise, back.
    auto arc = [=](cairo_t* cr) { cairo_arc(cr, cx + s * 0.04, cy + s * 0.04, r, rad(-150), rad(120)); };
    stroke(c, arc, s * 0.16, pal::white);
    // The head hangs on the arc's starting point, worked out from the same centre, radius and
    // angle as the arc. Change -150 in both places or the head comes loose from the ring.
    double ax = cx + s * 0.04 + r * std::cos(rad(-150)), ay = cy + s * 0.04 + r * std::sin(rad(-150));
    polygon(c, {ax - s * 0.2, ay - s * 0.02, ax + s * 0.1, ay - s * 0.16, ax + s * 0.04, ay + s * 0.18},
            Fill::solid(pal::white), Line::none());
}

// ---------------------------------------------------------------------------------------------
// --- Settings ---

// The settings dialog puts its notepad picture (320 x 430) centred on (391, 351) and its link
// buttons in a column at x 225. The page is drawn only right of that column, so no button covers
// the page or its rings; the picture's left part stays clear.
constexpr int kLinkW = 196, kLinkH = 80;
constexpr double kLinkColumnX = 225, kNotepadX = 391;
// The links end at 225 + 98 = 323 and a 12 px gap makes 335; the picture's left edge is at 391 -
// 160 = 231, so the page starts at canvas x 104. The 160 is half the 320 px width given in
// settingsArt and must follow it.
constexpr double kPageLeft = (kLinkColumnX + kLinkW / 2.0 + 12) - (kNotepadX - 160);  // canvas x

void notePage(Canvas& c) {
    const double w = c.width(), h = c.height();
    // At 320 px wide, the page runs from 104 to 316, so pw is 212. The text's middle is 220, 10 px
    // right of the page's own, because the red margin line takes up the left side.
    const double x0 = kPageLeft, pw = w - 4 - x0, mid = x0 + 10 + pw / 2;
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, x0, 10, pw, h - 16, 20); }, 0, 5, 6,
        withAlpha(pal::outline, 0.35));
    roundRect(c, x0, 10, pw, h - 18, 20, Fill::vertical(pal::white, rgb(0xfdf6e8)));
    // Ruled lines and a red margin, as on a school notepad.
    for (double y = 100; y < h - 30; y += 27)
        rect(c, x0 + 14, y, pw - 24, 2, Fill::solid(withAlpha(pal::blue, 0.25)), Line::none());
    rect(c, x0 + 10, 24, 2.5, h - 48, Fill::solid(withAlpha(pal::red, 0.45)), Line::none());
    // Spiral rings across the top.
    for (double x = x0 + 24; x < x0 + pw - 14; x += 30) {
        circle(c, x, 20, 6, Fill::solid(rgb(0xd9c9b0)), Line::of(2.5, pal::outline));
        stroke(
            c, [=](cairo_t* cr) { cairo_arc(cr, x, 14, 9, rad(200), rad(340)); }, 4, rgb(0x9aa4ad));
    }
    TextStyle head = textStyle(22, pal::orange, 3);
    textFit(c, "Dear grown-ups,", mid, 62, pw - 56, head);  // clear of the page's right edge
    const char* const lines[] = {
        "Pimmy and her lamb", "sing and play with", "your little one.", "Every game speaks",
        "and shows the way,", "so no reading is",   "needed at all.",   "Use the buttons to",
        "rate us, find more", "apps or say hello.",
    };
    // Each line sits on its ruled line.
    double y = 100 + 27 - 11;
    // Steps by 27 like the ruling. The first line is centred at 116, 11 above the rule at 127, and
    // the tenth at 359, above the rule at 370. A different ruling step needs the same change here.
    for (const char* line : lines) {
        textFit(c, line, mid, y, pw - 30, inkStyle(17.5));
        y += 27;
    }
}

void thanksPanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, 6, 8, w - 12, h - 16, 34); }, 0, 5, 6,
        withAlpha(pal::outline, 0.35));
    roundRect(c, 6, 6, w - 12, h - 18, 34, Fill::vertical(rgb(0xffb3d6), rgb(0xff85b8)));
    roundRect(c, 18, 18, w - 36, h - 42, 24, Fill::none(), Line::of(3, withAlpha(pal::white, 0.7)));
    // These lines are drawn at their given sizes, without fitting, so longer wording needs a check
    // against the inner border, which leaves 264 px on the 300 px picture.
    text(c, "Thank you", w / 2, 64, textStyle(34, pal::white, 4));
    text(c, "for playing", w / 2, 108, textStyle(28, pal::white, 3.5));
    text(c, "with Pimmy!", w / 2, 144, textStyle(28, pal::white, 3.5));
    for (int side = -1; side <= 1; side += 2)
        shape(
            c, [=](cairo_t* cr) { pathHeart(cr, w / 2 + side * 114, 66, 22); }, Fill::soft(pal::red),
            Line::of(3, pal::outline));
}

void envelopeIcon(Canvas& c, double cx, double cy, double s) {
    const double w = s, h = s * 0.7, x = cx - w / 2, y = cy - h / 2;
    roundRect(c, x, y, w, h, 5, Fill::solid(pal::white), Line::none());
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, x + 4, y + 4);
            cairo_line_to(cr, cx, cy + h * 0.12);
            cairo_line_to(cr, x + w - 4, y + 4);
        },
        3.5, shade(pal::blue, -0.3));
}

void letterIcon(Canvas& c, double cx, double cy, double s, Colour back) {
    circle(c, cx, cy, s / 2, Fill::solid(pal::white), Line::none());
    text(c, "f", cx + 2, cy + 3, textStyle(s * 0.85, back, 0));
}

void birdIcon(Canvas& c, double cx, double cy, double s) {
    const Colour white = pal::white;
    // A round little bird: body, tail, wing, beak and an eye.
    polygon(c, {cx - s * 0.34, cy - s * 0.02, cx - s * 0.56, cy - s * 0.26, cx - s * 0.5, cy + s * 0.12},
            Fill::solid(white), Line::none());
    ellipse(c, cx, cy + s * 0.04, s * 0.38, s * 0.3, Fill::solid(white), Line::none());
    circle(c, cx + s * 0.24, cy - s * 0.18, s * 0.2, Fill::solid(white), Line::none());
    polygon(c, {cx + s * 0.4, cy - s * 0.22, cx + s * 0.56, cy - s * 0.14, cx + s * 0.4, cy - s * 0.08},
            Fill::solid(pal::orange), Line::none());
    circle(c, cx + s * 0.28, cy - s * 0.22, s * 0.05, Fill::solid(pal::outline), Line::none());
    // The wing is a see-through layer of the button's own blue over the white body, so it must
    // come after the body; on its own it would vanish into the face.
    ellipse(c, cx - s * 0.06, cy + s * 0.02, s * 0.2, s * 0.11, Fill::solid(withAlpha(kTwitter, 0.45)),
            Line::none(), -20);
}

// The same symbol is drawn twice, first 2 px lower in a dark see-through shade of the button's
// colour and then in white on top, which gives it a small shadow. It needs a symbol and a colour
// besides the usual icon arguments, so callers wrap it in a lambda.
void pictoIcon(Canvas& c, double cx, double cy, double s, Picto p, Colour col) {
    pictogram(c, p, cx, cy + 2, s, withAlpha(shade(col, -0.45), 0.55));
    pictogram(c, p, cx, cy, s, pal::white);
}

// ---------------------------------------------------------------------------------------------

const Register gameChooserArt([] {
    image("gfx/DialogGame/PanelGame.png", 820, 560, gameBoard);
    for (int i = 0; i < 6; ++i) {
        const std::string stem = "gfx/DialogGame/ButtonGame" + std::to_string(i + 1);
        // The drawing functions keep this reference after the loop has moved on. That works
        // because the table has static storage; a reference to a local copy would be left
        // dangling.
        const GameTileArt& t = kGameTiles[i];
        image(stem + "A.png", 180, 180, [&t](Canvas& c) { gameTile(c, t, false); });
        image(stem + "B.png", 180, 180, [&t](Canvas& c) { gameTile(c, t, true); });
    }
});

const Register exitArt([] {
    image("gfx/DialogExit/PanelExit.png", kExitPanelW, kExitPanelH, exitPanel);
    buttonPair("gfx/DialogExit/ButtonLater", 220, 100, pal::violet, iconAndWord(doorIcon, "Exit", 52, 34),
               ButtonShape::RoundedSquare);
    buttonPair("gfx/DialogExit/ButtonReview", 220, 100, pal::green,
               iconAndWord(bigStarIcon, "Rate us", 50, 32), ButtonShape::RoundedSquare);
});

const Register gateArt([] {
    image("gfx/SceneForParents/PanelPersetujuan.png", 820, 600, gatePanel);
    image("gfx/SceneForParents/PanelKotak.png", 560, 130, entryStrip);
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        // Tiles are named by letter, then 1 for released and 2 for pressed: k = 0 gives
        // ButtonItemA1 and ButtonItemA2 and shows the digit 1, k = 4 gives the E pair and shows 5.
        const std::string letter(1, char('A' + k));
        image("gfx/SceneForParents/Quest" + n + ".png", 184, 104, [k](Canvas& c) { questCard(c, k); });
        image("gfx/SceneForParents/Text" + n + ".png", 90, 90, [k](Canvas& c) { enteredDigit(c, k); });
        image("gfx/SceneForParents/ButtonItem" + letter + "1.png", 110, 110,
              [k](Canvas& c) { digitTile(c, k, false); });
        image("gfx/SceneForParents/ButtonItem" + letter + "2.png", 110, 110,
              [k](Canvas& c) { digitTile(c, k, true); });
    }
    buttonPair("gfx/SceneForParents/ButtonOpen", 220, 100, pal::green,
               iconAndWord([](Canvas& c, double x, double y,
                              double s) { pictoIcon(c, x, y, s, Picto::Check, pal::green); },
                           "Open", 46, 36),
               ButtonShape::RoundedSquare);
    buttonPair(
        "gfx/SceneForParents/ButtonUndo", 90, 90, pal::orange,
        [](Canvas& c, const ButtonFace& f) { undoIcon(c, f.cx, f.cy, std::min(f.w, f.h)); },
        ButtonShape::Round);
});

const Register settingsArt([] {
    image("gfx/DialogSetting/PanelText.png", 320, 430, notePage);
    image("gfx/DialogSetting/PanelThanks.png", 300, 200, thanksPanel);
    // Gives the five link buttons one size, shape, icon size and text size, so they line up as a
    // column. The width here also feeds kPageLeft, so wider links push the notepad's page to the
    // right.
    auto link = [](const char* name, Colour col, std::function<void(Canvas&, double, double, double)> icon,
                   const char* word) {
        buttonPair(std::string("gfx/DialogSetting/Button") + name, kLinkW, kLinkH, col,
                   iconAndWord(icon, word, 36, 25), ButtonShape::RoundedSquare);
    };
    link(
        "Rate", pal::orange, [](Canvas& c, double x, double y, double s) { bigStarIcon(c, x, y, s); },
        "Rate us");
    link(
        "MoreApps", pal::violet,
        [](Canvas& c, double x, double y, double s) { pictoIcon(c, x, y, s, Picto::Grid, pal::violet); },
        "More apps");
    link("Email", pal::blue, envelopeIcon, "E-mail");
    link(
        "Facebook", kFacebook,
        [](Canvas& c, double x, double y, double s) { letterIcon(c, x, y, s, kFacebook); }, "Facebook");
    link("Twitter", kTwitter, birdIcon, "Twitter");
});

const Register dialogSounds([] {
    // The spoken words are the same as those on the board's ribbon in gameBoard; change the two
    // together.
    sound("sfx/title_pilih_bermain.ogg", [] { return speak("Pick a game!"); });
});

}  // namespace
