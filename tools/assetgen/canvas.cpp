/*
 * Draws vector pictures with cairo into an in-memory ARGB image and encodes them as PNG. Path
 * functions add geometry to a context; the drawing functions take such a path as a callback, and
 * compound() and softShadow() run it more than once, so a callback must add the same geometry each
 * time. Text takes the same route: its lines are measured on a scratch context, turned into a
 * glyph path, then handed to softShadow() and compound(). Later drawing covers earlier, since it
 * all goes to the one context a Canvas owns. Cairo errors stay in that context until png() throws
 * them.
 */
#include "canvas.h"
#include "edges.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "registry.h"

namespace ag {

// Interpolates all four channels, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped,
// so values outside 0..1 extrapolate past the end colours.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour shade(Colour c, double amount) {
    // The target carries c's own alpha, so mixing changes the colour but not the opacity. With 0.5
    // in a channel, amount 0.18 gives 0.59 and amount -0.10 gives 0.45.
    Colour target = amount >= 0 ? Colour{1, 1, 1, c.a} : Colour{0, 0, 0, c.a};
    return mix(c, target, std::fabs(amount));
}

Colour withAlpha(Colour c, double a) {
    c.a = a;
    return c;
}

// --- Canvas ---

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    // Both sides must be within 1..4096; this runs before any cairo object exists, so nothing
    // needs releasing here.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        throw AssetError("bad canvas size " + std::to_string(w) + "x" + std::to_string(h));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    // A context made on a failed surface is itself in an error state, so this one check covers
    // both creations.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw AssetError("cannot create a cairo canvas");
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so the pixels go only with the second
    // call. Copying is deleted in the class, which keeps these releases to one per canvas.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {
// Cairo calls this repeatedly with successive chunks of the PNG; closure must point to the
// std::string that collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::string Canvas::png() const {
    // Cairo errors are sticky: after the first failure the context ignores further drawing.
    // Checking once here therefore catches an error from any earlier step.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw AssetError(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_)));
    cairo_surface_flush(surface_);
    std::string bytes;
    cairo_status_t st = cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes);
    if (st != CAIRO_STATUS_SUCCESS)
        throw AssetError(std::string("PNG encoding failed: ") + cairo_status_to_string(st));
    return bytes;
}

Colour Canvas::pixel(int x, int y) const {
    // Coordinates outside the picture read as fully transparent instead of touching memory beyond
    // the buffer.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    uint32_t v;
    // ARGB32 pixels are 32-bit words in native byte order, so the word is copied whole and split
    // by shifts, which works on either endianness.
    std::memcpy(&v, data + y * stride + x * 4, 4);
    double a = ((v >> 24) & 0xff) / 255.0;
    if (a == 0) return {0, 0, 0, 0};
    // Stored colours are premultiplied, so each is divided by alpha: half-transparent white is
    // held as 0x80808080, and 128/255 divided by 128/255 gives back 1. The zero-alpha return above
    // keeps this from dividing by zero.
    return {((v >> 16) & 0xff) / 255.0 / a, ((v >> 8) & 0xff) / 255.0 / a, (v & 0xff) / 255.0 / a, a};
}

// --- Paths ---

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs overlap. A 100x20 box asked
    // for r = 15 gets 10, which turns its short ends into half circles.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Drops the current point; otherwise cairo_arc would draw a line from the end of whatever path
    // came before.
    cairo_new_sub_path(cr);
    // With y pointing down, angles grow clockwise, so the arcs run top right, bottom right, bottom
    // left, top left. Cairo adds the straight sides itself by joining each arc to the previous
    // one.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Adds a unit circle under a temporary translate, rotate and scale. Both radii must be non-zero,
// because a zero scale factor puts the context into an error state.
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angleDeg) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Path points are already fixed in device space, so restoring the matrix leaves the ellipse as
    // it is. Without this a later stroke would be scaled too and its width would vary round the
    // outline.
    cairo_set_matrix(cr, &m);
}

void pathPolygon(cairo_t* cr, const std::vector<double>& xy) {
    // xy holds x and y in turn, so fewer than 6 values is fewer than three points and adds
    // nothing. The loop bound below ignores an unpaired last value.
    if (xy.size() < 6) return;
    cairo_move_to(cr, xy[0], xy[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    cairo_close_path(cr);
}

void pathRoundPolygon(cairo_t* cr, const std::vector<double>& xy, double r) {
    size_t n = xy.size() / 2;
    if (n < 3) return;
    // Indices wrap round the polygon. The previous vertex is asked for as i + n - 1, since i - 1
    // would underflow the unsigned index at i = 0.
    auto px = [&](size_t i) { return xy[(i % n) * 2]; };
    auto py = [&](size_t i) { return xy[(i % n) * 2 + 1]; };
    for (size_t i = 0; i < n; ++i) {
        // The corner at vertex i is cut between a point on the edge coming in
        // and one on the edge going out, joined by a curve through the vertex.
        double vx = px(i), vy = py(i);
        double ax = px(i + n - 1), ay = py(i + n - 1);
        double bx = px(i + 1), by = py(i + 1);
        double la = std::hypot(ax - vx, ay - vy), lb = std::hypot(bx - vx, by - vy);
        // Each cut takes at most half its edge, so the cuts of two neighbouring corners cannot
        // cross: on an edge of 10 with r = 8, both stop at 5 and meet in the middle. A zero-length
        // edge, from a repeated point, gets fraction 0 instead of a division by zero.
        double ra = la > 0 ? std::min(r, la / 2) / la : 0, rb = lb > 0 ? std::min(r, lb / 2) / lb : 0;
        double sx = vx + (ax - vx) * ra, sy = vy + (ay - vy) * ra;
        double ex = vx + (bx - vx) * rb, ey = vy + (by - vy) * rb;
        if (i == 0)
            cairo_move_to(cr, sx, sy);
        else
            cairo_line_to(cr, sx, sy);
        // This is a quadratic curve with the vertex as its control point, written as a cubic: each
        // cubic control point lies two thirds of the way from an end point to the vertex.
        cairo_curve_to(cr, sx + (vx - sx) * 2 / 3, sy + (vy - sy) * 2 / 3, ex + (vx - ex) * 2 / 3,
                       ey + (vy - ey) * 2 / 3, ex, ey);
    }
    cairo_close_path(cr);
}

void pathStar(cairo_t* cr, double cx, double cy, double outer, double inner, int n, double angleDeg) {
    std::vector<double> xy;
    // Walks 2n vertices, alternating outer and inner, 180/n degrees apart; the -90 puts the first
    // at the top. For n = 5 the angles start at -90, -54, -18. With n below 2 there are too few
    // vertices and pathRoundPolygon() adds nothing.
    for (int i = 0; i < 2 * n; ++i) {
        double a = (angleDeg - 90 + 180.0 * i / n) * M_PI / 180;
        double r = i % 2 == 0 ? outer : inner;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    pathRoundPolygon(cr, xy, outer * 0.09);
}

void pathHeart(cairo_t* cr, double cx, double cy, double s) {
    // Starts at the bottom tip, goes up the left side to the notch at cy - 0.27 s, then mirrors
    // the same curves back down the right. The widest points are at cx ± 0.5 s, so s is the full
    // width.
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.12 * s, cy + 0.30 * s, cx - 0.5 * s, cy + 0.08 * s, cx - 0.5 * s,
                   cy - 0.16 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy - 0.42 * s, cx - 0.16 * s, cy - 0.52 * s, cx, cy - 0.27 * s);
    cairo_curve_to(cr, cx + 0.16 * s, cy - 0.52 * s, cx + 0.5 * s, cy - 0.42 * s, cx + 0.5 * s,
                   cy - 0.16 * s);
    cairo_curve_to(cr, cx + 0.5 * s, cy + 0.08 * s, cx + 0.12 * s, cy + 0.30 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

void pathCapsule(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    // Half circles round the two ends, turned to the direction of the segment; the lines cairo
    // draws between them form the sides. If both ends coincide, atan2 yields 0 and the result is a
    // plain circle.
    double a = std::atan2(y1 - y0, x1 - x0), r = width / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1, y1, r, a - M_PI / 2, a + M_PI / 2);
    cairo_arc(cr, x0, y0, r, a + M_PI / 2, a + 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pathCloud(cairo_t* cr, double cx, double cy, double w, double h) {
    // Lobes sized so that the outer ones are smaller; all wind the same way
    // so the filled result is their union.
    pathRoundRect(cr, cx - w * 0.45, cy, w * 0.9, h * 0.5, h * 0.25);
    pathCircle(cr, cx - w * 0.28, cy + h * 0.12, h * 0.32);
    pathCircle(cr, cx - w * 0.05, cy - h * 0.08, h * 0.45);
    pathCircle(cr, cx + w * 0.22, cy + h * 0.02, h * 0.38);
    pathCircle(cr, cx + w * 0.38, cy + h * 0.2, h * 0.26);
    // No lobe reaches below the base at cy + 0.5 h; this one comes nearest, at 0.25 + 0.22 = 0.47
    // h, so the bottom stays flat. Stroking this path directly also draws the lobe edges inside
    // the cloud, whereas compound() hides them under the fill.
    pathCircle(cr, cx - w * 0.40, cy + h * 0.25, h * 0.22);
}

// --- Shapes ---

namespace {

// The shape's path must already be current, because a gradient takes its top and bottom from that
// path's extents. Equal end colours skip the gradient.
void setFill(cairo_t* cr, const Fill& fill) {
    if (fill.top.r == fill.bottom.r && fill.top.g == fill.bottom.g && fill.top.b == fill.bottom.b &&
        fill.top.a == fill.bottom.a) {
        cairo_set_source_rgba(cr, fill.top.r, fill.top.g, fill.top.b, fill.top.a);
        return;
    }
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, fill.top.r, fill.top.g, fill.top.b, fill.top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, fill.bottom.r, fill.bottom.g, fill.bottom.b, fill.bottom.a);
    cairo_set_source(cr, p);
    // The context took its own reference in cairo_set_source, so this only gives up ours.
    cairo_pattern_destroy(p);
}

void setLine(cairo_t* cr, double width, Colour c) {
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

}  // namespace

void shape(Canvas& c, const PathFn& path, Fill fill, Line line) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    if (!fill.empty) {
        setFill(cr, fill);
        // Keeps the path for the stroke that follows. The stroke is centred on the edge, so half
        // of the line's width covers the fill.
        cairo_fill_preserve(cr);
    }
    if (line.width > 0) {
        setLine(cr, line.width, line.colour);
        cairo_stroke(cr);
    }
    // The current path is not part of what cairo_save and cairo_restore handle. With no line to
    // consume it, it would otherwise leak into the next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void rect(Canvas& c, double x, double y, double w, double h, Fill fill, Line line) {
    shape(
        c, [=](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); }, fill, line);
}

void roundRect(Canvas& c, double x, double y, double w, double h, double r, Fill fill, Line line) {
    shape(
        c, [=](cairo_t* cr) { pathRoundRect(cr, x, y, w, h, r); }, fill, line);
}

void circle(Canvas& c, double cx, double cy, double r, Fill fill, Line line) {
    shape(
        c, [=](cairo_t* cr) { pathCircle(cr, cx, cy, r); }, fill, line);
}

void ellipse(Canvas& c, double cx, double cy, double rx, double ry, Fill fill, Line line, double angleDeg) {
    shape(
        c, [=](cairo_t* cr) { pathEllipse(cr, cx, cy, rx, ry, angleDeg); }, fill, line);
}

void polygon(Canvas& c, const std::vector<double>& xy, Fill fill, Line line) {
    // Capturing xy by reference is enough, since shape() runs the callback before it returns.
    shape(
        c, [&](cairo_t* cr) { pathPolygon(cr, xy); }, fill, line);
}

void stroke(Canvas& c, const PathFn& path, double width, Colour colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setLine(cr, width, colour);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void compound(Canvas& c, const std::vector<Part>& parts, Line line) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (line.width > 0) {
        // All outlines go down before any fill; otherwise a later part's line would cross an
        // earlier part's fill. A part with an empty fill still contributes its outline.
        for (const Part& p : parts) {
            cairo_new_path(cr);
            p.path(cr);
            // The fills cover the inner half of the stroke, so it is drawn at double width: a line
            // of 4 is stroked at 8 and shows 4 outside the figure. A translucent fill lets the
            // inner half show through.
            setLine(cr, line.width * 2, line.colour);
            cairo_stroke(cr);
        }
    }
    for (const Part& p : parts) {
        if (p.fill.empty) continue;
        cairo_new_path(cr);
        p.path(cr);
        setFill(cr, p.fill);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// --- Blur, shadows, glows ---

namespace {

// One box pass along rows (or columns) of a surface with `channels` bytes
// per pixel.
void boxPass(unsigned char* data, int w, int h, int stride, int channels, int r, bool horizontal) {
    int len = horizontal ? w : h, lines = horizontal ? h : w;
    std::vector<int> sum(channels);
    std::vector<unsigned char> line(static_cast<size_t>(len) * channels);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> unsigned char* {
            return horizontal ? data + l * stride + i * channels : data + i * stride + l * channels;
        };
        // Results are written in place, so the window must read from a copy of the original row or
        // column.
        for (int i = 0; i < len; ++i) std::memcpy(&line[static_cast<size_t>(i) * channels], at(i), channels);
        std::fill(sum.begin(), sum.end(), 0);
        auto value = [&](int i, int ch) -> int {
            return (i < 0 || i >= len) ? 0 : line[static_cast<size_t>(i) * channels + ch];
        };
        for (int i = -r; i <= r; ++i)
            for (int ch = 0; ch < channels; ++ch) sum[ch] += value(i, ch);
        int div = 2 * r + 1;
        for (int i = 0; i < len; ++i) {
            unsigned char* p = at(i);
            for (int ch = 0; ch < channels; ++ch) {
                p[ch] = static_cast<unsigned char>((sum[ch] + div / 2) / div);
                // Slides the window on by one: the pixel entering on the right is added and the
                // one leaving on the left is removed.
                sum[ch] += value(i + r + 1, ch) - value(i - r, ch);
            }
        }
    }
}

}  // namespace

void blurSurface(cairo_surface_t* s, double radius) {
    // The box radius is half the given radius: 6 gives r = 3, a box 7 wide, and three passes
    // spread ink up to 9 pixels. A radius below 1 rounds to 0 and leaves the surface unchanged.
    int r = static_cast<int>(std::lround(radius / 2));
    if (r <= 0) return;
    // Direct pixel access needs a flush before it and a mark_dirty after it, so that cairo neither
    // holds back drawing nor reuses stale content.
    cairo_surface_flush(s);
    cairo_format_t f = cairo_image_surface_get_format(s);
    int channels = f == CAIRO_FORMAT_A8 ? 1 : 4;
    unsigned char* data = cairo_image_surface_get_data(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, w, h, stride, channels, r, true);
        boxPass(data, w, h, stride, channels, r, false);
    }
    cairo_surface_mark_dirty(s);
}

namespace {

// A shadow that reaches the canvas border fades out just inside it, so the picture never shows
// the straight line of a shadow sliced by its own edge.
void fadeNearCanvasEdge(cairo_surface_t* mask, double ox, double oy, int canvasW, int canvasH) {
    // Width in pixels of the fade, which starts kEdgeMargin inside the border.
    constexpr double kRamp = 8;
    cairo_surface_flush(mask);
    unsigned char* d = cairo_image_surface_get_data(mask);
    const int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char& a = d[y * stride + x];
            if (!a) continue;
            // Maps the mask pixel's centre to canvas pixels; ox and oy must therefore be the
            // position where the mask will be painted, shadow offset included.
            double px = x + ox + 0.5, py = y + oy + 0.5;
            double toEdge = std::min(std::min(px, canvasW - px), std::min(py, canvasH - py)) - kEdgeMargin;
            if (toEdge >= kRamp) continue;
            // Scales linearly: an alpha of 200 at toEdge 2 becomes 200 * 2 / 8 = 50, and at or
            // outside the margin it becomes 0.
            a = toEdge <= 0 ? 0 : static_cast<unsigned char>(std::lround(a * toEdge / kRamp));
        }
    cairo_surface_mark_dirty(mask);
}

}  // namespace

void softShadow(Canvas& c, const PathFn& path, double dx, double dy, double blur, Colour colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    // Work in device pixels on a mask just large enough for the blur.
    double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int i = 0; i < 4; ++i) {
        // The extents come in user space. All four corners are converted, because under a rotation
        // any of them may become the outermost in device space.
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    // Room for the blur's reach, which is at most about 1.5 times blur, so the soft edge is not
    // cut off by the mask. For blur 6 the pad is 14 and the reach 9.
    int pad = static_cast<int>(std::ceil(blur * 2)) + 2;
    int ox = static_cast<int>(std::floor(minX)) - pad, oy = static_cast<int>(std::floor(minY)) - pad;
    int w = static_cast<int>(std::ceil(maxX)) + pad - ox, h = static_cast<int>(std::ceil(maxY)) + pad - oy;
    // A shadow whose mask would be empty or larger than 8192 a side is skipped without an error;
    // the restore balances the save above.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mcr = cairo_create(mask);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_translate(mcr, -ox, -oy);
    // User coordinates pass first through the canvas's transform, then through the shift by (-ox,
    // -oy), so the path lands on the mask just as it would on the canvas.
    cairo_transform(mcr, &m);
    path(mcr);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    cairo_fill(mcr);
    cairo_destroy(mcr);
    blurSurface(mask, blur);
    fadeNearCanvasEdge(mask, ox + dx, oy + dy, c.width(), c.height());
    // The mask is already in device pixels, so it is painted untransformed. This also makes dx, dy
    // and blur device pixels, unaffected by any scale or rotation of the canvas.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_mask_surface(cr, mask, ox + dx, oy + dy);
    cairo_surface_destroy(mask);
    cairo_restore(cr);
}

void glow(Canvas& c, double cx, double cy, double r, Colour inner) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    // Only alpha changes between the stops: an inner alpha of 0.8 falls to 0.44, then 0.12, then 0
    // at r, so the filled circle shows no rim.
    cairo_pattern_add_color_stop_rgba(p, 0.35, inner.r, inner.g, inner.b, inner.a * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.7, inner.r, inner.g, inner.b, inner.a * 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, inner.r, inner.g, inner.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// --- Text ---

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    // Empty text still yields one line, which lets measureText() call front(). A blank line in the
    // middle is kept, while a final newline adds no line.
    if (lines.empty()) lines.push_back("");
    return lines;
}

// Used for both measuring and drawing; the two must select the same face and size or the centring
// would be off.
void selectFont(cairo_t* cr, const TextStyle& st) {
    cairo_select_font_face(cr, st.family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, st.size);
}

// Ink extents of each line, measured on a scratch context.
struct LineInk {
    std::string text;
    cairo_text_extents_t ext;
};

std::vector<LineInk> inkOf(const std::string& text, const TextStyle& st) {
    // One pixel is enough, as nothing is drawn and the extents do not depend on the surface's
    // size.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    selectFont(cr, st);
    std::vector<LineInk> out;
    for (const std::string& line : splitLines(text)) {
        LineInk li{line, {}};
        cairo_text_extents(cr, line.c_str(), &li.ext);
        out.push_back(li);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

double lineStep(const TextStyle& st) {
    return st.size * 1.12;
}
double shadowDrop(const TextStyle& st) {
    return st.shadow ? st.size * 0.06 : 0;
}
double shadowBlur(const TextStyle& st) {
    return st.shadow ? st.size * 0.08 : 0;
}

}  // namespace

TextBox measureText(const std::string& text, const TextStyle& st) {
    auto lines = inkOf(text, st);
    double w = 0;
    for (const LineInk& l : lines) w = std::max(w, l.ext.width);
    double inkH = lines.front().ext.height;
    // Stacked lines use a nominal height instead of their ink: two lines at size 48 give 53.76 +
    // 38.4 = 92.16, whatever letters they hold.
    if (lines.size() > 1) inkH = lineStep(st) * (lines.size() - 1) + st.size * 0.8;
    double pad = 2 * st.outlineWidth + shadowBlur(st);
    return {w + pad, inkH + pad + shadowDrop(st)};
}

void text(Canvas& c, const std::string& str, double cx, double cy, const TextStyle& st) {
    auto lines = inkOf(str, st);
    double step = lineStep(st);
    // Spreads the line centres evenly about cy: two lines at size 48 sit 26.88 above and below it.
    double firstCy = cy - step * (lines.size() - 1) / 2;
    auto path = [&](cairo_t* cr) {
        selectFont(cr, st);
        for (size_t i = 0; i < lines.size(); ++i) {
            const cairo_text_extents_t& e = lines[i].ext;
            // Single lines centre on their ink; stacked lines share a base line step.
            double lineCy = firstCy + step * i;
            // Subtracting the bearing centres the visible ink, not the advance width, which
            // includes the space beside the letters.
            double x = cx - (e.x_bearing + e.width / 2);
            double y = lines.size() == 1 ? cy - (e.y_bearing + e.height / 2) : lineCy + st.size * 0.35;
            cairo_move_to(cr, x, y);
            cairo_text_path(cr, lines[i].text.c_str());
        }
    };
    // Drawn first so that the letters cover it. The callback holds references to locals, which is
    // fine because it runs only within this call.
    if (st.shadow) softShadow(c, path, 0, shadowDrop(st), shadowBlur(st), withAlpha(pal::outline, 0.45));
    std::vector<Part> parts{{path, Fill::solid(st.fill)}};
    compound(c, parts, st.outlineWidth > 0 ? Line::of(st.outlineWidth, st.outline) : Line::none());
}

void fitText(Canvas& c, const std::string& str, TextStyle st, double margin) {
    for (int i = 0; i < 40; ++i) {
        TextBox box = measureText(str, st);
        // The box must fit inside the margin on both sides: a 128 px canvas with margin 4 leaves
        // 120. After 40 reductions, at about 13% of the starting size, the text is drawn even if
        // it still does not fit.
        if (box.width <= c.width() - 2 * margin && box.height <= c.height() - 2 * margin) break;
        // The shadow shrinks with the size, but outlineWidth stays as given. st is a copy, so the
        // caller's style is unchanged.
        st.size *= 0.95;
    }
    // Centre the letters, leaving the shadow's drop below them.
    text(c, str, c.width() / 2.0, c.height() / 2.0 - shadowDrop(st) / 2, st);
}

std::string requireFont(const std::string& family) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>((family + ":bold").c_str()));
    if (!pat) throw AssetError("bad font name " + family);
    // Both substitutions have to come before FcFontMatch, which expects a pattern already
    // completed by the configuration and defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    std::string got, file;
    int weight = 0;
    if (match) {
        FcChar8* fam = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
            got = reinterpret_cast<char*>(fam);
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternDestroy(match);
    }
    // Fontconfig offers its nearest font instead of failing, so the family name, ignoring case,
    // and the weight are checked here. Without a match the weight stays 0, which also ends in the
    // throw.
    if (strcasecmp(got.c_str(), family.c_str()) != 0 || weight < FC_WEIGHT_BOLD)
        throw AssetError("font \"" + family + "\" in bold is not installed (fontconfig offers \"" + got +
                         "\"); run scripts/setup");
    return file;
}

}  // namespace ag
