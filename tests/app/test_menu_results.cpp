// The main menu and the results screen, driven through the real runner: scripted taps and keys
// in, the event log and tree dumps out.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/ScreenRegistry.h"
#include "app_test_support.h"
#include "screens/Placeholders.h"

namespace {

using apptest::Dump;
using apptest::effects;
using apptest::Event;
using apptest::music;
using apptest::quoted;
using apptest::scenes;
// A finished runner process (its log and folder).
using RunLog = apptest::Run;

// --- Reading runs ---

bool hasImage(const rapidjson::Value& n, const std::string& path) {
    return n.HasMember("image") && path == n["image"].GetString();
}

// Strict about assets only while the run stays on this group's screens; screens of other
// groups may still be missing some of theirs.
RunLog runMenu(const std::string& name, const std::string& script, const std::string& dir = "",
               bool strict = true) {
    return apptest::runPimmy(name, script,
                             std::string("--start SceneMenu") + (strict ? " --strict-assets" : ""), dir);
}

// Menu buttons at their resting places (the two sliding ones have arrived after 0.75 s).
const char* kTapParents = "tap 127 698\n";
const char* kTapMoreApps = "tap 950 72\n";
const char* kTapMusic = "tap 75 72\n";
const char* kTapSong = "tap 515 259\n";
const char* kTapGame = "tap 750 259\n";

}  // namespace

// --- Main menu ---

TEST(SceneMenu, OpensWithTitleVoiceThenSubTitleAndThemeAfterTwoSeconds) {
    RunLog r = runMenu("menu-open", "wait 2.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.find({quoted("op", "event"), quoted("name", "SceneMenu")}).size(), 1u);
    ASSERT_EQ(effects(r, "sfx/title").size(), 1u);
    EXPECT_NEAR(effects(r, "sfx/title")[0].t, 0.0, 1e-6);
    auto subs = r.find({quoted("op", "effect"), "sfx/title_sub"});
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_NEAR(subs[0].t, 2.05, 0.02);
    ASSERT_EQ(music(r, "sfx/theme").size(), 1u);
    EXPECT_NEAR(music(r, "sfx/theme")[0].t, 2.05, 0.02);
}

TEST(SceneMenu, TitleIgnoresTapsWhileAnimatingAndReplaysWithoutNewIdleLoops) {
    // At 0.5 s the title is still on its first swoop (near (602, 607)); by 6 s the longest
    // sub-title delay (2.05 + 3.5 s) has passed and it rests around (642, 543).
    RunLog r = runMenu("menu-title",
                       "wait 0.5\ntap 602 607\n"
                       "wait 5.5\ntap 642 543\n"
                       "wait 3\ndump after.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto titles = effects(r, "sfx/title");
    ASSERT_EQ(titles.size(), 2u) << "the tap during the first animation must do nothing";
    EXPECT_NEAR(titles[1].t, 6.0, 0.02);
    auto subs = r.find({quoted("op", "effect"), "sfx/title_sub"});
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_NEAR(subs[1].t, 8.05, 0.02);

    Dump d(r.read("after.json"));
    ASSERT_TRUE(d.ok());
    // One endless loop each: the replay must not have started a second set.
    for (const char* node : {"title", "buttonSong", "buttonGame"}) {
        const rapidjson::Value* n = d.named(node);
        ASSERT_NE(n, nullptr) << node;
        EXPECT_EQ((*n)["actions"].GetInt(), 1) << node;
    }
    // The replay's fireworks burst came on top of the first one's.
    EXPECT_GE(d.count("ParticleSystem"), 3);
}

TEST(SceneMenu, CharacterJumpsOnceForTapsWithinTwoSeconds) {
    struct Case {
        const char* script;
        size_t giggles;
    } cases[] = {
        {"wait 0.1\ntap 172 420\nwait 0.9\ntap 172 420\nwait 0.5\n", 1},  // second tap mid-rest
        {"wait 0.1\ntap 172 420\nwait 2.2\ntap 172 420\nwait 0.5\n", 2},  // after the 2 s
        {"wait 0.1\ntap 400 100\nwait 0.5\n", 0},                         // beside the character
        {"wait 1.0\ntap 750 259\ntap 172 420\nwait 0.1\n", 0},            // the menu is already leaving
    };
    for (const Case& c : cases) {
        RunLog r = runMenu("menu-chara", c.script);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(effects(r, "sfx/chara_menu").size(), c.giggles) << c.script;
    }
}

TEST(SceneMenu, MusicSwitchIsStoredShownAndObeyed) {
    std::string dir = apptest::freshDir("menu-music");
    // Switching off stops the theme and is remembered.
    RunLog off =
        runMenu("menu-music", std::string("wait 2.5\n") + kTapMusic + "wait 0.2\ndump off.json\n", dir);
    ASSERT_EQ(off.exitCode, 0) << off.output;
    EXPECT_EQ(off.find({quoted("op", "stopMusic")}).size(), 1u);
    Dump d0(off.read("off.json"));
    ASSERT_TRUE(d0.ok());
    EXPECT_EQ((*d0.named("buttonMusic"))["selectedIndex"].GetInt(), 1);

    // The next launch starts with the switch off and no theme; switching on starts it at once.
    RunLog on = runMenu(
        "menu-music",
        std::string("wait 0.1\ndump start.json\nwait 2.9\n") + kTapMusic + "wait 0.1\ndump on.json\n", dir);
    ASSERT_EQ(on.exitCode, 0) << on.output;
    Dump d1(on.read("start.json"));
    ASSERT_TRUE(d1.ok());
    EXPECT_EQ((*d1.named("buttonMusic"))["selectedIndex"].GetInt(), 1);
    auto themes = music(on, "sfx/theme");
    ASSERT_EQ(themes.size(), 1u) << "no theme may start while the music is off";
    EXPECT_NEAR(themes[0].t, 3.0, 0.02);
    EXPECT_TRUE(themes[0].has("\"loop\":true"));
    Dump d2(on.read("on.json"));
    EXPECT_EQ((*d2.named("buttonMusic"))["selectedIndex"].GetInt(), 0);
    EXPECT_GE(effects(on, "sfx/touch").size(), 1u);
}

TEST(SceneMenu, ReturningWhileTheThemePlaysDoesNotRestartIt) {
    // Out to the exit dialog and back with the back key, then a fresh menu for good measure.
    RunLog r = runMenu("menu-return",
                       "wait 2.5\nkey back\nwait 1\nkey back\nwait 3\nstart SceneMenu\nwait 3\n", "", false);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(music(r, "sfx/theme").size(), 1u);
    EXPECT_TRUE(r.find({quoted("op", "stopMusic")}).empty());
    EXPECT_GE(r.find({quoted("op", "event"), quoted("name", "SceneMenu")}).size(), 3u);
}

TEST(SceneMenu, EachButtonAndTheBackKeyLeaveDirectlyToTheirScreen) {
    struct Case {
        std::string input;
        const char* screen;
    } cases[] = {
        {"key back\n", "SceneDialogExit"}, {kTapMoreApps, "SceneMore"}, {kTapParents, "SceneForParents"},
        {kTapGame, "SceneDialogGame"},     {kTapSong, "Lagu6Wollimo"},
    };
    for (const Case& c : cases) {
        RunLog r = runMenu("menu-targets", "wait 1.0\n" + c.input + "wait 0.1\n", "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The first replacement after the menu's own is the target, made directly.
        auto s = scenes(r);
        ASSERT_GE(s.size(), 2u) << c.screen;
        EXPECT_TRUE(s[1].has(quoted("to", c.screen))) << s[1].line;
        EXPECT_NEAR(s[1].t, 1.0, 1e-6);
        EXPECT_FALSE(s[1].has("\"fade\"")) << "menu targets are direct: " << s[1].line;
        // The touch sound comes after the menu stopped its effects, over the next screen.
        auto stops = r.find({quoted("op", "stopAllEffects")});
        auto touches = effects(r, "sfx/touch");
        ASSERT_FALSE(stops.empty()) << c.screen;
        ASSERT_FALSE(touches.empty()) << c.screen;
        EXPECT_NEAR(touches[0].t, 1.0, 1e-6);
        size_t stopAt = 0, touchAt = 0;
        for (size_t i = 0; i < r.events.size(); ++i) {
            if (!stopAt && r.events[i].has(quoted("op", "stopAllEffects"))) stopAt = i + 1;
            if (!touchAt && r.events[i].has(quoted("name", "sfx/touch"))) touchAt = i + 1;
        }
        EXPECT_LT(stopAt, touchAt) << c.screen;
    }
}

// The song button and the back key work while the menu is frozen, but only until it has
// begun leaving: of two ways out in one frame the first is taken, once.
TEST(SceneMenu, TheFirstWayOutInAFrameIsTakenAndNoOther) {
    struct Case {
        std::string taps;
        const char* screen;
    } cases[] = {
        {std::string(kTapGame) + kTapSong, "SceneDialogGame"},
        {std::string(kTapGame) + kTapParents, "SceneDialogGame"},
        {std::string(kTapSong) + kTapGame, "Lagu6Wollimo"},
        {std::string("key back\n") + kTapSong, "SceneDialogExit"},
        {std::string(kTapSong) + "key back\n", "Lagu6Wollimo"},
    };
    for (const Case& c : cases) {
        RunLog r = runMenu("menu-sameframe", "wait 1.0\n" + c.taps + "wait 0.6\ndump d.json\n", "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Dump d(r.read("d.json"));
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.screen(), c.screen) << c.taps;
        auto s = r.ofKind("scene", [](const apptest::Event& e) { return e.t >= 1.0; });
        ASSERT_EQ(s.size(), 1u) << c.taps;
        EXPECT_TRUE(s.back().has(quoted("to", c.screen))) << c.taps;
        EXPECT_EQ(effects(r, "sfx/touch").size(), 1u) << c.taps;
    }
}

TEST(SceneMenu, ButtonsSlideAndPopIntoTheirPlaces) {
    RunLog r = runMenu("menu-layout", "wait 0.1\ndump early.json\nwait 1.4\ndump rest.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump early(r.read("early.json")), rest(r.read("rest.json"));
    ASSERT_TRUE(early.ok() && rest.ok());
    struct Case {
        const char* node;
        double x, y;
    } places[] = {
        {"buttonForParents", 127, 698}, {"buttonMoreApps", 950, 72}, {"buttonMusic", 75, 72},
        {"buttonSong", 515, 259},       {"buttonGame", 750, 259},    {"character", 172, 420},
    };
    for (const Case& c : places) {
        const rapidjson::Value* n = rest.named(c.node);
        ASSERT_NE(n, nullptr) << c.node;
        EXPECT_NEAR((*n)["x"].GetDouble(), c.x, 0.5) << c.node;
        EXPECT_NEAR((*n)["y"].GetDouble(), c.y, 0.5) << c.node;
        EXPECT_NEAR((*n)["scaleX"].GetDouble(), 1.0, 1e-3) << c.node;
    }
    // Early on the more-apps button comes in from the right and the switch from the left.
    EXPECT_GT((*early.named("buttonMoreApps"))["x"].GetDouble(), 1000);
    EXPECT_LT((*early.named("buttonMusic"))["x"].GetDouble(), 0);
    EXPECT_LT((*early.named("buttonSong"))["scaleX"].GetDouble(), 0.01);
    // The title ends its swoop 100 points lower, in front of its fireworks.
    const rapidjson::Value* title = rest.named("title");
    EXPECT_NEAR((*title)["x"].GetDouble(), 642, 21);
    EXPECT_NEAR((*title)["y"].GetDouble(), 543, 11);
    EXPECT_EQ((*title)["z"].GetInt(), 1);
    EXPECT_EQ(rest.count("ParticleSystem"), 3);
}

// --- Results ---

namespace {

RunLog runResults(const std::string& name, const std::string& setup, const std::string& script,
                  bool strict = true) {
    // A silent screen first, so every sound in the log belongs to the results screen.
    return apptest::runPimmy(name, setup + "start SceneResults\n" + script,
                             std::string("--start Demo") + (strict ? " --strict-assets" : ""));
}

}  // namespace

TEST(SceneResults, ShowsTheFaceAndSaysTheVerdictForEachResult) {
    for (int star = 0; star <= 5; ++star) {
        SCOPED_TRACE("resultsStar " + std::to_string(star));
        RunLog r = runResults("results-star", "set resultsStar " + std::to_string(star) + "\n",
                              "wait 1.2\ndump d.json\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Dump d(r.read("d.json"));
        ASSERT_TRUE(d.ok());
        std::string face = "gfx/DialogResults/Expression" + std::to_string(star) + ".png";
        const rapidjson::Value* expr = d.find([&](const rapidjson::Value& n) { return hasImage(n, face); });
        ASSERT_NE(expr, nullptr) << face;
        EXPECT_NEAR((*expr)["x"].GetDouble(), 512, 1e-3);
        EXPECT_NEAR((*expr)["y"].GetDouble(), 484, 0.5);

        auto cring = effects(r, "sfx/cringresult");
        ASSERT_EQ(cring.size(), 1u);
        const char* expected = star == 0 ? "sfx/lose" : "sfx/applause";
        const char* other = star == 0 ? "sfx/applause" : "sfx/lose";
        auto cheer = effects(r, expected);
        auto verdict = effects(r, "sfx/result" + std::to_string(star));
        ASSERT_EQ(cheer.size(), 1u);
        ASSERT_EQ(verdict.size(), 1u);
        EXPECT_TRUE(effects(r, other).empty());
        EXPECT_NEAR(cheer[0].t - cring[0].t, 0.5, 0.02);
        EXPECT_NEAR(verdict[0].t - cring[0].t, 0.5, 0.02);
    }
}

TEST(SceneResults, ReplayReopensTheGameItWasGivenThroughAHalfSecondFade) {
    struct Case {
        int game;
        const char* screen;  // nullptr: the screen stays
    } cases[] = {
        {0, "SceneMenu"},
        {1, "SceneGameMemory"},
        {2, "SceneGameDayCare1"},
        {3, "SceneGamePaintTheLamb"},
        {4, "SceneGameLambAdventure"},
        {7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("resultsGame " + std::to_string(c.game));
        RunLog r = runResults("results-replay",
                              "set resultsStar 4\nset resultsGame " + std::to_string(c.game) + "\n",
                              "wait 1.1\ntap 594 210\nwait 0.1\n", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto s = scenes(r);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(effects(r, "sfx/touch").size(), 1u);
        if (!c.screen) {
            EXPECT_TRUE(s.back().has(quoted("to", "SceneResults")));
            continue;
        }
        EXPECT_TRUE(s.back().has(quoted("to", c.screen))) << s.back().line;
        EXPECT_TRUE(s.back().has("\"fade\":0.5")) << s.back().line;
    }
}

TEST(SceneResults, UntouchedSharedValuesShowThreeStarsAndReplayGoesHome) {
    RunLog r = apptest::runPimmy("results-defaults", "wait 1.1\ndump d.json\ntap 594 210\nwait 0.1\n",
                                 "--start SceneResults");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump d(r.read("d.json"));
    ASSERT_TRUE(d.ok());
    EXPECT_NE(
        d.find([](const rapidjson::Value& n) { return hasImage(n, "gfx/DialogResults/Expression3.png"); }),
        nullptr);
    EXPECT_EQ(effects(r, "sfx/result3").size(), 1u);
    EXPECT_TRUE(scenes(r).back().has(quoted("to", "SceneMenu")));
}

TEST(SceneResults, BackKeyAndHomeGoToTheMenuEvenDuringTheOpening) {
    for (const char* input : {"key back\n", "tap 430 210\n"}) {
        SCOPED_TRACE(input);
        // The buttons pop in from 0.5 s; the back key works from the start.
        std::string wait = std::string(input) == "key back\n" ? "wait 0.1\n" : "wait 1.1\n";
        RunLog r = runResults("results-home", "set resultsGame 4\n", wait + input + "wait 0.1\n", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto s = scenes(r);
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(s.back().has(quoted("to", "SceneMenu"))) << s.back().line;
        EXPECT_TRUE(s.back().has("\"fade\":0.5"));
        auto touches = effects(r, "sfx/touch");
        ASSERT_EQ(touches.size(), 1u);
        // Leaving cuts the results' own sounds off at once.
        EXPECT_FALSE(r.find({quoted("op", "stopAllEffects")}).empty());
    }
}

TEST(SceneResults, PanelAndFaceDropInAndTheRaysTurn) {
    RunLog r = runResults("results-anim", "set resultsStar 2\n",
                          "wait 0.1\ndump early.json\nwait 1.9\ndump rest.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump early(r.read("early.json")), rest(r.read("rest.json"));
    ASSERT_TRUE(early.ok() && rest.ok());
    auto byImage = [](const Dump& d, const char* image) {
        return d.find([&](const rapidjson::Value& n) { return hasImage(n, image); });
    };
    const rapidjson::Value* panel0 = byImage(early, "gfx/DialogResults/PanelBintang.png");
    const rapidjson::Value* panel = byImage(rest, "gfx/DialogResults/PanelBintang.png");
    const rapidjson::Value* face = byImage(rest, "gfx/DialogResults/Expression2.png");
    const rapidjson::Value* rays0 = byImage(early, "gfx/DialogResults/GarisCahaya.png");
    const rapidjson::Value* rays = byImage(rest, "gfx/DialogResults/GarisCahaya.png");
    ASSERT_TRUE(panel0 && panel && face && rays0 && rays);
    // Still on its way down from 1432 a tenth of a second in.
    EXPECT_GT((*panel0)["y"].GetDouble(), 600);
    EXPECT_NEAR((*panel)["y"].GetDouble(), 432, 1e-3);
    EXPECT_NEAR((*face)["y"].GetDouble(), 484, 1e-3);
    EXPECT_NEAR((*rays0)["scaleX"].GetDouble(), 0.0, 1e-6);
    EXPECT_NEAR((*rays)["scaleX"].GetDouble(), 1.0, 1e-6);
    // 2 s of a turn every 8 s.
    EXPECT_NEAR((*rays)["rotation"].GetDouble(), 90, 1.0);
}

// --- Stand-in screens ---

TEST(Placeholders, NeverTakeANameThatIsAlreadyRegistered) {
    registerPlaceholders();
    ASSERT_TRUE(ScreenRegistry::has("SceneMenu"));
    EXPECT_FALSE(registerPlaceholder("SceneMenu", "SceneDialogGame"));
    EXPECT_TRUE(registerPlaceholder("SceneForTestsOnly", "SceneMenu"));
    EXPECT_TRUE(ScreenRegistry::has("SceneForTestsOnly"));
    EXPECT_FALSE(registerPlaceholder("SceneForTestsOnly", "SceneMenu"));
    // Every screen the menu and the results can open exists, real or stand-in.
    for (const char* name :
         {"SceneDialogExit", "SceneMore", "SceneForParents", "SceneDialogGame", "Lagu6Wollimo",
          "SceneGameMemory", "SceneGameDayCare1", "SceneGamePaintTheLamb", "SceneGameLambAdventure",
          "SceneGameColoringBookPilihGambar", "SceneGameStickerBooks"})
        EXPECT_TRUE(ScreenRegistry::has(name)) << name;
}

