// The runner's script interface: bad lines are refused with their line number; commands act.
#include <gtest/gtest.h>

#include "app/Script.h"
#include "app_test_support.h"

namespace {
// A [w, h] pair as the dump writes sizes.
rapidjson::Value sizeJson(int w, int h) {
    // Array elements live in the allocator's memory, so it must outlive the returned value. A
    // local one would leave the array pointing at freed memory.
    static rapidjson::Document::AllocatorType alloc;
    rapidjson::Value v(rapidjson::kArrayType);
    v.PushBack(w, alloc).PushBack(h, alloc);
    return v;
}
}  // namespace

TEST(ScriptParse, AcceptsEveryCommandAndSkipsComments) {
    auto r = parseScript(
        "# a comment\n"
        "wait 1.5\n tap 10 20  # trailing\n down 1 2\nmove 3 4\nup\ndrag 0 0 100 100 0.5\n"
        "key back\npause\nresume\nset resultsStar 0\nstart SceneMenu\nshot a.png\ndump a.json\nquit\n\n",
        {"SceneMenu"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.commands.size(), 14u);
    EXPECT_EQ(r.commands[0].line, 2);
    EXPECT_FLOAT_EQ(r.commands[0].numbers[0], 1.5f);
}

// Some scripts put good or blank lines before the bad one, which shows that the number is the line
// in the text and not the index of the command. Only SceneMenu is a known screen here.
TEST(ScriptParse, BadLinesNameTheirLine) {
    struct Case {
        const char* script;
        const char* expect;
    } cases[] = {
        {"wait 1\nwiat 2\n", "line 2"},
        {"tap 10\n", "line 1"},
        {"wait abc\n", "line 1"},
        {"wait -1\n", "line 1"},
        {"key home\n", "line 1"},
        {"\n\nstart NoSuchScreen\n", "line 3"},
        {"set resultsStar\n", "line 1"},
        {"shot\n", "line 1"},
        // Numbers are checked as the floats and frame counts they become.
        {"wait 1e39\n", "line 1"},
        {"wait 1e300\n", "line 1"},
        {"wait 40000000\n", "line 1"},
        {"drag 0 0 1 1 1e39\n", "line 1"},
        {"tap 1e308 1\n", "line 1"},
        {"tap 10 -1e308\n", "line 1"},
        {"move 1e7 0\n", "line 1"},
        {"wait nan\n", "line 1"},
        {"wait inf\n", "line 1"},
    };
    for (const auto& c : cases) {
        auto r = parseScript(c.script, {"SceneMenu"});
        EXPECT_FALSE(r.ok()) << c.script;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
    }
}

TEST(ScriptParse, AZeroByteMakesTheLineBadAndLongLinesAreQuotedShort) {
    const char withZero[] = "wait 0\ntap 1 2\0garbage\n";
    // The explicit length carries the embedded zero into the string. Passed as a plain pointer,
    // the text would stop at "tap 1 2", a valid command, and the test would prove nothing.
    auto zero = parseScript(std::string(withZero, sizeof withZero - 1));
    EXPECT_FALSE(zero.ok());
    EXPECT_NE(zero.error.find("line 2"), std::string::npos) << zero.error;

    // The word is 1 << 20, or 1048576, bytes long, yet the whole error must stay under 300.
    auto longLine = parseScript("wait 0\nbogus " + std::string(1 << 20, 'x') + "\n");
    EXPECT_FALSE(longLine.ok());
    EXPECT_NE(longLine.error.find("line 2"), std::string::npos);
    EXPECT_LT(longLine.error.size(), 300u);

    // These unusual values must stay legal: a very short wait, a fractional coordinate, a drag
    // from x = -20 to 1044, beyond both sides of the 1024-wide design area, and a drag lasting
    // zero seconds.
    auto edge = parseScript("wait 0.0166\ntap 1023.5 0\ndrag -20 0 1044 768 0\n");
    EXPECT_TRUE(edge.ok()) << edge.error;
}

// The first line is valid, so the error has to point at the second.
TEST(Runner, ABadScriptLineExitsWithCodeTwoNamingTheLine) {
    auto run = apptest::runPimmy("badline", "wait 0.1\nfly 1 2\n", "--start SceneLoading");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
}

// The script has no quit, so running out of commands must itself end the app with code 0, after
// both files are written.
TEST(Runner, AScriptThatEndsExitsZeroAndDumpsTheTree) {
    auto run =
        apptest::runPimmy("dump", "wait 0.5\ndump tree.json\nshot frame.png\n", "--start SceneLoading");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    apptest::Dump tree = run.dump("tree.json");
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(tree.screen(), "SceneLoading");
    // RapidJSON compares arrays element by element, so both the order and the values of the pair
    // must match.
    EXPECT_EQ(tree.director()["designSize"], sizeJson(1024, 768));
    EXPECT_TRUE(std::filesystem::exists(run.dir + "/frame.png"));
}

// 1280x1024 is narrower than 4:3: filling the height scales by 1024 / 768 = 4/3, which leaves 1280
// / (4/3) = 960 units of width. 1280x800 is wider than 4:3, so showAll keeps the full 1024 x 768
// visible.
TEST(Runner, WideWindowsShowTheWholeDesignSpace) {
    struct Case {
        const char* window;
        const char* policy;
        int visibleWidth, visibleHeight;
    } cases[] = {
        {"1024x768", "fixedHeight", 1024, 768},
        {"1280x800", "showAll", 1024, 768},
        {"1280x1024", "fixedHeight", 960, 768},
    };
    for (const auto& c : cases) {
        auto run = apptest::runPimmy("policy", "dump d.json\n", std::string("--start SceneLoading --window ") + c.window);
        apptest::Dump d = run.dump("d.json");
        // A failed run leaves no usable dump, so the test stops here before reading fields from
        // it.
        ASSERT_TRUE(d.ok()) << c.window;
        EXPECT_EQ(apptest::stringOf(d.director(), "policy"), c.policy) << c.window;
        EXPECT_EQ(d.director()["visibleSize"], sizeJson(c.visibleWidth, c.visibleHeight)) << c.window;
    }
}
