// Checks the sound of the app: the sung voice against its score (pitch, fricatives, timing) and
// the stems the build writes, the voices above the music, the soft tool textures, the loops'
// seams and the lamb's bleat.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "kit.h"
#include "song_voice.h"
#include "song_words.h"
#include "test_pictures.h"
#include "test_sounds.h"

using namespace ag;
using namespace ag::sounds;
using ag::pictures::findAsset;

namespace {

Sound made(const std::string& path) {
    const Asset* a = findAsset(path);
    if (!a) {
        ADD_FAILURE() << path << " is not registered";
        return {};
    }
    return decodeOgg(a->make());
}

std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

long at(double seconds) {
    return std::lround(seconds * kRate);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// --- The sung voice ---

// One entry per sung note, in order, with its line's timing and the syllables as written.
TEST(SungVoice, ScoreIsTheSongsNotesAndSyllables) {
    const auto& score = song::sungVoice().score;
    size_t k = 0;
    for (int v = 0; v < song::kVerses; ++v)
        for (int l = 0; l < song::kLinesPerVerse; ++l) {
            const song::SungLine& line = song::kSong[v][l];
            SCOPED_TRACE(line.words);
            std::string written;
            for (char ch : std::string(line.syllables))
                if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '\'' || ch == ' ' || ch == '-')
                    written += ch == '-' ? ' ' : ch;
            std::istringstream syllables(written);
            double t = song::kIntroSeconds + v * song::kVerseSeconds + line.startBeat * song::kBeatSeconds;
            for (const Note& n : notes(line.notes)) {
                double length = n.beats * song::kBeatSeconds;
                if (n.midi >= 0) {
                    ASSERT_LT(k, score.size());
                    std::string syl;
                    syllables >> syl;
                    EXPECT_NEAR(score[k].onset, t, 1e-9);
                    EXPECT_NEAR(score[k].duration, length, 1e-9);
                    EXPECT_EQ(score[k].midi, static_cast<int>(n.midi));
                    EXPECT_EQ(score[k].text, syl);
                    ++k;
                }
                t += length;
            }
        }
    EXPECT_EQ(k, score.size());
}

// The build writes the voice and its score beside the assets, exactly as this process sings them.
TEST(SungVoice, BuildWritesTheStems) {
    const auto& sung = song::sungVoice();
#ifndef PIMMY_ASSETS_COPIED
    // (Stems copied from another processor's build may differ in the last printed digit.)
    EXPECT_EQ(readFile(std::string(PIMMY_STEMS_DIR) + "/song-score.json"), song::scoreJson(sung.score));
#endif
    rapidjson::Document doc;
    doc.Parse(song::scoreJson(sung.score).c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc["notes"].IsArray());
    EXPECT_EQ(doc["notes"].Size(), sung.score.size());
    EXPECT_EQ(std::string(doc["notes"][0]["text"].GetString()), sung.score[0].text);
    EXPECT_NEAR(doc["notes"][0]["onset"].GetDouble(), sung.score[0].onset, 1e-4);

    std::string wav = readFile(std::string(PIMMY_STEMS_DIR) + "/song-vocal.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ((wav.size() - 44) / 2, sung.voice.samples.size()) << "not on the song's time base";
}

// Every note of 0.2 s or more is held within half a semitone (YIN over its middle).
TEST(SungVoice, NotesAreOnPitch) {
    const auto& sung = song::sungVoice();
    std::vector<double> x = mono(sung.voice);
    int long_ = 0, onPitch = 0;
    std::string off;
    for (const song::SungNote& n : sung.score) {
        if (n.duration < 0.2) continue;
        ++long_;
        std::vector<double> found;
        for (double t = n.onset + 0.2 * n.duration; t <= n.onset + 0.8 * n.duration; t += 0.01) {
            double hz = yinPitch(x, at(t), kRate);
            if (hz > 0) found.push_back(hzToMidi(hz));
        }
        if (!found.empty()) {
            std::nth_element(found.begin(), found.begin() + found.size() / 2, found.end());
            if (std::fabs(found[found.size() / 2] - n.midi) <= 0.5) {
                ++onPitch;
                continue;
            }
        }
        off += " " + n.text + "@" + std::to_string(n.onset);
    }
    ASSERT_GT(long_, 0);
    EXPECT_GE(onPitch, long_ * 0.8) << onPitch << " of " << long_ << " on pitch; off:" << off;
    std::printf("[ sung     ] %d of %d notes of 0.2 s or more within half a semitone\n", onPitch, long_);
}

// s, f, sh, th, ch and z hiss above 3.5 kHz inside their syllables; the vowels do not.
TEST(SungVoice, FricativesHissInsideTheirSyllables) {
    const auto& sung = song::sungVoice();
    std::vector<double> x = mono(sung.voice);
    int fricatives = 0, bursts = 0;
    std::string missing;
    for (const song::SungNote& n : sung.score) {
        std::string t = lower(n.text);
        bool hiss = t.find_first_of("sfz") != std::string::npos || t.find("th") != std::string::npos ||
                    t.find("ch") != std::string::npos;
        if (t == "the") hiss = false;  // a voiced "th", sung softly
        auto hissiest = [&](double from, double to) {
            double best = -100;
            for (double s = from; s + 0.012 <= to; s += 0.005)
                best = std::max(best, shareAboveDb(x, 3500, kRate, at(s), at(s) + 512, 512));
            return best;
        };
        double best = hissiest(n.onset, n.onset + n.duration);
        if (hiss) {
            ++fricatives;
            if (best > -3) ++bursts;
            else missing += " " + n.text;
        } else if (t.find_first_of("cktpxgbdjhv") == std::string::npos) {
            // Nothing but vowels and held sounds: no burst in the middle of the syllable.
            EXPECT_LT(hissiest(n.onset + 0.2 * n.duration, n.onset + 0.8 * n.duration), -6)
                << n.text << " at " << n.onset;
        }
    }
    ASSERT_GT(fricatives, 0);
    EXPECT_GE(bursts, fricatives * 0.9) << bursts << " of " << fricatives << "; missing:" << missing;
    std::printf("[ sung     ] %d of %d syllables with a fricative show a burst above 3.5 kHz (none in:%s)\n",
                bursts, fricatives, missing.c_str());
}

// Each line's voice is first heard on its first note and last heard as its last note (and so
// its wipe) ends.
TEST(SungVoice, LinesStartOnTheirCueAndEndWithTheirWipe) {
    const auto& sung = song::sungVoice();
    std::vector<double> x = mono(sung.voice);
    const long frame = at(0.005);
    size_t k = 0;
    for (int v = 0; v < song::kVerses; ++v)
        for (int l = 0; l < song::kLinesPerVerse; ++l) {
            const song::SungLine& line = song::kSong[v][l];
            SCOPED_TRACE(line.words);
            double start = song::kIntroSeconds + v * song::kVerseSeconds + line.startBeat * song::kBeatSeconds;
            double end = start;
            size_t notesSung = 0;
            for (const Note& n : notes(line.notes)) {
                end += n.beats * song::kBeatSeconds;
                if (n.midi >= 0) ++notesSung;
            }
            ASSERT_LE(k + notesSung, sung.score.size());
            EXPECT_NEAR(sung.score[k].onset, start, 1e-9);
            k += notesSung;
            // Heard: within 40 dB of the line's loudest 5 ms (a soft "h" or "f" is heard), searched
            // over the breaths on either side, which are shorter than 0.18 s.
            double loudest = -200;
            for (long i = at(start); i < at(end); i += frame) loudest = std::max(loudest, powerDb(x, i, i + frame));
            double first = -1, last = -1;
            for (long i = at(start - 0.15); i < at(end + 0.15); i += frame)
                if (powerDb(x, i, i + frame) > loudest - 40) {
                    if (first < 0) first = static_cast<double>(i) / kRate;
                    last = static_cast<double>(i + frame) / kRate;
                }
            EXPECT_GE(first, start - 0.005) << "sings before its cue";
            EXPECT_LE(first, start + 0.05) << "starts late";
            EXPECT_GE(last, end - 0.15) << "stops early";
            EXPECT_LE(last, end + 0.01) << "sings past the wipe";
        }
}

// --- The speaking voice ---

// Festival's timing lines up with its words, and a missing program is a clear error, not a crash.
TEST(Voice, SaysItsWordsAndNamesWhatIsMissing) {
    Utterance u = say("Hello lamb");
    ASSERT_FALSE(u.phones.empty());
    EXPECT_EQ(u.phones.front().word, 1);
    EXPECT_EQ(u.phones.back().word, 2);
    EXPECT_EQ(u.phones.back().name, "m");
    EXPECT_LE(u.phones.back().end, u.sound.seconds());
    for (size_t i = 1; i < u.phones.size(); ++i) EXPECT_GE(u.phones[i].start, u.phones[i - 1].start);

    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    try {
        speak("Hello");
        ADD_FAILURE() << "spoke without festival";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("scripts/setup"), std::string::npos) << e.what();
    }
    setenv("PATH", path.c_str(), 1);
}

// --- Levels ---

// The singer stands at least 6 dB over the band, and every spoken cue over the music loops.
TEST(Levels, VoicesStandAboveTheMusic) {
    song::SongMix mix = song::songMix();
    double lift = loudness(mix.singer) - loudness(mix.band);
    EXPECT_GE(lift, 6) << "the singer is only " << lift << " dB over the band";
    std::printf("[ levels   ] singer %.1f dB over the band\n", lift);
    double music = std::max(loudness(made("sfx/theme.ogg")), loudness(made("sfx/gameplay.ogg")));
    for (const char* voice : {"sfx/title.ogg", "sfx/result0.ogg", "sfx/title_bermain3.ogg", "sfx/domba.ogg"}) {
        double over = loudness(made(voice)) - music;
        EXPECT_GE(over, 6) << voice;
        std::printf("[ levels   ] %s %.1f dB over the music\n", voice, over);
    }
}

// A voice mixed over music stands 7 dB over what plays beneath it, whether that is loud or soft.
TEST(Levels, VoiceIsLiftedOverTheMusicBeneathIt) {
    Sound bed = tone({220, 0, 2.0, 0.01, 0.01, 0, 1.0, Wave::Triangle});
    for (size_t i = bed.samples.size() / 2; i < bed.samples.size(); ++i) bed.samples[i] *= 0.1f;  // 20 dB softer
    const Sound voice = tone({600, 0, 0.5, 0.02, 0.05, 0, 0.3, Wave::SoftSaw});
    for (double at : {0.2, 1.3}) {
        SCOPED_TRACE(at);
        Sound mixed = bed;
        double gain = mixVoiceOver(mixed, voice, at);
        Sound under = bed, sung = voice;
        under.samples.assign(bed.samples.begin() + at * kRate, bed.samples.begin() + at * kRate + voice.frames());
        for (float& v : sung.samples) v *= static_cast<float>(gain);
        EXPECT_NEAR(loudness(sung) - loudness(under), 7, 0.2);
        EXPECT_NEAR(mixed.samples[static_cast<size_t>(at * kRate) + 1000],
                    bed.samples[static_cast<size_t>(at * kRate) + 1000] + sung.samples[1000], 1e-5);
    }
}

// The tools' looping sounds are soft: little above 6 kHz, and never louder than a voice.
TEST(Levels, ToolTexturesAreSoft) {
    double voice = loudness(made("sfx/title.ogg"));
    for (const char* path : {"sfx/air.ogg", "sfx/gosok.ogg", "sfx/handuk.ogg", "sfx/umpluk.ogg", "sfx/draw.ogg"}) {
        SCOPED_TRACE(path);
        Sound s = made(path);
        double high = shareAboveDb(mono(s), 6000, kRate);
        EXPECT_LE(high, -15);
        EXPECT_LE(loudness(s), voice + 0.5);
        std::printf("[ texture  ] %s: %.1f dB above 6 kHz against the total\n", path, high);
    }
}

// --- Loops ---

// Played round, each loop runs from its end into its start with no gap, no dip and no click.
TEST(Loops, EndsJoinTheirStarts) {
    for (const char* path : {"sfx/theme.ogg", "sfx/gameplay.ogg", "sfx/air.ogg", "sfx/gosok.ogg", "sfx/handuk.ogg",
                             "sfx/umpluk.ogg", "sfx/draw.ogg"}) {
        SCOPED_TRACE(path);
        std::vector<double> x = mono(made(path));
        ASSERT_GT(x.size(), static_cast<size_t>(at(0.5)));
        const long n = static_cast<long>(x.size());
        // Twice round, so the seam sits in the middle.
        std::vector<double> round(x);
        round.insert(round.end(), x.begin(), x.end());
        const double whole = powerDb(x, 0, n);
        // No gap: neither end falls silent.
        EXPECT_GT(powerDb(x, n - at(0.04), n), whole - 20) << "the end falls silent";
        EXPECT_GT(powerDb(x, 0, at(0.04)), whole - 20) << "the start falls silent";
        // No dip: the 5 ms round the seam is as loud as the 5 ms windows around it.
        const long w = at(0.0025);
        double seam = powerDb(round, n - w, n + w), around = 0;
        int count = 0;
        for (double off : {-0.02, -0.015, -0.01, 0.01, 0.015, 0.02}) {
            around += powerDb(round, n + at(off) - w, n + at(off) + w);
            ++count;
        }
        EXPECT_GT(seam, around / count - 4) << "a dip at the seam";
        // No click: the step across the seam is like the steps beside it.
        double steps = 0;
        for (long i = 1; i < n; ++i) steps += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        EXPECT_LT(std::fabs(x[0] - x[n - 1]), 6 * std::sqrt(steps / (n - 1)) + 1e-4) << "a click at the seam";
    }
}

// --- The lamb ---

// A bleat, not a word: high like a lamb's, and its level trembles fast (12 to 30 times a second).
TEST(Lamb, BleatsTremble) {
    for (const char* path : {"sfx/domba.ogg", "sfx/touchdomba.ogg"}) {
        SCOPED_TRACE(path);
        std::vector<double> x = mono(made(path));
        std::vector<double> pitches;
        for (long i = at(0.05); i < static_cast<long>(x.size()) - at(0.05); i += at(0.01)) {
            double hz = yinPitch(x, i, kRate);
            if (hz > 0) pitches.push_back(hz);
        }
        ASSERT_GT(pitches.size(), 5u) << "no voiced bleat";
        std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
        double median = pitches[pitches.size() / 2];
        EXPECT_GT(median, 380);
        EXPECT_LT(median, 800);
        // The level every 2 ms, less its slow swell; its autocorrelation peaks at a fast tremble.
        std::vector<double> level;
        for (long i = 0; i + at(0.002) <= static_cast<long>(x.size()); i += at(0.002))
            level.push_back(std::sqrt(std::pow(10, powerDb(x, i, i + at(0.002)) / 10)));
        std::vector<double> fast(level.size(), 0);
        for (size_t i = 0; i < level.size(); ++i) {
            double sum = 0;
            int c = 0;
            for (size_t j = i >= 25 ? i - 25 : 0; j < std::min(level.size(), i + 26); ++j) sum += level[j], ++c;
            fast[i] = level[i] - sum / c;
        }
        auto corr = [&](size_t lag) {
            double a = 0, b = 0;
            for (size_t i = 0; i + lag < fast.size(); ++i) a += fast[i] * fast[i + lag], b += fast[i] * fast[i];
            return b > 0 ? a / b : 0;
        };
        double best = 0;
        for (size_t lag = 17; lag <= 42; ++lag) best = std::max(best, corr(lag));  // 12 to 30 Hz
        EXPECT_GT(best, 0.3);
    }
}
