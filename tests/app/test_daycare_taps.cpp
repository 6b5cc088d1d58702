// The day care played the way a child finds its corners: quick taps on the tools panel's
// buttons (twice on one, one then another, while the panel slides), each followed by an
// ordinary play-through that must still end with the photo and the results; and the shower,
// which must leave the screen and sound whenever it rinses.
#include "games/SceneGameDayCare1.h"
#include "in_process_world.h"
#include "services/CustomVar.h"
#include "test_game_daycare_fixture.h"

using namespace daycaretest;

namespace {

std::string press(daycare::Point p) {
    return at("tap", p) + "wait 0.6\n";
}

std::string gap(double seconds) {
    return "wait " + std::to_string(seconds) + "\n";
}

// --- The rest of the game, from the state the first tap that acts leaves it in ---

// A stage's rubs with the finger lifted half-way and the stage's button tapped again, as a
// child does: the button must not act a second time in its stage.
std::string rubs(daycare::Point button, daycare::Point rest, int perSpot) {
    std::string s = "wait 1.1\n" + at("down", rest);
    for (int k = 0; k < 7; ++k) s += moves(spot(k), perSpot);
    s += "up\n" + at("tap", button) + "wait 0.6\n" + at("down", rest);
    for (int k = 7; k < kSpots; ++k) s += moves(spot(k), perSpot);
    return s + "up\nwait 1.2\n";
}
const std::string kSoapRubs = rubs(kSoapButton, kSoapRest, 3);
const std::string kTowelRubs = rubs(kTowelButton, kTowelRest, 9);
const std::string kBrushing = "wait 1.2\n" + brushAll() + "wait 4.0\n";
const std::string kPhoto = [] {
    std::string s = at("tap", kClothesButton) + "wait 1.1\n";
    for (daycare::Point b : {kHatButton, kGlassesButton, kTieButton, kGlovesButton}) s += press(b);
    return s + "wait 0.6\n" + at("tap", kPhotoButton) + "wait 2.7\ndump end.json\n";
}();
// The clothes button was the first: the dress-up panel is in, the tools panel away.
const std::string kPhotoOnly = kPhoto.substr(kPhoto.find('\n') + 1);

const std::string kAfterTowel = kTowelRubs + at("tap", kBrushButton) + kBrushing + kPhoto;
const std::string kAfterSoap = kSoapRubs + showerStage() + at("tap", kTowelButton) + kAfterTowel;
const std::string kAfterBrush = kBrushing + at("tap", kSoapButton) + kSoapRubs + showerStage() +
                                at("tap", kTowelButton) + kTowelRubs + kPhoto;

const daycare::Point kSoap = kSoapButton, kBrush = kBrushButton, kTowel = kTowelButton,
                     kClothes = kClothesButton;

struct TapCase {
    const char* name;
    std::string before;  // how far the game has come when the taps start
    std::vector<daycare::Point> taps;
    double gapSeconds;        // between two taps
    const std::string& then;  // the play-through from the first tap that acts
};

TEST(DayCareTaps, NoQuickTapsOnThePanelLeaveTheGameUnfinishable) {
    const std::string fresh = "wait 1.2\n";
    const std::string rinsed = fresh + at("tap", kSoapButton) + kSoapRubs + showerStage();
    const TapCase cases[] = {
        {"soap-soap-0", fresh, {kSoap, kSoap}, 0, kAfterSoap},
        {"soap-soap-0.3", fresh, {kSoap, kSoap}, 0.3, kAfterSoap},
        {"soap-soap-0.5", fresh, {kSoap, kSoap}, 0.5, kAfterSoap},
        {"soap-soap-0.6", fresh, {kSoap, kSoap}, 0.6, kAfterSoap},
        {"soap-x3-0.3", fresh, {kSoap, kSoap, kSoap}, 0.3, kAfterSoap},
        {"clothes-clothes-0.3", fresh, {kClothes, kClothes}, 0.3, kPhotoOnly},
        {"clothes-clothes-0.5", fresh, {kClothes, kClothes}, 0.5, kPhotoOnly},
        {"clothes-clothes-0.6", fresh, {kClothes, kClothes}, 0.6, kPhotoOnly},
        {"clothes-soap-0.2", fresh, {kClothes, kSoap}, 0.2, kPhotoOnly},
        {"clothes-soap-0.5", fresh, {kClothes, kSoap}, 0.5, kPhotoOnly},
        {"soap-clothes-0.2", fresh, {kSoap, kClothes}, 0.2, kAfterSoap},
        {"soap-clothes-0.55", fresh, {kSoap, kClothes}, 0.55, kAfterSoap},
        {"soap-brush-0.4", fresh, {kSoap, kBrush}, 0.4, kAfterSoap},
        {"brush-soap-0.2", fresh, {kBrush, kSoap}, 0.2, kAfterBrush},
        {"clothes-brush-0.3", fresh, {kClothes, kBrush}, 0.3, kPhotoOnly},
        {"brush-brush-0.1", fresh, {kBrush, kBrush}, 0.1, kAfterBrush},
        {"soap-while-opening", "wait 0.3\n", {kSoap, kSoap}, 0.3, kAfterSoap},
        {"towel-towel-0", rinsed, {kTowel, kTowel}, 0, kAfterTowel},
        {"towel-towel-0.5", rinsed, {kTowel, kTowel}, 0.5, kAfterTowel},
        {"towel-towel-0.6", rinsed, {kTowel, kTowel}, 0.6, kAfterTowel},
        {"towel-clothes-0.3", rinsed, {kTowel, kClothes}, 0.3, kAfterTowel},
        {"towel-brush-0.45", rinsed, {kTowel, kBrush}, 0.45, kAfterTowel},
        {"towel-soap-brush-0.2", rinsed, {kTowel, kSoap, kBrush}, 0.2, kAfterTowel},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string taps;
        for (size_t i = 0; i < c.taps.size(); ++i)
            taps += (i ? gap(c.gapSeconds) : "") + at("tap", c.taps[i]);
        RunLog r = runDayCare(std::string("taps-") + c.name, c.before + taps + c.then);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(dumpOf(r, "end.json").screen(), "SceneResults");
        EXPECT_EQ(r.find({quoted("to", "SceneResults")}).size(), 1u);
        EXPECT_EQ(effects(r, "sfx/photo").size(), 1u);
        EXPECT_TRUE(loopsLeft(r).empty());
    }
}

// The shower's last rinse, with it held wherever the finger left it.
class DayCareShower : public InProcessWorld {};

TEST_F(DayCareShower, LeavesTheScreenFromWhereverItFinishedRinsing) {
    for (float x : {345.0f, 476.0f, 704.0f, 900.0f}) {
        SCOPED_TRACE(x);
        CustomVar::bsabun = 1;
        CustomVar::bShower = CustomVar::bhanduk = CustomVar::bsikat = CustomVar::habisgosokgigi = 0;
        eng::Director::get().runWithScene(ScreenRegistry::create("SceneGameDayCare1"));
        eng::Director::get().step(kFrame);
        auto* bath = running<SceneGameDayCare1>();
        ASSERT_NE(bath, nullptr);
        // Every spot rinsed but the last, which takes its final rubs here.
        for (int k = 0; k < SceneGameDayCare1::kSpots - 1; ++k) bath->foam[k]->setTag(0);
        bath->finishedSpots = SceneGameDayCare1::kSpots - 1;
        bath->heldTool = SceneGameDayCare1::kShower;
        bath->heldNode = bath->shower;
        bath->shower->stopAllActions();
        bath->shower->setPosition(x, 300);
        bath->currentSpot = SceneGameDayCare1::kSpots - 1;
        while (!CustomVar::bShower) bath->ProsesHilang();
        for (int i = 0; i < 90; ++i) eng::Director::get().step(kFrame);
        EXPECT_GE(bath->shower->getBoundingBox().minX(), 1024);
        EXPECT_FALSE(bath->frozen);
    }
}

TEST(DayCareTaps, TheShowerSoundsOnEveryDragOverTheLambAndStopsWhenTheFingerLifts) {
    // Picked up once, then dragged twice more from an empty corner of the screen.
    const daycare::Point corner{300, 700};
    std::string s =
        "wait 1.2\n" + soapStage() + at("down", kShowerGrip) + moves(showerAim(0), 3) + "up\nwait 0.2\n";
    for (int drag = 0; drag < 2; ++drag)
        s += at("down", corner) + moves(showerAim(1 + drag), 3) + "up\nwait 0.2\n";
    RunLog r = runDayCare("taps-shower-sound", s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto water = effects(r, "sfx/air");
    ASSERT_EQ(water.size(), 3u);
    for (const auto& e : water) {
        EXPECT_TRUE(e.has("\"loop\":true")) << e.line;
        EXPECT_EQ(stops(r, idOf(e)).size(), 1u) << "stopped when the finger lifts: " << e.line;
    }
    EXPECT_TRUE(loopsLeft(r).empty());
}

}  // namespace
