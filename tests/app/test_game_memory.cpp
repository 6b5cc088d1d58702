// The memory card game. Most cases drive the real runner the way a child plays: look at the
// cards while the preview shows them (a dump), then tap the pairs. The deal comes from rand(),
// which nothing seeds, so a fresh run with the same taps deals the same stages again; a script
// that plays stage k is therefore grown from the dumps of the runs before it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "games/SceneGameMemory.h"
#include "screens/ScreenRegistry.h"

namespace {

using apptest::effects;
using apptest::Event;
using apptest::music;
using apptest::quoted;
using RunLog = apptest::Run;
using apptest::scenes;

// --- Reading the cards from a dump ---

struct Card {
    int index = 0;
    float x = 0, y = 0;
    int picture = 0;  // 1..16 while the face shows, 0 face down
};

// The dump leaves out the tag of a node that has none (-1).
int tagOf(const rapidjson::Value& n) {
    return n.HasMember("tag") ? n["tag"].GetInt() : -1;
}

std::vector<Card> cardsOf(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    std::vector<Card> cards;
    if (d.HasParseError() || !d.IsObject()) return cards;
    for (const auto& screen : d["scene"]["children"].GetArray())
        for (const auto& n : screen["children"].GetArray()) {
            const int tag = tagOf(n);
            if (tag < SceneGameMemory::kFirstCardTag || tag > SceneGameMemory::kLastCardTag) continue;
            Card c;
            c.index = tag - SceneGameMemory::kFirstCardTag;
            c.x = n["x"].GetFloat();
            c.y = n["y"].GetFloat();
            for (const auto& face : n["children"].GetArray())
                if (tagOf(face) == 1 && face.HasMember("image"))
                    std::sscanf(face["image"].GetString(), "gfx/SceneGameMemory/%d.png", &c.picture);
            cards.push_back(c);
        }
    return cards;
}

std::string tapOn(const Card& c) {
    return "tap " + std::to_string(int(c.x)) + " " + std::to_string(int(c.y)) + "\n";
}

// The pairs of a previewed stage, as card pairs.
std::vector<std::pair<Card, Card>> pairsOf(const std::vector<Card>& cards) {
    std::map<int, std::vector<Card>> byPicture;
    for (const Card& c : cards) byPicture[c.picture].push_back(c);
    std::vector<std::pair<Card, Card>> pairs;
    for (auto& [picture, cs] : byPicture)
        if (cs.size() == 2) pairs.emplace_back(cs[0], cs[1]);
    return pairs;
}

// --- Timing of a child's play (seconds) ---

// The first deal comes 1.5 s after the screen opens; every face shows from 1.2 s after a deal to
// 2.6 s after it; the cards may be turned 3.0 s after it, and the last card of the biggest stage
// is face down again 3.72 s after it.
constexpr double kFirstDeal = 1.5;
constexpr double kLookAfterDeal = 1.5;
constexpr double kPlayAfterDeal = 3.8;
// A found pair is judged 0.7 s after its second tap and play opens again 0.6 s later.
constexpr double kPerPair = 1.5;
constexpr double kBetweenTaps = 0.05;
// The banner lasts 1.25 s after the judging of the last pair.
constexpr double kJudge = 0.7, kBanner = 1.25;

std::string waitFor(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "wait %.4f\n", s);
    return b;
}

RunLog runMemory(const std::string& name, const std::string& script) {
    return apptest::runPimmy(name, script, "--start SceneGameMemory --strict-assets");
}

// A child who remembers every card: the script that plays stages 1..stages, grown run by run.
// `looks[k]` is the dump of stage k + 1 taken while its faces showed.
struct Player {
    std::string script;
    std::vector<std::vector<Card>> looks;
    std::string failure;

    bool playStages(int stages) {
        script = waitFor(kFirstDeal + kLookAfterDeal);
        for (int k = 0; k < stages; ++k) {
            RunLog r = runMemory("memory-play", script + "dump look.json\n");
            if (r.exitCode != 0) return fail("run failed: " + r.output);
            std::vector<Card> cards = cardsOf(r.read("look.json"));
            looks.push_back(cards);
            const auto pairs = pairsOf(cards);
            if (pairs.empty() || pairs.size() * 2 != cards.size()) return fail("stage not readable");
            script += waitFor(kPlayAfterDeal - kLookAfterDeal);
            for (size_t p = 0; p < pairs.size(); ++p) {
                script += tapOn(pairs[p].first) + waitFor(kBetweenTaps) + tapOn(pairs[p].second);
                if (p + 1 < pairs.size()) script += waitFor(kPerPair - kBetweenTaps);
            }
            // Through the judging and the banner to the next deal, then the look at it.
            script += waitFor(kJudge + kBanner + kLookAfterDeal);
        }
        return true;
    }
    bool fail(const std::string& why) {
        failure = why;
        return false;
    }
};

// Effects named `name` at or after time t.
size_t effectsFrom(const RunLog& r, const std::string& name, double t) {
    size_t n = 0;
    for (const Event& e : effects(r, name))
        if (e.t >= t - 1e-6) ++n;
    return n;
}

}  // namespace

// --- Dealing ---

// In-process: the deal of every stage, straight from the screen's own tables.
class MemoryDeal : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setHeadless(true);
        eng::Files::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Audio::init(true);
        eng::Audio::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Director::get().reset();
        eng::Director::get().runWithScene(ScreenRegistry::create("SceneGameMemory"));
        eng::Director::get().step(1.0 / 60);
        game = dynamic_cast<SceneGameMemory*>(eng::Director::get().getRunningScene()->getChildByTag(1));
    }
    void TearDown() override {
        eng::Director::get().reset();
        eng::Scheduler::get().clear();
        eng::Audio::end();
    }
    SceneGameMemory* game = nullptr;
};

TEST_F(MemoryDeal, EachStageDealsTheFirstHalfOfAFreshPermutationTwice) {
    ASSERT_NE(game, nullptr);
    const int sizes[SceneGameMemory::kStages] = {4, 6, 8, 10, 12};
    for (int round = 0; round < 3; ++round)
        for (int s = 1; s <= SceneGameMemory::kStages; ++s) {
            game->stage = s;
            game->resetPlay();
            const int n = sizes[s - 1];
            ASSERT_EQ(game->cardCount, n);
            std::set<int> order(game->pictureOrder, game->pictureOrder + SceneGameMemory::kPictureCount);
            EXPECT_EQ(order.size(), 16u) << "the picture order is a permutation of 0..15";
            EXPECT_EQ(*order.begin(), 0);
            EXPECT_EQ(*order.rbegin(), 15);
            std::map<int, int> copies;
            for (int i = 0; i < n; ++i) ++copies[game->cardPicture[i]];
            EXPECT_EQ(copies.size(), size_t(n / 2));
            for (int k = 0; k < n / 2; ++k)
                EXPECT_EQ(copies[game->pictureOrder[k]], 2) << "stage " << s << " picture " << k;
            // The previous stage's cards are gone: exactly n cards, each face down.
            int cards = 0;
            for (int tag = SceneGameMemory::kFirstCardTag; tag <= SceneGameMemory::kLastCardTag; ++tag)
                if (game->getChildByTag(tag)) ++cards;
            EXPECT_EQ(cards, n);
            EXPECT_FALSE(game->ready);
        }
}

TEST(SceneGameMemory, EveryLaunchDealsTheSameStageOneFaceUpDuringThePreview) {
    const std::string script = waitFor(kFirstDeal + kLookAfterDeal) + "dump look.json\n";
    RunLog a = runMemory("memory-same", script);
    RunLog b = runMemory("memory-same", script);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    std::vector<Card> first = cardsOf(a.read("look.json")), second = cardsOf(b.read("look.json"));
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(first[i].picture, 0) << "every face shows during the preview";
        EXPECT_EQ(first[i].picture, second[i].picture);
    }
    // Card places: the table's, 80 points lower.
    EXPECT_FLOAT_EQ(first[0].x, 337);
    EXPECT_FLOAT_EQ(first[0].y, 524);
    EXPECT_FLOAT_EQ(first[3].y, 204);
    EXPECT_EQ(pairsOf(first).size(), 2u);
}

// --- Turns ---

TEST(SceneGameMemory, TapsDuringThePreviewAndTheJudgingDoNothing) {
    RunLog look = runMemory("memory-blocked", waitFor(kFirstDeal + kLookAfterDeal) + "dump look.json\n");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const auto pairs = pairsOf(cardsOf(look.read("look.json")));
    ASSERT_EQ(pairs.size(), 2u);
    const Card& a = pairs[0].first;
    const Card& b = pairs[1].first;  // a different picture: a mismatch
    const Card& c = pairs[0].second;

    // A tap on a face-up card mid-preview, then a third card while the mismatch is judged.
    std::string script = waitFor(kFirstDeal + 2.0) + tapOn(a) + waitFor(1.5) + "dump afterPreview.json\n" +
                         waitFor(kPlayAfterDeal - 3.5) + tapOn(a) + waitFor(kBetweenTaps) + tapOn(b) +
                         waitFor(0.25) + tapOn(c) + waitFor(0.3) + tapOn(c) + waitFor(0.1) +
                         "dump judging.json\n" + waitFor(1.0) + "dump after.json\n";
    RunLog r = runMemory("memory-blocked", script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const Card& card : cardsOf(r.read("afterPreview.json")))
        EXPECT_EQ(card.picture, 0) << "card " << card.index << " was turned during the preview";
    for (const Card& card : cardsOf(r.read("judging.json"))) {
        if (card.index == c.index) {
            EXPECT_EQ(card.picture, 0) << "a third card turned while judging";
        }
    }
    // Eight preview flips and the two turned cards; none for the ignored taps.
    EXPECT_EQ(effects(r, "sfx/kartu_open").size(), 10u);
    EXPECT_EQ(effects(r, "sfx/kartu_back").size(), 1u);
    EXPECT_TRUE(effects(r, "sfx/star").empty());
}

TEST(SceneGameMemory, AMismatchTurnsBothBackAndTheyCanBeTurnedAgain) {
    RunLog look = runMemory("memory-mismatch", waitFor(kFirstDeal + kLookAfterDeal) + "dump look.json\n");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const auto pairs = pairsOf(cardsOf(look.read("look.json")));
    ASSERT_EQ(pairs.size(), 2u);
    const Card& a = pairs[0].first;
    const Card& b = pairs[1].first;

    const std::string turn = tapOn(a) + waitFor(kBetweenTaps) + tapOn(b);
    std::string script = waitFor(kFirstDeal + kPlayAfterDeal) + turn + waitFor(0.5) + "dump up.json\n" +
                         waitFor(0.7) + "dump down.json\n" +
                         // The same two again, and this time their partners after them.
                         tapOn(a) + waitFor(kBetweenTaps) + tapOn(pairs[0].second) + waitFor(1.5) + tapOn(b) +
                         waitFor(kBetweenTaps) + tapOn(pairs[1].second) + waitFor(0.1) + "dump again.json\n" +
                         waitFor(1.0);
    RunLog r = runMemory("memory-mismatch", script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto pictureOf = [](const std::vector<Card>& cards, int index) {
        for (const Card& c : cards)
            if (c.index == index) return c.picture;
        return -1;
    };
    const auto up = cardsOf(r.read("up.json")), down = cardsOf(r.read("down.json"));
    EXPECT_EQ(pictureOf(up, a.index), a.picture);
    EXPECT_EQ(pictureOf(up, b.index), b.picture);
    EXPECT_EQ(pictureOf(down, a.index), 0);
    EXPECT_EQ(pictureOf(down, b.index), 0);
    ASSERT_EQ(effects(r, "sfx/kartu_back").size(), 1u);
    // Both came up again and matched: two stars, and the stage was won.
    EXPECT_EQ(effects(r, "sfx/star").size(), 2u);
    EXPECT_EQ(effects(r, "sfx/win1").size(), 1u);
    const auto again = cardsOf(r.read("again.json"));
    EXPECT_EQ(pictureOf(again, a.index), a.picture);
}

TEST(SceneGameMemory, TappingAnOpenOrMatchedCardDoesNothing) {
    RunLog look = runMemory("memory-open", waitFor(kFirstDeal + kLookAfterDeal) + "dump look.json\n");
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const auto pairs = pairsOf(cardsOf(look.read("look.json")));
    ASSERT_EQ(pairs.size(), 2u);
    const Card& a = pairs[0].first;
    // The same card twice is one turned card; after the match, tapping it again does nothing.
    std::string script = waitFor(kFirstDeal + kPlayAfterDeal) + tapOn(a) + waitFor(0.5) + tapOn(a) +
                         waitFor(0.5) + tapOn(pairs[0].second) + waitFor(1.5) + tapOn(a) + waitFor(0.5) +
                         "dump after.json\n";
    RunLog r = runMemory("memory-open", script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(effects(r, "sfx/kartu_open").size(), 8u + 2u);
    EXPECT_EQ(effects(r, "sfx/star").size(), 1u);
    EXPECT_TRUE(effects(r, "sfx/kartu_back").empty());
}

// --- A whole game ---

TEST(SceneGameMemory, AChildPlaysAllFiveStagesToTheResultsWithFiveStars) {
    Player child;
    ASSERT_TRUE(child.playStages(SceneGameMemory::kStages)) << child.failure;
    // Stage sizes 4, 6, 8, 10, 12 and every picture on exactly two cards.
    ASSERT_EQ(child.looks.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(child.looks[k].size(), 4 + 2 * k);
        EXPECT_EQ(pairsOf(child.looks[k]).size() * 2, child.looks[k].size());
    }
    RunLog r = runMemory("memory-play", child.script + "shot results.png\ndump results.json\nwait 1.5\n" +
                                            "tap 594 210\nwait 0.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (int s = 1; s <= 5; ++s) EXPECT_EQ(effects(r, "sfx/win" + std::to_string(s)).size(), 1u) << s;
    auto s = scenes(r);
    ASSERT_GE(s.size(), 3u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneResults"))) << s[1].line;
    EXPECT_TRUE(s[1].has("\"fade\":0.5")) << s[1].line;
    // Five stars: the beaming face and the fifth verdict; the main theme is back.
    EXPECT_NE(r.read("results.json").find("gfx/DialogResults/Expression5.png"), std::string::npos);
    EXPECT_EQ(effects(r, "sfx/result5").size(), 1u);
    ASSERT_FALSE(music(r, "sfx/theme").empty());
    EXPECT_GE(music(r, "sfx/theme")[0].t, s[1].t - 1e-6);
    // Replay opens the memory game again, by its number.
    EXPECT_TRUE(s[2].has(quoted("to", "SceneGameMemory"))) << s[2].line;
}

// --- Leaving ---

TEST(SceneGameMemory, HomeBackAndTheBackKeyLeaveAtAnyMomentWithNothingLeftRunning) {
    Player child;
    ASSERT_TRUE(child.playStages(1)) << child.failure;
    const auto pairs = pairsOf(child.looks[0]);
    ASSERT_EQ(pairs.size(), 2u);
    // Moments: the wait before the first deal (the buttons have just slid in), mid-preview, the judging of a
    // pair, the win banner.
    const std::string preview = waitFor(kFirstDeal + 0.1);  // the first card is about to turn
    const std::string judging = waitFor(kFirstDeal + kPlayAfterDeal) + tapOn(pairs[0].first) +
                                waitFor(kBetweenTaps) + tapOn(pairs[0].second) + waitFor(0.5);
    const std::string banner = judging + waitFor(kPerPair - 0.5 - kBetweenTaps) + tapOn(pairs[1].first) +
                               waitFor(kBetweenTaps) + tapOn(pairs[1].second) + waitFor(kJudge + 0.5);
    struct Moment {
        const char* name;
        std::string script;
    } moments[] = {
        {"before the deal", waitFor(1.1)}, {"preview", preview}, {"judging", judging}, {"banner", banner}};
    struct Way {
        const char* input;
        const char* screen;
    } ways[] = {{"tap 70 700\n", "SceneMenu"},
                {"tap 954 700\n", "SceneDialogGame"},
                {"key back\n", "SceneDialogGame"}};
    for (const Moment& m : moments)
        for (const Way& w : ways) {
            RunLog r = runMemory("memory-leave", m.script + w.input + waitFor(2.0));
            ASSERT_EQ(r.exitCode, 0) << r.output;
            auto s = scenes(r);
            ASSERT_EQ(s.size(), 2u) << m.name << " " << w.input << "nothing else may open afterwards";
            EXPECT_TRUE(s[1].has(quoted("to", w.screen))) << m.name << ": " << s[1].line;
            EXPECT_TRUE(s[1].has("\"fade\":0.5")) << s[1].line;
            const double left = s[1].t;
            for (const char* sound : {"sfx/kartu_open", "sfx/kartu_back", "sfx/star", "sfx/win1", "sfx/win2"})
                EXPECT_EQ(effectsFrom(r, sound, left + 1.0 / 120), 0u) << m.name << " " << w.input << sound;
            EXPECT_EQ(effectsFrom(r, "sfx/touch", left), 1u) << m.name;
            // The game music stopped and the main theme came back with the leaving.
            auto stops = r.find({quoted("op", "stopMusic")});
            ASSERT_FALSE(stops.empty());
            EXPECT_NEAR(stops.back().t, left, 1e-6);
            ASSERT_FALSE(music(r, "sfx/theme").empty()) << m.name;
        }
}
