// What the monkey and the fuzzers found, each kept mended, and the monkey itself: it plays the
// whole app from one seed, reports what it reached and replays the same stream from that seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/Script.h"
#include "app_test_support.h"
#include "eng/json_read.h"
#include "eng/settings.h"
#include "host/VornaCrossAds.h"
#include "services/VornaUserData.h"
#include "test_services_fixture.h"

namespace {

// exitCode stays -1 unless the child exits by itself, so a failed start or a death by signal never
// looks like a real exit code. output holds stdout and stderr together, in the order they arrived.
struct MonkeyRun {
    int exitCode = -1;
    std::string output;
};

// Runs the app through the shell from its own folder and blocks until it ends. The paths are
// single-quoted, but options is pasted in bare so the shell splits it into separate arguments.
MonkeyRun runMonkey(const std::string& name, const std::string& options) {
    const std::string dir = apptest::freshDir(name);
    const std::string cmd = "cd '" + dir +
                            "' && '" PIMMY_BIN "' --assets '" PIMMY_ASSETS_DIR "' --data-dir '" + dir +
                            "/data' " + options + " 2>&1";
    MonkeyRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe is read to its end before pclose waits, since a child facing a full, unread pipe
    // would never finish. If popen failed, status is -1, which WIFEXITED rejects, so exitCode
    // becomes -1.
    int status = p ? ::pclose(p) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The report's lines that do not depend on the machine (memory and frame times do).
std::string stableReport(const std::string& output) {
    std::string out;
    size_t pos = 0;
    while (pos < output.size()) {
        // A last line without a newline is still taken whole: substr runs to the end and pos jumps
        // to output.size(), which ends the loop.
        size_t nl = output.find('\n', pos);
        std::string line = output.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? output.size() : nl + 1;
        // rfind with position 0 can match only at the start of the line, so it serves as a prefix
        // test.
        if (line.rfind("monkey: seed", 0) == 0 || line.rfind("monkey: events", 0) == 0 ||
            line.rfind("monkey: screens visited", 0) == 0)
            out += line + "\n";
    }
    return out;
}

}  // namespace

TEST(Monkey, PlaysTheAppReportsWhatItReachedAndReplaysFromItsSeed) {
    MonkeyRun a = runMonkey("monkey-a", "--monkey 1500 --seed 99");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_NE(a.output.find("monkey: seed 99, 1500 events"), std::string::npos) << a.output;
    EXPECT_NE(a.output.find("monkey: crashes 0, hangs 0"), std::string::npos) << a.output;
    // From the splash it gets past the menu into the dialogs and the games.
    for (const char* screen : {"SceneMenu", "SceneDialogGame", "SceneDialogExit"})
        EXPECT_NE(a.output.find(std::string(screen) + " "), std::string::npos) << screen << "\n" << a.output;
    // The trailing space in each name, as in the screen names above, keeps a longer word with the
    // same beginning from counting as a match.
    for (const char* kind : {"tap ", "drag ", "long press ", "back key ", "pause and resume "})
        EXPECT_NE(a.output.find(kind), std::string::npos) << kind;

    // The second run gets a folder of its own, so nothing the first one saved can change how the
    // same seed plays out.
    MonkeyRun b = runMonkey("monkey-b", "--monkey 1500 --seed 99");
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(stableReport(a.output), stableReport(b.output)) << "one seed, one stream of events";
    // Two empty reports would compare equal, so this keeps the comparison above from passing on
    // nothing.
    EXPECT_FALSE(stableReport(a.output).empty());
}

// The shell starts a run far too long to finish, lets it play for a second, sends it SIGABRT and
// echoes the status that wait returns. The printed event number must then reappear as the count in
// the replay hint.
TEST(Monkey, ACrashNamesTheSeedAndTheEventToReplay) {
    const std::string dir = apptest::freshDir("monkey-crash");
    // The run is stopped from outside the way a fault would stop it: an abort on the app's thread.
    const std::string cmd =
        "cd '" + dir + "' && ('" PIMMY_BIN "' --assets '" PIMMY_ASSETS_DIR "' --data-dir '" + dir +
        "/data' --monkey 900000000 --seed 5 & p=$!; sleep 1; kill -ABRT $p; wait $p; echo exit=$?) 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) ::pclose(p);
    EXPECT_NE(out.find("monkey: crash (signal 6)"), std::string::npos) << out;
    const size_t at = out.find("monkey: crash at event ");
    ASSERT_NE(at, std::string::npos) << out;
    // 23 is the length of "monkey: crash at event ", so strtol starts on the first digit and stops
    // after the last. Text without digits would give 0, which the next check refuses.
    const long event = std::strtol(out.c_str() + at + 23, nullptr, 10);
    EXPECT_GT(event, 0);
    EXPECT_NE(out.find("replay with --monkey " + std::to_string(event) + " --seed 5"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("exit=0"), std::string::npos);
}

// "many" is no number at all, while "1e3" begins with a valid digit, so reading just the leading 1
// would wrongly accept it. The last case has a good count but combines it with a script.
TEST(Monkey, RefusesABadCountAndAScript) {
    for (const char* bad :
         {"--monkey 0", "--monkey -5", "--monkey many", "--monkey 1e3", "--monkey 5 --script x"}) {
        MonkeyRun r = runMonkey("monkey-bad", bad);
        EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.output;
    }
}

TEST(ReliabilityFaults, AScriptErrorQuotesAtMostTwoHundredBytesOfALongWord) {
    // Each reason names the word it stumbled on; the word is as long as the line.
    for (const std::string& line : {std::string(100000, 'w'), "tap " + std::string(100000, '7') + "x 1",
                                    "start " + std::string(100000, 'S')}) {
        // The three lines fail for different reasons: an unknown command, a number with a stray x,
        // and a screen missing from the list passed here. The limit of 500 leaves room for the
        // wording around the quoted 200 bytes.
        ScriptParseResult r = parseScript(line + "\n", {"SceneMenu"});
        ASSERT_FALSE(r.ok());
        EXPECT_LT(r.error.size(), 500u) << r.error.substr(0, 80);
    }
}

TEST(ReliabilityFaults, JsonIsReadWithoutRapidJsonsStackAndWithBoundedNesting) {
    rapidjson::Document doc;
    std::string error;
    ASSERT_TRUE(eng::parseJson(
        R"({"ads":[{"id_unit":3,"name_unit":"ark","x":[1.5,true,null,"\u00e9"]}],"e":{}})", doc, error))
        << error;
    ASSERT_TRUE(doc["ads"].IsArray());
    EXPECT_EQ(doc["ads"][0]["id_unit"].GetInt(), 3);
    // The raw string hands the parser the six characters of the escape, which must come back as
    // the two UTF-8 bytes C3 A9.
    EXPECT_STREQ(doc["ads"][0]["x"][3].GetString(), "\xc3\xa9");
    EXPECT_TRUE(doc["e"].IsObject());

    struct Bad {
        std::string text, says;
    };
    // The length 9 covers the seven bytes of {"a":1}, the zero and the brace after it. Without it
    // the string would end at the zero and be valid JSON.
    for (const Bad& b : {Bad{std::string(65, '[') + std::string(65, ']'), "nested deeper than 64"},
                         Bad{std::string("{\"a\":1}\0{", 9), "zero byte"}, Bad{"{\"a\":1} 2", "offset"},
                         Bad{"", "offset"}, Bad{"[1,", "offset"}}) {
        EXPECT_FALSE(eng::parseJson(b.text, doc, error)) << b.says;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        // doc still holds the good document when the first bad text is parsed, so a failure must
        // clear it rather than leave old values behind.
        EXPECT_TRUE(doc.IsNull());
    }
    // 64 levels is the deepest nesting accepted; the first bad case has just one more.
    EXPECT_TRUE(eng::parseJson(std::string(64, '[') + std::string(64, ']'), doc, error)) << error;
}

class StoredNumbers : public ServiceTest {};

TEST_F(StoredNumbers, ANumberPastItsTypeReadsAsTheNearestValueOrTheDefault) {
    eng::Settings::setStringForKey("big", "99999999999");
    eng::Settings::setStringForKey("small", "-99999999999");
    eng::Settings::setStringForKey("huge", "1e39");
    eng::Settings::setStringForKey("inf", "inf");
    // The default of 1 differs from both limits, so a clamped integer can't be mistaken for a
    // fallback. Floats go the other way: 1e39 is above the float maximum of about 3.4e38 and gives
    // the default.
    EXPECT_EQ(eng::Settings::getIntegerForKey("big", 1), INT_MAX);
    EXPECT_EQ(eng::Settings::getIntegerForKey("small", 1), INT_MIN);
    EXPECT_EQ(eng::Settings::getFloatForKey("huge", 0.5f), 0.5f);
    EXPECT_EQ(eng::Settings::getFloatForKey("inf", 0.5f), 0.5f);

    // A plain float of an earlier build that no float holds is never handed to a game.
    eng::Settings::setStringForKey("volume", "64E84");
    float v = VornaUserData::LoadFloatData("volume", 0.25f);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, 0.25f);
}
