// Note lists, instruments and the loop renderer.
#include <cctype>
#include <cmath>
#include <sstream>

#include "registry.h"
#include "sound.h"

namespace ag {

// Reads words of the form NAME:BEATS, split at white space, and throws AssetError on a malformed
// one. Empty text gives an empty list, which renderTune then refuses.
std::vector<Note> notes(const std::string& text) {
    std::vector<Note> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        size_t colon = word.find(':');
        // Refusing an empty name here is what lets name[0] be read below.
        if (colon == std::string::npos || colon == 0) throw AssetError("bad note \"" + word + "\"");
        std::string name = word.substr(0, colon);
        double beats = 0;
        try {
            beats = std::stod(word.substr(colon + 1));
        } catch (...) {
            throw AssetError("bad note length in \"" + word + "\"");
        }
        // Written as a negation so that NaN, which stod accepts, is refused along with zero and
        // negative lengths.
        if (!(beats > 0)) throw AssetError("bad note length in \"" + word + "\"");
        if (name == "-") {
            // A negative pitch marks a rest: renderTune plays nothing for it but still moves on by
            // its beats.
            out.push_back({-1, beats});
            continue;
        }
        if (name == "x") {
            // The pitch is a placeholder for the drums, whose cases in play don't use it.
            out.push_back({60, beats});
            continue;
        }
        static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        char letter = name[0];
        if (letter < 'A' || letter > 'G') throw AssetError("bad note name in \"" + word + "\"");
        // Semitones above C, since octave numbers change at C and not at A. An accidental may step
        // outside 0 to 11 and the sum still works: Cb4 is 60 - 1 = 59, the same as B3.
        int semi = steps[letter - 'A'];
        size_t i = 1;
        if (i < name.size() && name[i] == '#')
            ++semi, ++i;
        else if (i < name.size() && name[i] == 'b')
            --semi, ++i;
        // Exactly one digit must end the name, so octaves run from 0 to 9.
        if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])) || i + 1 != name.size())
            throw AssetError("bad octave in \"" + word + "\"");
        int octave = name[i] - '0';
        // C4 gives 12 * 5 + 0 = 60 and A4 gives 69. The lowest result, Cb0, is 11, so no named
        // note can be taken for a rest.
        out.push_back({static_cast<double>(12 * (octave + 1) + semi), beats});
    }
    return out;
}

namespace {

// One note of an instrument, `held` seconds long plus its own ring-out.
Sound play(Instrument ins, double midi, double held) {
    double f = midiToHz(midi);
    switch (ins) {
        case Instrument::Lead: {
            Sound s = tone({f, 0, held + 0.06, 0.012, 0.07, 0.6, 0.5, Wave::SoftSquare, 5.5, 0.08});
            mixInto(s, tone({f, 0, held + 0.06, 0.012, 0.07, 0.6, 0.3, Wave::Sine}), 0);
            lowpass(s, 5000);
            return s;
        }
        case Instrument::SoftLead:
            return tone({f, 0, held + 0.08, 0.015, 0.08, 0.5, 0.7, Wave::Triangle, 5, 0.06});
        case Instrument::Bass: {
            Sound s = tone({f, 0, held + 0.05, 0.006, 0.06, 2.2, 0.75, Wave::Triangle});
            mixInto(s, tone({f, 0, held + 0.05, 0.006, 0.06, 2.2, 0.4, Wave::Sine}), 0);
            return s;
        }
        // The struck sounds from here to the hi-hat use fixed lengths and ignore held. The quieter
        // second tone at 2.76 times the pitch is not a whole multiple, which gives the metallic
        // ring.
        case Instrument::Glock: {
            Sound s = tone({f, 0, 0.6, 0.002, 0.2, 6, 0.5, Wave::Sine});
            mixInto(s, tone({f * 2.76, 0, 0.3, 0.002, 0.1, 14, 0.12, Wave::Sine}), 0);
            return s;
        }
        case Instrument::Kick:
            return tone({130, 42, 0.24, 0.002, 0.06, 14, 1.0, Wave::Sine});
        case Instrument::Snare: {
            Sound s = noise(0.16, 5, 1200, 7000, 0.001, 0.05, 24, 0.5);
            mixInto(s, tone({200, 160, 0.1, 0.001, 0.04, 30, 0.35, Wave::Triangle}), 0);
            return s;
        }
        case Instrument::HiHat:
            return noise(0.05, 9, 7000, 0, 0.001, 0.02, 70, 0.3);
        // Dividing by 0.92 undoes the shortening in renderTune. Four beats at 112 bpm last 2.14 s
        // and arrive as 1.97 s; the pad restores the 2.14 s and adds 0.45 s.
        case Instrument::Pad:
            // Swells in and rings on into the next chord, so the harmony never leaves a gap.
            return tone({f, 0, held / 0.92 + 0.45, 0.25, 0.5, 0, 0.45, Wave::Triangle, 4.5, 0.04});
    }
    return silence(0.01);
}

}  // namespace

// Adds up the tracks in one stereo buffer of exactly the loop's length, so that it can repeat
// without a seam.
Sound renderTune(const Tune& tune) {
    double spb = 60.0 / tune.bpm;
    size_t total = static_cast<size_t>(std::lround(tune.beats * spb * kRate));
    // Also protects the modulo below from dividing by zero.
    if (total == 0) throw AssetError("empty tune");
    Sound out;
    out.channels = 2;
    out.kind = SoundKind::Music;
    // Left and right samples alternate, so frame f sits at f * 2 and f * 2 + 1. They start at zero
    // because notes are added in.
    out.samples.assign(total * 2, 0.f);
    for (const Track& tr : tune.tracks) {
        double length = 0;
        for (const Note& n : tr.notes) length += n.beats;
        // A pattern of length zero would never advance start, and the loop below would not end.
        if (length <= 0) throw AssetError("a track without notes");
        // Equal-power pan.
        double a = (tr.pan + 1) * M_PI / 4;
        // The factor of root 2 makes the centre neutral: pan 0 gives both sides the plain gain,
        // while pan 1 gives 0 on the left and 1.41 times the gain on the right.
        double gl = std::cos(a) * std::sqrt(2.0) * tr.gain, gr = std::sin(a) * std::sqrt(2.0) * tr.gain;
        // A short pattern repeats until the loop is full.
        for (double start = 0; start < tune.beats - 1e-9; start += length) {
            double at = start;
            for (const Note& n : tr.notes) {
                // Cuts a pattern that doesn't fit a whole number of times. The small margin keeps
                // rounding in the summed beats from letting in a note at the loop's very end.
                if (at >= tune.beats - 1e-9) break;
                if (n.midi >= 0) {
                    // Holding 92% of the length separates repeated notes of the same pitch.
                    Sound s = play(tr.instrument, n.midi, n.beats * spb * 0.92);
                    size_t first = static_cast<size_t>(std::lround(at * spb * kRate));
                    // Whatever rings past the loop's end comes back at its start.
                    for (size_t i = 0; i < s.samples.size(); ++i) {
                        size_t f = (first + i) % total;
                        out.samples[f * 2] += static_cast<float>(s.samples[i] * gl);
                        out.samples[f * 2 + 1] += static_cast<float>(s.samples[i] * gr);
                    }
                }
                at += n.beats;
            }
        }
    }
    return out;
}

}  // namespace ag
