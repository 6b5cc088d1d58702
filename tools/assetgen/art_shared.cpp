// Pictures and the game loop that several screens share: the app title, the maker's logo, the
// home and close buttons, the pastel backdrop and the big box behind dialogs.
#include <cmath>
#include <vector>

#include "kit.h"

namespace {

using namespace ag;

void selectBold(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "Quicksand", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// A word whose letters each take a colour of their own and bob a little up and down, with
// the brown outline round all of them on a soft shadow.
void candyWord(Canvas& c, const std::string& word, double cx, double baseline, double size,
               const std::vector<Colour>& colours, double outline = 5) {
    cairo_t* cr = c.cr();
    std::vector<double> advance;
    double total = 0;
    {
        Saved s(c);
        selectBold(cr, size);
        for (char ch : word) {
            char one[2] = {ch, 0};
            cairo_text_extents_t e;
            cairo_text_extents(cr, one, &e);
            advance.push_back(e.x_advance);
            total += e.x_advance;
        }
    }
    const double x0 = cx - total / 2;
    auto letter = [&](cairo_t* cr, size_t i) {
        double x = x0;
        for (size_t k = 0; k < i; ++k) x += advance[k];
        char one[2] = {word[i], 0};
        double bob = (i % 2 ? -1 : 1) * size * 0.035;
        selectBold(cr, size);
        cairo_move_to(cr, x, baseline + bob);
        cairo_text_path(cr, one);
    };
    PathFn all = [&](cairo_t* cr) {
        for (size_t i = 0; i < word.size(); ++i) letter(cr, i);
    };

    softShadow(c, all, 0, size * 0.07, size * 0.08, withAlpha(pal::outline, 0.45));
    {
        Saved s(c);
        cairo_new_path(cr);
        all(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_source_rgba(cr, pal::outline.r, pal::outline.g, pal::outline.b, 1);
        cairo_stroke(cr);
    }
    for (size_t i = 0; i < word.size(); ++i) {
        Colour col = colours[i % colours.size()];
        shape(
            c, [&](cairo_t* cr) { letter(cr, i); }, Fill::vertical(shade(col, 0.3), shade(col, -0.08)),
            Line::none());
    }
}

// A five-point star with the outline, as a small decoration.
void twinkle(Canvas& c, double cx, double cy, double r, Colour col) {
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, r, r * 0.5, 5, 0); }, Fill::soft(col),
        Line::of(3, pal::outline));
}

// --- The title ---

void titlePicture(Canvas& c) {
    // A ribbon under the name carries the rest of the title.
    const double rx = 118, ry = 128, rw = 364, rh = 60;
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, rx, ry, rw, rh, rh / 2); }, 0, 5, 6,
        withAlpha(pal::outline, 0.35));
    // Ribbon tails behind the band.
    for (int side = -1; side <= 1; side += 2) {
        double x = side < 0 ? rx + 16 : rx + rw - 16;
        double out = side * 52;
        polygon(c,
                {x, ry + 12, x + out, ry + 14, x + out - side * 16, ry + rh / 2 + 8, x + out, ry + rh + 2, x,
                 ry + rh - 2},
                Fill::soft(shade(pal::pink, -0.2)));
    }
    roundRect(c, rx, ry, rw, rh, rh / 2, Fill::soft(pal::pink));
    TextStyle sub;
    sub.size = 40;
    sub.outlineWidth = 3.5;
    sub.shadow = false;
    text(c, "and her Lamb", 300, ry + rh / 2 - 1, sub);

    candyWord(c, "Pimmy", 300, 112, 118, {pal::red, pal::orange, pal::green, pal::blue, pal::violet}, 6);

    twinkle(c, 52, 52, 22, pal::yellow);
    twinkle(c, 556, 38, 17, pal::yellow);
    twinkle(c, 560, 112, 12, pal::orange);
    twinkle(c, 36, 118, 11, pal::orange);
}

// --- The maker's logo ---
// A wordmark, not a badge: the name in violet letters with a star over it and "studio" below,
// straight on the sky. A plate with a drop shadow read as a button, and the logo does nothing.

void logoPicture(Canvas& c) {
    const double w = c.width();
    TextStyle name;
    name.size = 31;
    name.fill = pal::violet;
    name.outlineWidth = 3.5;
    name.shadow = false;
    text(c, "Vorna", w / 2, 40, name);
    TextStyle studio;
    studio.size = 15;
    studio.fill = pal::white;
    studio.outlineWidth = 3;
    studio.shadow = false;
    text(c, "S T U D I O", w / 2, 68, studio);
    twinkle(c, w / 2 + 39, 17, 10, pal::yellow);
}

// --- The pastel backdrop behind dialogs: a soft gradient strewn with faint shapes ---

void dialogBackdrop(Canvas& c) {
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0xffe4f1), rgb(0xdcefff)), Line::none());
    glow(c, w / 2, h * 0.45, h * 0.7, withAlpha(pal::white, 0.55));
    Rng rng(41);
    const Colour tints[] = {pal::pink, pal::yellow, pal::blue, pal::violet, pal::green, pal::orange};
    const double step = 128;
    int k = 0;
    for (double row = 0; row * step * 0.8 < h + step; ++row) {
        for (double col = 0; col * step < w + step; ++col, ++k) {
            double cx = col * step + (static_cast<int>(row) % 2 ? step / 2 : 0) + rng.range(-10, 10);
            double cy = row * step * 0.8 + rng.range(-8, 8);
            Colour t = withAlpha(mix(tints[k % 6], pal::white, 0.35), 0.38);
            switch (k % 3) {
                case 0: {
                    double turn = rng.range(-15, 15);
                    shape(
                        c, [=](cairo_t* cr) { pathStar(cr, cx, cy, 20, 10, 5, turn); }, Fill::solid(t),
                        Line::none());
                    break;
                }
                case 1:
                    shape(
                        c, [=](cairo_t* cr) { pathHeart(cr, cx, cy, 34); }, Fill::solid(t), Line::none());
                    break;
                default:
                    circle(c, cx, cy, 13, Fill::solid(t), Line::none());
                    break;
            }
        }
    }
}

// --- The big dialog box: a wooden frame round a cream card with a stitched edge ---

void dialogBox(Canvas& c) {
    const double w = c.width(), h = c.height();
    const double m = 8, r = 54;
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, m, m + 4, w - 2 * m, h - 2 * m - 4, r); }, 0, 6, 8,
        withAlpha(pal::outline, 0.4));
    roundRect(c, m, m, w - 2 * m, h - 2 * m - 6, r, Fill::soft(pal::orange));
    const double in = 26;
    roundRect(c, m + in, m + in, w - 2 * (m + in), h - 2 * (m + in) - 6, r - 18,
              Fill::vertical(rgb(0xfffbf1), rgb(0xfdecd2)), Line::of(3, shade(pal::orange, -0.35)));
    // A dashed stitch round the frame.
    Saved s(c);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    pathRoundRect(cr, m + 13, m + 13, w - 2 * (m + 13), h - 2 * (m + 13) - 6, r - 9);
    double dash[] = {14, 10};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_stroke(cr);
}

const Register sharedArt([] {
    image("gfx/Title.png", 600, 200, titlePicture);
    image("gfx/LogoVorna.png", 110, 90, logoPicture);
    buttonPair("gfx/ButtonHome", 120, 120, pal::blue, Picto::House);
    buttonPair("gfx/ButtonClose", 110, 110, pal::red, Picto::Close);
    // The play games' way back to the game chooser.
    buttonPair("gfx/ButtonBack", 120, 120, pal::orange, Picto::ArrowBack);
    meets("gfx/Background.png", kAllEdges);  // full bleed
    image("gfx/Background.png", 1024, 768, dialogBackdrop);
    image("gfx/Box.png", 860, 600, dialogBox);
});

// --- The games' loop: bouncier than the main theme, in G major ---

Sound gameplayTheme() {
    Tune t;
    t.bpm = 120;
    t.beats = 64;  // sixteen bars, the eight-bar tune twice: G Em C D | G Em C D-G
    t.tracks.push_back({Instrument::Lead,
                        notes("G5:0.5 B5:0.5 D6:0.5 B5:0.5 G5:1 D5:1 "
                              "E5:0.5 G5:0.5 B5:0.5 G5:0.5 E5:1 -:1 "
                              "C5:0.5 E5:0.5 G5:0.5 E5:0.5 A5:1 G5:1 "
                              "F#5:0.5 G5:0.5 A5:0.5 F#5:0.5 D5:2 "
                              "B5:1 A5:0.5 G5:0.5 A5:1 B5:1 "
                              "G5:1 E5:0.5 G5:0.5 B5:2 "
                              "C6:0.5 B5:0.5 A5:0.5 G5:0.5 E5:1 A5:1 "
                              "F#5:0.5 E5:0.5 D5:0.5 F#5:0.5 G5:2"),
                        0.5, 0.1});
    t.tracks.push_back({Instrument::Glock,
                        notes("-:1.5 D6:0.5 -:1.5 B5:0.5 -:1.5 E6:0.5 -:1.5 G6:0.5 "
                              "-:1.5 E6:0.5 -:1.5 C6:0.5 -:1.5 F#6:0.5 -:1.5 A6:0.5"),
                        0.22, -0.4});
    t.tracks.push_back({Instrument::Bass,
                        notes("G2:0.5 G3:0.5 G2:0.5 G3:0.5 G2:0.5 G3:0.5 D3:0.5 B2:0.5 "
                              "E2:0.5 E3:0.5 E2:0.5 E3:0.5 E2:0.5 E3:0.5 B2:0.5 G2:0.5 "
                              "C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5 G2:0.5 E2:0.5 "
                              "D3:0.5 D4:0.5 D3:0.5 D4:0.5 D3:0.5 A2:0.5 F#2:0.5 D2:0.5"),
                        0.55, -0.1});
    t.tracks.push_back({Instrument::Pad, notes("B3:4 B3:4 C4:4 D4:4 B3:4 B3:4 C4:4 D4:4"), 0.16, -0.3});
    t.tracks.push_back({Instrument::Pad, notes("D4:4 E4:4 E4:4 F#4:4 D4:4 E4:4 G4:4 F#4:4"), 0.14, 0.3});
    t.tracks.push_back({Instrument::Kick, notes("x:1 -:0.5 x:0.5 -:1 x:1"), 0.55, 0});
    t.tracks.push_back({Instrument::Snare, notes("-:1 x:1 -:1 x:0.75 x:0.25"), 0.28, 0.05});
    t.tracks.push_back({Instrument::HiHat, notes("x:0.5 x:0.5 x:0.5 x:0.5"), 0.22, -0.3});
    return renderTune(t);
}

const Register sharedSound([] {
    sound("sfx/gameplay.ogg", gameplayTheme);
    // The play games' clock: a tick for each of the last seconds, a ring when time is up.
    sound("sfx/timetick.ogg", woodBlock);
    sound("sfx/timering.ogg", bell);
});

}  // namespace
