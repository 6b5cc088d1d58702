// The world every benchmark runs in: headless, the build's assets, the 1024 x 768 design.
#pragma once

#include "eng/audio.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/platform.h"
#include "eng/settings.h"

inline void startHeadlessWorld() {
    eng::setHeadless(true);
    eng::Files::setAssetRoot(PIMMY_ASSETS_DIR);
    eng::Audio::init(true);
    eng::Audio::setAssetRoot(PIMMY_ASSETS_DIR);
    eng::Settings::reset();
    eng::Director::get().setFrameSize({1024, 768});
    eng::Director::get().setDesignResolution({1024, 768}, eng::ResolutionPolicy::FixedHeight);
}
