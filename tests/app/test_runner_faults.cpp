// The runner as a new user meets it: its options and their errors, stored settings under a
// relative data folder, and wide frames that must keep their bars empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_test_support.h"
#include "eng/image.h"

namespace {

const char* kTapMusic = "tap 75 72\n";

}  // namespace

// "--data-dir data" from the run's folder: the switch set in one run is there in the next, and
// no settings file is set aside as corrupt.
TEST(RunnerFaults, ARelativeDataDirKeepsTheStoredSettings) {
    std::string dir = apptest::freshDir("relative-data");
    const std::string options = "--start SceneMenu --data-dir data";
    auto off = apptest::runPimmy("relative-data", std::string("wait 2.5\n") + kTapMusic + "wait 0.2\n",
                                 options, dir);
    ASSERT_EQ(off.exitCode, 0) << off.output;
    ASSERT_TRUE(std::filesystem::exists(dir + "/data/settings.txt"));

    auto next = apptest::runPimmy("relative-data", "wait 3.5\ndump d.json\n", options, dir);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(apptest::music(next, "sfx/theme").empty()) << "the music switch came back on";
    apptest::Dump d = next.dump("d.json");
    ASSERT_TRUE(d.ok() && d.named("buttonMusic"));
    EXPECT_EQ((*d.named("buttonMusic"))["selectedIndex"].GetInt(), 1);
    for (const auto& f : std::filesystem::directory_iterator(dir + "/data"))
        EXPECT_EQ(f.path().filename().string().find(".corrupt-"), std::string::npos) << f.path();
}

// A 1600 x 720 frame shows the 1024 x 768 design area from x = 320 to 1280: the splash's clouds
// and the menu's sliding buttons start outside it, yet the bars stay black.
TEST(RunnerFaults, WideFramesKeepTheirBarsBlack) {
    struct Case {
        const char* screen;
        double at;
    } cases[] = {{"SceneSplash", 3.0}, {"SceneMenu", 0.3}, {"Lagu6Wollimo", 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto r = apptest::runPimmy("wide-bars", "wait " + std::to_string(c.at) + "\nshot wide.png\n",
                                   std::string("--window 1600x720 --start ") + c.screen);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto img = eng::loadImageFile(r.dir + "/wide.png");
        ASSERT_TRUE(img && img->width == 1600 && img->height == 720);
        int lit = 0, drawn = 0;
        for (int y = 0; y < img->height; y += 3)
            for (int x = 0; x < img->width; x += 3) {
                const uint8_t* p = &img->rgba[(size_t(y) * img->width + x) * 4];
                bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
                if (x < 320 || x >= 1280)
                    lit += !black;
                else
                    drawn += !black;
            }
        EXPECT_EQ(lit, 0);
        EXPECT_GT(drawn, 0);
    }
}

// --help lists every option; a bad one is named with what it takes, and the run exits with 2.
TEST(RunnerOptions, HelpListsEveryOptionAndBadOnesAreNamed) {
    auto help = apptest::runPimmy("options-help", "", "--help");
    EXPECT_EQ(help.exitCode, 0) << help.output;
    for (const char* o : {"--headless", "--window", "--start", "--data-dir", "--assets", "--seed",
                          "--strict-assets", "--events", "--script", "--duration"})
        EXPECT_NE(help.output.find(o), std::string::npos) << o;

    struct Case {
        const char* options;
        const char* says;
    } cases[] = {
        {"--window 12", "--window: takes WxH"},
        {"--window 100x9000", "--window: takes WxH"},
        {"--seed abc", "--seed: takes a whole number"},
        {"--seed -3", "--seed: takes a whole number"},
        {"--duration -1", "--duration: takes seconds"},
        // Checked as the frame count it becomes, not only as a number.
        {"--duration abc", "--duration: takes seconds"},
        {"--duration inf", "--duration: takes seconds"},
        {"--duration 1e39", "--duration: takes seconds"},
        {"--duration 1e12", "--duration: takes seconds"},
        {"--bogus", "--bogus"},
        {"--start", "--start"},
        {"--start NoSuchScreen", "unknown screen class NoSuchScreen"},
        {"stray", "stray"},
    };
    for (const Case& c : cases) {
        auto r = apptest::runPimmy("options-bad", "wait 0.1\n", c.options);
        EXPECT_EQ(r.exitCode, 2) << c.options;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.options << ": " << r.output;
    }
    // A value given twice takes the last, so a caller can override a default.
    auto twice = apptest::runPimmy("options-twice", "dump d.json\n",
                                   "--start SceneLoading --window 640x480 --window 1280x800");
    ASSERT_EQ(twice.exitCode, 0) << twice.output;
    EXPECT_EQ(apptest::stringOf(twice.dump("d.json").director(), "policy"), "showAll");
}
