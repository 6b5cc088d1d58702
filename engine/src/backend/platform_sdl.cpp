// Installs the SDL platform into the engine core, and takes it out again at exit.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "backend/sdl_platform.h"
#include "eng/backend.h"
#include "platform_backend.h"

namespace eng {

void useSdlPlatform() {
    PlatformBackend& b = platformBackend();
    b.name = "sdl";
    b.decodeImage = sdlDecodeImage;
    b.decodeImageFile = sdlDecodeImageFile;
    b.readImageHeader = sdlReadImageHeader;
    b.encodePNG = sdlEncodePNG;
    b.measureText = text::sdlMeasure;
    b.rasteriseText = text::sdlRasterise;
    b.closeFonts = text::sdlCloseFonts;
    b.openAudioDevice = sdlOpenAudio;
    b.showMessageBox = sdlShowMessageBox;
}

void endSdlPlatform() {
    sdlCloseMessageBoxes();
    text::sdlCloseFonts();
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    platformBackend() = PlatformBackend{};
    SDL_Quit();
}

}  // namespace eng
