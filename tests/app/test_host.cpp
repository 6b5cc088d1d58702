// The host bridge on the desktop and the host's call-backs: every call recorded, the pages
// opened, pictures copied to the pictures folder, and pause / resume of the app's sound.
#include "eng/director.h"
#include "host/CreativeWrapperListener.h"
#include "host/HostBridge.h"
#include "services/GlobalVar.h"
#include "services/VornaAnalytics.h"
#include "services/VornaAudio.h"
#include "test_services_fixture.h"

using eng::Settings;

namespace {

// The installed host and the director's frame loop outlast a single test, so the fixture puts both
// back, even when a test stopped half way at a failed assertion, and then lets the base fixture
// tear down.
class HostTest : public ServiceTest {
protected:
    void TearDown() override {
        HostBridge::install(nullptr);
        eng::Director::get().startAnimation();
        ServiceTest::TearDown();
    }
};

// Records what reached it, to show the wrappers go through whatever host is installed.
class RecordingHost : public HostBridge {
public:
    std::vector<std::string> calls;
    std::string getPackageName() override {
        calls.push_back("getPackageName");
        return "org.example.jni";
    }
    void showRate() override { calls.push_back("showRate"); }
    void showMore() override { calls.push_back("showMore"); }
    void showMail() override { calls.push_back("showMail"); }
    void copyFileToSD(const std::string& p, const std::string& n) override {
        calls.push_back("copy " + p + " " + n);
    }
    void addParameter(const std::string& n, const std::string& v) override {
        calls.push_back("param " + n + "=" + v);
    }
    // Writes the number in the same form as the text overload: ("xp_count", 3) and ("xp_count",
    // "3") both become "param xp_count=3", so the list cannot tell the two overloads apart.
    void addParameter(const std::string& n, int v) override {
        calls.push_back("param " + n + "=" + std::to_string(v));
    }
    void logEvent(const std::string& n) override { calls.push_back("event " + n); }
};

}  // namespace

TEST_F(HostTest, EveryHostCallIsRecordedWithItsArguments) {
    writeFile(data + "shot.png", "picture bytes");
    EXPECT_EQ(GlobalVar::jniGetPackageName(), "com.vornastudio.pimmylamb");
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMore();
    GlobalVar::jniShowMail();
    GlobalVar::jniCopyScreenshot("shot.png");
    VornaAnalytics::addParameter("item_category", "screen");
    VornaAnalytics::addParameter("xp_count", 3);
    VornaAnalytics::logEvent("SceneMenu");

    const std::string cw = ",\"class\":\"com/vornastudio/wrapper/CreativeWrapper\",\"signature\":";
    const std::string fw = ",\"class\":\"com/vornastudio/library/FirebaseWrapper\",\"signature\":";
    const std::string expected[] = {
        "\"method\":\"getPackageName\",\"args\":[]" + cw + "\"()Ljava/lang/String;\"",
        "\"method\":\"showRate\",\"args\":[]" + cw + "\"()V\"",
        "\"method\":\"showMore\",\"args\":[]" + cw + "\"()V\"",
        "\"method\":\"showMail\",\"args\":[]" + cw + "\"()V\"",
        "\"method\":\"copyFileToSD\",\"args\":[\"" + data + "shot.png\",\"shot.png\"]" + cw +
            "\"(Ljava/lang/String;Ljava/lang/String;)V\"",
        "\"method\":\"addParameter\",\"args\":[\"item_category\",\"screen\"]" + fw +
            "\"(Ljava/lang/String;Ljava/lang/String;)V\"",
        "\"method\":\"addParameter\",\"args\":[\"xp_count\",3]" + fw + "\"(Ljava/lang/String;I)V\"",
        "\"method\":\"logEvent\",\"args\":[\"SceneMenu\"]" + fw + "\"(Ljava/lang/String;)V\"",
    };
    auto calls = events("host");
    // Must stop the test on a mismatch: the loop below runs to calls.size() and would read past
    // the end of expected if more calls had come in.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_TRUE(has(calls[i], expected[i])) << calls[i];
}

TEST_F(HostTest, PagesOpenInTheBrowserFromStoredAddresses) {
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMore();
    GlobalVar::jniShowMail();
    // Stored after the first three pages were opened, so the later calls show that the settings
    // are read at each call and not kept from the start.
    Settings::setStringForKey("VORNA_PACKAGE_NAME", "org.example.lamb");
    Settings::setStringForKey("VORNA_CONTACT_URL", "https://mail.example/contact?app=lamb");
    EXPECT_EQ(GlobalVar::jniGetPackageName(), "org.example.lamb");
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMail();
    auto opened = events("browser");
    // Three pages with the defaults and two with the stored values; asking for the package name
    // opens none. So opened[3] is the second rate page and opened[4] the second mail page.
    ASSERT_EQ(opened.size(), 5u);
    for (const auto& l : opened) EXPECT_TRUE(has(l, "\"url\":\"https://")) << l;
    EXPECT_TRUE(has(opened[0], "com.vornastudio.pimmylamb"));
    EXPECT_TRUE(has(opened[3], "org.example.lamb"));
    EXPECT_TRUE(has(opened[4], "\"url\":\"https://mail.example/contact?app=lamb\""));
}

TEST_F(HostTest, ASavedPictureIsCopiedAndTheConfirmationNamesWhereItWent) {
    // 1008 bytes: a PNG signature followed by filler that is no picture, so the copy has to pass
    // the bytes on undecoded. The signature holds a carriage return and line feeds, which a text
    // conversion would alter.
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, '\x7f');
    writeFile(data + "MimboPimmyColoring-1.png", bytes);
    GlobalVar::jniCopyScreenshot("MimboPimmyColoring-1.png");
    const std::string dest = data + "Pictures/Pimmy/MimboPimmyColoring-1.png";
    EXPECT_EQ(DesktopHost::picturesFolder(), data + "Pictures/Pimmy/");
    EXPECT_EQ(readFile(dest), bytes);
    auto boxes = events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(has(boxes[0], "\"title\":\"Screenshot Captured\""));
    EXPECT_TRUE(has(boxes[0], dest)) << boxes[0];

    // The same picture again changes nothing; a different one under the same name (the app's
    // data was lost and its counter began again) goes beside the first, which is kept.
    GlobalVar::jniCopyScreenshot("MimboPimmyColoring-1.png");
    EXPECT_EQ(readFile(dest), bytes);
    EXPECT_FALSE(std::filesystem::exists(data + "Pictures/Pimmy/MimboPimmyColoring-1 (2).png"));
    // Each round differs from what is already there: "newer" differs from the first picture and
    // becomes " (2)", "newest" differs from both and becomes " (3)".
    for (const char* newer : {"newer", "newest"}) {
        writeFile(data + "MimboPimmyColoring-1.png", newer);
        GlobalVar::jniCopyScreenshot("MimboPimmyColoring-1.png");
    }
    EXPECT_EQ(readFile(dest), bytes);
    EXPECT_EQ(readFile(data + "Pictures/Pimmy/MimboPimmyColoring-1 (2).png"), "newer");
    EXPECT_EQ(readFile(data + "Pictures/Pimmy/MimboPimmyColoring-1 (3).png"), "newest");
    EXPECT_TRUE(has(events("messagebox").back(), "MimboPimmyColoring-1 (3).png"));
}

TEST_F(HostTest, ACopyThatCannotHappenShowsNoConfirmation) {
    writeFile(data + "x.png", "x");
    DesktopHost host;
    host.copyFileToSD(data + "missing.png", "missing.png");
    host.copyFileToSD(data + "x.png", "../x.png");
    host.copyFileToSD(data + "x.png", "..");
    host.copyFileToSD(data + "x.png", "");
    EXPECT_TRUE(events("messagebox").empty());
    // Where "../x.png" would land if it were joined to the Pictures/Pimmy/ folder.
    EXPECT_FALSE(std::filesystem::exists(data + "Pictures/x.png"));
    // A call is recorded even when its copy is refused, so all four appear.
    EXPECT_EQ(events("host").size(), 4u);
}

TEST_F(HostTest, TheConfirmationShowsTheHostTextAsText) {
    // The percent sequences would be altered, or would read arguments that do not exist, if the
    // text were used as a printf format.
    CreativeWrapperListener::onCopyFileToSDSuccess("100% saved %s %n %d");
    auto boxes = events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(has(boxes[0], "\"title\":\"Screenshot Captured\",\"text\":\"100% saved %s %n %d\""))
        << boxes[0];
}

TEST_F(HostTest, PausingStopsTheFrameLoopAndTheAppsSoundUntilResumed) {
    VornaAudio::playMainTheme();
    unsigned id = VornaAudio::playEffect("sfx/touch", true);
    // Drops the events of starting the theme and the effect, so the two counted below come from
    // the pause alone.
    eng::EventLog::clearMemory();
    CreativeWrapperListener::onAppPaused();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    EXPECT_TRUE(eng::Audio::get().isBackgroundMusicPaused());
    auto ops = events("audio");
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_TRUE(has(ops[0], "\"op\":\"pauseAllEffects\""));
    EXPECT_TRUE(has(ops[1], "\"op\":\"pauseMusic\""));
    CreativeWrapperListener::onAppResumed();
    EXPECT_TRUE(eng::Director::get().isAnimating());
    EXPECT_FALSE(eng::Audio::get().isBackgroundMusicPaused());
    EXPECT_TRUE(eng::Audio::get().isEffectPlaying(id));
}

TEST_F(HostTest, PausingWithoutMusicLeavesItSilentAfterResume) {
    eng::EventLog::clearMemory();
    CreativeWrapperListener::onAppPaused();
    // Effects may still be paused here; only a music pause is ruled out, since no theme was
    // started.
    for (const auto& l : events("audio")) EXPECT_FALSE(has(l, "pauseMusic")) << l;
    CreativeWrapperListener::onAppResumed();
    EXPECT_FALSE(VornaAudio::isBackgroundMusicPlaying());
}

TEST_F(HostTest, TheWrappersGoThroughTheInstalledHost) {
    auto owned = std::make_unique<RecordingHost>();
    // Taken before the move, because owned is empty afterwards. The bridge then owns the host, so
    // this pointer holds only until another host is installed.
    RecordingHost* host = owned.get();
    HostBridge::install(std::move(owned));
    EXPECT_EQ(GlobalVar::jniGetPackageName(), "org.example.jni");
    GlobalVar::jniShowRate();
    GlobalVar::jniCopyScreenshot("a.png");
    // One call that reaches the host as two: the item_category parameter first, then the event
    // named after the screen.
    VornaAnalytics::logScreen("SceneSplash");
    const std::vector<std::string> expected{"getPackageName", "showRate", "copy " + data + "a.png a.png",
                                            "param item_category=screen", "event SceneSplash"};
    EXPECT_EQ(host->calls, expected);
}

TEST_F(HostTest, HostMethodsAreFoundByClassNameAndSignature) {
    // The signature is part of the key: addParameter exists twice in this class, and only the "I"
    // in place of a second string selects the int version.
    const HostMethod* m = HostBridge::lookup("com/vornastudio/library/FirebaseWrapper", "addParameter",
                                             "(Ljava/lang/String;I)V");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "addParameter");
    ::testing::internal::CaptureStderr();
    // Right class and name, but showRate takes no arguments, so the lookup returns null and names
    // the method and the signature it was asked for on stderr.
    EXPECT_EQ(HostBridge::lookup("com/vornastudio/wrapper/CreativeWrapper", "showRate", "(I)V"), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("showRate"), std::string::npos);
    EXPECT_NE(err.find("(I)V"), std::string::npos);
    // Comparing addresses shows that lookup returns the table entry itself. It also fails if two
    // entries share class, name and signature, as a search can return just one of them.
    for (const HostMethod& h : HostBridge::methods())
        EXPECT_EQ(HostBridge::lookup(h.classPath, h.name, h.signature), &h);
}
