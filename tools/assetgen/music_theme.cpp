// The app's main theme: a cheerful loop in C major.
#include "kit.h"

namespace {

using namespace ag;

Sound mainTheme() {
    Tune t;
    t.bpm = 112;
    t.beats = 32;  // eight bars: C F G C | Am F G C
    t.tracks.push_back({Instrument::Lead,
                        notes("C5:0.5 E5:0.5 G5:1 E5:0.5 G5:0.5 C6:1 "
                              "A5:1 F5:0.5 A5:0.5 C6:1 A5:1 "
                              "G5:1 D5:0.5 G5:0.5 B5:1 G5:1 "
                              "C6:1.5 B5:0.5 C6:2 "
                              "E5:0.5 A5:0.5 C6:1 A5:0.5 C6:0.5 E6:1 "
                              "D6:1 C6:0.5 A5:0.5 F5:1 A5:1 "
                              "G5:0.5 A5:0.5 B5:0.5 D6:0.5 C6:0.5 B5:0.5 A5:0.5 B5:0.5 "
                              "C6:2 G5:1 -:1"),
                        0.55, 0.1});
    t.tracks.push_back({Instrument::Glock,
                        notes("-:3 G6:1 -:3 A6:1 -:3 B6:1 -:2 E6:1 G6:1 "
                              "-:3 C7:1 -:3 A6:1 -:3 D7:1 -:2 E7:1 -:1"),
                        0.25, 0.45});
    t.tracks.push_back({Instrument::Bass,
                        notes("C3:1 G3:1 C3:1 G3:1 F2:1 C3:1 F2:1 C3:1 "
                              "G2:1 D3:1 G2:1 D3:1 C3:1 G3:1 C3:1 E3:1 "
                              "A2:1 E3:1 A2:1 E3:1 F2:1 C3:1 F2:1 A2:1 "
                              "G2:1 D3:1 G2:1 B2:1 C3:1 G2:1 C3:2"),
                        0.6, -0.15});
    // Two voices of held chords under it all, so the loop is never silent where it joins.
    t.tracks.push_back({Instrument::Pad, notes("E4:4 F4:4 D4:4 E4:4 E4:4 F4:4 D4:4 E4:4"), 0.16, -0.3});
    t.tracks.push_back({Instrument::Pad, notes("G4:4 A4:4 G4:4 G4:4 A4:4 A4:4 B4:4 G4:4"), 0.14, 0.3});
    t.tracks.push_back({Instrument::Kick, notes("x:1 -:1 x:1 -:1"), 0.55, 0});
    t.tracks.push_back({Instrument::Snare, notes("-:1 x:1 -:1 x:1"), 0.3, 0.05});
    t.tracks.push_back(
        {Instrument::HiHat, notes("x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 x:0.5 x:0.5"), 0.25, -0.3});
    return renderTune(t);
}

const Register theme([] { sound("sfx/theme.ogg", mainTheme); });

}  // namespace
