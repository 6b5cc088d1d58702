#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "backend/sdl_platform.h"
#include "eng/backend.h"
#include "eng/base.h"

extern char** environ;

namespace eng {

namespace {
const char* const kBoxArgument = "--eng-message-box";
// Set once main has asked: only then is this program known to show a box when run for one.
bool programShowsBoxes = false;

// Boxes on screen by title and text, with the process showing each: the same message asked
// for again while it is still up (a page failing each time the screen opens) is not stacked,
// and the boxes go when the app ends.
std::mutex& boxMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<std::pair<std::string, std::string>, pid_t>& openBoxes() {
    static auto* boxes = new std::map<std::pair<std::string, std::string>, pid_t>;
    return *boxes;
}
}  // namespace

// SDL's box is modal: it returns only once the person closes it, and it shares SDL's state
// with the window. It is shown by a process of its own, so the frame loop goes on meanwhile,
// as it does under a phone's dialog.
bool sdlShowMessageBox(const std::string& title, const std::string& text) {
    const auto key = std::make_pair(title, text);
    std::lock_guard<std::mutex> lock(boxMutex());
    if (openBoxes().count(key)) {
        log("message box \"%s\" is already shown", title.c_str());
        return true;
    }
    if (!programShowsBoxes) {
        log("message box not shown: this program does not show boxes of its own");
        return false;
    }
    std::string program = "pimmy", flag = kBoxArgument, t = title, m = text;
    char* argv[] = {&program[0], &flag[0], &t[0], &m[0], nullptr};
    pid_t pid = 0;
    // A group of its own: SDL may show the box from a child of that process.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        log("message box could not be shown: %s", std::strerror(rc));
        return false;
    }
    openBoxes()[key] = pid;
    try {
        std::thread([pid, key] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            std::lock_guard<std::mutex> lock(boxMutex());
            auto it = openBoxes().find(key);
            if (it != openBoxes().end() && it->second == pid) openBoxes().erase(it);
        }).detach();
    } catch (const std::exception&) {
        // Without a reaper the box's process lingers as a zombie until exit; it is shown anyway.
    }
    return true;
}

void sdlCloseMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxMutex());
    for (auto& [key, pid] : openBoxes()) ::kill(-pid, SIGTERM);
}

bool runMessageBoxProcess(int argc, char** argv) {
    programShowsBoxes = true;
    if (argc != 4 || std::strcmp(argv[1], kBoxArgument) != 0) return false;
    // SDL takes both as plain text; neither is ever used as a format.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, argv[2], argv[3], nullptr) != 0)
        log("message box could not be shown: %s", SDL_GetError());
    // Nothing of this process is worth tearing down: the box is all it was for.
    ::_exit(0);
}

}  // namespace eng
