// The day care's brushing screen, played through the runner: strokes per bit of dirt, the brush
// and its two looping sounds, the reward and the way back to the bath.
#include "test_game_daycare_fixture.h"

using namespace daycaretest;

namespace {

std::string bit(int i) {
    return "dirt" + std::to_string(i + 1);
}

RunLog runBrushing(const std::string& name, const std::string& script) {
    return runDayCare(name, "wait 1.0\n" + script, "SceneGameDayCare2");
}

}  // namespace

TEST(DayCareBrushing, EachBitTakesFiftyOneStrokesTheFirstUnderTheBristlesFirst) {
    // Bits 1 and 2 lie together under the bristles aimed at bit 2: bit 1 is brushed first.
    std::string s = at("down", kBrushGrip) + moves(brushAim(1), 50) + "dump fifty.json\n" +
                    moves(brushAim(1), 1) + "dump done1.json\n" + moves(brushAim(1), 51) +
                    "dump done2.json\nup\n";
    RunLog r = runBrushing("brush-strokes", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump fifty = dumpOf(r, "fifty.json"), done1 = dumpOf(r, "done1.json"), done2 = dumpOf(r, "done2.json");
    EXPECT_EQ(fifty.opacity(bit(0)), 5);
    EXPECT_EQ(fifty.tag(bit(0)), 1);
    EXPECT_EQ(fifty.opacity(bit(1)), 255);
    EXPECT_EQ(done1.opacity(bit(0)), 0);
    EXPECT_EQ(done1.tag(bit(0)), 0);
    EXPECT_EQ(done1.opacity(bit(1)), 255);
    EXPECT_EQ(done2.opacity(bit(1)), 0);
    EXPECT_EQ(done2.tag(bit(1)), 0);
    // Foam puffed up while brushing.
    EXPECT_GT(r.find({"\"kind\":\"audio\"", quoted("name", "sfx/umpluk")}).size(), 0u);
}

TEST(DayCareBrushing, ADragThatStartsOffTheBrushDoesNotMoveIt) {
    RunLog r =
        runBrushing("brush-off", at("down", {500, 650}) + moves(brushAim(0), 5) + "dump off.json\nup\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump d = dumpOf(r, "off.json");
    EXPECT_EQ(d.num("brush", "x"), 818);
    EXPECT_EQ(d.num("brush", "y"), 308);
    EXPECT_EQ(d.opacity(bit(0)), 255);
}

TEST(DayCareBrushing, LiftingStopsBothLoopsWhichStartAgainOnTheNextContact) {
    std::string s = at("down", kBrushGrip) + moves(brushAim(3), 3) + "up\nwait 0.2\ndump rest.json\n";
    // The brush now rests at (904, 288); a drag off the dirt starts no sound, on the dirt it does.
    s += at("down", {904, 330}) + moves({904, 600}, 3) + "dump quiet.json\n" + moves(brushAim(3), 2) + "up\n";
    RunLog r = runBrushing("brush-loops", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto rubs = effects(r, "sfx/gosok"), foams = effects(r, "sfx/umpluk");
    ASSERT_EQ(rubs.size(), 2u);
    ASSERT_EQ(foams.size(), 2u);
    for (const auto& e : {rubs[0], foams[0]}) {
        EXPECT_TRUE(e.has("\"loop\":true"));
        ASSERT_EQ(stops(r, idOf(e)).size(), 1u);
        EXPECT_LT(stops(r, idOf(e))[0].t, rubs[1].t);
    }
    Dump rest = dumpOf(r, "rest.json");
    EXPECT_EQ(rest.num("brush", "x"), 904);
    EXPECT_EQ(rest.num("brush", "y"), 288);
    EXPECT_EQ(rest.num("brush", "actions"), 1) << "the idle pulse";
    EXPECT_TRUE(loopsLeft(r).empty());
}

TEST(DayCareBrushing, EightCleanBitsPraiseAndRebuildTheBathWithTheBrushingDone) {
    std::string s = brushAll() + "wait 0.1\ndump finished.json\nwait 1.7\ndump praise.json\nwait 1.5\n" +
                    "wait 0.6\n" + at("tap", kBrushButton) + "wait 1.0\n";
    RunLog r = runBrushing("brush-finish", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto stars = effects(r, "sfx/star");
    ASSERT_EQ(stars.size(), 1u);
    const double end = stars[0].t;
    // Both loops stop at the end, the brush leaves, a praise comes 1.8 s later.
    EXPECT_TRUE(loopsLeft(r).empty());
    Dump finished = dumpOf(r, "finished.json");
    EXPECT_EQ(finished.num("brush", "actions"), 1);
    const auto wins = r.find({"\"kind\":\"audio\"", "sfx/win"});
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_NEAR(wins[0].t - end, 1.8, 0.03);
    EXPECT_EQ(dumpOf(r, "praise.json").count("praise"), 1);
    // 1.25 s of praise later the bath is back, built directly.
    const auto all = scenes(r);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[1].has(quoted("to", "SceneGameDayCare1")));
    EXPECT_FALSE(all[1].has("fade"));
    EXPECT_NEAR(all[1].t - end, 3.05, 0.05);
    // With the brushing done, the brush button does not lead to brushing again.
    EXPECT_EQ(effects(r, "sfx/title_bermain4b").size(), 1u);
}

TEST(DayCareBrushing, BackReturnsToTheBathWithoutTheBrushingDone) {
    // Half a bit brushed, then back: the bath's brush button still leads to brushing.
    std::string s = at("down", kBrushGrip) + moves(brushAim(0), 20) + "up\n" + "tap 954 700\nwait 1.2\n" +
                    at("tap", kBrushButton) + "wait 1.0\ndump again.json\n";
    RunLog r = runBrushing("brush-back", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto all = scenes(r);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[1].has(quoted("to", "SceneGameDayCare1")));
    EXPECT_TRUE(all[2].has(quoted("to", "SceneGameDayCare2")));
    // A fresh brushing screen: every bit dirty again.
    EXPECT_EQ(dumpOf(r, "again.json").opacity(bit(0)), 255);
}
