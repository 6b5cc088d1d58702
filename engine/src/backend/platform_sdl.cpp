// Installs the SDL platform into the engine core.
#include "backend/sdl_platform.h"
#include "eng/backend.h"
#include "platform_backend.h"

namespace eng {

void useSdlPlatform() {
    PlatformBackend& b = platformBackend();
    b.name = "sdl";
    b.decodeImage = sdlDecodeImage;
    b.encodePNG = sdlEncodePNG;
    b.measureText = text::sdlMeasure;
    b.rasteriseText = text::sdlRasterise;
    b.closeFonts = text::sdlCloseFonts;
    b.openAudioDevice = sdlOpenAudio;
    b.showMessageBox = sdlShowMessageBox;
}

}  // namespace eng
