// Pictograms and buttons.
#include <cmath>

#include "art.h"
#include "registry.h"

namespace ag {

namespace {

// Drawing helpers for pictograms in unit space: the box is -1..1 both ways.
struct Pen {
    // Borrowed, not owned. The helpers paint with whatever source is set on this context, and
    // pictogram sets opaque white before any drawing starts.
    cairo_t* cr;
    // Starts a new path, so leftovers from earlier calls are never painted. The shapes that p adds
    // are filled in one go under cairo's default winding rule, so overlapping parts that turn the
    // same way merge into one silhouette.
    void fill(const PathFn& p) const {
        cairo_new_path(cr);
        p(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_fill(cr);
    }
    // Cuts a hole through everything drawn so far.
    void cut(const PathFn& p) const {
        cairo_new_path(cr);
        p(cr);
        // CLEAR removes the alpha inside the path and leaves the rest alone. It would also erase
        // whatever lies behind the symbol, so this must run inside a group of its own, as
        // pictogram arranges.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        // Back to OVER, because the operator is context state and would otherwise turn later
        // painting into erasing.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    // The width is in unit space and scales with the symbol: 0.4 on a pictogram of size 100 gives
    // a stroke 20 units wide. Round caps add half the width beyond each open end.
    void line(const PathFn& p, double w, bool cutting = false) const {
        cairo_new_path(cr);
        p(cr);
        cairo_set_line_width(cr, w);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_operator(cr, cutting ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
};

// Begins with a move, so several calls within one path stay separate strokes.
void seg(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// Draws two notes joined by a slanted beam, scaled by s about the centre. The scale is undone
// before returning, so the slash of MusicOff is drawn at full size.
void drawMusic(const Pen& pen, double s) {
    cairo_t* cr = pen.cr;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    pen.fill([](cairo_t* cr) {
        pathEllipse(cr, -0.45, 0.58, 0.3, 0.22, -20);
        pathEllipse(cr, 0.52, 0.42, 0.3, 0.22, -20);
        cairo_rectangle(cr, -0.2, -0.5, 0.14, 1.08);
        cairo_rectangle(cr, 0.77, -0.72, 0.14, 1.14);
        pathRoundPolygon(cr, {-0.2, -0.52, 0.91, -0.80, 0.91, -0.48, -0.2, -0.2}, 0.05);
    });
    cairo_restore(cr);
}

void drawPicto(const Pen& pen, Picto p) {
    cairo_t* cr = pen.cr;
    switch (p) {
        case Picto::None:
            break;
        case Picto::House:
            pen.fill([](cairo_t* cr) {
                cairo_rectangle(cr, 0.38, -0.78, 0.24, 0.5);
                pathRoundPolygon(cr, {-1.0, -0.02, 0, -0.9, 1.0, -0.02}, 0.14);
                pathRoundRect(cr, -0.68, -0.3, 1.36, 1.15, 0.12);
            });
            pen.cut([](cairo_t* cr) { pathRoundRect(cr, -0.2, 0.28, 0.4, 0.8, 0.18); });
            break;
        case Picto::ArrowBack:
        case Picto::ArrowForward: {
            // Mirrors one set of points: the tip is at x = -0.92 * d, so ArrowBack points left and
            // ArrowForward points right.
            double d = p == Picto::ArrowBack ? 1 : -1;
            pen.fill([d](cairo_t* cr) {
                pathRoundPolygon(cr,
                                 {-0.92 * d, 0, -0.08 * d, -0.8, -0.08 * d, -0.33, 0.86 * d, -0.33, 0.86 * d,
                                  0.33, -0.08 * d, 0.33, -0.08 * d, 0.8},
                                 0.12);
            });
            break;
        }
        case Picto::Close:
            pen.line(
                [](cairo_t* cr) {
                    seg(cr, -0.62, -0.62, 0.62, 0.62);
                    seg(cr, 0.62, -0.62, -0.62, 0.62);
                },
                0.4);
            break;
        case Picto::Replay: {
            // With y pointing down, 1.5 * M_PI is the top of the circle. The arc runs clockwise on
            // screen from -30 to 270 degrees, which leaves a 60 degree gap at the upper right for
            // the arrowhead.
            double r = 0.62, ae = 1.5 * M_PI;
            pen.line([r, ae](cairo_t* cr) { cairo_arc(cr, 0, 0.08, r, -M_PI / 6, ae); }, 0.3);
            // The end point of the arc, about (0, -0.54). The head is built around it and points
            // right, into the gap.
            double px = r * std::cos(ae), py = 0.08 + r * std::sin(ae);
            pen.fill([px, py](cairo_t* cr) {
                pathRoundPolygon(cr, {px - 0.05, py - 0.4, px + 0.42, py, px - 0.05, py + 0.4}, 0.08);
            });
            break;
        }
        case Picto::Camera:
            pen.fill([](cairo_t* cr) {
                pathRoundRect(cr, -0.92, -0.5, 1.84, 1.3, 0.24);
                pathRoundRect(cr, -0.38, -0.76, 0.76, 0.42, 0.12);
            });
            // The order matters: the 0.44 hole is cut first and the 0.26 disc filled afterwards,
            // which leaves a clear ring 0.18 wide around the lens.
            pen.cut([](cairo_t* cr) {
                pathCircle(cr, 0, 0.15, 0.44);
                pathCircle(cr, 0.62, -0.26, 0.09);
            });
            pen.fill([](cairo_t* cr) { pathCircle(cr, 0, 0.15, 0.26); });
            break;
        case Picto::Trash:
            pen.fill([](cairo_t* cr) {
                pathRoundRect(cr, -0.82, -0.66, 1.64, 0.24, 0.1);
                pathRoundPolygon(cr, {-0.64, -0.32, 0.64, -0.32, 0.52, 0.92, -0.52, 0.92}, 0.14);
            });
            pen.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.24, -0.68);
                    cairo_line_to(cr, -0.24, -0.84);
                    cairo_line_to(cr, 0.24, -0.84);
                    cairo_line_to(cr, 0.24, -0.68);
                },
                0.14);
            pen.line(
                [](cairo_t* cr) {
                    seg(cr, -0.26, -0.1, -0.22, 0.68);
                    seg(cr, 0, -0.1, 0, 0.68);
                    seg(cr, 0.26, -0.1, 0.22, 0.68);
                },
                0.12, true);
            break;
        case Picto::Crayon:
            cairo_save(cr);
            // A negative angle turns anticlockwise on screen, so the tip drawn at (1, 0) ends up
            // at the upper right, near (0.71, -0.71).
            cairo_rotate(cr, -M_PI / 4);
            pen.fill([](cairo_t* cr) {
                pathRoundRect(cr, -0.95, -0.3, 1.4, 0.6, 0.1);
                pathRoundPolygon(cr, {0.38, -0.3, 1.0, 0, 0.38, 0.3}, 0.08);
            });
            // The bands run to 0.4 either side while the body ends at 0.3, so each cut goes right
            // through the edges.
            pen.line(
                [](cairo_t* cr) {
                    seg(cr, -0.55, -0.4, -0.55, 0.4);
                    seg(cr, 0.12, -0.4, 0.12, 0.4);
                },
                0.09, true);
            cairo_restore(cr);
            break;
        case Picto::Brush:
            cairo_save(cr);
            cairo_rotate(cr, -M_PI / 4);
            pen.fill([](cairo_t* cr) {
                pathRoundRect(cr, -1.0, -0.17, 1.04, 0.34, 0.17);
                pathRoundRect(cr, 0.04, -0.28, 0.32, 0.56, 0.06);
                cairo_move_to(cr, 0.38, -0.34);
                cairo_curve_to(cr, 0.72, -0.38, 0.92, -0.12, 1.04, 0.0);
                cairo_curve_to(cr, 0.92, 0.12, 0.72, 0.38, 0.38, 0.34);
                cairo_close_path(cr);
            });
            // Clears x from about 0.335 to 0.405, straddling the joint at 0.36 to 0.38, so that
            // the collar and the bristles read as separate parts.
            pen.line([](cairo_t* cr) { seg(cr, 0.37, -0.4, 0.37, 0.4); }, 0.07, true);
            cairo_restore(cr);
            break;
        case Picto::Music:
            drawMusic(pen, 1.0);
            break;
        case Picto::MusicOff:
            drawMusic(pen, 0.88);
            // The wide cut comes first and the thinner slash is drawn into it, leaving a clear
            // margin of (0.42 - 0.2) / 2 = 0.11 on each side. In the reverse order the cut would
            // erase the slash.
            pen.line([](cairo_t* cr) { seg(cr, -0.85, -0.85, 0.85, 0.85); }, 0.42, true);
            pen.line([](cairo_t* cr) { seg(cr, -0.85, -0.85, 0.85, 0.85); }, 0.2);
            break;
        case Picto::Play:
            pen.fill([](cairo_t* cr) { pathRoundPolygon(cr, {-0.5, -0.85, 0.95, 0, -0.5, 0.85}, 0.2); });
            break;
        case Picto::Pause:
            pen.fill([](cairo_t* cr) {
                pathRoundRect(cr, -0.62, -0.78, 0.44, 1.56, 0.14);
                pathRoundRect(cr, 0.18, -0.78, 0.44, 1.56, 0.14);
            });
            break;
        case Picto::Gamepad:
            pen.fill([](cairo_t* cr) {
                pathRoundRect(cr, -0.98, -0.5, 1.96, 0.9, 0.42);
                pathCircle(cr, -0.6, 0.3, 0.42);
                pathCircle(cr, 0.6, 0.3, 0.42);
            });
            // The two bars share the centre (-0.54, -0.025) and so form a cross. Moving one means
            // moving the other.
            pen.cut([](cairo_t* cr) {
                pathRoundRect(cr, -0.78, -0.1, 0.48, 0.15, 0.05);
                pathRoundRect(cr, -0.615, -0.265, 0.15, 0.48, 0.05);
                pathCircle(cr, 0.42, -0.12, 0.1);
                pathCircle(cr, 0.68, 0.1, 0.1);
            });
            break;
        case Picto::Parents:
            pen.fill([](cairo_t* cr) {
                pathCircle(cr, -0.32, -0.5, 0.32);
                pathRoundRect(cr, -0.86, -0.08, 1.08, 1.0, 0.5);
            });
            // Clears an outline of the smaller figure, 0.08 to 0.09 larger than the figure filled
            // next, so the two people stay distinct although both are one colour.
            pen.cut([](cairo_t* cr) {
                pathCircle(cr, 0.46, -0.12, 0.34);
                pathRoundRect(cr, 0.0, 0.18, 0.92, 0.86, 0.4);
            });
            pen.fill([](cairo_t* cr) {
                pathCircle(cr, 0.46, -0.12, 0.25);
                pathRoundRect(cr, 0.08, 0.26, 0.76, 0.66, 0.33);
            });
            break;
        case Picto::Bag:
            // From M_PI to 2 * M_PI the arc passes over the top, since y points down. Its round
            // ends reach into the body filled next, so no gap shows.
            pen.line([](cairo_t* cr) { cairo_arc(cr, 0, -0.32, 0.34, M_PI, 2 * M_PI); }, 0.16);
            pen.fill([](cairo_t* cr) {
                pathRoundPolygon(cr, {-0.74, -0.3, 0.74, -0.3, 0.84, 0.9, -0.84, 0.9}, 0.16);
            });
            pen.cut([](cairo_t* cr) {
                pathCircle(cr, -0.34, -0.08, 0.08);
                pathCircle(cr, 0.34, -0.08, 0.08);
            });
            break;
        case Picto::Grid:
            pen.fill([](cairo_t* cr) {
                // Each tile is 0.76 wide around ±0.46, so it spans 0.08 to 0.84 and leaves a gap
                // of 0.16 between neighbours.
                for (double x : {-0.46, 0.46})
                    for (double y : {-0.46, 0.46}) pathRoundRect(cr, x - 0.38, y - 0.38, 0.76, 0.76, 0.2);
            });
            break;
        case Picto::Star:
            pen.fill([](cairo_t* cr) { pathStar(cr, 0, 0.06, 1.0, 0.46, 5); });
            break;
        case Picto::Check:
            pen.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.66, 0.02);
                    cairo_line_to(cr, -0.18, 0.5);
                    cairo_line_to(cr, 0.7, -0.5);
                },
                0.36);
            break;
        case Picto::Lock:
            pen.line(
                [](cairo_t* cr) {
                    cairo_move_to(cr, -0.4, -0.05);
                    // The arc joins itself to the current point with a straight line, which makes
                    // the left leg of the shackle. Both legs end at -0.05, below the body's top
                    // edge at -0.12, so their ends merge with it.
                    cairo_arc(cr, 0, -0.32, 0.4, M_PI, 2 * M_PI);
                    cairo_line_to(cr, 0.4, -0.05);
                },
                0.22);
            pen.fill([](cairo_t* cr) { pathRoundRect(cr, -0.72, -0.12, 1.44, 1.04, 0.2); });
            pen.cut([](cairo_t* cr) {
                pathCircle(cr, 0, 0.28, 0.14);
                pathRoundPolygon(cr, {-0.07, 0.3, 0.07, 0.3, 0.1, 0.64, -0.1, 0.64}, 0.03);
            });
            break;
        case Picto::Gear:
            pen.fill([](cairo_t* cr) {
                pathCircle(cr, 0, 0, 0.66);
                for (int i = 0; i < 8; ++i) {
                    cairo_save(cr);
                    // Points are transformed as they are added and the path is not part of the
                    // saved state, so each tooth keeps its rotation after the restore. The teeth
                    // start inside the 0.66 disc and merge with it.
                    cairo_rotate(cr, i * M_PI / 4);
                    pathRoundRect(cr, -0.17, -0.96, 0.34, 0.5, 0.08);
                    cairo_restore(cr);
                }
            });
            pen.cut([](cairo_t* cr) { pathCircle(cr, 0, 0, 0.26); });
            break;
    }
}

}  // namespace

// Draws p centred on (cx, cy), with the unit box scaled to size: for size 100 at cx 60, x runs
// from 10 to 110. The shape is built in opaque white and used only as a mask, so a translucent
// colour comes out even where parts overlap.
void pictogram(Canvas& c, Picto p, double cx, double cy, double size, Colour colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Drawn as a group so that cut-outs only cut the pictogram itself.
    cairo_push_group(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 2, size / 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    drawPicto(Pen{cr}, p);
    cairo_pop_group_to_source(cr);
    // The context only lends out its source, and setting the colour next would release the group.
    // The extra reference keeps it alive until the destroy below.
    cairo_pattern_t* group = cairo_pattern_reference(cairo_get_source(cr));
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_mask(cr, group);
    cairo_pattern_destroy(group);
    cairo_restore(cr);
}

// --- Buttons ---

namespace {

// The returned function holds copies of the numbers, so it can be used after this call ends.
// Anything but Round gets rounded corners of 0.26 times the shorter side, so Auto has to be
// resolved beforehand.
PathFn facePath(ButtonShape shape, double x, double y, double w, double h) {
    if (shape == ButtonShape::Round)
        return [=](cairo_t* cr) { pathEllipse(cr, x + w / 2, y + h / 2, w / 2, h / 2); };
    double r = std::min(w, h) * 0.26;
    return [=](cairo_t* cr) { pathRoundRect(cr, x, y, w, h, r); };
}

}  // namespace

void button(Canvas& c, Colour colour, const ButtonContent& content, bool pressed, ButtonShape form) {
    double w = c.width(), h = c.height();
    // Auto picks Round when the sides differ by at most 8% of the longer one: 100 x 94 becomes
    // Round, 100 x 90 becomes RoundedSquare.
    if (form == ButtonShape::Auto)
        form = std::fabs(w - h) <= 0.08 * std::max(w, h) ? ButtonShape::Round : ButtonShape::RoundedSquare;
    const double m = 4;         // room for the outer half of the outline, clear of the edge
    const double baseDrop = 8;  // how far the base shows below a raised face
    // A 100 x 100 canvas gives a 92 x 84 face. Raised, it covers y 4 to 88 and the base 12 to 96,
    // so 8 units of base show and a margin of 4 stays free.
    double fw = w - 2 * m, fh = h - 2 * m - baseDrop;
    // Pressing moves only the face and what sits on it; the base stays put, so both images line up
    // when swapped.
    double fy = m + (pressed ? kButtonPress : 0);
    Colour face = pressed ? shade(colour, -0.14) : colour;

    // The base: the button's thickness, seen below the face when it is up.
    shape(c, facePath(form, m, m + baseDrop, fw, fh), Fill::solid(shade(colour, -0.38)));
    shape(c, facePath(form, m, fy, fw, fh), Fill::soft(face));
    // A soft shine across the upper part of the face.
    {
        Saved s(c);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        // Clips to the face inset by 2, since the shine's ellipse starts slightly above the face:
        // at fh 84 its top is about 1.8 above fy.
        facePath(form, m + 2, fy + 2, fw - 4, fh - 4)(cr);
        cairo_clip(cr);
        double sh = fh * 0.42;
        ellipse(c, m + fw / 2, fy + sh * 0.45, fw * 0.42, sh * 0.5,
                Fill::vertical(withAlpha(pal::white, 0.38), withAlpha(pal::white, 0.04)), Line::none());
    }
    // An empty content leaves a plain face. The centre passed on is derived from fy, so the
    // content sinks with a pressed face.
    if (content) content(c, {m + fw / 2, fy + fh / 2, fw, fh});
}

void button(Canvas& c, Colour colour, Picto picto, bool pressed, ButtonShape shape) {
    button(
        c, colour,
        [colour, picto](Canvas& c, const ButtonFace& f) {
            // Measured from the shorter side so the symbol fits oblong faces: 92 x 84 gives about
            // 45.
            double size = std::min(f.w, f.h) * 0.54;
            // A darker copy below gives the symbol a little depth.
            pictogram(c, picto, f.cx, f.cy + 3, size, withAlpha(shade(colour, -0.45), 0.55));
            pictogram(c, picto, f.cx, f.cy, size, pal::white);
        },
        pressed, shape);
}

// Makes two images from one stem: "play" gives play1.png raised and play2.png pressed. The lambdas
// capture copies, so they don't depend on the arguments staying alive.
void buttonPair(const std::string& stem, int w, int h, Colour colour, Picto picto, ButtonShape shape) {
    image(stem + "1.png", w, h, [=](Canvas& c) { button(c, colour, picto, false, shape); });
    image(stem + "2.png", w, h, [=](Canvas& c) { button(c, colour, picto, true, shape); });
}

// Same naming as above, with custom content. Both images use a copy of the same content, so it
// should draw the same way each time and take its position from the face it is given.
void buttonPair(const std::string& stem, int w, int h, Colour colour, ButtonContent content,
                ButtonShape shape) {
    image(stem + "1.png", w, h, [=](Canvas& c) { button(c, colour, content, false, shape); });
    image(stem + "2.png", w, h, [=](Canvas& c) { button(c, colour, content, true, shape); });
}

}  // namespace ag
