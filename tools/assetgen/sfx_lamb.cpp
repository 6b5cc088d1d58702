// A lamb's bleat: a nasal, buzzy voice high in pitch whose level and pitch tremble fast, which
// is what makes a bleat sound like a lamb rather than like someone saying "baa".
#include <algorithm>
#include <cmath>

#include "rng.h"
#include "sound.h"

namespace ag {

Sound bleat(double seconds, double pitchHz, uint64_t seed) {
    Sound s;
    s.kind = SoundKind::Voice;
    const size_t n = static_cast<size_t>(seconds * kRate);
    s.samples.assign(n, 0.f);
    struct Formant {
        double f, bw, g;
    };
    // "m" closing into a bright "eh": a nasal murmur first, then the open mouth.
    auto weight = [](double hz, double open) {
        const Formant closed[3] = {{300, 120, 1.0}, {1100, 250, 0.15}, {2500, 300, 0.08}};
        const Formant opened[4] = {{750, 130, 1.0}, {1750, 150, 0.7}, {2700, 200, 0.35}, {3600, 300, 0.12}};
        double a = 0, b = 0;
        for (const Formant& f : closed) a += f.g / (1 + std::pow((hz - f.f) / (f.bw * 0.5), 2));
        for (const Formant& f : opened) b += f.g / (1 + std::pow((hz - f.f) / (f.bw * 0.5), 2));
        return a + (b - a) * open + 0.01;
    };
    Rng rng(seed);
    const double trembleHz = 17 + rng.range(0, 4);
    double phase = 0, breath = 0;
    std::vector<double> amp;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / seconds;
        // Up quickly, then down as the breath runs out.
        double f0 = pitchHz * (u < 0.15 ? 0.88 + 0.12 * u / 0.15 : 1.0 - 0.18 * (u - 0.15));
        const double tremble = std::sin(2 * M_PI * trembleHz * t);
        f0 *= 1 + 0.025 * tremble;
        phase += 2 * M_PI * f0 / kRate;
        if (phase > 2 * M_PI * 1024) phase -= 2 * M_PI * 1024;
        const double open = std::clamp((t - 0.03) / 0.07, 0.0, 1.0);
        const int harmonics = std::min(24, static_cast<int>(5000 / f0));
        if (i % 64 == 0) {
            amp.assign(harmonics + 1, 0);
            for (int k = 1; k <= harmonics; ++k) amp[k] = weight(k * f0, open) / std::pow(k, 0.3);
        }
        double v = 0;
        for (int k = 1; k < static_cast<int>(amp.size()); ++k) v += amp[k] * std::sin(k * phase);
        breath = 0.7 * breath + 0.3 * (rng.range(-1, 1));
        const double level = (0.45 + 0.55 * (0.5 + 0.5 * tremble)) * std::min(1.0, t / 0.025) *
                             std::min(1.0, (seconds - t) / (0.35 * seconds));
        s.samples[i] = static_cast<float>((v * 0.25 + breath * 0.015) * level);
    }
    highpass(s, 150);
    lowpass(s, 6000);
    fadeEdges(s, 0.005, 0.03);
    return s;
}

}  // namespace ag
