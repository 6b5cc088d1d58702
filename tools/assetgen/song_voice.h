// The sung voice of the sing-along: every syllable of song_words.h on its note, and the score of
// what was sung, on the song's own time base.
#pragma once

#include <string>
#include <vector>

#include "sound.h"

namespace ag::song {

struct SungNote {
    double onset = 0, duration = 0;  // seconds from the song's start
    int midi = 0;
    std::string text;  // the syllable
};

struct SungVoice {
    Sound voice;  // mono, as long as the song
    std::vector<SungNote> score;
};

// Sings the whole song once per process; later calls return the same voice.
const SungVoice& sungVoice();
// {"notes": [{"onset": s, "duration": s, "midi": n, "text": "syl"}, ...]}
std::string scoreJson(const std::vector<SungNote>& score);
// 16-bit mono PCM WAV.
std::string wavBytes(const Sound& s);
// The song before its two halves are summed: the band and the singer, each with its reverb, at
// the levels they are mixed at.
struct SongMix {
    Sound band, singer;
};
SongMix songMix();
// Writes song-vocal.wav and song-score.json into `dir`, leaving files whose bytes are unchanged.
void writeStems(const std::string& dir);

}  // namespace ag::song
