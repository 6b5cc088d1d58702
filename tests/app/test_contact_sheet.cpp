// The script's `sheet` command: every screenshot taken so far in the run, laid out by the
// engine as one labelled grid.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/Script.h"
#include "app_test_support.h"
#include "eng/image.h"
#include "screens/Placeholders.h"
#include "screens/ScreenRegistry.h"

namespace {

// The sheet's layout: five cells a row, 320 x 240 each with a 34 high label below, 16 apart.
constexpr int kCellW = 320, kCellH = 240, kGap = 16, kLabelH = 34;

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean meanOf(const eng::Image& img, int x0, int y0, int w, int h) {
    Mean m;
    long n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            ++n;
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

double distance(const Mean& a, const Mean& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

int whitePixels(const eng::Image& img, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++n;
        }
    return n;
}

}  // namespace

TEST(ContactSheet, LaysOutEveryShotOfTheRunInOrderWithItsName) {
    auto run = apptest::runPimmy("sheet",
                                 "start SceneMenu\nwait 3\nshot menu.png\n"
                                 "start SceneDialogExit\nwait 1.5\nshot shots/exit.png\n"
                                 "sheet out/index.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto sheet = eng::loadImageFile(run.dir + "/out/index.png");
    ASSERT_TRUE(sheet && sheet->valid());
    EXPECT_EQ(sheet->width, kGap + 2 * (kCellW + kGap));
    EXPECT_EQ(sheet->height, kGap + kCellH + kLabelH + kGap);

    const char* shots[] = {"menu.png", "shots/exit.png"};
    Mean cells[2];
    int labels[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shots[i]);
        auto shot = eng::loadImageFile(run.dir + "/" + shots[i]);
        ASSERT_TRUE(shot && shot->valid());
        // A 4:3 shot fills its cell: the thumbnail's colours are the screen's, shrunk.
        int left = kGap + i * (kCellW + kGap);
        cells[i] = meanOf(*sheet, left + 4, kGap + 4, kCellW - 8, kCellH - 8);
        EXPECT_LT(distance(cells[i], meanOf(*shot, 12, 12, shot->width - 24, shot->height - 24)), 15);
        labels[i] = whitePixels(*sheet, left, kGap + kCellH + 4, kCellW, kLabelH - 4);
        EXPECT_GT(labels[i], 40) << "no label under the picture";
    }
    EXPECT_GT(distance(cells[0], cells[1]), 30) << "both cells show the same picture";
    // "menu" and "exit" are different words: their labels do not cover the same pixels.
    EXPECT_NE(labels[0], labels[1]);
}

// Cells take the run's frame shape, so a wide screen's name sits right under its picture.
TEST(ContactSheet, CellsOfAWideRunAreWide) {
    auto run =
        apptest::runPimmy("sheet-wide", "wait 0.5\nshot a.png\nshot b.png\nshot c.png\nsheet index.png\n",
                          "--start SceneMenu --window 2400x1080");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto sheet = eng::loadImageFile(run.dir + "/index.png");
    ASSERT_TRUE(sheet && sheet->valid());
    EXPECT_EQ(sheet->width, kGap + 3 * (kCellW + kGap));
    EXPECT_EQ(sheet->height, kGap + 144 + kLabelH + kGap);  // 320 x 1080 / 2400
}

TEST(ContactSheet, ASheetWithoutShotsFailsTheScript) {
    auto run =
        apptest::runPimmy("sheet-empty", "wait 0.1\nsheet index.png\nshot after.png\n", "--start SceneMenu");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/index.png"));
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/after.png")) << "the script went on";
}

TEST(ContactSheet, TheCommandTakesOneFileName) {
    EXPECT_TRUE(parseScript("sheet out/index.png\n").ok());
    for (const char* bad : {"sheet\n", "sheet a.png b.png\n"}) {
        SCOPED_TRACE(bad);
        ScriptParseResult r = parseScript(bad);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("line 1"), std::string::npos);
    }
}

// The demo that `./run` plays without a display is a script the lead extends a stop at a time:
// it must stay a valid script that names only screens that exist, keep one shot a stop in
// out/demo/ under its own name, and end with the contact sheet of them all.
TEST(ContactSheet, TheDemoTourIsAValidScriptEndingInItsSheet) {
    const std::string path =
        (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "scripts" / "demo.pimmy").string();
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    registerPlaceholders();
    ScriptParseResult parsed = parseScript(text.str(), ScreenRegistry::names());
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::set<std::string> shots;
    std::string sheet;
    for (const ScriptCommand& c : parsed.commands) {
        if (c.op == ScriptCommand::Op::Shot) {
            EXPECT_EQ(c.name.rfind("out/demo/", 0), 0u) << c.name;
            EXPECT_TRUE(shots.insert(c.name).second) << "two stops share " << c.name;
            EXPECT_TRUE(sheet.empty()) << c.name << " is taken after the sheet";
        }
        if (c.op == ScriptCommand::Op::Sheet) sheet = c.name;
    }
    EXPECT_EQ(sheet, "out/demo/index.png");
    EXPECT_GE(shots.size(), 20u);
}
