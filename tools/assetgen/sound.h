// The sound kit: synthesized effects, small tunes from note lists, spoken
// phrases from Festival, loudness normalisation and Ogg Vorbis encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

constexpr int kRate = 44100;

// Effects and voices are normalised to one loudness; music and the tools' looping textures
// (water, rubbing, drawing) below them.
enum class SoundKind { Effect, Voice, Music, Texture };

struct Sound {
    std::vector<float> samples;  // interleaved when channels == 2
    int channels = 1;
    int rate = kRate;
    SoundKind kind = SoundKind::Effect;

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

// --- Building blocks (mono, 44.1 kHz) ---
enum class Wave { Sine, Triangle, SoftSquare, SoftSaw };

struct Tone {
    double freq = 440;
    double freqEnd = 0;  // glide to this frequency over the tone; 0 keeps freq
    double seconds = 0.2;
    double attack = 0.005;
    double release = 0.08;  // fade at the end, inside `seconds`
    double decay = 0;       // exponential decay rate per second (0: none)
    double gain = 1;
    Wave wave = Wave::Sine;
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};
Sound tone(const Tone& t);
// White noise through a band (0 leaves that side open), with the same envelope fields.
Sound noise(double seconds, uint64_t seed, double lowHz, double highHz, double attack, double release,
            double decay = 0, double gain = 1);
Sound silence(double seconds);
// Mixes src into dst starting at `at` seconds, growing dst as needed.
void mixInto(Sound& dst, const Sound& src, double at, double gain = 1);
// Mixes a voice into music at `at` seconds, `liftDb` louder than the music beneath it (both by
// their gated loudness); returns the gain it gave the voice.
double mixVoiceOver(Sound& bed, const Sound& voice, double at, double liftDb = 7);
void lowpass(Sound& s, double hz);
void highpass(Sound& s, double hz);
// Raised-cosine fades so that nothing clicks at the start or the end.
void fadeEdges(Sound& s, double inSeconds, double outSeconds);
// Makes a seamless loop of a texture: the last `overlapSeconds` are crossfaded into its start
// and cut off, so the end runs on into the start with no fade and no gap.
void foldIntoLoop(Sound& s, double overlapSeconds);
double midiToHz(double midi);

// --- Effects (each under half a second, soft attack) ---
Sound pop();         // a touch
Sound chime();       // a star, bright
Sound arpeggioUp();  // a win
Sound slideDown();   // a soft lose
Sound bell();        // a small ring
Sound woodBlock();   // a tick
Sound whoosh();
Sound applause();  // filtered noise bursts (longer than an effect)
Sound cheering();  // applause with a crowd of rising "yay"s
// A lamb's "baa": `pitchHz` is where the bleat starts; a fast tremble of level and pitch.
Sound bleat(double seconds = 0.85, double pitchHz = 520, uint64_t seed = 1);

// --- Music ---
enum class Instrument { Lead, SoftLead, Bass, Glock, Kick, Snare, HiHat, Pad };
struct Note {
    double midi;  // < 0: a rest
    double beats;
};
// "C5:1 E5:0.5 -:0.5 F#4:2": note name with octave (or "-" for a rest or
// "x" for a drum hit) and a length in beats. Throws AssetError on bad text.
std::vector<Note> notes(const std::string& text);
struct Track {
    Instrument instrument;
    std::vector<Note> notes;
    double gain = 1;
    double pan = 0;  // -1 left .. 1 right
};
struct Tune {
    double bpm = 110;
    double beats = 32;  // loop length; notes ringing past it wrap to the start
    std::vector<Track> tracks;
};
// Renders a stereo loop of exactly `beats` beats that joins seamlessly.
Sound renderTune(const Tune& tune);

// --- Voices ---
struct VoiceStyle {
    int wordsPerMinute = 140;
};
// One sound of a spoken phrase: its word and syllable (numbered from 1 through the phrase),
// its name in the voice's phone set, when it starts and ends, and whether it is a vowel.
struct Phone {
    int word = 0, syllable = 0;
    std::string name;
    double start = 0, end = 0;
    bool vowel = false;
};
struct Utterance {
    Sound sound;  // untrimmed, 44.1 kHz; the phones' times are seconds into it
    std::vector<Phone> phones;
};
// Speaks `text` in Festival's HTS voice. Throws AssetError if it cannot.
Utterance say(const std::string& text, const VoiceStyle& style = {});
// Speaks each phrase on its own, all through one festival process.
std::vector<Utterance> sayAll(const std::vector<std::string>& texts, const VoiceStyle& style = {});
// The same, trimmed to the words, as a voice to play.
Sound speak(const std::string& text, const VoiceStyle& style = {});

// --- Loudness and encoding ---
// Gated RMS in dBFS: the mean power of the 20 ms windows that are within
// 20 dB of the loudest one, so short effects and speech compare fairly.
double loudness(const Sound& s);
double targetLoudness(SoundKind kind);
// Brings the sound to its kind's target loudness, softly limiting peaks.
void normalise(Sound& s);
// Ogg Vorbis (VBR quality 0.3) with a fixed stream serial number.
std::string encodeOgg(const Sound& s, uint32_t serial);
// A serial number derived from the file's path, the same on every run.
uint32_t serialFor(const std::string& path);

}  // namespace ag
