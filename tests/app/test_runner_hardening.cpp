// The runner given what a careless or hostile caller gives it: a folder, an endless file or
// pipe as its script, a byte order mark, a bad `set` line late in a script, output files on a
// full disk, and a second copy of itself on the same data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app_test_support.h"

namespace fs = std::filesystem;

namespace {

struct Shell {
    std::string output;
    int exitCode = -1;
};

Shell shell(const std::string& cmd) {
    Shell r;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = p ? ::pclose(p) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string pimmy(const std::string& dir) {
    return std::string("'") + PIMMY_BIN + "' --headless --assets '" + PIMMY_ASSETS_DIR + "' --data-dir '" + dir +
           "/data' ";
}

// Names, sizes and change times of everything in a folder tree.
std::string snapshot(const std::string& dir) {
    std::string out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        out += e.path().string() + " " + std::to_string(e.is_regular_file() ? e.file_size() : 0) + " " +
               std::to_string(fs::last_write_time(e.path()).time_since_epoch().count()) + "\n";
    }
    return out;
}

}  // namespace

TEST(RunnerHardening, ScriptsThatCannotBeReadWholeAreRefusedWithAReason) {
    const std::string dir = apptest::freshDir("script-sources");
    struct Case {
        const char* what;
        std::string cmd, says;
        int code;
    } cases[] = {
        {"a folder", pimmy(dir) + "--script '" + dir + "'", "it is a folder", 2},
        {"an endless file", pimmy(dir) + "--script /dev/zero", "longer than 64 MB", 2},
        {"an endless pipe", "yes 'wait 0' | " + pimmy(dir) + "--script -", "longer than 64 MB", 2},
    };
    for (const Case& c : cases) {
        Shell r = shell(c.cmd);
        EXPECT_EQ(r.exitCode, c.code) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
    }
}

TEST(RunnerHardening, AByteOrderMarkIsSkipped) {
    auto r = apptest::runPimmy("bom", "\xEF\xBB\xBFwait 0.1\ndump d.json\n", "--start SceneMenu");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.dump("d.json").ok());
}

// A bad value came to light only once its line was reached, two seconds of frames in.
TEST(RunnerHardening, SetValuesAreCheckedBeforeTheScriptRuns) {
    for (const char* line : {"set resultsStar many", "set bsabun 256", "set nothing 1"}) {
        auto r = apptest::runPimmy("set-checked", std::string("wait 2\ntap 500 500\n") + line + "\n");
        EXPECT_EQ(r.exitCode, 2) << line << "\n" << r.output;
        EXPECT_NE(r.output.find("line 3"), std::string::npos) << line << "\n" << r.output;
        EXPECT_TRUE(r.events.empty()) << line << ": frames ran before the line was checked";
    }
}

TEST(RunnerHardening, OutputThatCannotBeWrittenFailsTheRun) {
    for (const char* option : {"--frame-times /dev/full", "--events /dev/full"}) {
        auto r = apptest::runPimmy("full-disk", "wait 0.5\n", option);
        EXPECT_EQ(r.exitCode, 2) << option << "\n" << r.output;
        EXPECT_NE(r.output.find("could not be written"), std::string::npos) << option << "\n" << r.output;
    }
}

// Two copies on one folder took the same picture numbers: 48 saves left 36 pictures.
TEST(RunnerHardening, ASecondCopyOnTheSameDataFolderSaysSoAndLeavesItAlone) {
    const std::string dir = apptest::freshDir("two-copies");
    {
        std::ofstream(dir + "/long.pimmy") << "wait 1\nsleep 3\n";
        std::ofstream(dir + "/short.pimmy") << "wait 1\n";
    }
    std::thread first([&] { EXPECT_EQ(shell(pimmy(dir) + "--script '" + dir + "/long.pimmy'").exitCode, 0); });
    // The first copy holds the folder once its lock file is there; its launch writes are done
    // by the time it sleeps.
    for (int i = 0; i < 400 && !fs::exists(dir + "/data/.lock"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string before = snapshot(dir + "/data");
    Shell second = shell(pimmy(dir) + "--script '" + dir + "/short.pimmy'");
    EXPECT_EQ(second.exitCode, 5) << second.output;
    EXPECT_NE(second.output.find("another copy of the app is using the data folder"), std::string::npos)
        << second.output;
    EXPECT_EQ(snapshot(dir + "/data"), before);
    first.join();
    // Once the first has ended the folder is free again.
    EXPECT_EQ(shell(pimmy(dir) + "--script '" + dir + "/short.pimmy'").exitCode, 0);
}
