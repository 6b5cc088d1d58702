// The app in a real window, under a private Xvfb display: a window resized by its user is drawn
// as a headless run at that frame size draws it, and a system message box leaves the frame loop
// running. Skipped, saying why, where Xvfb or xdotool is missing (scripts/setup installs both).
#include <fcntl.h>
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
        for (int n = 140; n < 180 && pid_ <= 0; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            display_ = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", display_.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", nullptr};
            posix_spawn_file_actions_t quiet;
            posix_spawn_file_actions_init(&quiet);
            posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
            if (posix_spawnp(&pid_, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
            posix_spawn_file_actions_destroy(&quiet);
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            for (int i = 0; i < 100 && pid_ > 0 && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (pid_ > 0 && !fs::exists(socket)) stop();
        }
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
    std::string cmd = "cd '" + dir + "' && export DISPLAY=" + x.display() +
                      " SDL_AUDIODRIVER=dummy && ( timeout -k 5 30 '" PIMMY_BIN "' --assets '" PIMMY_ASSETS_DIR
                      "' --data-dir data --events events.jsonl --seed 7 --script script.pimmy " +
                      options + " > out.txt 2>&1; echo $? > rc.txt ) & ";
    if (!alongside.empty()) cmd += alongside + " >> alongside.txt 2>&1; ";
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
    // Still for long enough to be resized, then drawn: the same frame in both runs.
    const std::string script = "sleep 3\nwait 0.5\nshot frame.png\n";
    for (const char* size : {"1200x600", "1000x900"}) {
        SCOPED_TRACE(size);
        const std::string w = std::string(size).substr(0, std::string(size).find('x')),
                          h = std::string(size).substr(std::string(size).find('x') + 1);
        const std::string windowDir = apptest::freshDir(std::string("window-") + size);
        ASSERT_EQ(runWindowed(x, windowDir, script, "--start SceneMenu",
                              "DISPLAY=" + x.display() + " timeout 20 xdotool search --sync --name 'Pimmy' windowsize " +
                                  w + " " + h),
                  0)
            << readAll(windowDir + "/out.txt");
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
    ASSERT_EQ(runWindowed(x, dir, "sleep 1\nwait 2\ndump after.json\n", "--start SceneMore"), 0)
        << "the run did not end while the box was up";
    apptest::Run r;
    r.dir = dir;
    std::ifstream ev(dir + "/events.jsonl");
    for (std::string line; std::getline(ev, line);) r.events.push_back({line, apptest::timeOf(line)});
    ASSERT_FALSE(r.find({"\"kind\":\"messagebox\"", apptest::quoted("title", "Connection Failed")}).empty());
    EXPECT_TRUE(fs::exists(dir + "/after.json")) << "frames after the box";
}

}  // namespace
