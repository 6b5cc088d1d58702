#include "drawing/RegionHit.h"

#include <algorithm>
#include <cmath>

namespace region {

const uint8_t* pixelAt(const uint8_t* rgba, size_t bytes, int width, int height, eng::Vec2 point) {
    if (!rgba || width <= 0 || height <= 0) return nullptr;
    if (bytes / 4 / size_t(width) < size_t(height)) return nullptr;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    if (point.x < 0 || point.y < 0 || point.x > width || point.y > height) return nullptr;
    // Rows count from the top of the image, the point's y from the bottom; the far edges
    // belong to the last column and row.
    const int column = std::min(int(point.x), width - 1);
    const int row = std::min(int(float(height) - point.y), height - 1);
    return rgba + (size_t(row) * size_t(width) + size_t(column)) * 4;
}

}  // namespace region
