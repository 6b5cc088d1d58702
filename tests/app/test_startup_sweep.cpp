// Start-up drops the temporaries that writes of an earlier run left behind (a download cut short
// by quitting, a picture save killed midway) in the data folder, "internal/" and the pictures
// folder, and leaves alone what is not ours or whose writer still runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/app_test_support.h"

namespace {

namespace fs = std::filesystem;

// The pid of a process that has ended.
long deadPid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return long(child);
}

void touch(const std::string& path, const std::string& bytes = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << bytes;
}

TEST(StartupSweep, TemporariesOfWritersThatAreGoneAreRemovedAndNothingElse) {
    const std::string dir = apptest::freshDir("sweep");
    const std::string data = dir + "/data/";
    const std::string dead = std::to_string(deadPid()), alive = std::to_string(long(::getpid()));
    struct Case {
        std::string path;
        bool removed;
    } cases[] = {
        {data + "internal/unit_farm_ads.png.part-" + dead + "-0", true},
        {data + "internal/unit_farm_ads.png.part-" + dead + "-24", true},
        {data + "MimboPimmyColoring-3.png.tmp-" + dead + "-1", true},
        {data + "Pictures/Pimmy/MimboPimmySticker-1.png.tmp-" + dead + "-0", true},
        // Another instance still writing.
        {data + "internal/unit_farm_ads.png.part-" + alive + "-0", false},
        {data + "MimboPimmyColoring-4.png.tmp-" + alive + "-2", false},
        // Not names our writers make.
        {data + "internal/unit_farm_ads.png", false},
        {data + "notes.tmp-" + dead, false},
        {data + "notes.tmp-" + dead + "-", false},
        {data + "notes.tmp-" + dead + "-1x", false},
        {data + "notes.part-x-1", false},
        {data + ".tmp-" + dead + "-1", false},
        {data + "MimboPimmyColoring-1.png", false},
    };
    for (const Case& c : cases) touch(c.path, c.path.find("-0") != std::string::npos ? "" : "bytes");
    // A folder is never removed, whatever its name.
    fs::create_directories(data + "keep.tmp-" + dead + "-7");

    auto run = apptest::runPimmy("sweep", "wait 0.1\n", "--start SceneMenu", dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(c.path), c.removed) << c.path;
    EXPECT_TRUE(fs::is_directory(data + "keep.tmp-" + dead + "-7"));
}

}  // namespace
