#include <SDL.h>

#include "backend/message_box.h"
#include "eng/base.h"

namespace eng::backend {

bool showSimpleMessageBox(const std::string& title, const std::string& text) {
    // SDL takes both as plain text; neither is ever used as a format.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
        log("message box could not be shown: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng::backend
