// A screen is left once: however many ways out are pressed in one frame or soon after (two taps,
// a tap and the back key, a tool's bounce still running), the next screen is built once, with
// one scene change, one screen view and one touch sound, and nothing the leaving screen
// scheduled sounds or leaves again during the fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using apptest::Event;
using RunLog = apptest::Run;

struct LeaveCase {
    const char* name;
    const char* start;
    std::string before;   // set-up and play up to the first way out
    std::string presses;  // the ways out, and whatever follows them
    const char* to;       // the screen the first way out leads to
};

// Everything from the first press on.
struct After {
    std::vector<Event> scenes, views, touches;
};
After after(const RunLog& r, double from) {
    After a;
    for (const Event& e : r.events) {
        if (e.t < from - 1e-6) continue;
        if (e.is("kind", "scene")) a.scenes.push_back(e);
        if (e.is("kind", "analytics") && e.is("op", "event")) a.views.push_back(e);
        if (e.is("op", "effect") && e.is("name", "sfx/touch")) a.touches.push_back(e);
    }
    return a;
}

// The moment the first press happened: the script's waits before it.
double pressTime(const std::string& before) {
    double t = 0;
    size_t at = 0;
    while ((at = before.find("wait ", at)) != std::string::npos) {
        t += std::stod(before.substr(at + 5));
        at += 5;
    }
    return t;
}

const std::string kGameReady = "wait 1.2\n";  // home and back have slid in
const char* kHome = "tap 70 700\n";
const char* kBack = "tap 954 700\n";
const char* kBackKey = "key back\n";

TEST(LeaveOnce, TwoWaysOutInOneFrameBuildTheNextScreenOnce) {
    const std::string two = std::string(kHome) + kBackKey;
    const std::string backThenHome = std::string(kBack) + kHome;
    const LeaveCase cases[] = {
        {"results-replay-twice-and-key", "SceneResults", "set resultsGame 3\nwait 1.2\n",
         "tap 594 210\ntap 594 210\nkey back\n", "SceneGamePaintTheLamb"},
        {"results-key-then-replay", "SceneResults", "set resultsGame 1\nwait 1.2\n",
         "key back\ntap 594 210\n", "SceneMenu"},
        {"coloring-home-and-key", "SceneGameColoringBook", "set indeksGambar 2\nwait 1.2\n",
         "tap 73 686\nkey back\n", "SceneMenu"},
        {"coloring-key-and-home", "SceneGameColoringBook", "set indeksGambar 2\nwait 1.2\n",
         "key back\ntap 73 686\n", "SceneGameColoringBookPilihGambar"},
        {"sticker-home-and-back", "SceneGameStickerBooks", "wait 1.2\n",
         "tap 73 686\ntap 949 686\nkey back\n", "SceneMenu"},
        {"memory-home-and-key", "SceneGameMemory", kGameReady, two, "SceneMenu"},
        {"memory-back-and-home", "SceneGameMemory", kGameReady, backThenHome, "SceneDialogGame"},
        {"paint-home-and-key", "SceneGamePaintTheLamb", kGameReady, two, "SceneMenu"},
        {"paint-back-and-home", "SceneGamePaintTheLamb", kGameReady, backThenHome, "SceneDialogGame"},
        {"adventure-home-and-key", "SceneGameLambAdventure", kGameReady, two, "SceneMenu"},
        {"adventure-back-and-home", "SceneGameLambAdventure", kGameReady, backThenHome, "SceneDialogGame"},
        {"bath-home-and-key", "SceneGameDayCare1", kGameReady, two, "SceneMenu"},
        {"bath-back-and-home", "SceneGameDayCare1", kGameReady, backThenHome, "SceneDialogGame"},
        {"brushing-back-and-key", "SceneGameDayCare2", kGameReady, std::string(kBack) + kBackKey,
         "SceneGameDayCare1"},
        {"song-home-and-key", "Lagu6Wollimo", kGameReady, "tap 70 700\nkey back\n", "SceneMenu"},
        {"chooser-close-and-key", "SceneGameColoringBookPilihGambar", "wait 1.2\n", "tap 890 633\nkey back\n",
         "SceneDialogGame"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunLog r = apptest::runPimmy(std::string("leave-") + c.name,
                                     c.before + c.presses + "wait 1.0\ndump d.json\n",
                                     std::string("--start ") + c.start);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const After a = after(r, pressTime(c.before));
        EXPECT_EQ(a.scenes.size(), 1u);
        if (a.scenes.empty() || a.views.empty()) continue;
        EXPECT_TRUE(a.scenes[0].is("to", c.to)) << a.scenes[0].line;
        EXPECT_EQ(a.views.size(), 1u);
        EXPECT_TRUE(a.views[0].is("name", c.to)) << a.views[0].line;
        EXPECT_EQ(a.touches.size(), 1u);
        EXPECT_EQ(r.dump("d.json").screen(), c.to);
    }
}

// A way out pressed while a call-back the screen chained is still to come: the call-back never
// runs, so it can neither leave a second time nor sound over the next screen.
TEST(LeaveOnce, NothingAScreenScheduledRunsOnceItBeganLeaving) {
    // Open the dress-up panel on a fresh bath, choose all four items, wait for the photo button.
    std::string dressed = "wait 1.2\ntap 66 134\nwait 1.1\n";
    for (const char* item : {"tap 950 514\n", "tap 950 412\n", "tap 950 317\n", "tap 950 210\n"})
        dressed += std::string(item) + "wait 0.6\n";
    dressed += "wait 0.6\n";
    const LeaveCase cases[] = {
        // The thumbnail's bounce ends in playClosing after 0.2 s.
        {"thumbnail-close-0.1", "SceneGameColoringBookPilihGambar", "wait 1.2\ntap 262 480\nwait 0.1\n",
         "tap 890 633\n", "SceneDialogGame"},
        {"thumbnail-key-0.15", "SceneGameColoringBookPilihGambar", "wait 1.2\ntap 512 480\nwait 0.15\n",
         "key back\n", "SceneDialogGame"},
        {"thumbnail-close-0.18", "SceneGameColoringBookPilihGambar", "wait 1.2\ntap 762 250\nwait 0.18\n",
         "tap 890 633\n", "SceneDialogGame"},
        // The brush button's bounce ends in playClosing after 0.5 s.
        {"brush-home-0.35", "SceneGameDayCare1", "wait 1.2\ntap 71 368\nwait 0.35\n", "tap 70 700\n",
         "SceneMenu"},
        {"brush-key-0.3", "SceneGameDayCare1", "wait 1.2\ntap 71 368\nwait 0.3\n", "key back\n",
         "SceneDialogGame"},
        // The photo's flash sounds the camera after 0.5 s and leaves after 2 s.
        {"photo-key-0.3", "SceneGameDayCare1", dressed + "tap 141 308\nwait 0.3\n", "key back\n",
         "SceneDialogGame"},
        {"photo-home-0.4", "SceneGameDayCare1", dressed + "tap 141 308\nwait 0.4\n", "tap 70 700\n",
         "SceneMenu"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunLog r = apptest::runPimmy(std::string("leave-") + c.name,
                                     c.before + c.presses + "wait 2.5\ndump d.json\n",
                                     std::string("--start ") + c.start);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const double pressed = pressTime(c.before);
        const After a = after(r, pressed);
        EXPECT_EQ(a.scenes.size(), 1u);
        if (a.scenes.empty()) continue;
        EXPECT_TRUE(a.scenes[0].is("to", c.to)) << a.scenes[0].line;
        EXPECT_EQ(a.views.size(), 1u);
        EXPECT_EQ(r.dump("d.json").screen(), c.to);
        for (const Event& e : apptest::effects(r, "sfx/photo"))
            EXPECT_LT(e.t, pressed) << "the camera sounded over the next screen: " << e.line;
    }
}

}  // namespace
