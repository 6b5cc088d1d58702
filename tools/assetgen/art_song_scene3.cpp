// The sing-along's schoolroom (scene 3): the classroom with its blackboard, four smiling wall
// shapes, the teacher, the step ladder with the eraser on top, two desks with books, and
// Pimmy and her lamb, who walk in from the right (their parts start off the right edge).
#include <cmath>

#include "art_song.h"

namespace {

using namespace ag;
using namespace ag::song;

// Each function here paints one cut-out part of the scene, and the registration block at the end
// pairs it with a picture name, a size and a place. The painters work in whole-scene canvas
// coordinates, y downwards, while the placements use design points, y upwards, so canvas y is 768
// minus design y. A part moved in one system must therefore move in the other too, or its picture
// crops it. Within a painter, later calls cover earlier ones, which is how joints, shoulders and
// cut ends are hidden.
constexpr Colour kWall = rgb(0xd9f2ea);
constexpr Colour kBoard = rgb(0x3f7a5a);
constexpr Colour kFloor = rgb(0xe8c48f);
// Canvas y of the bunting's string at the walls; it sags 14 lower in the middle.
constexpr double kBuntingTop = 112;
constexpr Colour kBlouse = rgb(0xb9a6ff);
constexpr Colour kSkirt = rgb(0x2fa39a);
constexpr Colour kTeacherHair = rgb(0x5a3420);
constexpr Colour kTeacherSkin = rgb(0xf5c9a0);

// --- The classroom ---

void chalk(Canvas& c, const std::string& s, double x, double y, double size) {
    // With no outline and no shadow, the slightly see-through white lets a little of the board's
    // green show, so the letters look rubbed on.
    TextStyle st;
    st.size = size;
    st.fill = withAlpha(pal::white, 0.9);
    st.outlineWidth = 0;
    st.shadow = false;
    text(c, s, x, y, st);
}

// Paints from back to front: wall, bunting, floor, then the furniture on the wall. The skirting
// board has to follow the floor because it covers the seam at y 470.
void classroom(Canvas& c) {
    rect(c, 0, 0, kScreenW, 470, Fill::vertical(shade(kWall, 0.35), kWall), Line::none());
    // Bunting across the wall, strung below the lyric band (design y 660 to 750, canvas 18 to
    // 108) so the sung words never run through a pennant. Where the wall shapes hang the string
    // carries no pennant, so they do not hide behind each other.
    const Colour flags[] = {pal::red, pal::yellow, pal::blue, pal::green, pal::orange, pal::violet, pal::pink};
    // A parabola that is 0 at both ends and 1 at t = 0.5 once multiplied by 4. At t = 0.25 the
    // drop is 56 * 0.1875 = 10.5, so the string is at y 122.5.
    auto sag = [](double t) { return kBuntingTop + 4 * 14 * t * (1 - t); };
    stroke(c, [&](cairo_t* cr) {
        cairo_move_to(cr, -10, sag(0));
        // The string runs from x -10 to 1034, past both sides of the 1024-wide picture, so its
        // ends are not seen.
        for (int i = 1; i <= 40; ++i) cairo_line_to(cr, -10 + 1044 * i / 40.0, sag(i / 40.0));
    }, 3, pal::outline);
    // Pennants sit at the middle of 17 equal steps, about 61.4 apart, starting near x 20.7.
    for (int i = 0; i < 17; ++i) {
        double t = (i + 0.5) / 17, x = -10 + 1044 * t, y = sag(t) + 1;
        // Drops i = 10, 11 and 12 (x about 635, 696 and 758), where the square and the triangle
        // hang. Pennant 9, at about 573.4, just stays. The colour index still counts the dropped
        // ones, so the next pennant is flags[13 % 7], pink.
        if (x > 574 && x < 766) continue;
        polygon(c, {x - 17, y - 2, x + 17, y - 2, x, y + 24}, Fill::soft(flags[i % 7]), Line::of(3, pal::outline));
    }
    // The floor and the skirting board.
    rect(c, 0, 470, kScreenW, 298, Fill::vertical(shade(kFloor, 0.1), shade(kFloor, -0.08)), Line::none());
    // Floorboard lines fan out from 120 apart at the wall to 330 apart at the bottom edge.
    // Extended upwards they would all meet at (512, 306), which gives the floor its perspective; i
    // = 3 is the upright one.
    for (int i = 0; i < 7; ++i) {
        double x0 = 512 + (i - 3) * 120, x1 = 512 + (i - 3) * 330;
        stroke(c, [=](cairo_t* cr) {
            cairo_move_to(cr, x0, 474);
            cairo_line_to(cr, x1, 768);
        }, 2.5, withAlpha(pal::outline, 0.15));
    }
    // Spans y 462 to 478, over the wall's lower edge and the top ends of the board lines at 474.
    // The 4 extra units on each side push its end outlines off the picture.
    rect(c, -4, 462, kScreenW + 8, 16, Fill::soft(pal::white), Line::of(3, withAlpha(pal::outline, 0.6)));

    // The blackboard with some chalk.
    roundRect(c, 336, 110, 240, 200, 12, Fill::soft(pal::wood));
    rect(c, 350, 124, 212, 172, Fill::vertical(shade(kBoard, 0.08), shade(kBoard, -0.08)), Line::of(3, pal::outline));
    chalk(c, "A B C", 456, 170, 40);
    chalk(c, "1 2 3", 456, 232, 40);
    shape(c, [](cairo_t* cr) { pathStar(cr, 532, 270, 14, 7, 5); }, Fill::none(), Line::of(3, withAlpha(pal::white, 0.85)));
    roundRect(c, 342, 300, 228, 12, 4, Fill::soft(shade(pal::wood, -0.1)));
    // The chalk sticks end at y 301, one unit into the ledge that starts at 300, so they rest on
    // it.
    roundRect(c, 376, 294, 18, 7, 3, Fill::solid(pal::white), Line::of(2, pal::outline));
    roundRect(c, 406, 294, 18, 7, 3, Fill::solid(pal::yellow), Line::of(2, pal::outline));

    // A window on the right wall.
    roundRect(c, 800, 300, 190, 150, 12, Fill::soft(pal::white));
    rect(c, 812, 312, 166, 126, Fill::vertical(pal::skyTop, pal::skyBottom), Line::of(3, pal::outline));
    {
        // The hill reaches from x 750 to 1010 and down to y 494, far beyond the pane, so it is
        // clipped to the glass. The enclosing braces end the clip; without them the window bar and
        // everything after it would be cut to the pane as well.
        Saved s(c);
        cairo_rectangle(c.cr(), 812, 312, 166, 126);
        cairo_clip(c.cr());
        sun(c, 940, 346, 18);
        ellipse(c, 880, 450, 130, 44, Fill::soft(pal::grassTop), Line::none());
    }
    // The bar comes after the view so that it crosses the sun and the hill; x 895 is the middle of
    // the 166-wide pane.
    stroke(c, [](cairo_t* cr) {
        cairo_move_to(cr, 895, 312);
        cairo_line_to(cr, 895, 438);
    }, 7, pal::white);

    // A little alphabet strip and a plant on the floor by the window.
    const char* abc[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        // Tiles are 54 wide on a 64 pitch, leaving gaps of 10. The letter goes to the tile's
        // centre, 27 in from its left and top, hence 57 and 187.
        roundRect(c, 30 + i * 64, 160, 54, 54, 10, Fill::soft(mix(flags[i], pal::white, 0.55)), Line::of(3, pal::outline));
        TextStyle st;
        st.size = 34;
        st.fill = flags[i];
        st.outlineWidth = 3;
        st.shadow = false;
        text(c, abc[i], 57 + i * 64, 187, st);
    }
    roundRect(c, 964, 420, 44, 48, 8, Fill::soft(pal::orange));
    for (int i = 0; i < 5; ++i) {
        // Leaves fan from -70 to 70 degrees about the upright. The same angle sets both the place
        // on the arc and the leaf's own tilt, so each points outwards; i = 2 stands straight up at
        // (986, 386).
        double a = rad(-70 + i * 35);
        ellipse(c, 986 + 26 * std::sin(a), 408 - 22 * std::cos(a), 9, 20, Fill::soft(pal::green), Line::of(3, pal::outline),
                i * 35 - 70);
    }
}

// --- Wall shapes with happy faces ---

void shapeFace(Canvas& c, double cx, double cy, double s) {
    // All offsets scale with s, so one face fits every shape. For s = 34 the eyes sit 10.2 to each
    // side and the smile 9.5 below the centre.
    eye(c, cx - s * 0.3, cy - s * 0.05, s * 0.09, s * 0.13);
    eye(c, cx + s * 0.3, cy - s * 0.05, s * 0.09, s * 0.13);
    smile(c, cx, cy + s * 0.28, s * 0.3, false);
}

// --- The teacher: neck at (304, 331), her left arm (viewer's right) its own part ---

void teacherHead(Canvas& c) {
    const double cx = 304, cy = 272, r = 52;
    roundRect(c, cx - 11, cy + 30, 22, 36, 7, Fill::solid(kTeacherSkin));
    // A bun on top and hair falling behind the ears.
    circle(c, cx, cy - r * 1.2, r * 0.42, Fill::soft(kTeacherHair));
    // This back hair must go before the face, which then covers its middle and leaves hair showing
    // only at the sides.
    roundRect(c, cx - r * 1.08, cy - r * 0.6, r * 2.16, r * 1.3, r * 0.6, Fill::soft(kTeacherHair));
    kidFace(c, cx, cy, r, kTeacherSkin, 0, true);
    shape(c, [=](cairo_t* cr) {
        // Cairo's angles grow clockwise on this canvas, so 175 to 365 degrees sweeps over the
        // crown and ends slightly below the middle on both sides. The two curves then return from
        // right to left as the fringe.
        cairo_arc(cr, cx, cy, r * 1.05, rad(175), rad(365));
        cairo_curve_to(cr, cx + r * 0.7, cy - r * 0.52, cx + r * 0.1, cy - r * 0.62, cx, cy - r * 0.45);
        cairo_curve_to(cr, cx - r * 0.1, cy - r * 0.62, cx - r * 0.7, cy - r * 0.52, cx - r * 1.05, cy);
        cairo_close_path(cr);
    }, Fill::soft(kTeacherHair));
    // Round glasses.
    for (int side = -1; side <= 1; side += 2)
        circle(c, cx + side * r * 0.34, cy + r * 0.1, r * 0.24, Fill::solid(withAlpha(pal::white, 0.18)),
               Line::of(3.5, rgb(0x6b3fa0)));
    // The lenses are centred 0.34 r out with radius 0.24 r, so their inner edges lie 0.1 r from
    // the middle, exactly the bridge's half length. Change these together.
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - r * 0.1, cy + r * 0.06);
        cairo_line_to(cr, cx + r * 0.1, cy + r * 0.06);
    }, 3.5, rgb(0x6b3fa0));
    circle(c, cx + r * 0.62, cy - r * 0.95, r * 0.14, Fill::soft(pal::yellow), Line::of(3, pal::outline));
}

void teacherBody(Canvas& c) {
    const double cx = 304;
    // The neck reaches up under her chin, so her head can bob without a gap.
    roundRect(c, cx - 11, 316, 22, 30, 7, Fill::solid(kTeacherSkin));
    // The legs start at y 590, above the hem, and are drawn before the skirt so that it hides
    // their tops.
    for (double side : {-1.0, 1.0}) leg(c, cx + side * 16, 590, cx + side * 20, 640, 16, side);
    // Her right arm (viewer's left) hangs by her side holding a book.
    arm(c, 262, 352, 240, 440, 16);
    roundRect(c, 222, 420, 38, 46, 5, Fill::soft(pal::red));
    // A white strip along the book's right side stands for its page edges.
    rect(c, 256, 424, 4, 38, Fill::solid(pal::white), Line::none());
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - 22, 414);
              cairo_line_to(cr, cx + 22, 414);
              cairo_curve_to(cr, cx + 56, 470, cx + 70, 540, cx + 72, 596);
              cairo_curve_to(cr, cx + 30, 606, cx - 30, 606, cx - 72, 596);
              cairo_curve_to(cr, cx - 70, 540, cx - 56, 470, cx - 22, 414);
              cairo_close_path(cr);
          },
          Fill::soft(kSkirt));
    shape(c,
          [=](cairo_t* cr) {
              cairo_move_to(cr, cx - 20, 330);
              cairo_line_to(cr, cx + 20, 330);
              cairo_curve_to(cr, cx + 40, 334, cx + 46, 350, cx + 44, 420);
              cairo_line_to(cr, cx - 44, 420);
              cairo_curve_to(cr, cx - 46, 350, cx - 40, 334, cx - 20, 330);
              cairo_close_path(cr);
          },
          Fill::soft(kBlouse));
    // The belt covers y 410 to 424, hiding where the blouse ends (420) over the skirt's top (414).
    roundRect(c, cx - 46, 410, 92, 14, 6, Fill::soft(pal::orange));
    shape(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 18, 330);
        cairo_line_to(cr, cx, 350);
        cairo_line_to(cr, cx + 18, 330);
        cairo_close_path(cr);
    }, Fill::solid(kTeacherSkin), Line::of(3, pal::outline));
    // Drawn last, as the sleeve has to cover the bare shoulder end of the arm at (262, 352).
    ellipse(c, 264, 350, 16, 14, Fill::soft(kBlouse));
}

void teacherArm(Canvas& c) {
    // The shoulder end lies within the blouse's outline in teacherBody, so the two pictures
    // overlap there. The sleeve must match that blouse's colour and follow the arm to cover its
    // top.
    arm(c, 334, 364, 386, 440, 16);
    ellipse(c, 338, 366, 14, 13, Fill::soft(kBlouse));
}

// --- Pimmy walking in, facing left; her neck at (1222, 505) ---

constexpr double kGirlR = 48, kFaceX = 1214, kFaceY = 452;

// Turned to the left she still has both pigtails: the near one hangs behind her cheek, the far
// one behind the back of her head.
void girlHead(Canvas& c) {
    pigtail(c, kFaceX - kGirlR * 0.89, kFaceY - kGirlR * 0.3, kGirlR, -kPimmyPigtailLean);
    // The neck is centred on x 1222 like the dress, while the face centre is 8 further left, in
    // the direction she walks.
    roundRect(c, 1213, 482, 18, 28, 6, Fill::solid(pal::skin));
    girlFace(c, kFaceX, kFaceY, kGirlR, -0.8, true);
}

void girlHair(Canvas& c) {
    // The left side of this patch is cut off by its picture at x 1218, well inside the head circle
    // (1166 to 1262), so the head can hide the cut.
    ellipse(c, 1246, 462, 30, 38, Fill::soft(pal::hair));
    pigtail(c, kFaceX + kGirlR * 0.89 + 5, kFaceY - kGirlR * 0.3, kGirlR, kPimmyPigtailLean);
}

void girlBody(Canvas& c) {
    arm(c, 1234, 512, 1262, 562, 14);
    // The feet land 58 apart and the back one ends 4 higher, which gives the stride. The dress
    // comes afterwards to cover the tops of both legs.
    leg(c, 1210, 570, 1190, 640, 15, -1);
    leg(c, 1234, 570, 1248, 636, 15, -1);
    dress(c, 1222, 500, kGirlR, -0.6);
    sleeve(c, 1238, 510, kGirlR);
}

void girlArm(Canvas& c) {
    arm(c, 1212, 510, 1172, 556, 14);
    sleeve(c, 1212, 506, kGirlR);
}

// --- The lamb walking behind her ---

void lambBody(Canvas& c) {
    // These two legs go behind the fleece and the other two in front of it. The front pair is a
    // little thicker and reaches lower, to 646 and 648 against 640, so it looks nearer.
    lambLegStroke(c, 1336, 580, 1328, 640, 15);
    lambLegStroke(c, 1400, 580, 1410, 640, 15);
    // The tail puff sits on the fleece's back end, where the model sheet puts it.
    circle(c, 1426, 528, 12, Fill::soft(pal::wool));
    wool(c, 1350, 540, 156, 96, 97);
    lambLegStroke(c, 1320, 584, 1306, 646, 16);
    lambLegStroke(c, 1388, 584, 1394, 648, 16);
}

// --- Props ---

void ladder(Canvas& c) {
    Fill wood = Fill::soft(pal::wood);
    for (int i = 0; i < 4; ++i) {
        // t is the fraction of the way down the splayed rails, and each rung ends 6 inside their
        // centre lines. The first rung (y 470, t 0.16) is about 53 wide, the last (y 602, t 0.78)
        // about 80. Changing the rails' slope means changing the 22 here.
        double y = 470 + i * 44, t = (y - 436) / 212.0;
        double x0 = 62 - 22 * t + 6, x1 = 120 + 22 * t - 6;
        roundRect(c, x0, y, x1 - x0, 10, 4, Fill::soft(shade(pal::wood, 0.1)));
    }
    shape(c, [](cairo_t* cr) { pathCapsule(cr, 62, 440, 40, 646, 12); }, wood);
    shape(c, [](cairo_t* cr) { pathCapsule(cr, 120, 440, 142, 646, 12); }, wood);
    // The top plate goes on last, over the rail tops at y 440. The eraser's underside at 434
    // overlaps the plate, which starts at 430.
    roundRect(c, 50, 430, 82, 14, 5, Fill::soft(shade(pal::wood, 0.15)));
}

void eraser(Canvas& c) {
    roundRect(c, 56, 418, 66, 16, 5, Fill::soft(rgb(0x9aa5b1)));
    roundRect(c, 54, 400, 70, 22, 8, Fill::soft(pal::blue));
    roundRect(c, 62, 404, 54, 6, 3, Fill::solid(withAlpha(pal::white, 0.5)), Line::none());
}

void desk(Canvas& c) {
    const double cx = 220;
    // The front runs to y 790, but the picture stops at 780 and the screen at 768, so its lower
    // edge never shows.
    roundRect(c, cx - 160, 740, 320, 50, 10, Fill::soft(shade(pal::wood, -0.12)));
    // The desk top widens from 292 at the back to 332 at the front, and overlaps the front panel
    // by 4 to close the seam.
    polygon(c, {cx - 146, 694, cx + 146, 694, cx + 166, 744, cx - 166, 744},
            Fill::vertical(shade(pal::wood, 0.3), shade(pal::wood, 0.1)));
    stroke(c, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 120, 702);
        cairo_line_to(cr, cx + 120, 702);
    }, 3, withAlpha(pal::white, 0.5));
}

void standingBook(Canvas& c, double cx, Colour col, int mark) {
    // The foot at y 741 is just above the desk top's front edge at 744, so a book appears to stand
    // on the desk.
    const double bottom = 741, h = 48, w = 40;
    // The white page block is shifted 4 to the right and drawn first, so only a thin strip of it
    // shows beside the cover.
    roundRect(c, cx - w / 2 + 4, bottom - h + 2, w, h - 2, 4, Fill::solid(pal::white));
    roundRect(c, cx - w / 2, bottom - h, w, h, 5, Fill::soft(col));
    rect(c, cx - w / 2 + 5, bottom - h, 4, h, Fill::solid(withAlpha(shade(col, -0.35), 0.6)), Line::none());
    // The emblem is moved 3 to the right because the spine's fold takes up the cover's left side.
    double mx = cx + 3, my = bottom - h / 2;
    switch (mark) {
        case 0: shape(c, [=](cairo_t* cr) { pathStar(cr, mx, my, 11, 5.5, 5); }, Fill::soft(pal::yellow), Line::of(2.5, pal::outline)); break;
        case 1: shape(c, [=](cairo_t* cr) { pathHeart(cr, mx, my + 1, 20); }, Fill::soft(pal::pink), Line::of(2.5, pal::outline)); break;
        case 2: circle(c, mx, my, 9, Fill::soft(pal::orange), Line::of(2.5, pal::outline)); break;
        // Any mark other than 0, 1 or 2 gets the triangle; the calls below pass 0 to 3.
        default: polygon(c, {mx, my - 10, mx + 10, my + 8, mx - 10, my + 8}, Fill::soft(pal::yellow), Line::of(2.5, pal::outline));
    }
}

}  // namespace

namespace {

const Register scene3([] {
    // Parts that meet another part, or the screen's own edge, under an overlap.
    meets(std::string(kDir) + "Scene3Background.png", kAllEdges);
    meets(std::string(kDir) + "Scene3GuruTangan.png", kTop);
    meets(std::string(kDir) + "Scene3GuruBadan.png", kTop);
    meets(std::string(kDir) + "Scene3GuruKepala.png", kBottom);
    // The hair picture ends at x 1218 on the left, where the patch behind her head is cut.
    meets(std::string(kDir) + "Scene3PimmyMooRambut.png", kLeft|kTop);
    meets(std::string(kDir) + "Scene3PimmyMooKepala.png", kBottom);
    meets(std::string(kDir) + "Scene3PimmyMooTangan.png", kRight);
    meets(std::string(kDir) + "Scene3Meja.png", kBottom);
    // The arguments are name, position, anchor as a fraction of the picture, size and painter. The
    // anchor counts from the bottom left, so (0, 1) is the top left corner.
    piece("Scene3Background.png", 512, 384, 0.5, 0.5, 1024, 768, classroom);
    piece("Scene3GuruBayangan.png", 284, 111, 0.5, 0.5, 182, 40, [](Canvas& c) { groundShadow(c, 300, 652, 74, 12); });
    // The picture begins at x 1177 - 100 = 1077, already beyond the 1024-wide screen, as she
    // starts out of view.
    piece("Scene3PimmyMooBayangan.png", 1177, 108, 0.5, 0.5, 200, 40,
          [](Canvas& c) { groundShadow(c, 1220, 654, 56, 11); });
    piece("Scene3LambBayangan.png", 1364, 109, 0.5, 0.5, 200, 40, [](Canvas& c) { groundShadow(c, 1358, 654, 84, 12); });

    piece("Scene3BangunBintang.png", 952, 523, 0.5, 0.5, 84, 84, [](Canvas& c) {
        shape(c, [](cairo_t* cr) { pathStar(cr, 952, 248, 38, 19, 5); }, Fill::soft(pal::yellow));
        shapeFace(c, 952, 250, 30);
    });
    // The picture covers canvas x 584 to 660 and y 127 to 203, leaving 10 around the square for
    // its outline.
    piece("Scene3BangunKotak.png", 622, 603, 0.5, 0.5, 76, 76, [](Canvas& c) {
        roundRect(c, 594, 137, 56, 56, 10, Fill::soft(pal::red));
        shapeFace(c, 622, 165, 34);
    });
    piece("Scene3BangunLingkaran.png", 865, 520, 0.5, 0.5, 76, 76, [](Canvas& c) {
        circle(c, 865, 248, 31, Fill::soft(pal::blue));
        shapeFace(c, 865, 248, 34);
    });
    piece("Scene3BangunSegitiga.png", 716, 605, 0.5, 0.5, 80, 76, [](Canvas& c) {
        shape(c, [](cairo_t* cr) { pathRoundPolygon(cr, {716, 131, 750, 193, 682, 193}, 8); }, Fill::soft(pal::green));
        // The face sits below the middle of the triangle's height, where the sides are far enough
        // apart to hold both eyes.
        shapeFace(c, 716, 172, 28);
    });

    piece("Scene3GuruTangan.png", 302, 414, 0, 1, 103, 110, teacherArm);
    // The body picture starts at canvas y 319 and the head picture ends at 331, so the neck is
    // shared over 12 units. Keep that overlap when moving either.
    piece("Scene3GuruBadan.png", 276, 279, 0.5, 0.5, 210, 340, teacherBody);
    piece("Scene3GuruKepala.png", 304, 437, 0.5, 0, 170, 176, teacherHead);

    piece("Scene3LambBadan.png", 1360, 206, 0.5, 0.5, 220, 198, lambBody);
    piece("Scene3LambKepala.png", 1268, 181, 0.5, 0.5, 130, 110, [](Canvas& c) { lambFace(c, 1270, 588, 78, -0.8); });
    piece("Scene3PimmyMooBadan.png", 1229, 196, 0.5, 0.5, 180, 184, girlBody);
    piece("Scene3PimmyMooRambut.png", 1218, 346, 0, 1, 92, 122, girlHair);
    // Anchored at its bottom right, canvas (1273, 508). The neck is drawn to 510, so it runs out
    // through the lower edge to meet the body.
    piece("Scene3PimmyMooKepala.png", 1273, 260, 1, 0, 160, 140, girlHead);
    piece("Scene3PimmyMooTangan.png", 1227, 282, 1, 1, 74, 88, girlArm);

    piece("Scene3Penghapus.png", 89, 352, 0.5, 0.5, 80, 46, eraser);
    piece("Scene3Tangga.png", 91, 231, 0.5, 0.5, 124, 240, ladder);
    piece("Scene3Meja.png", 220, 40, 0.5, 0.5, 350, 104, desk);
    const Colour covers[] = {pal::red, pal::blue, pal::green, pal::violet};
    // Books 1 and 2 stand on the desk drawn around x 220, one on each side of its middle. The x
    // serves both as placement and as drawing centre, so the book stays centred in its picture.
    const double bookX[] = {155, 286, 752, 859};
    for (int i = 0; i < 4; ++i) {
        double x = bookX[i];
        Colour col = covers[i];
        // File names count from 1 but marks from 0: Scene3Book1 is red with a star, Scene3Book4
        // violet with a triangle. The painter captures x, col and i by copy, so it does not depend
        // on the loop's variables still existing.
        piece("Scene3Book" + std::to_string(i + 1) + ".png", x, 53, 0.5, 0.5, 58, 62,
              [=](Canvas& c) { standingBook(c, x, col, i); });
    }
});

}  // namespace
