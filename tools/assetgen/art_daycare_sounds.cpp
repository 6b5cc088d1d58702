// The day care's voices and tool sounds. The rubbing, water and foam sounds loop while a tool
// works, so each is a steady, soft texture (little above 6 kHz) whose end runs on into its start.
#include <cmath>

#include "kit.h"

namespace {

using namespace ag;

constexpr double kOverlap = 0.12;

// Noise in a soft band whose level swells `rate` times a second, as a hand rubs back and forth.
// The swell's period divides the loop, so the fold meets it in step.
Sound rubLoop(double seconds, uint64_t seed, double low, double high, double rate, double depth) {
    Sound s = noise(seconds + kOverlap, seed, low, high, 0, 0);
    lowpass(s, high);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = double(i) / s.rate;
        s.samples[i] *= float(1 - depth + depth * 0.5 * (1 - std::cos(2 * M_PI * rate * t)));
    }
    foldIntoLoop(s, kOverlap);
    s.kind = SoundKind::Texture;
    return s;
}

// A bubble: a short sine whose pitch rises as it rises through the water.
Sound bubble(double hz, double seconds, double gain) {
    Tone t;
    t.freq = hz;
    t.freqEnd = hz * 1.6;
    t.seconds = seconds;
    t.attack = 0.003;
    t.release = seconds * 0.6;
    t.decay = 18;
    t.gain = gain;
    return tone(t);
}

// Events scattered over a loop; one that runs past the end comes back at its start.
void scatterRound(Sound& loop, const Sound& event, double at) {
    Sound padded = silence(loop.seconds() + event.seconds());
    mixInto(padded, loop, 0);
    mixInto(padded, event, at);
    size_t n = loop.samples.size();
    for (size_t i = n; i < padded.samples.size(); ++i) padded.samples[i - n] += padded.samples[i];
    padded.samples.resize(n);
    loop.samples = padded.samples;
}

Sound scrub() {
    // A sponge: a soft, mid-low rub with a little squeak of foam on each stroke.
    Sound s = rubLoop(1.0, 41, 300, 1600, 4, 0.55);
    for (int i = 0; i < 4; ++i) scatterRound(s, bubble(900 + 120 * i, 0.05, 0.08), 0.1 + 0.25 * i);
    return s;
}

Sound towelRub() {
    return rubLoop(1.0, 42, 150, 900, 3, 0.5);
}

// A running tap: a soft low rush with bubbles gurgling through it.
Sound water() {
    const double seconds = 2.0;
    Sound s = noise(seconds + kOverlap, 43, 120, 1100, 0, 0, 0, 0.7);
    lowpass(s, 1800);
    foldIntoLoop(s, kOverlap);
    Rng rng(44);
    for (int i = 0; i < 46; ++i)
        scatterRound(s, bubble(rng.range(350, 1100), rng.range(0.03, 0.07), rng.range(0.08, 0.2)),
                     rng.range(0, seconds));
    s.kind = SoundKind::Texture;
    return s;
}

// Foam: many tiny bubbles popping over a faint fizz, so there is never a gap.
Sound foam() {
    const double seconds = 1.0;
    Sound s = noise(seconds + kOverlap, 46, 400, 1800, 0, 0, 0, 0.12);
    lowpass(s, 2200);
    foldIntoLoop(s, kOverlap);
    Rng rng(45);
    for (int i = 0; i < 40; ++i)
        scatterRound(s, bubble(rng.range(600, 1500), rng.range(0.02, 0.04), rng.range(0.15, 0.4)),
                     rng.range(0, seconds));
    s.kind = SoundKind::Texture;
    return s;
}

const Register dayCareSounds([] {
    sound("sfx/title_bermain4a.ogg", [] { return speak("Bath time! Let's wash the lamb!"); });
    sound("sfx/title_bermain4b.ogg", [] { return speak("Brush the lamb's teeth!"); });
    sound("sfx/gosok.ogg", scrub);
    sound("sfx/handuk.ogg", towelRub);
    sound("sfx/air.ogg", water);
    sound("sfx/umpluk.ogg", foam);
});

}  // namespace
