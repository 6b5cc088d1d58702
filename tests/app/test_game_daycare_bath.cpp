// The day care's bath, played through the runner: the soap, the shower and the towel, their
// rub counts, sounds and limits, the tools panel, and the rebuild after brushing.
#include <optional>

#include "eng/image.h"
#include "test_game_daycare_fixture.h"

using namespace daycaretest;

namespace {

std::string dirt(int k) {
    return "dirt" + std::to_string(k);
}
std::string foam(int k) {
    return "foam" + std::to_string(k);
}
std::string water(int k) {
    return "water" + std::to_string(k);
}

}  // namespace

TEST(DayCareBath, EachSpotTakesThreeSoapFifteenShowerAndNineTowelRubs) {
    // Spot 0 alone lies under the finger at its middle, so every move there rubs spot 0 until
    // it is done, and none after.
    std::string s = "wait 1.2\n" + at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest);
    s += moves(spot(0), 2) + "dump soap2.json\n" + moves(spot(0), 1) + "dump soap3.json\n" +
         moves(spot(0), 1) + "dump soap4.json\n";
    for (int k = 1; k < kSpots; ++k) s += moves(spot(k), 3);
    s += "up\nwait 1.2\ndump soapDone.json\n" + at("down", kShowerGrip);
    s += moves(showerAim(0), 14) + "dump shower14.json\n" + moves(showerAim(0), 1) + "dump shower15.json\n";
    for (int k = 1; k < kSpots; ++k) s += moves(showerAim(k), 15);
    s += "up\nwait 1.2\ndump showerDone.json\n" + at("tap", kTowelButton) + "wait 1.1\n" +
         at("down", kTowelRest);
    s += moves(spot(0), 8) + "dump towel8.json\n" + moves(spot(0), 1) + "dump towel9.json\n";
    for (int k = 1; k < kSpots; ++k) s += moves(spot(k), 9);
    s += "up\nwait 1.2\ndump towelDone.json\n";
    RunLog r = runDayCare("daycare-rubs", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    Dump soap2 = dumpOf(r, "soap2.json"), soap3 = dumpOf(r, "soap3.json"), soap4 = dumpOf(r, "soap4.json");
    EXPECT_EQ(soap2.opacity(dirt(0)), 75);
    EXPECT_EQ(soap2.opacity(foam(0)), 150);
    EXPECT_EQ(soap2.tag(dirt(0)), 1);
    EXPECT_EQ(soap3.opacity(dirt(0)), 0);
    EXPECT_EQ(soap3.opacity(foam(0)), 225);
    EXPECT_EQ(soap3.tag(dirt(0)), 0);
    // The fourth move finds nothing left to rub: every other spot is still untouched.
    for (int k = 1; k < kSpots; ++k) EXPECT_EQ(soap4.opacity(dirt(k)), 225) << k;

    Dump shower14 = dumpOf(r, "shower14.json"), shower15 = dumpOf(r, "shower15.json");
    EXPECT_EQ(shower14.opacity(foam(0)), 15);
    EXPECT_EQ(shower14.opacity(water(0)), 210);
    EXPECT_EQ(shower14.tag(foam(0)), 1);
    EXPECT_EQ(shower15.opacity(foam(0)), 0);
    EXPECT_EQ(shower15.opacity(water(0)), 225);
    EXPECT_EQ(shower15.tag(foam(0)), 0);
    // Rinsing lets bubbles rise from the spot.
    EXPECT_GT(shower15.count("bubble"), 0);

    Dump towel8 = dumpOf(r, "towel8.json"), towel9 = dumpOf(r, "towel9.json");
    EXPECT_EQ(towel8.opacity(water(0)), 25);
    EXPECT_EQ(towel8.tag(water(0)), 1);
    EXPECT_EQ(towel9.opacity(water(0)), 0);
    EXPECT_EQ(towel9.tag(water(0)), 0);

    // Each stage ended with all fifteen spots, a bleat, a star and a sparkle on every spot.
    for (const char* f : {"soapDone.json", "showerDone.json", "towelDone.json"}) {
        Dump d = dumpOf(r, f);
        for (int k = 0; k < kSpots; ++k) {
            if (std::string(f) == "soapDone.json") {
                EXPECT_EQ(d.tag(dirt(k)), 0) << f << k;
            }
            if (std::string(f) == "showerDone.json") {
                EXPECT_EQ(d.tag(foam(k)), 0) << f << k;
            }
            if (std::string(f) == "towelDone.json") {
                EXPECT_EQ(d.tag(water(k)), 0) << f << k;
            }
        }
    }
    EXPECT_EQ(effects(r, "sfx/domba").size(), 3u);
    EXPECT_EQ(effects(r, "sfx/star").size(), 3u);
}

TEST(DayCareBath, AFinishedLayerIsSkippedForTheNextSpotUnderTheTool) {
    // (497, 461) lies on both spot 0 and spot 11: spot 0 comes first, then spot 11.
    const daycare::Point both{497, 461};
    std::string s = "wait 1.2\n" + at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest);
    s += moves(both, 3) + "dump three.json\n" + moves(both, 3) + "dump six.json\n";
    RunLog r = runDayCare("daycare-skip", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump three = dumpOf(r, "three.json"), six = dumpOf(r, "six.json");
    EXPECT_EQ(three.tag(dirt(0)), 0);
    EXPECT_EQ(three.opacity(dirt(11)), 225);
    EXPECT_EQ(six.tag(dirt(11)), 0);
    EXPECT_EQ(six.opacity(foam(11)), 225);
}

TEST(DayCareBath, LiftingTheFingerStopsTheRubSoundAndTheNextDragMovesTheSameTool) {
    std::string s = "wait 1.2\n" + at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest) +
                    moves(spot(3), 2) + "up\nwait 0.2\ndump lifted.json\n";
    // The next drag starts far from the soap, on the bare wall.
    s += at("down", {300, 700}) + moves(spot(5), 2) + "dump dragged.json\nup\n";
    RunLog r = runDayCare("daycare-lift", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto rubs = effects(r, "sfx/gosok");
    ASSERT_EQ(rubs.size(), 2u) << "one rub sound per drag";
    EXPECT_TRUE(rubs[0].has("\"loop\":true"));
    ASSERT_EQ(stops(r, idOf(rubs[0])).size(), 1u);
    EXPECT_LT(stops(r, idOf(rubs[0]))[0].t, rubs[1].t);
    Dump lifted = dumpOf(r, "lifted.json");
    EXPECT_EQ(lifted.num("soap", "x"), kSoapRest.x);
    EXPECT_EQ(lifted.num("soap", "y"), kSoapRest.y);
    Dump dragged = dumpOf(r, "dragged.json");
    EXPECT_EQ(dragged.num("soap", "x"), spot(5).x);
    EXPECT_EQ(dragged.num("soap", "y"), spot(5).y);
    EXPECT_LT(dragged.opacity(dirt(5)), 225);
    EXPECT_TRUE(loopsLeft(r).empty());
}

TEST(DayCareBath, TheShowerKeepsBelowItsLimitAndPoursWhileHeld) {
    std::string s = "wait 1.2\n" + soapStage() + at("down", kShowerGrip) + moves({600, 760}, 2) +
                    "dump high.json\n" + moves({600, 600}, 2) + "dump low.json\nup\nwait 0.1\n";
    RunLog r = runDayCare("daycare-shower", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(dumpOf(r, "high.json").num("shower", "y"), 330);
    EXPECT_EQ(dumpOf(r, "low.json").num("shower", "y"), 600 - 430);
    auto water = effects(r, "sfx/air");
    ASSERT_EQ(water.size(), 1u);
    EXPECT_TRUE(water[0].has("\"loop\":true"));
    EXPECT_EQ(stops(r, idOf(water[0])).size(), 1u);
}

TEST(DayCareBath, BrushAndTowelCannotBeReachedWhileThePanelIsAway) {
    // Soap stage: the panel has slid out; taps where the brush and towel buttons were do nothing.
    std::string s = "wait 1.2\n" + at("tap", kSoapButton) + "wait 1.1\n" + at("tap", kBrushButton) +
                    at("tap", kTowelButton) + "wait 0.6\ndump soap.json\n";
    // Shower stage: still away.
    s += at("down", kSoapRest);
    for (int k = 0; k < kSpots; ++k) s += moves(spot(k), 3);
    s +=
        "up\nwait 1.2\n" + at("tap", kBrushButton) + at("tap", kTowelButton) + "wait 0.6\ndump shower.json\n";
    RunLog r = runDayCare("daycare-panel", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(scenes(r).size(), 1u) << "the brush button must not have left for brushing";
    for (const char* f : {"soap.json", "shower.json"}) {
        Dump d = dumpOf(r, f);
        EXPECT_EQ(d.screen(), "SceneGameDayCare1");
        EXPECT_EQ(d.num("buttonBrush", "x"), -229) << f;
        EXPECT_FALSE(d.visible("towel")) << f;
    }
}

TEST(DayCareBath, ComingBackFromBrushingRebuildsTheBathWithItsStagesCleanAndNoTitle) {
    // Soap and shower done, the towel still to come; the child goes to brush and comes back.
    std::string s = "set bsabun 1\nset bShower 1\nstart SceneGameDayCare1\nwait 1.2\n" +
                    at("tap", kBrushButton) + "wait 1.6\ntap 954 700\nwait 1.2\ndump back.json\n";
    RunLog r = runDayCare("daycare-return", s, "SceneMenu");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto all = scenes(r);
    ASSERT_GE(all.size(), 2u);
    EXPECT_TRUE(all[all.size() - 2].has(quoted("to", "SceneGameDayCare2")));
    EXPECT_TRUE(all.back().has(quoted("to", "SceneGameDayCare1")));
    EXPECT_FALSE(all.back().has("fade"));
    EXPECT_EQ(effects(r, "sfx/title_bermain4a").size(), 1u) << "the title only on the first bath";

    Dump d = dumpOf(r, "back.json");
    for (int k = 0; k < kSpots; ++k) {
        EXPECT_EQ(d.opacity(dirt(k)), 0) << k;
        EXPECT_EQ(d.opacity(foam(k)), 0) << k;
        EXPECT_EQ(d.opacity(water(k)), 225) << k;
        EXPECT_EQ(d.tag(water(k)), 1) << k;
    }
    // The panel came back in, with the towel ready.
    EXPECT_EQ(d.num("buttonTowel", "x"), 71);
}

// --- Tints ---

namespace {

// Mean brightness of a 40 x 40 patch round a design point of a screenshot.
double brightness(const eng::Image& im, daycare::Point p) {
    double sum = 0;
    int n = 0;
    for (int y = int(768 - p.y) - 20; y < int(768 - p.y) + 20; ++y)
        for (int x = int(p.x) - 20; x < int(p.x) + 20; ++x) {
            const uint8_t* px = &im.rgba[(size_t(y) * im.width + x) * 4];
            sum += px[0] + px[1] + px[2];
            ++n;
        }
    return sum / n;
}

}  // namespace

TEST(DayCareBath, ToolButtonsAreGreyWhenDoneOrNotYetAndLightWhenTheyBecomeAvailable) {
    std::string s = "wait 1.2\nshot start.png\n" + soapStage() + showerStage() + "shot rinsed.png\n" +
                    towelStage() + "shot dried.png\n" + at("tap", kBrushButton) + "wait 1.2\n" + brushAll() +
                    "wait 4.0\n" + "shot brushed.png\n";
    RunLog r = runDayCare("daycare-tints", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto shot = [&](const char* name) {
        std::optional<eng::Image> im = eng::loadImageFile(r.dir + "/" + name);
        EXPECT_TRUE(im && im->valid()) << name;
        return im ? *im : eng::Image{};
    };
    const eng::Image start = shot("start.png"), rinsed = shot("rinsed.png"), dried = shot("dried.png"),
                     brushed = shot("brushed.png");
    ASSERT_TRUE(start.valid() && rinsed.valid() && dried.valid() && brushed.valid());
    // Grey (100) against white (255) or light (225): well under half as bright.
    EXPECT_LT(brightness(rinsed, kSoapButton), 0.5 * brightness(start, kSoapButton)) << "soap done";
    EXPECT_LT(brightness(start, kTowelButton), 0.55 * brightness(rinsed, kTowelButton)) << "towel not yet";
    EXPECT_LT(brightness(dried, kTowelButton), 0.55 * brightness(rinsed, kTowelButton)) << "towel done";
    EXPECT_LT(brightness(dried, kClothesButton), 0.55 * brightness(brushed, kClothesButton))
        << "clothes ready";
    EXPECT_LT(brightness(brushed, kBrushButton), 0.5 * brightness(start, kBrushButton)) << "brushing done";
}
