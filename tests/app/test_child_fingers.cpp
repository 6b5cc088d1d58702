// A child mashing the screen: random taps, drags, held fingers, back presses and trips to the
// background, from each screen a run can start at. Whatever the order, the app must neither
// crash nor trip the sanitizers, and it must still be showing a screen (or have been left
// through the exit dialog) at the end.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "app_test_support.h"

namespace {

// A few hundred of the things fingers do, with short and long pauses between them.
std::string fingers(uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1), x(0, 1024), y(0, 768);
    const double pauses[] = {0.016, 0.05, 0.2, 0.6, 1.5};
    std::ostringstream s;
    s.precision(4);
    for (int i = 0; i < count; ++i) {
        const double k = unit(rng);
        if (k < 0.55) {
            s << "tap " << x(rng) << " " << y(rng) << "\n";
        } else if (k < 0.7) {
            s << "drag " << x(rng) << " " << y(rng) << " " << x(rng) << " " << y(rng) << " "
              << 0.05 + unit(rng) / 2 << "\n";
        } else if (k < 0.75) {
            s << "key back\n";
        } else if (k < 0.78) {
            s << "pause\nwait 0.2\nresume\n";
        } else if (k < 0.83) {
            // Two touches of one finger in one frame: down and up before anything updates.
            s << "down " << x(rng) << " " << y(rng) << "\nmove " << x(rng) << " " << y(rng) << "\nup\n";
        }
        s << "wait " << pauses[rng() % 5] << "\n";
    }
    return s.str();
}

struct Mash {
    const char* start;
    uint32_t seed;
};

TEST(ChildFingers, RandomTouchesAndKeysNeverBreakTheApp) {
    const Mash runs[] = {
        {"SceneSplash", 1},         {"SceneMenu", 2},        {"SceneMenu", 3},     {"Lagu6Wollimo", 4},
        {"SceneMenu", 5},           {"SceneDialogGame", 6},  {"SceneResults", 7},  {"SceneForParents", 8},
        {"SceneDialogSettings", 9}, {"SceneDialogExit", 10}, {"Lagu6Wollimo", 11}, {"SceneLoading", 12},
    };
    for (const Mash& m : runs) {
        const std::string what = std::string(m.start) + " seed " + std::to_string(m.seed);
        SCOPED_TRACE(what);
        apptest::Run r = apptest::runPimmy("fingers-" + std::to_string(m.seed),
                                           fingers(m.seed, 250) + "wait 2\ndump end.json\n",
                                           std::string("--start ") + m.start);
        EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output.substr(0, 4000);
        EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 4000);
        // Unless the exit dialog's way out was taken, the app ends showing a screen.
        if (r.find({"\"kind\":\"exit\""}).empty()) {
            apptest::Dump end = r.dump("end.json");
            EXPECT_TRUE(end.ok());
            EXPECT_NE(end.screen(), "") << r.read("end.json").substr(0, 300);
        }
    }
}

}  // namespace
