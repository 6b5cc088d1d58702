// The drawing games as a user reaches and leaves them, through the real runner: from the menu
// to both games, the chooser's round trip with the coloring book, and every way out (home, the
// back key, back, OK after a capture) with its fade, from the opening and after a capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using apptest::quoted;
using RunLog = apptest::Run;
using apptest::scenes;

// The screens the run went to, in order, each with its fade ("" for a direct replacement).
struct Hop {
    std::string to;
    std::string fade;
};
std::vector<Hop> hops(const RunLog& r) {
    std::vector<Hop> out;
    for (const auto& e : scenes(r)) {
        auto field = [&](const std::string& key) {
            auto p = e.line.find("\"" + key + "\":");
            if (p == std::string::npos) return std::string();
            p += key.size() + 3;
            auto end = e.line.find_first_of(",}", p);
            std::string v = e.line.substr(p, end - p);
            if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
            return v;
        };
        out.push_back({field("to"), field("fade")});
    }
    return out;
}

std::string describe(const std::vector<Hop>& hs) {
    std::string s;
    for (const Hop& h : hs) s += h.to + (h.fade.empty() ? "" : "(" + h.fade + ")") + " ";
    return s;
}

TEST(DrawingFlows, ThePlayButtonLeadsToBothDrawingGames) {
    // Play, the first tile, close back to the chooser, the second tile.
    RunLog r = apptest::runPimmy("drawing-menu",
                                 "wait 1\ntap 750 259\nwait 1\ntap 300 490\nwait 1\ntap 890 633\nwait 1\n"
                                 "tap 512 490\nwait 1.5\nshot sticker.png\n",
                                 "--start SceneMenu");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto hs = hops(r);
    ASSERT_EQ(hs.size(), 5u) << describe(hs);
    EXPECT_EQ(hs[1].to, "SceneDialogGame");
    EXPECT_EQ(hs[2].to, "SceneGameColoringBookPilihGambar");
    EXPECT_EQ(hs[3].to, "SceneDialogGame");
    EXPECT_EQ(hs[3].fade, "0.2");
    EXPECT_EQ(hs[4].to, "SceneGameStickerBooks");
}

TEST(DrawingFlows, TheChooserAndTheColoringBookMakeARoundTrip) {
    // A tap between thumbnails does nothing; picture 3; choose-picture; the back key.
    RunLog r = apptest::runPimmy("drawing-roundtrip",
                                 "wait 0.7\ntap 387 365\nwait 0.3\ntap 762 480\ntap 262 480\nwait 1.5\n"
                                 "dump book.json\ntap 949 688\nwait 0.8\nkey back\nwait 0.5\n",
                                 "--start SceneGameColoringBookPilihGambar --strict-assets");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto hs = hops(r);
    ASSERT_EQ(hs.size(), 4u) << describe(hs);
    EXPECT_EQ(hs[1].to, "SceneGameColoringBook");
    EXPECT_EQ(hs[1].fade, "0.2");
    EXPECT_EQ(hs[2].to, "SceneGameColoringBookPilihGambar");
    EXPECT_EQ(hs[2].fade, "0.2");
    EXPECT_EQ(hs[3].to, "SceneDialogGame");
    EXPECT_EQ(hs[3].fade, "0.2");
    // Only the first thumbnail tapped counts: picture 3's lines.
    EXPECT_NE(r.read("book.json").find("gfx/SceneGameColoringBooks/Line3.png"), std::string::npos);
    // The game music plays in the book, the main theme again once it is left.
    EXPECT_FALSE(apptest::music(r, "sfx/gameplay").empty());
    EXPECT_GE(apptest::music(r, "sfx/theme").size(), 1u);
}

struct Exit {
    const char* name;
    const char* screen;
    const char* script;
    const char* to;
    const char* fade;
};

const Exit kExits[] = {
    // The coloring book, from its opening (still frozen) and from idle.
    {"book-home-opening", "SceneGameColoringBook", "wait 0.3\ntap 73 686\nwait 0.5\n", "SceneMenu", "0.2"},
    {"book-back-opening", "SceneGameColoringBook", "wait 0.2\nkey back\nwait 0.5\n",
     "SceneGameColoringBookPilihGambar", "0.2"},
    {"book-back", "SceneGameColoringBook", "wait 1.5\nkey back\nwait 0.5\n",
     "SceneGameColoringBookPilihGambar", "0.2"},
    // After a capture: OK builds a fresh book, home and the back key still work.
    {"book-ok", "SceneGameColoringBook", "wait 1.5\ntap 73 519\nwait 2.6\ntap 512 242\nwait 0.5\n",
     "SceneGameColoringBook", "0.2"},
    {"book-home-captured", "SceneGameColoringBook", "wait 1.5\ntap 73 519\nwait 2.6\ntap 73 686\nwait 0.5\n",
     "SceneMenu", "0.2"},
    {"book-back-captured", "SceneGameColoringBook", "wait 1.5\ntap 73 519\nwait 2.6\nkey back\nwait 0.5\n",
     "SceneGameColoringBookPilihGambar", "0.2"},
    // The sticker book.
    {"sticker-home-opening", "SceneGameStickerBooks", "wait 0.3\ntap 73 686\nwait 0.7\n", "SceneMenu", "0.5"},
    {"sticker-key", "SceneGameStickerBooks", "wait 1.2\nkey back\nwait 0.7\n", "SceneMenu", "0.5"},
    {"sticker-back", "SceneGameStickerBooks", "wait 1.2\ntap 949 686\nwait 0.5\n", "SceneDialogGame", "0.2"},
    {"sticker-ok", "SceneGameStickerBooks", "wait 1.2\ntap 73 518\nwait 2.2\ntap 512 242\nwait 0.5\n",
     "SceneGameStickerBooks", "0.2"},
    {"sticker-key-captured", "SceneGameStickerBooks", "wait 1.2\ntap 73 518\nwait 2.2\nkey back\nwait 0.7\n",
     "SceneMenu", "0.5"},
    // The chooser's close button and back key leave even during its opening.
    {"chooser-close-opening", "SceneGameColoringBookPilihGambar", "wait 0.1\nkey back\nwait 0.5\n",
     "SceneDialogGame", "0.2"},
};

class DrawingExits : public ::testing::TestWithParam<Exit> {};

TEST_P(DrawingExits, LeaveOnceToTheirScreenWithTheirFade) {
    const Exit& e = GetParam();
    RunLog r = apptest::runPimmy(std::string("drawing-") + e.name, e.script,
                                 std::string("--start ") + e.screen + " --strict-assets");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto hs = hops(r);
    ASSERT_EQ(hs.size(), 2u) << describe(hs);
    EXPECT_EQ(hs[1].to, e.to);
    EXPECT_EQ(hs[1].fade, e.fade);
    EXPECT_FALSE(apptest::effects(r, "sfx/touch").empty());
    // Both games stop their music as they leave, so the main theme can start again.
    if (std::string(e.screen) != "SceneGameColoringBookPilihGambar") {
        EXPECT_FALSE(r.find({quoted("op", "stopMusic")}).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, DrawingExits, ::testing::ValuesIn(kExits), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

TEST(DrawingFlows, TheChooserIgnoresTapsWhileItOpensAndBetweenPictures) {
    RunLog r = apptest::runPimmy("drawing-chooser-frozen",
                                 "wait 0.2\ntap 262 480\nwait 0.5\ntap 387 365\nwait 0.5\n",
                                 "--start SceneGameColoringBookPilihGambar --strict-assets");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(hops(r).size(), 1u) << describe(hops(r));
    EXPECT_TRUE(apptest::effects(r, "sfx/touch").empty());
}

}  // namespace
