// The audio service over the silent facility: the effect switch, sound naming, the two
// themes, the stepped volume fade and names too long for the path buffer.
#include "eng/actions.h"
#include "eng/node.h"
#include "services/VornaAudio.h"
#include "test_services_fixture.h"

using eng::Audio;
using eng::Settings;

namespace {

// Adds a running node to the clean world of the base fixture, for the fades that need one to carry
// their action, and a way to move the scheduler on by hand. No real time passes in these tests.
class AudioServiceTest : public ServiceTest {
protected:
    // A node in the scheduler, as a screen's layer would be.
    void SetUp() override {
        ServiceTest::SetUp();
        layer = eng::make<eng::Node>();
        // Entered by hand, as no director does it here; the fade's action has to advance when
        // run() updates the scheduler.
        layer->onEnter();
    }
    void TearDown() override {
        // The node is taken down before the base fixture clears the scheduler and drains the
        // pools, so nothing of it is left registered by then.
        layer->onExit();
        layer->cleanup();
        layer.reset();
        ServiceTest::TearDown();
    }
    static void run(double seconds) {
        const double frame = 1.0 / 60.0;
        // Updates in whole frames, rounding up: run(0.1) makes 6 and run(0.31) makes 19. The small
        // margin keeps the rounding error of repeated addition from causing one frame too many.
        for (double t = 0; t < seconds - 1e-9; t += frame) eng::Scheduler::get().update(frame);
    }
    eng::RefPtr<eng::Node> layer;
};

}  // namespace

TEST_F(AudioServiceTest, EffectsPlayByNameWithOggAppendedUnlessSwitchedOff) {
    unsigned id = VornaAudio::playEffect("sfx/touch", true);
    EXPECT_NE(id, VornaAudio::kNoSound);
    EXPECT_TRUE(Audio::get().isEffectPlaying(id));
    auto played = events("audio");
    ASSERT_FALSE(played.empty());
    EXPECT_TRUE(has(played.back(), "\"op\":\"effect\",\"name\":\"sfx/touch\",\"loop\":true"))
        << played.back();
    VornaAudio::stop(id);
    EXPECT_FALSE(Audio::get().isEffectPlaying(id));

    VornaAudio::setEffectEnabled(false);
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE(Settings::getBoolForKey("EFFECT", true));
    eng::EventLog::clearMemory();
    EXPECT_EQ(VornaAudio::playEffect("sfx/touch", false), 0xFFFFFFFFu);
    EXPECT_TRUE(Audio::get().playingEffects().empty());
    for (const auto& l : events("audio")) EXPECT_FALSE(has(l, "\"op\":\"effect\"")) << l;
    VornaAudio::stop(VornaAudio::kNoSound);  // harmless
}

TEST_F(AudioServiceTest, SwitchesDefaultToOnAndPersist) {
    EXPECT_TRUE(VornaAudio::isMusicEnabled());
    EXPECT_TRUE(VornaAudio::isEffectEnabled());
    VornaAudio::setMusicEnabled(false);
    // Forgets the values held in memory, so the switch must be read back from the settings file.
    Settings::reset();
    EXPECT_FALSE(VornaAudio::isMusicEnabled());
    EXPECT_FALSE(Settings::getBoolForKey("MUSIC", true));
}

TEST_F(AudioServiceTest, TheMainThemeNeverRestartsAndYieldsToGameMusic) {
    VornaAudio::playMainTheme();
    EXPECT_EQ(Audio::get().backgroundMusicPath(), "sfx/theme.ogg");
    VornaAudio::playMainTheme();
    int starts = 0;
    // has() gives a bool, so each matching line adds one to the count.
    for (const auto& l : events("audio")) starts += has(l, "\"op\":\"music\"");
    EXPECT_EQ(starts, 1);

    VornaAudio::playGameTheme();
    EXPECT_EQ(Audio::get().backgroundMusicPath(), "sfx/gameplay.ogg");
    VornaAudio::playMainTheme();
    EXPECT_EQ(Audio::get().backgroundMusicPath(), "sfx/gameplay.ogg");
    EXPECT_TRUE(VornaAudio::isBackgroundMusicPlaying());

    // With music off and nothing playing, the theme stays silent.
    VornaAudio::stopBackgroundMusic();
    // The music is stopped separately, since turning the switch off does not silence what is
    // already playing.
    VornaAudio::setMusicEnabled(false);
    VornaAudio::playMainTheme();
    EXPECT_FALSE(VornaAudio::isBackgroundMusicPlaying());
}

TEST_F(AudioServiceTest, GameThemesStopTheMusicFirstAndRespectTheSwitch) {
    VornaAudio::playMainTheme();
    eng::EventLog::clearMemory();
    VornaAudio::playGameTheme();
    auto ops = events("audio");
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_TRUE(has(ops[0], "\"op\":\"stopMusic\""));
    EXPECT_TRUE(has(ops[1], "\"op\":\"music\",\"name\":\"sfx/gameplay\",\"loop\":true")) << ops[1];

    // A number goes between the name and the extension, so 3 gives sfx/gameplay3.ogg.
    VornaAudio::playGameTheme(3);
    EXPECT_EQ(Audio::get().backgroundMusicPath(), "sfx/gameplay3.ogg");
    VornaAudio::playGameTheme(2, 2);
    EXPECT_EQ(Audio::get().backgroundMusicPath(), "sfx/gameplay2.ogg");

    VornaAudio::playMainTheme();
    VornaAudio::stopBackgroundMusic();
    // Started directly and followed by the switch going off, this leaves music playing while music
    // is disabled. The game themes must then return before their usual stop, or they would silence
    // it and put nothing in its place.
    VornaAudio::playBackgroundMusic("sfx/theme", true);
    VornaAudio::setMusicEnabled(false);
    eng::EventLog::clearMemory();
    VornaAudio::playGameTheme();
    VornaAudio::playGameTheme(4);
    VornaAudio::playGameTheme(1, 3);
    EXPECT_TRUE(events("audio").empty());
    EXPECT_EQ(Audio::get().backgroundMusicPath(), "sfx/theme.ogg");
    EXPECT_TRUE(VornaAudio::isBackgroundMusicPlaying());
}

TEST_F(AudioServiceTest, BackgroundMusicPlaysEvenWithTheSwitchOff) {
    VornaAudio::setMusicEnabled(false);
    // This call does not look at the switch; a caller that wants to respect it has to ask
    // isMusicEnabled() itself.
    VornaAudio::playBackgroundMusic("sfx/theme", false);
    EXPECT_TRUE(VornaAudio::isBackgroundMusicPlaying());
    VornaAudio::pauseBackgroundMusic();
    EXPECT_TRUE(Audio::get().isBackgroundMusicPaused());
    VornaAudio::resumeBackgroundMusic();
    EXPECT_FALSE(Audio::get().isBackgroundMusicPaused());
}

TEST_F(AudioServiceTest, AShortFadeMakesOneStepOfTheWholeDifference) {
    // 0.03 s is shorter than one step of 0.06 s, but the count is still 1, never 0, so the whole
    // difference of 1.0 - 0.2 = 0.8 falls in a single step.
    VornaAudio::setVolume(layer.get(), 0.03f, 0.2f);
    EXPECT_EQ(VornaAudio::totalUpdate, 1);
    EXPECT_FLOAT_EQ(VornaAudio::difPerUpdate, 0.8f);
    EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 1.0f);  // nothing before the first step
    run(0.1);
    EXPECT_NEAR(Audio::get().getBackgroundMusicVolume(), 0.2f, 1e-5);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
}

TEST_F(AudioServiceTest, AFadeStepsEverySixHundredthsAndStopsWithTheLayer) {
    ::testing::internal::CaptureStderr();
    VornaAudio::setVolume(layer.get(), 0.6f, 0.0f);
    EXPECT_EQ(VornaAudio::totalUpdate, 10);
    // A fade of 0.6 s has ten steps of 0.1. The 19 frames run here last about 0.317 s, past the
    // fifth step at 0.30 and short of the sixth at 0.36, which leaves 1.0 - 5 * 0.1 = 0.5.
    run(0.31);  // five steps
    EXPECT_NEAR(Audio::get().getBackgroundMusicVolume(), 0.5f, 1e-4);
    // The fade lives in the layer's actions, so stopping them freezes the volume where it is; a
    // further second must not change it.
    layer->stopAllActions();
    run(1.0);
    EXPECT_NEAR(Audio::get().getBackgroundMusicVolume(), 0.5f, 1e-4);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Diff = 0.100000"), std::string::npos) << err;
    EXPECT_NE(err.find("Volume = 0.500000"), std::string::npos) << err;

    // Fading up again from where it stopped, and never beyond full volume.
    VornaAudio::setVolume(layer.get(), 0.12f, 1.0f);
    run(0.5);
    EXPECT_NEAR(Audio::get().getBackgroundMusicVolume(), 1.0f, 1e-4);
}

TEST_F(AudioServiceTest, NamesTooLongForThePathBufferAreRefused) {
    // The extension takes 4 characters and the closing zero 1, so 1019 + 5 = 1024 just fits and
    // 1020 is one too many.
    const std::string fits(1019, 'a'), tooLong(1020, 'a');
    EXPECT_NE(VornaAudio::playEffect(fits, false), VornaAudio::kNoSound);
    eng::EventLog::clearMemory();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(VornaAudio::playEffect(tooLong, false), VornaAudio::kNoSound);
    VornaAudio::playBackgroundMusic(tooLong, true);
    VornaAudio::preloadEffect(tooLong);
    VornaAudio::unloadEffect(tooLong);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(events("audio").empty());
    EXPECT_FALSE(VornaAudio::isBackgroundMusicPlaying());
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
}
