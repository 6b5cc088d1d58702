// Oscillators, noise, filters and the effect recipes.
#include <algorithm>
#include <cmath>

#include "registry.h"
#include "rng.h"
#include "sound.h"

namespace ag {

namespace {

// Computes sound samples directly from formulas and seeded random numbers, and supplies the tools
// to filter, layer, fade and loop them. tone() and noise() fill a mono buffer and shape it with
// the same envelope(). The effect recipes layer such buffers with mixInto() and call fadeEdges()
// last, so the fade covers the finished mix. No state is kept between calls: the generators are
// local and start from fixed seeds. Filters and fades change the sound they are given in place.
constexpr double kTwoPi = 2 * M_PI;

// Band-limited waves built from harmonics below 9 kHz, so they stay soft and
// never alias into hiss.
double waveAt(Wave w, double phase, double freq) {
    switch (w) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Triangle: {
            // Odd harmonics with alternating signs and 1/k² weights approach a triangle, and 8/π²
            // scales the full series to a peak of 1. At 2000 Hz only k = 1 and 3 are added, since
            // k = 5 would be 10000 Hz.
            double v = 0;
            for (int k = 1, sign = 1; k * freq < 9000 && k <= 15; k += 2, sign = -sign)
                v += sign * std::sin(k * phase) / (k * k);
            return v * 8 / (M_PI * M_PI);
        }
        case Wave::SoftSquare: {
            // k / 2 is integer division, so harmonics 1, 3, 5 get the extra factors 1, 0.8, 0.64;
            // this rounds off the square's edges.
            double v = 0;
            for (int k = 1; k * freq < 9000 && k <= 9; k += 2)
                v += std::sin(k * phase) / k * std::pow(0.8, k / 2);
            return v * 0.9;
        }
        case Wave::SoftSaw: {
            double v = 0;
            for (int k = 1; k * freq < 9000 && k <= 10; ++k)
                v += std::sin(k * phase) / k * std::pow(0.85, k - 1);
            return v * 0.6;
        }
    }
    return 0;
}

// Attack and release as half cosines: both ends of every tone are silent.
double envelope(double t, double total, double attack, double release, double decay) {
    // The factors multiply, so an attack and a release that overlap in a short tone still give a
    // smooth curve. A zero attack or release skips its step, which also avoids dividing by zero.
    double e = 1;
    if (attack > 0 && t < attack) e *= 0.5 - 0.5 * std::cos(M_PI * t / attack);
    double left = total - t;
    if (release > 0 && left < release) e *= 0.5 - 0.5 * std::cos(M_PI * std::max(0.0, left) / release);
    if (decay > 0) e *= std::exp(-decay * t);
    return e;
}

// Each output moves a fraction a of the way from the last output to the new input; at 1000 Hz a is
// about 0.13. Interleaved channels are stepped through separately, each with its own y, so they
// don't bleed into each other. The corner is worked out for kRate, whatever rate the sound
// carries.
void onePoleLow(std::vector<float>& x, int channels, double hz) {
    double a = 1 - std::exp(-kTwoPi * hz / kRate);
    for (int ch = 0; ch < channels; ++ch) {
        double y = 0;
        for (size_t i = ch; i < x.size(); i += channels) {
            y += a * (x[i] - y);
            x[i] = static_cast<float>(y);
        }
    }
}

}  // namespace

// Note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 Hz. Fractions of a note
// work too.
double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Sound silence(double seconds) {
    Sound s;
    s.samples.assign(static_cast<size_t>(std::lround(seconds * kRate)), 0.f);
    return s;
}

Sound tone(const Tone& t) {
    Sound s;
    size_t n = static_cast<size_t>(std::lround(t.seconds * kRate));
    s.samples.resize(n);
    double phase = 0;
    // A freqEnd of 0 makes the ratio end / freq equal to 1, so the pitch holds. freq must be above
    // zero because it is divided by.
    double end = t.freqEnd > 0 ? t.freqEnd : t.freq;
    for (size_t i = 0; i < n; ++i) {
        // u runs from 0 at the first sample to exactly 1 at the last; a tone of one sample would
        // otherwise divide by zero. A glide from 380 to 980 Hz passes about 610 Hz halfway, the
        // geometric mean.
        double time = static_cast<double>(i) / kRate, u = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        // Glides are exponential so that they sound even.
        double f = t.freq * std::pow(end / t.freq, u);
        if (t.vibratoDepth > 0)
            f *= std::pow(2.0, t.vibratoDepth / 12 * std::sin(kTwoPi * t.vibratoHz * time));
        s.samples[i] = static_cast<float>(t.gain * waveAt(t.wave, phase, f) *
                                          envelope(time, t.seconds, t.attack, t.release, t.decay));
        // The phase is summed step by step rather than computed as frequency times time, so a
        // glide or vibrato bends the pitch without jumps in the wave.
        phase += kTwoPi * f / kRate;
        // Taking off whole turns keeps the phase small and is inaudible, because waveAt() uses
        // only whole multiples of it.
        if (phase > kTwoPi * 64) phase -= kTwoPi * 64;
    }
    return s;
}

Sound noise(double seconds, uint64_t seed, double lowHz, double highHz, double attack, double release,
            double decay, double gain) {
    Rng rng(seed);
    Sound s;
    size_t n = static_cast<size_t>(std::lround(seconds * kRate));
    s.samples.resize(n);
    for (size_t i = 0; i < n; ++i) s.samples[i] = static_cast<float>(rng.range(-1, 1));
    // Filtering comes before the envelope; the other way round, the filters' tails would smear the
    // attack and release.
    if (highHz > 0) lowpass(s, highHz);
    if (lowHz > 0) highpass(s, lowHz);
    for (size_t i = 0; i < n; ++i)
        s.samples[i] *= static_cast<float>(
            gain * envelope(static_cast<double>(i) / kRate, seconds, attack, release, decay));
    return s;
}

void mixInto(Sound& dst, const Sound& src, double at, double gain) {
    // Rounding to a frame before multiplying by the channel count keeps the channels aligned. A
    // negative `at` starts at 0.
    size_t start = static_cast<size_t>(std::max(0L, std::lround(at * dst.rate))) * dst.channels;
    size_t frames = src.frames();
    size_t need = start + frames * dst.channels;
    if (dst.samples.size() < need) dst.samples.resize(need, 0.f);
    for (size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < dst.channels; ++ch) {
            // A mono source goes to every channel of dst at the same level. Samples are added
            // without limiting, so a sum may pass 1.
            float v = src.samples[f * src.channels + (src.channels == 1 ? 0 : ch % src.channels)];
            dst.samples[start + f * dst.channels + ch] += static_cast<float>(v * gain);
        }
}

double mixVoiceOver(Sound& bed, const Sound& voice, double at, double liftDb) {
    Sound under;
    under.channels = bed.channels;
    under.rate = bed.rate;
    // Both ends are clamped to the bed, so a voice running past its end is measured only against
    // the music it overlaps.
    size_t from = std::min(bed.frames(), static_cast<size_t>(std::max(0L, std::lround(at * bed.rate))));
    size_t to = std::min(bed.frames(), from + voice.frames());
    under.samples.assign(bed.samples.begin() + from * bed.channels, bed.samples.begin() + to * bed.channels);
    // The music is measured before the voice is mixed in. With no overlap it counts as -120 dB,
    // which the next step raises to -60, so the voice is not scaled away to nothing.
    double music = to > from ? loudness(under) : -120;
    // With music at -20 dB, a voice at -16 dB and a lift of 7, the voice must change by +3 dB, a
    // gain of about 1.41.
    double gain = std::pow(10.0, (std::max(music, -60.0) + liftDb - loudness(voice)) / 20);
    mixInto(bed, voice, at, gain);
    return gain;
}

// Two passes double the slope of a single one, giving about 12 dB per octave above the corner.
void lowpass(Sound& s, double hz) {
    onePoleLow(s.samples, s.channels, hz);
    onePoleLow(s.samples, s.channels, hz);
}

// What the low-pass keeps is subtracted from the original, so the filtering has to run on a copy.
void highpass(Sound& s, double hz) {
    std::vector<float> low = s.samples;
    onePoleLow(low, s.channels, hz);
    onePoleLow(low, s.channels, hz);
    for (size_t i = 0; i < s.samples.size(); ++i) s.samples[i] -= low[i];
}

void fadeEdges(Sound& s, double inSeconds, double outSeconds) {
    size_t frames = s.frames();
    // Fades are capped at the sound's length. Where the two overlap their gains multiply, and a
    // length of 0 skips its division.
    size_t in = std::min(frames, static_cast<size_t>(inSeconds * s.rate));
    size_t out = std::min(frames, static_cast<size_t>(outSeconds * s.rate));
    for (size_t f = 0; f < frames; ++f) {
        double g = 1;
        if (f < in) g *= 0.5 - 0.5 * std::cos(M_PI * f / in);
        size_t left = frames - 1 - f;
        if (left < out) g *= 0.5 - 0.5 * std::cos(M_PI * left / out);
        for (int ch = 0; ch < s.channels; ++ch) s.samples[f * s.channels + ch] *= static_cast<float>(g);
    }
}

void foldIntoLoop(Sound& s, double overlapSeconds) {
    size_t frames = s.frames();
    size_t over = static_cast<size_t>(std::lround(overlapSeconds * s.rate));
    // The overlap may be at most half the sound, so the tail being read is never part of the head
    // being rewritten.
    if (over == 0 || over * 2 > frames) throw AssetError("a loop needs more sound than its overlap");
    // One second with a 0.1 s overlap has 44100 frames and keeps 39690. The new frame 0 is almost
    // wholly old frame 39690, which followed the frame that now ends the loop.
    size_t length = frames - over;
    // Equal power: the overlapped parts of a texture are unrelated, so their powers add.
    for (size_t f = 0; f < over; ++f) {
        double x = (f + 0.5) / over;
        float in = static_cast<float>(std::sin(M_PI / 2 * x)), out = static_cast<float>(std::cos(M_PI / 2 * x));
        for (int ch = 0; ch < s.channels; ++ch) {
            float& head = s.samples[f * s.channels + ch];
            head = head * in + s.samples[(length + f) * s.channels + ch] * out;
        }
    }
    s.samples.resize(length * s.channels);
}

// --- Effects ---

Sound pop() {
    // A bubble: a quick upward sine sweep with a soft body under it.
    Sound s = tone({380, 980, 0.13, 0.004, 0.06, 22, 1.0, Wave::Sine});
    mixInto(s, tone({190, 320, 0.09, 0.004, 0.05, 30, 0.35, Wave::Triangle}), 0);
    fadeEdges(s, 0.002, 0.02);
    return s;
}

Sound chime() {
    Sound s = silence(0.48);
    const double notes[] = {88, 95, 100};  // E6, B6, E7
    for (int i = 0; i < 3; ++i) {
        double f = midiToHz(notes[i]);
        // Each later note starts 0.06 s later and is 0.06 s shorter, so all three end together at
        // 0.42 s, inside the buffer.
        Sound n = tone({f, 0, 0.42 - i * 0.06, 0.003, 0.12, 7, 0.6, Wave::Sine});
        mixInto(n, tone({f * 2.01, 0, 0.3 - i * 0.05, 0.003, 0.1, 12, 0.18, Wave::Sine}), 0);
        mixInto(s, n, i * 0.06);
    }
    fadeEdges(s, 0.002, 0.05);
    return s;
}

Sound arpeggioUp() {
    Sound s = silence(0.48);
    const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        double f = midiToHz(notes[i]);
        // The last note is held longer: it starts at 0.21 s and ends at 0.47 s, just inside the
        // 0.48 s buffer.
        double len = i == 3 ? 0.26 : 0.16;
        Sound n = tone({f, 0, len, 0.006, 0.07, 5, 0.55, Wave::Triangle});
        mixInto(n, tone({f * 2, 0, len, 0.006, 0.07, 9, 0.15, Wave::Sine}), 0);
        mixInto(s, n, i * 0.07);
    }
    fadeEdges(s, 0.002, 0.04);
    return s;
}

Sound slideDown() {
    Sound s = tone({620, 240, 0.46, 0.02, 0.16, 1.5, 0.7, Wave::Triangle, 6, 0.35});
    fadeEdges(s, 0.003, 0.05);
    return s;
}

Sound bell() {
    Sound s = silence(0.48);
    double f = midiToHz(93);  // A6
    // The upper two ratios are not whole numbers, which gives a metallic ring. The decay rates
    // climb from 6 to 18, so higher partials die away first.
    const double ratios[] = {1.0, 2.0, 2.76, 5.4};
    const double gains[] = {0.6, 0.25, 0.18, 0.08};
    for (int i = 0; i < 4; ++i)
        mixInto(s, tone({f * ratios[i], 0, 0.46, 0.002, 0.12, 6.0 + i * 4, gains[i], Wave::Sine}), 0);
    fadeEdges(s, 0.002, 0.05);
    return s;
}

Sound woodBlock() {
    Sound s = tone({880, 820, 0.12, 0.001, 0.04, 38, 0.8, Wave::Sine});
    mixInto(s, tone({1430, 0, 0.06, 0.001, 0.03, 60, 0.25, Wave::Sine}), 0);
    mixInto(s, noise(0.02, 7, 1500, 4000, 0.001, 0.012, 120, 0.3), 0);
    fadeEdges(s, 0.001, 0.02);
    return s;
}

Sound whoosh() {
    // Noise through a low-pass whose corner rises and falls with the swell.
    Sound s = noise(0.46, 11, 150, 0, 0.1, 0.2, 0, 1.0);
    double y1 = 0, y2 = 0;
    size_t n = s.samples.size();
    for (size_t i = 0; i < n; ++i) {
        // The corner goes from 300 Hz up to 3100 Hz halfway and back. lowpass() holds one corner
        // for a whole sound, so its two poles are written out here with a new coefficient for each
        // sample.
        double u = static_cast<double>(i) / n;
        double hz = 300 + 2800 * std::sin(M_PI * u);
        double a = 1 - std::exp(-2 * M_PI * hz / kRate);
        y1 += a * (s.samples[i] - y1);
        y2 += a * (y1 - y2);
        s.samples[i] = static_cast<float>(y2 * std::sin(M_PI * u));
    }
    fadeEdges(s, 0.01, 0.05);
    return s;
}

namespace {
void claps(Sound& s, double seconds, double perSecond, uint64_t seed) {
    Rng rng(seed);
    int count = static_cast<int>(seconds * perSecond);
    for (int i = 0; i < count; ++i) {
        // Starting at least 0.05 s before the end leaves room for a 0.045 s clap, so s does not
        // grow. `seconds` must therefore be above 0.05.
        double at = rng.range(0, seconds - 0.05);
        double swell = std::sin(M_PI * at / seconds);
        // Each clap has its own noise seed, so no two in a burst repeat the same grain; the swell
        // makes claps near the middle loudest.
        Sound clap = noise(0.045, seed * 1000 + i, rng.range(600, 1200), rng.range(2500, 5000), 0.001, 0.02,
                           rng.range(50, 90), 0.5 + 0.5 * swell);
        mixInto(s, clap, at, rng.range(0.5, 1.0));
    }
}
}  // namespace

Sound applause() {
    Sound s = silence(1.6);
    claps(s, 1.6, 45, 21);
    fadeEdges(s, 0.08, 0.4);
    return s;
}

Sound cheering() {
    Sound s = silence(1.8);
    claps(s, 1.8, 35, 33);
    Rng rng(34);
    // A few voices rising into a "yay", each with a vowel-like low-pass.
    for (int i = 0; i < 6; ++i) {
        double f = rng.range(260, 420);
        Sound v = tone({f, f * rng.range(1.4, 1.7), rng.range(0.5, 0.8), 0.06, 0.25, 1.2, 0.22, Wave::SoftSaw,
                        rng.range(5, 7), 0.3});
        lowpass(v, rng.range(1400, 2200));
        // The latest start plus the longest voice is 1.4 s, so the voices end before the closing
        // fade over the last 0.4 s begins.
        mixInto(s, v, rng.range(0.05, 0.6));
    }
    fadeEdges(s, 0.05, 0.4);
    return s;
}

}  // namespace ag
