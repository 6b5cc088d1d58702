// Browser, message boxes, the shared random generator, the pictures folder and the
// main-thread queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/main_queue.h"
#include "eng/platform.h"

using namespace eng;

namespace {

// Event-log lines of one kind recorded since the last clear.
std::vector<std::string> eventsOf(const std::string& kind) {
    // Searches the raw line for the quoted pair, so it relies on the log writing "kind":"..."
    // without spaces.
    std::vector<std::string> out;
    for (const std::string& line : EventLog::lines())
        if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) out.push_back(line);
    return out;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // Keeps the name as a pointer, so it must outlive the guard, as a literal does. had_ tells an
    // unset variable from one set to an empty string.
    explicit EnvGuard(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (v) old_ = v;
    }
    // Runs on an early return from a failed ASSERT too.
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

TEST(PlatformTest, OpenUrlAcceptsOnlyWebAddresses) {
    setHeadless(true);
    struct Case {
        const char* url;
        bool accepted;
    };
    // The scheme must be http or https in any letter case, stand at the very start and be followed
    // by something. A line break inside the address is refused as well.
    const Case cases[] = {
        {"file:///etc/passwd", false},
        {"javascript:alert(document.cookie)", false},
        {"; rm -rf ~", false},
        {"", false},
        {"https://", false},
        {"hostapp:exit", false},
        {"http://example.org/a\nb", false},
        {"-https://example.org", false},
        {"https://example.org/x", true},
        {"HTTP://EXAMPLE.ORG/UPPER", true},
        {"hTtPs://example.org/brand/mimbo?lang=id", true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the single event expected below must come from this address.
        EventLog::clearMemory();
        EXPECT_EQ(openURL(c.url), c.accepted) << c.url;
        auto events = eventsOf("browser");
        if (c.accepted) {
            ASSERT_EQ(events.size(), 1u) << c.url;
            EXPECT_NE(events[0].find("\"url\":" + jsonQuote(c.url)), std::string::npos) << events[0];
        } else {
            EXPECT_TRUE(events.empty()) << c.url;
        }
    }
    EventLog::clearMemory();
}

TEST(PlatformTest, MessageBoxIsRecordedWithItsTextVerbatim) {
    setHeadless(true);
    EventLog::clearMemory();
    // The percent signs, line break and quotes would come out changed if the text were used as a
    // format string or logged without quoting.
    showMessageBox("Screenshot Captured", "Saved to %s %n 100%\n\"Pictures\"");
    auto events = eventsOf("messagebox");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("\"title\":\"Screenshot Captured\""), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"text\":" + jsonQuote("Saved to %s %n 100%\n\"Pictures\"")), std::string::npos)
        << events[0];
    EventLog::clearMemory();
}

TEST(PlatformTest, SeedingTheSharedRandomRepeatsItsSequence) {
    seedSharedRandom(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(sharedRandom()());
    seedSharedRandom(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sharedRandom()(), first[i]);
    std::mt19937 reference(42);
    // Ties the sequence to a known generator, not just to itself.
    EXPECT_EQ(first[0], reference());  // the standard 32-bit Mersenne Twister
    seedSharedRandom(43);
    EXPECT_NE(sharedRandom()(), first[0]);
}

TEST(PlatformTest, PicturesFolderComesFromUserDirs) {
    char tmpl[] = "/tmp/pimmy-home-XXXXXX";
    const std::string home = ::mkdtemp(tmpl);
    // Both guards must be made before the variables are changed, as they record the values to
    // restore.
    EnvGuard homeGuard("HOME"), configGuard("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string dirs = home + "/.config/user-dirs.dirs";
    struct Case {
        const char* what;
        std::string file;  // "" = no file
        std::string expected;
    };
    // $HOME is expanded and a final slash dropped. An entry naming the home folder itself counts
    // as not set and falls back to Pictures.
    const Case cases[] = {
        {"no file", "", home + "/Pictures"},
        {"home relative", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + "/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
        {"not set", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Pictures"},
        {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file; without this the outcome of a case could depend on the
        // one before it.
        Files::removeFile(dirs);
        if (!c.file.empty()) {
            ASSERT_TRUE(Files::writeFileAtomic(dirs, c.file));
        }
        EXPECT_EQ(userPicturesDir(), c.expected) << c.what;
    }
    ::setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
    // The last case's file still sits under .config and would give Pictures, so getting Fotos
    // proves that XDG_CONFIG_HOME decides which file is read.
    ASSERT_TRUE(Files::writeFileAtomic(home + "/cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n"));
    EXPECT_EQ(userPicturesDir(), home + "/Fotos");
    std::system(("rm -rf '" + home + "'").c_str());
}

TEST(MainQueueTest, RunsWorkFromManyThreadsOnTheMainThreadInOrder) {
    // Runs anything left by earlier tests, so it cannot mix with the work counted here.
    drainMainThreadQueue();
    const auto mainId = std::this_thread::get_id();
    constexpr int kThreads = 8, kEach = 500;
    // Sized up front and filled only by the queued work, which runs on the draining thread, so no
    // lock is needed.
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                runOnMainThread([&, t, i] {
                    seen[t].push_back(i);
                    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
                });
        });
    // Joining first means all 4000 pieces of work are queued before the single drain.
    for (auto& th : threads) th.join();
    drainMainThreadQueue();
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        // Order is checked within one thread's work; how the threads interleave is left open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);  // each thread's order kept
    }
}

TEST(MainQueueTest, WorkQueuedWhileDrainingWaitsForTheNextDrain) {
    drainMainThreadQueue();
    std::vector<std::string> order;
    runOnMainThread([&] {
        order.push_back("a");
        // Queued while the first drain is running, behind b. The drain takes a and b and leaves c,
        // so work that queues itself again cannot keep one drain going forever.
        runOnMainThread([&] { order.push_back("c"); });
    });
    runOnMainThread([&] { order.push_back("b"); });
    drainMainThreadQueue();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    drainMainThreadQueue();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}
