// The day care's dress-up and photo, a whole day care played as a child would, and leaving
// both screens at any moment.
#include "test_game_daycare_fixture.h"

using namespace daycaretest;

namespace {

// Open the dress-up panel on a fresh bath screen (the clothes button responds there).
const std::string kOpenDressUp = "wait 1.2\n" + at("tap", kClothesButton) + "wait 1.1\n";

// A press that lets the button's bounce finish before the next one.
std::string press(daycare::Point p) {
    return at("tap", p) + "wait 0.6\n";
}

// Assumes a one-digit variant right before a four-character extension: "Topi3.png" has 9
// characters, so index 9 - 5 = 4 is the "3". An empty path, which image() gives for a missing node
// or one without an image, stays "" and so matches no expected digit.
std::string variant(const std::string& image) {
    // ".../Topi3.png" -> 3
    return image.empty() ? "" : image.substr(image.size() - 5, 1);
}

}  // namespace

// One run holds all five rounds, with a dump after each round of four presses. The fifth round is
// what proves the wrap: it must show variant 1 again.
TEST(DayCareDressUp, EachButtonCyclesItsFourVariantsOntoTheLamb) {
    std::string s = kOpenDressUp;
    for (int i = 1; i <= 5; ++i)
        s += press(kHatButton) + press(kGlassesButton) + press(kTieButton) + press(kGlovesButton) +
             "dump press" + std::to_string(i) + ".json\n";
    RunLog r = runDayCare("dressup-cycle", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    struct Want {
        daycare::Point hat, glasses, tie, shoes;
    };
    for (int i = 1; i <= 5; ++i) {
        Dump d = dumpOf(r, "press" + std::to_string(i) + ".json");
        const int v = (i - 1) % 4 + 1;  // 1, 2, 3, 4, 1
        const std::string n = std::to_string(v);
        EXPECT_EQ(variant(d.image("hat")), n) << i;
        EXPECT_EQ(variant(d.image("glasses")), n) << i;
        EXPECT_EQ(variant(d.image("tie")), n) << i;
        EXPECT_EQ(variant(d.image("shoes")), n) << i;
        // By this dump the hat was tapped four presses of 0.6 s ago, about 2.4 s, so the tight
        // tolerance compares a settled scale. Variant 4 is the one hat worn at 0.9.
        EXPECT_NEAR(d.num("hat", "scaleX"), v == 4 ? 0.9 : 1.0, 1e-6) << i;
        // Variants count from 1 and the table from 0, so variant 4 reads entry 3. The shoes have a
        // place of their own for each variant.
        EXPECT_NEAR(d.num("shoes", "x"), daycare::kShoesPlaces[v - 1].position.x, 1e-3) << i;
        EXPECT_TRUE(d.visible("glasses"));
        EXPECT_TRUE(d.visible("tie"));
        EXPECT_TRUE(d.visible("shoes"));
        // The gloves button shows exactly one glove sheet: its own.
        for (int g = 1; g <= 4; ++g)
            EXPECT_EQ(d.visible("gloves" + std::to_string(g)), g == v) << i << " " << g;
    }
}

// Each dump compares the sheet rectangle of every glove with the lamb's. The 0.0833 s wait, 5
// frames at 60 a second, aims the dumps at a sheet change; a change to the timing of the earlier
// steps can move the window off it and needs this wait tuned again.
TEST(DayCareDressUp, TheGloveSheetsRunInStepWithTheLamb) {
    // Frames round a change of sheet frame (every 12 frames), so a glove one frame behind shows.
    std::string s = kOpenDressUp + press(kGlovesButton) + "wait 0.0833\n";
    // Four dumps one frame apart span three frames, less than the 12 a sheet frame lasts, so at
    // most one change can fall among them.
    for (int i = 0; i < 4; ++i) s += "dump f" + std::to_string(i) + ".json\nwait 0.0167\n";
    RunLog r = runDayCare("dressup-step", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        Dump d = dumpOf(r, "f" + std::to_string(i) + ".json");
        // The pointer leads into the document held by d, so it is good only within this pass of
        // the loop.
        const rapidjson::Value* lamb = d.named("lamb");
        ASSERT_NE(lamb, nullptr);
        ASSERT_TRUE(lamb->HasMember("rect"));
        seen.insert((*lamb)["rect"].GetString());
        // One press shows a single glove sheet, yet all four are checked: a hidden sheet must keep
        // step too, or it would be out of step when a later press shows it.
        for (int g = 1; g <= 4; ++g) {
            const rapidjson::Value* glove = d.named("gloves" + std::to_string(g));
            ASSERT_NE(glove, nullptr);
            ASSERT_TRUE(glove->HasMember("rect")) << i;
            EXPECT_EQ(std::string((*glove)["rect"].GetString()), (*lamb)["rect"].GetString())
                << i << " " << g;
        }
    }
    // With a single rectangle in all the dumps, a glove running one frame late could still have
    // matched every time.
    EXPECT_EQ(seen.size(), 2u) << "the dumps straddle a change of frame";
}

TEST(DayCareDressUp, ThePhotoButtonPopsUpOnceAfterAllFourItems) {
    // Four presses of one button do not bring the photo button.
    std::string s = kOpenDressUp + press(kHatButton) + press(kHatButton) + press(kHatButton) +
                    press(kHatButton) + "dump hats.json\n" + press(kGlassesButton) + press(kTieButton) +
                    "dump three.json\n" + press(kGlovesButton) + "wait 0.6\ndump four.json\n" +
                    press(kHatButton) + press(kTieButton) + "wait 0.6\ndump again.json\n";
    RunLog r = runDayCare("dressup-photo", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Scale 0 is the button still hidden. The first dump follows four presses of one item and the
    // second six presses over three items, so counting presses instead of different items would
    // fail here.
    EXPECT_EQ(dumpOf(r, "hats.json").num("buttonShow", "scaleX"), 0);
    EXPECT_EQ(dumpOf(r, "three.json").num("buttonShow", "scaleX"), 0);
    Dump four = dumpOf(r, "four.json");
    // A lower bound rather than exactly 1, because the pulse is already running on the button.
    EXPECT_GT(four.num("buttonShow", "scaleX"), 0.9);
    EXPECT_EQ(four.num("buttonShow", "actions"), 1) << "the pulse, after its pop-in ended";
    // More presses do not pop it in again on top of the pulse.
    EXPECT_EQ(dumpOf(r, "again.json").num("buttonShow", "actions"), 1);
}

// The press at the end is the control: the same button works once the panel has arrived, so the
// earlier 0 is not just a dead button. Variant 1, not 2, also shows that the early tap was not
// counted later.
TEST(DayCareDressUp, TouchesDoNothingWhileThePanelSlidesIn) {
    // 0.4 s into the slide the hat button passes x 1010; then it has arrived.
    RunLog r =
        runDayCare("dressup-slide", "wait 1.2\n" + at("tap", kClothesButton) + "wait 0.4\ntap 1010 514\n" +
                                        "wait 0.5\ndump slid.json\n" + press(kHatButton) + "dump on.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(dumpOf(r, "slid.json").num("hat", "scaleX"), 0);
    EXPECT_EQ(variant(dumpOf(r, "on.json").image("hat")), "1");
}

TEST(DayCareDressUp, ThePhotoFlashesAndEndsOnTheResultsWithFiveStarsForTheDayCare) {
    std::string s = kOpenDressUp + press(kHatButton) + press(kGlassesButton) + press(kTieButton) +
                    press(kGlovesButton) + "wait 0.6\n" + at("tap", kPhotoButton) +
                    "wait 0.05\ndump flash.json\n" + "wait 3.0\ndump results.json\ntap 594 210\nwait 0.8\n";
    RunLog r = runDayCare("dressup-results", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Dump flash = dumpOf(r, "flash.json");
    EXPECT_GT(flash.opacity("flash"), 0);
    // Taking the photo must end the pulse, so no action is left on the button.
    EXPECT_EQ(flash.num("buttonShow", "actions"), 0);

    const auto camera = effects(r, "sfx/photo");
    ASSERT_EQ(camera.size(), 1u);
    const auto all = scenes(r);
    ASSERT_GE(all.size(), 3u);
    const auto& results = all[1];
    EXPECT_TRUE(results.has(quoted("to", "SceneResults")));
    EXPECT_TRUE(results.has("\"fade\":0.5"));
    // The start of the flash is worked out from the scene change, taken as 2.0 s after it. With
    // the results at 12.0 the flash began at 10.0 and the camera is due at 10.5, that is 1.5 s
    // before the results.
    EXPECT_NEAR(camera[0].t - (results.t - 2.0), 0.5, 0.03) << "the camera sounds 0.5 s into the flash";
    // Five stars, and replay opens the day care again.
    EXPECT_EQ(effects(r, "sfx/result5").size(), 1u);
    EXPECT_TRUE(dumpOf(r, "results.json").hasImage("gfx/DialogResults/Expression5.png"));
    EXPECT_TRUE(all[2].has(quoted("to", "SceneGameDayCare1")));
}

// --- A whole day care, as a child plays it ---

TEST(DayCare, AChildBathesBrushesDressesAndTakesThePhoto) {
    std::string s = "wait 1.2\n" + soapStage() + showerStage() + towelStage();
    // Bath done, brushing not: the clothes button does not respond.
    s += "dump bathed.json\n" + at("tap", kClothesButton) + "wait 0.7\ndump noClothes.json\n";
    // The bath is rebuilt about 3.05 s after the last bit is clean, so waiting 4.0 s leaves the
    // new screen nearly a second before the dump and the tap on the clothes button.
    s += at("tap", kBrushButton) + "wait 1.2\n" + brushAll() + "wait 4.0\ndump clean.json\n";
    s += at("tap", kClothesButton) + "wait 1.1\n" + press(kHatButton) + press(kGlassesButton) +
         press(kTieButton) + press(kGlovesButton) + "wait 0.6\n" + at("tap", kPhotoButton) + "wait 2.7\n";
    RunLog r = runDayCare("daycare-play", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::vector<std::string> order;
    for (const auto& e : scenes(r)) {
        rapidjson::Document d;
        d.Parse(e.line.c_str());
        order.push_back(d["to"].GetString());
    }
    // The whole list is compared, so an extra or repeated scene change fails as well as a wrong
    // order. The bath stands in it twice because brushing returns to it.
    EXPECT_EQ(order, (std::vector<std::string>{"SceneGameDayCare1", "SceneGameDayCare2", "SceneGameDayCare1",
                                               "SceneResults"}));
    EXPECT_EQ(effects(r, "sfx/title_bermain4a").size(), 1u);
    EXPECT_EQ(effects(r, "sfx/result5").size(), 1u);

    Dump bathed = dumpOf(r, "bathed.json");
    EXPECT_EQ(bathed.tag("buttonClothes"), 0);
    // The panel is still at its waiting place 0.7 s after the tap, so the tap did not start the
    // slide.
    EXPECT_EQ(dumpOf(r, "noClothes.json").num("panelDressUp1", "x"), 1233);
    // Rebuilt after brushing with everything done: clean, and the clothes button responds.
    Dump clean = dumpOf(r, "clean.json");
    for (int k = 0; k < kSpots; ++k) {
        const std::string n = std::to_string(k);
        // Opacities are not negative, so the sum is 0 only when all three are. A missing node
        // gives -1, but num() has then already failed the test.
        EXPECT_EQ(clean.opacity("dirt" + n) + clean.opacity("foam" + n) + clean.opacity("water" + n), 0) << k;
    }
    EXPECT_EQ(clean.tag("buttonClothes"), 1);
    EXPECT_TRUE(loopsLeft(r).empty());
}

// --- Leaving at any moment ---

// The soap stage up to its last rub, the finger still down while the soap goes home.
const std::string kSoapToTheLastRub = [] {
    // Same rubs as soapStage(), but without its closing "up" and 1.2 s wait, so the script stops
    // inside the end of the stage. It is built at static initialization and relies on the
    // fixture's points being defined earlier in this same source file.
    std::string s = at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest);
    for (int k = 0; k < kSpots; ++k) s += moves(spot(k), 3);
    return s + "wait 0.2\n";
}();

TEST(DayCare, HomeAndBackLeaveBothScreensAtAnyMomentWithNoLoopLeft) {
    // `script` brings the screen to the moment and `leave` is the input that ends it. The waits
    // choose the moment: 1.9 s after brushing falls between the praise at 1.8 s and the rebuild at
    // 3.05 s, and 0.3 s into the flash comes before the camera at 0.5 s.
    struct Case {
        const char* name;
        std::string start, script, leave, to;
    } cases[] = {
        {"soaping-back", "SceneGameDayCare1",
         "wait 1.2\n" + at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest) + moves(spot(0), 2),
         "key back\n", "SceneDialogGame"},
        {"soaping-home", "SceneGameDayCare1",
         "wait 1.2\n" + at("tap", kSoapButton) + "wait 1.1\n" + at("down", kSoapRest) + moves(spot(0), 2),
         "tap 70 700\n", "SceneMenu"},
        {"rinsing-home", "SceneGameDayCare1",
         "wait 1.2\n" + soapStage() + at("down", kShowerGrip) + moves(showerAim(0), 3), "up\ntap 70 700\n",
         "SceneMenu"},
        {"stage-end-back", "SceneGameDayCare1", "wait 1.2\n" + kSoapToTheLastRub, "key back\n",
         "SceneDialogGame"},
        {"opening-back", "SceneGameDayCare1", "wait 0.1\n", "key back\n", "SceneDialogGame"},
        {"flash-home", "SceneGameDayCare1",
         kOpenDressUp + press(kHatButton) + press(kGlassesButton) + press(kTieButton) + press(kGlovesButton) +
             "wait 0.6\n" + at("tap", kPhotoButton) + "wait 0.3\n",
         "tap 70 700\n", "SceneMenu"},
        {"brushing-key", "SceneGameDayCare2", "wait 1.0\n" + at("down", kBrushGrip) + moves(brushAim(0), 3),
         "key back\n", "SceneGameDayCare1"},
        {"brushing-reward", "SceneGameDayCare2", "wait 1.0\n" + brushAll() + "wait 1.9\n", "key back\n",
         "SceneGameDayCare1"},
    };
    for (const Case& c : cases) {
        RunLog r = runDayCare(std::string("leave-") + c.name,
                              c.script + c.leave + "wait 0.7\ndump left.json\n", c.start);
        // An ASSERT ends the whole test, so the cases after a failed run are not played; the
        // checks below let the loop go on.
        ASSERT_EQ(r.exitCode, 0) << c.name << r.output;
        EXPECT_EQ(dumpOf(r, "left.json").screen(), c.to) << c.name;
        EXPECT_TRUE(loopsLeft(r).empty()) << c.name;
        // The start screen is logged as a scene change too, so this count works only while a
        // case's target differs from its start.
        EXPECT_EQ(r.find({quoted("to", c.to)}).size(), 1u) << c.name << ": left once";
    }
}
