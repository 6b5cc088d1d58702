// The lamb's poses and the model sheet that shows both characters in every pose.
#include <cmath>

#include "art.h"

namespace ag {

namespace {

double rad(double deg) {
    return deg * M_PI / 180;
}

// The lamb seen from the front: its fleece over two near legs, its head on top facing us.
void frontLamb(Canvas& c, double cx, double baseY, double w, const LambLook& look, bool sitting) {
    const double h = w * 0.72;
    // baseY is the ground line and cy the middle of the fleece. For w = 170, h is 122.4, so the
    // middle sits 85 above the ground when standing and about 51 when sitting.
    const double cy = baseY - (sitting ? h * 0.42 : w * 0.5);
    if (sitting) {
        // Hind legs forward, their round soles to us; front legs at the fleece's sides.
        for (double side : {-1.0, 1.0}) {
            lambLimb(c, cx + side * w * 0.3, cy + h * 0.05, cx + side * w * 0.46, cy + h * 0.3, w * 0.11);
        }
        // Drawing order is depth here: the fleece hides the upper ends of the first pair of limbs,
        // and the second pair then goes on top of it.
        lambWool(c, cx, cy, w, h, look);
        for (double side : {-1.0, 1.0}) {
            const double fx = cx + side * w * 0.2, fy = baseY - w * 0.06;
            lambLimb(c, cx + side * w * 0.16, cy + h * 0.18, fx, fy, w * 0.13);
            ellipse(c, fx, fy, w * 0.085, w * 0.065, Fill::soft(rgb(0x3e322d)));
        }
    } else {
        for (double side : {-1.0, 1.0})
            lambLimb(c, cx + side * w * 0.17, cy + h * 0.1, cx + side * w * 0.19, baseY - w * 0.05, w * 0.11);
        lambWool(c, cx, cy, w, h, look);
    }
    LambLook face = look;
    face.turn = 1e-3;  // straight on
    // Drawn last so that the head overlaps the fleece. Only the copy in face has its turn changed;
    // the fleece keeps the caller's look.
    lambHead(c, cx, cy - h * 0.42, w * 0.5, face);
}

// (x, y) is the middle of the brim and s scales the hat. With s = 100 the brim is 60 wide and the
// tip is 75 up and 5 to the right.
void partyHat(Canvas& c, double x, double y, double s) {
    shape(
        c, [=](cairo_t* cr) { pathRoundPolygon(cr, {x - s * 0.3, y, x + s * 0.3, y, x + s * 0.05, y - s * 0.75}, s * 0.05); },
        Fill::soft(pal::violet));
    circle(c, x + s * 0.05, y - s * 0.78, s * 0.09, Fill::soft(pal::pink));
    // t is the share of the way from brim to tip. With s = 100, t = 0.6 puts a dot 45 up and 1 to
    // the right of x.
    for (double t : {0.3, 0.6})
        circle(c, x + s * 0.05 * t - s * 0.02, y - s * 0.75 * t, s * 0.045, Fill::solid(pal::yellow), Line::none());
}

// Both triangles meet in a point at (x, y), so the knot is drawn after them to cover the join.
void bowTie(Canvas& c, double x, double y, double s) {
    for (double side : {-1.0, 1.0})
        polygon(c, {x, y, x + side * s * 0.22, y - s * 0.12, x + side * s * 0.22, y + s * 0.12}, Fill::soft(pal::red));
    circle(c, x, y, s * 0.05, Fill::soft(shade(pal::red, -0.15)));
}

}  // namespace

// cx is the middle and baseY the ground for the poses, so a caller can line them up in a row. Each
// case turns baseY into the centre its own drawing needs; 0.506 of the width is the height used
// for the side view.
void lambPosed(Canvas& c, double cx, double baseY, double w, LambPose pose, const LambLook& look) {
    const double h = w * 0.72;
    switch (pose) {
        case LambPose::Side:
            lamb(c, cx, baseY - w * 0.506, w, look);
            break;
        case LambPose::Front:
            frontLamb(c, cx, baseY, w, look, false);
            break;
        case LambPose::Sitting:
            frontLamb(c, cx, baseY, w, look, true);
            break;
        case LambPose::Jumping: {
            // Changes go into a copy, so a caller's legSwing and eyesClosed are overridden for
            // this pose only.
            LambLook air = look;
            air.legSwing = 1;
            air.eyesClosed = true;
            // Cairo's translate and rotate add to the current matrix, so without a save and
            // restore around them later drawings would be shifted and tilted too.
            Saved s(c);
            // Moving the origin first makes the lamb turn about its own centre. At 0.75 of the
            // width it is about 41 higher than the side view when w = 170.
            cairo_translate(c.cr(), cx, baseY - w * 0.75);
            // With y pointing down, a positive angle turns clockwise. The sign follows the facing
            // side, so the front end is the one that rises.
            cairo_rotate(c.cr(), rad(look.facingRight ? -10 : 10));
            lamb(c, 0, 0, w, air);
            break;
        }
        case LambPose::Bath: {
            // Sitting in a tub, foam up to its chin.
            const double tw = w * 1.3, top = baseY - w * 0.42;
            LambLook face = look;
            face.turn = 1e-3;
            // Painted back to front: the tub drawn next hides the lower fleece, and the foam then
            // covers the tub's rim.
            lambWool(c, cx, top - h * 0.12, w * 0.9, h * 0.8, look);
            lambHead(c, cx, top - h * 0.55, w * 0.5, face);
            shape(
                c,
                [=](cairo_t* cr) {
                    cairo_move_to(cr, cx - tw / 2, top);
                    cairo_line_to(cr, cx + tw / 2, top);
                    cairo_curve_to(cr, cx + tw / 2, baseY - w * 0.05, cx + tw * 0.4, baseY, cx, baseY);
                    cairo_curve_to(cr, cx - tw * 0.4, baseY, cx - tw / 2, baseY - w * 0.05, cx - tw / 2, top);
                    cairo_close_path(cr);
                },
                Fill::soft(rgb(0x8fd3ff)));
            std::vector<Part> foam;
            // Eight circles span 0.9 of the tub's width, with odd ones raised. For w = 170 they
            // are about 28 apart with a radius of 17, so neighbours overlap and leave no gap.
            for (int i = 0; i < 8; ++i) {
                const double fx = cx - tw * 0.45 + i * tw * 0.9 / 7, fy = top - (i % 2) * w * 0.05;
                foam.push_back({[=](cairo_t* cr) { pathCircle(cr, fx, fy, w * 0.1); },
                                Fill::vertical(pal::white, rgb(0xeaf6ff))});
            }
            compound(c, foam);
            break;
        }
        case LambPose::Dressed: {
            lamb(c, cx, baseY - w * 0.506, w, look);
            // d mirrors the sideways offsets for a lamb facing left. (hx, hy) is the point that
            // hat and tie hang from; it repeats the 0.506 of the lamb call above, so change both
            // together.
            const double d = look.facingRight ? 1 : -1, s = w * 0.46;
            const double hx = cx + d * w * 0.5, hy = baseY - w * 0.506 - h * 0.18;
            partyHat(c, hx - d * s * 0.05, hy - s * 0.38, s);
            bowTie(c, hx - d * s * 0.05, hy + s * 0.45, s);
            break;
        }
    }
}

void drawModelSheet(Canvas& c) {
    // The canvas size is used only for the background and the dividing lines. The figures stand at
    // fixed coordinates, so a smaller canvas would cut them off.
    const double w = c.width(), h = c.height();
    rect(c, 0, 0, w, h, Fill::vertical(rgb(0xfffaf0), rgb(0xf3ead8)), Line::none());
    TextStyle label;
    label.size = 22;
    label.shadow = false;
    label.outlineWidth = 3;
    auto caption = [&](const char* s, double x, double y) { text(c, s, x, y, label); };
    for (double y : {370.0, 730.0})
        rect(c, 20, y, w - 40, 3, Fill::solid(withAlpha(pal::outline, 0.25)), Line::none());

    // Pimmy.
    const double pimmyBase = 325, pimmyH = 290;
    const char* pimmyNames[] = {"Pimmy", "waving", "singing", "happy", "in blue"};
    for (int i = 0; i < 5; ++i) {
        // A fresh look each time round keeps one pose's changes out of the next. The index tests
        // below must stay in step with the order of pimmyNames.
        PimmyLook look;
        if (i == 1) look.armRightDeg = 118;
        if (i == 2) {
            look.mouthOpen = true;
            look.armLeftDeg = look.armRightDeg = 60;
        }
        if (i == 3) look.eyesClosed = true;
        if (i == 4) look.dress = pal::blue;
        const double x = 130 + i * 200;
        pimmy(c, x, pimmyBase, pimmyH, look);
        caption(pimmyNames[i], x, pimmyBase + 24);
    }
    // Her head and the lamb's head large, as the song and the results draw them.
    pimmyHead(c, 1230, 190, 90);
    LambLook face;
    face.turn = 1e-3;
    lambHead(c, 1530, 200, 190, face);
    // 1380 is midway between the two heads at 1230 and 1530.
    caption("faces", 1380, 350);

    // The lamb.
    const double lambBase = 700, lambW = 170;
    struct Shown {
        LambPose pose;
        const char* name;
    };
    const Shown poses[] = {{LambPose::Side, "side"},         {LambPose::Front, "front"},
                           {LambPose::Sitting, "sitting"},   {LambPose::Jumping, "jumping"},
                           {LambPose::Bath, "in the bath"},  {LambPose::Dressed, "dressed up"}};
    // The count must match poses. Columns are 290 apart, which leaves room for the widest drawing,
    // the tub, at 1.3 * 170 = 221.
    for (int i = 0; i < 6; ++i) {
        const double x = 150 + i * 290;
        lambPosed(c, x, lambBase - 30, lambW, poses[i].pose);
        caption(poses[i].name, x, lambBase + 10);
    }
}

}  // namespace ag

#include <filesystem>
#include <fstream>

#include "registry.h"

namespace ag {

void writeModelSheet(const std::string& path) {
    // The picture is drawn and encoded before the file is opened, so an exception while drawing
    // leaves an earlier sheet untouched.
    Canvas c(kModelSheetW, kModelSheetH);
    drawModelSheet(c);
    const std::string bytes = c.png();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in an error state, so this one test covers both opening
    // and writing.
    if (!f) throw AssetError("cannot write " + path);
}

}  // namespace ag
