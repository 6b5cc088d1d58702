// Every image, sound and font a screen names exists: each screen runs under --strict-assets
// long enough to reach its later cues, and the run fails on the first missing file.
#include <gtest/gtest.h>

#include "app_test_support.h"

namespace {

struct StrictCase {
    const char* screen;
    const char* script;
};

TEST(StrictAssets, EveryScreenFindsEverythingItNames) {
    const StrictCase cases[] = {
        {"SceneSplash", "wait 9.8\n"},
        {"SceneLoading", "wait 1.3\n"},
        // The title replay, the character's jump and both music switch states.
        {"SceneMenu", "wait 6\ntap 642 543\ntap 172 420\ntap 75 72\ntap 75 72\nwait 4\n"},
        {"SceneResults", "set resultsStar 0\nstart SceneResults\nwait 1\nset resultsStar 1\nstart SceneResults\nwait 1\n"
                         "set resultsStar 2\nstart SceneResults\nwait 1\nset resultsStar 4\nstart SceneResults\nwait 1\n"
                         "set resultsStar 5\nstart SceneResults\nwait 1\nset resultsStar 3\nstart SceneResults\nwait 1\n"},
        {"SceneDialogGame", "wait 1\n"},
        {"SceneDialogExit", "wait 1\n"},
        {"SceneForParents", "wait 1\ntap 248 220\ntap 380 220\ntap 512 220\nwait 0.5\n"},
        {"SceneDialogSettings", "wait 1\n"},
    };
    for (const auto& c : cases) {
        auto run = apptest::runPimmy(std::string("strict-") + c.screen, c.script,
                                     std::string("--strict-assets --start ") + c.screen);
        EXPECT_EQ(run.exitCode, 0) << c.screen << "\n" << run.output;
    }
}

}  // namespace
