// The app in a real window, under a private Xvfb display: a window resized by its user is drawn
// as a headless run at that frame size draws it, and a system message box leaves the frame loop
// running. Skipped, saying why, where Xvfb or xdotool is missing (scripts/setup installs both).
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "eng/image.h"
#include "tests/app/app_test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A display of our own, ended with the test.
class Xvfb {
public:
    Xvfb() {
        // Xvfb picks a free display itself and says which once it listens, so two tests that
        // start at the same moment never share one. Without -noreset it starts over each time
        // its last client leaves (an xdotool of the test, say), and a window opened in that
        // moment finds no display ("x11 not available").
        int fds[2];
        if (pipe(fds) != 0) return;
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The read end goes first: when it is descriptor 3 itself, closing it after the dup2
        // would close the display's pipe (Xvfb then exits at once).
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) stop();
        else display_ = ":" + number;
    }
    ~Xvfb() { stop(); }
    bool up() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string display_;
};

// `pimmy` in a window on the display; `alongside` runs while it does (say, resizing it).
int runWindowed(const Xvfb& x, const std::string& dir, const std::string& script, const std::string& options,
                const std::string& alongside = "") {
    std::ofstream(dir + "/script.pimmy") << script;
    // The window's GL driver keeps memory of its own to the end (a sanitized build reports it
    // as leaked); the test suite's dummy video driver would open no window at all.
    // HOME is the run's own: a window copies saved pictures to the user's pictures folder.
    std::string cmd = "cd '" + dir + "' || exit 1; export HOME='" + dir + "' DISPLAY=" + x.display() +
                      " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0; ( timeout -k 5 30 '" PIMMY_BIN "' --assets '" PIMMY_ASSETS_DIR
                      "' --data-dir data --events events.jsonl --seed 7 --script script.pimmy " +
                      options + " > out.txt 2>&1; echo $? > rc.txt ) & ";
    if (!alongside.empty()) cmd += "( " + alongside + " ) >> alongside.txt 2>&1; ";
    cmd += "wait";
    std::system(cmd.c_str());
    std::ifstream rc(dir + "/rc.txt");
    int code = -1;
    rc >> code;
    return code;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

#define NEED_DISPLAY(x)                                                                              \
    if (!onPath("Xvfb") || !onPath("xdotool"))                                                       \
        GTEST_SKIP() << "Xvfb or xdotool is missing (scripts/setup installs them): no window to test"; \
    Xvfb x;                                                                                          \
    if (!x.up()) GTEST_SKIP() << "Xvfb did not start"

// The box around what is not the black of the bars.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
};
Box content(const eng::Image& img) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x) * 4;
            if (p[0] + p[1] + p[2] < 30) continue;
            if (b.left < 0 || x < b.left) b.left = x;
            if (x > b.right) b.right = x;
            if (b.top < 0) b.top = y;
            b.bottom = y;
        }
    return b;
}

TEST(Window, AResizedWindowLooksAsAHeadlessRunAtThatSize) {
    NEED_DISPLAY(x);
    for (const char* size : {"1200x600", "1000x900"}) {
        SCOPED_TRACE(size);
        const std::string w = std::string(size).substr(0, std::string(size).find('x')),
                          h = std::string(size).substr(std::string(size).find('x') + 1);
        // Still for long enough to be resized, then drawn: the same frame in both runs. A
        // machine too busy to resize the window in time gets a longer while.
        std::string script;
        std::string windowDir;
        for (const char* still : {"3", "10"}) {
            script = std::string("sleep ") + still + "\nwait 0.5\nshot frame.png\n";
            windowDir = apptest::freshDir(std::string("window-") + size);
            ASSERT_EQ(runWindowed(x, windowDir, script, "--start SceneMenu",
                                  "DISPLAY=" + x.display() + " timeout 20 xdotool search --sync --name 'Pimmy' windowsize " +
                                      w + " " + h),
                      0)
                << readAll(windowDir + "/out.txt");
            int shotWidth = 0, shotHeight = 0;
            if (eng::readImageHeader(windowDir + "/frame.png", shotWidth, shotHeight) && std::to_string(shotWidth) == w)
                break;
        }
        auto headless = apptest::runPimmy(std::string("headless-") + size, script,
                                          std::string("--start SceneMenu --window ") + size);
        ASSERT_EQ(headless.exitCode, 0) << headless.output;

        auto win = eng::loadImageFile(windowDir + "/frame.png");
        auto ref = eng::loadImageFile(headless.dir + "/frame.png");
        ASSERT_TRUE(win && ref);
        ASSERT_EQ(win->width, ref->width) << "the window was not resized";
        ASSERT_EQ(win->height, ref->height);
        const Box a = content(*win), b = content(*ref);
        EXPECT_NEAR(a.left, b.left, 1);
        EXPECT_NEAR(a.right, b.right, 1);
        EXPECT_NEAR(a.top, b.top, 1);
        EXPECT_NEAR(a.bottom, b.bottom, 1);
        // The two renderers smooth a little differently; the picture is the same.
        double diff = 0;
        for (size_t i = 0; i < win->rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) diff += std::abs(int(win->rgba[i + c]) - int(ref->rgba[i + c]));
        EXPECT_LT(diff / (double(win->width) * win->height * 3), 6.0);
    }
}

TEST(Window, AMessageBoxLeavesTheFrameLoopRunning) {
    NEED_DISPLAY(x);
    const std::string dir = apptest::freshDir("window-box");
    // Nothing listens on port 1: the page fails at once and "Connection Failed" is shown.
    std::ofstream(dir + "/data/settings.txt") << "# pimmy settings 1\nVORNA_APPS_SITE=http://127.0.0.1:1/\n# end\n";
    // Frames go on for a few seconds of real time while the box is looked for on the display.
    std::string script = "wait 0.1\n";
    for (int i = 0; i < 16; ++i) script += "sleep 0.5\nwait 0.1\n";
    ASSERT_EQ(runWindowed(x, dir, script + "dump after.json\n", "--start SceneMore",
                          "export DISPLAY=" + x.display() +
                              "; for i in $(seq 1 30); do for w in $(xdotool search --class ''); do xdotool getwindowname $w; "
                              "done > box.txt; grep -q 'Connection Failed' box.txt && break; sleep 0.25; done"),
              0)
        << "the run did not end while the box was up";
    EXPECT_NE(readAll(dir + "/box.txt").find("Connection Failed"), std::string::npos) << "the box was shown";
    apptest::Run r;
    r.dir = dir;
    std::ifstream ev(dir + "/events.jsonl");
    for (std::string line; std::getline(ev, line);) r.events.push_back({line, apptest::timeOf(line)});
    ASSERT_FALSE(r.find({"\"kind\":\"messagebox\"", apptest::quoted("title", "Connection Failed")}).empty());
    EXPECT_TRUE(fs::exists(dir + "/after.json")) << "frames after the box";
}

}  // namespace
