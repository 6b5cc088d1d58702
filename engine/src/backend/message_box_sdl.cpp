#include <SDL.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "backend/sdl_platform.h"
#include "eng/base.h"

namespace eng {

namespace {
// Boxes on screen, by title and text: the same message asked for again while it is still up
// (a page failing each time the screen opens) is not stacked on top of itself.
std::mutex& openMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<std::pair<std::string, std::string>>& openBoxes() {
    static auto* boxes = new std::set<std::pair<std::string, std::string>>;
    return *boxes;
}
}  // namespace

// SDL's box is modal: it returns once the person closes it. It runs on a thread of its own, so
// the frame loop goes on meanwhile, as it does under a phone's dialog.
bool sdlShowMessageBox(const std::string& title, const std::string& text) {
    const auto key = std::make_pair(title, text);
    {
        std::lock_guard<std::mutex> lock(openMutex());
        if (!openBoxes().insert(key).second) {
            log("message box \"%s\" is already shown", title.c_str());
            return true;
        }
    }
    try {
        std::thread([key] {
            // SDL takes both as plain text; neither is ever used as a format.
            if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, key.first.c_str(), key.second.c_str(),
                                         nullptr) != 0)
                log("message box could not be shown: %s", SDL_GetError());
            std::lock_guard<std::mutex> lock(openMutex());
            openBoxes().erase(key);
        }).detach();
    } catch (const std::exception& e) {
        log("message box could not be shown: %s", e.what());
        std::lock_guard<std::mutex> lock(openMutex());
        openBoxes().erase(key);
        return false;
    }
    return true;
}

}  // namespace eng
