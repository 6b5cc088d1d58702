// The label's view of the font rasteriser, which the platform backend lends (platform_backend.h),
// so the scene graph compiles without SDL headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eng/base.h"

namespace eng {
namespace text {

struct Style {
    std::string fontPath;  // asset name or absolute path
    int pixelSize = 12;
    Color4B color{255, 255, 255, 255};
    int outline = 0;  // pixels; 0 for none
    Color4B outlineColor{0, 0, 0, 255};
    int wrapWidth = 0;  // 0: break lines only at '\n'
    int align = 0;      // lines inside the block: 0 left, 1 centre, 2 right
};

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
};

/// Size of the laid-out text block; false when the font cannot be opened.
bool measure(const std::string& utf8, const Style& style, int& width, int& height);
/// Rasterises the block; false when the font cannot be opened. Empty text gives a 0 x 0 bitmap.
bool rasterise(const std::string& utf8, const Style& style, Bitmap& out);
/// Closes every cached font (tests and shutdown).
void closeFonts();

}  // namespace text
}  // namespace eng
