// A clean world for each service test: its own asset and writable folders, empty stored
// settings, a silent audio facility, a seeded generator and an empty event log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "eng/audio.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/main_queue.h"
#include "eng/platform.h"
#include "eng/scheduler.h"
#include "eng/settings.h"
#include "services/VornaUserData.h"

// Gives each test fresh folders and puts the engine's process-wide state back to a known start, so
// that settings, sounds and scheduled work do not pass from one test to the next. SetUp points the
// file system at the folders before it resets the settings and loads the user data. TearDown stops
// the audio and empties the scheduler and queues before it deletes the folders. A derived fixture
// calls this SetUp first and this TearDown last; the static helpers read back the event log and
// files.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite, test and process id make the path unique, so test processes can run side by
        // side.
        root = std::filesystem::temp_directory_path().string() + "/pimmy-svc-" + info->test_suite_name() +
               "-" + info->name() + "-" + std::to_string(::getpid());
        std::filesystem::remove_all(root);
        assets = root + "/assets/";
        data = root + "/data/";
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(data);
        eng::setHeadless(true);
        eng::Files::setAssetRoot(assets);
        eng::Files::setWritablePath(data);
        eng::Settings::reset();
        eng::EventLog::clearMemory();
        // Sounds come from the generated assets, so effects and music really play (silently).
        eng::Audio::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Audio::init(true);
        eng::seedSharedRandom(20240607);
        // A static member, so it would otherwise still hold the previous test's data when init()
        // runs.
        VornaUserData::_raw.clear();
        VornaUserData::init();
    }

    void TearDown() override {
        eng::Audio::end();
        eng::Scheduler::get().clear();
        eng::drainMainThreadQueue();
        eng::drainAutoreleasePool();
        eng::Settings::reset();
        eng::Files::setAssetRoot(PIMMY_ASSETS_DIR);
        eng::Files::setWritablePath("");
        std::error_code ec;
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::filesystem::remove_all(root, ec);
    }

    /// Event lines of one kind, in order.
    static std::vector<std::string> events(const std::string& kind) {
        std::vector<std::string> out;
        for (const std::string& l : eng::EventLog::lines())
            if (apptest::Event(l).is("kind", kind)) out.push_back(l);
        return out;
    }

    static bool has(const std::string& line, const std::string& needle) {
        return apptest::Event(line).has(needle);
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        // Creates the parent folders first, as an ofstream does not make them.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string root, assets, data;
};
