// The lamb adventure: a sky, mountains and two strips of water that tile every 1024 px (the
// screen lays three copies side by side and wraps them), wooden boxes floating on the water,
// the lamb's run and jump sheets, the two jump buttons, the timer panel and the game's sounds.
//
// The lamb's frames are 200 x 200 with its hooves 20 px above the frame's bottom edge; the
// screen puts the frame's centre 120 px above a box's centre, so hooves rest exactly on a box
// top (box 150 x 80). A box is 150 wide on slots 190 apart: between two boxes is a 40 px gap of
// water, and the lamb's feet (about 75 px across) stand well inside a box or well over a gap.
#include <cmath>
#include <vector>

#include "kit.h"

namespace {

using namespace ag;

constexpr int kTile = 1024;  // every scenery strip repeats after this many pixels
constexpr int kFrame = 200;  // one lamb frame
constexpr double kLambWidth = 118;
constexpr double kHoofY = 180;  // the hooves' line inside a frame, from its top

constexpr Colour kWaterDeep = rgb(0x2f8fd8);
constexpr Colour kWaterBack = rgb(0x57b4ee);
constexpr Colour kWaterFront = rgb(0x7fd0ff);
constexpr Colour kFoam = rgb(0xeaf8ff);

// A wave line that repeats exactly every kTile px: a sum of sines with whole periods.
double wave(double x, double amplitude, int periods, double phase) {
    return amplitude * std::sin(2 * M_PI * periods * x / kTile + phase);
}

// Draws fn at x and at x -+ kTile, so a shape crossing an edge comes back on the other side.
template <class Fn>
void wrapped(double x, double reach, Fn fn) {
    fn(x);
    if (x - reach < 0) fn(x + kTile);
    if (x + reach > kTile) fn(x - kTile);
}

// --- Scenery ---

void skyStrip(Canvas& c) {
    rect(c, 0, 0, kTile, c.height(), Fill::vertical(pal::skyTop, pal::skyBottom), Line::none());
    sun(c, 820, 130, 62);
    Rng rng(61);
    for (int i = 0; i < 5; ++i) {
        double x = 90 + i * 205 + rng.range(-30, 30), y = 90 + rng.range(0, 170);
        double w = 150 + rng.range(0, 70);
        wrapped(x, w / 2 + 4, [&](double cx) { cloud(c, cx, y, w, w * 0.45); });
    }
}

// Two ranges: far blue peaks with snow, near green ones; both tile.
void mountainStrip(Canvas& c) {
    const double h = c.height();
    auto range = [&](double base, double a1, int p1, double a2, int p2, double phase, Fill fill) {
        shape(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, 0, h);
                for (int x = 0; x <= kTile; x += 8) {
                    double peaks = std::fabs(std::sin(M_PI * p1 * x / kTile + phase));
                    cairo_line_to(cr, x, base - a1 * peaks - wave(x, a2, p2, phase));
                }
                cairo_line_to(cr, kTile, h);
                cairo_close_path(cr);
            },
            fill, Line::none());
    };
    range(300, 190, 3, 16, 7, 0.3, Fill::vertical(rgb(0x9bb8e8), rgb(0xc9dcf5)));
    // Snow caps where the far range is tall.
    {
        Saved s(c);
        cairo_t* cr = c.cr();
        // The snow line wanders a little, as snow lies on real slopes.
        cairo_move_to(cr, 0, 0);
        for (int x = 0; x <= kTile; x += 8)
            cairo_line_to(cr, x, 172 + wave(x, 10, 13, 0.7) + wave(x, 5, 29, 0));
        cairo_line_to(cr, kTile, 0);
        cairo_close_path(cr);
        cairo_clip(cr);
        range(300, 190, 3, 16, 7, 0.3, Fill::solid(withAlpha(pal::white, 0.9)));
    }
    range(400, 120, 4, 14, 9, 1.1, Fill::vertical(rgb(0x8fd16a), rgb(0x5aa83e)));
    range(470, 50, 6, 10, 11, 2.0, Fill::vertical(rgb(0x6fbf4f), rgb(0x4f9e35)));
}

// The water behind the boxes: its waves at about y 40, deep below.
void backWater(Canvas& c) {
    const double h = c.height();
    shape(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, 0, h);
            for (int x = 0; x <= kTile; x += 4)
                cairo_line_to(cr, x, 40 + wave(x, 7, 16, 0) + wave(x, 3, 5, 1));
            cairo_line_to(cr, kTile, h);
            cairo_close_path(cr);
        },
        Fill::vertical(kWaterBack, kWaterDeep), Line::none());
    Rng rng(62);
    for (int i = 0; i < 24; ++i) {
        double x = rng.range(0, kTile), y = rng.range(70, h - 20), w = rng.range(30, 70);
        wrapped(x, w, [&](double cx) {
            stroke(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, cx - w / 2, y),
                        cairo_curve_to(cr, cx - w / 4, y - 5, cx + w / 4, y - 5, cx + w / 2, y);
                },
                3, withAlpha(kFoam, 0.35));
        });
    }
}

// The water in front of the boxes and the lamb: lighter, see-through, with a foamy crest at
// about y 80 (design y 148), so it laps over the lower part of every box.
void frontWater(Canvas& c) {
    const double h = c.height();
    auto crest = [](double x) { return 80 + wave(x, 6, 20, 0.5) + wave(x, 3, 7, 2); };
    PathFn body = [=](cairo_t* cr) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= kTile; x += 4) cairo_line_to(cr, x, crest(x));
        cairo_line_to(cr, kTile, h);
        cairo_close_path(cr);
    };
    shape(c, body, Fill::vertical(withAlpha(kWaterFront, 0.85), withAlpha(kWaterDeep, 0.95)), Line::none());
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, 0, crest(0));
            for (int x = 4; x <= kTile; x += 4) cairo_line_to(cr, x, crest(x));
        },
        6, withAlpha(kFoam, 0.9));
    Rng rng(63);
    for (int i = 0; i < 18; ++i) {
        double x = rng.range(0, kTile), y = rng.range(110, h - 15), w = rng.range(40, 90);
        wrapped(x, w, [&](double cx) {
            stroke(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, cx - w / 2, y),
                        cairo_curve_to(cr, cx - w / 4, y - 6, cx + w / 4, y - 6, cx + w / 2, y);
                },
                4, withAlpha(kFoam, 0.45));
        });
    }
}

// A wooden crate: a frame of darker boards with a cross brace, nails at the corners.
void woodBox(Canvas& c) {
    const double w = c.width(), h = c.height();
    roundRect(c, 4, 4, w - 8, h - 8, 8, Fill::soft(pal::wood));
    Colour dark = shade(pal::wood, -0.22);
    for (double y : {h * 0.36, h * 0.64})
        stroke(
            c, [=](cairo_t* cr) { cairo_move_to(cr, 14, y), cairo_line_to(cr, w - 14, y); }, 2.5,
            withAlpha(dark, 0.7));
    roundRect(c, 4, 4, 18, h - 8, 6, Fill::soft(dark));
    roundRect(c, w - 22, 4, 18, h - 8, 6, Fill::soft(dark));
    stroke(
        c, [=](cairo_t* cr) { cairo_move_to(cr, 24, h - 12), cairo_line_to(cr, w - 24, 12); }, 9, dark);
    roundRect(c, 4, 4, w - 8, h - 8, 8, Fill::none());
    for (double x : {12.0, w - 12})
        for (double y : {13.0, h - 13}) circle(c, x, y, 2.6, Fill::solid(rgb(0x5a3a20)), Line::none());
    // The top board catches the light.
    stroke(
        c, [=](cairo_t* cr) { cairo_move_to(cr, 12, 8), cairo_line_to(cr, w - 12, 8); }, 3,
        withAlpha(pal::white, 0.35));
}

// --- The lamb's sheets ---

// One frame at (ox, oy): the lamb trotting (phase 0..1) or in the air (jumpFrame 0 take-off,
// 1 tucked), its hooves on the frame's kHoofY line when standing.
void lambFrame(Canvas& c, double ox, double oy, double legSwing, double bob, bool eyesClosed,
               bool onGround = true) {
    Saved s(c);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, ox, oy, kFrame, kFrame);
    cairo_clip(cr);
    LambLook look;
    look.legSwing = legSwing;
    look.eyesClosed = eyesClosed;
    // lamb(): the hooves sit about 0.51 x width below the wool's centre.
    double cy = oy + kHoofY - kLambWidth * 0.506 - bob;
    // The shadow only under a lamb on its box: in the air it would float along with the sheet.
    if (onGround)
        ellipse(c, ox + 96, oy + kHoofY + 4, 46, 6, Fill::solid(withAlpha(pal::outline, 0.18)), Line::none());
    lamb(c, ox + 90, cy, kLambWidth, look);
}

void runSheet(Canvas& c) {
    // Reading order: two columns, four rows.
    for (int i = 0; i < 8; ++i) {
        double phase = 2 * M_PI * i / 8;
        lambFrame(c, (i % 2) * kFrame, (i / 2) * kFrame, std::sin(phase), 3 * std::fabs(std::sin(phase)),
                  false);
    }
}

void jumpSheet(Canvas& c) {
    lambFrame(c, 0, 0, 1.0, 4, false, false);       // pushing off, legs apart
    lambFrame(c, kFrame, 0, -1.0, 2, true, false);  // happy in the air, legs stretched the other way
}

// --- Buttons: an arc over boxes shows how far the lamb goes ---

ButtonContent jumpPicture(int boxes) {
    return [boxes](Canvas& c, const ButtonFace& f) {
        const double bw = f.w * 0.17, bh = f.h * 0.2, gap = f.w * 0.07;
        const int slots = boxes + 1;
        const double total = slots * bw + (slots - 1) * gap;
        const double x0 = f.cx - total / 2, by = f.cy + f.h * 0.18;
        for (int i = 0; i < slots; ++i)
            roundRect(c, x0 + i * (bw + gap), by, bw, bh, 4, Fill::soft(pal::wood),
                      Line::of(3, pal::outline));
        const double from = x0 + bw / 2, to = x0 + boxes * (bw + gap) + bw / 2;
        const double top = by - f.h * (boxes == 2 ? 0.62 : 0.38);
        PathFn arc = [=](cairo_t* cr) {
            cairo_move_to(cr, from, by - 6);
            cairo_curve_to(cr, from, top, to, top, to, by - 16);
        };
        stroke(c, arc, 11, withAlpha(pal::outline, 0.35));
        stroke(c, arc, 7, pal::white);
        // The arrow's head, pointing down onto the landing box.
        polygon(c, {to - 12, by - 26, to + 12, by - 26, to, by - 8}, Fill::solid(pal::white), Line::none());
    };
}

// --- Timer panel: a cream plaque with a clock on its left; the time label sits to its right ---

void timerPanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    roundRect(c, 4, 4, w - 8, h - 8, (h - 8) / 2, Fill::vertical(rgb(0x8a5a35), rgb(0x6b4428)));
    const double cx = 32, cy = h / 2, r = 23;
    circle(c, cx, cy, r, Fill::soft(pal::white));
    for (int i = 0; i < 12; i += 3) {
        double a = i * M_PI / 6;
        circle(c, cx + 0.72 * r * std::sin(a), cy - 0.72 * r * std::cos(a), 2.5, Fill::solid(pal::outline),
               Line::none());
    }
    stroke(
        c, [=](cairo_t* cr) { cairo_move_to(cr, cx, cy), cairo_line_to(cr, cx, cy - r * 0.6); }, 4,
        pal::outline);
    stroke(
        c, [=](cairo_t* cr) { cairo_move_to(cr, cx, cy), cairo_line_to(cr, cx + r * 0.45, cy); }, 4,
        pal::red);
}

// --- Sounds ---

Sound jumpSound() {
    Tone t;
    t.freq = 330;
    t.freqEnd = 880;
    t.seconds = 0.22;
    t.attack = 0.01;
    t.release = 0.08;
    t.wave = Wave::Triangle;
    Sound s = tone(t);
    fadeEdges(s, 0.005, 0.02);
    return s;
}

// A plop and a sloppy slide down.
Sound mudSound() {
    Sound s = noise(0.42, 64, 80, 900, 0.01, 0.15, 5, 0.8);
    Tone t;
    t.freq = 260;
    t.freqEnd = 70;
    t.seconds = 0.35;
    t.attack = 0.01;
    t.release = 0.12;
    t.wave = Wave::SoftSquare;
    t.gain = 0.6;
    mixInto(s, tone(t), 0.02);
    lowpass(s, 1200);
    fadeEdges(s, 0.005, 0.03);
    return s;
}

const Register adventureArt([] {
    const std::string dir = "gfx/SceneGameLambAdventure/";
    meets(dir + "Background.png", kAllEdges);  // full bleed
    image(dir + "Background.png", kTile, 768, skyStrip);
    for (const char* strip : {"Gunung.png", "Air2Belakang.png", "Air1Depan.png"})
        meets(dir + strip, kSides | kBottom);  // strips that tile sideways, down to the screen's bottom
    image(dir + "Gunung.png", kTile, 538, mountainStrip);  // y 269: from the bottom up to 538
    image(dir + "Air2Belakang.png", kTile, 228, backWater);
    image(dir + "Air1Depan.png", kTile, 228, frontWater);
    image(dir + "BoxKayu.png", 150, 80, woodBox);
    image(dir + "DombaLari.png", 2 * kFrame, 4 * kFrame, runSheet);
    image(dir + "DombaLompat.png", 2 * kFrame, kFrame, jumpSheet);
    image(dir + "PanelTimer.png", 260, 90, timerPanel);
    // Normal and pressed images of each jump button, on the "On" / "Off" names the screen asks for.
    for (int n : {1, 2}) {
        const Colour colour = n == 1 ? pal::orange : pal::green;
        const int boxes = n == 1 ? 2 : 1;
        for (bool pressed : {false, true})
            image(dir + "Button" + std::to_string(n) + (pressed ? "Off.png" : "On.png"), 190, 130,
                  [=](Canvas& c) {
                      button(c, colour, jumpPicture(boxes), pressed, ButtonShape::RoundedSquare);
                  });
    }
});

const Register adventureSounds([] {
    sound("sfx/title_bermain6.ogg", [] { return speak("Lamb adventure! Jump, little lamb!"); });
    sound("sfx/jump.ogg", jumpSound);
    sound("sfx/lumpur.ogg", mudSound);
    sound("sfx/domba.ogg", [] { return bleat(); });
});

}  // namespace
