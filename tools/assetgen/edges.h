// Which edges of a picture are meant to meet something: a body part that joins another under an
// overlap, a strip that tiles, a full-bleed background or panel. Every other edge stays clear, so
// a shape sliced by its own canvas border is caught while the picture is drawn.
#pragma once

#include <string>

namespace ag {

class Canvas;

enum Edge : unsigned {
    kNoEdge = 0,
    kLeft = 1,
    kTop = 2,
    kRight = 4,
    kBottom = 8,
    kSides = kLeft | kRight,
    kAllEdges = kLeft | kTop | kRight | kBottom,
};

// How close to a clear edge anything may be drawn, and how faint "nothing" is.
constexpr int kEdgeMargin = 2;
constexpr int kEdgeAlpha = 4;  // of 255: anti-aliasing dust below this is invisible

// Declares the edges of the picture at `path` that are meant to meet something. A path that
// ends in '/' or names a stem declares every picture below or after it (a button pair, a folder
// of tiles). Undeclared pictures keep all four edges clear.
void meets(const std::string& pathOrStem, unsigned edges);
unsigned declaredEdges(const std::string& path);

// Empty when every undeclared edge of the drawn canvas is clear, else which edge is cut and where.
std::string edgeProblem(const Canvas& c, unsigned allowed);

}  // namespace ag
