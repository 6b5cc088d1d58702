// Skies, hills, grass and props, and the small particle sprites.
#include <cmath>

#include "art.h"
#include "edges.h"
#include "rng.h"

namespace ag {

namespace {
constexpr Colour kSun = rgb(0xffd84a);
constexpr Colour kSunEdge = rgb(0xffb43b);
constexpr Colour kLeaf = rgb(0x58b947);
constexpr Colour kFlowerMiddle = rgb(0xffd93b);
}  // namespace

void sky(Canvas& c, double x, double y, double w, double h) {
    rect(c, x, y, w, h, Fill::vertical(pal::skyTop, pal::skyBottom), Line::none());
}

// The glow, the rays and the disc are painted in that order, each over the last. The glow is the
// widest at 2.2r, so leave that much room around the centre.
void sun(Canvas& c, double cx, double cy, double r) {
    glow(c, cx, cy, r * 2.2, withAlpha(rgb(0xfff4c0), 0.8));
    shape(
        c,
        [=](cairo_t* cr) {
            // Twelve thin triangles, 30 degrees apart. The base corners lie at 1.1r, 0.13 radians
            // either side of the ray's axis, so the base passes about 1.09r from the centre and a
            // narrow gap stays between ray and disc. The tip is at 1.55r.
            for (int i = 0; i < 12; ++i) {
                double a = i * M_PI / 6;
                double ca = std::cos(a), sa = std::sin(a), cb = std::cos(a + 0.13), sb = std::sin(a + 0.13),
                       cm = std::cos(a - 0.13), sm = std::sin(a - 0.13);
                pathRoundPolygon(cr,
                                 {cx + cm * r * 1.1, cy + sm * r * 1.1, cx + ca * r * 1.55,
                                  cy + sa * r * 1.55, cx + cb * r * 1.1, cy + sb * r * 1.1},
                                 r * 0.06);
            }
        },
        Fill::solid(withAlpha(kSun, 0.85)), Line::none());
    circle(c, cx, cy, r, Fill::vertical(rgb(0xffe97a), kSunEdge), Line::none());
}

void cloud(Canvas& c, double cx, double cy, double w, double h, Colour colour, Line line) {
    Fill fill = Fill::vertical(colour, mix(colour, rgb(0xd9ecfa), 0.6));
    if (line.width <= 0) {
        shape(
            c, [=](cairo_t* cr) { pathCloud(cr, cx, cy, w, h); }, fill, Line::none());
        return;
    }
    // An outlined cloud needs one outline round the union of its lobes.
    compound(c, {{[=](cairo_t* cr) { pathCloud(cr, cx, cy, w, h); }, fill}}, line);
}

// topY is the middle of the ridge, not its top. The two wave weights add up to 1, so the ridge
// stays within amplitude above or below topY; from there the shape is filled down to the bottom of
// the canvas.
void hills(Canvas& c, double topY, double amplitude, Colour top, Colour bottom, unsigned seed) {
    Rng rng(seed);
    double f1 = rng.range(1.2, 2.2), f2 = rng.range(2.5, 4.0), p1 = rng.range(0, 6.3), p2 = rng.range(0, 6.3);
    double w = c.width(), h = c.height();
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, 0, h);
            // The ridge is made of 64 straight pieces. The faster wave has at most 4 cycles across
            // the canvas, so each cycle gets at least 16 pieces and still looks smooth.
            for (int i = 0; i <= 64; ++i) {
                double x = w * i / 64.0, t = x / w * 2 * M_PI;
                double y = topY - amplitude * (0.65 * std::sin(t * f1 + p1) + 0.35 * std::sin(t * f2 + p2));
                cairo_line_to(cr, x, y);
            }
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
        },
        Fill::vertical(top, bottom), Line::none());
}

void grass(Canvas& c, double topY, unsigned seed) {
    Rng rng(seed);
    double w = c.width(), h = c.height();
    std::vector<double> bumps;
    // 41 values for 40 curves, because curve i reads bumps[i] and bumps[i + 1]. They are drawn
    // before the tufts from the same generator, so changing their number also moves every tuft.
    for (int i = 0; i <= 40; ++i) bumps.push_back(rng.range(-5, 5));
    auto edge = [=](cairo_t* cr) {
        // The path runs 10 pixels past the left, right and bottom of the canvas, which keeps the
        // outline on those sides out of view and leaves only the top edge visible.
        cairo_move_to(cr, -10, h + 10);
        cairo_line_to(cr, -10, topY);
        for (int i = 0; i < 40; ++i) {
            double x0 = w * i / 40.0, x1 = w * (i + 1) / 40.0;
            // Both control points lie 5 to 15 pixels above topY while the ends stay within 1.5 of
            // it, so each piece bulges upwards and meets the next in a small notch.
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.25, topY - 10 + bumps[i], x0 + (x1 - x0) * 0.75,
                           topY - 10 + bumps[i + 1], x1, topY + bumps[i + 1] * 0.3);
        }
        cairo_line_to(cr, w + 10, topY);
        cairo_line_to(cr, w + 10, h + 10);
        cairo_close_path(cr);
    };
    shape(c, edge, Fill::vertical(pal::grassTop, pal::grassBottom),
          Line::of(4, shade(pal::grassBottom, -0.25)));
    // Little tufts scattered over the field, denser nearer the front.
    for (int i = 0; i < 46; ++i) {
        double x = rng.range(10, w - 10), t = rng.unit();
        // y runs from topY + 30 to h - 10. Squaring t puts about half the tufts in the upper
        // quarter of that band; size and stroke width grow with t, so lower tufts look nearer.
        double y = topY + 30 + t * t * (h - topY - 40);
        double s = 5 + 7 * t;
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, x - s, y);
                cairo_line_to(cr, x - s * 0.4, y - s * 1.1);
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + s * 0.1, y - s * 1.5);
                cairo_move_to(cr, x + s, y);
                cairo_line_to(cr, x + s * 0.5, y - s * 1.1);
            },
            2.5 + t, shade(pal::grassBottom, -0.12));
    }
}

void flower(Canvas& c, double cx, double cy, double r, Colour petals) {
    std::vector<Part> parts;
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees, which points up because y grows downwards, then steps by 72
        // degrees. A petal reaches 0.55r + 0.45r = r from the centre, before its outline.
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        double px = cx + r * 0.55 * std::cos(a), py = cy + r * 0.55 * std::sin(a);
        parts.push_back({[=](cairo_t* cr) { pathCircle(cr, px, py, r * 0.45); }, Fill::soft(petals)});
    }
    compound(c, parts, Line::of(3, pal::outline));
    // Must come after the petals: they leave a hole of up to about 0.13r at the centre, which this
    // disc covers.
    circle(c, cx, cy, r * 0.32, Fill::soft(kFlowerMiddle), Line::of(3, pal::outline));
}

// For a height of 100 the trunk rises to 50 and the crown spans about 34 to 104 above baseY, so
// the crown hides the trunk's top and goes slightly over the given height.
void tree(Canvas& c, double cx, double baseY, double height) {
    double tw = height * 0.14;
    roundRect(c, cx - tw / 2, baseY - height * 0.5, tw, height * 0.5, tw * 0.3, Fill::soft(pal::wood));
    double r = height * 0.26, my = baseY - height * 0.64;
    std::vector<Part> crown;
    // Each row is a lobe's x offset, y offset and radius, all in units of r.
    const double lobes[][3] = {
        {0, -0.55, 1.0}, {-0.8, 0.1, 0.85}, {0.8, 0.1, 0.85}, {-0.35, 0.35, 0.8}, {0.35, 0.35, 0.8}};
    for (auto& l : lobes) {
        double x = cx + l[0] * r, y = my + l[1] * r, rr = l[2] * r;
        crown.push_back({[=](cairo_t* cr) { pathCircle(cr, x, y, rr); }, Fill::soft(kLeaf)});
    }
    compound(c, crown);
    for (int i = 0; i < 3; ++i)
        circle(c, cx + (i - 1) * r * 0.6, my + (i == 1 ? -0.25 : 0.25) * r, r * 0.12, Fill::soft(pal::red),
               Line::of(3, pal::outline));
}

// height must be above zero, since the picket spacing comes from it and the loop would otherwise
// not advance. The rails go first so the pickets cover them.
void fence(Canvas& c, double x0, double x1, double baseY, double height) {
    Fill wood = Fill::soft(pal::wood);
    roundRect(c, x0, baseY - height * 0.75, x1 - x0, height * 0.14, 5, wood);
    roundRect(c, x0, baseY - height * 0.38, x1 - x0, height * 0.14, 5, wood);
    double step = height * 0.7;
    // A picket is 0.1 height wide on each side of x, so these limits keep the first 0.11 height
    // inside x0 and the last at least 0.04 height inside x1.
    for (double x = x0 + step * 0.3; x < x1 - step * 0.2; x += step) {
        double pw = height * 0.2;
        shape(
            c,
            [=](cairo_t* cr) {
                pathRoundPolygon(cr,
                                 {x - pw / 2, baseY, x - pw / 2, baseY - height * 0.85, x, baseY - height,
                                  x + pw / 2, baseY - height * 0.85, x + pw / 2, baseY},
                                 4);
            },
            wood);
    }
}

// Paints from back to front, so the order of the calls decides what covers what. Hills and grass
// make their own generators from seed + 1 to seed + 3, so extra draws inside them do not disturb
// the clouds or flowers here.
void farmBackground(Canvas& c, unsigned seed) {
    Rng rng(seed);
    double w = c.width(), h = c.height();
    sky(c, 0, 0, w, h);
    sun(c, w * 0.9, h * 0.28, h * 0.058);  // below the corner buttons and clear of the top bars
    for (int i = 0; i < 4; ++i) {
        double cw = rng.range(0.14, 0.2) * w;
        cloud(c, w * (0.32 + 0.19 * i) + rng.range(-20, 20), h * rng.range(0.1, 0.28), cw, cw * 0.45,
              withAlpha(pal::white, 0.95));
    }
    // The far ridge goes no lower than 0.61h and the near one no higher than 0.615h, so the two
    // never cross. Keep that gap when changing the heights.
    hills(c, h * 0.56, h * 0.05, rgb(0xaee28f), rgb(0x93d174), seed + 1);
    hills(c, h * 0.66, h * 0.045, rgb(0x8fd468), rgb(0x72bf4f), seed + 2);
    tree(c, w * 0.86, h * 0.7, h * 0.3);
    grass(c, h * 0.74, seed + 3);
    fence(c, -10, w * 0.42, h * 0.8, h * 0.1);
    const Colour petals[] = {pal::pink, pal::yellow, pal::violet, pal::white, pal::orange};
    // Nine flowers over five colours: the first four colours appear twice and orange once.
    for (int i = 0; i < 9; ++i)
        flower(c, rng.range(0.05, 0.95) * w, rng.range(0.84, 0.97) * h, rng.range(9, 14), petals[i % 5]);
}

// --- Particle sprites ---

void sparkle(Canvas& c, Colour colour) {
    // Everything fades out inside the edge margin, so the sprite never shows a square border.
    double s = std::min(c.width(), c.height()) - 2 * (kEdgeMargin + 1), cx = c.width() / 2.0,
           cy = c.height() / 2.0;
    // s has to be positive, so the canvas's shorter side must exceed twice kEdgeMargin + 1.
    glow(c, cx, cy, s * 0.5, withAlpha(colour, 0.55));
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, s * 0.48, s * 0.1, 4); }, Fill::solid(colour),
        Line::none());
    circle(c, cx, cy, s * 0.12, Fill::solid(pal::white), Line::none());
}

// Keeps the same margin as sparkle, but uses the colour's own alpha, so the caller sets the
// strength.
void softGlow(Canvas& c, Colour colour) {
    double s = std::min(c.width(), c.height()) - 2 * (kEdgeMargin + 1);
    glow(c, c.width() / 2.0, c.height() / 2.0, s * 0.5, colour);
}

void star(Canvas& c, double cx, double cy, double r, Fill fill, Line line) {
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, r, r * 0.5, 5); }, fill, line);
}

}  // namespace ag
