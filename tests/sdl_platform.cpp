// Test and benchmark programs run the engine on the SDL platform, as the app does: installed
// as the program loads, before main and any test or benchmark.
#include "eng/backend.h"

namespace {

const bool kSdlPlatform = (eng::useSdlPlatform(), true);

}  // namespace
