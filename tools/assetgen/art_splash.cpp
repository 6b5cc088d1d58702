// The splash (studio logo card, then the brand intro stage with the mascot Mimbo, a singer, the
// letters of "MIMBO" and their ribbon) and the loading screen, with their two sounds.
//
// Canvas coordinates run from the top left; the screens place these pictures in design points
// from the bottom left, so each figure is drawn where its screen position makes the parts meet.
#include <algorithm>
#include <cmath>
#include <utility>

#include "kit.h"

namespace {

using namespace ag;

constexpr Colour kEye = rgb(0x3b2a20);
constexpr Colour kMouth = rgb(0xb8404a);
constexpr Colour kTongue = rgb(0xff8a8a);
constexpr Colour kCream = rgb(0xfff3d6);
constexpr Colour kMimbo = rgb(0xffb43b);
constexpr Colour kMimboFoot = rgb(0xf39a2a);
constexpr Colour kSingerHair = rgb(0x4b2e1f);
constexpr Colour kSingerDress = rgb(0x7a5cff);

double rad(double deg) { return deg * M_PI / 180; }

// --- Faces ---

void openEye(Canvas& c, double x, double y, double rx, double ry) {
    ellipse(c, x, y, rx, ry, Fill::solid(kEye), Line::none());
    circle(c, x + rx * 0.3, y - ry * 0.4, rx * 0.42, Fill::solid(pal::white), Line::none());
    circle(c, x - rx * 0.3, y + ry * 0.45, rx * 0.18, Fill::solid(withAlpha(pal::white, 0.7)), Line::none());
}

// A happy closed eye: an arc bowed upwards.
void happyEye(Canvas& c, double x, double y, double r, double width) {
    stroke(c, [=](cairo_t* cr) { cairo_arc(cr, x, y + r * 0.5, r, rad(200), rad(340)); }, width, kEye);
}

void cheek(Canvas& c, double x, double y, double rx, double ry) {
    ellipse(c, x, y, rx, ry, Fill::solid(withAlpha(pal::cheek, 0.55)), Line::none());
}

// A wide open smile (a D lying on its back) with a tongue.
void openSmile(Canvas& c, double x, double y, double w, double h) {
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, x - w / 2, y);
              cairo_curve_to(cr, x - w * 0.45, y + h * 1.3, x + w * 0.45, y + h * 1.3, x + w / 2, y);
              cairo_close_path(cr);
          },
          Fill::solid(kMouth), Line::of(3, pal::outline));
    Saved s(c);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2, y);
    cairo_curve_to(cr, x - w * 0.45, y + h * 1.3, x + w * 0.45, y + h * 1.3, x + w / 2, y);
    cairo_close_path(cr);
    cairo_clip(cr);
    ellipse(c, x, y + h * 0.95, w * 0.28, h * 0.35, Fill::solid(kTongue), Line::none());
}

// --- Mimbo, the studio's mascot: a round orange bear-chick with a curl on top ---
//
// Both poses share one silhouette (pose 2 sits exactly behind pose 1 until pose 1 hides), so
// only the face and the little arms change, and pose 2's arms stay inside the outline.

constexpr double kMimboCx = 100, kMimboCy = 106, kMimboRx = 86, kMimboRy = 80;

void mimboBody(Canvas& c) {
    const double cx = kMimboCx, cy = kMimboCy;
    // The curl of hair and the ears sit behind the body.
    stroke(c,
           [=](cairo_t* cr) {
               cairo_move_to(cr, cx - 4, cy - kMimboRy + 6);
               cairo_curve_to(cr, cx - 10, cy - kMimboRy - 18, cx + 18, cy - kMimboRy - 22, cx + 12,
                              cy - kMimboRy - 6);
           },
           13, pal::outline);
    stroke(c,
           [=](cairo_t* cr) {
               cairo_move_to(cr, cx - 4, cy - kMimboRy + 6);
               cairo_curve_to(cr, cx - 10, cy - kMimboRy - 18, cx + 18, cy - kMimboRy - 22, cx + 12,
                              cy - kMimboRy - 6);
           },
           6, shade(kMimbo, -0.1));
    for (double side : {-1.0, 1.0}) {
        double ex = cx + side * 56, ey = cy - 58;
        circle(c, ex, ey, 22, Fill::soft(kMimbo));
        circle(c, ex, ey, 11, Fill::solid(rgb(0xff9fae)), Line::none());
    }
    ellipse(c, cx, cy, kMimboRx, kMimboRy, Fill::vertical(rgb(0xffd37e), rgb(0xf59a1e)));
    // Cream belly and a soft shine on the crown.
    ellipse(c, cx, cy + 40, 50, 32, Fill::vertical(pal::white, kCream), Line::none());
    ellipse(c, cx - 30, cy - 52, 22, 9, Fill::solid(withAlpha(pal::white, 0.45)), Line::none(), -20);
}

void mimboNose(Canvas& c) {
    const double cx = kMimboCx, y = kMimboCy + 2;
    ellipse(c, cx, y, 9, 6.5, Fill::vertical(rgb(0x6b4a3a), rgb(0x3b2a20)), Line::none());
    circle(c, cx - 3, y - 2.5, 2.2, Fill::solid(withAlpha(pal::white, 0.7)), Line::none());
}

void mimbo(Canvas& c, bool cheering) {
    const double cx = kMimboCx, cy = kMimboCy;
    if (!cheering) {
        // Arms out to the sides, behind the body.
        for (double side : {-1.0, 1.0})
            ellipse(c, cx + side * 74, cy + 22, 20, 13, Fill::soft(kMimbo), Line::outline(), side * -28);
    }
    mimboBody(c);
    cheek(c, cx - 52, cy + 8, 13, 8);
    cheek(c, cx + 52, cy + 8, 13, 8);
    mimboNose(c);
    if (!cheering) {
        openEye(c, cx - 30, cy - 16, 11, 14);
        openEye(c, cx + 30, cy - 16, 11, 14);
        stroke(c,
               [=](cairo_t* cr) {
                   cairo_arc(cr, cx - 8, cy + 10, 8, rad(20), rad(160));
                   cairo_new_sub_path(cr);
                   cairo_arc(cr, cx + 8, cy + 10, 8, rad(20), rad(160));
               },
               3.5, pal::outline);
    } else {
        happyEye(c, cx - 30, cy - 16, 11, 5);
        happyEye(c, cx + 30, cy - 16, 11, 5);
        openSmile(c, cx, cy + 12, 34, 18);
        // Little fists raised on the chest.
        for (double side : {-1.0, 1.0})
            ellipse(c, cx + side * 50, cy + 30, 15, 13, Fill::soft(kMimbo), Line::outline(), side * 25);
    }
}

// A foot: a plump oval with three toe pads, turned a little outwards.
void mimboFoot(Canvas& c, double turnDeg) {
    double cx = c.width() / 2.0, cy = c.height() / 2.0;
    ellipse(c, cx, cy, 31, 18, Fill::vertical(shade(kMimboFoot, 0.2), shade(kMimboFoot, -0.08)), Line::outline(),
            turnDeg);
    for (int i = -1; i <= 1; ++i) {
        double a = rad(turnDeg);
        double px = cx + i * 13 * std::cos(a), py = cy + 6 + i * 13 * std::sin(a) + std::abs(i) * -2;
        ellipse(c, px, py, 5, 3.5, Fill::solid(rgb(0xffc2b0)), Line::none(), turnDeg);
    }
}

// --- The singer: a girl with two hair buns and a violet dress ---
//
// The body picture is 200 x 320 centred at design (833, 185): canvas y = 345 - design y and
// canvas x = design x - 733. Her arms are separate pictures drawn behind the body; their
// shoulder ends hide under the puffed sleeves at canvas (57, 176) and (171, 174).

constexpr double kSingerCx = 112;

void singerBody(Canvas& c) {
    const double cx = kSingerCx;
    // Legs and shoes.
    for (double side : {-1.0, 1.0}) {
        roundRect(c, cx + side * 22 - 9, 262, 18, 44, 8, Fill::solid(pal::skin));
        ellipse(c, cx + side * 26, 305, 19, 10, Fill::soft(rgb(0xe8505b)));
    }
    // An A-line dress with a scalloped hem.
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - 40, 150);
              cairo_line_to(cr, cx + 40, 150);
              cairo_curve_to(cr, cx + 58, 190, cx + 74, 230, cx + 80, 262);
              const int n = 5;
              for (int i = 0; i < n; ++i) {
                  double x0 = cx + 80 - 160.0 * i / n, x1 = cx + 80 - 160.0 * (i + 1) / n;
                  cairo_curve_to(cr, x0 - 4, 278, x1 + 4, 278, x1, 262);
              }
              cairo_curve_to(cr, cx - 74, 230, cx - 58, 190, cx - 40, 150);
              cairo_close_path(cr);
          },
          Fill::soft(kSingerDress));
    // A hem ribbon and a yellow star on the chest.
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 72, 246);
        cairo_curve_to(cr, cx - 30, 252, cx + 30, 252, cx + 72, 246);
    }, 6, withAlpha(rgb(0xffd93b), 0.9));
    shape(c, [=](cairo_t* cr) { pathStar(cr, cx, 192, 17, 8, 5); }, Fill::vertical(rgb(0xffe97a), pal::orange),
          Line::of(3, pal::outline));
    // White collar.
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - 36, 148);
              cairo_curve_to(cr, cx - 34, 172, cx - 6, 172, cx, 158);
              cairo_curve_to(cr, cx + 6, 172, cx + 34, 172, cx + 36, 148);
              cairo_close_path(cr);
          },
          Fill::solid(pal::white), Line::of(3, pal::outline));
    // Puffed sleeves, which cover the shoulder ends of the arms.
    ellipse(c, cx - 53, 168, 22, 18, Fill::soft(kSingerDress));
    ellipse(c, cx + 57, 168, 22, 18, Fill::soft(kSingerDress));
}

void singerHead(Canvas& c, bool happy) {
    const double cx = kSingerCx, cy = 90, r = 62;
    Fill hair = Fill::soft(kSingerHair);
    // Two buns tied with orange bands.
    for (double side : {-1.0, 1.0}) {
        circle(c, cx + side * 52, cy - 50, 24, hair);
        ellipse(c, cx + side * 38, cy - 36, 12, 7, Fill::soft(pal::orange), Line::outline(), side * -40);
    }
    circle(c, cx, cy, r, Fill::vertical(shade(pal::skin, 0.1), pal::skin));
    // Hair cap with a round fringe.
    shape(c,
          [=](cairo_t* cr) {
              cairo_arc(cr, cx, cy, r * 1.04, rad(170), rad(370));
              cairo_curve_to(cr, cx + r * 0.98, cy - r * 0.1, cx + r * 0.8, cy - r * 0.45, cx + r * 0.5,
                             cy - r * 0.42);
              cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.22, cx + r * 0.05, cy - r * 0.25, cx - r * 0.1,
                             cy - r * 0.4);
              cairo_curve_to(cr, cx - r * 0.35, cy - r * 0.22, cx - r * 0.75, cy - r * 0.3, cx - r * 0.9,
                             cy - r * 0.02);
              cairo_curve_to(cr, cx - r * 1.0, cy + r * 0.1, cx - r * 1.03, cy + r * 0.15, cx - r * 1.02,
                             cy + r * 0.2);
              cairo_close_path(cr);
          },
          hair);
    stroke(c, [=](cairo_t* cr) { cairo_arc(cr, cx, cy, r * 0.86, rad(215), rad(252)); }, 5,
           withAlpha(pal::white, 0.3));
    cheek(c, cx - 38, cy + 26, 11, 7);
    cheek(c, cx + 38, cy + 26, 11, 7);
    if (!happy) {
        // Singing: eyes up, an open round mouth.
        openEye(c, cx - 22, cy + 6, 7, 10);
        openEye(c, cx + 22, cy + 6, 7, 10);
        ellipse(c, cx, cy + 34, 10, 12, Fill::solid(kMouth), Line::of(3, pal::outline));
        ellipse(c, cx, cy + 40, 6, 4, Fill::solid(kTongue), Line::none());
    } else {
        happyEye(c, cx - 22, cy + 6, 9, 4);
        happyEye(c, cx + 22, cy + 6, 9, 4);
        openSmile(c, cx, cy + 28, 30, 14);
    }
}

// An arm of skin from the shoulder through the elbow to an open hand, the hand turned along
// the forearm.
void singerArm(Canvas& c, double sx, double sy, double ex, double ey, double hx, double hy) {
    auto limb = [](double x0, double y0, double x1, double y1) {
        return [=](cairo_t* cr) {
            double len = std::hypot(x1 - x0, y1 - y0), a = std::atan2(y1 - y0, x1 - x0);
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            cairo_translate(cr, x0, y0);
            cairo_rotate(cr, a);
            pathRoundRect(cr, -11, -11, len + 22, 22, 11);
            cairo_set_matrix(cr, &m);
        };
    };
    const double a = std::atan2(hy - ey, hx - ex);
    Fill skin = Fill::vertical(shade(pal::skin, 0.08), shade(pal::skin, -0.04));
    compound(c, {{limb(sx, sy, ex, ey), skin},
                 {limb(ex, ey, hx, hy), skin},
                 {[=](cairo_t* cr) { pathEllipse(cr, hx, hy, 15, 14, a * 180 / M_PI); }, skin},
                 // Thumb and three fingers fanning out past the palm.
                 {[=](cairo_t* cr) {
                      for (int i = -1; i <= 2; ++i) {
                          double fa = a + rad(i * 34 - 14);
                          double reach = i == -1 ? 15 : 17;
                          cairo_new_sub_path(cr);
                          pathEllipse(cr, hx + reach * std::cos(fa), hy + reach * std::sin(fa), 7.5, 5.5,
                                      fa * 180 / M_PI);
                      }
                  },
                  skin}});
    circle(c, hx + 8 * std::cos(a + rad(120)), hy + 8 * std::sin(a + rad(120)), 3,
           Fill::solid(withAlpha(pal::cheek, 0.5)), Line::none());
}

// --- Brand letters ---

// One chunky letter: the glyph fattened by a stroke of its own colour, a brown outline round
// it, a soft shadow below and a glossy band over the top half. The glyph's ink is centred dx
// right of the canvas centre.
constexpr double kLetterFat = 5, kLetterLine = 5;

// The letter's outline path, its ink box centred on (cx, cy).
void letterPath(cairo_t* cr, const std::string& letter, double size, double tiltDeg, double cx, double cy) {
    cairo_select_font_face(cr, "Quicksand", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter.c_str(), &e);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(tiltDeg));
    cairo_move_to(cr, -(e.x_bearing + e.width / 2), -(e.y_bearing + e.height / 2));
    cairo_text_path(cr, letter.c_str());
    cairo_set_matrix(cr, &m);
}

// How far the finished letter (outline included) reaches left and right of its centre.
std::pair<double, double> letterReach(const std::string& letter, double size, double tiltDeg) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    cairo_t* cr = cairo_create(scratch);
    letterPath(cr, letter, size, tiltDeg, 0, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * (kLetterFat + kLetterLine));
    double x0, y0, x1, y1;
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return {-x0, x1};
}

void chunkyLetter(Canvas& c, const std::string& letter, Colour colour, double size, double tiltDeg,
                  double dx = 0) {
    const double cx = c.width() / 2.0 + dx, cy = c.height() / 2.0 - 4;
    const double fat = kLetterFat, line = kLetterLine;
    auto path = [=](cairo_t* cr) { letterPath(cr, letter, size, tiltDeg, cx, cy); };
    softShadow(c, path, 0, 7, 6, withAlpha(pal::outline, 0.45));
    cairo_t* cr = c.cr();
    auto gradient = [&] {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - size * 0.45, 0, cy + size * 0.4);
        Colour top = shade(colour, 0.3), bottom = shade(colour, -0.12);
        cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, 1);
        return p;
    };
    Saved s(c);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    path(cr);
    cairo_set_source_rgba(cr, pal::outline.r, pal::outline.g, pal::outline.b, 1);
    cairo_set_line_width(cr, 2 * (fat + line));
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = gradient();
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 2 * fat);
    cairo_stroke_preserve(cr);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // The gloss stays inside the glyph itself, leaving a rim of plain colour round it.
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    ellipse(c, cx - size * 0.05, cy - size * 0.32, size * 0.55, size * 0.2, Fill::solid(withAlpha(pal::white, 0.35)),
            Line::none(), tiltDeg);
}

// --- Loading screen helpers ---

// The lamb lifting its near front hoof forwards in a hello.
void wavingLamb(Canvas& c, double cx, double cy, double w) {
    double h = w * 0.72;
    double legTop = cy + h * 0.2, legLen = w * 0.36, legW = w * 0.1;
    lambLeg(c, cx - w * 0.2, legTop, legW, legLen);
    lambLeg(c, cx + w * 0.3, legTop, legW, legLen);
    lambLeg(c, cx - w * 0.3, legTop + 2, legW, legLen);
    {
        Saved s(c);
        cairo_translate(c.cr(), cx + w * 0.26, legTop);
        cairo_rotate(c.cr(), rad(-55));
        lambLeg(c, 0, 0, legW, legLen);
    }
    circle(c, cx - w * 0.5, cy - h * 0.1, w * 0.08, Fill::soft(pal::wool));
    lambWool(c, cx, cy, w, h, {});
    lambHead(c, cx + w * 0.5, cy - h * 0.18, w * 0.46, {});
}

// Three short arcs beside a waving hand.
void waveMarks(Canvas& c, double x, double y, double r, double fromDeg) {
    for (int i = 0; i < 2; ++i)
        stroke(c, [=](cairo_t* cr) { cairo_arc(cr, x, y, r + i * 12, rad(fromDeg), rad(fromDeg + 50)); }, 4,
               withAlpha(pal::white, 0.9));
}

// --- Sounds ---

// A bright rising glockenspiel flourish over a warm chord, with the studio's name spoken on it.
Sound studioJingle() {
    Tune t;
    t.bpm = 120;
    t.beats = 4.4;  // the last note rings out before the end, so nothing wraps round
    t.tracks.push_back({Instrument::Glock, notes("C6:0.25 E6:0.25 G6:0.25 C7:0.75 G6:0.25 C7:1.5 -:2"), 0.9, 0.2});
    t.tracks.push_back({Instrument::SoftLead, notes("-:1 C5:1.5 E5:1 -:1.5"), 0.35, -0.2});
    t.tracks.push_back({Instrument::Bass, notes("C3:1 G3:1 C3:1.5 -:1.5"), 0.5, 0});
    Sound s = renderTune(t);
    mixInto(s, chime(), 1.0, 0.5);
    mixVoiceOver(s, speak("Vorna Studio!", {135}), 0.55);
    fadeEdges(s, 0.005, 0.25);
    s.kind = SoundKind::Effect;
    return s;
}

// A bouncy tune for the intro: hops while the clouds and dancers move, a drum fill before the
// letters drop, "Mimbo!" as they land, a sparkle and a final chord with the label.
Sound mimboTune() {
    Tune t;
    t.bpm = 120;  // 0.5 s a beat; the letters land from 3.2 s, i.e. beat 6.4
    t.beats = 11;
    t.tracks.push_back({Instrument::Lead,
                        notes("C5:0.5 E5:0.5 G5:0.5 E5:0.5 F5:0.5 A5:0.5 G5:1 "
                              "E5:0.5 G5:0.5 C6:0.5 B5:0.5 -:2.5 C6:1 -:2"),
                        0.55, 0.1});
    t.tracks.push_back({Instrument::Bass, notes("C3:1 G2:1 F2:1 G2:1 C3:1 G2:1 -:1 C3:1 G2:0.5 C3:1.5 -:1"),
                        0.6, 0});
    t.tracks.push_back({Instrument::HiHat, notes("x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 "
                                                 "x:0.5 x:0.5 x:0.5 x:0.5 -:5"),
                        0.5, 0.3});
    t.tracks.push_back({Instrument::Kick, notes("x:1 x:1 x:1 x:1 x:1 x:1 -:5"), 0.7, 0});
    t.tracks.push_back({Instrument::Snare, notes("-:5 x:0.25 x:0.25 x:0.25 x:0.25 -:5"), 0.45, -0.1});
    t.tracks.push_back({Instrument::Glock, notes("-:7.5 C7:0.25 E7:0.25 G7:0.25 C7:0.25 -:0.5 E6:0.5 G6:0.5 C7:1"),
                        0.55, -0.2});
    Sound s = renderTune(t);
    mixVoiceOver(s, speak("Mimbo!", {150}), 3.25);
    mixInto(s, chime(), 3.6, 0.6);
    fadeEdges(s, 0.005, 0.4);
    s.kind = SoundKind::Effect;
    return s;
}

const Register splashArt([] {
    // The studio logo card: a violet badge with a rounded V and a star, the studio's name below.
    meets("gfx/SceneSplash/SplashVornaStudio.png", kAllEdges);  // full bleed
    image("gfx/SceneSplash/SplashVornaStudio.png", 1024, 768, [](Canvas& c) {
        rect(c, 0, 0, 1024, 768, Fill::vertical(rgb(0xfffaf0), rgb(0xffeed6)), Line::none());
        glow(c, 512, 330, 520, withAlpha(pal::white, 0.9));
        Rng rng(31);
        const Colour dots[] = {pal::pink, pal::yellow, pal::blue, pal::green, pal::violet, pal::orange};
        for (int i = 0; i < 46; ++i) {
            double x = rng.range(0, 1024), y = rng.range(0, 768);
            if (std::hypot(x - 512, (y - 384) * 1.3) < 330) continue;
            circle(c, x, y, rng.range(5, 12), Fill::solid(withAlpha(dots[i % 6], 0.35)), Line::none());
        }
        softShadow(c, [](cairo_t* cr) { pathRoundRect(cr, 397, 190, 230, 230, 56); }, 0, 10, 12,
                   withAlpha(pal::outline, 0.35));
        roundRect(c, 397, 190, 230, 230, 56, Fill::vertical(rgb(0x9b85ff), rgb(0x5f43e0)), Line::of(5, pal::outline));
        roundRect(c, 415, 204, 194, 70, 35, Fill::solid(withAlpha(pal::white, 0.16)), Line::none());
        stroke(c, [](cairo_t* cr) {
            cairo_move_to(cr, 452, 252);
            cairo_line_to(cr, 512, 366);
            cairo_line_to(cr, 572, 252);
        }, 50, pal::outline);
        stroke(c, [](cairo_t* cr) {
            cairo_move_to(cr, 452, 252);
            cairo_line_to(cr, 512, 366);
            cairo_line_to(cr, 572, 252);
        }, 40, pal::white);
        shape(c, [](cairo_t* cr) { pathStar(cr, 592, 214, 34, 15, 5, 12); },
              Fill::vertical(rgb(0xffe97a), pal::orange), Line::of(4, pal::outline));
        TextStyle name;
        name.size = 96;
        name.fill = pal::violet;
        name.outlineWidth = 5;
        text(c, "Vorna Studio", 512, 520, name);
        TextStyle tag;
        tag.size = 30;
        tag.fill = rgb(0xe8892a);
        tag.outlineWidth = 0;
        text(c, "songs and games for little ones", 512, 600, tag);
    });

    // The stage: a sunny sky with soft rays from behind the brand, and far pale hills.
    meets("gfx/SceneSplash/Background1.png", kAllEdges);  // full bleed
    image("gfx/SceneSplash/Background1.png", 1024, 768, [](Canvas& c) {
        rect(c, 0, 0, 1024, 768, Fill::vertical(pal::skyTop, pal::skyBottom), Line::none());
        const double cx = 512, cy = 348;
        {
            Saved s(c);
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            for (int i = 0; i < 16; ++i) {
                double a0 = 2 * M_PI * i / 16, a1 = a0 + M_PI / 16;
                cairo_move_to(cr, cx, cy);
                cairo_line_to(cr, cx + 1200 * std::cos(a0), cy + 1200 * std::sin(a0));
                cairo_line_to(cr, cx + 1200 * std::cos(a1), cy + 1200 * std::sin(a1));
                cairo_close_path(cr);
            }
            cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 60, cx, cy, 760);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.32);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        glow(c, cx, cy, 380, withAlpha(rgb(0xfff6d0), 0.75));
        cloud(c, 90, 90, 170, 70, withAlpha(pal::white, 0.55));
        cloud(c, 950, 130, 190, 78, withAlpha(pal::white, 0.5));
        cloud(c, 860, 300, 120, 50, withAlpha(pal::white, 0.4));
        Rng rng(5);
        for (int i = 0; i < 18; ++i) {
            double x = rng.range(20, 1004), y = rng.range(20, 420);
            double r = rng.range(4, 9);
            shape(c, [=](cairo_t* cr) { pathStar(cr, x, y, r, r * 0.3, 4); }, Fill::solid(withAlpha(pal::white, 0.7)),
                  Line::none());
        }
        hills(c, 505, 26, rgb(0xc4ebae), rgb(0xaee28f), 12);
    });

    // The green ground the mascot and the singer stand on (placed at (512, 143): 0..286 up).
    meets("gfx/SceneSplash/Background2.png", kSides | kBottom);  // the ground runs off the screen
    image("gfx/SceneSplash/Background2.png", 1024, 286, [](Canvas& c) {
        hills(c, 40, 18, rgb(0xaee28f), rgb(0x8fd468), 21);
        hills(c, 96, 20, pal::grassTop, rgb(0x6cb848), 22);
        grass(c, 170, 23);
        Rng rng(24);
        const Colour petals[] = {pal::pink, pal::yellow, pal::white, pal::orange, pal::violet};
        for (int i = 0; i < 12; ++i) {
            double x = rng.range(0.03, 0.97) * 1024, y = rng.range(120, 270);
            // Keep the flowers out from under the dancers' feet.
            if ((x > 40 && x < 260 && y > 150) || (x > 740 && x < 930 && y > 220)) continue;
            flower(c, x, y, rng.range(8, 12), petals[i % 5]);
        }
    });

    // Two frames of a smiling cloud, the second one puffed up a little.
    image("gfx/SceneSplash/Awan.png", 137, 150, [](Canvas& c) {
        for (int f = 0; f < 2; ++f) {
            double oy = f * 75, grow = f ? 1.06 : 1.0;
            double cx = 68.5, cy = oy + 36;
            cloud(c, cx, cy, 110 * grow, 54 * grow, pal::white, Line::outline());
            happyEye(c, cx - 16, cy + 6, 5, 3);
            happyEye(c, cx + 14, cy + 6, 5, 3);
            stroke(c, [=](cairo_t* cr) { cairo_arc(cr, cx - 1, cy + 12, 6, rad(25), rad(155)); }, 3, pal::outline);
            cheek(c, cx - 28, cy + 14, 7, 4);
            cheek(c, cx + 26, cy + 14, 7, 4);
        }
    });

    image("gfx/SceneSplash/Mimbo1.png", 200, 200, [](Canvas& c) { mimbo(c, false); });
    image("gfx/SceneSplash/Mimbo2.png", 200, 200, [](Canvas& c) { mimbo(c, true); });
    image("gfx/SceneSplash/MimboKakiKanan.png", 72, 46, [](Canvas& c) { mimboFoot(c, 8); });
    image("gfx/SceneSplash/MimboKakiKiri.png", 72, 46, [](Canvas& c) { mimboFoot(c, -8); });

    image("gfx/SceneSplash/Nyanyi1.png", 200, 320, [](Canvas& c) {
        singerBody(c);
        singerHead(c, false);
    });
    image("gfx/SceneSplash/Nyanyi2.png", 200, 320, [](Canvas& c) {
        singerBody(c);
        singerHead(c, true);
    });
    // Her right arm reaches out to the left; it turns about (0.9, 0.6), its shoulder end.
    meets("gfx/SceneSplash/NyanyiTanganKanan.png", kRight);  // the shoulder end, under her sleeve
    image("gfx/SceneSplash/NyanyiTanganKanan.png", 160, 64, [](Canvas& c) { singerArm(c, 144, 26, 92, 44, 36, 31); });
    // Her left arm is raised up and out; it turns about (0.15, 0.15), its shoulder end.
    image("gfx/SceneSplash/NyanyiTanganKiri.png", 80, 110, [](Canvas& c) { singerArm(c, 17, 92, 30, 58, 49, 33); });

    // A warm glow with soft rays; it turns behind the letters.
    image("gfx/SceneSplash/GlowMimbo.png", 500, 500, [](Canvas& c) {
        const double cx = 250, cy = 250;
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        for (int i = 0; i < 12; ++i) {
            double a0 = 2 * M_PI * i / 12, a1 = a0 + M_PI / 12;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 250 * std::cos(a0), cy + 250 * std::sin(a0));
            cairo_line_to(cr, cx + 250 * std::cos(a1), cy + 250 * std::sin(a1));
            cairo_close_path(cr);
        }
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 20, cx, cy, 250);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.8, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.93, 0.6, 0.3);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.5, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        glow(c, cx, cy, 240, withAlpha(rgb(0xfff4c8), 0.85));
    });

    // "MIMBO", one chunky letter a file, each tilted its own way. The screen drops the letters
    // centred on fixed x (292, 411, 506, 609, 730) but the glyphs differ in width, so each glyph
    // sits off its picture's centre by what makes the gaps between neighbours equal.
    struct BrandLetter {
        const char* letter;
        Colour colour;
        double tilt;
        double screenX;
    };
    const BrandLetter letters[5] = {
        {"M", pal::red, -6, 292}, {"I", pal::orange, 5, 411}, {"M", pal::green, -3, 506},
        {"B", pal::blue, 6, 609}, {"O", pal::violet, -5, 730},
    };
    const double letterSize = 128;
    std::pair<double, double> reach[5];
    double inkSum = 0;
    for (int i = 0; i < 5; ++i) {
        reach[i] = letterReach(letters[i].letter, letterSize, letters[i].tilt);
        inkSum += reach[i].first + reach[i].second;
    }
    // The word keeps its outer ends where the first and last letters put them.
    const double left = letters[0].screenX - reach[0].first, right = letters[4].screenX + reach[4].second;
    const double gap = (right - left - inkSum) / 4;
    double at = left;
    for (int i = 0; i < 5; ++i) {
        const BrandLetter l = letters[i];
        double inkCentre = at + (reach[i].first + reach[i].second) / 2;
        double dx = inkCentre - l.screenX - (reach[i].second - reach[i].first) / 2;
        at += reach[i].first + reach[i].second + gap;
        // Room for the ink on both sides of the shifted centre, and for the soft shadow.
        int width = static_cast<int>(std::ceil(2 * (std::max(reach[i].first, reach[i].second) + std::fabs(dx)) + 16));
        image("gfx/SceneSplash/Huruf" + std::to_string(i + 1) + ".png", width, 150,
              [l, dx, letterSize](Canvas& c) { chunkyLetter(c, l.letter, l.colour, letterSize, l.tilt, dx); });
    }

    image("gfx/SceneSplash/TM.png", 48, 34, [](Canvas& c) {
        TextStyle st;
        st.size = 24;
        st.outlineWidth = 3;
        st.shadow = false;
        text(c, "TM", 24, 17, st);
    });

    // A ribbon under the letters, revealed from its left end.
    image("gfx/SceneSplash/Label.png", 460, 60, [](Canvas& c) {
        const Colour ribbon = rgb(0xe8505b);
        for (double side : {-1.0, 1.0}) {
            double x0 = side < 0 ? 4 : 456, x1 = side < 0 ? 52 : 408;
            polygon(c, {x0, 14, x1, 14, x1, 56, x0, 56, x0 + (x1 - x0) * 0.35, 35}, Fill::soft(shade(ribbon, -0.22)));
        }
        roundRect(c, 34, 4, 392, 44, 14, Fill::soft(ribbon));
        roundRect(c, 46, 8, 368, 12, 6, Fill::solid(withAlpha(pal::white, 0.22)), Line::none());
        TextStyle st;
        st.size = 27;
        st.outlineWidth = 3;
        st.shadow = false;
        text(c, "SONGS & GAMES", 230, 27, st);
    });
});

const Register loadingArt([] {
    // The farm with Pimmy and the lamb waving; the bar sits at design y 219 (canvas 549) between
    // their feet and the word below it.
    meets("gfx/SceneLoading/BackgroundLoading.png", kAllEdges);  // full bleed
    image("gfx/SceneLoading/BackgroundLoading.png", 1024, 768, [](Canvas& c) {
        sky(c, 0, 0, 1024, 768);
        sun(c, 110, 100, 52);
        cloud(c, 380, 110, 180, 74, withAlpha(pal::white, 0.95));
        cloud(c, 700, 80, 150, 62, withAlpha(pal::white, 0.9));
        cloud(c, 930, 190, 130, 54, withAlpha(pal::white, 0.85));
        hills(c, 360, 24, rgb(0xaee28f), rgb(0x93d174), 41);
        tree(c, 900, 420, 200);
        hills(c, 430, 20, rgb(0x8fd468), rgb(0x72bf4f), 42);
        grass(c, 470, 43);
        fence(c, -10, 200, 500, 70);
        fence(c, 840, 1034, 505, 70);
        Rng rng(44);
        const Colour petals[] = {pal::pink, pal::yellow, pal::violet, pal::white, pal::orange};
        for (int i = 0; i < 14; ++i) {
            double x = rng.range(0.03, 0.97) * 1024, y = rng.range(600, 750);
            if (x > 180 && x < 844 && y < 700) continue;  // leave the word and the bar clear
            flower(c, x, y, rng.range(9, 13), petals[i % 5]);
        }
        PimmyLook look;
        look.armRightDeg = 125;
        look.armLeftDeg = 20;
        look.mouthOpen = true;
        pimmy(c, 370, 500, 300, look);
        waveMarks(c, 448, 262, 24, -70);
        wavingLamb(c, 630, 400, 190);
        waveMarks(c, 752, 470, 16, -50);
        TextStyle st;
        st.size = 64;
        text(c, "Loading...", 512, 650, st);
    });

    // The empty bar: a cream track in a rounded brown-edged frame.
    image("gfx/SceneLoading/Loading1.png", 600, 60, [](Canvas& c) {
        roundRect(c, 5, 5, 590, 50, 25, Fill::vertical(rgb(0xe9dcc6), rgb(0xfff8ea)), Line::of(5, pal::outline));
        roundRect(c, 12, 10, 576, 8, 4, Fill::solid(withAlpha(pal::outline, 0.12)), Line::none());
    });
    // The fill: orange with a shine and soft stripes, inset so the frame's edge stays visible.
    image("gfx/SceneLoading/Loading2.png", 600, 60, [](Canvas& c) {
        auto bar = [](cairo_t* cr) { pathRoundRect(cr, 10, 10, 580, 40, 20); };
        shape(c, bar, Fill::vertical(rgb(0xffc766), pal::appOrange), Line::none());
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        bar(cr);
        cairo_clip(cr);
        for (int x = -20; x < 620; x += 44)
            polygon(c, {double(x), 50, double(x) + 20, 50, double(x) + 44, 10, double(x) + 24, 10},
                    Fill::solid(withAlpha(pal::white, 0.16)), Line::none());
        roundRect(c, 22, 14, 556, 10, 5, Fill::solid(withAlpha(pal::white, 0.45)), Line::none());
    });
});

const Register splashSounds([] {
    sound("sfx/vornastudio.ogg", studioJingle);
    sound("sfx/SplashMimbo.ogg", mimboTune);
});

}  // namespace
