// Paint the lamb. The board rules, stars, win and clock run in-process (the screen built through
// the registry, frames stepped on the virtual clock, taps through the real dispatch); a child's
// whole game and the ways out drive the real runner with scripts grown from its dumps.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
#include "eng/layer.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "games/SceneGamePaintTheLamb.h"
#include "in_process_world.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"

namespace {

using Game = SceneGamePaintTheLamb;
using RunLog = apptest::Run;
using apptest::effects;
using apptest::Event;
using apptest::music;
using apptest::quoted;
using apptest::scenes;

// The board layouts as a child sees them: lamb i's place on each level.
const int kLambs[Game::kLevels] = {4, 6, 9, 12, 15};

// --- In-process ---

class PaintGame : public InProcessWorld {
protected:
    // The results fields get known values, so a test can tell whether the game wrote them: a stay
    // that never opens the results leaves resultsStar at 3. The fixed seed makes each run deal the
    // same boards.
    void SetUp() override {
        InProcessWorld::SetUp();
        GlobalVar::resultsStar = 3;
        GlobalVar::resultsGame = 0;
        eng::seedSharedRandom(11);
    }

    void start() {
        eng::Director::get().runWithScene(ScreenRegistry::create("SceneGamePaintTheLamb"));
        // The count restarts after the screen is entered, so now() measures time on this screen,
        // and the step below is its frame 1.
        frames = 0;
        step();
        game = running<Game>();
        ASSERT_NE(game, nullptr);
    }

    // Every step of the clock has to go through here, or `frames` and now() fall behind the
    // director's time.
    void step() {
        eng::Director::get().step(kFrame);
        ++frames;
    }
    void stepFor(double seconds) {
        // The end is rounded to a whole frame at 60 a second: 0.4 s gives 24 frames, and 0.4 s
        // plus a frame gives 25.
        const long until = frames + long(seconds * 60 + 0.5);
        while (frames < until) step();
    }
    double now() const { return frames * kFrame; }

    void tapLamb(int i) { tapAt(game->lambs[i]->getPosition()); }

    // A lamb's tag is its colour. Only the first lambCount lambs belong to the board; the others
    // are hidden and must not be compared.
    bool boardInOneColour() const {
        for (int i = 1; i < game->lambCount; ++i)
            if (game->lambs[i]->getTag() != game->lambs[0]->getTag()) return false;
        return true;
    }
    /// Lets the lambs grow in, then taps every lamb that differs from lamb 0.
    void finishBoard() {
        stepFor(0.3);
        // Lamb 0 is never tapped, so its colour stays the goal, and with two colours on a board
        // one tap brings each other lamb to it.
        for (int i = 1; i < game->lambCount; ++i)
            if (game->lambs[i]->getTag() != game->lambs[0]->getTag()) tapLamb(i);
        ASSERT_TRUE(boardInOneColour());
    }
    /// Finishes `n` boards, each followed by the pause to the next deal.
    void playBoards(int n) {
        // A board takes 18 frames to grow in and 25 for the pause, 43 in all, so 25 boards need
        // about 18 s of the 90 s clock.
        for (int k = 0; k < n; ++k) {
            finishBoard();
            stepFor(0.4 + kFrame);
        }
    }

    // Counts over the whole log in memory, so a test that starts the screen more than once must
    // clear the log between rounds.
    static int count(const std::string& needle) {
        int n = 0;
        for (const std::string& l : eng::EventLog::lines())
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    static int effectCount(const std::string& name) {
        // The closing quote belongs to the needle: without it "sfx/touch" would also count
        // "sfx/touchdomba".
        return count("\"op\":\"effect\",\"name\":\"" + name + "\"");
    }
    int litStars() const {
        int n = 0;
        for (eng::Sprite* s : game->starsOn) n += s->isVisible() ? 1 : 0;
        return n;
    }

    std::string dir;
    // Set by start() and good only while that screen runs; once another screen has replaced it,
    // the tests no longer read through it.
    Game* game = nullptr;
    long frames = 0;
};

TEST_F(PaintGame, EveryFreshBoardHasTwoColoursAndIsNeverFinished) {
    start();
    // The rounds call the deal directly, without playing, and give each of the five levels twelve
    // times.
    for (int round = 0; round < 60; ++round) {
        game->level = round % Game::kLevels;  // the next deal is level + 1
        game->starIndex = -1;
        game->generateRandom();
        const int level = round % Game::kLevels + 1;
        ASSERT_EQ(game->level, level);
        // Levels count from 1 and the table from 0: level 1 reads kLambs[0], 4 lambs, and level 5
        // reads kLambs[4], 15.
        ASSERT_EQ(game->lambCount, kLambs[level - 1]);
        EXPECT_NE(game->firstColour, game->secondColour);
        EXPECT_FALSE(boardInOneColour()) << "round " << round;
        // Stronger than the check above: the first two lambs always differ, which alone rules out
        // a board dealt in one colour.
        EXPECT_NE(game->lambs[0]->getTag(), game->lambs[1]->getTag());
        // Goes past lambCount on purpose. Round 5 deals 4 lambs right after a board of 15, so
        // lambs 4 to 14 must have been hidden again.
        for (int i = 0; i < Game::kMaxLambs; ++i) {
            eng::Sprite* l = game->lambs[i];
            EXPECT_EQ(l->isVisible(), i < game->lambCount) << i;
            if (i >= game->lambCount) continue;
            EXPECT_TRUE(l->getTag() == game->firstColour || l->getTag() == game->secondColour);
            // The picture is frame 2 of the lamb's colour sheet (100 x 100 at (100, 0)).
            EXPECT_EQ(l->getTextureRect().origin.x, 100);
            EXPECT_EQ(l->getTextureRect().origin.y, 0);
            EXPECT_EQ(l->getContentSize().width, 100);
        }
        EXPECT_FALSE(game->frozen);
    }
    // The places of the biggest board, 50 below the table's rows.
    game->level = 4;
    game->generateRandom();
    // Lamb 5 stands 116 below lamb 0 in the same column, and lamb 14 is on the row another 116
    // down: three rows of five.
    EXPECT_EQ(game->lambs[0]->getPosition(), eng::Vec2(268, 452));
    EXPECT_EQ(game->lambs[14]->getPosition(), eng::Vec2(760, 220));
    EXPECT_EQ(game->lambs[5]->getPosition(), eng::Vec2(268, 336));
}

TEST_F(PaintGame, ATapSwitchesOneLambAndAFinishedBoardDealsTheNextAfterFourTenths) {
    start();
    stepFor(0.3);
    // A tap beside every lamb is claimed and changes nothing.
    std::vector<int> before;
    for (int i = 0; i < game->lambCount; ++i) before.push_back(game->lambs[i]->getTag());
    tapAt({120, 200});
    for (int i = 0; i < game->lambCount; ++i) EXPECT_EQ(game->lambs[i]->getTag(), before[i]);
    EXPECT_EQ(effectCount("sfx/touchdomba"), 0);

    // A lamb of the colour most lambs wear: switching it never finishes the board.
    int ofFirst = 0;
    for (int i = 0; i < game->lambCount; ++i) ofFirst += game->lambs[i]->getTag() == game->firstColour;
    // On a 3 to 1 board, tapping the lone lamb would finish it, while tapping one of the three
    // leaves 2 to 2. A tie, 2 * 2 >= 4, takes firstColour, and either colour would do.
    const int majority = 2 * ofFirst >= game->lambCount ? game->firstColour : game->secondColour;
    int pick = 0;
    while (game->lambs[pick]->getTag() != majority) ++pick;
    const int was = game->lambs[pick]->getTag();
    tapLamb(pick);
    EXPECT_NE(game->lambs[pick]->getTag(), was);
    EXPECT_TRUE(game->lambs[pick]->getTag() == game->firstColour ||
                game->lambs[pick]->getTag() == game->secondColour);
    EXPECT_EQ(effectCount("sfx/touchdomba"), 1);
    // With only two colours, a second tap must bring the old one back.
    tapLamb(pick);
    EXPECT_EQ(game->lambs[pick]->getTag(), was);
    // Longer than the 0.4 s pause, so a deal wrongly started by these two taps would show by now
    // as level 2.
    stepFor(0.5);
    EXPECT_EQ(game->level, 1);

    for (int i = 1; i < game->lambCount; ++i)
        if (game->lambs[i]->getTag() != game->lambs[0]->getTag()) tapLamb(i);
    ASSERT_TRUE(boardInOneColour());
    EXPECT_EQ(game->level, 1);
    // 23 frames, one short of the pause. The two single steps after the check reach frame 25,
    // which leaves one frame for rounding.
    stepFor(0.4 - kFrame);
    EXPECT_EQ(game->level, 1) << "the next board waits 0.4 s";
    step();
    step();
    EXPECT_EQ(game->level, 2);
    EXPECT_EQ(game->lambCount, 6);
}

// Each finish starts its own 0.4 s wait. The second finish comes 6 frames after the first, so the
// deals are due 24 and 30 frames after the first; the checks look at frames 26 and 33.
TEST_F(PaintGame, TapsDuringThePauseStillCountAndASecondFinishAdvancesTwice) {
    start();
    finishBoard();
    // Off and on again within the pause: the board is finished twice.
    stepFor(0.1);
    tapLamb(0);
    EXPECT_FALSE(boardInOneColour());
    tapLamb(0);
    ASSERT_TRUE(boardInOneColour());
    stepFor(0.3 + 2 * kFrame);
    EXPECT_EQ(game->level, 2);
    stepFor(0.1 + kFrame);
    EXPECT_EQ(game->level, 3);
}

TEST_F(PaintGame, EveryFifthBoardLightsAStarAndTheFifthStarWinsWithFive) {
    start();
    for (int star = 1; star <= 4; ++star) {
        // One round through levels 1 to 5 earns one star.
        playBoards(5);
        EXPECT_EQ(litStars(), star);
        EXPECT_EQ(effectCount("sfx/star"), star);
        EXPECT_EQ(game->level, 1) << "the levels start again after each star";
        EXPECT_EQ(game->lambCount, 4);
    }
    playBoards(4);
    finishBoard();
    stepFor(0.4 + kFrame);
    EXPECT_EQ(litStars(), 5);
    EXPECT_TRUE(game->frozen);
    for (int i = 0; i < Game::kMaxLambs; ++i) EXPECT_FALSE(game->lambs[i]->isVisible()) << "no sixth board";
    // Taps on the empty board do nothing, and the clock has stopped.
    tapAt({451, 414});
    // Read at about 17.9 s. The 0.9 s that follow pass the 18 s mark, where a clock still running
    // would change its text.
    const std::string clock = game->timerLabel->getString();
    stepFor(0.9);
    EXPECT_EQ(runningScreen(), "SceneGamePaintTheLamb");
    EXPECT_EQ(game->timerLabel->getString(), clock);
    // The results are written between 0.9 and 1.1 s after the fifth star; the further 0.5 s below
    // let the change of screen end.
    stepFor(0.2);
    EXPECT_EQ(GlobalVar::resultsStar, 5);
    EXPECT_EQ(GlobalVar::resultsGame, 3);
    stepFor(0.5);
    EXPECT_EQ(runningScreen(), "SceneResults");
    EXPECT_EQ(count("\"op\":\"music\",\"name\":\"sfx/theme\""), 1);
}

TEST_F(PaintGame, ATimeOutWithKStarsSendsKAndTheClockStopsAtZero) {
    for (int stars : {0, 1, 3}) {
        SCOPED_TRACE(stars);
        // Effects are counted over the whole log, so the ticks and the ring of the previous round
        // must go first.
        eng::EventLog::clearMemory();
        GlobalVar::resultsStar = 3;
        start();
        // The opening text has spaces around the colon and the later ones have none, so the
        // strings must be compared as they are.
        EXPECT_EQ(game->timerLabel->getString(), "01 : 30");
        playBoards(5 * stars);
        EXPECT_EQ(litStars(), stars);
        // Goes to 89.5 s on the screen, however long the boards took. By then 89 whole seconds are
        // gone and nine ticks have sounded, which fits one a second from 00:09 on.
        stepFor(90.0 - now() - 0.5);
        EXPECT_EQ(game->timerLabel->getString(), "00:01");
        EXPECT_EQ(effectCount("sfx/timetick"), 9);
        stepFor(0.5 + kFrame);
        EXPECT_EQ(game->timerLabel->getString(), "00:00");
        EXPECT_EQ(effectCount("sfx/timetick"), 10);
        EXPECT_EQ(effectCount("sfx/timering"), 1);
        EXPECT_TRUE(game->frozen);
        // The board stays as it was, and no tap changes it now.
        const int tag = game->lambs[1]->getTag();
        tapLamb(1);
        EXPECT_EQ(game->lambs[1]->getTag(), tag);
        // About 1.4 s past the time-out another second has gone by, yet the count must not pass
        // below zero or tick again. The results open 1.5 s after the time-out, so the screen is
        // still there to read.
        stepFor(1.4);
        EXPECT_EQ(game->secondsLeft, 0);
        EXPECT_EQ(game->timerLabel->getString(), "00:00");
        EXPECT_EQ(effectCount("sfx/timetick"), 10);
        stepFor(0.2);
        EXPECT_EQ(GlobalVar::resultsStar, stars);
        EXPECT_EQ(GlobalVar::resultsGame, 3);
        stepFor(0.5);
        EXPECT_EQ(runningScreen(), "SceneResults");
        eng::Director::get().reset();
    }
}

TEST_F(PaintGame, TheClockCountsDownEverySecondInItsOwnFormat) {
    start();
    stepFor(1.0 + kFrame);
    EXPECT_EQ(game->timerLabel->getString(), "01:29");
    stepFor(29.0);
    EXPECT_EQ(game->timerLabel->getString(), "01:00");
    // The step from 01:00 to 00:59 checks that the minute is borrowed correctly.
    stepFor(1.0);
    EXPECT_EQ(game->timerLabel->getString(), "00:59");
    EXPECT_EQ(effectCount("sfx/timetick"), 0);
}

TEST_F(PaintGame, ATimeOutDuringThePauseDropsThePendingBoard) {
    start();
    // With the first frame this is 89.47 s. Growing in takes the taps to 89.77 s, before the
    // time-out, and the next deal would be due at 90.17 s, after it.
    stepFor(89.45);
    const int level = game->level;
    finishBoard();  // the next board would come 0.4 s after the last tap, after the time-out
    ASSERT_LT(now(), 90.0);
    // Ends at about 90.8 s: past the moment the deal was due, but before the results replace the
    // screen at 91.5 s.
    stepFor(1.0);
    EXPECT_EQ(game->level, level);
    EXPECT_TRUE(boardInOneColour()) << "the finished board stays on screen";
    EXPECT_EQ(effectCount("sfx/timering"), 1);
}

TEST_F(PaintGame, LeavingDuringTheWinPauseStopsTheWinAndEveryTimer) {
    start();
    playBoards(24);
    finishBoard();
    stepFor(0.4 + kFrame);
    ASSERT_EQ(litStars(), 5);
    // Half of the pause before the results, so the win is still pending when home is tapped. The 2
    // s after the tap outlast what was left of it.
    stepFor(0.5);
    tapAt({70, 700});  // home
    stepFor(2.0);
    EXPECT_EQ(runningScreen(), "SceneMenu");
    // SetUp stored 3, and a win that still ran would have written 5.
    EXPECT_EQ(GlobalVar::resultsStar, 3) << "the results were never opened";
}

// --- Through the runner ---

struct Lamb {
    // The colour is the node's tag in the dump, and x and y are where a script taps the lamb.
    int index = 0, colour = 0;
    float x = 0, y = 0;
};

// The visible lambs of a dump, by index.
std::vector<Lamb> lambsOf(const std::string& json) {
    // Text that does not parse gives an empty list, which paintBoards reports as a board it could
    // not read.
    rapidjson::Document d;
    d.Parse(json.c_str());
    std::vector<Lamb> lambs;
    if (d.HasParseError() || !d.IsObject()) return lambs;
    for (const auto& screen : d["scene"]["children"].GetArray())
        for (const auto& n : screen["children"].GetArray()) {
            int index = -1;
            if (!n.HasMember("name") || std::sscanf(n["name"].GetString(), "lamb%d", &index) != 1) continue;
            // Hidden lambs are left out, so the length of the list is the size of the board.
            if (!n["visible"].GetBool() || !n.HasMember("tag")) continue;
            lambs.push_back({index, n["tag"].GetInt(), n["x"].GetFloat(), n["y"].GetFloat()});
        }
    return lambs;
}

// Makes one script line that starts with "wait"; the leaving test finds the last of these to cut
// it off.
std::string waitFor(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "wait %.4f\n", s);
    return b;
}

RunLog runPaint(const std::string& name, const std::string& script) {
    // The runner opens straight on this screen, so script and event times count from its start:
    // the ring comes at 90.0.
    return apptest::runPimmy(name, script, "--start SceneGamePaintTheLamb --strict-assets");
}

// A child who paints `boards` boards: each run looks at the next board and taps every lamb
// that differs from the first one. The shared generator is seeded by the runner, so the same
// taps deal the same boards again.
bool paintBoards(int boards, std::string& script, std::string& failure) {
    // The script grows by one board per run, and each run plays it again from the start. The dump
    // line is added for that run only and never kept in the script.
    script = waitFor(0.5);
    for (int k = 0; k < boards; ++k) {
        RunLog r = runPaint("paint-play", script + "dump board.json\n");
        std::vector<Lamb> lambs = lambsOf(r.read("board.json"));
        // The smallest board has 4 lambs, so a shorter list means the dump did not show a whole
        // board.
        if (r.exitCode != 0 || lambs.size() < 4) {
            failure = "board " + std::to_string(k) + " not readable: " + r.output;
            return false;
        }
        for (const Lamb& l : lambs)
            if (l.colour != lambs[0].colour)
                script +=
                    "tap " + std::to_string(int(l.x)) + " " + std::to_string(int(l.y)) + "\n" + waitFor(0.05);
        // With the 0.05 s after the last tap this makes 0.8 s, twice the pause, so the next run's
        // dump shows the new board.
        script += waitFor(0.75);
    }
    return true;
}

size_t effectsFrom(const RunLog& r, const std::string& name, double t) {
    size_t n = 0;
    // The small allowance keeps an event at exactly `t` in the count when the times differ by
    // rounding.
    for (const Event& e : effects(r, name))
        if (e.t >= t - 1e-6) ++n;
    return n;
}

TEST(SceneGamePaintTheLamb, AChildPaintsFiveBoardsThenTheTimeRunsOutWithOneStar) {
    std::string script, failure;
    ASSERT_TRUE(paintBoards(5, script, failure)) << failure;
    RunLog r =
        runPaint("paint-play", script + "shot star.png\ndump star.json\n" + waitFor(93.5) +
                                   "shot results.png\ndump results.json\nwait 1.0\ntap 594 210\nwait 0.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(effects(r, "sfx/star").size(), 1u);
    EXPECT_EQ(effects(r, "sfx/timetick").size(), 10u);
    EXPECT_EQ(effects(r, "sfx/timering").size(), 1u);
    EXPECT_NEAR(effects(r, "sfx/timering")[0].t, 90.0, 1e-6);
    // The first scene event is the start itself, the second the move to the results and the third
    // the replay.
    auto s = scenes(r);
    ASSERT_GE(s.size(), 3u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneResults"))) << s[1].line;
    // The time-out at 90 s plus the 1.5 s during which the frozen board stays on screen.
    EXPECT_NEAR(s[1].t, 91.5, 1e-6);
    EXPECT_TRUE(s[1].has("\"fade\":0.5"));
    EXPECT_NE(r.read("results.json").find("gfx/DialogResults/Expression1.png"), std::string::npos);
    EXPECT_EQ(effects(r, "sfx/result1").size(), 1u);
    ASSERT_FALSE(music(r, "sfx/theme").empty());
    EXPECT_NEAR(music(r, "sfx/theme")[0].t, 91.5, 1e-6);
    EXPECT_TRUE(s[2].has(quoted("to", "SceneGamePaintTheLamb")))
        << "replay opens paint the lamb by its number";
}

TEST(SceneGamePaintTheLamb, HomeBackAndTheBackKeyLeaveAtAnyMomentWithNothingLeftRunning) {
    std::string finished, failure;
    ASSERT_TRUE(paintBoards(1, finished, failure)) << failure;
    // paintBoards ends 0.75 s after the last tap; 0.2 s after it is inside the 0.4 s pause.
    const std::string pause = finished.substr(0, finished.rfind("wait")) + waitFor(0.2);
    // Each moment has something pending, such as a deal, a tick or the results, that would sound
    // or open a screen later if leaving did not stop it.
    struct Moment {
        const char* name;
        std::string script;
        bool buttonsIn;  // the buttons slide in from off screen during the first second
    } moments[] = {
        {"opening", waitFor(0.3), false},
        {"playing", waitFor(1.2), true},
        {"board pause", pause, true},
        {"last ticks", waitFor(85.9), true},  // a tick is due 0.1 s later
        {"time-out pause", waitFor(90.5), true},
    };
    struct Way {
        const char* input;
        const char* screen;
        bool isKey;
    } ways[] = {{"tap 70 700\n", "SceneMenu", false},
                {"tap 954 700\n", "SceneDialogGame", false},
                {"key back\n", "SceneDialogGame", true}};
    for (const Moment& m : moments)
        for (const Way& w : ways) {
            // At the opening only the back key can be used, so there are 1 + 4 * 3 = 13 runs.
            if (!m.buttonsIn && !w.isKey) continue;
            // The wait outlasts whatever was pending: left at 90.5 s, the results would have
            // opened 1 s later.
            RunLog r = runPaint("paint-leave", m.script + w.input + waitFor(2.5));
            ASSERT_EQ(r.exitCode, 0) << r.output;
            auto s = scenes(r);
            // Exactly the start and the chosen way out; a third event would mean that a leftover
            // timer changed the screen again.
            ASSERT_EQ(s.size(), 2u) << m.name << " " << w.input << "nothing else may open afterwards";
            EXPECT_TRUE(s[1].has(quoted("to", w.screen))) << m.name << ": " << s[1].line;
            EXPECT_TRUE(s[1].has("\"fade\":0.5")) << s[1].line;
            // The sound checks start half a frame after this time, so a sound in the leaving frame
            // itself is allowed and one in the next frame is not.
            const double left = s[1].t;
            for (const char* sound : {"sfx/timetick", "sfx/timering", "sfx/star", "sfx/touchdomba"})
                EXPECT_EQ(effectsFrom(r, sound, left + 1.0 / 120), 0u) << m.name << " " << w.input << sound;
            EXPECT_EQ(effectsFrom(r, "sfx/touch", left), 1u) << m.name;
            auto stops = r.find({quoted("op", "stopMusic")});
            ASSERT_FALSE(stops.empty());
            // The last stop of the music must fall in the leaving frame, not at the end of the
            // fade.
            EXPECT_NEAR(stops.back().t, left, 1e-6);
            ASSERT_FALSE(music(r, "sfx/theme").empty()) << m.name;
        }
}

}  // namespace
