// The song as a child uses it, through the real runner: leaving with home or the back key at
// any moment, replay from the end panel, and the trail a finger draws.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using apptest::Dump;

const std::string kSong = "--start Lagu6Wollimo";

bool near(double a, double b) {
    return std::abs(a - b) < 1e-4;
}

// Index of the first event at or after `from` with all needles, or -1.
int indexOf(const apptest::Run& run, std::initializer_list<std::string> needles, size_t from = 0) {
    for (size_t i = from; i < run.events.size(); ++i) {
        bool all = true;
        for (const auto& n : needles) all = all && run.events[i].has(n);
        if (all) return int(i);
    }
    return -1;
}

}  // namespace

// Home and the back key act at any moment: the song's sounds stop at once, the main theme starts
// and the menu fades in over 0.35 s, with the touch sound heard over it.
TEST(SongFlows, HomeOrBackLeavesForTheMenuAtAnyMoment) {
    struct Case {
        const char* what;
        double at;
        const char* action;
    } cases[] = {
        {"back key during the title", 1.0, "key back"},
        {"back key in verse 1", 20.0, "key back"},
        {"home button in verse 2", 40.0, "tap 70 700"},
        {"home button on the end panel", 93.0, "tap 412 275"},
        {"back key on the end panel", 95.0, "key back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = apptest::runPimmy(
            "song-leave", "wait " + std::to_string(c.at) + "\n" + c.action + "\nwait 0.5\n", kSong);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        int stop = indexOf(run, {"\"op\":\"stopAllEffects\""});
        while (stop >= 0 && !near(run.events[size_t(stop)].t, c.at))
            stop = indexOf(run, {"\"op\":\"stopAllEffects\""}, size_t(stop) + 1);
        ASSERT_GE(stop, 0);
        int music = indexOf(run, {"\"op\":\"stopMusic\""}, size_t(stop));
        int theme = indexOf(run, {"\"op\":\"music\"", "sfx/theme"}, size_t(stop));
        int scene =
            indexOf(run, {"\"kind\":\"scene\"", "\"to\":\"SceneMenu\"", "\"fade\":0.35"}, size_t(stop));
        int touch = indexOf(run, {"\"name\":\"sfx/touch\""}, size_t(stop));
        ASSERT_TRUE(music > stop && theme > music && scene > theme && touch > scene)
            << stop << " " << music << " " << theme << " " << scene << " " << touch;
        for (int i : {music, theme, scene, touch})
            EXPECT_TRUE(near(run.events[size_t(i)].t, c.at)) << run.events[size_t(i)].line;
        // The effects stop once: none again between the main theme and the menu.
        int again = indexOf(run, {"\"op\":\"stopAllEffects\""}, size_t(stop) + 1);
        EXPECT_TRUE(again < 0 || again > scene) << "effects stopped twice while leaving";
        EXPECT_EQ(run.find({"\"kind\":\"scene\""}).size(), 2u) << "left once";
        // Nothing of the song starts after it was left.
        for (const auto& e : run.events)
            if (e.t > c.at + 1e-4) {
                EXPECT_FALSE(e.has("song6_mimbo_wollimo")) << e.line;
            }
    }
}

// Replay opens at 91.75: a tap on it before does nothing, a tap after builds a fresh song that
// logs itself again and starts over from the title.
TEST(SongFlows, ReplayBuildsAFreshSongOnceItOpens) {
    auto run =
        apptest::runPimmy("song-replay", "wait 91.5\ntap 602 275\nwait 0.5\ntap 604 275\nwait 4\n", kSong);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto scenes = run.find({"\"kind\":\"scene\""});
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_TRUE(near(scenes[1].t, 92.0)) << scenes[1].line;
    EXPECT_TRUE(scenes[1].has("\"to\":\"Lagu6Wollimo\"") && scenes[1].has("\"fade\":0.35")) << scenes[1].line;

    auto logged = run.find({"\"kind\":\"analytics\"", "\"op\":\"event\"", "\"name\":\"Lagu6Wollimo\""});
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(near(logged[1].t, 92.0));
    auto titles = run.find({"\"name\":\"sfx/title\""});
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_TRUE(near(titles[1].t, 92.0));
    // The new song's music comes 3.75 s after it was built.
    auto songs = run.find({"\"op\":\"music\"", "sfx/song6_mimbo_wollimo"});
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_NEAR(songs[1].t, 92.0 + 3.75, 1.0 / 60 + 1e-6);
    auto touches = run.find({"\"name\":\"sfx/touch\""});
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_TRUE(near(touches[0].t, 92.0));
}

// Every picture and sound the song names, from the title to the end panel, is among the assets.
TEST(SongFlows, EveryPictureAndSoundOfTheSongExists) {
    auto run = apptest::runPimmy("song-assets", "wait 95\n", kSong + " --strict-assets");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("missing"), std::string::npos) << run.output;
}

// A finger leaves stars behind it; lifting it stops new ones within one frame while the last
// ones live out their life.
TEST(SongFlows, AFingerDrawsATrailOfStarsThatStopsOnLift) {
    auto run = apptest::runPimmy("song-trail",
                                 "wait 12\ndown 200 300\nwait 0.5\nmove 600 400\nwait 0.5\ndump held.json\n"
                                 "drag 600 400 900 200 0.5\nwait 0.0166667\ndump lifted.json\nwait 0.1\n"
                                 "dump later.json\n",
                                 kSong);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Dump held(run.read("held.json")), lifted(run.read("lifted.json")), later(run.read("later.json"));
    const rapidjson::Value* h = held.named("touchTrail");
    const rapidjson::Value* l = lifted.named("touchTrail");
    const rapidjson::Value* k = later.named("touchTrail");
    ASSERT_TRUE(h && l && k);
    EXPECT_EQ((*h)["emissionRate"].GetDouble(), 15);
    EXPECT_GT((*h)["particles"].GetInt(), 5);
    EXPECT_EQ((*h)["x"].GetDouble(), 600);
    EXPECT_EQ((*h)["y"].GetDouble(), 400);
    EXPECT_EQ((*h)["z"].GetInt(), 10);
    EXPECT_EQ((*l)["emissionRate"].GetDouble(), 0);
    EXPECT_EQ((*l)["x"].GetDouble(), 900);
    EXPECT_GT((*l)["particles"].GetInt(), 0);
    EXPECT_LE((*k)["particles"].GetInt(), (*l)["particles"].GetInt());
}
