// Paint the lamb: the meadow, the board the lambs sit on, the timer bar with its stars, the
// seated lambs in four wool colours (2 x 2 sheets of 100 x 100 frames), their paint splashes,
// and the game's sounds and title voice.
#include <cmath>
#include <string>

#include "kit.h"

namespace {

using namespace ag;

// The four wool colours, far apart in hue and lightness so a child tells them apart at once.
const Colour kWool[4] = {rgb(0xf05a5a), rgb(0xffd23b), rgb(0x3f8ff5), rgb(0x5cc94f)};

// --- Scenery and panels ---

// The meadow alone: pots of paint in the picture looked like colour pickers that do nothing.
void background(Canvas& c) {
    farmBackground(c, 62);
}

// The board: a checked picnic blanket in a wooden frame.
void boardPanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    softShadow(
        c, [=](cairo_t* cr) { pathRoundRect(cr, 10, 14, w - 20, h - 24, 40); }, 0, 6, 8,
        withAlpha(pal::outline, 0.45));
    roundRect(c, 10, 10, w - 20, h - 22, 40, Fill::soft(pal::wood));
    const double in = 26, ix = 10 + in, iy = 10 + in, iw = w - 20 - 2 * in, ih = h - 22 - 2 * in;
    roundRect(c, ix, iy, iw, ih, 24, Fill::solid(rgb(0xfff6e4)), Line::of(3, shade(pal::wood, -0.35)));
    Saved s(c);
    cairo_new_path(c.cr());
    pathRoundRect(c.cr(), ix + 2, iy + 2, iw - 4, ih - 4, 22);
    cairo_clip(c.cr());
    const double cell = 44;
    for (double y = iy; y < iy + ih; y += cell)
        for (double x = ix; x < ix + iw; x += cell) {
            const int k = int((x - ix) / cell) + int((y - iy) / cell);
            if (k % 2 == 0) rect(c, x, y, cell, cell, Fill::solid(rgb(0xcdeec0)), Line::none());
        }
}

// The timer bar: a clock face on the left, the time, then the five star slots.
void timerPanel(Canvas& c) {
    const double w = c.width(), h = c.height();
    roundRect(c, 6, 6, w - 12, h - 14, (h - 14) / 2, Fill::soft(pal::violet));
    const double cx = 30, cy = (h - 8) / 2;
    circle(c, cx, cy, 21, Fill::soft(pal::white));
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, cx, cy - 13);
            cairo_line_to(cr, cx, cy);
            cairo_line_to(cr, cx + 10, cy + 5);
        },
        5, pal::outline);
    // A darker well behind the stars.
    roundRect(c, 312, 16, 206, h - 34, (h - 34) / 2, Fill::solid(shade(pal::violet, -0.3)), Line::none());
}

void scoreStar(Canvas& c, bool lit) {
    const double s = c.width();
    const Colour gold = rgb(0xffd23b);
    shape(
        c, [=](cairo_t* cr) { pathStar(cr, s / 2, s / 2 + 1, s / 2 - 3, s / 4 - 1, 5); },
        lit ? Fill::vertical(rgb(0xfff08a), gold) : Fill::solid(rgb(0x9b8fd0)),
        Line::of(2.5, lit ? pal::outline : shade(pal::violet, -0.5)));
}

// --- The seated lamb: four frames of a little idle loop ---

struct Pose {
    double headTurn;  // degrees
    double headLift;
    bool blink;
};
const Pose kPoses[4] = {{0, 0, false}, {0, 0, true}, {-10, 3, false}, {10, 1, false}};

void seatedLamb(Canvas& c, double ox, double oy, Colour wool, const Pose& pose) {
    LambLook look;
    look.wool = wool;
    look.woolShade = shade(wool, -0.18);
    look.eyesClosed = pose.blink;
    const double cx = ox + 44, cy = oy + 58;  // head and tail both clear of the frame's sides
    // Folded front legs poke out under the wool.
    ellipse(c, cx - 6, oy + 86, 11, 7, Fill::soft(pal::lambFace));
    ellipse(c, cx + 20, oy + 86, 11, 7, Fill::soft(pal::lambFace));
    circle(c, cx - 31, cy - 6, 7, Fill::soft(wool));
    lambWool(c, cx, cy, 66, 49, look);
    Saved s(c);
    const double hx = cx + 24, hy = cy - 18 - pose.headLift;
    cairo_translate(c.cr(), hx, hy);
    cairo_rotate(c.cr(), pose.headTurn * M_PI / 180);
    lambHead(c, 0, 0, 36, look);
}

void lambSheet(Canvas& c, int colour) {
    for (int f = 0; f < 4; ++f) seatedLamb(c, f % 2 * 100, f / 2 * 100, kWool[colour], kPoses[f]);
}

// A splat: a round blob with drops flung around it.
void splash(Canvas& c, int colour) {
    const double s = c.width(), m = s / 2;
    const Colour col = withAlpha(kWool[colour], 0.9);
    Rng rng(900 + colour);
    std::vector<Part> parts;
    parts.push_back({[=](cairo_t* cr) { pathCircle(cr, m, m, s * 0.3); }, Fill::solid(col)});
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * M_PI / 9 + rng.range(-0.2, 0.2);
        const double d = s * rng.range(0.3, 0.42), r = s * rng.range(0.05, 0.09);
        const double x = m + d * std::cos(a), y = m + d * std::sin(a);
        parts.push_back({[=](cairo_t* cr) { pathCircle(cr, x, y, r); }, Fill::solid(col)});
    }
    compound(c, parts, Line::none());
}

const Register paintArt([] {
    const std::string dir = "gfx/SceneGamePaintTheLamb/";
    meets(dir + "Background.png", kAllEdges);  // full bleed
    image(dir + "Background.png", 1024, 768, background);
    image(dir + "PanelDomba.png", 680, 440, boardPanel);
    image(dir + "PanelTimer.png", 540, 100, timerPanel);
    image(dir + "BintangScoreMati.png", 38, 38, [](Canvas& c) { scoreStar(c, false); });
    image(dir + "BintangScoreHidup.png", 38, 38, [](Canvas& c) { scoreStar(c, true); });
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        image(dir + "DombaDuduk" + n + ".png", 200, 200, [k](Canvas& c) { lambSheet(c, k); });
        image(dir + "DombaSplash" + n + ".png", 130, 130, [k](Canvas& c) { splash(c, k); });
    }
});

// --- Sounds ---

// A wet little splat with a bleat-like wobble on top.
Sound paintSplat() {
    Sound s = noise(0.12, 55, 200, 1800, 0.002, 0.06, 25, 0.8);
    mixInto(s, tone({520, 300, 0.22, 0.01, 0.08, 8, 0.5, Wave::Triangle, 11, 0.6}), 0.03);
    fadeEdges(s, 0.002, 0.03);
    return s;
}

const Register paintSounds([] {
    sound("sfx/title_bermain5.ogg", [] { return speak("Paint the lamb! Make all the lambs one colour!"); });
    sound("sfx/touchdomba.ogg", [] {
        // The lamb answers the splash with a short bleat.
        Sound s = bleat(0.42, 600, 2);
        mixInto(s, paintSplat(), 0, 0.35);
        return s;
    });
});

}  // namespace
