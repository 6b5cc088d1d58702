// The shape every screen shares, tried on the real screens through the runner: the back key
// is the close/home button, a double press leaves once, leaving cuts the effects but not the
// touch sound, and coming back builds the screen afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app_test_support.h"
#include "eng/director.h"
#include "services/VornaAudio.h"
#include "test_services_fixture.h"

namespace {

// The events after `from`, without their time stamps and effect ids, so two runs compare.
std::vector<std::string> shapeAfter(const apptest::Run& r, double from) {
    std::vector<std::string> out;
    for (const auto& e : r.events) {
        if (e.t < from) continue;
        out.push_back(e.jsonWithout({"t", "id"}));
    }
    return out;
}

struct CloseCase {
    const char* screen;
    const char* closeTap;  // the close or home button
};

const CloseCase kScreens[] = {
    {"SceneDialogGame", "tap 891 633"}, {"SceneDialogExit", "tap 891 633"},
    {"SceneForParents", "tap 891 633"}, {"SceneDialogSettings", "tap 880 633"},
    {"SceneResults", "tap 430 210"},
};

TEST(ScreenLifecycle, TheBackKeyDoesExactlyWhatTheCloseButtonDoes) {
    for (const auto& c : kScreens) {
        SCOPED_TRACE(c.screen);
        std::string start = std::string("--start ") + c.screen;
        auto byButton =
            apptest::runPimmy("life-button", std::string("wait 1.2\n") + c.closeTap + "\nwait 0.6\n", start);
        auto byKey = apptest::runPimmy("life-key", "wait 1.2\nkey back\nwait 0.6\n", start);
        ASSERT_EQ(byButton.exitCode, 0) << byButton.output;
        ASSERT_EQ(byKey.exitCode, 0) << byKey.output;
        auto a = shapeAfter(byButton, 1.2), b = shapeAfter(byKey, 1.2);
        EXPECT_EQ(a, b);
        // Leaving: the screen's effects stop, the next screen is asked for, and the touch
        // sound starts after the stop so it is heard over the next screen.
        size_t stop = a.size(), touch = a.size(), scene = a.size();
        for (size_t i = 0; i < a.size(); ++i) {
            apptest::Event e(a[i]);
            if (stop == a.size() && e.is("op", "stopAllEffects")) stop = i;
            if (e.is("name", "sfx/touch")) touch = i;
            if (scene == a.size() && e.is("kind", "scene")) scene = i;
        }
        ASSERT_LT(stop, a.size());
        ASSERT_LT(touch, a.size());
        EXPECT_LT(stop, touch);
        EXPECT_LT(scene, touch);
        EXPECT_TRUE(apptest::Event(a[scene]).is("to", "SceneMenu")) << a[scene];
    }
}

// The results screen too, whose buttons and back key leave even while it is frozen.
TEST(ScreenLifecycle, ADoublePressLeavesOnce) {
    for (const auto& c : kScreens) {
        SCOPED_TRACE(c.screen);
        auto r = apptest::runPimmy(
            "life-double",
            std::string("wait 1.2\n") + c.closeTap + "\n" + c.closeTap + "\nkey back\nwait 0.6\n",
            std::string("--start ") + c.screen);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        size_t scenes = 0, touches = 0;
        for (const auto& e : r.events)
            if (e.t >= 1.2) {
                if (e.has("\"kind\":\"scene\"")) ++scenes;
                if (e.has("\"name\":\"sfx/touch\"")) ++touches;
            }
        EXPECT_EQ(scenes, 1u);
        EXPECT_EQ(touches, 1u);
    }
}

TEST(ScreenLifecycle, ComingBackBuildsTheScreenAgainAndLogsItAgain) {
    // Menu -> game chooser -> close -> menu.
    auto r = apptest::runPimmy("life-return", "wait 1\ntap 750 259\nwait 1.2\ntap 891 633\nwait 1\n",
                               "--start SceneMenu");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> views;
    for (size_t i = 0; i < r.events.size(); ++i)
        if (r.events[i].has("\"kind\":\"analytics\"") && r.events[i].has("\"op\":\"event\"")) {
            views.push_back(r.events[i].str("name"));
            // Each view is preceded by its screen category.
            ASSERT_GT(i, 0u);
            bool paramBefore = false;
            for (size_t j = i; j-- > 0;)
                if (r.events[j].has("\"kind\":\"analytics\"")) {
                    paramBefore =
                        r.events[j].has("\"op\":\"param\"") && r.events[j].has("\"value\":\"screen\"");
                    break;
                }
            EXPECT_TRUE(paramBefore) << r.events[i].line;
        }
    EXPECT_EQ(views, (std::vector<std::string>{"SceneMenu", "SceneDialogGame", "SceneMenu"}));
    // The second menu plays its opening again: the title voice once per menu built.
    EXPECT_EQ(r.find({"\"name\":\"sfx/title\""}).size(), 2u);
}

TEST(ScreenLifecycle, PausingSilencesTheAppAndResumingBringsItBack) {
    auto r = apptest::runPimmy("life-pause", "wait 3\npause\nwait 2\nresume\nwait 1\ndump after.json\n",
                               "--start SceneMenu");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto paused = r.find({"\"op\":\"pauseAllEffects\""});
    auto resumed = r.find({"\"op\":\"resumeAllEffects\""});
    ASSERT_EQ(paused.size(), 1u);
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_NEAR(paused[0].t, 3.0, 1e-6);
    EXPECT_NEAR(resumed[0].t, 5.0, 1e-6);
    EXPECT_EQ(r.find({"\"op\":\"pauseMusic\""}).size(), 1u);  // the theme was playing
    EXPECT_EQ(r.find({"\"op\":\"resumeMusic\""}).size(), 1u);
    // Nothing ran while paused: no event between the pause and the resume but the resume's own.
    for (const auto& e : r.events)
        if (e.t > 3.0 + 1e-6 && e.t < 5.0 - 1e-6) ADD_FAILURE() << "event while paused: " << e.line;
}

// The engine's own background and foreground hooks touch only the frame loop and the
// multi-channel player; the app's music and effects are the host call-backs' business.
class DelegateLifecycle : public ServiceTest {
protected:
    void TearDown() override {
        eng::Director::get().startAnimation();
        ServiceTest::TearDown();
    }
    static std::vector<std::string> audioOps() {
        std::vector<std::string> out;
        for (const std::string& l : events("audio")) out.push_back(apptest::Event(l).jsonWithout({"t", "kind"}));
        return out;
    }
};

TEST_F(DelegateLifecycle, BackgroundAndForegroundLeaveTheAppsSoundsAlone) {
    VornaAudio::playMainTheme();
    unsigned id = VornaAudio::playEffect("sfx/touch", true);
    {
        AppDelegate app;
        eng::EventLog::clearMemory();
        app.applicationDidEnterBackground();
        EXPECT_FALSE(eng::Director::get().isAnimating());
        EXPECT_EQ(audioOps(), std::vector<std::string>{"{\"op\":\"mcPause\"}"});
        EXPECT_FALSE(eng::Audio::get().isBackgroundMusicPaused());
        EXPECT_TRUE(eng::Audio::get().isEffectPlaying(id));

        eng::EventLog::clearMemory();
        app.applicationWillEnterForeground();
        EXPECT_TRUE(eng::Director::get().isAnimating());
        EXPECT_EQ(audioOps(), std::vector<std::string>{"{\"op\":\"mcResume\"}"});
        eng::EventLog::clearMemory();
    }
    // Releasing the delegate ends the multi-channel player only.
    EXPECT_EQ(audioOps(), std::vector<std::string>{"{\"op\":\"mcEnd\"}"});
    EXPECT_TRUE(VornaAudio::isBackgroundMusicPlaying());
}

}  // namespace
