// The simple audio facility: effect ids, effect and music state on the virtual clock, the
// recorded event lines, missing and broken sound files, and the device backend's fallback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "eng/audio.h"
#include "eng/event_log.h"

using namespace eng;

namespace {

// --- Sound fixtures ---

uint32_t oggCrc(const std::string& page) {
    // The Ogg page checksum is a CRC-32 that starts at zero, takes bits from the top down and has
    // no final inversion, so a zlib-style CRC-32 would not match it.
    uint32_t crc = 0;
    for (unsigned char c : page) {
        crc ^= uint32_t(c) << 24;
        // One round for each bit of the byte: when the top bit is about to be shifted out, the
        // polynomial is folded into what remains; otherwise the value just shifts.
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    return crc;
}

// Appends the low bytes of v, lowest first, whatever the byte order of the machine. putLE(s,
// 44100, 4) adds 44 AC 00 00, since 44100 is 0xAC44. The count must not pass 8, or the shift would
// exceed the width of v.
void putLE(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Builds one page holding one whole packet: a 27-byte fixed header, the lacing table, then the
// body. The table's length is stored in a single byte, so a body may have at most 65024 bytes,
// which takes 255 lacing entries.
std::string oggPage(int flags, uint64_t granule, uint32_t serial, uint32_t seq, const std::string& body) {
    std::string p = "OggS";
    p += char(0);
    p += char(flags);
    putLE(p, granule, 8);
    putLE(p, serial, 4);
    putLE(p, seq, 4);
    putLE(p, 0, 4);  // checksum, filled in below
    size_t left = body.size();
    std::string lacing;
    // A packet's length is the sum of its lacing values, and a value below 255 ends it. 3000 bytes
    // give eleven entries of 255 and one of 195. A body of exactly 510 gives 255, 255, 0: the
    // closing zero is needed, or the packet would seem to continue on the next page. An empty body
    // gives a single 0.
    do {
        size_t n = std::min<size_t>(left, 255);
        lacing += char(n);
        left -= n;
        if (n < 255) break;
    } while (true);
    p += char(lacing.size());
    p += lacing;
    p += body;
    // The checksum covers the whole page with its own field still zero, so it is computed last and
    // then written over bytes 22 to 25, which follow the magic, version, flags, granule, serial
    // and sequence (4+1+1+8+4+4).
    uint32_t crc = oggCrc(p);
    for (int i = 0; i < 4; ++i) p[22 + i] = char((crc >> (8 * i)) & 0xFF);
    return p;
}

// An Ogg Vorbis stream as far as its length goes: the identification header on the first
// page, filler pages, and a last page whose granule position is the sample count.
std::string oggStream(uint32_t rate, uint64_t samples, std::string codec = "vorbis") {
    // With a six-letter codec name the packet is 30 bytes long. "theora" has six letters too, so
    // the broken-file test changes the name and leaves the other fields at the same offsets.
    std::string id;
    id += char(1);
    id += codec;
    putLE(id, 0, 4);              // version
    id += char(2);                // channels
    putLE(id, rate, 4);           // sample rate
    id += std::string(12, '\0');  // bitrates
    id += char(0xB8);             // block sizes
    id += char(1);                // framing
    // The pages share one serial and count up from 0, which marks them as consecutive pages of one
    // logical stream.
    const uint32_t serial = 0x5eed;
    // Flag 0x02 marks the first page and 0x04 the last. The length is the last granule over the
    // rate: 22050 samples at 44100 Hz is 0.5 s. The middle page carries half the count, so a
    // reader that took its length from there would get 0.25 s.
    std::string s = oggPage(0x02, 0, serial, 0, id);
    s += oggPage(0, 0, serial, 1, std::string(3000, 'x'));
    s += oggPage(0, samples / 2, serial, 2, std::string(700, 'y'));
    s += oggPage(0x04, samples, serial, 3, std::string(500, 'z'));
    return s;
}

// A silent 16-bit stereo WAV, which the mixer loads whatever the file's extension.
std::string wavFile(double seconds) {
    const uint32_t rate = 44100;
    // A frame is two channels of two bytes, hence the 4 bytes per frame. 0.05 s gives 2205 frames
    // and 8820 data bytes; a fraction of a frame is cut off.
    uint32_t frames = uint32_t(seconds * rate);
    uint32_t data = frames * 4;
    std::string s = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file, so it is the 44-byte header less 8,
    // plus the data.
    putLE(s, 36 + data, 4);
    s += "WAVEfmt ";
    putLE(s, 16, 4);
    putLE(s, 1, 2);
    putLE(s, 2, 2);
    putLE(s, rate, 4);
    putLE(s, rate * 4, 4);
    putLE(s, 4, 2);
    putLE(s, 16, 2);
    s += "data";
    putLE(s, data, 4);
    s += std::string(data, '\0');
    return s;
}

// Replaces an existing file; the folder must already be there. The assertion works only because
// this returns void, and on failure it leaves this helper alone: the caller goes on with the
// failure recorded.
void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The part of an event line after its time stamp.
std::string withoutTime(const std::string& line) {
    // {"t":5,"kind":"audio"} becomes {"kind":"audio"}, so expected lines need not know the clock.
    // A line without the stamp comes back with a note in front, which makes a comparison fail with
    // a readable text instead of passing unnoticed.
    const std::string head = "{\"t\":";
    if (line.compare(0, head.size(), head) != 0) return "no time stamp: " + line;
    size_t comma = line.find(',');
    return comma == std::string::npos ? line : "{" + line.substr(comma + 1);
}

std::vector<std::string> audioLines() {
    // Keeps the order of the log and covers what was recorded since the last
    // EventLog::clearMemory, so tests that compare counts or whole lists depend on that call in
    // SetUp or in their own loop.
    std::vector<std::string> out;
    for (const std::string& l : EventLog::lines())
        if (l.find("\"kind\":\"audio\"") != std::string::npos) out.push_back(withoutTime(l));
    return out;
}

// Frames of 1/60 s, as the director steps the clock.
void frames(int n) {
    // 1/60 has no exact binary form, so thirty of these steps add up to about 0.5 and not surely
    // to 0.5 itself. Tests that end an effect on an exact frame rely on the facility allowing for
    // that.
    for (int i = 0; i < n; ++i) Audio::advance(1.0 / 60);
}

// A fresh silent facility reading sounds from its own folder, with sfx/ holding a 0.5 s
// "touch", a 2.5 s "song" and a 10 s "theme".
class AudioTest : public ::testing::Test {
protected:
    // The order matters: the previous facility is ended first, the root and the handler are set
    // before the new one starts, and the log is cleared last so that nothing from the setup shows
    // up in audioLines().
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/pimmy-audio-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ::mkdir((root_ + "/sfx").c_str(), 0755);
        // Lengths are samples over rate: 22050/44100 is 0.5 s, 55125/22050 is 2.5 s and
        // 480000/48000 is 10 s. The three rates differ, so a length worked out with one fixed rate
        // would be wrong for two of the files.
        writeFile(root_ + "/sfx/touch.ogg", oggStream(44100, 22050));
        writeFile(root_ + "/sfx/song.ogg", oggStream(22050, 55125));
        writeFile(root_ + "/sfx/theme.ogg", oggStream(48000, 480000));
        Audio::end();
        Audio::setAssetRoot(root_);
        Audio::setMissingAssetHandler([this](const std::string& name) { missing_.push_back(name); });
        Audio::init(true);
        EventLog::clearMemory();
    }
    void TearDown() override {
        Audio::end();
        Audio::setAssetRoot("");
        // The handler holds a pointer to this fixture, so it is removed before the fixture is
        // destroyed.
        Audio::setMissingAssetHandler(nullptr);
        std::system(("rm -rf '" + root_ + "'").c_str());
    }

    // Fixes the last three arguments for tests that care about the path and looping alone. It asks
    // for Audio::get() on each call, so it reaches the current facility even after a test has
    // called end or init.
    unsigned play(const std::string& path, bool loop = false) {
        return Audio::get().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
    }

    // Absolute and without a trailing slash, so tests add "/sfx/..." to name a file by its full
    // path.
    std::string root_;
    // Names in the order the handler was told of them, broken files included.
    std::vector<std::string> missing_;
};

// --- Effect ids ---

TEST_F(AudioTest, EffectIdsAreFreshAndIncreasingEvenForMissingFilesAndAcrossRestarts) {
    std::vector<unsigned> ids;
    // Even rounds ask for the missing file and odd ones for the real one, so ids 0, 2 and 4 of the
    // list belong to sounds that never play. They must still use up a number, and neither end nor
    // init may start the count again.
    for (int i = 0; i < 5; ++i) ids.push_back(play(i % 2 ? "sfx/touch.ogg" : "sfx/none.ogg"));
    Audio::end();
    ids.push_back(play("sfx/touch.ogg"));  // the fresh silent facility after end
    Audio::init(true);
    ids.push_back(play("sfx/touch.ogg"));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        EXPECT_NE(ids[i], Audio::kInvalidId);
        if (i > 0) {
            EXPECT_GT(ids[i], ids[i - 1]) << "at " << i;
        }
    }
}

// --- Effects on the virtual clock ---

TEST_F(AudioTest, NonLoopingEffectPlaysForItsOggLength) {
    struct Case {
        const char* path;
        int framesInside, framesPast;  // 1/60 s frames just before and at the length
    } cases[] = {
        {"sfx/touch.ogg", 29, 30},   // 0.5 s: ends on the 30th frame despite rounding
        {"sfx/song.ogg", 149, 150},  // 2.5 s at 22050 Hz
    };
    // The clock is not reset between cases, so a length must count from the effect's own start:
    // "song" begins after 30 frames have gone by and ends on its own 150th.
    for (const Case& c : cases) {
        unsigned id = play(c.path);
        EXPECT_TRUE(Audio::get().isEffectPlaying(id)) << c.path;
        frames(c.framesInside);
        EXPECT_TRUE(Audio::get().isEffectPlaying(id)) << c.path;
        frames(c.framesPast - c.framesInside);
        EXPECT_FALSE(Audio::get().isEffectPlaying(id)) << c.path;
    }
}

TEST_F(AudioTest, LoopingEffectPlaysUntilStopped) {
    unsigned loop = play("sfx/touch.ogg", true);
    unsigned once = play("sfx/touch.ogg");
    // One large step must do the same as many small ones. It spans 240 lengths of the sound, so
    // the single play is long over while the loop goes on.
    Audio::advance(120.0);
    EXPECT_TRUE(Audio::get().isEffectPlaying(loop));
    EXPECT_FALSE(Audio::get().isEffectPlaying(once));
    Audio::get().stopEffect(loop);
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop));
}

TEST_F(AudioTest, StoppingOneEffectLeavesTheOthersAndStopAllEndsEvenLoops) {
    unsigned a = play("sfx/touch.ogg", true), b = play("sfx/song.ogg"), c = play("sfx/theme.ogg", true);
    Audio::get().stopEffect(b);
    // The comparison is of whole vectors, so the ids must also come in the order the effects were
    // started.
    EXPECT_EQ(Audio::get().playingEffects(), (std::vector<unsigned>{a, c}));
    Audio::get().stopAllEffects();
    EXPECT_TRUE(Audio::get().playingEffects().empty());
    EXPECT_FALSE(Audio::get().isEffectPlaying(a));
}

TEST_F(AudioTest, StoppingAnIdThatPlaysNothingIsHarmless) {
    unsigned a = play("sfx/touch.ogg", true);
    // Four ids that no effect holds: the invalid one, zero, one far ahead, and the one just after
    // the newest. None of them may be taken as "stop everything" or hit the loop by mistake.
    for (unsigned id : {Audio::kInvalidId, 0u, a + 1000, a + 1}) Audio::get().stopEffect(id);
    EXPECT_TRUE(Audio::get().isEffectPlaying(a));
    EXPECT_FALSE(Audio::get().isEffectPlaying(Audio::kInvalidId));
}

TEST_F(AudioTest, PausedEffectsKeepPlayingStateAndTheirRemainingTime) {
    unsigned id = play("sfx/touch.ogg");
    frames(15);  // half of its 0.5 s
    Audio::get().pauseAllEffects();
    unsigned later = play("sfx/touch.ogg");  // started after the pause, so it runs
    // A minute is far beyond 0.5 s: it ends the later effect, while the paused one keeps its
    // remaining 0.25 s. After the resume that is 15 frames, checked as 14 still playing and one
    // more to end.
    Audio::advance(60.0);
    EXPECT_TRUE(Audio::get().isEffectPlaying(id));
    EXPECT_FALSE(Audio::get().isEffectPlaying(later));
    Audio::get().resumeAllEffects();
    frames(14);
    EXPECT_TRUE(Audio::get().isEffectPlaying(id));
    frames(1);
    EXPECT_FALSE(Audio::get().isEffectPlaying(id));
}

TEST_F(AudioTest, UnloadStopsOnlyThatSoundsEffects) {
    // All three loop, so none can end by running out and a stopped one was stopped by the unload.
    unsigned a = play("sfx/touch.ogg", true), b = play(root_ + "/sfx/touch.ogg", true),
             c = play("sfx/song.ogg", true);
    Audio::get().unloadEffect("sfx/touch.ogg");
    EXPECT_FALSE(Audio::get().isEffectPlaying(a));
    EXPECT_FALSE(Audio::get().isEffectPlaying(b));  // the same file named by its full path
    EXPECT_TRUE(Audio::get().isEffectPlaying(c));
    unsigned again = play("sfx/touch.ogg");  // plays again after an unload
    EXPECT_TRUE(Audio::get().isEffectPlaying(again));
}

// --- Music channel ---

TEST_F(AudioTest, MusicPauseResumeAndStop) {
    Audio& a = Audio::get();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    // The clock is not stepped in this test, so each change of state below comes from the call
    // just before it.
    a.playBackgroundMusic("sfx/theme.ogg", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());  // a paused track still counts as playing
    EXPECT_TRUE(a.isBackgroundMusicPaused());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_FALSE(a.isBackgroundMusicPaused());

    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();  // does not start a stopped track
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();  // nor does pausing it first
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, NonLoopingTrackEndsAfterItsLengthUnlessPausedAndLoopingOneGoesOn) {
    Audio& a = Audio::get();
    a.playBackgroundMusic("sfx/song.ogg", false);
    // One second of 2.5 is played before the pause, which leaves 1.5 s or 90 frames: 89 still
    // inside, the 90th at the end. Had the 30 s pause counted, the track would already be over.
    frames(60);
    a.pauseBackgroundMusic();
    Audio::advance(30.0);  // the clock of a paused track stands still
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    frames(89);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    frames(1);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();  // an ended track stays ended
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    a.playBackgroundMusic("sfx/song.ogg", true);
    Audio::advance(600.0);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, PlayingMusicReplacesATrackFromTheStart) {
    Audio& a = Audio::get();
    a.playBackgroundMusic("sfx/theme.ogg", false);
    frames(540);  // 9 of its 10 s
    a.pauseBackgroundMusic();
    a.playBackgroundMusic("sfx/theme.ogg", false);
    EXPECT_FALSE(a.isBackgroundMusicPaused());
    // Counted from the new start this is 9 s, still inside the track. Had the old position been
    // kept, 18 s would have gone by and the track would have ended. The replacement also has to
    // drop the pause, or the clock would stand still.
    frames(540);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.backgroundMusicPath(), "sfx/theme.ogg");
}

TEST_F(AudioTest, MusicVolumeStartsFullAndIsClampedToZeroToOne) {
    EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 1.0f);
    struct Case {
        float in, out;
    } cases[] = {{0.3f, 0.3f},
                 {0.0f, 0.0f},
                 {1.5f, 1.0f},
                 {-0.2f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {1.0f, 1.0f}};
    for (const Case& c : cases) {
        // NaN compares false with everything, so a plain pair of range checks could let it
        // through. It has to come out as 0; a NaN read back would fail here, as it equals no
        // number.
        Audio::get().setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), c.out) << c.in;
    }
}

TEST_F(AudioTest, EndGivesAFreshSilentFacility) {
    Audio::get().playBackgroundMusic("sfx/theme.ogg", true);
    Audio::get().setBackgroundMusicVolume(0.25f);
    unsigned id = play("sfx/touch.ogg", true);
    // The track and the effect loop and the volume is off its default, so nothing here could
    // return to its initial state without end. The facility must also be usable straight
    // afterwards, with no init in between.
    Audio::end();
    EXPECT_TRUE(Audio::isSilent());
    EXPECT_FALSE(Audio::get().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(Audio::get().isEffectPlaying(id));
}

// --- Recorded lines ---

TEST_F(AudioTest, EveryCallIsRecordedInItsShapeAndQueriesAreNot) {
    Audio& a = Audio::get();
    unsigned id = play("sfx/touch.ogg");
    unsigned loop = a.playEffect(root_ + "/sfx/song.ogg", true, 1.0f, 0.0f, 1.0f);
    a.isEffectPlaying(id);
    a.isBackgroundMusicPlaying();
    a.getBackgroundMusicVolume();
    // Calls that change nothing are recorded as well: this stop of an invalid id, which appears as
    // 4294967295, and the pause and resume that follow stopBackgroundMusic.
    a.stopEffect(Audio::kInvalidId);
    a.stopEffect(loop);
    a.stopAllEffects();
    a.pauseAllEffects();
    a.resumeAllEffects();
    a.playBackgroundMusic("sfx/theme.ogg", true);
    a.stopBackgroundMusic();
    a.pauseBackgroundMusic();
    a.resumeBackgroundMusic();
    a.setBackgroundMusicVolume(0.5f);
    a.preloadEffect("sfx/touch.ogg");
    a.unloadEffect(root_ + "/sfx/touch.ogg");
    MultiChannelAudio::pauseAll();
    MultiChannelAudio::resumeAll();
    MultiChannelAudio::end();

    // Seventeen lines in the order of the calls. The whole list is compared, so a line from one of
    // the three queries, or a call recorded twice, fails the test.
    const std::string k = "{\"kind\":\"audio\",";
    std::vector<std::string> expected = {
        k + "\"op\":\"effect\",\"name\":\"sfx/touch\",\"loop\":false,\"id\":" + std::to_string(id) + "}",
        k + "\"op\":\"effect\",\"name\":\"sfx/song\",\"loop\":true,\"id\":" + std::to_string(loop) + "}",
        k + "\"op\":\"stop\",\"id\":4294967295}",
        k + "\"op\":\"stop\",\"id\":" + std::to_string(loop) + "}",
        k + "\"op\":\"stopAllEffects\"}",
        k + "\"op\":\"pauseAllEffects\"}",
        k + "\"op\":\"resumeAllEffects\"}",
        k + "\"op\":\"music\",\"name\":\"sfx/theme\",\"loop\":true}",
        k + "\"op\":\"stopMusic\"}",
        k + "\"op\":\"pauseMusic\"}",
        k + "\"op\":\"resumeMusic\"}",
        k + "\"op\":\"volume\",\"value\":0.5}",
        k + "\"op\":\"preload\",\"name\":\"sfx/touch\"}",
        k + "\"op\":\"unload\",\"name\":\"sfx/touch\"}",
        k + "\"op\":\"mcPause\"}",
        k + "\"op\":\"mcResume\"}",
        k + "\"op\":\"mcEnd\"}",
    };
    EXPECT_EQ(audioLines(), expected);
}

TEST_F(AudioTest, RecordedNamesStripOnlyTheRootAndTheOggExtension) {
    struct Case {
        std::string path, name;
    } cases[] = {
        {"sfx/touch.ogg", "sfx/touch"},         {root_ + "/sfx/touch.ogg", "sfx/touch"},
        {root_ + "sfx/x.ogg", root_ + "sfx/x"},  // not under the root: only a common prefix
        {"sfx/voice.wav", "sfx/voice.wav"},     {"sfx/a.ogg.ogg", "sfx/a.ogg"},
    };
    for (const Case& c : cases) {
        // Cleared in each round so that exactly one line is left to look at. Several of these
        // files do not exist; the preload is recorded under its name all the same.
        EventLog::clearMemory();
        Audio::get().preloadEffect(c.path);
        ASSERT_EQ(audioLines().size(), 1u);
        EXPECT_EQ(audioLines()[0], "{\"kind\":\"audio\",\"op\":\"preload\",\"name\":\"" + c.name + "\"}");
    }
}

TEST_F(AudioTest, StateJsonShowsMusicAndPlayingEffects) {
    unsigned id = play("sfx/touch.ogg", true);
    Audio::get().playBackgroundMusic("sfx/theme.ogg", true);
    // Pausing gives the state where musicPlaying and musicPaused are both true, so the text shows
    // that the two are reported separately.
    Audio::get().pauseBackgroundMusic();
    EXPECT_EQ(Audio::stateJson(),
              "{\"backend\":\"silent\",\"music\":\"sfx/theme\",\"musicPlaying\":true,"
              "\"musicPaused\":true,\"volume\":1,\"effects\":[" +
                  std::to_string(id) + "]}");
}

// --- Missing and broken files ---

TEST_F(AudioTest, MissingSoundIsLoggedAndReportedOnceAndPlaysNothing) {
    // Captured output is not shown on the console, so the checks below pass the text along to be
    // printed if they fail.
    testing::internal::CaptureStderr();
    // The same file is asked for three times, by relative path, by full path and by preload, and
    // must be told once, under the relative name. With the music that makes two reports but four
    // recorded lines.
    unsigned first = play("sfx/none.ogg");
    unsigned second = play(root_ + "/sfx/none.ogg");
    Audio::get().preloadEffect("sfx/none.ogg");
    Audio::get().playBackgroundMusic("sfx/nomusic.ogg", true);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("missing sound: sfx/none.ogg"), std::string::npos) << err;
    EXPECT_NE(err.find("missing sound: sfx/nomusic.ogg"), std::string::npos) << err;
    EXPECT_EQ(missing_, (std::vector<std::string>{"sfx/none.ogg", "sfx/nomusic.ogg"}));
    EXPECT_GT(second, first);
    EXPECT_FALSE(Audio::get().isEffectPlaying(first));
    EXPECT_FALSE(Audio::get().isBackgroundMusicPlaying());
    EXPECT_EQ(audioLines().size(), 4u);  // still recorded, so the run reads the same

    // Which names were already told belongs to the facility and not to the process, so the third
    // report comes from a name that was told before.
    Audio::init(true);  // a new facility tells again
    play("sfx/none.ogg");
    EXPECT_EQ(missing_.size(), 3u);
}

TEST_F(AudioTest, BrokenSoundIsLoggedToldAsLostAndCountsAsOneSecondLong) {
    // A sound contents of 3 s would last 180 frames. The cases below must last 60 instead, so the
    // 59 and 1 frames tell the fallback length from a length that was read after all.
    std::string good = oggStream(44100, 44100 * 3);
    std::string badCrc = good;
    badCrc[good.size() - 10] ^= 0x55;  // damages the last page only
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string(5000, '\x7f')},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"damagedLastPage", badCrc},
        {"otherCodec", oggStream(44100, 44100 * 3, "theora")},
        {"zeroRate", oggStream(0, 44100 * 3)},
        {"wav", wavFile(3.0)},
    };
    // The stream is 4356 bytes long, so the truncated case stops at 2178, inside the second page.
    // The "wav" case is well formed but not Ogg, and so has no length to read; the zero rate would
    // leave nothing to divide by.
    for (const Case& c : cases) {
        std::string path = std::string("sfx/") + c.name + ".ogg";
        writeFile(root_ + "/" + path, c.bytes);
        testing::internal::CaptureStderr();
        unsigned id = play(path);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("bad sound: " + path), std::string::npos) << c.name << ": " << err;
        frames(59);
        EXPECT_TRUE(Audio::get().isEffectPlaying(id)) << c.name;
        frames(1);
        EXPECT_FALSE(Audio::get().isEffectPlaying(id)) << c.name;
        // Strict runs list it, as the device backend does.
        EXPECT_FALSE(missing_.empty() || missing_.back() != path) << c.name;
    }
}

// --- Device backend ---

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // had_ tells a variable that was unset from one set to an empty text, so the destructor
        // can remove the first and restore the second.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST_F(AudioTest, DeviceThatCannotOpenFallsBackToSilentWithTheSameBehaviour) {
    // SDL reads this variable when it opens audio, so it has to be set before init. It is restored
    // when the test body ends, before TearDown.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-audio-driver");
    Audio::init(false);
    ASSERT_TRUE(Audio::isSilent());
    unsigned id = play("sfx/touch.ogg", true);
    EXPECT_TRUE(Audio::get().isEffectPlaying(id));
    Audio::get().playBackgroundMusic("sfx/theme.ogg", true);
    EXPECT_TRUE(Audio::get().isBackgroundMusicPlaying());
}

// The dummy driver mixes on a real audio thread without a sound card, so the mixer's
// channels and call-backs run for real. Waits are bounded polls, not timings.
class AudioDeviceTest : public AudioTest {
protected:
    // The base class makes the folder, so it goes first. The driver variable and the files are in
    // place before init(false) replaces the silent facility with one on the device.
    void SetUp() override {
        AudioTest::SetUp();
        driver_.reset(new ScopedEnv("SDL_AUDIODRIVER", "dummy"));
        writeFile(root_ + "/sfx/blip.ogg", wavFile(0.05));
        writeFile(root_ + "/sfx/long.ogg", wavFile(2.0));
        // The mixer picks a track's decoder by its extension.
        writeFile(root_ + "/sfx/blip.wav", wavFile(0.05));
        writeFile(root_ + "/sfx/long.wav", wavFile(2.0));
        Audio::init(false);
        // Skipping here keeps the test body from running, but TearDown still does, so the variable
        // and the folder are cleaned up on this path too.
        if (Audio::isSilent()) GTEST_SKIP() << "no dummy audio driver here";
    }
    void TearDown() override {
        // The device is closed while its driver variable is still set, and only then is the old
        // value put back. The base class removes the folder last.
        Audio::end();
        driver_.reset();
        AudioTest::TearDown();
    }

    // Asks up to 500 times with 10 ms between, so a condition that never comes true costs about 5
    // s, and looks once more after the last sleep. The predicate runs many times and may have
    // effects of its own, such as stepping the clock.
    template <class Pred>
    bool eventually(Pred pred) {
        for (int i = 0; i < 500; ++i) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pred();
    }

    // Held by pointer because the setting must last from SetUp to TearDown and not just for one
    // scope.
    std::unique_ptr<ScopedEnv> driver_;
};

TEST_F(AudioDeviceTest, EffectsEndOnTheirOwnLoopsDoNotAndStopsWork) {
    unsigned blip = play("sfx/blip.ogg");
    unsigned loop = play("sfx/blip.ogg", true);
    // Nothing steps the virtual clock here, so the end has to come from the device. By then the
    // 0.05 s loop, started from the same file, must still be going.
    EXPECT_TRUE(eventually([&] { return !Audio::get().isEffectPlaying(blip); }));
    EXPECT_TRUE(Audio::get().isEffectPlaying(loop));
    Audio::get().stopEffect(Audio::kInvalidId);
    Audio::get().stopEffect(loop);
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop));
}

TEST_F(AudioDeviceTest, MoreEffectsThanChannelsAllPlayAndStopAllEndsThem) {
    std::vector<unsigned> ids;
    // Looping, so that none of the 40 can run out while the checks go through them. The unload
    // below must then end all of them, as they share one file.
    for (int i = 0; i < 40; ++i) ids.push_back(play("sfx/long.ogg", true));
    for (unsigned id : ids) EXPECT_TRUE(Audio::get().isEffectPlaying(id)) << id;
    Audio::get().pauseAllEffects();
    EXPECT_TRUE(Audio::get().isEffectPlaying(ids[0]));
    Audio::get().resumeAllEffects();
    Audio::get().unloadEffect("sfx/long.ogg");
    for (unsigned id : ids) EXPECT_FALSE(Audio::get().isEffectPlaying(id)) << id;
    unsigned again = play("sfx/long.ogg", true);
    EXPECT_TRUE(Audio::get().isEffectPlaying(again));
    Audio::get().stopAllEffects();
    EXPECT_FALSE(Audio::get().isEffectPlaying(again));
}

TEST_F(AudioDeviceTest, MusicStateFollowsTheDevice) {
    Audio& a = Audio::get();
    a.playBackgroundMusic("sfx/blip.wav", false);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    // The 0.05 s track ends without any Audio::advance, so the state has to follow the device and
    // not the virtual clock.
    EXPECT_TRUE(eventually([&] { return !a.isBackgroundMusicPlaying(); }));
    a.playBackgroundMusic("sfx/long.wav", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_TRUE(a.isBackgroundMusicPaused());
    a.resumeBackgroundMusic();
    a.stopBackgroundMusic();
    a.resumeBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.4f);
}

// Effects are decoded on workers: one played before its decode is in plays once it is, one
// stopped meanwhile never starts, a preloaded one plays like any other, and a broken file is
// logged and plays nothing, as before.
TEST_F(AudioDeviceTest, EffectsDecodedOnWorkersStartWhenReadyAndAStopMeanwhileHolds) {
    Audio& a = Audio::get();
    writeFile(root_ + "/sfx/first.wav", wavFile(1.5));
    writeFile(root_ + "/sfx/early.wav", wavFile(1.5));
    writeFile(root_ + "/sfx/broken.wav", "RIFF....WAVEfmt nonsense");
    a.preloadEffect("sfx/early.wav");
    // Two plays of one file, the first stopped at once. When the decode comes in, it may start the
    // second but must not bring back the first.
    unsigned stopped = play("sfx/first.wav", true);
    a.stopEffect(stopped);
    unsigned first = play("sfx/first.wav", true);
    // An effect counts as playing from the call on, even if its sound is still being decoded;
    // otherwise a caller would take it for finished.
    EXPECT_TRUE(a.isEffectPlaying(first));
    unsigned early = play("sfx/early.wav", true);
    EXPECT_TRUE(a.isEffectPlaying(early));
    unsigned broken = play("sfx/broken.wav");
    EXPECT_TRUE(eventually([&] { return !a.isEffectPlaying(broken); })) << "a broken sound plays nothing";
    // A few frames give the facility the chance to start what has been decoded. The stopped effect
    // must still be absent after them.
    for (int i = 0; i < 5; ++i) Audio::advance(1.0 / 60);
    const std::vector<unsigned> playing = a.playingEffects();
    EXPECT_EQ(playing, (std::vector<unsigned>{first, early}));
    EXPECT_FALSE(a.isEffectPlaying(stopped));
    a.stopAllEffects();
    EXPECT_TRUE(a.playingEffects().empty());
}

// A screen change frees the decoded effects that no longer play, keeping the most recently
// played within a megabyte; one freed plays again when asked for.
TEST_F(AudioDeviceTest, AScreenChangeFreesIdleEffectsButThosePlayingAndTheLastPlayed) {
    Audio& a = Audio::get();
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back("sfx/voice" + std::to_string(i) + ".wav");
        writeFile(root_ + "/" + names.back(), wavFile(2.0));
    }
    // This one is never stopped before the release, so it is kept for being in use, although it
    // was played longest ago.
    unsigned looping = play(names[0], true);
    std::vector<unsigned> ids;
    for (int i = 1; i < 5; ++i) ids.push_back(play(names[i]));
    // Each decodes to 2 s of 16-bit stereo at the device's rate.
    ASSERT_TRUE(eventually([&] {
        Audio::advance(1.0 / 60);
        return a.decodedEffectBytes() >= 5 * 300000;
    }));
    for (unsigned id : ids) a.stopEffect(id);
    // All five files have the same length, so a fifth of the total is the size of one. At 44100 Hz
    // that would be 2 x 44100 x 4 = 352800 bytes. The bounds below make sure that two fit in a
    // megabyte and four do not.
    const size_t each = a.decodedEffectBytes() / 5;
    ASSERT_GT(each, size_t(1) << 18);
    ASSERT_LT(each, size_t(1) << 19);

    Audio::releaseUnusedEffects();
    // The looping one and the two played last stay: two more would pass the megabyte.
    EXPECT_EQ(a.decodedEffectBytes(), 3 * each);
    EXPECT_TRUE(a.isEffectPlaying(looping));
    // The second file was the first of the idle ones to be played, so it was among those freed.
    // Playing it needs a new decode, which brings the total from three sounds to four.
    unsigned again = play(names[1]);
    EXPECT_TRUE(eventually([&] {
        Audio::advance(1.0 / 60);
        return a.decodedEffectBytes() == 4 * each;
    }));
    EXPECT_TRUE(a.isEffectPlaying(again));

    // Now nothing is in use, so the four sounds left are all subject to the limit. At 352800 bytes
    // each they would take 1411200, more than the 1048576 allowed, so at least one has to go.
    a.stopAllEffects();
    Audio::releaseUnusedEffects();
    EXPECT_LE(a.decodedEffectBytes(), size_t(1) << 20);
}

TEST_F(AudioDeviceTest, MissingSoundStillGetsAFreshIdAndIsReported) {
    unsigned before = play("sfx/long.ogg");
    unsigned id = play("sfx/none.ogg");
    EXPECT_GT(id, before);
    EXPECT_FALSE(Audio::get().isEffectPlaying(id));
    // The fixture's WAV under an Ogg name plays, and is told as broken, as a headless run tells it.
    EXPECT_EQ(missing_, (std::vector<std::string>{"sfx/long.ogg", "sfx/none.ogg"}));
    // The last line belongs to the missing sound: it is recorded with its new id just like one
    // that plays.
    EXPECT_EQ(audioLines().back(),
              "{\"kind\":\"audio\",\"op\":\"effect\",\"name\":\"sfx/none\",\"loop\":false,\"id\":" +
                  std::to_string(id) + "}");
}

}  // namespace
