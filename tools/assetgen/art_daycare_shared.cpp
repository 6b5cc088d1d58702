// Assets the day care shares with other screens (the back button, the lamb's bleat, the camera,
// the memory game's praise texts and voices). They live in this one file so that whichever
// screen group lands second can drop its copy: the generator names any path made twice.
#include <string>

#include "kit.h"

namespace {

using namespace ag;

// The lamb's "baa": a wobbling reedy tone sliding down.
Sound bleat() {
    Tone t;
    t.freq = 520;
    t.freqEnd = 430;
    t.seconds = 0.45;
    t.attack = 0.03;
    t.release = 0.12;
    t.wave = Wave::SoftSaw;
    t.vibratoHz = 9;
    t.vibratoDepth = 0.6;
    Sound s = tone(t);
    lowpass(s, 1800);
    return s;
}

// A camera: a click, a short whirr and a second click.
Sound shutter() {
    Sound s = noise(0.03, 51, 2000, 9000, 0.001, 0.02);
    mixInto(s, noise(0.12, 52, 600, 2500, 0.01, 0.05, 0, 0.3), 0.03);
    mixInto(s, noise(0.03, 53, 2000, 9000, 0.001, 0.02), 0.17);
    fadeEdges(s, 0.002, 0.01);
    return s;
}

const char* const kPraise[5] = {"Great job!", "Well done!", "Super!", "Awesome!", "Hooray!"};

void praiseText(Canvas& c, const std::string& words) {
    TextStyle st;
    st.size = 110;
    st.fill = pal::orange;
    st.outlineWidth = 7;
    fitText(c, words, st, 12);
}

const Register sharedDayCare([] {
    buttonPair("gfx/ButtonBack", 120, 120, pal::green, Picto::ArrowBack);
    sound("sfx/domba.ogg", bleat);
    sound("sfx/photo.ogg", shutter);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string words = kPraise[i];
        image("gfx/SceneGameMemory/TextWin" + n + ".png", 640, 200,
              [words](Canvas& c) { praiseText(c, words); });
        sound("sfx/win" + n + ".ogg", [words] { return speak(words); });
    }
});

}  // namespace
