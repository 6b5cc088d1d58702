// The runner's `sleep`: real time for worker threads while the app's clock stands still.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/Script.h"
#include "app_test_support.h"

// Times a whole scripted run from outside with the steady clock, then reads the frame counts out
// of the two dumps, so that real time and app time are checked apart. The second test gives sleep
// lines to the parser directly and one bad script to the runner.
TEST(RunnerSleep, RealTimePassesAndTheAppClockStandsStill) {
    const auto start = std::chrono::steady_clock::now();
    auto r = apptest::runPimmy("sleep", "wait 0.5\nsleep 0.4\ndump a.json\nwait 0.25\ndump b.json\n",
                               "--start SceneMenu");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GE(seconds, 0.4);
    // At 60 frames a second, wait 0.5 makes 30 frames and the sleep adds none; the later wait 0.25
    // adds 15, so the second dump has 45.
    EXPECT_NE(r.read("a.json").find("\"frames\":30,"), std::string::npos) << r.read("a.json").substr(0, 300);
    EXPECT_NE(r.read("b.json").find("\"frames\":45,"), std::string::npos) << r.read("b.json").substr(0, 300);
}

TEST(RunnerSleep, TakesOneTimeThatIsNotNegative) {
    EXPECT_TRUE(parseScript("sleep 0\nsleep 2.5\n").ok());
    for (const char* bad : {"sleep\n", "sleep -1\n", "sleep 1 2\n", "sleep soon\n"}) {
        ScriptParseResult p = parseScript(bad);
        EXPECT_FALSE(p.ok()) << bad;
        EXPECT_EQ(p.error.rfind("line 1: ", 0), 0u) << p.error;
    }
    auto r = apptest::runPimmy("sleep-bad", "wait 0.1\nsleep -1\n", "--start SceneMenu");
    EXPECT_EQ(r.exitCode, 2);
}
