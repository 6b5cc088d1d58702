// The results screen: backdrop, turning light rays, the star panel, six lamb faces from
// sad-but-kind to beaming (each with its filled stars), the replay button and the sounds.
#include <cmath>
#include <string>

#include "kit.h"

namespace {

using namespace ag;

// The panel's star slots and the faces' stars share one row on screen. The panel is centred
// 52 points below the face picture; both pictures place the row from these numbers.
constexpr int kStars = 5;
constexpr double kStarStep = 58, kStarRadius = 25;
constexpr double kStarArc[kStars] = {0, 8, 12, 8, 0};
// Row height above the face picture's top edge, and above the panel's.
constexpr double kFaceRowTop = 168, kPanelRowTop = 226;

double starX(int k, double centreX) {
    return centreX + (k - 2) * kStarStep;
}

const Colour kGold = rgb(0xffd23b);

void bigStar(Canvas& c, double cx, double cy, double r, Fill fill, Line line) {
    std::vector<double> xy;
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double rr = i % 2 ? r * 0.5 : r;
        xy.push_back(cx + rr * std::cos(a));
        xy.push_back(cy + rr * std::sin(a));
    }
    shape(
        c, [xy, r](cairo_t* cr) { pathRoundPolygon(cr, xy, r * 0.08); }, fill, line);
}

// --- Backdrop: a soft glow in the middle. No confetti: it would cheer a lost game the same as a
// won one; the celebration belongs to the stars. ---

void backdrop(Canvas& c) {
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0x9fd8ff), rgb(0xc9b8ff)), Line::none());
    glow(c, w / 2, h / 2, h * 0.75, withAlpha(rgb(0xfff6d8), 0.85));
}

// --- Light rays: soft wedges fading out from the middle ---

void lightRays(Canvas& c) {
    const double s = c.width(), cx = s / 2, cy = s / 2, r = s / 2;
    cairo_t* cr = c.cr();
    Saved sv(c);
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, 1, 1, 0.92, 0.95);
    cairo_pattern_add_color_stop_rgba(fade, 0.45, 1, 0.98, 0.8, 0.55);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, 1, 0.97, 0.75, 0.0);
    cairo_set_source(cr, fade);
    const int rays = 16;
    cairo_new_path(cr);
    for (int i = 0; i < rays; ++i) {
        double a0 = i * 2 * M_PI / rays, a1 = a0 + M_PI / rays * 0.9;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

// --- The star panel: bunting over a cream card, a round window for the face, a shelf of five
// empty star slots and a strip of meadow along the bottom ---

void starPanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    const double bx = 12, by = 16, bw = w - 24, bh = h - 28, r = 46;
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, bx, by + 4, bw, bh, r); }, 0, 6, 8,
        withAlpha(pal::outline, 0.4));
    roundRect(c, bx, by, bw, bh, r, Fill::soft(pal::orange));
    const double in = 18;
    const double ix = bx + in, iy = by + in, iw = bw - 2 * in, ih = bh - 2 * in;
    roundRect(c, ix, iy, iw, ih, r - 14, Fill::vertical(rgb(0xfffbf1), rgb(0xfdeed6)),
              Line::of(3, shade(pal::orange, -0.35)));
    // The meadow strip, clipped to the card.
    {
        Saved sv(c);
        cairo_new_path(c.cr());
        pathRoundRect(c.cr(), ix + 2, iy + 2, iw - 4, ih - 4, r - 16);
        cairo_clip(c.cr());
        shape(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, ix, iy + ih);
                cairo_line_to(cr, ix, iy + ih - 70);
                cairo_curve_to(cr, ix + iw * 0.3, iy + ih - 104, ix + iw * 0.6, iy + ih - 52, ix + iw,
                               iy + ih - 86);
                cairo_line_to(cr, ix + iw, iy + ih);
                cairo_close_path(cr);
            },
            Fill::vertical(pal::grassTop, pal::grassBottom), Line::of(3, shade(pal::grassBottom, -0.25)));
        const Colour petals[] = {pal::pink, pal::yellow, pal::violet, pal::white};
        const double fx[] = {52, 96, 150, 410, 462, 500};
        for (int i = 0; i < 6; ++i) flower(c, fx[i], iy + ih - 34 - (i % 2) * 14, 11, petals[i % 4]);
    }
    // Bunting along the top edge.
    {
        const Colour flags[] = {pal::red, pal::yellow, pal::blue, pal::green, pal::violet, pal::orange};
        auto sag = [=](double x) {
            double t = (x - 40) / (w - 80);
            return 8 + 26 * std::sin(t * M_PI);
        };
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, 40, sag(40));
                for (double x = 40; x <= w - 40; x += 8) cairo_line_to(cr, x, sag(x));
            },
            3, pal::outline);
        int k = 0;
        for (double x = 58; x < w - 50; x += 37, ++k) {
            if (x > 200 && x < 360) continue;  // leave the face window clear
            double y = sag(x);
            polygon(c, {x - 13, sag(x - 13), x + 13, sag(x + 13), x, y + 30}, Fill::soft(flags[k % 6]),
                    Line::of(2.5, pal::outline));
        }
    }
    // The face window.
    // Under the face, which sits 58 points higher; it ends where the star shelf begins.
    const double fcx = w / 2, fcy = 130;
    circle(c, fcx, fcy, 56, Fill::vertical(rgb(0xd9f1ff), rgb(0xbfe4ff)),
           Line::of(4, shade(pal::orange, -0.3)));
    // The shelf with the five empty slots.
    roundRect(c, 112, 186, w - 224, 72, 30, Fill::solid(withAlpha(shade(pal::orange, -0.1), 0.35)),
              Line::of(3, withAlpha(shade(pal::orange, -0.35), 0.8)));
    for (int k = 0; k < kStars; ++k)
        bigStar(c, starX(k, w / 2), kPanelRowTop - kStarArc[k], kStarRadius + 2, Fill::solid(rgb(0xe9d3b0)),
                Line::of(3, shade(rgb(0xe9d3b0), -0.35)));
}

// --- The faces ---

// How a face looks at each result, from 0 (a warm "try again" smile: a small child who lost is
// cheered on, never frowned at) to 5 (beaming).
struct Mood {
    double mouth;   // -1 frown .. 1 big smile
    bool open;      // an open laughing mouth
    bool eyesShut;  // happy closed eyes
    bool worried;   // eyebrows up in the middle
    bool cheeks;
    int sparkles;
};
const Mood kMoods[6] = {
    {0.35, false, false, false, true, 0},   // 0
    {0.4, false, false, false, true, 0},    // 1
    {0.45, false, false, false, true, 0},   // 2
    {0.7, false, false, false, true, 1},    // 3
    {0.9, true, false, false, true, 2},     // 4
    {1.0, true, true, false, true, 4},      // 5
};

void lambFace(Canvas& c, double cx, double cy, const Mood& m) {
    const Colour face = pal::lambFace, light = rgb(0xfff3ea);
    // Ears out to the sides, a little droopy when sad.
    double droop = m.mouth < 0 ? 22 : 0;
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * 62, ey = cy - 4 + droop * 0.4;
        ellipse(c, ex, ey, 30, 14, Fill::soft(face), Line::outline(), side * (14 + droop));
        ellipse(c, ex + side * 2, ey, 18, 7, Fill::solid(rgb(0xf4a3b4)), Line::none(), side * (14 + droop));
    }
    ellipse(c, cx, cy + 6, 46, 52, Fill::soft(face));
    // A woolly fringe over the forehead.
    {
        std::vector<Part> tuft;
        const double lobes[][3] = {
            {-30, -40, 19}, {-12, -50, 21}, {10, -50, 21}, {29, -40, 19}, {0, -34, 18}};
        for (auto& l : lobes) {
            double x = cx + l[0], y = cy + l[1], rr = l[2];
            tuft.push_back({[=](cairo_t* cr) { pathCircle(cr, x, y, rr); }, Fill::soft(pal::wool)});
        }
        compound(c, tuft);
    }
    // Eyes.
    const double eyeY = cy + 2, eyeDx = 18;
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * eyeDx;
        if (m.eyesShut) {
            stroke(
                c, [=](cairo_t* cr) { cairo_arc(cr, ex, eyeY + 4, 8, M_PI * 1.1, M_PI * 1.9); }, 4.5, light);
        } else {
            ellipse(c, ex, eyeY, 9, 11, Fill::solid(pal::white), Line::none());
            double look = m.worried ? 3 : 0;
            circle(c, ex + side * 0.5, eyeY + 2 + look, 5.5, Fill::solid(rgb(0x2b1f1a)), Line::none());
            circle(c, ex + 1.5, eyeY - 1 + look, 2, Fill::solid(pal::white), Line::none());
        }
        if (m.worried)
            stroke(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, ex - side * 4, eyeY - 19);
                    cairo_line_to(cr, ex + side * 10, eyeY - 14);
                },
                3.5, light);
    }
    if (m.cheeks)
        for (int side = -1; side <= 1; side += 2)
            ellipse(c, cx + side * 30, cy + 22, 8, 5, Fill::solid(withAlpha(pal::cheek, 0.85)), Line::none());
    // Nose.
    ellipse(c, cx, cy + 20, 6, 4, Fill::solid(rgb(0x3a2d28)), Line::none());
    // Mouth.
    const double my = cy + 34;
    if (m.open) {
        double mw = 13 + 5 * m.mouth;
        shape(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx - mw, my - 3);
                cairo_curve_to(cr, cx - mw, my + 18, cx + mw, my + 18, cx + mw, my - 3);
                cairo_close_path(cr);
            },
            Fill::solid(rgb(0x8c2f3c)), Line::of(3, light));
        ellipse(c, cx, my + 8, mw * 0.5, 4, Fill::solid(rgb(0xff8fa3)), Line::none());
    } else {
        double mw = 11, bend = 10 * m.mouth;
        stroke(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx - mw, my);
                cairo_curve_to(cr, cx - mw * 0.4, my + bend, cx + mw * 0.4, my + bend, cx + mw, my);
            },
            3.5, light);
    }
    // Twinkles for the happier faces.
    const double spots[][3] = {{-86, -38, 11}, {88, -30, 10}, {-78, 34, 8}, {82, 40, 8}};
    for (int i = 0; i < m.sparkles; ++i)
        shape(
            c,
            [=](cairo_t* cr) {
                pathStar(cr, cx + spots[i][0], cy + spots[i][1], spots[i][2], spots[i][2] * 0.35, 4);
            },
            Fill::solid(kGold), Line::of(2, shade(kGold, -0.4)));
}

void expression(Canvas& c, int result) {
    const double w = c.width();
    {
        // A little smaller than drawn, so its fringe clears the top edge and its chin the shelf.
        Saved s(c);
        cairo_translate(c.cr(), w / 2, 74);
        cairo_scale(c.cr(), 0.86, 0.86);
        lambFace(c, 0, 0, kMoods[result]);
    }
    for (int k = 0; k < result; ++k)
        bigStar(c, starX(k, w / 2), kFaceRowTop - kStarArc[k], kStarRadius,
                Fill::vertical(rgb(0xffe97a), kGold), Line::outline());
}

const Register resultsArt([] {
    meets("gfx/DialogResults/Background.png", kAllEdges);  // full bleed
    image("gfx/DialogResults/Background.png", 1024, 768, backdrop);
    image("gfx/DialogResults/GarisCahaya.png", 800, 800, lightRays);
    image("gfx/DialogResults/PanelBintang.png", 560, 420, starPanel);
    for (int i = 0; i <= 5; ++i)
        image("gfx/DialogResults/Expression" + std::to_string(i) + ".png", 300, 200,
              [i](Canvas& c) { expression(c, i); });
    buttonPair("gfx/DialogResults/ButtonReplay", 128, 128, pal::green, Picto::Replay);
});

// --- Sounds ---

// A whoosh with a rising glitter of small bells over it.
Sound sparkleWhoosh() {
    Sound s = whoosh();
    const double steps[] = {76, 79, 83, 86, 88, 91, 95};
    for (int i = 0; i < 7; ++i) {
        Tone t;
        t.freq = midiToHz(steps[i]);
        t.seconds = 0.22;
        t.attack = 0.004;
        t.release = 0.12;
        t.decay = 9;
        t.gain = 0.35;
        mixInto(s, tone(t), 0.05 + i * 0.045);
    }
    fadeEdges(s, 0.01, 0.05);
    return s;
}

const Register resultsSounds([] {
    sound("sfx/cringresult.ogg", sparkleWhoosh);
    sound("sfx/applause.ogg", applause);
    sound("sfx/lose.ogg", slideDown);
    const char* verdicts[6] = {"Try again!", "Nice try!", "Good!", "Well done!", "Great job!", "Perfect!"};
    for (int i = 0; i <= 5; ++i) {
        std::string text = verdicts[i];
        sound("sfx/result" + std::to_string(i) + ".ogg", [text] { return speak(text); });
    }
});

}  // namespace
