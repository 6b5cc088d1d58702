// Test and benchmark programs run the engine on the SDL platform, as the app does: installed
// as the program loads, before main and any test or benchmark, and ended as it exits.
#include "eng/backend.h"

namespace {

struct SdlPlatform {
    SdlPlatform() { eng::useSdlPlatform(); }
    ~SdlPlatform() { eng::endSdlPlatform(); }
} platform;

}  // namespace
