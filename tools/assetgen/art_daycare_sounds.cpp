// The day care's voices and tool sounds. The rubbing, water and foam sounds loop while a tool
// works, so each is a steady texture whose ends meet without a click.
#include <cmath>

#include "kit.h"

namespace {

using namespace ag;

// A loop of `seconds` whose level swells `rate` times a second, as a hand rubs back and forth.
Sound rubLoop(double seconds, uint64_t seed, double low, double high, double rate, double depth) {
    Sound s = noise(seconds, seed, low, high, 0, 0);
    for (size_t i = 0; i < s.samples.size(); ++i) {
        const double t = double(i) / s.rate;
        s.samples[i] *= float(1 - depth + depth * 0.5 * (1 - std::cos(2 * M_PI * rate * t)));
    }
    fadeEdges(s, 0.004, 0.004);
    return s;
}

Sound scrub() {
    return rubLoop(1.0, 41, 900, 5200, 4, 0.85);
}

Sound towelRub() {
    return rubLoop(1.0, 42, 250, 1800, 3, 0.75);
}

Sound water() {
    Sound s = noise(1.5, 43, 1500, 9000, 0, 0);
    Sound drops = silence(1.5);
    Rng rng(44);
    for (int i = 0; i < 30; ++i) {
        Tone t;
        t.freq = rng.range(1400, 2600);
        t.freqEnd = t.freq * 1.4;
        t.seconds = 0.03;
        t.gain = 0.25;
        mixInto(drops, tone(t), rng.range(0, 1.45));
    }
    mixInto(s, drops, 0);
    fadeEdges(s, 0.004, 0.004);
    return s;
}

// Foam: many tiny bubbles popping.
Sound foam() {
    Sound s = silence(1.0);
    Rng rng(45);
    for (int i = 0; i < 40; ++i) {
        Tone t;
        t.freq = rng.range(500, 1400);
        t.freqEnd = t.freq * 1.8;
        t.seconds = 0.04;
        t.attack = 0.003;
        t.release = 0.02;
        t.gain = rng.range(0.3, 0.7);
        mixInto(s, tone(t), rng.range(0, 0.95));
    }
    fadeEdges(s, 0.004, 0.004);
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
