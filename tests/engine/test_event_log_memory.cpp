// The event log keeps lines in memory only when a caller asks for them, and then only a bounded
// number of the newest: a long run must not grow with every event it logs.
#include <gtest/gtest.h>

#include <string>

#include "eng/event_log.h"

using eng::EventLog;
using eng::field;

namespace {
struct KeptLines : ::testing::Test {
    void TearDown() override {
        // Back to what every other test expects: clearMemory keeps the default bound.
        EventLog::keepLines(EventLog::kDefaultKeptLines);
        EventLog::clearMemory();
    }
};
}  // namespace

TEST_F(KeptLines, NothingIsKeptUnlessAskedAndWhatIsKeptStaysBounded) {
    EventLog::keepLines(0);
    for (int i = 0; i < 10000; ++i) EventLog::emit("audio", {field("op", "effect"), field("id", i)});
    EXPECT_TRUE(EventLog::lines().empty()) << "a run that asks for nothing keeps nothing";

    EventLog::keepLines(1000);
    size_t most = 0;
    for (int i = 0; i < 100000; ++i) {
        EventLog::emit("audio", {field("op", "effect"), field("id", i)});
        most = std::max(most, EventLog::lines().size());
    }
    EXPECT_LE(most, 1000u);
    ASSERT_FALSE(EventLog::lines().empty());
    EXPECT_NE(EventLog::lines().back().find("\"id\":99999"), std::string::npos) << "the newest line is kept";
    EXPECT_GE(EventLog::lines().size(), 500u) << "trimming keeps at least half the bound";
}

TEST_F(KeptLines, ATestThatClearsTheMemorySeesItsOwnLinesInOrder) {
    EventLog::keepLines(0);
    EventLog::emit("exit", {});
    EventLog::keepLines(EventLog::kDefaultKeptLines);
    EventLog::clearMemory();
    EventLog::emit("scene", {field("to", "SceneMenu")});
    EventLog::emit("exit", {});
    ASSERT_EQ(EventLog::lines().size(), 2u);
    EXPECT_NE(EventLog::lines()[0].find("SceneMenu"), std::string::npos);
    EXPECT_NE(EventLog::lines()[1].find("\"kind\":\"exit\""), std::string::npos);

    // Narrowing the bound keeps the newest.
    EventLog::keepLines(1);
    ASSERT_EQ(EventLog::lines().size(), 1u);
    EXPECT_NE(EventLog::lines()[0].find("exit"), std::string::npos);
}
