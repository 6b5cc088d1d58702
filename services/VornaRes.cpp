#include "services/VornaRes.h"

#include "eng/sprite.h"

int VornaRes::mode = 0;

namespace {
const char* const kImageFolder = "gfx/";
}

// The sprite's texture comes from the shared cache, so sprites of one image share it.
eng::Sprite* VornaRes::createSprite(const std::string& name) {
    return eng::Sprite::create(kImageFolder + name);
}

bool VornaRes::initSprite(eng::Sprite* sprite, const std::string& name) {
    return sprite && sprite->initWithFile(kImageFolder + name);
}
