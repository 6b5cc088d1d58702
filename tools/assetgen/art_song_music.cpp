// The sing-along's music "sfx/song6_mimbo_wollimo.ogg": an intro of two bars, three verses of
// eight bars and a short ending in C major at 75 beats a minute, so every section starts on
// the song screen's cue. A voice sings the words of each line (song_words.h, song_voice.cpp) over
// a soft "la" doubling the melody, ukulele strums, a bass, a warm pad, light drums and glockenspiel
// sparkles.
#include <cmath>
#include <map>
#include <tuple>

#include "art_song.h"
#include "song_voice.h"
#include "song_words.h"

namespace ag::song {

namespace {

// --- Mixing ---

struct Mix {
    Sound out;
    std::vector<float> send;  // mono feed of the reverb

    explicit Mix(double seconds) {
        out.channels = 2;
        out.kind = SoundKind::Music;
        size_t frames = static_cast<size_t>(std::lround(seconds * kRate));
        out.samples.assign(frames * 2, 0.f);
        send.assign(frames, 0.f);
    }
    // Adds a mono sound at `at` seconds; anything past the end is dropped.
    void put(const Sound& s, double at, double gain, double pan, double reverb = 0.2) {
        double a = (pan + 1) * M_PI / 4;
        double gl = std::cos(a) * std::sqrt(2.0) * gain, gr = std::sin(a) * std::sqrt(2.0) * gain;
        long first = std::lround(at * kRate);
        size_t frames = send.size();
        for (size_t i = 0; i < s.samples.size(); ++i) {
            long f = first + static_cast<long>(i);
            if (f < 0) continue;
            if (static_cast<size_t>(f) >= frames) break;
            float v = s.samples[i];
            out.samples[f * 2] += static_cast<float>(v * gl);
            out.samples[f * 2 + 1] += static_cast<float>(v * gr);
            send[f] += static_cast<float>(v * gain * reverb);
        }
    }
};

// A small room: four damped combs and two all-passes per side, slightly detuned left and right.
void addReverb(Mix& m) {
    const int combs[2][4] = {{1557, 1617, 1491, 1422}, {1580, 1640, 1514, 1445}};
    const int passes[2][2] = {{556, 441}, {579, 464}};
    size_t n = m.send.size();
    for (int side = 0; side < 2; ++side) {
        std::vector<float> wet(n, 0.f);
        for (int k = 0; k < 4; ++k) {
            std::vector<float> buf(combs[side][k], 0.f);
            size_t p = 0;
            float low = 0;
            for (size_t i = 0; i < n; ++i) {
                float y = buf[p];
                low = y * 0.6f + low * 0.4f;
                buf[p] = m.send[i] + low * 0.78f;
                p = (p + 1) % buf.size();
                wet[i] += y * 0.25f;
            }
        }
        for (int k = 0; k < 2; ++k) {
            std::vector<float> buf(passes[side][k], 0.f);
            size_t p = 0;
            for (size_t i = 0; i < n; ++i) {
                float b = buf[p];
                float y = -wet[i] + b;
                buf[p] = wet[i] + b * 0.5f;
                p = (p + 1) % buf.size();
                wet[i] = y;
            }
        }
        for (size_t i = 0; i < n; ++i) m.out.samples[i * 2 + side] += wet[i];
    }
}

// --- Instruments ---

// A sung "la": a voiced tone built from its harmonics, each weighted by the vowel's formants.
// The tongue starts at an "l" (low first formant, quieter) and opens to "ah" within 70 ms;
// vibrato grows in on longer notes.
Sound sungLa(double midi, double seconds) {
    const double f0 = midiToHz(midi);
    const double tail = 0.07;
    size_t n = static_cast<size_t>((seconds + tail) * kRate);
    Sound s;
    s.samples.assign(n, 0.f);
    const int harmonics = std::max(4, std::min(30, static_cast<int>(5200 / f0)));
    std::vector<double> amp(harmonics + 1, 0);
    struct Formant {
        double f, bw, g;
    };
    auto weights = [&](double open) {
        // "l" to "ah".
        Formant fs[4] = {{380 + (760 - 380) * open, 90, 1.0},
                         {1350 + (1180 - 1350) * open, 120, 0.55},
                         {2600, 170, 0.16},
                         {3400, 240, 0.06}};
        for (int k = 1; k <= harmonics; ++k) {
            double fk = k * f0, a = 0.015;
            for (const Formant& fm : fs) {
                double x = (fk - fm.f) / (fm.bw * 0.5);
                a += fm.g / (1 + x * x);
            }
            amp[k] = a / std::pow(k, 0.6);
        }
    };
    double phase = 0;
    const double attack = 0.03, release = 0.06;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        if (i % 64 == 0) weights(std::min(1.0, t / 0.07));
        double depth = t < 0.22 ? 0 : std::min(0.28, (t - 0.22) * 0.9);
        double f = f0 * std::pow(2.0, depth * std::sin(2 * M_PI * 5.4 * t) / 12);
        phase += 2 * M_PI * f / kRate;
        if (phase > 2 * M_PI * 64) phase -= 2 * M_PI * 64;
        double v = 0;
        for (int k = 1; k <= harmonics; ++k) v += amp[k] * std::sin(k * phase);
        double env = t < attack ? t / attack : 1.0;
        env *= t < 0.05 ? 0.55 + 0.45 * t / 0.05 : 1.0;  // the "l" is softer than the vowel
        env *= std::exp(-0.35 * t);
        double end = seconds;
        if (t > end - release) env *= std::max(0.0, (end + tail - t) / (release + tail));
        s.samples[i] = static_cast<float>(v * env * 0.5);
    }
    return s;
}

Sound pluck(double midi, double seconds) {
    double f = midiToHz(midi);
    Sound s = tone({f, 0, seconds, 0.004, 0.08, 3.2, 0.6, Wave::SoftSaw});
    mixInto(s, tone({f * 2, 0, seconds * 0.6, 0.003, 0.05, 6, 0.15, Wave::Sine}), 0);
    lowpass(s, 2600);
    return s;
}

Sound padNote(double midi, double seconds) {
    return tone({midiToHz(midi), 0, seconds, 0.35, 0.5, 0, 0.5, Wave::Triangle, 4.5, 0.05});
}

Sound bassNote(double midi, double seconds) {
    double f = midiToHz(midi);
    Sound s = tone({f, 0, seconds, 0.006, 0.07, 1.8, 0.8, Wave::Triangle});
    mixInto(s, tone({f, 0, seconds, 0.006, 0.07, 1.8, 0.5, Wave::Sine}), 0);
    return s;
}

Sound glock(double midi) {
    double f = midiToHz(midi);
    Sound s = tone({f, 0, 0.9, 0.002, 0.3, 4.5, 0.55, Wave::Sine});
    mixInto(s, tone({f * 2.76, 0, 0.35, 0.002, 0.12, 12, 0.12, Wave::Sine}), 0);
    return s;
}

Sound kick() { return tone({120, 45, 0.26, 0.002, 0.07, 13, 1.0, Wave::Sine}); }
Sound clap(uint64_t seed) {
    Sound s = noise(0.16, seed, 900, 6000, 0.002, 0.06, 22, 0.5);
    mixInto(s, noise(0.05, seed + 1, 1200, 5000, 0.001, 0.02, 40, 0.3), 0.012);
    return s;
}
Sound hat(uint64_t seed) { return noise(0.05, seed, 7000, 0, 0.001, 0.025, 65, 0.25); }
Sound shaker(uint64_t seed) { return noise(0.09, seed, 4000, 11000, 0.02, 0.05, 25, 0.18); }

// The arrangement plays the same few notes hundreds of times: each one is rendered once.
class NoteCache {
public:
    template <typename Make>
    const Sound& get(char kind, double midi, double seconds, Make make) {
        auto key = std::make_tuple(kind, std::lround(midi * 100), std::lround(seconds * 1000));
        auto it = notes_.find(key);
        if (it == notes_.end()) it = notes_.emplace(key, make()).first;
        return it->second;
    }

private:
    std::map<std::tuple<char, long, long>, Sound> notes_;
};

// --- Harmony ---

struct Chord {
    int bass;
    int tones[3];
};
constexpr Chord kC{36, {60, 64, 67}}, kG{43, {59, 62, 67}}, kF{41, {60, 65, 69}}, kAm{45, {60, 64, 69}};
const Chord kVerseChords[8] = {kC, kG, kF, kC, kAm, kF, kG, kC};

constexpr double kBar = 4 * kBeatSeconds;

// One bar of accompaniment from `at`: strums on the beats and the off-beats after 2 and 4,
// a bass on every beat (root and fifth), a held pad, and the drums.
void bar(Mix& m, NoteCache& nc, double at, const Chord& ch, bool drums, bool fill, uint64_t seed) {
    auto pl = [&](int midi) -> const Sound& { return nc.get('p', midi, 0.7, [=] { return pluck(midi, 0.7); }); };
    auto pad = [&](int midi) -> const Sound& { return nc.get('s', midi, kBar, [=] { return padNote(midi, kBar); }); };
    auto bass = [&](int midi) -> const Sound& {
        return nc.get('b', midi, 0.72, [=] { return bassNote(midi, kBeatSeconds * 0.9); });
    };
    // A handful of takes of each drum, so the hits differ a little without rendering each one.
    auto drum = [&](char kind, uint64_t take) -> const Sound& {
        return nc.get(kind, static_cast<double>(take % 4), 0, [=] {
            return kind == 'k' ? kick() : kind == 'c' ? clap(take % 4) : kind == 'h' ? hat(take % 4) : shaker(take % 4);
        });
    };
    const double strums[][2] = {{0, 1.0}, {1, 0.7}, {1.5, 0.55}, {2, 0.85}, {3, 0.7}, {3.5, 0.55}};
    for (const auto& st : strums) {
        double t = at + st[0] * kBeatSeconds;
        bool down = std::fmod(st[0], 1.0) == 0;
        for (int i = 0; i < 3; ++i) {
            int k = down ? i : 2 - i;  // up-strums run high to low
            m.put(pl(ch.tones[k]), t + i * 0.012, 0.15 * st[1], -0.3, 0.25);
        }
    }
    for (int i = 0; i < 3; ++i) m.put(pad(ch.tones[i] - 12), at, 0.07, 0.35, 0.4);
    for (int b = 0; b < 4; ++b) {
        int note = b % 2 ? ch.bass + 7 : ch.bass;
        m.put(bass(note), at + b * kBeatSeconds, 0.42, 0, 0.05);
    }
    if (!drums) return;
    for (int b = 0; b < 4; ++b) {
        double t = at + b * kBeatSeconds;
        if (b % 2 == 0) m.put(drum('k', 0), t, 0.55, 0, 0.02);
        else m.put(drum('c', seed + b), t, 0.32, 0.1, 0.3);
        m.put(drum('h', seed + b), t + kBeatSeconds / 2, 0.35, -0.35, 0.05);
        m.put(drum('s', seed + b), t + kBeatSeconds * 0.75, 0.3, 0.4, 0.1);
    }
    if (fill) {
        // Two quick claps lead into the next section.
        m.put(drum('c', seed + 1), at + 3.5 * kBeatSeconds, 0.25, -0.1, 0.3);
        m.put(drum('c', seed + 2), at + 3.75 * kBeatSeconds, 0.3, 0.1, 0.3);
    }
}

void melody(Mix& m, NoteCache& nc, double at, const std::vector<Note>& ns, double gain, bool voice, double pan) {
    double t = at;
    for (const Note& n : ns) {
        double len = n.beats * kBeatSeconds;
        if (n.midi >= 0) {
            double midi = n.midi;
            if (voice) m.put(nc.get('v', midi, len, [=] { return sungLa(midi, len * 0.96); }), t, gain, pan, 0.3);
            else m.put(nc.get('g', midi, 0, [=] { return glock(midi + 12); }), t, gain, pan, 0.35);
        }
        t += len;
    }
}

}  // namespace

SongMix songMix() {
    Mix m(kSongSeconds);
    NoteCache nc;

    // Intro: the refrain's tune on the glockenspiel over C and G, drums joining in bar 2.
    bar(m, nc, 0, kC, false, false, 100);
    bar(m, nc, kBar, kG, true, true, 110);
    melody(m, nc, 0, notes("G5:0.5 E5:0.5 D5:0.5 E5:0.5 C5:1 -:1 D5:0.5 E5:0.5 F5:0.5 D5:0.5 G5:1.5"), 0.5, false, 0.3);

    for (int v = 0; v < kVerses; ++v) {
        double start = kIntroSeconds + v * kVerseSeconds;
        for (int b = 0; b < 8; ++b)
            bar(m, nc, start + b * kBar, kVerseChords[b], true, b == 7, 200 + v * 20 + b);
        for (int l = 0; l < kLinesPerVerse; ++l) {
            const SungLine& line = kSong[v][l];
            double at = start + line.startBeat * kBeatSeconds;
            std::vector<Note> ns = notes(line.notes);
            melody(m, nc, at, ns, 0.35, true, 0);
            // The refrain line sparkles on the glockenspiel too.
            if (l == kLinesPerVerse - 1) melody(m, nc, at, ns, 0.16, false, 0.45);
        }
        // A little answer on the glockenspiel after lines A, C and E.
        for (double beat : {3.25, 11.25, 19.5})
            melody(m, nc, start + beat * kBeatSeconds, notes("G5:0.25 C6:0.25"), 0.22, false, 0.5);
    }

    // Ending: strums on C, F and G, then the last C rings out until the song screen stops it.
    double end = kIntroSeconds + kVerses * kVerseSeconds;
    const Chord endChords[3] = {kC, kF, kG};
    for (int i = 0; i < 3; ++i) {
        double t = end + i * kBeatSeconds;
        for (int k = 0; k < 3; ++k) m.put(pluck(endChords[i].tones[k], 0.7), t + k * 0.012, 0.22, -0.3, 0.25);
        m.put(bassNote(endChords[i].bass, 0.7), t, 0.42, 0, 0.05);
        m.put(kick(), t, 0.5, 0, 0.02);
    }
    double last = end + 3 * kBeatSeconds;
    for (int k = 0; k < 3; ++k) {
        m.put(pluck(kC.tones[k], 1.3), last + k * 0.02, 0.26, -0.3, 0.35);
        m.put(padNote(kC.tones[k], 1.3), last, 0.1, 0.35, 0.4);
    }
    m.put(bassNote(kC.bass, 1.2), last, 0.45, 0, 0.05);
    m.put(kick(), last, 0.55, 0, 0.02);
    melody(m, nc, last, notes("C5:0.25 E5:0.25 G5:0.25 C6:0.5"), 0.3, false, 0.4);
    m.put(sungLa(72, 1.1), last, 0.3, 0, 0.3);

    // The singer stands 7 dB above everything beneath her, measured as the assets are.
    const Sound& voice = sungVoice().voice;
    addReverb(m);
    double lift = loudness(m.out) + 7 - loudness(voice);
    Mix sung(kSongSeconds);
    sung.put(voice, 0, std::pow(10.0, lift / 20), 0, 0.25);
    addReverb(sung);
    return {m.out, sung.out};
}

namespace {

Sound song() {
    SongMix parts = songMix();
    Sound s = parts.band;
    for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] += parts.singer.samples[i];
    fadeEdges(s, 0.004, 0.35);
    return s;
}

const Register songMusic([] { sound("sfx/song6_mimbo_wollimo.ogg", song); });

}  // namespace

}  // namespace ag::song
