// Image names to sprites: every image is a loose PNG under "gfx/".
#pragma once

#include <string>

namespace eng {
class Sprite;
}

class VornaRes {
public:
    /// A new sprite of "gfx/" + name through the shared texture cache; nullptr if missing.
    static eng::Sprite* createSprite(const std::string& name);
    /// Initialises an existing sprite with "gfx/" + name.
    static bool initSprite(eng::Sprite* sprite, const std::string& name);

    static int mode;
};
