// The cairo drawing kit: colours of the app's palette, a canvas, filled and
// outlined shapes with soft vertical gradients, soft shadows and outlined text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

constexpr Colour rgb(uint32_t hex, double alpha = 1.0) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}
Colour mix(Colour a, Colour b, double t);
// amount > 0 lightens towards white, amount < 0 darkens towards black.
Colour shade(Colour c, double amount);
Colour withAlpha(Colour c, double a);

// The app's palette; every picture draws from it.
namespace pal {
constexpr Colour outline = rgb(0x4a3426);
constexpr Colour white = rgb(0xffffff);
constexpr Colour skyTop = rgb(0x8fd3ff);
constexpr Colour skyBottom = rgb(0xd8f1ff);
constexpr Colour grassTop = rgb(0x7cc552);
constexpr Colour grassBottom = rgb(0x4f9e35);
constexpr Colour earth = rgb(0xc98f55);
constexpr Colour wood = rgb(0xb5753c);
constexpr Colour wool = rgb(0xfffaf0);
constexpr Colour woolShade = rgb(0xe6dccb);
constexpr Colour lambFace = rgb(0x5b4b44);
constexpr Colour hair = rgb(0x8a4b22);
constexpr Colour dress = rgb(0xe8505b);
constexpr Colour orange = rgb(0xffb43b);
constexpr Colour appOrange = rgb(0xff9933);
constexpr Colour violet = rgb(0x7a5cff);
constexpr Colour skin = rgb(0xffd7b5);
constexpr Colour cheek = rgb(0xff8fa3);
constexpr Colour yellow = rgb(0xffd93b);
constexpr Colour green = rgb(0x5cc94f);
constexpr Colour blue = rgb(0x3fa9f5);
constexpr Colour pink = rgb(0xff8fc8);
constexpr Colour red = rgb(0xe8505b);
}  // namespace pal

// An ARGB picture of a fixed size, transparent at first.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // The picture as PNG bytes with alpha. Throws AssetError on failure.
    std::string png() const;
    // One pixel, not premultiplied; for checks and tests.
    Colour pixel(int x, int y) const;
    // The edges (edges.h) this picture is meant to meet, declared by what draws it: a
    // full-bleed background, a tiling strip, a part that joins another under an overlap.
    void meets(unsigned edges) { meets_ |= edges; }
    unsigned declaredEdges() const { return meets_; }

private:
    int w_, h_;
    unsigned meets_ = 0;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Keeps cairo's state and transform for a scope.
class Saved {
public:
    explicit Saved(Canvas& c) : cr_(c.cr()) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* cr_;
};

// How a shape is filled: solid, a vertical gradient over the shape's own
// height, or not at all.
struct Fill {
    Colour top, bottom;
    bool empty = false;
    static Fill solid(Colour c) { return {c, c, false}; }
    static Fill vertical(Colour top, Colour bottom) { return {top, bottom, false}; }
    // The house style: a little lighter at the top, a little darker below.
    static Fill soft(Colour c) { return {shade(c, 0.18), shade(c, -0.10), false}; }
    static Fill none() { return {{}, {}, true}; }
};

// The line around a shape; by default the 4 px warm brown outline.
struct Line {
    double width = 4;
    Colour colour = pal::outline;
    static Line outline() { return {}; }
    static Line none() { return {0, {}}; }
    static Line of(double width, Colour c) { return {width, c}; }
};

using PathFn = std::function<void(cairo_t*)>;

// --- Paths (add to the current path of cr) ---
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathCircle(cairo_t* cr, double cx, double cy, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angleDeg = 0);
// A stroke of `width` from one point to another with round ends, as a closed path.
void pathCapsule(cairo_t* cr, double x0, double y0, double x1, double y1, double width);
void pathPolygon(cairo_t* cr, const std::vector<double>& xy);
// A closed polygon whose corners are rounded with radius r.
void pathRoundPolygon(cairo_t* cr, const std::vector<double>& xy, double r);
// A star of n points, the first pointing up (rotated by angleDeg).
void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int n, double angleDeg = 0);
void pathHeart(cairo_t* cr, double cx, double cy, double size);
// A cloud: a row of overlapping round lobes on a flat-ish base.
void pathCloud(cairo_t* cr, double cx, double cy, double w, double h);

// --- Shapes: fill then outline ---
void shape(Canvas& c, const PathFn& path, Fill fill, Line line = Line::outline());
void rect(Canvas& c, double x, double y, double w, double h, Fill fill, Line line = Line::outline());
void roundRect(Canvas& c, double x, double y, double w, double h, double r, Fill fill,
               Line line = Line::outline());
void circle(Canvas& c, double cx, double cy, double r, Fill fill, Line line = Line::outline());
void ellipse(Canvas& c, double cx, double cy, double rx, double ry, Fill fill, Line line = Line::outline(),
             double angleDeg = 0);
void polygon(Canvas& c, const std::vector<double>& xy, Fill fill, Line line = Line::outline());
// An open stroke (rounded caps and joins), e.g. a smile or a stem.
void stroke(Canvas& c, const PathFn& path, double width, Colour colour);

// Several overlapping parts drawn as one figure: a single outline runs round
// their union (the outline is drawn behind all fills), as for the lamb's wool.
struct Part {
    PathFn path;
    Fill fill;
};
void compound(Canvas& c, const std::vector<Part>& parts, Line line = Line::outline());

// A soft shadow of a path: filled, blurred by `blur` px and offset.
void softShadow(Canvas& c, const PathFn& path, double dx, double dy, double blur, Colour colour);
// A radial glow: `inner` at the centre fading to transparent at r.
void glow(Canvas& c, double cx, double cy, double r, Colour inner);
// Blurs a whole surface (three box passes, close to a gaussian).
void blurSurface(cairo_surface_t* s, double radius);

// --- Text in Quicksand Bold (or another family), white with the brown
// outline on a soft shadow ---
struct TextStyle {
    double size = 48;
    Colour fill = pal::white;
    Colour outline = pal::outline;
    double outlineWidth = 4;  // visible width outside the letters; 0 for none
    bool shadow = true;
    std::string family = "Quicksand";
};
struct TextBox {
    double width, height;  // the ink box including outline and shadow
};
TextBox measureText(const std::string& text, const TextStyle& style);
// Draws the text centred on (cx, cy).
void text(Canvas& c, const std::string& text, double cx, double cy, const TextStyle& style);
// Draws the text centred on the canvas, shrunk so that it fits with `margin`.
void fitText(Canvas& c, const std::string& text, TextStyle style, double margin = 4);
// The file of the family's bold face. Throws AssetError unless fontconfig
// resolves the family in bold to itself, so a missing font cannot silently
// fall back to another.
std::string requireFont(const std::string& family);

}  // namespace ag
