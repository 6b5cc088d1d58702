// The coloring book's six line-art pictures: a flower pot, Pimmy with her lamb, the farm house,
// the lamb, the pig and Pimmy with a balloon. Each picture is one list of shapes in painting
// order; the line art, every region's white shape and the chooser's thumbnail are all drawn
// from that one list, so a region fills exactly the closed area the child sees between lines.
//
// Shapes are given in the picture's own frame: 1024 x 768 with the origin at the bottom left,
// the frame the screen places at its centre shifted by (+50, +30). Each region image is cut
// from that frame as a box centred on the region's place on the screen, so a region sprite
// placed there lines up with the line art pixel for pixel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "coloring.h"
#include "kit.h"

namespace {

using namespace ag;

constexpr int kW = 1024, kH = 768;
constexpr double kLine = 5;

// One shape of a picture: the region it belongs to (1-based; 0 for pure line work such as
// stems, strings and smiles), its path in frame coordinates, and whether it is closed.
struct Item {
    int region;
    PathFn path;
    bool closed = true;
    bool dark = false;  // line work filled with the outline colour (eyes, noses)
};

struct Pt {
    double x, y;
};

struct Picture {
    std::vector<Pt> centres;  // region k's place (frame coordinates), k from 1
    std::vector<Item> items;
};

// --- Path helpers in frame coordinates (y up) ---

PathFn circ(double x, double y, double r) {
    return [=](cairo_t* cr) { pathCircle(cr, x, y, r); };
}
PathFn ell(double x, double y, double rx, double ry, double deg = 0) {
    return [=](cairo_t* cr) { pathEllipse(cr, x, y, rx, ry, deg); };
}
PathFn box(double x0, double y0, double x1, double y1, double r = 8) {
    return [=](cairo_t* cr) { pathRoundRect(cr, x0, y0, x1 - x0, y1 - y0, r); };
}
PathFn poly(std::vector<double> xy, double r = 6) {
    return [=](cairo_t* cr) { pathRoundPolygon(cr, xy, r); };
}
PathFn flowerHead(double x, double y, double r) {
    return [=](cairo_t* cr) {
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            pathCircle(cr, x + std::cos(a) * r * 0.62, y + std::sin(a) * r * 0.62, r * 0.42);
        }
    };
}
PathFn woolCloud(double x, double y, double w, double h) {
    return [=](cairo_t* cr) { pathCloud(cr, x, y, w, h); };
}
// The lamb's fleece from the model sheet (y up here, so its bigger puffs ride on its back).
PathFn fleece(double x, double y, double w, double h) {
    return [=](cairo_t* cr) { pathFleece(cr, x, y, w, h, true); };
}
// A model sheet shape drawn upright in this frame: its own path runs y down about (x, y).
PathFn upright(double x, double y, std::function<void(cairo_t*)> local) {
    return [=](cairo_t* cr) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, -1);
        local(cr);
        cairo_set_matrix(cr, &m);
    };
}
// The model's lamb head (size s, turned by `turn`) at (x, y): its face, one ear, its tuft.
PathFn lambFaceAt(double x, double y, double s) {
    return ell(x, y, s * 0.36, s * 0.42);
}
PathFn lambEarAt(double x, double y, double s, double side, double turn) {
    return upright(x, y, [=](cairo_t* cr) { pathLambEar(cr, 0, 0, s, side, turn); });
}
PathFn lambTuftAt(double x, double y, double s) {
    return upright(x, y, [=](cairo_t* cr) { pathLambTuft(cr, 0, 0, s); });
}
PathFn curve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    return [=](cairo_t* cr) {
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    };
}
PathFn seg(double x0, double y0, double x1, double y1) {
    return [=](cairo_t* cr) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
}
Item line(PathFn p) {
    return {0, std::move(p), false};
}
Item dot(double x, double y, double r) {
    return {0, circ(x, y, r), true, true};
}

// --- The six pictures ---

// 1: three flowers in a pot, a ladybug on a leaf, a watering can beside.
Picture flowerPot() {
    Picture p;
    p.centres = {{656, 454}, {541, 308}, {661, 307}, {760, 301}, {551, 577},
                 {457, 464}, {656, 471}, {469, 590}, {640, 587}, {555, 465}};
    p.items = {
        line(curve(530, 385, 520, 470, 480, 530, 469, 560)),
        line(curve(545, 385, 548, 460, 551, 520, 551, 545)),
        line(curve(560, 385, 600, 470, 630, 530, 640, 556)),
        {10, ell(553, 455, 20, 48, 0)},
        {6, ell(470, 462, 52, 22, 28)},
        {1, ell(640, 452, 54, 22, -25)},
        {7, circ(656, 471, 14)},
        line(seg(656, 457, 656, 485)),
        dot(651, 476, 3),
        dot(662, 466, 3),
        {8, flowerHead(469, 590, 56)},
        {5, flowerHead(551, 577, 56)},
        {9, flowerHead(640, 587, 56)},
        dot(469, 590, 12),
        dot(551, 577, 12),
        dot(640, 587, 12),
        {2, poly({455, 392, 628, 392, 602, 224, 481, 224}, 10)},
        line(seg(462, 362, 622, 362)),
        {3, box(615, 252, 712, 362, 22)},
        line(curve(630, 362, 640, 410, 690, 410, 698, 362)),
        {4, poly({708, 332, 708, 300, 800, 330, 822, 352, 808, 362, 794, 344}, 5)},
    };
    return p;
}

// 2: Pimmy's smiling face with her pigtails, bow and dress, her lamb resting on the grass. Both are
// traced from the model sheet's shapes.
Picture pimmyAndLamb() {
    Picture p;
    p.centres = {{590, 504}, {674, 348}, {302, 218}, {404, 227}, {360, 226}, {389, 264}, {583, 425},
                 {628, 569}, {612, 459}, {552, 447}, {593, 547}, {540, 483}, {574, 451}, {700, 327}};
    const double hx = 590, hy = 500, r = 56;  // her head
    const double lx = 340, ly = 226, lw = 140;  // the lamb's fleece, facing right
    const double ls = lw * 0.46, lhx = lx + lw * 0.5, lhy = ly + lw * 0.72 * 0.18;
    p.items = {
        // The lamb: legs folded under it, tail, fleece, far ear, head, near ear, tuft.
        line(seg(lx - 30, ly - 40, lx - 38, ly - 64)),
        line(seg(lx + 34, ly - 40, lx + 40, ly - 64)),
        {3, circ(lx - lw * 0.5, ly + lw * 0.07, lw * 0.09)},
        {5, fleece(lx, ly, lw, lw * 0.72)},
        {6, lambEarAt(lhx, lhy, ls, -1, 0.4)},
        {4, lambFaceAt(lhx, lhy, ls)},
        {10, lambEarAt(lhx, lhy, ls, 1, 0.4)},
        {5, lambTuftAt(lhx, lhy, ls)},
        dot(lhx - ls * 0.09, lhy + ls * 0.02, 4),
        dot(lhx + ls * 0.21, lhy + ls * 0.02, 4),
        line(curve(lhx - ls * 0.04, lhy - ls * 0.24, lhx + ls * 0.02, lhy - ls * 0.3, lhx + ls * 0.1,
                   lhy - ls * 0.3, lhx + ls * 0.16, lhy - ls * 0.24)),
        // Pimmy: legs, dress and collar, her pigtails behind her head, face, hair, bow, hands.
        line(seg(hx - 18, 345, hx - 20, 300)),
        line(seg(hx + 18, 345, hx + 20, 300)),
        dot(hx - 24, 296, 10),
        dot(hx + 24, 296, 10),
        {2, upright(hx, 0, [=](cairo_t* cr) { pathPimmyDress(cr, 0, -(hy - r * 0.82), r * 1.15); })},
        {7, ell(hx, hy - r * 1.04, r * 0.5, r * 0.17)},  // her collar, under her chin
        {12, upright(hx, hy, [=](cairo_t* cr) { pathPimmyPigtail(cr, -r * 0.89, -r * 0.3, r, -28); })},
        {9, upright(hx, hy, [=](cairo_t* cr) { pathPimmyPigtail(cr, r * 0.89, -r * 0.3, r, 28); })},
        {1, circ(hx, hy, r)},
        {11, upright(hx, hy, [=](cairo_t* cr) { pathPimmyHair(cr, 0, 0, r); })},
        {8, upright(hx, hy, [=](cairo_t* cr) { pathPimmyBow(cr, 0, 0, r); })},
        line(curve(hx - r * 0.6, hy - r * 1.05, hx - r * 0.9, hy - r * 1.6, hx - r * 1.1, hy - r * 1.9,
                   hx - r * 1.2, hy - r * 2.05)),
        line(curve(hx + r * 0.6, hy - r * 1.05, hx + r * 0.9, hy - r * 1.6, hx + r * 1.1, hy - r * 1.9,
                   hx + r * 1.2, hy - r * 2.05)),
        {14, circ(hx + r * 1.22, hy - r * 2.1, r * 0.2)},
        {13, circ(hx - r * 1.22, hy - r * 2.1, r * 0.2)},
        dot(hx - r * 0.36, hy - r * 0.14, 6),
        dot(hx + r * 0.36, hy - r * 0.14, 6),
        line(curve(hx - r * 0.2, hy - r * 0.42, hx - r * 0.1, hy - r * 0.56, hx + r * 0.1, hy - r * 0.56,
                   hx + r * 0.2, hy - r * 0.42)),
    };
    return p;
}

// 3: the farm house with its roof, chimney, windows and door, a tree, a bush and flowers.
Picture farmHouse() {
    Picture p;
    p.centres = {{492, 571}, {587, 483}, {665, 286}, {563, 256}, {527, 316}, {533, 256}, {675, 259},
                 {579, 431}, {723, 258}, {780, 393}, {442, 482}, {564, 574}, {521, 601}};
    p.items = {
        {13, box(498, 560, 538, 650, 4)},
        {8, box(400, 262, 630, 520, 4)},
        {1, poly({368, 520, 662, 520, 515, 646}, 10)},
        {12, circ(518, 574, 18)},
        {11, box(418, 455, 468, 505, 6)},
        line(seg(443, 455, 443, 505)),
        line(seg(418, 480, 468, 480)),
        {2, box(562, 458, 612, 508, 6)},
        line(seg(587, 458, 587, 508)),
        line(seg(562, 483, 612, 483)),
        {5, box(494, 262, 560, 380, 30)},
        dot(546, 318, 5),
        {4, box(476, 240, 590, 262, 5)},
        {6, box(770, 262, 790, 350, 4)},  // the tree trunk
        {10, woolCloud(780, 400, 150, 120)},
        {3, woolCloud(668, 296, 90, 70)},
        line(seg(675, 240, 675, 248)),
        {7, flowerHead(675, 259, 24)},
        line(seg(723, 240, 723, 246)),
        {9, flowerHead(723, 258, 24)},
    };
    return p;
}

// 4: the model sheet's lamb, side on: its fleece, face, ears and tuft, four legs with hooves, a
// bell, a flower to sniff, a grassy mound, a cloud and a small flower behind.
Picture lambPicture() {
    Picture p;
    p.centres = {{405, 531}, {536, 437}, {845, 319}, {815, 392}, {313, 438},
                 {515, 248}, {692, 292}, {494, 316}, {396, 488}, {383, 578},
                 {509, 553}, {513, 481}, {564, 247}, {683, 249}, {732, 246}};
    const double cx = 630, cy = 410, w = 360, h = w * 0.72;
    const double s = w * 0.46, hx = cx - w * 0.5, hy = cy + h * 0.18, turn = -0.4;
    const double ex = hx + turn * s * 0.1;
    auto leg = [](double x) { return box(x - 17, 205, x + 17, 330, 16); };
    p.items = {
        {4, [](cairo_t* cr) {
             pathRoundRect(cr, 770, 560, 110, 36, 18);
             pathCircle(cr, 800, 596, 26);
             pathCircle(cr, 840, 602, 32);
         }},
        {7, ell(640, 200, 250, 24)},
        line(seg(860, 216, 860, 250)),
        {8, flowerHead(860, 262, 22)},
        dot(860, 262, 6),
        line(seg(313, 420, 318, 210)),
        {5, flowerHead(313, 438, 40)},
        dot(313, 438, 9),
        {14, leg(683)},
        {6, leg(515)},
        {15, leg(732)},
        {13, leg(564)},
        line(seg(498, 228, 532, 228)),
        line(seg(547, 228, 581, 228)),
        line(seg(666, 228, 700, 228)),
        line(seg(715, 228, 749, 228)),
        {3, circ(cx + w * 0.5, cy + h * 0.1, w * 0.08)},
        {2, fleece(cx, cy, w, h)},
        {11, lambEarAt(hx, hy, s, 1, turn)},
        {1, lambFaceAt(hx, hy, s)},
        {10, lambEarAt(hx, hy, s, -1, turn)},
        {9, lambTuftAt(hx, hy, s)},
        dot(ex - s * 0.15, hy + s * 0.02, 7),
        dot(ex + s * 0.15, hy + s * 0.02, 7),
        dot(ex, hy - s * 0.2, 8),
        line(curve(ex - s * 0.09, hy - s * 0.25, ex - s * 0.04, hy - s * 0.31, ex + s * 0.04, hy - s * 0.31,
                   ex + s * 0.09, hy - s * 0.25)),
        line(seg(hx + 20, hy - s * 0.42, hx + 26, hy - s * 0.5)),
        {12, circ(hx + 28, hy - s * 0.5 - 16, 16)},
        line(seg(hx + 18, hy - s * 0.5 - 22, hx + 38, hy - s * 0.5 - 22)),
    };
    return p;
}

// 5: the pig holding an apple, with spots, a curly tail, a flower and a mud puddle.
Picture pigPicture() {
    Picture p;
    p.centres = {{506, 518}, {510, 562}, {559, 425}, {733, 309}, {715, 347}, {437, 495}, {687, 260},
                 {651, 295}, {558, 305}, {655, 261}, {600, 260}, {569, 261}, {504, 536}, {456, 462},
                 {533, 562}, {569, 561}, {474, 565}, {424, 190}, {280, 185}, {355, 218}, {483, 226}};
    p.items = {
        {20, ell(356, 212, 92, 28)},
        {19, ell(230, 200, 18, 11)},
        {18, ell(444, 174, 18, 11)},
        {21, poly({462, 212, 472, 246, 482, 218, 490, 252, 498, 216, 508, 240, 506, 206}, 3)},
        line(seg(765, 290, 765, 232)),
        {4, flowerHead(765, 305, 30)},
        {12, box(555, 228, 583, 330, 8)},
        {11, box(586, 228, 614, 330, 8)},
        {10, box(641, 228, 669, 330, 8)},
        {7, box(673, 228, 701, 330, 8)},
        {5, circ(744, 372, 16)},
        dot(744, 372, 6),
        {3, ell(600, 400, 140, 104)},
        {9, circ(560, 338, 22)},
        {8, circ(650, 332, 22)},
        {17, poly({452, 545, 470, 600, 498, 560}, 6)},
        {16, poly({530, 560, 566, 598, 578, 542}, 6)},
        {1, ell(510, 515, 68, 62)},
        {2, circ(496, 558, 11)},
        {15, circ(530, 558, 11)},
        dot(498, 555, 4),
        dot(528, 555, 4),
        {13, ell(508, 522, 26, 17)},
        dot(500, 522, 4),
        dot(516, 522, 4),
        line(curve(490, 492, 500, 484, 516, 484, 526, 492)),
        {14, circ(452, 462, 22)},
        line(seg(452, 484, 454, 496)),
        {6, ell(440, 495, 14, 7, 20)},
    };
    return p;
}

// 6: Pimmy holding a balloon, her lamb beside her looking up at it; both from the model sheet.
Picture pimmyBalloon() {
    Picture p;
    p.centres = {{458, 537}, {548, 420}, {759, 435}, {686, 277}, {680, 236}, {536, 298}, {534, 236},
                 {706, 237}, {562, 235}, {447, 497}, {571, 573}, {525, 599}, {550, 502}};
    const double hx = 540, hy = 500, r = 58;  // her head
    const double neck = hy - r * 0.82, hip = neck - r * 1.5, feet = hip - r;
    const double lx = 710, ly = 318, lw = 130;  // the lamb's fleece, facing left
    const double ls = lw * 0.46, lhx = lx - lw * 0.5, lhy = ly + lw * 0.72 * 0.18, turn = -0.4;
    p.items = {
        // The balloon and its string up from her raised hand.
        line(curve(hx + r * 1.25, neck - r * 0.2, hx + r * 2.2, neck, hx + r * 3.4, neck - r * 0.3,
                   756, 414)),
        {3, ell(756, 470, 44, 56)},
        line(curve(740, 490, 744, 505, 752, 512, 760, 512)),
        // Her legs, shoes and dress.
        line(seg(hx - r * 0.32, hip, hx - r * 0.32, feet)),
        line(seg(hx + r * 0.32, hip, hx + r * 0.32, feet)),
        {7, ell(hx - r * 0.32, feet, r * 0.27, r * 0.17)},
        {7, ell(hx + r * 0.32, feet, r * 0.27, r * 0.17)},
        {2, upright(hx, 0, [=](cairo_t* cr) { pathPimmyDress(cr, 0, -neck, r); })},
        {1, upright(hx, hy, [=](cairo_t* cr) { pathPimmyPigtail(cr, -r * 0.89, -r * 0.3, r, -28); })},
        {10, upright(hx, hy, [=](cairo_t* cr) { pathPimmyPigtail(cr, r * 0.89, -r * 0.3, r, 28); })},
        line(curve(hx - r * 0.5, neck - r * 0.22, hx - r * 0.8, neck - r * 0.4, hx - r * 1.0, neck - r * 0.7,
                   hx - r * 1.15, neck - r * 0.95)),
        line(curve(hx + r * 0.5, neck - r * 0.22, hx + r * 0.8, neck - r * 0.1, hx + r * 1.0, neck - r * 0.1,
                   hx + r * 1.25, neck - r * 0.2)),
        {13, circ(hx, hy, r)},
        {12, upright(hx, hy, [=](cairo_t* cr) { pathPimmyHair(cr, 0, 0, r); })},
        {11, upright(hx, hy, [=](cairo_t* cr) { pathPimmyBow(cr, 0, 0, r); })},
        dot(hx - r * 0.36, hy - r * 0.14, 5),
        dot(hx + r * 0.36, hy - r * 0.14, 5),
        line(curve(hx - r * 0.2, hy - r * 0.42, hx - r * 0.1, hy - r * 0.56, hx + r * 0.1, hy - r * 0.56,
                   hx + r * 0.2, hy - r * 0.42)),
        // The lamb: legs, fleece and tuft, ears and face.
        {5, box(lx - lw * 0.2 - 7, ly - 76, lx - lw * 0.2 + 7, ly - 30, 6)},
        {8, box(lx + lw * 0.3 - 7, ly - 76, lx + lw * 0.3 + 7, ly - 30, 6)},
        {4, fleece(lx, ly, lw, lw * 0.72)},
        {9, lambEarAt(lhx, lhy, ls, 1, turn)},
        {6, lambFaceAt(lhx, lhy, ls)},
        {9, lambEarAt(lhx, lhy, ls, -1, turn)},
        {4, lambTuftAt(lhx, lhy, ls)},
        dot(lhx + turn * ls * 0.1 - ls * 0.15, lhy + ls * 0.02, 3.5),
        dot(lhx + turn * ls * 0.1 + ls * 0.15, lhy + ls * 0.02, 3.5),
        dot(lhx + turn * ls * 0.1, lhy - ls * 0.2, 3.5),
    };
    return p;
}

const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = {flowerPot(),   pimmyAndLamb(), farmHouse(),
                                             lambPicture(), pigPicture(),   pimmyBalloon()};
    return all;
}

// --- Drawing from the lists ---

// Frame coordinates (y up) on a canvas whose rows run down.
void toFrame(cairo_t* cr) {
    cairo_translate(cr, 0, kH);
    cairo_scale(cr, 1, -1);
}

void fillPath(cairo_t* cr, const PathFn& path, cairo_operator_t op) {
    cairo_new_path(cr);
    path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_operator(cr, op);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void strokePath(cairo_t* cr, const PathFn& path, double width, Colour colour) {
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_stroke(cr);
}

// The outlines: every shape wipes what it covers of the shapes behind it, then draws its own
// line just outside its edge, so only the edges the child sees remain and each region's shape
// meets its line with no gap; the inside stays fully transparent.
void drawLines(cairo_t* cr, const Picture& p, double width) {
    for (const Item& it : p.items) {
        if (it.dark) {
            cairo_set_source_rgba(cr, pal::outline.r, pal::outline.g, pal::outline.b, 1);
            fillPath(cr, it.path, CAIRO_OPERATOR_OVER);
            continue;
        }
        if (!it.closed) {
            strokePath(cr, it.path, width, pal::outline);
            continue;
        }
        // A stroke twice as wide with its inner half wiped: one line round the whole shape,
        // even where a shape is several overlapping parts (petals, wool).
        fillPath(cr, it.path, CAIRO_OPERATOR_CLEAR);
        strokePath(cr, it.path, width * 2, pal::outline);
        fillPath(cr, it.path, CAIRO_OPERATOR_CLEAR);
    }
}

// Region k's visible area in white: its shapes, less every region shape painted after them.
void drawRegion(cairo_t* cr, const Picture& p, int k) {
    bool started = false;
    for (const Item& it : p.items) {
        if (it.region == k) {
            // Into its own line by a little, so no seam shows between the shape and the line.
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            fillPath(cr, it.path, CAIRO_OPERATOR_OVER);
            strokePath(cr, it.path, kLine, pal::white);
            started = true;
        } else if (started && it.region > 0) {
            // Wiped up to the middle of the later shape's line, where that shape's own white
            // ends: a pixel inside a later shape never answers for this one.
            fillPath(cr, it.path, CAIRO_OPERATOR_CLEAR);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            strokePath(cr, it.path, kLine, pal::white);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    }
}

// The smallest even-sized box centred on (cx, cy) (frame coordinates) that holds every
// non-transparent pixel of the frame surface, in canvas pixels (x0, y0 top left, w, h).
struct CutBox {
    int x0, y0, w, h;
};
CutBox cutAround(cairo_surface_t* s, double cx, double cy) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int minX = kW, minY = kH, maxX = -1, maxY = -1;
    for (int y = 0; y < kH; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < kW; ++x)
            if (row[x]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < 0) throw AssetError("region has no pixels");
    const double px = cx, py = kH - cy;  // canvas pixels of the centre
    // A clear margin round the shape, so the sprite's own edge never cuts it.
    const int margin = kEdgeMargin + 2;
    int halfW = int(std::ceil(std::max(px - minX, maxX + 1 - px))) + margin;
    int halfH = int(std::ceil(std::max(py - minY, maxY + 1 - py))) + margin;
    return {int(px) - halfW, int(py) - halfH, 2 * halfW, 2 * halfH};
}

void regionImage(int picture, int k) {
    const Picture& p = pictures()[picture - 1];
    const Pt centre = p.centres[k - 1];
    // The size depends on the shape, so the frame is drawn once here to measure it.
    Canvas frame(kW, kH);
    {
        Saved s(frame);
        toFrame(frame.cr());
        drawRegion(frame.cr(), p, k);
    }
    const CutBox b = cutAround(frame.surface(), centre.x, centre.y);
    char path[96];
    std::snprintf(path, sizeof path, "gfx/SceneGameColoringBooks/Line%dShape%d.png", picture, k);
    image(path, b.w, b.h, [picture, k, b](Canvas& c) {
        const Picture& p = pictures()[picture - 1];
        Saved s(c);
        cairo_translate(c.cr(), -b.x0, -b.y0);
        toFrame(c.cr());
        drawRegion(c.cr(), p, k);
    });
}

// A thumbnail for the chooser: the picture on a white card, its regions in soft colours.
void thumbnail(Canvas& c, const Picture& p) {
    const double w = c.width(), h = c.height();
    roundRect(c, 5, 5, w - 10, h - 10, 18, Fill::solid(pal::white), Line::of(5, pal::outline));
    const Colour soft[] = {rgb(0xffd6a5), rgb(0xcaffbf), rgb(0x9bf6ff), rgb(0xffc6ff),
                           rgb(0xfdffb6), rgb(0xbdb2ff), rgb(0xffadad), rgb(0xa0c4ff)};
    const double scale = std::min((w - 24) / 720.0, (h - 24) / 520.0);
    Saved s(c);
    cairo_t* cr = c.cr();
    // The pictures keep to the frame's middle (x 185..905, y 150..670).
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -545, -(kH - 410));
    toFrame(cr);
    for (const Item& it : p.items) {
        if (it.region > 0) {
            Colour col = soft[(it.region - 1) % 8];
            cairo_set_source_rgba(cr, col.r, col.g, col.b, 1);
            fillPath(cr, it.path, CAIRO_OPERATOR_OVER);
        }
    }
    Canvas lines(kW, kH);
    {
        Saved ls(lines);
        toFrame(lines.cr());
        drawLines(lines.cr(), p, kLine * 2.2);
    }
    cairo_identity_matrix(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -545, -(kH - 410));
    cairo_set_source_surface(cr, lines.surface(), 0, 0);
    cairo_paint(cr);
}

}  // namespace

namespace ag::coloring {

int pictureCount() { return int(pictures().size()); }
int regionCount(int picture) { return int(pictures()[picture - 1].centres.size()); }

void drawLineArt(Canvas& c, int picture) {
    Saved s(c);
    toFrame(c.cr());
    drawLines(c.cr(), pictures()[picture - 1], kLine);
}

int itemCount(int picture) { return int(pictures()[picture - 1].items.size()); }

bool drawLineOnly(Canvas& c, int picture, int i) {
    const Item& it = pictures()[picture - 1].items[i];
    if (it.region > 0 || it.dark) return false;
    Saved s(c);
    toFrame(c.cr());
    strokePath(c.cr(), it.path, kLine, pal::outline);
    return true;
}

void drawRegionShape(Canvas& c, int picture, int k) {
    Saved s(c);
    toFrame(c.cr());
    drawRegion(c.cr(), pictures()[picture - 1], k);
}

}  // namespace ag::coloring

namespace {

const Register coloringPictures([] {
    for (int n = 1; n <= 6; ++n) {
        char path[80];
        std::snprintf(path, sizeof path, "gfx/SceneGameColoringBooks/Line%d.png", n);
        image(path, kW, kH, [n](Canvas& c) { coloring::drawLineArt(c, n); });
        const Picture& p = pictures()[n - 1];
        for (int k = 1; k <= int(p.centres.size()); ++k) regionImage(n, k);
        std::snprintf(path, sizeof path, "gfx/SceneGameColoringBookPilihGambar/LineGambar%d.png", n);
        image(path, 220, 170, [n](Canvas& c) { thumbnail(c, pictures()[n - 1]); });
    }
});

}  // namespace
