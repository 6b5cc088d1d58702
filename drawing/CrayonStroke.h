// The stroke both drawing games draw into their canvas on a finger move.
#pragma once

#include <vector>

#include "eng/render_texture.h"
#include "eng/sprite.h"

namespace stroke {

/// Stamps `dot` (tinted `colour`, shown only while stamping) once per design unit from
/// `current` back towards `previous` inside one begin/end pair on `canvas`, so a fast finger
/// still leaves an unbroken line; nothing when the two points are the same. `points` is the
/// caller's scratch list, kept between strokes to spare allocations.
void draw(eng::RenderTexture* canvas, eng::Sprite* dot, eng::Color3B colour, eng::Vec2 current,
          eng::Vec2 previous, std::vector<eng::Vec2>& points);

}  // namespace stroke
