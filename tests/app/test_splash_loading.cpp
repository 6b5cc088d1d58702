// The splash and loading screens, driven from launch through the real runner: the event log
// gives the screen views, sounds and scene changes with their times; tree dumps give the
// state of the intro's nodes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "eng/files.h"
#include "eng/settings.h"

namespace {

using apptest::Dump;
using apptest::effects;
using apptest::Event;
using apptest::quoted;
using apptest::Run;

constexpr double kFrame = 1.0 / 60.0;

// Each replacement of the running scene: (screen, time, fade or 0).
struct SceneChange {
    std::string to;
    double t;
    double fade;
};

std::vector<SceneChange> sceneChanges(const Run& r) {
    std::vector<SceneChange> out;
    for (const Event& e : r.find({"\"kind\":\"scene\""})) {
        rapidjson::Document d;
        d.Parse(e.line.c_str());
        if (d.HasParseError()) continue;
        out.push_back({d["to"].GetString(), e.t, d.HasMember("fade") ? d["fade"].GetDouble() : 0.0});
    }
    return out;
}

// The screen views in order; each must follow its own "item_category" = "screen" parameter with
// no other analytics call in between.
std::vector<std::string> screenViews(const Run& r, std::string& problem) {
    std::vector<std::string> views;
    std::string lastParam;
    for (const Event& e : r.find({"\"kind\":\"analytics\""})) {
        rapidjson::Document d;
        d.Parse(e.line.c_str());
        if (d.HasParseError()) continue;
        std::string op = d["op"].GetString();
        if (op == "param") {
            lastParam = std::string(d["name"].GetString()) + "=" + d["value"].GetString();
        } else if (op == "event") {
            std::string name = d["name"].GetString();
            if (lastParam != "item_category=screen" && problem.empty())
                problem = name + " was not preceded by item_category=screen";
            views.push_back(name);
            lastParam.clear();
        }
    }
    return views;
}

// Everything the launch sequence must show whatever the user does: the three screens in order,
// the fade to the loading screen at 9.2 s and the direct change to the menu 1.15 s later.
void expectLaunchTimeline(const Run& r) {
    std::string problem;
    std::vector<std::string> views = screenViews(r, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(views, (std::vector<std::string>{"SceneSplash", "SceneLoading", "SceneMenu"}));

    std::vector<SceneChange> changes = sceneChanges(r);
    ASSERT_EQ(changes.size(), 3u) << r.output;
    EXPECT_EQ(changes[0].to, "SceneSplash");
    EXPECT_EQ(changes[1].to, "SceneLoading");
    EXPECT_NEAR(changes[1].t, 9.2, kFrame);
    EXPECT_DOUBLE_EQ(changes[1].fade, 0.5);
    EXPECT_EQ(changes[2].to, "SceneMenu");
    EXPECT_NEAR(changes[2].t, 10.35, kFrame);
    EXPECT_DOUBLE_EQ(changes[2].fade, 0.0);
}

Run launch(const std::string& name, const std::string& script, const std::string& dir = "") {
    return apptest::runPimmy(name, script, "--strict-assets", dir);
}

// One expected node state; NAN leaves a field unchecked.
struct NodeState {
    const char* image;
    double x, y, scale, opacity, rotation;
    int visible;  // 1, 0, or -1 for unchecked
};

void expectStates(const Dump& d, const std::vector<NodeState>& states, const std::string& when) {
    for (const NodeState& s : states) {
        const rapidjson::Value* n = d.withImage(s.image);
        ASSERT_NE(n, nullptr) << s.image << " at " << when;
        const rapidjson::Value& v = *n;
        if (!std::isnan(s.x)) {
            EXPECT_NEAR(v["x"].GetDouble(), s.x, 0.01) << s.image << " at " << when;
        }
        if (!std::isnan(s.y)) {
            EXPECT_NEAR(v["y"].GetDouble(), s.y, 0.01) << s.image << " at " << when;
        }
        if (!std::isnan(s.scale)) {
            EXPECT_NEAR(v["scaleX"].GetDouble(), s.scale, 0.001) << s.image << " at " << when;
        }
        if (!std::isnan(s.opacity)) {
            EXPECT_NEAR(v["opacity"].GetDouble(), s.opacity, 0.5) << s.image << " at " << when;
        }
        if (!std::isnan(s.rotation)) {
            EXPECT_NEAR(v["rotation"].GetDouble(), s.rotation, 0.01) << s.image << " at " << when;
        }
        if (s.visible >= 0) {
            EXPECT_EQ(v["visible"].GetBool(), s.visible == 1) << s.image << " at " << when;
        }
    }
}

const char* kLetters[5] = {"gfx/SceneSplash/Huruf1.png", "gfx/SceneSplash/Huruf2.png",
                           "gfx/SceneSplash/Huruf3.png", "gfx/SceneSplash/Huruf4.png",
                           "gfx/SceneSplash/Huruf5.png"};
const double kLetterAt[5][2] = {{292, 449}, {411, 435}, {506, 459}, {609, 437}, {730, 457}};

}  // namespace

// --- Launch sequence ---

TEST(SplashLoading, LaunchShowsSplashThenLoadingThenMenuOnTime) {
    apptest::Run r = launch("splash-launch", "wait 11\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectLaunchTimeline(r);

    // The jingle starts with the splash, the intro's tune when the logo goes, and leaving the
    // splash stops the music as well as the effects.
    auto jingle = effects(r, "sfx/vornastudio");
    auto tune = effects(r, "sfx/SplashMimbo");
    ASSERT_EQ(jingle.size(), 1u);
    ASSERT_EQ(tune.size(), 1u);
    EXPECT_LE(jingle[0].t, kFrame + 1e-6);
    EXPECT_NEAR(tune[0].t, 4.0, kFrame);
    auto stops = r.find({"\"kind\":\"audio\"", quoted("op", "stopMusic")});
    ASSERT_FALSE(stops.empty());
    EXPECT_NEAR(stops[0].t, 9.2, kFrame);
}

TEST(SplashLoading, TapsAndTheBackKeyChangeNothing) {
    // Input at the logo, in the intro, just before the fade and on the loading screen.
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"splash-taps",
         "wait 0.5\ntap 512 384\nwait 3\ntap 149 196\ntap 833 185\nwait 5.5\ntap 512 384\nwait 2\n"},
        {"splash-back", "wait 0.5\nkey back\nwait 4\nkey back\nwait 4.6\nkey back\nwait 2\n"},
        {"splash-drag", "wait 1\ndrag 100 100 900 600 1\nwait 4\ndown 512 328\nwait 1\nup\nwait 4.5\n"},
        {"loading-input", "wait 9.6\nkey back\ntap 512 219\nwait 0.3\nkey back\ntap 100 700\nwait 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::Run r = launch(c.name, c.script);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        expectLaunchTimeline(r);
        EXPECT_TRUE(effects(r, "sfx/touch").empty());
    }
}

TEST(SplashLoading, WithEffectsOffTheSplashIsSilentButKeepsItsTime) {
    std::string dir = apptest::freshDir("splash-silent");
    // Stored the way the app stores it, in the data folder the run will use.
    eng::Files::setWritablePath(dir + "/data");
    eng::Settings::reset();
    eng::Settings::setBoolForKey("EFFECT", false);
    eng::Settings::reset();
    eng::Files::setWritablePath("");

    apptest::Run r = launch("splash-silent", "wait 11\n", dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    expectLaunchTimeline(r);
    EXPECT_TRUE(effects(r, "sfx/vornastudio").empty());
    EXPECT_TRUE(effects(r, "sfx/SplashMimbo").empty());
}

// --- The intro's nodes ---

TEST(SplashLoading, TheLogoHidesTheStageUntilTheIntroStarts) {
    apptest::Run r = launch("splash-start", "wait 2\ndump d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump d(r.read("d.json"));
    ASSERT_TRUE(d.ok());

    // The logo card is the last node drawn, above everything else.
    const auto& children = d.screenChildren();
    const rapidjson::Value& last = children[children.Size() - 1];
    ASSERT_TRUE(last.HasMember("image"));
    EXPECT_STREQ(last["image"].GetString(), "gfx/SceneSplash/SplashVornaStudio.png");
    EXPECT_TRUE(last["visible"].GetBool());
    EXPECT_EQ(d.count("LayerColor"), 1);
    EXPECT_EQ(d.count("ParticleSystem"), 0);

    std::vector<NodeState> states;
    for (int i = 0; i < 5; ++i)
        states.push_back({kLetters[i], kLetterAt[i][0], kLetterAt[i][1], 1, 0, NAN, 1});
    states.push_back({"gfx/SceneSplash/TM.png", 747, 552, 0, NAN, NAN, 1});
    states.push_back({"gfx/SceneSplash/GlowMimbo.png", 512, 420, 0.5, 0, 0, 1});
    // The left hand hangs from its lower-left corner.
    states.push_back({"gfx/SceneSplash/NyanyiTanganKiri.png", 892, 155, 1, NAN, 0, 1});
    states.push_back({"gfx/SceneSplash/NyanyiTanganKanan.png", 726, 163, 1, NAN, 0, 1});
    states.push_back({"gfx/SceneSplash/Mimbo1.png", 149, 196, 1, NAN, 0, 1});
    states.push_back({"gfx/SceneSplash/Nyanyi1.png", 833, 185, 1, NAN, 0, 1});
    expectStates(d, states, "2 s");
    for (int i = 0; i < 5; ++i) {
        const rapidjson::Value* cloud = d.withImage("gfx/SceneSplash/Awan.png", i);
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ((*cloud)["scaleX"].GetDouble(), 0) << "cloud " << i + 1;
    }
    const rapidjson::Value* label = d.ofKind("ProgressTimer");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["percentage"].GetDouble(), 0);
}

TEST(SplashLoading, TheIntroEndsWithTheBrandInPlace) {
    // 9.0 s: every part of the intro but the clouds' sway has finished; the fade is yet to come.
    apptest::Run r = launch("splash-end", "wait 9.0\ndump d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump d(r.read("d.json"));
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.doc["director"]["screen"].GetString(), std::string("SceneSplash"));

    std::vector<NodeState> states;
    // The letters dropped back to where they started and are fully shown.
    for (int i = 0; i < 5; ++i)
        states.push_back({kLetters[i], kLetterAt[i][0], kLetterAt[i][1], 1, 255, NAN, 1});
    states.push_back({"gfx/SceneSplash/TM.png", 747, 552, 1, 255, NAN, 1});
    // Grown and shown in 0.5 s, and half-way through its 2 s turn (it starts 4.0 s into the intro).
    states.push_back({"gfx/SceneSplash/GlowMimbo.png", 512, 420, 1, 255, 180, 1});
    states.push_back({"gfx/SceneSplash/SplashVornaStudio.png", 512, 384, 1, 255, NAN, 0});
    // Dancers back on their spots, upright, showing their second pose.
    states.push_back({"gfx/SceneSplash/Mimbo1.png", 149, 196, 1, 255, 0, 0});
    states.push_back({"gfx/SceneSplash/Mimbo2.png", 148, 195, 1, 255, 0, 1});
    states.push_back({"gfx/SceneSplash/MimboKakiKanan.png", 194, 101, 1, 255, 0, 1});
    states.push_back({"gfx/SceneSplash/MimboKakiKiri.png", 107, 98, 1, 255, 0, 1});
    states.push_back({"gfx/SceneSplash/Nyanyi1.png", 833, 185, 1, 255, 0, 0});
    states.push_back({"gfx/SceneSplash/Nyanyi2.png", 833, 185, 1, 255, 0, 1});
    // The hands now turn about their new anchors without having moved on screen.
    states.push_back(
        {"gfx/SceneSplash/NyanyiTanganKanan.png", 726 + 0.4 * 160, 163 + 0.1 * 64, 1, 255, 0, 1});
    states.push_back(
        {"gfx/SceneSplash/NyanyiTanganKiri.png", 892 + 0.15 * 80, 155 + 0.15 * 110, 1, 255, 0, 1});
    expectStates(d, states, "9 s");

    const rapidjson::Value* hand = d.withImage("gfx/SceneSplash/NyanyiTanganKanan.png");
    ASSERT_NE(hand, nullptr);
    EXPECT_NEAR((*hand)["anchor"][0].GetDouble(), 0.9, 1e-6);
    EXPECT_NEAR((*hand)["anchor"][1].GetDouble(), 0.6, 1e-6);
    // The middle cloud hopped away and shrank to nothing.
    const rapidjson::Value* cloud5 = d.withImage("gfx/SceneSplash/Awan.png", 4);
    ASSERT_NE(cloud5, nullptr);
    EXPECT_NEAR((*cloud5)["x"].GetDouble(), 512 + 25 - 50, 0.01);
    EXPECT_NEAR((*cloud5)["y"].GetDouble(), 480 - 35, 0.01);
    EXPECT_EQ((*cloud5)["scaleX"].GetDouble(), 0);

    const rapidjson::Value* label = d.ofKind("ProgressTimer");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["percentage"].GetDouble(), 100);
    // One burst of three sparkle emitters at the fourth letter's drop.
    EXPECT_EQ(d.count("ParticleSystem"), 3);
}

// --- Loading screen ---

TEST(SplashLoading, TheLoadingBarFillsInASecondAndTheBackKeyDoesNotLeave) {
    apptest::Run r = apptest::runPimmy(
        "loading-fill", "wait 0.5\ndump half.json\nkey back\nwait 0.3\nkey back\ntap 512 219\nwait 0.6\n",
        "--start SceneLoading --strict-assets");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump half(r.read("half.json"));
    ASSERT_TRUE(half.ok());
    const rapidjson::Value* bar = half.ofKind("ProgressTimer");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR((*bar)["percentage"].GetDouble(), 50, 100 * kFrame + 0.01);
    EXPECT_NEAR((*bar)["x"].GetDouble(), 512, 0.01);
    EXPECT_NEAR((*bar)["y"].GetDouble(), 219, 0.01);

    std::vector<SceneChange> changes = sceneChanges(r);
    ASSERT_EQ(changes.size(), 2u) << r.output;
    EXPECT_EQ(changes[1].to, "SceneMenu");
    EXPECT_NEAR(changes[1].t, 1.15, kFrame);
    EXPECT_DOUBLE_EQ(changes[1].fade, 0.0);
    EXPECT_TRUE(effects(r, "sfx/touch").empty());
}
