// The singer. Festival's HTS voice speaks each line of the song; every syllable is then sung on
// its note by resynthesising its voiced sounds as harmonics of the note's pitch, weighted by the
// speaker's own vocal tract (a linear-prediction envelope measured every 5 ms), so the words keep
// their vowels and the pitch is exact. The vowel is stretched to fill the note; the consonants keep
// their own length at its edges, and the voiceless ones (s, f, t, ch, ...) are the speaker's own
// sound, so they stay crisp.
#include "song_voice.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "registry.h"
#include "rng.h"
#include "song_words.h"

namespace ag::song {

namespace {

constexpr int kHop = 220;  // 5 ms analysis frames
constexpr int kWindow = 1024;
constexpr int kOrder = 40;
constexpr double kEmphasis = 0.9;
constexpr double kTopHz = 7500;  // harmonics above this add nothing a child hears in a vowel
constexpr int kMaxHarmonics = 18;

// The vocal tract of one frame: its prediction polynomial and the frame's power.
struct Frame {
    std::vector<double> a;  // a[0] = 1
    double power = 0;
};

std::vector<Frame> analyse(const std::vector<float>& x) {
    std::vector<double> window(kWindow);
    double windowPower = 0;
    for (int i = 0; i < kWindow; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / kWindow);
        windowPower += window[i] * window[i];
    }
    const long n = static_cast<long>(x.size());
    std::vector<Frame> frames(static_cast<size_t>(n / kHop + 2));
    std::vector<double> y(kWindow), r(kOrder + 1), a(kOrder + 1), tmp(kOrder + 1);
    for (size_t f = 0; f < frames.size(); ++f) {
        long start = static_cast<long>(f) * kHop - kWindow / 2;
        double power = 0, prev = 0;
        for (int i = 0; i < kWindow; ++i) {
            long j = start + i;
            double v = j >= 0 && j < n ? x[j] : 0;
            power += v * v * window[i] * window[i];
            y[i] = (v - kEmphasis * prev) * window[i];
            prev = v;
        }
        for (int k = 0; k <= kOrder; ++k) {
            double acc = 0;
            for (int i = k; i < kWindow; ++i) acc += y[i] * y[i - k];
            r[k] = acc;
        }
        // A little white noise keeps the recursion stable on near-silent frames.
        r[0] = r[0] * 1.0001 + 1e-12;
        std::fill(a.begin(), a.end(), 0.0);
        a[0] = 1;
        double err = r[0];
        for (int i = 1; i <= kOrder; ++i) {
            double acc = r[i];
            for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
            double k = -acc / err;
            tmp = a;
            for (int j = 1; j < i; ++j) a[j] = tmp[j] + k * tmp[i - j];
            a[i] = k;
            err *= 1 - k * k;
            if (err <= 0) break;
        }
        frames[f].a = a;
        frames[f].power = power / windowPower;
    }
    return frames;
}

// The envelope's height at each harmonic of f0, scaled so the harmonics carry the frame's power.
void harmonicLevels(const Frame& fr, double f0, int count, std::vector<double>& out) {
    out.assign(count + 1, 0);
    double sum = 0;
    for (int k = 1; k <= count; ++k) {
        const double w = 2 * M_PI * k * f0 / kRate;
        const std::complex<double> step = std::polar(1.0, -w);
        std::complex<double> z = 1, acc = 0;
        for (double c : fr.a) {
            acc += c * z;
            z *= step;
        }
        const double emphasis = std::abs(1.0 - kEmphasis * step);
        const double h = 1 / std::max(1e-9, std::abs(acc) * emphasis);
        out[k] = h;
        sum += h * h / 2;
    }
    const double scale = sum > 0 ? std::sqrt(fr.power / sum) : 0;
    for (double& v : out) v *= scale;
}

// Sounds sung on the note: the vowels and the voiced sounds that can be held.
bool onPitch(const Phone& p) {
    static const char* held[] = {"m", "n", "ng", "l", "r", "w", "y"};
    if (p.vowel) return true;
    for (const char* h : held)
        if (p.name == h) return true;
    return false;
}

bool isStop(const Phone& p) {
    static const char* stops[] = {"p", "t", "k", "b", "d", "g"};
    for (const char* s : stops)
        if (p.name == s) return true;
    return false;
}

struct Syl {
    std::string text;
    size_t first = 0, last = 0;  // phones
};

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string withoutHyphens(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
    return s;
}

// Lines up the score's syllables with the voice's: word by word, a word the voice says in more
// syllables than it is sung in has its last ones joined ("our" is one note).
std::vector<Syl> lineUp(const SungLine& line, const Utterance& u) {
    std::vector<std::vector<std::string>> words;
    for (const std::string& w : splitWords(line.syllables)) {
        std::vector<std::string> parts;
        std::string part;
        for (char ch : w) {
            if (ch == '-') {
                parts.push_back(part);
                part.clear();
            } else if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '\'') {
                part += ch;
            }
        }
        parts.push_back(part);
        words.push_back(parts);
    }
    std::vector<std::vector<std::pair<size_t, size_t>>> said;  // per word, per syllable: phones
    for (size_t i = 0; i < u.phones.size(); ++i) {
        const Phone& p = u.phones[i];
        if (said.size() < static_cast<size_t>(p.word)) said.resize(p.word);
        auto& w = said[p.word - 1];
        if (w.empty() || u.phones[w.back().second].syllable != p.syllable) w.push_back({i, i});
        w.back().second = i;
    }
    const std::string where = std::string("sung line \"") + line.words + "\"";
    if (said.size() != words.size())
        throw AssetError(where + ": the voice says " + std::to_string(said.size()) + " words, the score has " +
                         std::to_string(words.size()));
    std::vector<Syl> out;
    for (size_t w = 0; w < words.size(); ++w) {
        auto& s = said[w];
        if (s.size() < words[w].size())
            throw AssetError(where + ": the voice says \"" + withoutHyphens(splitWords(line.syllables)[w]) +
                             "\" in fewer syllables than it is sung");
        while (s.size() > words[w].size()) {
            s[s.size() - 2].second = s.back().second;
            s.pop_back();
        }
        for (size_t k = 0; k < s.size(); ++k) out.push_back({words[w][k], s[k].first, s[k].second});
    }
    return out;
}

// Sings one line into `out` from `at` seconds; appends what it sang to `score`.
void singLine(const SungLine& line, const Utterance& u, double at, std::vector<float>& out,
              std::vector<SungNote>& score) {
    const std::vector<float>& src = u.sound.samples;
    const std::vector<Frame> frames = analyse(src);
    const std::vector<Syl> syls = lineUp(line, u);
    const std::vector<Note> ns = notes(line.notes);
    size_t sung = 0;
    for (const Note& n : ns)
        if (n.midi >= 0) ++sung;
    if (sung != syls.size())
        throw AssetError(std::string("sung line \"") + line.words + "\": " + std::to_string(syls.size()) +
                         " syllables for " + std::to_string(sung) + " notes");

    // How much of each source sample is sung on pitch, eased over 6 ms at each change.
    std::vector<float> pitched(src.size(), 0.f);
    for (const Phone& p : u.phones) {
        if (!onPitch(p)) continue;
        size_t a = std::min(src.size(), static_cast<size_t>(std::max(0.0, p.start) * kRate));
        size_t b = std::min(src.size(), static_cast<size_t>(std::max(0.0, p.end) * kRate));
        std::fill(pitched.begin() + a, pitched.begin() + b, 1.f);
    }
    {
        const size_t r = static_cast<size_t>(0.006 * kRate);
        std::vector<double> sum(src.size() + 1, 0);
        for (size_t i = 0; i < src.size(); ++i) sum[i + 1] = sum[i] + pitched[i];
        for (size_t i = 0; i < src.size(); ++i) {
            size_t a = i > r ? i - r : 0, b = std::min(src.size(), i + r);
            pitched[i] = static_cast<float>((sum[b] - sum[a]) / (b - a));
        }
    }
    auto sourceAt = [&](double tau) {
        double p = tau * kRate;
        long j = static_cast<long>(std::floor(p));
        if (j < 0 || j + 1 >= static_cast<long>(src.size())) return 0.0f;
        float t = static_cast<float>(p - j);
        return src[j] + (src[j + 1] - src[j]) * t;
    };
    auto pitchedAt = [&](double tau) {
        long j = std::lround(tau * kRate);
        if (j < 0 || j >= static_cast<long>(src.size())) return 0.0f;
        return pitched[j];
    };

    // A breath of air under the voiced sounds and a slight waver of pitch, as any singer has,
    // keep the harmonics from sounding like a machine's.
    Sound air = noise(0.5, 7, 2500, 5000, 0, 0);
    lowpass(air, 6000);
    Rng waver(static_cast<uint64_t>(at * 1000));
    double drift = 0;

    // The share sung on pitch eases in the song's time too: where the speech is cut (a stop's
    // closure, a pause between words) the sung and the spoken parts would otherwise switch at once.
    const double ease = 1 - std::exp(-1 / (0.003 * kRate));
    double sungShare = 0;

    double phase = 0, t = at, prevMidi = -1;
    // Speech stresses some syllables and swallows others; a singer gives each note its voice.
    // Each syllable's vowel is brought half way (in dB) to the line's mean.
    auto vowelPower = [&](const Syl& syl) {
        double sum = 0;
        int count = 0;
        for (size_t p = syl.first; p <= syl.last; ++p) {
            if (!u.phones[p].vowel) continue;
            for (double x = u.phones[p].start; x < u.phones[p].end; x += static_cast<double>(kHop) / kRate) {
                size_t q = std::min(frames.size() - 1, static_cast<size_t>(x * kRate / kHop));
                sum += frames[q].power;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    };
    double meanDb = 0;
    for (const Syl& syl : syls) meanDb += 10 * std::log10(vowelPower(syl) + 1e-12) / syls.size();
    double gain = 1;

    size_t k = 0;
    std::vector<double> lo, hi, amp(kMaxHarmonics + 1, 0), next(kMaxHarmonics + 1, 0);
    for (size_t i = 0; i < ns.size(); ++i) {
        const Note& n = ns[i];
        const double length = n.beats * kBeatSeconds;
        if (n.midi < 0) {
            t += length;
            prevMidi = -1;
            continue;
        }
        const Syl& syl = syls[k++];
        score.push_back({t, length, static_cast<int>(n.midi), syl.text});
        const bool legato = i + 1 < ns.size() && ns[i + 1].midi >= 0;
        const double held = legato ? length : length * 0.94;
        // Where the syllable's parts lie in the speech, and how long each is sung.
        // A stop's closure is silence and an "h" starts as little more: only their last moments
        // lead into the vowel, so the syllable is heard from its note's first moment.
        const Phone& lead = u.phones[syl.first];
        const double s0 = isStop(lead) || lead.name == "hh" ? std::max(lead.start, lead.end - 0.035) : lead.start;
        const double s1 = u.phones[syl.last].end;
        double v0 = s0, v1 = s1;
        bool vowel = false;
        for (size_t p = syl.first; p <= syl.last; ++p)
            if (u.phones[p].vowel) {
                if (!vowel) v0 = u.phones[p].start;
                v1 = u.phones[p].end;
                vowel = true;
            }
        const double onset = std::min(v0 - s0, 0.4 * held), coda = std::min(s1 - v1, 0.3 * held);
        const double middle = held - onset - coda;
        auto sourceTime = [&](double x) {
            if (x < onset) return s0 + (v0 - s0) * x / onset;
            if (x < onset + middle) return v0 + (v1 - v0) * (x - onset) / middle;
            return v1 + (s1 - v1) * (coda > 0 ? (x - onset - middle) / coda : 1.0);
        };
        const double f0 = midiToHz(n.midi), from = prevMidi >= 0 ? midiToHz(prevMidi) : f0;
        const double fromGain = prevMidi >= 0 ? gain : -1;
        gain = std::pow(10.0, (meanDb - 10 * std::log10(vowelPower(syl) + 1e-12)) / 40);
        const long first = std::lround(t * kRate), count = std::lround(held * kRate);
        const int block = 32;
        for (long b = 0; b < count; b += block) {
            // The envelope at the block's end; the harmonics glide to it across the block.
            const double xEnd = std::min<double>(b + block, count) / kRate;
            const double tauEnd = sourceTime(xEnd);
            double glide = std::min(1.0, xEnd / 0.05);
            double fEnd = from * std::pow(f0 / from, glide);
            const int harmonics = std::min(kMaxHarmonics, static_cast<int>(kTopHz / f0));
            double q = tauEnd * kRate / kHop;
            size_t q0 = std::min(frames.size() - 1, static_cast<size_t>(std::max(0.0, std::floor(q))));
            size_t q1 = std::min(frames.size() - 1, q0 + 1);
            double qt = std::clamp(q - q0, 0.0, 1.0);
            harmonicLevels(frames[q0], fEnd, harmonics, lo);
            harmonicLevels(frames[q1], fEnd, harmonics, hi);
            std::fill(next.begin(), next.end(), 0.0);
            for (int h = 1; h <= harmonics; ++h) next[h] = lo[h] + (hi[h] - lo[h]) * qt;
            if (b == 0 && prevMidi < 0) amp = next;
            const double breath = 0.08 * std::sqrt(frames[q0].power + (frames[q1].power - frames[q0].power) * qt);
            drift = 0.97 * drift + 0.03 * waver.range(-1, 1);
            for (long s = b; s < std::min<long>(b + block, count); ++s) {
                const double x = static_cast<double>(s) / kRate;
                const double tau = sourceTime(x);
                // Vibrato grows in on the held notes.
                double depth = held > 0.4 ? 0.3 * std::clamp((x - 0.25) / 0.3, 0.0, 1.0) : 0;
                double f = from * std::pow(f0 / from, std::min(1.0, x / 0.05)) *
                           std::pow(2.0, (depth * std::sin(2 * M_PI * 5.5 * x) + 0.15 * drift) / 12);
                phase += 2 * M_PI * f / kRate;
                if (phase > 2 * M_PI * 1024) phase -= 2 * M_PI * 1024;
                const double mix = static_cast<double>(s - b) / block;
                double v = 0;
                for (int h = 1; h <= kMaxHarmonics; ++h) {
                    double a = amp[h] + (next[h] - amp[h]) * mix;
                    if (a != 0) v += a * std::sin(h * phase);
                }
                if (s == 0 && prevMidi < 0) sungShare = pitchedAt(tau);
                sungShare += (pitchedAt(tau) - sungShare) * ease;
                const double w = sungShare;
                v += breath * air.samples[static_cast<size_t>(first + s) % air.samples.size()];
                double y = w * v + (1 - w) * sourceAt(tau);
                if (!legato) y *= std::min(1.0, (held - x) / 0.04);
                if (prevMidi < 0) y *= std::min(1.0, x / 0.004);
                long o = first + s;
                // From the last syllable's level to this one's over the first 20 ms.
                y *= fromGain < 0 ? gain : fromGain + (gain - fromGain) * std::min(1.0, x / 0.02);
                if (o >= 0 && o < static_cast<long>(out.size())) out[o] += static_cast<float>(y);
            }
            amp = next;
        }
        prevMidi = legato ? n.midi : -1;
        t += length;
    }
}

}  // namespace

const SungVoice& sungVoice() {
    static SungVoice voice;
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<std::string> texts;
        for (int v = 0; v < kVerses; ++v)
            for (int l = 0; l < kLinesPerVerse; ++l) texts.push_back(withoutHyphens(kSong[v][l].syllables));
        // An unhurried pace gives the vowels room before they are stretched.
        std::vector<Utterance> said = sayAll(texts, {120});
        voice.voice.kind = SoundKind::Voice;
        voice.voice.samples.assign(static_cast<size_t>(std::lround(kSongSeconds * kRate)), 0.f);
        for (int v = 0; v < kVerses; ++v)
            for (int l = 0; l < kLinesPerVerse; ++l) {
                double at = kIntroSeconds + v * kVerseSeconds + kSong[v][l].startBeat * kBeatSeconds;
                singLine(kSong[v][l], said[v * kLinesPerVerse + l], at, voice.voice.samples, voice.score);
            }
        highpass(voice.voice, 100);
    });
    return voice;
}

std::string scoreJson(const std::vector<SungNote>& score) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.SetMaxDecimalPlaces(4);
    w.StartObject();
    w.Key("notes");
    w.StartArray();
    for (const SungNote& n : score) {
        w.StartObject();
        w.Key("onset");
        w.Double(n.onset);
        w.Key("duration");
        w.Double(n.duration);
        w.Key("midi");
        w.Int(n.midi);
        w.Key("text");
        w.String(n.text.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buf.GetString()) + "\n";
}

std::string wavBytes(const Sound& s) {
    auto put32 = [](std::string& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [](std::string& b, uint16_t v) {
        b += static_cast<char>(v & 0xff);
        b += static_cast<char>(v >> 8);
    };
    const uint32_t data = static_cast<uint32_t>(s.samples.size() * 2);
    std::string b = "RIFF";
    put32(b, 36 + data);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<uint16_t>(s.channels));
    put32(b, static_cast<uint32_t>(s.rate));
    put32(b, static_cast<uint32_t>(s.rate * s.channels * 2));
    put16(b, static_cast<uint16_t>(s.channels * 2));
    put16(b, 16);
    b += "data";
    put32(b, data);
    for (float v : s.samples) put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
    return b;
}

void writeStems(const std::string& dir) {
    namespace fs = std::filesystem;
    const SungVoice& v = sungVoice();
    Sound voice = v.voice;
    normalise(voice);
    fs::create_directories(dir);
    const std::pair<std::string, std::string> files[] = {{"song-vocal.wav", wavBytes(voice)},
                                                         {"song-score.json", scoreJson(v.score)}};
    for (const auto& [name, bytes] : files) {
        fs::path p = fs::path(dir) / name;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == bytes) continue;
        in.close();
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw AssetError("cannot write " + p.string());
    }
}

}  // namespace ag::song
