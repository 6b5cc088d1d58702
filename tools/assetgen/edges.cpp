/*
 * Records which borders of a picture may be touched and checks a drawn canvas against such a set.
 * Declarations collect in one shared table behind a mutex, and a lookup joins the flags of every
 * stem that begins the path. The check itself reads only the canvas and the mask it is given, so
 * declarations must be in place before the mask is looked up.
 */
#include "edges.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include <cairo.h>

#include "canvas.h"

namespace ag {

namespace {

struct Declarations {
    std::mutex mutex;
    std::map<std::string, unsigned> byPath;
};

// Built on first call, so meets can be used even while other files' static objects are being set
// up.
Declarations& declarations() {
    static Declarations d;
    return d;
}

}  // namespace

void meets(const std::string& pathOrStem, unsigned edges) {
    Declarations& d = declarations();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Repeated declarations add edges; none can be withdrawn.
    d.byPath[pathOrStem] |= edges;
}

unsigned declaredEdges(const std::string& path) {
    Declarations& d = declarations();
    std::lock_guard<std::mutex> lock(d.mutex);
    unsigned edges = 0;
    // Every declared stem that starts the path counts; the map is small.
    for (const auto& [stem, e] : d.byPath)
        if (path.compare(0, stem.size(), stem) == 0) edges |= e;
    return edges;
}

std::string edgeProblem(const Canvas& c, unsigned allowed) {
    const int w = c.width(), h = c.height();
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    auto alpha = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, data + y * stride + x * 4, 4);
        // Alpha is the top byte of a native-endian ARGB32 pixel.
        return static_cast<int>(v >> 24);
    };
    struct Side {
        Edge edge;
        const char* name;
    };
    for (Side s : {Side{kLeft, "left"}, Side{kTop, "top"}, Side{kRight, "right"}, Side{kBottom, "bottom"}}) {
        if (allowed & s.edge) continue;
        bool across = s.edge == kTop || s.edge == kBottom;
        int along = across ? w : h;
        int hits = 0, first = -1;
        for (int i = 0; i < along; ++i)
            for (int d = 0; d < kEdgeMargin; ++d) {
                int x = across ? i : (s.edge == kLeft ? d : w - 1 - d);
                int y = across ? (s.edge == kTop ? d : h - 1 - d) : i;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                if (alpha(x, y) > kEdgeAlpha) {
                    if (first < 0) first = i;
                    ++hits;
                    // Counts each position along the edge once, however many of its margin pixels
                    // are drawn.
                    break;
                }
            }
        if (hits > 0)
            return std::string("cut by its ") + s.name + " edge (" + std::to_string(hits) + " px from " +
                   (across ? "x " : "y ") + std::to_string(first) + ")";
    }
    return "";
}

}  // namespace ag
