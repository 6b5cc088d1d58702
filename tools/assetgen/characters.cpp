// Pimmy and her lamb.
#include <cmath>

#include "art.h"

namespace ag {

namespace {

constexpr Colour kEye = rgb(0x3b2a20);
constexpr Colour kMouth = rgb(0xb8404a);
constexpr Colour kTongue = rgb(0xff8a8a);
constexpr Colour kShoe = rgb(0x7a3b2e);
constexpr Colour kCollar = rgb(0xffffff);
constexpr Colour kEarInside = rgb(0xf4a6b0);
constexpr Colour kHoof = rgb(0x3e322d);

// Cairo takes radians, and with y pointing down its angles run clockwise on screen: 0 is right, 90
// is down and 270 is up. The arcs below read that way.
double rad(double deg) {
    return deg * M_PI / 180;
}

void eye(Canvas& c, double x, double y, double rx, double ry, bool closed) {
    if (closed) {
        // Going backwards from 160 to 20 degrees passes 90, the lowest point, so the closed lid
        // sags like a U. The width has a floor of 2 so the line stays visible on a small figure.
        stroke(
            c, [=](cairo_t* cr) { cairo_arc_negative(cr, x, y - ry * 0.4, rx * 1.2, rad(160), rad(20)); },
            std::max(2.0, rx * 0.45), kEye);
        return;
    }
    ellipse(c, x, y, rx, ry, Fill::solid(kEye), Line::none());
    // The glint sits up and to the right in both eyes instead of being mirrored, so they look lit
    // from one side.
    circle(c, x + rx * 0.35, y - ry * 0.38, rx * 0.38, Fill::solid(pal::white), Line::none());
}

}  // namespace

// --- Pimmy ---

// The model's shapes as paths, so line art (the coloring pages) traces the same figures.

void pathPimmyPigtail(cairo_t* cr, double x, double y, double r, double angleDeg) {
    // Works in a local frame with the tie at the origin and the plait running down y; the negated
    // turn makes a positive angle swing the loose end to the right. pimmyPigtail computes the same
    // len and width for its details, so the two must change together.
    const double len = r * kPimmyPigtailLength, width = r * 0.64;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rad(-angleDeg));
    // Three plaits and a tuft at the end.
    for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        // The centres lie at 0.18, 0.46 and 0.74 of len with a half-height of 0.17, so neighbours
        // overlap by 0.06 of len and no gap opens. The tuft below starts at 0.78, inside the third
        // plait.
        pathEllipse(cr, 0, len * (0.18 + 0.28 * i), width * (0.5 - 0.05 * i), len * 0.17);
    }
    cairo_new_sub_path(cr);
    pathEllipse(cr, 0, len * 0.9, width * 0.42, len * 0.12);
    // Cairo transforms points as they are added, so putting the old matrix back leaves the plait
    // where it was built and gives the caller its own coordinates again.
    cairo_set_matrix(cr, &m);
}

void pathPimmyHair(cairo_t* cr, double cx, double cy, double r) {
    // A hair cap with a side-swept fringe.
    cairo_new_sub_path(cr);
    // From 165 to 375 degrees the arc runs over the crown and ends 15 degrees below the centre
    // line on the right. It starts about 1.01r left of and 0.27r below the centre, exactly where
    // the last fringe curve ends; change the radius or start angle and that end point must follow.
    cairo_arc(cr, cx, cy, r * 1.05, rad(165), rad(375));
    cairo_curve_to(cr, cx + r * 0.95, cy - r * 0.2, cx + r * 0.75, cy - r * 0.45, cx + r * 0.45, cy - r * 0.42);
    cairo_curve_to(cr, cx + r * 0.25, cy - r * 0.3, cx + r * 0.1, cy - r * 0.32, cx - r * 0.05, cy - r * 0.5);
    cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.3, cx - r * 0.7, cy - r * 0.35, cx - r * 0.86, cy - r * 0.05);
    cairo_curve_to(cr, cx - r * 0.95, cy + r * 0.1, cx - r * 1.0, cy + r * 0.2, cx - r * 1.01, cy + r * 0.27);
    cairo_close_path(cr);
}

void pathPimmyBow(cairo_t* cr, double cx, double cy, double r) {
    const double bx = cx + r * 0.55, by = cy - r * 0.8;
    for (double side : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + side * r * 0.3, by - r * 0.16);
        cairo_line_to(cr, bx + side * r * 0.28, by + r * 0.16);
        cairo_close_path(cr);
    }
    cairo_new_sub_path(cr);
    pathCircle(cr, bx, by, r * 0.08);
}

void pathPimmyDress(cairo_t* cr, double cx, double top, double r) {
    // A bell-shaped dress with a scalloped hem.
    const double h = r * 1.75;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - r * 0.42, top);
    cairo_line_to(cr, cx + r * 0.42, top);
    cairo_curve_to(cr, cx + r * 0.6, top + h * 0.35, cx + r * 0.95, top + h * 0.7, cx + r * 1.0, top + h * 0.92);
    const int n = 4;
    // The scallops run right to left to carry on from the right side: with r = 100 the first goes
    // from cx + 100 to cx + 50 and the fourth ends at cx - 100. Their ends sit at 0.92h, the
    // height at which both side curves must meet the hem.
    for (int i = 0; i < n; ++i) {
        double x0 = cx + r * 1.0 - 2.0 * r * i / n, x1 = cx + r * 1.0 - 2.0 * r * (i + 1) / n;
        cairo_curve_to(cr, x0 - r * 0.05, top + h * 1.06, x1 + r * 0.05, top + h * 1.06, x1, top + h * 0.92);
    }
    cairo_curve_to(cr, cx - r * 0.95, top + h * 0.7, cx - r * 0.6, top + h * 0.35, cx - r * 0.42, top);
    cairo_close_path(cr);
}

void pathLambEar(cairo_t* cr, double cx, double cy, double s, double side, double turn) {
    // An ear on the side the face turns away from shrinks and moves inwards: with turn 0.4 the
    // left ear gets 0.82 and the right one 1.0. At turn 0 both keep full size. lambHead repeats
    // this sum to place the pink inside, so keep them equal.
    const double far = side * turn < 0 ? 0.82 : 1.0;
    cairo_new_sub_path(cr);
    pathEllipse(cr, cx + side * s * 0.5 * far + turn * s * 0.06, cy - s * 0.12, s * 0.26 * far, s * 0.12,
                side * 28);
}

void pathLambTuft(cairo_t* cr, double cx, double cy, double s) {
    for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        pathCircle(cr, cx + (i - 1) * s * 0.17, cy - s * 0.36 - (i == 1 ? s * 0.06 : 0), s * 0.15);
    }
}

void pimmyPigtail(Canvas& c, double x, double y, double r, double angleDeg) {
    const double len = r * kPimmyPigtailLength, width = r * 0.64;
    compound(c, {{[=](cairo_t* cr) { pathPimmyPigtail(cr, x, y, r, angleDeg); }, Fill::soft(pal::hair)}});
    Saved s(c);
    cairo_t* cr = c.cr();
    // The frame moves only after the compound call, because the path applies the same shift and
    // turn itself and would otherwise get them twice.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rad(-angleDeg));
    for (int i = 0; i < 2; ++i) {
        // 0.32 and 0.60 of len are the middles of the two overlaps between plaits, so each crease
        // falls where one plait meets the next.
        double py = len * (0.32 + 0.28 * i);
        stroke(
            c, [=](cairo_t* cr) { cairo_arc(cr, 0, py - width * 0.55, width * 0.45, rad(55), rad(125)); },
            std::max(2.0, width * 0.08), withAlpha(pal::outline, 0.6));
    }
    ellipse(c, 0, len * 0.04, width * 0.36, width * 0.22, Fill::soft(pal::orange),
            Line::of(std::max(2.5, r * 0.065), pal::outline));
}

void pimmyBow(Canvas& c, double cx, double cy, double r) {
    shape(c, [=](cairo_t* cr) { pathPimmyBow(cr, cx, cy, r); }, Fill::soft(pal::orange),
          Line::of(std::max(2.5, r * 0.065), pal::outline));
}

void pimmyArm(Canvas& c, double sx, double sy, double r, double angleDeg) {
    // angleDeg turns the arm away from hanging straight down (positive: to the right).
    double len = r * 1.15, w = r * 0.26;
    double a = rad(angleDeg);
    // The hand's place in canvas coordinates, equal to where the rotated bar below ends: 0 degrees
    // puts it straight down, 90 at sx + len, 180 straight up.
    double ex = sx + len * std::sin(a), ey = sy + len * std::cos(a);
    compound(c, {{[=](cairo_t* cr) {
                      cairo_matrix_t m;
                      cairo_get_matrix(cr, &m);
                      cairo_translate(cr, sx, sy);
                      cairo_rotate(cr, -a);
                      // The bar starts half a width before the shoulder, so its round end is
                      // centred on the joint the arm turns about. The other end stops at len under
                      // the hand, whose radius of 0.17r exceeds the bar's half width of 0.13r.
                      pathRoundRect(cr, -w / 2, -w / 2, w, len + w / 2, w / 2);
                      cairo_set_matrix(cr, &m);
                  },
                  Fill::solid(pal::skin)},
                 {[=](cairo_t* cr) { pathCircle(cr, ex, ey, r * 0.17); }, Fill::solid(pal::skin)}});
}

void pimmyLeg(Canvas& c, double hx, double hy, double r) {
    double len = r * 1.0;
    roundRect(c, hx - r * 0.13, hy, r * 0.26, len, r * 0.1, Fill::solid(pal::skin));
    ellipse(c, hx, hy + len, r * 0.27, r * 0.17, Fill::soft(kShoe));
}

void pimmyBody(Canvas& c, double cx, double top, double r, const PimmyLook& look) {
    shape(c, [=](cairo_t* cr) { pathPimmyDress(cr, cx, top, r); }, Fill::soft(look.dress));
    // White collar and two buttons.
    shape(
        c,
        [=](cairo_t* cr) {
            // The collar has the neckline's half width of 0.42r and starts a little above it, so
            // it covers the top edge of the dress.
            cairo_move_to(cr, cx - r * 0.42, top - r * 0.02);
            cairo_curve_to(cr, cx - r * 0.4, top + r * 0.3, cx - r * 0.05, top + r * 0.3, cx, top + r * 0.12);
            cairo_curve_to(cr, cx + r * 0.05, top + r * 0.3, cx + r * 0.4, top + r * 0.3, cx + r * 0.42,
                           top - r * 0.02);
            cairo_close_path(cr);
        },
        Fill::solid(kCollar), Line::of(3, pal::outline));
    for (int i = 0; i < 2; ++i)
        circle(c, cx, top + r * (0.5 + 0.32 * i), r * 0.07, Fill::solid(shade(look.dress, 0.55)),
               Line::none());
    // Puffed sleeves over the shoulders.
    ellipse(c, cx - r * 0.5, top + r * 0.2, r * 0.24, r * 0.2, Fill::soft(look.dress));
    // The sleeves come after the dress so that they also cover the roots of lowered arms, which
    // pimmy draws before the body at nearly the same point.
    ellipse(c, cx + r * 0.5, top + r * 0.2, r * 0.24, r * 0.2, Fill::soft(look.dress));
}

void pimmyHead(Canvas& c, double cx, double cy, double r, const PimmyLook& look) {
    Fill hair = Fill::soft(pal::hair);
    // Her two plaits hang behind the head, tied at the sides and swinging a little outwards.
    pimmyPigtail(c, cx - r * 0.89, cy - r * 0.3, r, -kPimmyPigtailLean);
    pimmyPigtail(c, cx + r * 0.89, cy - r * 0.3, r, kPimmyPigtailLean);
    // Face.
    circle(c, cx, cy, r, Fill::vertical(shade(pal::skin, 0.1), pal::skin));
    shape(c, [=](cairo_t* cr) { pathPimmyHair(cr, cx, cy, r); }, hair);
    // A shine on the hair.
    stroke(
        c, [=](cairo_t* cr) { cairo_arc(cr, cx, cy, r * 0.85, rad(215), rad(250)); }, r * 0.08,
        withAlpha(pal::white, 0.35));
    pimmyBow(c, cx, cy, r);

    eye(c, cx - r * 0.36, cy + r * 0.14, r * 0.11, r * 0.16, look.eyesClosed);
    eye(c, cx + r * 0.36, cy + r * 0.14, r * 0.11, r * 0.16, look.eyesClosed);
    ellipse(c, cx - r * 0.62, cy + r * 0.42, r * 0.17, r * 0.11, Fill::solid(withAlpha(pal::cheek, 0.6)),
            Line::none());
    ellipse(c, cx + r * 0.62, cy + r * 0.42, r * 0.17, r * 0.11, Fill::solid(withAlpha(pal::cheek, 0.6)),
            Line::none());
    ellipse(c, cx, cy + r * 0.33, r * 0.06, r * 0.045, Fill::solid(shade(pal::skin, -0.15)), Line::none());
    if (look.mouthOpen) {
        shape(
            c,
            [=](cairo_t* cr) {
                cairo_move_to(cr, cx - r * 0.2, cy + r * 0.5);
                cairo_curve_to(cr, cx - r * 0.18, cy + r * 0.82, cx + r * 0.18, cy + r * 0.82, cx + r * 0.2,
                               cy + r * 0.5);
                cairo_close_path(cr);
            },
            Fill::solid(kMouth), Line::of(3, pal::outline));
        // No clip is needed: the tongue reaches down to 0.73r below the centre, while the mouth's
        // curve bottoms out at 0.74r.
        ellipse(c, cx, cy + r * 0.68, r * 0.1, r * 0.05, Fill::solid(kTongue), Line::none());
    } else {
        stroke(
            c, [=](cairo_t* cr) { cairo_arc(cr, cx, cy + r * 0.38, r * 0.2, rad(25), rad(155)); },
            std::max(3.0, r * 0.06), pal::outline);
    }
}

void pimmy(Canvas& c, double cx, double baseY, double height, const PimmyLook& look) {
    // The whole figure scales from the head radius. A height of 490 gives r = 100, the head's
    // centre 378 above baseY, the neckline 296 and the hips 146. The hair reaches 1.05r above the
    // head's centre, which leaves 0.07r under the full height for its outline.
    double r = height / 4.9;
    double headCy = baseY - height + r * 1.12;
    double top = headCy + r * 0.82;
    // The hips lie above the hem, whose scallops meet at about 1.61r below the neckline, so the
    // dress drawn later hides the tops of the legs.
    double hipY = top + r * 1.5;
    pimmyLeg(c, cx - r * 0.32, hipY, r);
    pimmyLeg(c, cx + r * 0.32, hipY, r);
    // An arm raised above the shoulder waves in front of her pigtail, with its puffed sleeve
    // drawn again over its root; a lowered arm hangs behind the dress.
    auto raised = [](double deg) { return deg > 90; };
    // Look angles count outwards on either side, while pimmyArm counts to the right, hence the
    // minus for the left arm. Exactly 90 degrees still counts as lowered.
    if (!raised(look.armLeftDeg)) pimmyArm(c, cx - r * 0.5, top + r * 0.22, r, -look.armLeftDeg);
    if (!raised(look.armRightDeg)) pimmyArm(c, cx + r * 0.5, top + r * 0.22, r, look.armRightDeg);
    pimmyBody(c, cx, top, r, look);
    pimmyHead(c, cx, headCy, r, look);
    for (double side : {-1.0, 1.0}) {
        double deg = side < 0 ? look.armLeftDeg : look.armRightDeg;
        if (!raised(deg)) continue;
        pimmyArm(c, cx + side * r * 0.5, top + r * 0.22, r, side * deg);
        // Repeats the sleeve ellipse of pimmyBody, which the arm has just painted over; a change
        // to one needs the same change to the other.
        ellipse(c, cx + side * r * 0.5, top + r * 0.2, r * 0.24, r * 0.2, Fill::soft(look.dress));
    }
}

// --- The lamb ---

void lambLeg(Canvas& c, double x, double y, double w, double len) {
    // The end points are drawn in by half the width, so the rounded ends stay between y and y +
    // len.
    lambLimb(c, x, y + w / 2, x, y + len - w / 2, w);
}

std::vector<FleeceShape> fleeceShapes(double cx, double cy, double w, double h, bool yUp) {
    std::vector<FleeceShape> out;
    // The large middle ellipse must stay first in the list: lambWool gives the first shape a flat
    // fill and the rest the puff gradient.
    out.push_back({cx, cy, w * 0.46, h * 0.44});
    const double up = yUp ? 1 : -1;
    // Puffs round the rim, bigger along the back.
    const int n = 13;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n + 0.2;
        // Above zero only for puffs on the upper half, in either direction of y, since the same
        // sign of the sine sets the position below. With h = 100 a puff's radius goes from 26 at
        // the belly up to at most 32 at the back.
        double back = -std::sin(a) > 0 ? -std::sin(a) : 0;
        double pr = h * (0.26 + 0.06 * back);
        out.push_back({cx + w * 0.36 * std::cos(a), cy - up * h * 0.34 * std::sin(a), pr, pr});
    }
    return out;
}

void pathFleece(cairo_t* cr, double cx, double cy, double w, double h, bool yUp) {
    for (const FleeceShape& f : fleeceShapes(cx, cy, w, h, yUp)) {
        cairo_new_sub_path(cr);
        pathEllipse(cr, f.x, f.y, f.rx, f.ry);
    }
}

void lambWool(Canvas& c, double cx, double cy, double w, double h, const LambLook& look) {
    std::vector<Part> parts;
    Fill puff = Fill::vertical(look.wool, mix(look.wool, look.woolShade, 0.9));
    bool first = true;
    for (const FleeceShape& f : fleeceShapes(cx, cy, w, h, false)) {
        // The lambda copies f, and has to: the list from fleeceShapes is gone after the loop,
        // while the paths run later in compound and again for the clip.
        parts.push_back({[=](cairo_t* cr) { pathEllipse(cr, f.x, f.y, f.rx, f.ry); },
                         first ? Fill::solid(look.wool) : puff});
        first = false;
    }
    compound(c, parts);
    // Soft shading on the underside.
    {
        Saved s(c);
        cairo_t* cr = c.cr();
        // Clears any leftover path, which would otherwise join the clip. The fleece's shapes then
        // bound the shading, whose ellipse would spill out below them.
        cairo_new_path(cr);
        for (const Part& p : parts) p.path(cr);
        cairo_clip(cr);
        ellipse(c, cx, cy + h * 0.42, w * 0.5, h * 0.22, Fill::solid(withAlpha(look.woolShade, 0.7)),
                Line::none());
        // A few curls in the fleece.
        const double curls[][2] = {{-0.26, -0.12}, {-0.05, -0.22}, {0.18, -0.1}, {-0.14, 0.08}, {0.08, 0.1}};
        for (auto& k : curls) {
            // Curl offsets are shares of w and h from the centre, so they spread with the body,
            // while the smaller side sets the radius and keeps the curls round.
            double x = cx + k[0] * w, y = cy + k[1] * h, r = std::min(w, h) * 0.06;
            stroke(
                c, [=](cairo_t* cr) { cairo_arc(cr, x, y, r, rad(200), rad(340)); }, std::max(1.5, r * 0.4),
                withAlpha(look.woolShade, 0.95));
        }
    }
}

void lambHead(Canvas& c, double cx, double cy, double s, const LambLook& look) {
    // One face for every screen: turned towards where it looks, the far ear smaller.
    const double turn = look.turn != 0 ? look.turn : (look.facingRight ? 0.4 : -0.4);
    for (double side : {-1.0, 1.0}) {
        const double far = side * turn < 0 ? 0.82 : 1.0;
        const double ex = cx + side * s * 0.5 * far + turn * s * 0.06, ey = cy - s * 0.12;
        shape(c, [=](cairo_t* cr) { pathLambEar(cr, cx, cy, s, side, turn); }, Fill::soft(pal::lambFace));
        ellipse(c, ex + side * s * 0.02, ey, s * 0.15 * far, s * 0.055, Fill::solid(kEarInside), Line::none(),
                side * 28);
    }
    // Drawn after the ears to cover their inner ends, and before the tuft, which lies over the
    // forehead.
    ellipse(c, cx, cy, s * 0.36, s * 0.42,
            Fill::vertical(shade(pal::lambFace, 0.14), shade(pal::lambFace, -0.06)));
    compound(c, {{[=](cairo_t* cr) { pathLambTuft(cr, cx, cy, s); }, Fill::soft(look.wool)}});
    // Eyes, nose, smile and cheeks share this shifted centre, while the head's outline stays put;
    // that alone makes the face seem turned. With s = 100 and turn 0.4 they move 4 to the right.
    const double ex = cx + turn * s * 0.1;
    for (double side : {-1.0, 1.0}) {
        double x = ex + side * s * 0.15, y = cy - s * 0.02;
        if (look.eyesClosed) {
            stroke(
                c, [=](cairo_t* cr) { cairo_arc_negative(cr, x, y, s * 0.07, rad(170), rad(10)); },
                std::max(2.0, s * 0.03), pal::white);
        } else {
            ellipse(c, x, y, s * 0.085, s * 0.1, Fill::solid(pal::white), Line::none());
            // The pupil moves a little further than the white around it, so the lamb looks where
            // it turns.
            circle(c, x + turn * s * 0.025, y + s * 0.015, s * 0.05, Fill::solid(rgb(0x1e1613)), Line::none());
            circle(c, x + turn * s * 0.025 + s * 0.018, y - s * 0.012, s * 0.018, Fill::solid(pal::white),
                   Line::none());
        }
    }
    ellipse(c, ex, cy + s * 0.2, s * 0.06, s * 0.04, Fill::solid(rgb(0x2e2420)), Line::none());
    if (look.smile)
        stroke(
            c, [=](cairo_t* cr) { cairo_arc(cr, ex, cy + s * 0.2, s * 0.1, rad(30), rad(150)); },
            std::max(2.0, s * 0.03), withAlpha(pal::white, 0.8));
    for (double side : {-1.0, 1.0})
        ellipse(c, ex + side * s * 0.22, cy + s * 0.16, s * 0.06, s * 0.037,
                Fill::solid(withAlpha(pal::cheek, 0.6)), Line::none());
}

void lambLimb(Canvas& c, double x0, double y0, double x1, double y1, double width) {
    auto limb = [=](cairo_t* cr) { pathCapsule(cr, x0, y0, x1, y1, width); };
    shape(c, limb, Fill::soft(pal::lambFace));
    // The hoof: the last stretch of the leg, darker, with a line across.
    double dx = x1 - x0, dy = y1 - y0, len = std::max(1e-6, std::hypot(dx, dy));
    // The hoof's line sits 0.6 of the width before the end: for a limb 10 wide with end points 26
    // apart, t is 0.77. A limb shorter than that clamps to its start, and the floor on len keeps
    // coinciding end points from dividing by zero.
    double t = std::max(0.0, 1 - width * 0.6 / len);
    double hx = x0 + dx * t, hy = y0 + dy * t;
    Saved s(c);
    // Clipping to the limb trims the hoof circle and the line, both wider than the limb, to its
    // sides.
    cairo_new_path(c.cr());
    limb(c.cr());
    cairo_clip(c.cr());
    circle(c, x1, y1, width * 0.62, Fill::solid(kHoof), Line::none());
    stroke(
        c,
        [=](cairo_t* cr) {
            cairo_move_to(cr, hx - dy / len * width, hy + dx / len * width);
            cairo_line_to(cr, hx + dy / len * width, hy - dx / len * width);
        },
        std::max(2.0, width * 0.2), pal::outline);
}

void lamb(Canvas& c, double cx, double cy, double w, const LambLook& look) {
    double d = look.facingRight ? 1 : -1;
    double h = w * 0.72;
    double legTop = cy + h * 0.2, legLen = w * 0.36, legW = w * 0.1;
    // Legs move in diagonal pairs: the far back and near front ones shift by -swing, the other two
    // by +swing. With w = 100 a legSwing of 1 moves them by 4.
    double swing = look.legSwing * w * 0.04;
    // Far legs first, a shade darker, then the near ones.
    {
        Saved s(c);
        lambLeg(c, cx - d * w * 0.2 - swing, legTop, legW, legLen);
        lambLeg(c, cx + d * w * 0.3 + swing, legTop, legW, legLen);
    }
    lambLeg(c, cx - d * w * 0.3 + swing, legTop + 2, legW, legLen);
    lambLeg(c, cx + d * w * 0.2 - swing, legTop + 2, legW, legLen);
    // Tail puff at the back.
    circle(c, cx - d * w * 0.5, cy - h * 0.1, w * 0.08, Fill::soft(look.wool));
    // The wool goes over the legs and tail to hide where they join, and the head goes on last, in
    // front of the body at the end away from the tail.
    lambWool(c, cx, cy, w, h, look);
    lambHead(c, cx + d * w * 0.5, cy - h * 0.18, w * 0.46, look);
}

}  // namespace ag
