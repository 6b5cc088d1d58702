// The pixel of a coloring region's image under a point, for the hit test that asks whether it is
// all four bytes zero. Kept apart from the screen so any picture's bytes can be tried on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eng/base.h"

namespace region {

/// `rgba` holds `width` x `height` pixels of four bytes, top row first; `point` is in the
/// image's own space with y up, as the engine's nodes give it. Null outside the image, or when
/// there are too few bytes for its size.
const uint8_t* pixelAt(const uint8_t* rgba, size_t bytes, int width, int height, eng::Vec2 point);

}  // namespace region
