// The song's figures and the part registration they share.
#include <cmath>

#include "art_song.h"

namespace ag::song {

namespace {

// The list is built on the first call, so pieces can be registered from other files' global
// initialisers in whatever order those run.
std::vector<Placement>& placementList() {
    static std::vector<Placement> list;
    return list;
}

}  // namespace


// The translation makes the w x h canvas a window onto the whole screen. A 200 x 100 picture
// anchored at (0.5, 0) on design point (512, 100) has left 412 and top 668 - 100 = 568, so screen
// point (512, 668) lands on (100, 100), the middle of its bottom edge.
void piece(const std::string& name, double x, double y, double ax, double ay, int w, int h,
           std::function<void(Canvas&)> draw) {
    Placement p{kDir + name, x, y, ax, ay, w, h};
    // The list and the drawing callback each keep their own copy of the placement, so the callback
    // stays valid when the vector grows and moves its elements.
    placementList().push_back(p);
    image(p.path, w, h, [p, draw = std::move(draw)](Canvas& c) {
        Saved s(c);
        cairo_translate(c.cr(), -p.left(), -p.top());
        draw(c);
    });
}

// This is the live list in order of registration, repeats included. A later piece() call may
// reallocate it, so don't hold references to its elements across one.
const std::vector<Placement>& placements() { return placementList(); }

double rad(double deg) { return deg * M_PI / 180; }

// The highlights are not mirrored between left and right eyes: the large one sits up and to the
// right in both, so the light seems to come from one side.
void eye(Canvas& c, double x, double y, double rx, double ry) {
    ellipse(c, x, y, rx, ry, Fill::solid(kEye), Line::none());
    circle(c, x + rx * 0.32, y - ry * 0.38, rx * 0.4, Fill::solid(pal::white), Line::none());
    circle(c, x - rx * 0.3, y + ry * 0.45, rx * 0.16, Fill::solid(withAlpha(pal::white, 0.7)), Line::none());
}

// The spread is measured from the middle to each cheek, so the cheeks' centres lie twice that far
// apart.
void cheeks(Canvas& c, double cx, double cy, double r, double spread) {
    for (double side : {-1.0, 1.0})
        ellipse(c, cx + side * spread, cy, r, r * 0.62, Fill::solid(withAlpha(pal::cheek, 0.6)), Line::none());
}

// The y given is the level of the open mouth's corners, and the mouth hangs about 0.56 w below it.
void smile(Canvas& c, double x, double y, double w, bool open) {
    if (open) {
        auto mouth = [=](cairo_t* cr) {
            cairo_move_to(cr, x - w / 2, y);
            cairo_curve_to(cr, x - w * 0.45, y + w * 0.75, x + w * 0.45, y + w * 0.75, x + w / 2, y);
            cairo_close_path(cr);
        };
        shape(c, mouth, Fill::solid(kMouth), Line::of(3, pal::outline));
        // The tongue reaches 0.73 w below the corners, deeper than the mouth itself, so the same
        // path is used again as a clip to cut it off at the lower lip.
        Saved s(c);
        cairo_new_path(c.cr());
        mouth(c.cr());
        cairo_clip(c.cr());
        ellipse(c, x, y + w * 0.55, w * 0.3, w * 0.18, Fill::solid(kTongue), Line::none());
        return;
    }
    // Cairo's angles grow clockwise on screen because y points down, so 30 to 150 degrees is the
    // bottom of the circle and the ends turn up. The width stops shrinking at 3 once w falls below
    // 25.
    stroke(c, [=](cairo_t* cr) { cairo_arc(cr, x, y - w * 0.35, w * 0.55, rad(30), rad(150)); },
           std::max(3.0, w * 0.12), pal::outline);
}

void groundShadow(Canvas& c, double cx, double cy, double rx, double ry, Colour colour) {
    cairo_t* cr = c.cr();
    Saved s(c);
    // The shadow is a unit circle stretched to rx by ry, so neither may be zero: cairo rejects a
    // matrix it can't invert. The scaling must come before cairo_set_source, which ties the
    // gradient to the coordinates in force at that moment.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(p, 0.6, colour.r, colour.g, colour.b, colour.a * 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// --- Pimmy ---

void girlFace(Canvas& c, double cx, double cy, double r, double turn, bool singing) {
    Fill hair = Fill::soft(pal::hair);
    // Face, then a hair cap over the crown with a fringe; looking aside moves the
    // features and the fringe's parting that way.
    circle(c, cx, cy, r, Fill::vertical(shade(pal::skin, 0.12), pal::skin));
    // Her hair covers her ears, as on the model sheet: a turned face shows none.
    double fx = cx + turn * r * 0.22;
    // The arc runs over the crown from the left temple to the right, then the curves come back
    // leftwards as the fringe. Only the points built on fx move with the turn; both ends stay tied
    // to cx, so the hair still meets the head's sides.
    shape(c,
          [=](cairo_t* cr) {
              cairo_arc(cr, cx, cy, r * 1.06, rad(160), rad(380));
              cairo_curve_to(cr, cx + r * 0.98, cy - r * 0.1, cx + r * 0.8, cy - r * 0.42, fx + r * 0.5,
                             cy - r * 0.44);
              // This curve ends at the parting, the highest point of the fringe. With r = 100 and
              // turn -1, fx is 22 left of the centre and the parting 24 left.
              cairo_curve_to(cr, fx + r * 0.28, cy - r * 0.3, fx + r * 0.12, cy - r * 0.34, fx - r * 0.02,
                             cy - r * 0.52);
              cairo_curve_to(cr, fx - r * 0.28, cy - r * 0.3, fx - r * 0.66, cy - r * 0.36, cx - r * 0.86,
                             cy - r * 0.05);
              cairo_curve_to(cr, cx - r * 0.95, cy + r * 0.1, cx - r * 1.0, cy + r * 0.2, cx - r * 1.02,
                             cy + r * 0.3);
              cairo_close_path(cr);
          },
          hair);
    stroke(c, [=](cairo_t* cr) { cairo_arc(cr, cx, cy, r * 0.86, rad(212), rad(248)); }, r * 0.08,
           withAlpha(pal::white, 0.35));
    pimmyBow(c, cx, cy, r);

    double ey = cy + r * 0.14;
    eye(c, fx - r * 0.34, ey, r * 0.11, r * 0.16);
    eye(c, fx + r * 0.34, ey, r * 0.11, r * 0.16);
    cheeks(c, fx, cy + r * 0.42, r * 0.16, r * 0.6);
    ellipse(c, fx, cy + r * 0.33, r * 0.06, r * 0.045, Fill::solid(shade(pal::skin, -0.15)), Line::none());
    smile(c, fx, cy + r * 0.55, r * (singing ? 0.36 : 0.34), singing);
}

// girlFace() doesn't call this, so each scene adds the pigtails itself, and whichever is drawn
// later covers the other.
void pigtail(Canvas& c, double x, double y, double r, double angleDeg) { pimmyPigtail(c, x, y, r, angleDeg); }

void dress(Canvas& c, double cx, double top, double r, double hemLean) {
    double h = r * 1.6;
    // Only the skirt and hem take the lean; the neck stays at cx, so the dress swings without
    // leaving the body.
    double lean = hemLean * r * 0.25;
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - r * 0.44, top);
              cairo_line_to(cr, cx + r * 0.44, top);
              cairo_curve_to(cr, cx + r * 0.62, top + h * 0.35, cx + r * 0.95 + lean, top + h * 0.7,
                             cx + r * 1.0 + lean, top + h * 0.92);
              const int n = 4;
              // The scallops run right to left because the path has just come down the right side,
              // and each starts where the last one ended. With r = 100 and no lean they meet the
              // hem line at 100, 50, 0, -50 and -100 from cx, ready for the left side to climb
              // back to the neck.
              for (int i = 0; i < n; ++i) {
                  double x0 = cx + lean + r * 1.0 - 2.0 * r * i / n, x1 = cx + lean + r * 1.0 - 2.0 * r * (i + 1) / n;
                  cairo_curve_to(cr, x0 - r * 0.05, top + h * 1.05, x1 + r * 0.05, top + h * 1.05, x1,
                                 top + h * 0.92);
              }
              cairo_curve_to(cr, cx - r * 0.95 + lean, top + h * 0.7, cx - r * 0.62, top + h * 0.35, cx - r * 0.44,
                             top);
              cairo_close_path(cr);
          },
          Fill::soft(pal::dress));
    // The collar is two lobes meeting at cx. It is as wide as the neckline and starts slightly
    // above it, so it hides that edge.
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - r * 0.44, top - r * 0.02);
              cairo_curve_to(cr, cx - r * 0.42, top + r * 0.3, cx - r * 0.05, top + r * 0.3, cx, top + r * 0.12);
              cairo_curve_to(cr, cx + r * 0.05, top + r * 0.3, cx + r * 0.42, top + r * 0.3, cx + r * 0.44,
                             top - r * 0.02);
              cairo_close_path(cr);
          },
          Fill::solid(pal::white), Line::of(3, pal::outline));
    for (int i = 0; i < 2; ++i)
        circle(c, cx, top + r * (0.5 + 0.3 * i), r * 0.07, Fill::solid(shade(pal::dress, 0.55)), Line::none());
    // A white band above the hem.
    stroke(c,
           [=](cairo_t* cr) {
               // The band takes the full lean like the hem, and its ends stop at 0.9 r, a little
               // inside the skirt's sides.
               cairo_move_to(cr, cx + lean - r * 0.9, top + h * 0.8);
               cairo_curve_to(cr, cx + lean - r * 0.3, top + h * 0.86, cx + lean + r * 0.3, top + h * 0.86,
                              cx + lean + r * 0.9, top + h * 0.8);
           },
           r * 0.08, withAlpha(pal::white, 0.85));
}

// Here r is the head radius of the figure, as in dress(), not the size of the sleeve.
void sleeve(Canvas& c, double cx, double cy, double r) {
    ellipse(c, cx, cy, r * 0.26, r * 0.22, Fill::soft(pal::dress));
}

// The hand is centred on the end point, so it reaches 0.72 of the width past it: about 14 points
// for a width of 20.
void arm(Canvas& c, double x0, double y0, double x1, double y1, double width) {
    compound(c, {{[=](cairo_t* cr) { pathCapsule(cr, x0, y0, x1, y1, width); },
                  Fill::solid(pal::skin)},
                 {[=](cairo_t* cr) { pathCircle(cr, x1, y1, width * 0.72); }, Fill::solid(pal::skin)}});
}

void leg(Canvas& c, double hx, double hy, double fx, double fy, double width, double toe) {
    compound(c, {{[=](cairo_t* cr) { pathCapsule(cr, hx, hy, fx, fy, width); },
                  Fill::solid(pal::skin)}});
    // The shoe goes on after the leg to cover its end, and reaches below the foot point. For a
    // width of 20 its sole is 20 * (0.2 + 0.62) = 16.4 points under fy, before any outline, so
    // place the foot that much above the ground.
    ellipse(c, fx + toe * width * 0.45, fy + width * 0.2, width * 1.05, width * 0.62, Fill::soft(kShoe));
    ellipse(c, fx + toe * width * 0.2, fy - width * 0.02, width * 0.3, width * 0.14, Fill::solid(withAlpha(pal::white, 0.35)),
            Line::none());
}

// --- The lamb ---

// The song's lamb is the model sheet's: its fleece, face and legs.
void wool(Canvas& c, double cx, double cy, double w, double h, unsigned) { lambWool(c, cx, cy, w, h); }

// This is separate from the results screen's lambFace, which takes a Mood. Apart from the turn,
// the look keeps its defaults.
void lambFace(Canvas& c, double cx, double cy, double s, double turn) {
    LambLook look;
    look.turn = turn == 0 ? 1e-3 : turn;  // straight on, not the side view's default
    lambHead(c, cx, cy, s, look);
}

void lambLegStroke(Canvas& c, double x0, double y0, double x1, double y1, double width) {
    lambLimb(c, x0, y0, x1, y1, width);
}

// --- Other children ---

void kidFace(Canvas& c, double cx, double cy, double r, Colour skin, double turn, bool singing) {
    // The ears come first so that the face covers their inner part: each spans 0.75 r to 1.15 r
    // from the middle. They stay put when the head turns, as only the features shift, by up to
    // 0.22 r.
    for (double side : {-1.0, 1.0})
        circle(c, cx + side * r * 0.95, cy + r * 0.12, r * 0.2, Fill::solid(skin));
    circle(c, cx, cy, r, Fill::vertical(shade(skin, 0.12), skin));
    double fx = cx + turn * r * 0.22;
    eye(c, fx - r * 0.34, cy + r * 0.1, r * 0.11, r * 0.16);
    eye(c, fx + r * 0.34, cy + r * 0.1, r * 0.11, r * 0.16);
    cheeks(c, fx, cy + r * 0.4, r * 0.16, r * 0.6);
    ellipse(c, fx, cy + r * 0.3, r * 0.07, r * 0.05, Fill::solid(shade(skin, -0.18)), Line::none());
    smile(c, fx, cy + r * 0.52, r * 0.36, singing);
}

}  // namespace ag::song
