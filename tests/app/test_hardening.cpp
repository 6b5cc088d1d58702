// What must not be lost when the machine misbehaves: the analytics log on a full disk and over
// a long life, unit pictures the feed dropped, and pictures saved just before the app stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "drawing/PictureCapture.h"
#include "drawing/PictureRecovery.h"
#include "host/VornaCrossAds.h"
#include "services/VornaAnalytics.h"
#include "services/VornaUserData.h"
#include "test_services_fixture.h"

namespace fs = std::filesystem;

namespace {

class Hardening : public ServiceTest {
protected:
    std::string log() const { return data + "analytics.jsonl"; }
    // Every line of a log file is one JSON object and the file ends where a line does.
    static bool wholeLines(const std::string& text) {
        if (!text.empty() && text.back() != '\n') return false;
        size_t at = 0;
        while (at < text.size()) {
            size_t nl = text.find('\n', at);
            if (!apptest::Event(text.substr(at, nl - at)).json().IsObject() ||
                apptest::Event(text.substr(at, nl - at)).json().ObjectEmpty())
                return false;
            at = nl + 1;
        }
        return true;
    }
};

}  // namespace

// A full disk cut a line midway and the next one was glued onto it once space came back.
TEST_F(Hardening, AnalyticsOnAFullDiskKeepWholeLines) {
    VornaAnalytics::logScreen("SceneMenu");
    const std::string before = readFile(log());
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim{rlim_t(before.size() + 20), rlim_t(before.size() + 20)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        VornaAnalytics::logScreen("SceneGameColoringBookPilihGambar");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(wholeLines(readFile(log()))) << readFile(log());
    VornaAnalytics::logScreen("SceneDialogGame");
    const std::string after = readFile(log());
    EXPECT_TRUE(wholeLines(after)) << after;
    EXPECT_EQ(after.rfind(before, 0), 0u);
    EXPECT_NE(after.find("SceneDialogGame"), std::string::npos);
}

// 19.5 MB a million events, without end: the log turns over at 4 MB into one file beside it.
TEST_F(Hardening, AnalyticsStayWithinTheirSize) {
    const std::string name(1000, 'n');
    for (int i = 0; i < 5000; ++i) VornaAnalytics::logEvent(name + std::to_string(i));
    EXPECT_LE(fs::file_size(log()), 4u << 20);
    EXPECT_LE(fs::file_size(log() + ".1"), 4u << 20);
    EXPECT_FALSE(fs::exists(log() + ".2"));
    const std::string current = readFile(log());
    EXPECT_TRUE(wholeLines(current));
    EXPECT_NE(current.find(name + "4999"), std::string::npos);
}

// Unit pictures of units the feed dropped stayed in storage for ever.
TEST_F(Hardening, UnitPicturesTheFeedNoLongerNamesAreRemoved) {
    VornaCrossAds::reset();
    for (const char* n : {"kept", "dropped", "old.one"}) writeFile(data + "internal/unit_" + std::string(n) + "_ads.png", "png");
    writeFile(data + "internal/VRNAds.json", "{}");
    writeFile(data + "internal/other.png", "not a unit's");
    VornaCrossAds::_jsonData = R"({"ads":[{"id_unit":1,"name_unit":"kept"},{"id_unit":2,"name_unit":"new"}]})";
    VornaCrossAds::parseAds();
    EXPECT_TRUE(fs::exists(data + "internal/unit_kept_ads.png"));
    EXPECT_FALSE(fs::exists(data + "internal/unit_dropped_ads.png"));
    EXPECT_FALSE(fs::exists(data + "internal/unit_old.one_ads.png"));
    EXPECT_TRUE(fs::exists(data + "internal/VRNAds.json"));
    EXPECT_TRUE(fs::exists(data + "internal/other.png"));
    // A feed that cannot be read removes nothing.
    VornaCrossAds::_jsonData = "not json";
    VornaCrossAds::parseAds();
    EXPECT_TRUE(fs::exists(data + "internal/unit_kept_ads.png"));
    VornaCrossAds::reset();
}

// Killed after the picture was written and before it was handed over, the app never handed it
// over: 7 of 360 kills left a picture that never reached the user's pictures.
TEST_F(Hardening, APictureSavedButNotHandedOverIsHandedOverAtTheNextStart) {
    VornaUserData::SaveIntData("photoCounterColoring", 3);
    for (int n : {1, 2, 3, 4}) writeFile(data + capture::fileName(capture::kColoring, n), "picture " + std::to_string(n));
    writeFile(data + capture::fileName(capture::kSticker, 1), "sticker 1");
    EXPECT_EQ(capture::recoverSavedPictures(), 3);
    const std::string pictures = data + "Pictures/Pimmy/";
    // 1 and 2 were handed over before (the counter moved past them); 3 and 4 are now.
    EXPECT_FALSE(fs::exists(pictures + "MimboPimmyColoring-1.png"));
    EXPECT_EQ(readFile(pictures + "MimboPimmyColoring-3.png"), "picture 3");
    EXPECT_EQ(readFile(pictures + "MimboPimmyColoring-4.png"), "picture 4");
    EXPECT_EQ(readFile(pictures + "MimboPimmySticker-1.png"), "sticker 1");
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterColoring", 0), 5);
    EXPECT_EQ(VornaUserData::LoadIntData("photoCounterSticker", 0), 2);
    // Nothing left over: a second start hands over nothing again.
    EXPECT_EQ(capture::recoverSavedPictures(), 0);
}
