// The sing-along's words and the tune they are sung to, one table for both the lyric pictures
// and the music, so a line's picture and its melody cannot drift apart.
//
// Three verses of eight lines, each verse 32 beats of 0.8 s. The screen shows each line's
// picture from its cue and colours it in over the line's wipe; the melody of a line starts on
// the sixteenth-note grid at or just after the cue and ends as the wipe does. Lines B and F are
// sung in two halves with a short breath where their wipe holds at the middle.
#pragma once

namespace ag::song {

constexpr double kBeatSeconds = 0.8;  // 75 beats a minute
constexpr int kVerses = 3;
constexpr int kLinesPerVerse = 8;
constexpr double kIntroSeconds = 6.4;
constexpr double kVerseSeconds = 25.6;
constexpr double kEndingSeconds = 3.7;
constexpr double kSongSeconds = kIntroSeconds + kVerses * kVerseSeconds + kEndingSeconds;  // 86.9

struct SungLine {
    const char* words;      // as the lyric picture shows them
    const char* syllables;  // the words as they are sung: one syllable a note, "-" inside a word
    double startBeat;   // the first sung note, in beats from the start of the verse
    const char* notes;  // one note per syllable in the kit's note text; "-" is a breath
};

// Where each line's melody begins, in beats from the verse's start: the cues 0, 2.9, 6.3, 9.1,
// 12.6, 15.8, 19.0 and 22.0 s, each moved onto the next sixteenth note.
constexpr double kLineStartBeat[kLinesPerVerse] = {0, 3.75, 8, 11.5, 15.75, 19.75, 23.75, 27.5};

// Verse 3 line G sings the words of its line E again (it has no pictures of its own).
constexpr int kRepeatedLine = 6, kRepeatOf = 4, kRepeatVerse = 2;

inline const SungLine kSong[kVerses][kLinesPerVerse] = {
    // Verse 1: the farm.
    {{"Good morning, sunny farm!", "Good mor-ning, sun-ny farm!", 0, "E5:0.5 E5:0.5 G5:0.5 E5:0.5 D5:0.5 C5:0.75"},
     {"Cock-a-doodle, hello lamb!", "Cock a doo-dle, hel-lo lamb!", 3.75, "D5:0.25 D5:0.25 B4:0.5 D5:0.5 -:0.75 G5:0.5 F5:0.5 D5:0.5"},
     {"The windmill turns around,", "The wind-mill turns a-round,", 8, "C5:0.5 F5:0.5 F5:0.5 A5:0.5 G5:0.5 F5:0.5"},
     {"The flowers spin and sway,", "The flow-ers spin and sway,", 11.5, "E5:0.5 G5:0.5 G5:0.5 E5:0.5 D5:0.5 C5:1"},
     {"Pimmy hops, her lamb hops too,", "Pim-my hops, her lamb hops too,", 15.75, "A4:0.25 C5:0.5 E5:0.5 A5:0.5 G5:0.5 E5:0.5 D5:1"},
     {"Piggy says oink, lamb says baa,", "Pig-gy says oink, lamb says baa,", 19.75, "F5:0.25 F5:0.25 A5:0.5 F5:0.5 -:0.25 E5:0.5 D5:0.5 C5:0.75"},
     {"Round and round the farm they go,", "Round and round the farm they go,", 23.75, "D5:0.5 G5:0.5 G5:0.5 B5:0.5 A5:0.5 G5:0.5 D5:0.5"},
     {"Pimmy and her lamb!", "Pim-my and her lamb!", 27.5, "G5:0.25 E5:0.5 D5:0.5 E5:0.5 C5:1.5"}},
    // Verse 2: at home with friends.
    {{"Friends come in to play!", "Friends come in to play!", 0, "E5:0.5 G5:0.5 E5:0.5 D5:0.5 C5:1.25"},
     {"Hello Gary, hello all!", "Hel-lo Ga-ry, hel-lo all!", 3.75, "D5:0.25 D5:0.25 B4:0.5 D5:0.5 -:0.75 G5:0.5 F5:0.5 D5:0.5"},
     {"The clock goes ring-a-ring,", "The clock goes ring a ring,", 8, "C5:0.5 F5:0.5 F5:0.5 A5:0.5 G5:0.5 F5:0.5"},
     {"The books jump on the shelf,", "The books jump on the shelf,", 11.5, "E5:0.5 G5:0.5 G5:0.5 E5:0.5 D5:0.5 C5:1"},
     {"Our lamb jumps down to dance,", "Our lamb jumps down to dance,", 15.75, "A4:0.25 C5:0.5 E5:0.5 A5:0.5 G5:0.5 E5:1.5"},
     {"Apples bounce, the stars all shine,", "Ap-ples bounce, the stars all shine,", 19.75, "F5:0.5 A5:0.5 F5:0.5 -:0.25 E5:0.25 E5:0.5 D5:0.25 C5:0.75"},
     {"Clap your hands and spin around,", "Clap your hands and spin a-round,", 23.75, "D5:0.5 G5:0.5 G5:0.5 B5:0.5 A5:0.5 G5:0.5 D5:0.5"},
     {"Pimmy and her lamb!", "Pim-my and her lamb!", 27.5, "G5:0.25 E5:0.5 D5:0.5 E5:0.5 C5:1.5"}},
    // Verse 3: at school.
    {{"Now it's time for school,", "Now it's time for school,", 0, "E5:0.5 G5:0.5 E5:0.5 D5:0.5 C5:1.25"},
     {"Here we come, good morning all!", "Here we come, good mor-ning all!", 3.75, "D5:0.5 B4:0.5 D5:0.5 -:0.75 G5:0.25 G5:0.25 F5:0.5 D5:0.5"},
     {"Our teacher smiles hello,", "Our tea-cher smiles hel-lo,", 8, "C5:0.5 F5:0.5 F5:0.5 A5:0.5 G5:0.5 F5:0.5"},
     {"We count and learn our shapes,", "We count and learn our shapes,", 11.5, "E5:0.5 G5:0.5 G5:0.5 E5:0.5 D5:0.5 C5:1"},
     {"Learning is such fun,", "Lear-ning is such fun,", 15.75, "A4:0.25 C5:0.5 E5:0.5 A5:0.5 G5:2"},
     {"One, two, three, and A, B, C,", "One, two, three, and A, B, C,", 19.75, "F5:0.5 A5:0.5 F5:0.5 -:0.25 E5:0.25 E5:0.5 D5:0.25 C5:0.75"},
     {"Learning is such fun,", "Lear-ning is such fun,", 23.75, "D5:0.25 G5:0.5 B5:0.5 A5:0.5 G5:1.75"},
     {"Pimmy and her lamb!", "Pim-my and her lamb!", 27.5, "G5:0.25 E5:0.5 D5:0.5 E5:0.5 C5:1.5"}},
};

}  // namespace ag::song
