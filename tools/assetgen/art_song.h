// Shared pieces of the sing-along's pictures: where each part goes on the screen, and the
// figures (Pimmy, the lamb, faces) that the three scenes draw in their own poses.
//
// The song screen places its parts in design points from the bottom left; the pictures are
// drawn in whole-screen canvas coordinates (x to the right, y down from the top of the 1024 x 768
// design space), so all parts of a figure are drawn in one frame and meet where the screen puts
// them. Each part's canvas is then only a window onto that frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit.h"

namespace ag::song {

constexpr double kScreenW = 1024, kScreenH = 768;
constexpr const char* kDir = "gfx/Lagu6Wollimo/";

// A design y (up from the bottom) as a canvas y of the whole screen (down from the top).
constexpr double down(double designY) { return kScreenH - designY; }

// Where the screen puts a picture: its anchor (ax, ay) at design point (x, y), and its size.
struct Placement {
    std::string path;  // below the asset root, e.g. "gfx/Lagu6Wollimo/Scene1Susu.png"
    double x, y, ax, ay;
    int w, h;
    double left() const { return x - ax * w; }
    double top() const { return down(y) - (1 - ay) * h; }  // canvas y of the picture's top edge
};

// Registers kDir + name as a w x h picture placed with anchor (ax, ay) at design (x, y); draw
// paints in whole-screen canvas coordinates.
void piece(const std::string& name, double x, double y, double ax, double ay, int w, int h,
           std::function<void(Canvas&)> draw);
// Every picture registered through piece(), for checks that the parts of a figure meet.
const std::vector<Placement>& placements();

// --- Faces and figures, all in screen canvas coordinates ---

constexpr Colour kEye = rgb(0x3b2a20);
constexpr Colour kMouth = rgb(0xb8404a);
constexpr Colour kTongue = rgb(0xff8a8a);
constexpr Colour kShoe = rgb(0x7a3b2e);
constexpr Colour kHoof = rgb(0x3e322d);
constexpr Colour kEarInside = rgb(0xf4a6b0);
constexpr Colour kShadow = rgb(0x2a3a1a, 0.28);

double rad(double deg);

void eye(Canvas& c, double x, double y, double rx, double ry);
void cheeks(Canvas& c, double cx, double cy, double r, double spread);
void smile(Canvas& c, double x, double y, double w, bool open);
// A soft flat shadow on the ground.
void groundShadow(Canvas& c, double cx, double cy, double rx, double ry, Colour colour = kShadow);

// Pimmy's face with her hair cap and fringe; turn -1 looks to the left, 0 straight on.
void girlFace(Canvas& c, double cx, double cy, double r, double turn, bool singing);
// One of her two pigtails (the kit's, so she looks the same in every screen), tied at (x, y) on a
// head of radius r, leaning by angleDeg (positive swings right).
void pigtail(Canvas& c, double x, double y, double r, double angleDeg);
// Her red dress from the neck at (cx, top) down to the hem; r is the head radius of the figure.
void dress(Canvas& c, double cx, double top, double r, double hemLean = 0);
void sleeve(Canvas& c, double cx, double cy, double r);
// A bare arm from the shoulder to the hand, with a round hand at the end.
void arm(Canvas& c, double x0, double y0, double x1, double y1, double width);
// A leg from the hip down to the shoe, the shoe pointing by `toe` (-1 left, 1 right).
void leg(Canvas& c, double hipX, double hipY, double footX, double footY, double width, double toe);

// The lamb: a cloud of wool round (cx, cy), w x h, and its dark face.
void wool(Canvas& c, double cx, double cy, double w, double h, unsigned seed);
// The lamb's head with ears and a woolly tuft; turn -1 looks left, 1 right, 0 straight on.
void lambFace(Canvas& c, double cx, double cy, double s, double turn);
// A dark leg from (x0, y0) to (x1, y1) with a hoof at the second end.
void lambLegStroke(Canvas& c, double x0, double y0, double x1, double y1, double width);

// A plain child's face for the classmates and Gary: skin, eyes, cheeks, smile.
void kidFace(Canvas& c, double cx, double cy, double r, Colour skin, double turn, bool singing);

}  // namespace ag::song
