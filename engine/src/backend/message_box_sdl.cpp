#include <SDL.h>

#include "backend/sdl_platform.h"
#include "eng/base.h"

namespace eng {

bool sdlShowMessageBox(const std::string& title, const std::string& text) {
    // SDL takes both as plain text; neither is ever used as a format.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
        log("message box could not be shown: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
