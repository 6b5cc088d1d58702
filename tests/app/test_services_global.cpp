// Global helpers, sprites and analytics: random draws, the timer label, shared values set by
// name, the exit path, sprites from image names, and analytics calls as the host gets them.
#include <cstdlib>
#include <map>

#include "eng/director.h"
#include "eng/image.h"
#include "eng/label.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "services/CustomVar.h"
#include "services/GlobalVar.h"
#include "services/VornaAnalytics.h"
#include "services/VornaRes.h"
#include "test_services_fixture.h"

using eng::Settings;

namespace {
class GlobalTest : public ServiceTest {};
}  // namespace

// Each value is expected 2000 times in 6000 draws. The spread of such a count is about 37, so a
// margin of 300 is wide for an even draw but still catches a lopsided one. The fixture's fixed
// seed makes the result repeatable.
TEST_F(GlobalTest, RandomDrawsCoverTheRangeEvenly) {
    std::map<int, int> counts;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) ++counts[GlobalVar::getRandom(1, 3)];
    // A number outside 1 to 3 would show up as an extra key. This comes before the loop because
    // counts[v] adds an entry for a missing value.
    ASSERT_EQ(counts.size(), 3u);
    for (int v = 1; v <= 3; ++v) {
        EXPECT_GT(counts[v], draws / 3 - 300) << v;
        EXPECT_LT(counts[v], draws / 3 + 300) << v;
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GlobalVar::getRandom(5, 5), 5);
    // The same seed of the shared generator deals the same numbers.
    eng::seedSharedRandom(99);
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(GlobalVar::getRandom(0, 1000));
    eng::seedSharedRandom(99);
    for (int i = 0; i < 20; ++i) b.push_back(GlobalVar::getRandom(0, 1000));
    EXPECT_EQ(a, b);
}

TEST_F(GlobalTest, TheTimerLabelPadsMinutesAndSeconds) {
    // The cases sit on the edges of the padding: 599 is 9 * 60 + 59, and one second more needs two
    // digits of minutes. There are no hours, so 6000 s is 100 minutes and the label simply grows
    // wider.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"},   {9, "00:09"},   {59, "00:59"},  {60, "01:00"},    {65, "01:05"},
                 {599, "09:59"}, {600, "10:00"}, {610, "10:10"}, {6000, "100:00"}, {6009, "100:09"}};
    eng::Label label;
    for (const auto& c : cases) {
        GlobalVar::setLabelTimer(&label, c.seconds);
        EXPECT_EQ(label.getString(), c.text) << c.seconds;
    }
    GlobalVar::setLabelTimer(nullptr, 5);  // harmless
}

TEST_F(GlobalTest, SharedValuesAreSetByNameFromWholeNumbers) {
    struct IntCase {
        const char* name;
        const char* value;
        // A reference to the live variable, so it shows the value after the call; a copy would
        // keep the one from when the table was built.
        const int& now;
        int expect;
    } ints[] = {
        {"resultsStar", "0", GlobalVar::resultsStar, 0},
        {"resultsGame", "4", GlobalVar::resultsGame, 4},
        {"indeksGambar", "6", CustomVar::indeksGambar, 6},
        {"language", "1", GlobalVar::language, 1},
    };
    for (const auto& c : ints) {
        ASSERT_TRUE(GlobalVar::setSharedValue(c.name, c.value)) << c.name;
        EXPECT_EQ(c.now, c.expect) << c.name;
    }
    struct ByteCase {
        const char* name;
        const uint8_t& now;
    } bytes[] = {{"bsabun", CustomVar::bsabun},
                 {"bShower", CustomVar::bShower},
                 {"bhanduk", CustomVar::bhanduk},
                 {"bsikat", CustomVar::bsikat},
                 {"habisgosokgigi", CustomVar::habisgosokgigi}};
    for (const auto& c : bytes) {
        ASSERT_TRUE(GlobalVar::setSharedValue(c.name, "255")) << c.name;
        // 255 is the most a uint8_t holds, and 256 is refused below instead of wrapping to 0.
        // Setting 1 afterwards shows that a value already set can be replaced.
        EXPECT_EQ(c.now, 255) << c.name;
        ASSERT_TRUE(GlobalVar::setSharedValue(c.name, "1")) << c.name;
        EXPECT_EQ(c.now, 1) << c.name;
    }
    // A known value that none of the bad cases would write, so a refused call that still changed
    // the variable would be noticed.
    GlobalVar::resultsStar = 2;
    // Names must match exactly, including case, and the whole text must be a number: an empty
    // text, a leading space or a trailing letter is refused. 99999999999 does not fit a 32-bit
    // int, and the byte values take no negative number, although the int values do.
    struct Bad {
        const char* name;
        const char* value;
    } bad[] = {{"noSuchValue", "1"},  {"resultsStar", "abc"}, {"resultsStar", ""},
               {"resultsStar", "3x"}, {"resultsStar", " 3"},  {"resultsStar", "99999999999"},
               {"bsabun", "256"},     {"bsabun", "-1"},       {"resultsstar", "1"}};
    for (const auto& b : bad)
        EXPECT_FALSE(GlobalVar::setSharedValue(b.name, b.value)) << b.name << "=" << b.value;
    EXPECT_EQ(GlobalVar::resultsStar, 2);
    EXPECT_TRUE(GlobalVar::setSharedValue("resultsStar", "-2"));
    EXPECT_EQ(GlobalVar::resultsStar, -2);
    // The fixture does not reset these static values, so the test puts them back itself; the
    // language test, for one, expects to start from 0.
    GlobalVar::resultsStar = 3;
    GlobalVar::resultsGame = 0;
    CustomVar::indeksGambar = 1;
    GlobalVar::language = 0;
    CustomVar::bsabun = CustomVar::bShower = CustomVar::bhanduk = CustomVar::bsikat =
        CustomVar::habisgosokgigi = 0;
}

TEST_F(GlobalTest, LanguageIsAPlainStoredSetting) {
    EXPECT_EQ(GlobalVar::getLanguage(), 0);
    GlobalVar::setLanguage(1);
    Settings::reset();
    EXPECT_EQ(Settings::getIntegerForKey("USER_LANG", 0), 1);
    // Upsets only the copy in memory, so that getLanguage() must read the stored setting and bring
    // the variable up to date with it.
    GlobalVar::language = 0;
    EXPECT_EQ(GlobalVar::getLanguage(), 1);
    EXPECT_EQ(GlobalVar::language, 1);
    GlobalVar::setLanguage(0);
}

TEST_F(GlobalTest, SocialPagesOpenInTheBrowserFromStoredAddresses) {
    GlobalVar::jniShowFB();
    GlobalVar::jniShowTwitter();
    // The same call is made before and after this, to show that a stored address takes the place
    // of the built-in one.
    Settings::setStringForKey("VORNA_FACEBOOK_URL", "https://social.example/lamb");
    GlobalVar::jniShowFB();
    GlobalVar::jniShowUrl("https://example.org/page?x=1");
    GlobalVar::jniShowUrl("file:///etc/passwd");  // only web addresses are opened
    auto opened = events("browser");
    // Five calls give four events, because the file address leaves no event at all.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_TRUE(has(opened[0], "\"url\":\"https://www.facebook.com/"));
    EXPECT_TRUE(has(opened[1], "\"url\":\"https://twitter.com/"));
    EXPECT_TRUE(has(opened[2], "\"url\":\"https://social.example/lamb\""));
    EXPECT_TRUE(has(opened[3], "\"url\":\"https://example.org/page?x=1\""));
}

// The exit ends the engine for good, so it runs in a child process.
TEST_F(GlobalTest, ExitEndsTheAudioAndTheEngine) {
    // Failed expectations in the child would not reach the parent, so the child puts its findings
    // into the exit code: 0 only if the engine ended, the music stopped and an exit event was
    // logged. std::_Exit leaves at once, without running static destructors on an engine that has
    // already ended.
    EXPECT_EXIT(
        {
            eng::Audio::get().playBackgroundMusic("sfx/theme.ogg", true);
            eng::EventLog::clearMemory();
            GlobalVar::jniExitApp();
            bool ok = eng::Director::get().isEnded() && !eng::Audio::get().isBackgroundMusicPlaying();
            bool logged = false;
            for (const auto& l : eng::EventLog::lines()) logged = logged || has(l, "\"kind\":\"exit\"");
            std::_Exit(ok && logged ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// --- Analytics ---

TEST_F(GlobalTest, AScreenViewIsItsCategoryParameterThenItsEvent) {
    // The same screen twice, to show that views are not merged or limited to one.
    VornaAnalytics::logScreen("SceneMenu");
    VornaAnalytics::logScreen("SceneMenu");
    auto a = events("analytics");
    ASSERT_EQ(a.size(), 4u);
    // Each view makes two lines, so the parameter is at the even index 2 * i and the event right
    // after it. The order matters, as the parameter has to be there before the event is sent.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(has(a[2 * i], "\"op\":\"param\",\"name\":\"item_category\",\"value\":\"screen\""))
            << a[2 * i];
        EXPECT_TRUE(has(a[2 * i + 1], "\"op\":\"event\",\"name\":\"SceneMenu\"")) << a[2 * i + 1];
    }
    auto h = events("host");
    ASSERT_EQ(h.size(), 4u);
    EXPECT_TRUE(has(h[0], "\"method\":\"addParameter\",\"args\":[\"item_category\",\"screen\"]")) << h[0];
    EXPECT_TRUE(has(h[1], "\"method\":\"logEvent\",\"args\":[\"SceneMenu\"]")) << h[1];

    // The file is compared as a whole, which fixes the order, the field order and the closing
    // newline of every record.
    std::string file = readFile(data + "analytics.jsonl");
    EXPECT_EQ(file,
              "{\"op\":\"param\",\"name\":\"item_category\",\"value\":\"screen\"}\n"
              "{\"op\":\"event\",\"name\":\"SceneMenu\"}\n"
              "{\"op\":\"param\",\"name\":\"item_category\",\"value\":\"screen\"}\n"
              "{\"op\":\"event\",\"name\":\"SceneMenu\"}\n");
}

TEST_F(GlobalTest, ActionsAndIntParametersReachTheHost) {
    VornaAnalytics::logAction("Button", "Rate");
    VornaAnalytics::addParameter(AnalyticsParam::XP_COUNT, 12);
    auto a = events("analytics");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(has(a[0], "\"name\":\"item_category\",\"value\":\"Button\""));
    EXPECT_TRUE(has(a[1], "\"op\":\"event\",\"name\":\"Rate\""));
    // The int is written as a bare number, where the text value above has quotes.
    EXPECT_TRUE(has(a[2], "\"name\":\"xp_count\",\"value\":12"));
    auto h = events("host");
    ASSERT_EQ(h.size(), 3u);
    // The signature is the JNI form of a method taking a String and an int and returning void, so
    // the int version must not be sent as text.
    EXPECT_TRUE(has(h[2],
                    "\"args\":[\"xp_count\",12],\"class\":\"com/vornastudio/library/FirebaseWrapper\","
                    "\"signature\":\"(Ljava/lang/String;I)V\""))
        << h[2];
}

TEST_F(GlobalTest, AGameEventMarkedOnceIsLoggedOnceAcrossRestarts) {
    VornaAnalytics::logGame(AnalyticsEvent::FIRST_PLAY, "memory", true);
    VornaAnalytics::logGame(AnalyticsEvent::FIRST_PLAY, "memory", true);
    // Stands in for a restart: the values in memory are dropped and read again from disk, so the
    // third call can only be held back by a saved mark.
    Settings::reset();
    Settings::load();
    VornaAnalytics::logGame(AnalyticsEvent::FIRST_PLAY, "memory", true);
    int firstPlays = 0;
    for (const auto& l : events("analytics"))
        firstPlays += has(l, "\"op\":\"event\",\"name\":\"first_play\"");
    EXPECT_EQ(firstPlays, 1);
    // The mark is stored under the event name and the item joined by an underscore, which is why
    // another item still logs.
    EXPECT_TRUE(Settings::getBoolForKey("first_play_memory", false));

    auto a = events("analytics");
    // Three calls leave the three lines of the first one: a repeated call is dropped as a whole,
    // with its parameters, so none are left over for the next event.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(has(a[0], "\"name\":\"item_category\",\"value\":\"game\""));
    EXPECT_TRUE(has(a[1], "\"name\":\"item_name\",\"value\":\"memory\""));

    // Another item, and calls not marked once, always log.
    VornaAnalytics::logGame(AnalyticsEvent::FIRST_PLAY, "paint", true);
    VornaAnalytics::logGame(AnalyticsEvent::FIRST_DONE, "memory", false);
    VornaAnalytics::logGame(AnalyticsEvent::FIRST_DONE, "memory", false);
    // Each of the three new calls adds two parameters and an event, so 3 + 3 * 3 = 12.
    EXPECT_EQ(events("analytics").size(), 12u);
    EXPECT_FALSE(Settings::hasKey("first_done_memory"));
}

// --- Sprites from image names ---

TEST_F(GlobalTest, SpritesOfOneImageShareItsTextureUnderTheImageFolder) {
    eng::Image img;
    img.width = 6;
    img.height = 2;
    img.rgba.assign(6 * 2 * 4, 90);
    // Image names are relative to the gfx folder under the asset root, so the file is saved there
    // but asked for without that prefix.
    ASSERT_TRUE(eng::savePNG(img, assets + "gfx/SceneMenu/ButtonSong1.png"));
    eng::Sprite* a = VornaRes::createSprite("SceneMenu/ButtonSong1.png");
    eng::Sprite* b = VornaRes::createSprite("SceneMenu/ButtonSong1.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two separate sprites, which can be placed independently, over one texture that is loaded
    // once.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize().width, 6);
    EXPECT_EQ(a->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(a->getParent(), nullptr);
    // A missing image gives null, not an empty sprite, so a caller has to check before using the
    // result.
    EXPECT_EQ(VornaRes::createSprite("SceneMenu/NoSuchImage.png"), nullptr);

    eng::Sprite* c = eng::Sprite::create();
    EXPECT_TRUE(VornaRes::initSprite(c, "SceneMenu/ButtonSong1.png"));
    EXPECT_EQ(c->getTexture(), a->getTexture());
    EXPECT_FALSE(VornaRes::initSprite(nullptr, "SceneMenu/ButtonSong1.png"));
    // The cache outlives the test while its image folder does not, so the textures are dropped
    // here.
    eng::TextureCache::get().removeAll();
}
