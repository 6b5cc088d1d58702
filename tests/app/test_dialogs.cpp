// The game chooser, the exit dialog, the parental gate and the settings dialog, driven through
// the real runner (scripted taps and keys in, the event log and tree dumps out), and in-process
// where a shared value is the only witness.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/input.h"
#include "eng/label.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "eng/texture.h"
#include "in_process_world.h"
#include "screens/Placeholders.h"
#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"

namespace {

using apptest::Dump;
using apptest::effects;
using apptest::Event;
using apptest::quoted;
using apptest::scenes;
// A finished runner process (its log and folder).
using RunLog = apptest::Run;

// --- Reading runs ---

// Index of the first event line containing every needle at or after `from`; -1 if none.
int indexOf(const RunLog& r, std::initializer_list<std::string> needles, int from = 0) {
    for (int i = std::max(0, from); i < int(r.events.size()); ++i) {
        bool all = true;
        for (const auto& n : needles) all = all && r.events[i].has(n);
        if (all) return i;
    }
    return -1;
}

// Strict about assets: these screens use only their own and the shared pictures. Runs that
// leave for another group's screens are not strict, since those may still lack some.
RunLog runDialog(const std::string& name, const std::string& screen, const std::string& script,
                 const std::string& options = "", bool strict = true) {
    return apptest::runPimmy(name, script,
                             "--start " + screen + (strict ? " --strict-assets " : " ") + options);
}

// The screen left at time t with one direct replacement to `to`, and the touch sound heard
// after the leaving screen stopped its effects (so over the next screen).
void expectLeftDirectly(const RunLog& r, const std::string& to, double t, const std::string& what) {
    auto s = scenes(r);
    ASSERT_GE(s.size(), 2u) << what;
    EXPECT_EQ(s.size(), 2u) << what << ": left once";
    EXPECT_TRUE(s[1].has(quoted("to", to))) << what << ": " << s[1].line;
    EXPECT_FALSE(s[1].has("\"fade\"")) << what << ": " << s[1].line;
    EXPECT_NEAR(s[1].t, t, 1e-6) << what;
    int stop = indexOf(r, {quoted("op", "stopAllEffects")});
    int touch = indexOf(r, {quoted("name", "sfx/touch")});
    ASSERT_GE(stop, 0) << what;
    ASSERT_GE(touch, 0) << what;
    EXPECT_LT(stop, touch) << what;
    EXPECT_NEAR(r.events[touch].t, t, 1e-6) << what;
}

std::string tap(double x, double y) {
    char line[48];
    std::snprintf(line, sizeof line, "tap %g %g\n", x, y);
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// --- Game chooser ---

namespace {

struct Tile {
    int n;
    double x, y;
    const char* screen;
};
const Tile kTiles[] = {
    {1, 300, 490, "SceneGameColoringBookPilihGambar"},
    {2, 512, 490, "SceneGameStickerBooks"},
    {3, 724, 490, "SceneGameMemory"},
    {4, 300, 280, "SceneGameDayCare1"},
    {5, 512, 280, "SceneGamePaintTheLamb"},
    {6, 724, 280, "SceneGameLambAdventure"},
};

}  // namespace

TEST(SceneDialogGame, EachTileOpensItsGameWhileItIsStillGrowing) {
    for (const Tile& t : kTiles) {
        const std::string name = "buttonGame" + std::to_string(t.n);
        RunLog r = runDialog("chooser-tile", "SceneDialogGame",
                             "wait 0.7\ndump grow.json\n" + tap(t.x, t.y) + "wait 0.1\n", "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Dump grow(r.read("grow.json"));
        ASSERT_TRUE(grow.ok());
        // The middle column pops last: at 0.7 s it is still well below its full size.
        EXPECT_GT(grow.scale(name), 0.0) << name;
        if (t.x == 512) {
            EXPECT_LT(grow.scale(name), 0.9) << name;
        }

        auto s = scenes(r);
        ASSERT_EQ(s.size(), 2u) << name;
        EXPECT_TRUE(s[1].has(quoted("to", t.screen))) << s[1].line;
        EXPECT_FALSE(s[1].has("\"fade\"")) << s[1].line;
        EXPECT_NEAR(s[1].t, 0.7, 1e-6);
        auto touches = effects(r, "sfx/touch");
        ASSERT_EQ(touches.size(), 1u) << name;
        EXPECT_NEAR(touches[0].t, 0.7, 1e-6);
        // Every tile's touch comes after the chooser stops its effects, so it is heard.
        int stop = indexOf(r, {quoted("op", "stopAllEffects")});
        int touch = indexOf(r, {quoted("name", "sfx/touch")});
        EXPECT_LT(stop, touch) << name;
    }
}

TEST(SceneDialogGame, CloseAndTheBackKeyReturnToTheMenu) {
    for (const char* input : {"key back\n", "tap 891 633\n"}) {
        RunLog r = runDialog("chooser-close", "SceneDialogGame",
                             std::string("wait 1\n") + input + "wait 0.1\n", "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        expectLeftDirectly(r, "SceneMenu", 1.0, input);
    }
}

TEST(SceneDialogGame, TwoTapsInOneFrameOpenOnlyTheFirstGame) {
    RunLog r = runDialog("chooser-double", "SceneDialogGame",
                         "wait 1\n" + tap(300, 490) + tap(724, 280) + "wait 0.1\n", "", false);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto s = scenes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneGameColoringBookPilihGambar"))) << s[1].line;
    EXPECT_EQ(effects(r, "sfx/touch").size(), 1u);
}

TEST(SceneDialogGame, TheThemeStartsOnlyWhenNoMusicPlays) {
    struct Case {
        const char* what;
        const char* start;
        std::string script;
    } cases[] = {
        {"opened first", "SceneDialogGame", "wait 1\n"},
        // The menu starts the theme after 2.05 s; the chooser keeps it going, twice over.
        {"opened over the theme", "SceneMenu",
         "wait 3\nstart SceneDialogGame\nwait 1\nstart SceneDialogGame\nwait 1\n"},
    };
    for (const Case& c : cases) {
        RunLog r = runDialog("chooser-theme", c.start, c.script, "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto themes = r.find({quoted("op", "music"), quoted("name", "sfx/theme")});
        EXPECT_EQ(themes.size(), 1u) << c.what;
        EXPECT_TRUE(r.find({quoted("op", "stopMusic")}).empty()) << c.what;
        // Every opening of the chooser says its title.
        auto chooserViews = r.find({quoted("op", "event"), quoted("name", "SceneDialogGame")});
        EXPECT_EQ(effects(r, "sfx/title_pilih_bermain").size(), chooserViews.size()) << c.what;
    }
}

// The shared values a game finds: in-process, since they live only in the app's statics.
class ChooserInProcess : public InProcessWorld {
protected:
    void SetUp() override {
        InProcessWorld::SetUp();
        registerPlaceholders();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(kFrame);
    }
    static void setDayCareFlags(uint8_t v) {
        CustomVar::bsabun = CustomVar::bShower = CustomVar::bhanduk = CustomVar::bsikat =
            CustomVar::habisgosokgigi = v;
    }
};

// A stand-in, while a screen is on its way, shows the name a child reads (never the class
// name) and its home button and the back key lead back to the screen that opened it.
TEST_F(ChooserInProcess, AStandInShowsItsTitleAndGoesBackToItsCaller) {
    ASSERT_TRUE(registerPlaceholder("SceneGameForTestsOnly", "SceneDialogGame", "Puzzle Time"));
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "home button");
        eng::Director::get().reset();
        eng::Director::get().runWithScene(ScreenRegistry::create("SceneGameForTestsOnly"));
        frames(30);
        ASSERT_EQ(runningScreen(), "SceneGameForTestsOnly");
        std::vector<std::string> texts;
        for (eng::Node* n : eng::Director::get().getRunningScene()->getChildByTag(1)->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(n)) texts.push_back(label->getString());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Puzzle Time"), texts.end());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "SceneGameForTestsOnly"), texts.end());
        if (backKey)
            eng::InputDispatcher::get().keyPressed(eng::KeyCode::BACK);
        else
            tapAt({512, 250});
        frames(2);
        EXPECT_EQ(runningScreen(), "SceneDialogGame");
    }
}

TEST_F(ChooserInProcess, EveryGameFindsItsChoiceAndOnlyTheDayCareStartsAfresh) {
    for (const Tile& t : kTiles) {
        // Flags as an earlier, unfinished day care left them.
        setDayCareFlags(1);
        GlobalVar::resultsGame = 0;
        eng::Director::get().runWithScene(ScreenRegistry::create("SceneDialogGame"));
        frames(60);
        ASSERT_EQ(runningScreen(), "SceneDialogGame");
        tapAt({float(t.x), float(t.y)});
        frames(2);
        EXPECT_EQ(runningScreen(), t.screen);
        EXPECT_EQ(GlobalVar::resultsGame, t.n) << t.screen;
        const uint8_t left = t.n == 4 ? 0 : 1;
        EXPECT_EQ(CustomVar::bsabun, left) << t.screen;
        EXPECT_EQ(CustomVar::bShower, left) << t.screen;
        EXPECT_EQ(CustomVar::bhanduk, left) << t.screen;
        EXPECT_EQ(CustomVar::bsikat, left) << t.screen;
        EXPECT_EQ(CustomVar::habisgosokgigi, left) << t.screen;
        eng::Director::get().reset();
    }
    setDayCareFlags(0);
}

TEST_F(ChooserInProcess, ClosingLeavesTheSharedValuesAlone) {
    setDayCareFlags(1);
    GlobalVar::resultsGame = 2;
    eng::Director::get().runWithScene(ScreenRegistry::create("SceneDialogGame"));
    frames(60);
    eng::InputDispatcher::get().keyPressed(eng::KeyCode::BACK);
    frames(2);
    EXPECT_EQ(runningScreen(), "SceneMenu");
    EXPECT_EQ(GlobalVar::resultsGame, 2);
    EXPECT_EQ(CustomVar::bsabun, 1);
    EXPECT_EQ(CustomVar::habisgosokgigi, 1);
    setDayCareFlags(0);
}

// ---------------------------------------------------------------------------------------------
// --- Exit dialog ---

TEST(SceneDialogExit, CloseAndTheBackKeyReturnToTheMenuWithoutLeavingTheApp) {
    for (const char* input : {"key back\n", "tap 891 633\n"}) {
        RunLog r = runDialog("exit-close", "SceneDialogExit", std::string("wait 1\n") + input + "wait 0.5\n",
                             "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        expectLeftDirectly(r, "SceneMenu", 1.0, input);
        EXPECT_TRUE(r.find({"\"kind\":\"exit\""}).empty()) << input;
    }
}

TEST(SceneDialogExit, LaterEndsTheAppAfterItsTouch) {
    RunLog r = runDialog("exit-later", "SceneDialogExit", "wait 1\ntap 376 206\nwait 1\ndump after.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int touch = indexOf(r, {quoted("name", "sfx/touch")});
    int exit = indexOf(r, {"\"kind\":\"exit\""});
    ASSERT_GE(touch, 0);
    ASSERT_GE(exit, 0);
    EXPECT_LT(touch, exit);
    EXPECT_NEAR(r.events[exit].t, 1.0, 1e-6);
    EXPECT_EQ(scenes(r).size(), 1u);
    // The app ended: the rest of the script never ran.
    EXPECT_FALSE(std::filesystem::exists(r.dir + "/after.json"));
}

TEST(SceneDialogExit, ReviewShowsTheStorePageAndTheDialogStaysResponsive) {
    // The store page takes the app to the background and back; then review works again and
    // close still leaves.
    RunLog r = runDialog("exit-review", "SceneDialogExit",
                         "wait 1\ntap 650 206\npause\nwait 0.5\nresume\nwait 0.5\ndump stay.json\n"
                         "tap 650 206\nwait 0.2\ntap 891 633\nwait 0.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto rates = r.find({"\"kind\":\"host\"", quoted("method", "showRate")});
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_NEAR(rates[0].t, 1.0, 1e-6);
    EXPECT_NEAR(rates[1].t, 2.0, 1e-6);
    // Each review press sounds its touch first.
    int touch = indexOf(r, {quoted("name", "sfx/touch")});
    int rate = indexOf(r, {quoted("method", "showRate")});
    EXPECT_LT(touch, rate);
    Dump stay(r.read("stay.json"));
    ASSERT_TRUE(stay.ok());
    EXPECT_EQ(stay.screen(), "SceneDialogExit");
    EXPECT_TRUE(r.find({"\"kind\":\"exit\""}).empty());
    auto s = scenes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneMenu")));
    EXPECT_NEAR(s[1].t, 2.2, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// --- Parental gate ---

namespace {

const double kAnswerX[5] = {248, 380, 512, 644, 776};
const char* const kAnswerNames[5] = {"buttonAnswerA", "buttonAnswerB", "buttonAnswerC", "buttonAnswerD",
                                     "buttonAnswerE"};

std::string answer(int k) {
    return tap(kAnswerX[k - 1], 220);
}
const char* kUndo = "tap 850 390\n";
const char* kOpen = "tap 512 220\n";

// The index shown by a question picture, from its image name ("...Quest3.png" is 3).
int questionIndex(const Dump& d, int position) {
    std::string img = d.imageOf("quest" + std::to_string(position));
    auto p = img.find("SceneForParents/Quest");
    if (p == std::string::npos || img.size() < p + 22) return -1;
    return img[p + 21] - '0';
}

std::string entryImage(int k) {
    return "gfx/SceneForParents/Text" + std::to_string(k) + ".png";
}

// The three questions a seeded gate asks, read from a first run with the same seed.
std::vector<int> questionsFor(unsigned seed) {
    RunLog r = runDialog("gate-questions", "SceneForParents", "wait 0.05\ndump q.json\n",
                         "--seed " + std::to_string(seed));
    Dump d(r.read("q.json"));
    if (!d.ok()) return {};
    return {questionIndex(d, 1), questionIndex(d, 2), questionIndex(d, 3)};
}

void expectAnswers(const Dump& d, bool visible, bool enabled, const std::string& when) {
    for (const char* n : kAnswerNames) {
        EXPECT_EQ(d.visible(n), visible) << n << " " << when;
        EXPECT_EQ(d.enabled(n), enabled) << n << " " << when;
    }
}

}  // namespace

TEST(SceneForParents, TheFirstTwoPicturesNeverMatchAndTheThirdMayRepeat) {
    // One run builds the gate many times from the shared generator.
    std::string script;
    const int builds = 80;
    for (int i = 0; i < builds; ++i)
        script += "start SceneForParents\nwait 0.02\ndump q" + std::to_string(i) + ".json\n";
    RunLog r = runDialog("gate-draws", "SceneForParents", script, "--seed 11");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::set<int> firsts, seconds;
    int thirdRepeats = 0;
    for (int i = 0; i < builds; ++i) {
        Dump d(r.read("q" + std::to_string(i) + ".json"));
        ASSERT_TRUE(d.ok()) << i;
        int a = questionIndex(d, 1), b = questionIndex(d, 2), c = questionIndex(d, 3);
        ASSERT_TRUE(a >= 1 && a <= 5 && b >= 1 && b <= 5 && c >= 1 && c <= 5) << i;
        EXPECT_NE(a, b) << "build " << i;
        firsts.insert(a);
        seconds.insert(b);
        if (c == a || c == b) ++thirdRepeats;
    }
    EXPECT_EQ(firsts.size(), 5u);
    EXPECT_EQ(seconds.size(), 5u);
    EXPECT_GT(thirdRepeats, 0);
}

TEST(SceneForParents, TheSeedFixesTheQuestions) {
    const std::vector<int> five = questionsFor(5);
    ASSERT_EQ(five.size(), 3u);
    EXPECT_EQ(questionsFor(5), five);
    // Some seed among a handful asks something else.
    bool differs = false;
    for (unsigned s = 6; s < 12 && !differs; ++s) differs = questionsFor(s) != five;
    EXPECT_TRUE(differs);
}

TEST(SceneForParents, RightEntriesSwapTheAnswersForTheOpenButton) {
    const unsigned seed = 3;
    std::vector<int> q = questionsFor(seed);
    ASSERT_EQ(q.size(), 3u);
    RunLog r = runDialog("gate-right", "SceneForParents",
                         "wait 1.2\n" + answer(q[0]) + "dump one.json\n" + answer(q[1]) + answer(q[2]) +
                             "wait 0.1\ndump full.json\n" + kOpen + "wait 0.1\n",
                         "--seed " + std::to_string(seed), false);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Dump one(r.read("one.json"));
    ASSERT_TRUE(one.ok());
    EXPECT_TRUE(one.visible("slot1"));
    EXPECT_EQ(one.imageOf("slot1"), entryImage(q[0]));
    EXPECT_FALSE(one.visible("slot2"));
    EXPECT_TRUE(one.visible("buttonUndo"));
    EXPECT_FALSE(one.visible("buttonOpen"));
    expectAnswers(one, true, true, "after one entry");

    Dump full(r.read("full.json"));
    ASSERT_TRUE(full.ok());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(full.visible("slot" + std::to_string(i + 1)));
        EXPECT_EQ(full.imageOf("slot" + std::to_string(i + 1)), entryImage(q[i]));
    }
    EXPECT_TRUE(full.visible("buttonOpen"));
    EXPECT_TRUE(full.visible("buttonUndo"));
    expectAnswers(full, false, false, "when right");

    // Open sits where the middle answer was; it leads to the settings.
    EXPECT_EQ(effects(r, "sfx/touch").size(), 4u);
    auto s = scenes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneDialogSettings"))) << s[1].line;
    EXPECT_FALSE(s[1].has("\"fade\""));
}

TEST(SceneForParents, WrongEntriesKeepItClosedAndAFourthEntryIsImpossibleUntilUndone) {
    const unsigned seed = 4;
    std::vector<int> q = questionsFor(seed);
    ASSERT_EQ(q.size(), 3u);
    const int wrong = q[0] % 5 + 1;
    RunLog r = runDialog("gate-wrong", "SceneForParents",
                         "wait 1.2\n" + answer(wrong) + answer(q[1]) + answer(q[2]) + "dump full.json\n" +
                             // A fourth press on every answer button changes nothing.
                             answer(1) + answer(2) + answer(3) + answer(4) + answer(5) + kOpen +
                             "wait 0.2\n" + "dump still.json\n" + kUndo + "dump undone.json\n" + kUndo +
                             kUndo + "dump empty.json\n" + kUndo + answer(q[0]) + answer(q[1]) +
                             answer(q[2]) + "dump right.json\n",
                         "--seed " + std::to_string(seed));
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Dump full(r.read("full.json")), still(r.read("still.json"));
    ASSERT_TRUE(full.ok() && still.ok());
    for (const Dump* d : {&full, &still}) {
        EXPECT_EQ(d->screen(), "SceneForParents");
        EXPECT_EQ(d->imageOf("slot1"), entryImage(wrong));
        EXPECT_EQ(d->imageOf("slot3"), entryImage(q[2]));
        EXPECT_FALSE(d->visible("buttonOpen"));
        EXPECT_TRUE(d->visible("buttonUndo"));
        // Full and wrong: the answers stay in sight but take no presses.
        expectAnswers(*d, true, false, "full and wrong");
    }
    // The entries, the undos and the right entries sound; the ignored presses do not.
    EXPECT_EQ(effects(r, "sfx/touch").size(), 3u + 3u + 3u);

    Dump undone(r.read("undone.json"));
    ASSERT_TRUE(undone.ok());
    EXPECT_TRUE(undone.visible("slot2"));
    EXPECT_FALSE(undone.visible("slot3"));
    expectAnswers(undone, true, true, "after an undo");

    Dump empty(r.read("empty.json"));
    ASSERT_TRUE(empty.ok());
    for (const char* s : {"slot1", "slot2", "slot3"}) EXPECT_FALSE(empty.visible(s)) << s;
    EXPECT_FALSE(empty.visible("buttonUndo"));
    expectAnswers(empty, true, true, "with no entries");

    // The undo press with nothing to undo hit a hidden button: the right answer still opens.
    Dump right(r.read("right.json"));
    ASSERT_TRUE(right.ok());
    EXPECT_TRUE(right.visible("buttonOpen"));
    EXPECT_EQ(scenes(r).size(), 1u);
}

TEST(SceneForParents, UndoFromARightEntryHidesOpenAndBringsTheAnswersBackEnabled) {
    const unsigned seed = 9;
    std::vector<int> q = questionsFor(seed);
    ASSERT_EQ(q.size(), 3u);
    RunLog r = runDialog("gate-undo", "SceneForParents",
                         "wait 1.2\n" + answer(q[0]) + answer(q[1]) + answer(q[2]) + "dump right.json\n" +
                             kUndo + "dump undone.json\n" + answer(q[2]) + "dump again.json\n",
                         "--seed " + std::to_string(seed));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump right(r.read("right.json")), undone(r.read("undone.json")), again(r.read("again.json"));
    ASSERT_TRUE(right.ok() && undone.ok() && again.ok());
    EXPECT_TRUE(right.visible("buttonOpen"));
    EXPECT_FALSE(undone.visible("buttonOpen"));
    expectAnswers(undone, true, true, "after undoing the last right entry");
    EXPECT_TRUE(undone.visible("slot1"));
    EXPECT_TRUE(undone.visible("slot2"));
    EXPECT_FALSE(undone.visible("slot3"));
    EXPECT_TRUE(undone.visible("buttonUndo"));
    // Entering the last one again opens the gate again.
    EXPECT_TRUE(again.visible("buttonOpen"));
    expectAnswers(again, false, false, "right again");
}

TEST(SceneForParents, CloseAndTheBackKeyReturnToTheMenu) {
    for (const char* input : {"key back\n", "tap 891 633\n"}) {
        RunLog r = runDialog("gate-close", "SceneForParents", std::string("wait 1\n") + input + "wait 0.1\n",
                             "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        expectLeftDirectly(r, "SceneMenu", 1.0, input);
    }
}

TEST(SceneForParents, ButtonsTakePressesAsSoonAsTheyHaveGrownUnderTheFinger) {
    // The opening does not hold input back: a button answers once it has grown under the finger.
    // Before their delays the buttons are still at scale 0, so a press there finds nothing.
    const double off = 20;  // a finger a little beside the centre
    RunLog r =
        runDialog("gate-opening", "SceneForParents",
                  "wait 0.1\n" + tap(891 + off, 633) + tap(248 + off, 220) + "wait 0.1\ndump early.json\n" +
                      "wait 0.4\n" + tap(248 + off, 220) + "dump growing.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump early(r.read("early.json")), growing(r.read("growing.json"));
    ASSERT_TRUE(early.ok() && growing.ok());
    EXPECT_EQ(early.screen(), "SceneForParents");
    EXPECT_FALSE(early.visible("slot1"));
    EXPECT_EQ(scenes(r).size(), 1u);
    EXPECT_LT(growing.scale("buttonAnswerA"), 1.0);
    EXPECT_TRUE(growing.visible("slot1"));
    EXPECT_EQ(growing.imageOf("slot1"), entryImage(1));
    EXPECT_EQ(effects(r, "sfx/touch").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// --- Settings dialog ---

TEST(SceneDialogSettings, EachLinkLogsItsActionSoundsAndCallsOutOnEveryPress) {
    struct Link {
        double y;
        const char* action;
        std::string call;  // the event line that carries the call out
    } links[] = {
        {523, "Rate", quoted("method", "showRate")},  {437, "MoreApps", quoted("method", "showMore")},
        {351, "Email", quoted("method", "showMail")}, {265, "Facebook", "\"kind\":\"browser\""},
        {179, "Twitter", "\"kind\":\"browser\""},
    };
    std::string script = "wait 1.2\n";
    for (int round = 0; round < 2; ++round)
        for (const Link& l : links) script += tap(225, l.y);
    script += "wait 0.1\ndump stay.json\n";
    RunLog r = runDialog("settings-links", "SceneDialogSettings", script);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // What the presses did, in order: the analytics parameter and event, the touch, the call.
    std::vector<std::string> seen;
    for (const Event& e : r.events) {
        if (e.has("\"kind\":\"analytics\"") && e.has(quoted("op", "param")))
            seen.push_back(e.has(quoted("value", "Button")) ? "param Button" : "param other");
        else if (e.has("\"kind\":\"analytics\"") && e.has(quoted("op", "event")) &&
                 !e.has("SceneDialogSettings"))
            seen.push_back("event " + e.str("name"));
        else if (e.has(quoted("name", "sfx/touch")))
            seen.push_back("touch");
        else if (e.has("\"kind\":\"host\"") && e.has("\"method\":\"show"))
            seen.push_back("call");
        else if (e.has("\"kind\":\"browser\"") && !(seen.size() && seen.back() == "call"))
            // A host call may open its page itself; only a browser opened by the app counts.
            seen.push_back("call");
    }
    std::vector<std::string> expected{"param other"};  // the screen view
    for (int round = 0; round < 2; ++round)
        for (const Link& l : links) {
            expected.push_back("param Button");
            expected.push_back("event " + std::string(l.action));
            expected.push_back("touch");
            expected.push_back("call");
        }
    EXPECT_EQ(seen, expected);
    for (const Link& l : links) EXPECT_GE(r.find({l.call}).size(), 2u) << l.action;

    Dump stay(r.read("stay.json"));
    ASSERT_TRUE(stay.ok());
    EXPECT_EQ(stay.screen(), "SceneDialogSettings");
    EXPECT_EQ(scenes(r).size(), 1u);
}

TEST(SceneDialogSettings, CloseAndTheBackKeyReturnToTheMenu) {
    for (const char* input : {"key back\n", "tap 880 633\n"}) {
        RunLog r = runDialog("settings-close", "SceneDialogSettings",
                             std::string("wait 1\n") + input + "wait 0.1\n", "", false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        expectLeftDirectly(r, "SceneMenu", 1.0, input);
        EXPECT_TRUE(r.find({"\"kind\":\"browser\""}).empty()) << input;
        EXPECT_TRUE(r.find({quoted("op", "event"), quoted("name", "Rate")}).empty()) << input;
    }
}
