// Faults found when the runner was tried as a new user would: stored settings under a relative
// data folder, and wide frames drawing into their bars.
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
