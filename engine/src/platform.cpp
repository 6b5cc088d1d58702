/*
 * Links the engine to the desktop around it: web addresses, message boxes, the user's pictures
 * folder, a shared random generator and the pacing of fixed time steps. An accepted address or a
 * message box is first written to the event log and the text log, and only then is the headless
 * flag read, so a headless run leaves the same records without showing anything. The frame pacer
 * stands apart from the rest and keeps its own account of time owed.
 */
#include "eng/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "eng/base.h"
#include "eng/event_log.h"
#include "eng/net.h"
#include "platform_backend.h"
#ifdef __EMSCRIPTEN__
#include "eng/web_platform.h"
#endif

extern char** environ;

namespace eng {

namespace {
std::atomic<bool> headless{false};

// An unset or empty HOME gives "/", so callers always have a path to build on.
std::string homeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

// Starts the browser without a shell and without waiting for it; a detached thread reaps it.
bool launchBrowser(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // In the browser a followed address opens beside the app, in a tab of its own.
    return openInNewTab(url);
#endif
    std::string program = "xdg-open";
    // The argument array takes non-const pointers, so the address is copied into a local string
    // that outlives the spawn call.
    std::string arg = url;
    char* argv[] = {&program[0], &arg[0], nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        log("cannot start xdg-open for %s: %s", url.c_str(), std::strerror(rc));
        return false;
    }
    try {
        std::thread([pid] {
            int status = 0;
            // A signal can interrupt the wait before the child ends; only EINTR is retried.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception&) {
        // Without a reaper the child lingers as a zombie until exit; the URL is open anyway.
    }
    return true;
}
}  // namespace

void setHeadless(bool h) {
    headless.store(h);
}
bool isHeadless() {
    return headless.load();
}

bool openURL(const std::string& url) {
    if (!isHttpUrl(url)) {
        log("refused to open \"%s\": only http and https addresses are opened", url.c_str());
        return false;
    }
    EventLog::emit("browser", {field("url", url)});
    log("open in browser: %s", url.c_str());
    // Headless counts as success, so callers go on as if the browser had opened.
    if (isHeadless()) return true;
    return launchBrowser(url);
}

void showMessageBox(const std::string& title, const std::string& text) {
    EventLog::emit("messagebox", {field("title", title), field("text", text)});
    log("message box: %s: %s", title.c_str(), text.c_str());
    if (!isHeadless() && platformBackend().showMessageBox) platformBackend().showMessageBox(title, text);
}

std::mt19937& sharedRandom() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void seedSharedRandom(uint32_t seed) {
    sharedRandom().seed(seed);
}

std::string userPicturesDir() {
    const std::string home = homeDir();
    const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
    std::string config = xdgConfig && *xdgConfig == '/' ? xdgConfig : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // The file's own shape: XDG_PICTURES_DIR="$HOME/Pictures", or an absolute path.
        const std::string key = "XDG_PICTURES_DIR=";
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Pictures" becomes /home/u/Pictures.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // "$HOME/" alone means the desktop has no pictures folder; fall back as for none.
        if (value.empty() || value[0] != '/' || value == home) break;
        return value;
    }
    // A home of "/" is handled apart to avoid "//Pictures".
    return home == "/" ? "/Pictures" : home + "/Pictures";
}

// --- Frame pacing ---

namespace {
double secondsNow() {
    // The steady clock never jumps when the system time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

FramePacer::FramePacer(double step, double maxBehind)
    : step_(step), maxBehind_(maxBehind), last_(secondsNow()) {}

bool FramePacer::stepDue() {
    double now = secondsNow();
    pending_ = std::min(pending_ + (now - last_), maxBehind_);
    last_ = now;
    if (pending_ < step_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    pending_ -= step_;
    return true;
}

// Forgets the time owed, so a pause before this call causes no catch-up steps.
void FramePacer::restart() {
    pending_ = 0;
    last_ = secondsNow();
}

}  // namespace eng
