// The runner's --frame-times file: one line per frame with its times, screen and builds.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"

namespace {

// One parsed line of the file; frames count from 1 and times are in milliseconds.
struct FrameLine {
    unsigned long frame = 0;
    // Starts below zero, so a time the parser never reached cannot pass for a measured 0.
    double update = -1, draw = -1, present = -1, total = -1;
    std::string screen, event;
};

// Returns the frames in file order and hands back the line starting with # through header, which
// stays unchanged if there is none.
std::vector<FrameLine> parse(const std::string& text, std::string& header) {
    std::vector<FrameLine> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#') {
            header = line;
            continue;
        }
        FrameLine f;
        std::istringstream fields(line);
        // Fields are split at white space, so a frame without an event needs its "-": an empty
        // last field would fail the read.
        fields >> f.frame >> f.update >> f.draw >> f.present >> f.total >> f.screen >> f.event;
        // Reports a bad line but still keeps it, so the frame count matches the file.
        EXPECT_TRUE(bool(fields)) << "unreadable line: " << line;
        out.push_back(f);
    }
    return out;
}

TEST(FrameTimes, OneLinePerFrameWithItsTimesScreenAndTheFrameThatBuiltTheNextScreen) {
    auto run = apptest::runPimmy("frametimes", "wait 1.5\n", "--start SceneLoading --frame-times ft.txt");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string header;
    auto frames = parse(run.read("ft.txt"), header);
    EXPECT_EQ(header, "# frame update_ms draw_ms present_ms total_ms screen event");
    // 1.5 seconds at 60 frames a second.
    ASSERT_EQ(frames.size(), 90u);
    int builds = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameLine& f = frames[i];
        EXPECT_EQ(f.frame, i + 1);
        EXPECT_GE(f.update, 0);
        // Headless: nothing is drawn without a shot.
        EXPECT_EQ(f.draw, 0);
        EXPECT_EQ(f.present, 0);
        // The slack allows for separately printed times adding up to slightly more than the total.
        EXPECT_GE(f.total + 0.002, f.update + f.draw + f.present);
        if (f.event == "build") {
            ++builds;
            // The loading screen builds the menu in its own last frame.
            EXPECT_EQ(f.screen, "SceneLoading");
            // Must hold before the next frame is read.
            ASSERT_LT(i + 1, frames.size());
            EXPECT_EQ(frames[i + 1].screen, "SceneMenu");
            auto menu = apptest::scenes(run);
            ASSERT_FALSE(menu.empty());
            // The log has the scene change in seconds: 1.25 would be frame 75. Rounding absorbs
            // the floating-point error.
            EXPECT_EQ(long(f.frame), std::lround(menu.back().t * 60));
        } else {
            EXPECT_EQ(f.event, "-");
        }
    }
    // Building the start screen is not marked as an event, so only the menu counts.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(frames.front().screen, "SceneLoading");
    EXPECT_EQ(frames.back().screen, "SceneMenu");
}

TEST(FrameTimes, AFileThatCannotBeWrittenIsABadOption) {
    auto run = apptest::runPimmy("frametimes-bad", "wait 0.1\n",
                                 "--start SceneLoading --frame-times /nonexistent/dir/ft.txt");
    // An unwritable path ends the run with code 2 and a message naming the option's purpose.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("frame times"), std::string::npos) << run.output;
}

}  // namespace
