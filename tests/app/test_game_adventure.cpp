// The lamb adventure as a child plays it: through the real runner (scripted taps and keys in,
// the event log and tree dumps out), and in-process where a test must look at the course after
// every landing or put a gap where it needs one.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/input.h"
#include "eng/label.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "eng/texture.h"
#include "games/LambAdventureCourse.h"
#include "games/SceneGameLambAdventure.h"
#include "in_process_world.h"
#include "screens/Placeholders.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"

namespace {

using apptest::effects;
using apptest::music;
using apptest::quoted;
using apptest::scenes;

const std::string kGame = "--start SceneGameLambAdventure";

// Where a finger presses the game's buttons, at rest.
const char* kTapBig = "tap 162 100\n";
const char* kTapSmall = "tap 857 100\n";
const char* kTapHome = "tap 70 700\n";
const char* kTapBack = "tap 954 700\n";

// The sounds only the game itself makes.
const char* const kGameSounds[] = {"sfx/jump",     "sfx/lumpur",   "sfx/domba",
                                   "sfx/timetick", "sfx/timering", "sfx/title_bermain6"};

// The verdict a child expects for a score, counted here on its own: none for nothing, one
// more for every five strips, at most five.
int expectedStar(int score) {
    return score <= 0 ? 0 : std::min(5, score / 5 + 1);
}

// --- What a child sees of the course ---

struct BoxView {
    int row;  // 0 row A, 1 row B
    int index;
    float x;
    bool visible;
};

enum class Slot { Box, Gap, Unknown };

// The slots from under the lamb (0) onwards, as far as they are settled: a box that went round
// to the far end ahead of its row-mates gets its gaps only once the whole row has gone round.
std::vector<Slot> slotsAhead(const std::vector<BoxView>& boxes, int count = 11) {
    auto settled = [&](const BoxView& b) {
        for (const BoxView& o : boxes)
            if (o.row == b.row && o.index > b.index && o.x < b.x) return false;
        return true;
    };
    std::vector<Slot> out;
    for (int k = 0; k < count; ++k) {
        const float x = adventure::kRowAX + adventure::kSlot * k;
        Slot s = Slot::Gap;
        for (const BoxView& b : boxes) {
            if (std::fabs(b.x - x) < 1) s = !settled(b) ? Slot::Unknown : b.visible ? Slot::Box : Slot::Gap;
            // A box still behind the lamb goes round into this slot on a later jump.
            if (std::fabs(b.x + adventure::kCourseLength - x) < 1) s = Slot::Unknown;
        }
        out.push_back(s);
    }
    return out;
}

// The child's rule: hop onto the next box, or over the gap onto the one after it. Empty when
// the child cannot see far enough yet.
std::string nextJump(const std::vector<Slot>& ahead) {
    if (ahead.size() > 1 && ahead[1] == Slot::Box) return "small";
    if (ahead.size() > 2 && ahead[1] == Slot::Gap && ahead[2] == Slot::Box) return "big";
    return "";
}

// --- Reading runner dumps ---

struct Dump {
    rapidjson::Document doc;
    explicit Dump(const std::string& json) { doc.Parse(json.c_str()); }
    bool ok() const { return !doc.HasParseError() && doc.IsObject() && doc.HasMember("scene"); }
    std::string screen() const { return doc["director"]["screen"].GetString(); }
    const rapidjson::Value* named(const std::string& name) const { return find(doc["scene"], name); }
    std::vector<BoxView> boxes() const {
        std::vector<BoxView> out;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < adventure::kBoxesPerRow; ++i) {
                const rapidjson::Value* n = named(std::string(row ? "boxB" : "boxA") + std::to_string(i));
                if (n) out.push_back({row, i, float((*n)["x"].GetDouble()), (*n)["visible"].GetBool()});
            }
        return out;
    }
    bool anyImage(const std::string& path) const { return hasImage(doc["scene"], path); }

private:
    static const rapidjson::Value* find(const rapidjson::Value& n, const std::string& name) {
        if (n.HasMember("name") && name == n["name"].GetString()) return &n;
        for (const auto& c : n["children"].GetArray())
            if (const rapidjson::Value* f = find(c, name)) return f;
        return nullptr;
    }
    static bool hasImage(const rapidjson::Value& n, const std::string& path) {
        if (n.HasMember("image") && path == n["image"].GetString()) return true;
        for (const auto& c : n["children"].GetArray())
            if (hasImage(c, path)) return true;
        return false;
    }
};

size_t indexOf(const apptest::Run& r, std::initializer_list<std::string> needles, size_t from = 0) {
    for (size_t i = from; i < r.events.size(); ++i) {
        bool all = true;
        for (const auto& n : needles) all = all && r.events[i].has(n);
        if (all) return i;
    }
    return r.events.size();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// --- Through the runner ---

TEST(LambAdventure, OpensWithItsMusicAndVoiceThenTheLambBleatsAndTheClockRuns) {
    auto r = apptest::runPimmy("adv-open", "wait 0.1\ndump start.json\nwait 10.5\ndump later.json\n",
                               kGame + " --strict-assets");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(music(r, "sfx/gameplay").size(), 1u);
    EXPECT_NEAR(music(r, "sfx/gameplay")[0].t, 0, 1e-6);
    ASSERT_EQ(effects(r, "sfx/title_bermain6").size(), 1u);
    ASSERT_EQ(effects(r, "sfx/domba").size(), 1u);
    EXPECT_NEAR(effects(r, "sfx/domba")[0].t, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(effects(r, "sfx/timetick").empty()) << "the clock ticks only from 9 seconds on";

    Dump start(r.read("start.json"));
    ASSERT_TRUE(start.ok());
    EXPECT_STREQ((*start.named("labelTimer"))["text"].GetString(), "01:30");
    // The first row has at least one gap, never under the lamb nor at its far end.
    std::vector<BoxView> boxes = start.boxes();
    ASSERT_EQ(boxes.size(), 10u);
    int gaps = 0;
    for (const BoxView& b : boxes) {
        if (b.row == 0 && !b.visible) ++gaps;
        if (b.index == 0 || b.index == 4) {
            EXPECT_TRUE(b.visible) << b.row << " " << b.index;
        }
    }
    EXPECT_GE(gaps, 1);
    Dump later(r.read("later.json"));
    ASSERT_TRUE(later.ok());
    EXPECT_STREQ((*later.named("labelTimer"))["text"].GetString(), "01:20");
}

// Jump presses count only while the lamb stands ready: not during the opening, not in the air,
// not after it fell.
TEST(LambAdventure, JumpPressesDuringTheOpeningAJumpOrAfterTheEndDoNothing) {
    struct Case {
        const char* what;
        std::string script;
        size_t jumps;
    } cases[] = {
        {"opening", std::string("wait 0.2\n") + kTapSmall + kTapBig + "wait 0.5\n", 0},
        {"in the air",
         std::string("wait 1\n") + kTapBig + "wait 0.2\n" + kTapSmall + "wait 0.1\n" + kTapBig + "wait 0.1\n",
         1},
    };
    for (const Case& c : cases) {
        auto r = apptest::runPimmy("adv-ignored", c.script, kGame);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(effects(r, "sfx/jump").size(), c.jumps) << c.what;
    }
    // Small jumps reach a gap within three: every press after the fall is ignored.
    std::string script = "wait 1\n";
    for (int i = 0; i < 8; ++i) script += std::string(kTapSmall) + "wait 0.4\n";
    auto r = apptest::runPimmy("adv-after-fall", script, kGame);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(effects(r, "sfx/lumpur").size(), 1u);
    const double fell = effects(r, "sfx/lumpur")[0].t;
    size_t before = 0;
    for (const auto& e : effects(r, "sfx/jump")) {
        EXPECT_LT(e.t, fell) << e.line;
        ++before;
    }
    EXPECT_GE(before, 1u);
    EXPECT_LE(before, 3u);
}

// A small jump onto a gap: the lamb splashes into the mud, bleats half a second later and the
// results open a second after that, saying "try again" for no distance; replay plays again.
TEST(LambAdventure, ASmallJumpOntoAGapEndsTheGameWithTheLowestResult) {
    std::string script = "wait 1\n";
    for (int i = 0; i < 3; ++i) script += std::string(kTapSmall) + "wait 0.4\n";
    script += "wait 2.5\ndump results.json\ntap 594 210\nwait 1\n";
    auto r = apptest::runPimmy("adv-fall", script, kGame + " --strict-assets");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(effects(r, "sfx/lumpur").size(), 1u);
    const double fell = effects(r, "sfx/lumpur")[0].t;
    auto bleats = effects(r, "sfx/domba");
    ASSERT_EQ(bleats.size(), 3u) << "opening, fall, and the replayed game's opening";
    EXPECT_NEAR(bleats[1].t, fell + 0.5, 1.0 / 60 + 1e-6);

    auto s = scenes(r);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneResults")) && s[1].has("\"fade\":0.5")) << s[1].line;
    EXPECT_NEAR(s[1].t, fell + 1.5, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(s[2].has(quoted("to", "SceneGameLambAdventure")) && s[2].has("\"fade\":0.5")) << s[2].line;
    // The main theme comes back as the game closes.
    size_t splash = indexOf(r, {quoted("op", "effect"), quoted("name", "sfx/lumpur")});
    size_t stop = indexOf(r, {quoted("op", "stopMusic")}, splash);
    size_t theme = indexOf(r, {quoted("op", "music"), quoted("name", "sfx/theme")}, splash);
    EXPECT_TRUE(stop < theme && theme < r.events.size());
    EXPECT_NEAR(r.events[theme].t, fell + 1.5, 1.0 / 60 + 1e-6);

    Dump d(r.read("results.json"));
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.screen(), "SceneResults");
    EXPECT_TRUE(d.anyImage("gfx/DialogResults/Expression0.png"));
    EXPECT_EQ(effects(r, "sfx/lose").size(), 1u);
}

// A child opens the game from the chooser, hops along looking at the boxes ahead (small onto
// the next box, big over a gap), stops after a while and waits for the clock; the results
// give the verdict of the distance covered.
TEST(LambAdventure, AChildPlaysFromTheChooserToTheResults) {
    // The chooser's lamb adventure tile; the game is ready half a second after the tap.
    std::string moves = "wait 1.2\ntap 724 280\nwait 1.5\n";
    double distance = 0;
    int jumps = 0;
    // The child looks, plans as far as it can see, and plays; one runner pass per look.
    for (int look = 0; look < 8 && distance <= 6 * 1024; ++look) {
        auto r = apptest::runPimmy("adv-child-look", moves + "dump look.json\n", "--start SceneDialogGame");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        Dump d(r.read("look.json"));
        ASSERT_TRUE(d.ok());
        ASSERT_EQ(d.screen(), "SceneGameLambAdventure");
        ASSERT_TRUE(effects(r, "sfx/lumpur").empty()) << "the child fell at look " << look;
        std::vector<Slot> ahead = slotsAhead(d.boxes());
        int at = 0;
        for (;;) {
            std::vector<Slot> rest(ahead.begin() + at, ahead.end());
            const std::string jump = nextJump(rest);
            if (jump.empty()) break;
            moves += std::string(jump == "big" ? kTapBig : kTapSmall) + "wait 0.7\n";
            at += jump == "big" ? 2 : 1;
            distance += jump == "big" ? 380 : 190;
            ++jumps;
        }
        ASSERT_GT(at, 0) << "the child sees no box to jump to";
    }
    const int score = int(distance / 1024);
    ASSERT_GE(score, 5);

    auto r = apptest::runPimmy("adv-child",
                               moves + "wait 95\ndump results.json\nshot results.png\ntap 430 210\nwait 1\n",
                               "--start SceneDialogGame");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(effects(r, "sfx/lumpur").empty());
    EXPECT_EQ(effects(r, "sfx/jump").size(), size_t(jumps));
    // The last ten seconds tick, then the ring, then the results 1.5 s later.
    auto ticks = effects(r, "sfx/timetick");
    ASSERT_EQ(ticks.size(), 10u);
    auto rings = effects(r, "sfx/timering");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(rings[0].t, ticks.back().t, 1e-6);
    auto s = scenes(r);
    ASSERT_GE(s.size(), 4u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneGameLambAdventure"))) << s[1].line;
    EXPECT_TRUE(s[2].has(quoted("to", "SceneResults")) && s[2].has("\"fade\":0.5")) << s[2].line;
    EXPECT_NEAR(s[2].t, rings[0].t + 1.5, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(rings[0].t - s[1].t, 90.5, 2.0 / 60);
    EXPECT_TRUE(s[3].has(quoted("to", "SceneMenu"))) << s[3].line;

    Dump d(r.read("results.json"));
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.screen(), "SceneResults");
    const std::string face = "gfx/DialogResults/Expression" + std::to_string(expectedStar(score)) + ".png";
    EXPECT_TRUE(d.anyImage(face)) << face << " for score " << score;
    EXPECT_EQ(effects(r, "sfx/applause").size(), 1u);
}

// Home, back and the back key leave at once from any moment, to the menu or the chooser: the
// game's music gives way to the main theme, its sounds stop, nothing of it sounds or opens later.
TEST(LambAdventure, HomeBackAndTheBackKeyLeaveAtAnyMoment) {
    struct Case {
        const char* what;
        std::string before;  // runs up to the moment of leaving
        const char* leave;
        const char* screen;
    } cases[] = {
        // The top buttons are still above the screen during the opening.
        {"back key during the opening", "wait 0.2\n", "key back\n", "SceneDialogGame"},
        {"home mid small jump", std::string("wait 1\n") + kTapSmall + "wait 0.15\n", kTapHome, "SceneMenu"},
        {"back button mid big jump", std::string("wait 1\n") + kTapBig + "wait 0.25\n", kTapBack,
         "SceneDialogGame"},
        {"home while the lamb sinks",
         std::string("wait 1\n") + kTapSmall + "wait 0.4\n" + kTapSmall + "wait 0.4\n" + kTapSmall +
             "wait 0.4\n",
         kTapHome, "SceneMenu"},
        {"back key as time runs out", "wait 90.8\n", "key back\n", "SceneDialogGame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = apptest::runPimmy("adv-leave", c.before + c.leave + "wait 3\n", kGame);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto s = scenes(r);
        ASSERT_EQ(s.size(), 2u) << "left once, and nothing of the game opens later";
        EXPECT_TRUE(s[1].has(quoted("to", c.screen)) && s[1].has("\"fade\":0.5")) << s[1].line;
        const double left = s[1].t;
        size_t from = 0;
        while (from < r.events.size() && r.events[from].t < left - 1e-6) ++from;
        size_t stopMusic = indexOf(r, {quoted("op", "stopMusic")}, from);
        size_t theme = indexOf(r, {quoted("op", "music"), quoted("name", "sfx/theme")}, from);
        size_t stopAll = indexOf(r, {quoted("op", "stopAllEffects")}, from);
        size_t touch = indexOf(r, {quoted("name", "sfx/touch")}, from);
        ASSERT_LT(touch, r.events.size());
        EXPECT_TRUE(stopMusic < theme && theme < stopAll && stopAll < touch)
            << stopMusic << " " << theme << " " << stopAll << " " << touch;
        EXPECT_NEAR(r.events[touch].t, left, 1e-6);
        for (const auto& e : r.events)
            if (e.t > left + 1e-6) {
                for (const char* name : kGameSounds) EXPECT_FALSE(e.has(quoted("name", name))) << e.line;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// --- In-process: the course after every landing ---

class AdventureInProcess : public InProcessWorld {
public:
    void SetUp() override {
        InProcessWorld::SetUp();
        registerPlaceholders();
    }
    void TearDown() override {
        held.reset();
        InProcessWorld::TearDown();
    }

    // A fresh game, run until it is ready for the first jump.
    SceneGameLambAdventure* start(uint32_t seed) {
        eng::seedSharedRandom(seed);
        startedAt = now();
        GlobalVar::resultsStar = 3;
        GlobalVar::resultsGame = 0;
        eng::Director::get().runWithScene(ScreenRegistry::create("SceneGameLambAdventure"));
        frames(1);
        game =
            dynamic_cast<SceneGameLambAdventure*>(eng::Director::get().getRunningScene()->getChildByTag(1));
        held = game;
        seconds(0.6);
        return game;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(1.0 / 60);
    }
    void seconds(double s) { frames(int(std::lround(s * 60))); }
    double now() const { return eng::EventLog::time(); }
    void jump(const std::string& which) { tapAt(which == "big" ? eng::Vec2{162, 100} : eng::Vec2{857, 100}); }
    bool ready() const { return !game->frozen && game->button1->isEnabled() && game->button2->isEnabled(); }
    // Steps until the lamb stands ready again (false if it never does within the time).
    bool untilReady(double limit = 1.0) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (ready()) return true;
            frames(1);
        }
        return ready();
    }
    std::vector<BoxView> boxes() const {
        std::vector<BoxView> out;
        for (int i = 0; i < adventure::kBoxesPerRow; ++i) {
            out.push_back({0, i, game->boxA[i]->getPositionX(), game->boxA[i]->isVisible()});
            out.push_back({1, i, game->boxB[i]->getPositionX(), game->boxB[i]->isVisible()});
        }
        return out;
    }
    // Effects started since event line `from`.
    static std::vector<std::string> effectsSince(size_t from) {
        std::vector<std::string> out;
        const auto& lines = eng::EventLog::lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find("\"op\":\"effect\"") != std::string::npos) {
                auto p = lines[i].find("\"name\":\"") + 8;
                out.push_back(lines[i].substr(p, lines[i].find('"', p) - p));
            }
        return out;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    double startedAt = 0;
    SceneGameLambAdventure* game = nullptr;
    eng::RefPtr<SceneGameLambAdventure> held;  // kept for a look after it has left
};

// Over many rows of several games: the lamb's slot and both row ends are never gaps, no two
// gaps are ever side by side, row A always has a gap and row B sometimes none, a big jump
// always clears a gap, the scenery stays seamless and the score counts whole strips.
TEST_F(AdventureInProcess, CourseRulesHoldOverManyRows) {
    std::set<std::vector<int>> rowAGaps, rowBGaps;
    int bigOverGap = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        start(seed);
        double distance = 0;
        while (game->secondsLeft > 2) {
            ASSERT_TRUE(untilReady()) << "the lamb fell or froze at distance " << distance;
            // Ready means standing on its box, even right after a big jump's landing.
            ASSERT_NEAR(game->domba->getPositionY(), adventure::kLambY, 0.01) << "at distance " << distance;
            const std::vector<BoxView> view = boxes();
            const std::vector<Slot> ahead = slotsAhead(view);
            for (size_t k = 0; k + 1 < ahead.size(); ++k)
                EXPECT_FALSE(ahead[k] == Slot::Gap && ahead[k + 1] == Slot::Gap) << "two gaps at slot " << k;
            // Rows wholly ahead of the lamb have been dealt: their ends stand, their gaps are a pattern.
            for (int row = 0; row < 2; ++row) {
                std::vector<BoxView> r;
                for (const BoxView& b : view)
                    if (b.row == row) r.push_back(b);
                if (r[0].x < adventure::kLambX || r[4].x < r[0].x) continue;
                EXPECT_TRUE(r[0].visible && r[4].visible);
                std::vector<int> hidden;
                for (const BoxView& b : r)
                    if (!b.visible) hidden.push_back(b.index);
                (row == 0 ? rowAGaps : rowBGaps).insert(hidden);
            }
            // Every copy of every strip is 1024 from the next, and together they cover the screen.
            for (auto& layer : game->scenery) {
                std::vector<float> xs;
                for (eng::Sprite* s : layer) xs.push_back(s->getPositionX());
                std::sort(xs.begin(), xs.end());
                EXPECT_NEAR(xs[1] - xs[0], 1024, 0.01);
                EXPECT_NEAR(xs[2] - xs[1], 1024, 0.01);
                EXPECT_GE(xs[0], -512);
                EXPECT_LE(xs[0], 512);
            }
            EXPECT_EQ(game->score, int(distance / 1024));

            const std::string j = nextJump(ahead);
            ASSERT_FALSE(j.empty()) << "the slots next to the lamb are always settled";
            if (j == "big") ++bigOverGap;
            jump(j);
            distance += j == "big" ? 380 : 190;
            frames(1);
            ASSERT_FALSE(ready()) << "the buttons wait while the lamb is in the air";
        }
        EXPECT_EQ(game->target, 0) << "the lamb never fell";
        eng::Director::get().reset();
    }
    EXPECT_GT(bigOverGap, 40);
    const std::set<std::vector<int>> a{{1}, {2}, {3}, {1, 3}};
    const std::set<std::vector<int>> b{{}, {1}, {2}, {3}, {1, 3}};
    EXPECT_EQ(rowAGaps, a);
    EXPECT_EQ(rowBGaps, b);
}

// A fall hands the results the verdict of the score so far; the lamb sinks 100 into the mud.
TEST_F(AdventureInProcess, AFallEndsTheGameWithTheScoresVerdict) {
    for (int wanted : {0, 3, 6, 11, 16, 21}) {
        SCOPED_TRACE(wanted);
        start(11u + unsigned(wanted));
        // Play safely up to the score, then hop into the next gap.
        for (;;) {
            ASSERT_TRUE(untilReady());
            const std::vector<Slot> ahead = slotsAhead(boxes());
            if (game->score >= wanted && ahead[1] == Slot::Gap) break;
            ASSERT_FALSE(nextJump(ahead).empty());
            jump(nextJump(ahead));
            frames(1);
        }
        const int score = game->score;
        const size_t from = eng::EventLog::lines().size();
        jump("small");
        seconds(0.35);
        EXPECT_TRUE(has(effectsSince(from), "sfx/lumpur"));
        EXPECT_TRUE(game->frozen);
        EXPECT_FALSE(game->button1->isEnabled() || game->button2->isEnabled());
        seconds(0.5);
        EXPECT_NEAR(game->domba->getPositionY(), adventure::kLambY - 100, 0.01);
        seconds(1.1);
        ASSERT_EQ(runningScreen(), "SceneResults");
        EXPECT_EQ(GlobalVar::resultsGame, 4);
        EXPECT_EQ(GlobalVar::resultsStar, expectedStar(score)) << "score " << score;
        eng::Director::get().reset();
    }
}

TEST(LambAdventureCourse, ResultBandsEndAtTheirEdges) {
    const int cases[][2] = {{0, 0},  {1, 1},  {4, 1},  {5, 2},  {9, 2},  {10, 3},
                            {14, 3}, {15, 4}, {19, 4}, {20, 5}, {21, 5}, {200, 5}};
    for (const auto& c : cases) EXPECT_EQ(adventure::resultForScore(c[0]), c[1]) << c[0];
}

// The pictures agree with the landing test: standing, the lamb's hooves rest on a box's top edge
// well inside the box, and over a gap they are clearly clear of the boxes on either side, while
// the landing rectangle meets the box under it and neither neighbour.
TEST(LambAdventureCourse, TheLambStandsOnABoxOrOverAGapAsTheLandingTestDecides) {
    struct Ink {
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    // Opaque pixels of one rectangle of a picture (the lamb's shadow is faint and does not count).
    auto ink = [](const eng::Image& im, int x0, int y0, int w, int h) {
        Ink k;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (im.rgba[size_t(y * im.width + x) * 4 + 3] > 128) {
                    k.left = std::min(k.left, x - x0), k.right = std::max(k.right, x - x0);
                    k.top = std::min(k.top, y - y0), k.bottom = std::max(k.bottom, y - y0);
                }
        return k;
    };
    auto sheet = eng::loadImageFile(PIMMY_ASSETS_DIR "/gfx/SceneGameLambAdventure/DombaLari.png");
    auto boxPicture = eng::loadImageFile(PIMMY_ASSETS_DIR "/gfx/SceneGameLambAdventure/BoxKayu.png");
    ASSERT_TRUE(sheet && boxPicture);
    ASSERT_EQ(sheet->width, 400);
    ASSERT_EQ(sheet->height, 800);
    const Ink box = ink(*boxPicture, 0, 0, boxPicture->width, boxPicture->height);
    const float boxLeft = adventure::kRowAX - boxPicture->width / 2.0f + box.left;
    const float boxRight = adventure::kRowAX - boxPicture->width / 2.0f + box.right;
    const float boxTop = adventure::kBoxY + boxPicture->height / 2.0f - box.top;

    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        // The hooves: the lowest 12 rows of the lamb's ink.
        const Ink whole = ink(*sheet, (f % 2) * 200, (f / 2) * 200, 200, 200);
        const Ink hooves = ink(*sheet, (f % 2) * 200, (f / 2) * 200 + whole.bottom - 12, 200, 13);
        const float hoofY = adventure::kLambY + 100 - whole.bottom;
        const float hoofLeft = adventure::kLambX - 100 + hooves.left;
        const float hoofRight = adventure::kLambX - 100 + hooves.right;
        EXPECT_NEAR(hoofY, boxTop, 4) << "hooves on the box top";
        EXPECT_GE(hoofLeft - boxLeft, 20) << "well inside the box";
        EXPECT_GE(boxRight - hoofRight, 20) << "well inside the box";
        // Over a gap the boxes either side are a slot away.
        EXPECT_GE(hoofLeft - (boxRight - adventure::kSlot), 20) << "clear of the box behind";
        EXPECT_GE((boxLeft + adventure::kSlot) - hoofRight, 20) << "clear of the box ahead";
    }
    const eng::Rect feet = adventure::landingRect({adventure::kLambX, adventure::kLambY}, {200, 200});
    const eng::Size boxSize{float(boxPicture->width), float(boxPicture->height)};
    auto boxAt = [&](float x) {
        return eng::Rect{x - boxSize.width / 2, adventure::kBoxY - boxSize.height / 2, boxSize.width,
                         boxSize.height};
    };
    EXPECT_TRUE(feet.intersectsRect(boxAt(adventure::kRowAX)));
    EXPECT_FALSE(feet.intersectsRect(boxAt(adventure::kRowAX - adventure::kSlot)));
    EXPECT_FALSE(feet.intersectsRect(boxAt(adventure::kRowAX + adventure::kSlot)));
}

// Time running out while the lamb is in the air drops that jump's landing check: over a gap it
// does not fall, and the game ends by time. The same jump earlier falls.
TEST_F(AdventureInProcess, ATimeOutDuringAJumpDropsItsLandingCheck) {
    struct Case {
        double at;  // when the small jump onto the gap starts, from the game's start
        bool falls;
    } cases[] = {{30.0, true}, {90.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        start(5);
        // A gap right in front of the lamb.
        game->boxA[1]->setVisible(false);
        seconds(c.at - (now() - startedAt));
        ASSERT_TRUE(ready());
        const size_t from = eng::EventLog::lines().size();
        jump("small");
        seconds(0.85);
        const auto sounds = effectsSince(from);
        EXPECT_EQ(has(sounds, "sfx/lumpur"), c.falls);
        EXPECT_EQ(has(sounds, "sfx/timering"), !c.falls);
        EXPECT_EQ(game->secondsLeft == 0, !c.falls);
        EXPECT_NEAR(game->domba->getPositionY(), adventure::kLambY - (c.falls ? 100 : 0), 0.01);
        seconds(1.5);
        ASSERT_EQ(runningScreen(), "SceneResults");
        EXPECT_EQ(GlobalVar::resultsStar, 0);
        EXPECT_EQ(GlobalVar::resultsGame, 4);
        eng::Director::get().reset();
    }
}

// Leaving stops everything on the screen at once: while the fade still shows it, no node of it
// moves, no timer ticks and no sound of it starts.
TEST_F(AdventureInProcess, LeavingLeavesNothingRunning) {
    struct Case {
        const char* what;
        std::function<void(AdventureInProcess&)> before;
        std::function<void(AdventureInProcess&)> leave;
        const char* screen;
    } cases[] = {
        {"mid big jump", [](AdventureInProcess& t) { t.jump("big"), t.seconds(0.2); },
         [](AdventureInProcess& t) {
             t.tapAt({954, 700});
         },
         "SceneDialogGame"},
        {"just after a big jump lands", [](AdventureInProcess& t) { t.jump("big"), t.frames(30); },
         [](AdventureInProcess& t) {
             t.tapAt({70, 700});
         },
         "SceneMenu"},
        {"sinking", [](AdventureInProcess& t) { t.jump("small"), t.seconds(0.4); },
         [](AdventureInProcess& t) { eng::InputDispatcher::get().keyPressed(eng::KeyCode::BACK); },
         "SceneDialogGame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(9);
        // A gap next to the lamb, a box after it.
        game->boxA[1]->setVisible(false);
        game->boxA[2]->setVisible(true);
        c.before(*this);
        c.leave(*this);
        std::function<void(eng::Node*)> still = [&](eng::Node* n) {
            EXPECT_EQ(n->getNumberOfRunningActions(), 0) << n->getName();
            for (eng::Node* child : n->getChildren()) still(child);
        };
        still(game);
        EXPECT_FALSE(game->isScheduled("checkTimer"));
        EXPECT_FALSE(game->isScheduled("resetAnimDomba"));
        const eng::Vec2 lamb = game->domba->getPosition();
        const float box = game->boxA[0]->getPositionX();
        const size_t from = eng::EventLog::lines().size();
        seconds(0.2);
        EXPECT_EQ(game->domba->getPosition().y, lamb.y);
        EXPECT_EQ(game->boxA[0]->getPositionX(), box);
        seconds(2.5);
        EXPECT_EQ(runningScreen(), c.screen);
        for (const std::string& s : effectsSince(from))
            for (const char* name : kGameSounds) EXPECT_NE(s, name);
        held.reset();
        eng::Director::get().reset();
    }
}
