// Checks the sing-along's art and music: every picture the song screen asks for exists, the
// parts of each figure overlap where the screen joins them (also with the lamb of the room
// flipped), the lyric twins differ only in colour, and the song's tune and length fit the
// screen's cues.
#include "art_song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "kit.h"
#include "song_words.h"
#include "test_pictures.h"
#include "test_sounds.h"

using namespace ag;
using namespace ag::song;
using namespace ag::pictures;
using ag::sounds::decodeOgg;

namespace {

const Placement* placementOf(const std::string& name) {
    for (const Placement& p : placements())
        if (p.path == kDir + name) return &p;
    return nullptr;
}

// Where the song screen puts a part: the same numbers as its own layout table.
struct ScreenSpot {
    const char* name;
    double x, y, ax, ay;
};

const ScreenSpot kFigureParts[] = {
    {"Scene1PimmyMooRambut.png", 211, 476, 0, 1},
    {"Scene1PimmyMooBadan.png", 301, 313, 0.5, 0.5},
    {"Scene1PimmyMooKepala.png", 240, 368, 0.5, 0},
    {"Scene1PimmyMooTangan.png", 274, 362, 0, 0.5},
    {"Scene1LambBadan.png", 399, 339, 0.5, 0.5},
    {"Scene1LambKepala.png", 400, 356, 0.5, 0},
    {"Scene1LambKaki.png", 446, 354, 0, 0},
    {"Scene1BabiBadan.png", 177, 197, 0.5, 0.5},
    {"Scene1BabiKepala.png", 156, 163, 0.5, 0},
    {"Scene2GaryOngTanganKanan.png", 174, 267, 1, 1},
    {"Scene2GayOngTanganKiri.png", 204, 230, 0, 0},
    {"Scene2GaryOngBadan.png", 195, 186, 0.5, 0.5},
    {"Scene2GaryOngKepala.png", 153, 260, 0.5, 0},
    {"Scene2PimmyMooRambut.png", 876, 241, 0.5, 0.5},
    {"Scene2PimmyMooTanganKanan.png", 835, 270, 1, 1},
    {"Scene2PimmyMooTanganKiri.png", 875, 267, 0, 1},
    {"Scene2PimmyMooBadan.png", 839, 188, 0.5, 0.5},
    {"Scene2PimmyMooKepala.png", 862, 265, 0.5, 0},
    {"Scene2LambBadan.png", 511, 383, 0.5, 0.5},
    {"Scene2LambKepala.png", 451, 411, 0.5, 0.5},
    {"Scene3GuruTangan.png", 302, 414, 0, 1},
    {"Scene3GuruBadan.png", 276, 279, 0.5, 0.5},
    {"Scene3GuruKepala.png", 304, 437, 0.5, 0},
    {"Scene3LambBadan.png", 1360, 206, 0.5, 0.5},
    {"Scene3LambKepala.png", 1268, 181, 0.5, 0.5},
    {"Scene3PimmyMooBadan.png", 1229, 196, 0.5, 0.5},
    {"Scene3PimmyMooRambut.png", 1218, 346, 0, 1},
    {"Scene3PimmyMooKepala.png", 1273, 260, 1, 0},
    {"Scene3PimmyMooTangan.png", 1227, 282, 1, 1},
};

const ScreenSpot* spotOf(const std::string& name) {
    for (const ScreenSpot& s : kFigureParts)
        if (name == s.name) return &s;
    return nullptr;
}

// Alpha of a placed part at a design point; `mirrored` draws it flipped about its own centre,
// as the screen's flip flag does, and `shiftX` moves the part as the screen has moved it.
int alphaAtDesign(const std::string& name, double x, double y, bool mirrored = false, double shiftX = 0) {
    const ScreenSpot* s = spotOf(name);
    const Picture& pic = picture(kDir + name);
    if (!s || pic.w == 0) return -1;
    double left = s->x + shiftX - s->ax * pic.w, top = down(s->y) - (1 - s->ay) * pic.h;
    double px = x - left, py = down(y) - top;
    if (mirrored) px = pic.w - px;
    return pic.alpha(static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
}

}  // namespace

TEST(SongArt, EveryPictureTheSongScreenUsesIsMade) {
    std::vector<std::string> names = {"Scene1Background1",
                                      "Scene1Awan",
                                      "Scene1Background2",
                                      "Scene1JeramiBayangan2",
                                      "Scene1GaruBayangan",
                                      "Scene1SusuBayangan",
                                      "Scene1BabiBayangan",
                                      "Scene1PimmyMooBayangan",
                                      "Scene1Langit",
                                      "Scene1AyamPutar",
                                      "Scene1BungaDaun1",
                                      "Scene1BungaDaun2",
                                      "Scene1BungaTangkai",
                                      "Scene1BungaKepala",
                                      "Scene1Kincir",
                                      "Scene1Susu",
                                      "Scene1BabiBadan",
                                      "Scene1BabiKepala",
                                      "Scene1Jerami",
                                      "Scene1Garu",
                                      "Scene2Background",
                                      "Scene2GaryOngBayangan",
                                      "Scene2PimmyMooBayangan",
                                      "Scene2BintangKananAtas1",
                                      "Scene2BintangKananAtas2",
                                      "Scene2BintangKananAtas3",
                                      "Scene2BintangKananBawah",
                                      "Scene2BintangKiriAtas1",
                                      "Scene2BintangKiriAtas2",
                                      "Scene2BintangKiriBawah",
                                      "Scene2JamDering1",
                                      "Scene2JamDering2",
                                      "Scene2Jam",
                                      "Scene2Apel",
                                      "Scene2AtinaKepala",
                                      "Scene2GajKepala",
                                      "Scene2JohnKepala",
                                      "Scene2RannyKepala",
                                      "Scene2SwantyKepala",
                                      "Scene3Background",
                                      "Scene3GuruBayangan",
                                      "Scene3PimmyMooBayangan",
                                      "Scene3LambBayangan",
                                      "Scene3BangunBintang",
                                      "Scene3BangunKotak",
                                      "Scene3BangunLingkaran",
                                      "Scene3BangunSegitiga",
                                      "Scene3Penghapus",
                                      "Scene3Tangga",
                                      "Scene3Meja"};
    for (int i = 1; i <= 5; ++i) {
        names.push_back("Scene2Huruf" + std::to_string(i));
        names.push_back("Scene2Book" + std::to_string(i));
    }
    for (int i = 1; i <= 4; ++i) names.push_back("Scene3Book" + std::to_string(i));
    for (const ScreenSpot& s : kFigureParts) names.push_back(std::string(s.name, std::strlen(s.name) - 4));
    for (int v = 1; v <= 3; ++v)
        for (char l = 'A'; l <= 'H'; ++l)
            for (int variant = 1; variant <= 2; ++variant)
                if (!(v == 3 && l == 'G'))
                    names.push_back("Scene" + std::to_string(v) + "Lirik" + l + std::to_string(variant));
    for (const std::string& n : names) EXPECT_NE(findAsset(kDir + n + ".png"), nullptr) << n;
    // Verse 3 line G shows line E's pictures; a G picture of its own would never be seen.
    EXPECT_EQ(findAsset(std::string(kDir) + "Scene3LirikG1.png"), nullptr);
    EXPECT_EQ(findAsset(std::string(kDir) + "Scene3LirikG2.png"), nullptr);
    for (const char* other :
         {"gfx/TextLagu6.png", "gfx/SceneResult/PanelSetting.png", "gfx/SceneResult/Glow1.png",
          "gfx/SceneResult/Glow2.png", "gfx/crystal.png", "gfx/Star.png", "gfx/PartikelTitle.png",
          "gfx/Title.png", "sfx/song6_mimbo_wollimo.ogg", "sfx/title.ogg"})
        EXPECT_NE(findAsset(other), nullptr) << other;
}

// The pictures are drawn in the frame the screen places them in; a part drawn for another
// spot or anchor would land beside its figure.
TEST(SongArt, PartsAreDrawnForTheScreensSpots) {
    for (const ScreenSpot& s : kFigureParts) {
        SCOPED_TRACE(s.name);
        const Placement* p = placementOf(s.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, s.x);
        EXPECT_EQ(p->y, s.y);
        EXPECT_EQ(p->ax, s.ax);
        EXPECT_EQ(p->ay, s.ay);
        const Picture& pic = picture(p->path);
        EXPECT_EQ(pic.w, p->w);
        EXPECT_EQ(pic.h, p->h);
    }
}

struct Joint {
    const char* a;
    const char* b;
    double x, y;  // a design point where both parts must be solid
    const char* what;
};

TEST(SongArt, FigurePartsOverlapWhereTheyJoin) {
    const Joint joints[] = {
        {"Scene1PimmyMooKepala.png", "Scene1PimmyMooBadan.png", 240, 372, "Pimmy's neck on her dress"},
        {"Scene1PimmyMooTangan.png", "Scene1PimmyMooBadan.png", 277, 364, "Pimmy's shoulder"},
        {"Scene1PimmyMooRambut.png", "Scene1PimmyMooKepala.png", 230, 440, "Pimmy's hair behind her head"},
        {"Scene1LambKepala.png", "Scene1LambBadan.png", 418, 380, "the lamb's head on its fleece"},
        {"Scene1BabiKepala.png", "Scene1BabiBadan.png", 180, 208, "the pig's head on its body"},
        {"Scene2GaryOngKepala.png", "Scene2GaryOngBadan.png", 188, 262, "Gary's neck"},
        {"Scene2GaryOngTanganKanan.png", "Scene2GaryOngBadan.png", 164, 252, "Gary's right shoulder"},
        {"Scene2GayOngTanganKiri.png", "Scene2GaryOngBadan.png", 218, 248, "Gary's left shoulder"},
        {"Scene2PimmyMooKepala.png", "Scene2PimmyMooBadan.png", 857, 267, "Pimmy's neck in the room"},
        {"Scene2PimmyMooTanganKanan.png", "Scene2PimmyMooBadan.png", 828, 256, "her right shoulder"},
        {"Scene2PimmyMooTanganKiri.png", "Scene2PimmyMooBadan.png", 884, 256, "her left shoulder"},
        {"Scene2PimmyMooRambut.png", "Scene2PimmyMooKepala.png", 816, 316, "her plaits behind her head"},
        {"Scene2LambKepala.png", "Scene2LambBadan.png", 470, 398, "the room lamb's head"},
        {"Scene3GuruKepala.png", "Scene3GuruBadan.png", 304, 442, "the teacher's neck"},
        {"Scene3GuruTangan.png", "Scene3GuruBadan.png", 336, 402, "the teacher's shoulder"},
        {"Scene3PimmyMooKepala.png", "Scene3PimmyMooBadan.png", 1222, 264, "Pimmy's neck at school"},
        {"Scene3PimmyMooRambut.png", "Scene3PimmyMooKepala.png", 1240, 313, "her pigtail behind her head"},
        {"Scene3PimmyMooTangan.png", "Scene3PimmyMooBadan.png", 1214, 258, "her shoulder at school"},
        {"Scene3LambKepala.png", "Scene3LambBadan.png", 1292, 193, "the school lamb's head"},
    };
    for (const Joint& j : joints) {
        SCOPED_TRACE(j.what);
        EXPECT_GT(alphaAtDesign(j.a, j.x, j.y), 200) << j.a;
        EXPECT_GT(alphaAtDesign(j.b, j.x, j.y), 200) << j.b;
    }
}

// All four of the farm lamb's legs share one picture; each must reach into the fleece.
TEST(SongArt, EveryLambLegReachesItsFleece) {
    const double legs[][2] = {{446, 354}, {387, 341}, {456, 307}, {416, 286}};
    const Picture& leg = picture(std::string(kDir) + "Scene1LambKaki.png");
    ASSERT_GT(leg.w, 0);
    for (const auto& l : legs) {
        SCOPED_TRACE(l[0]);
        // The top middle of the leg, a few points inside its picture.
        double x = l[0] + leg.w / 2.0, y = l[1] + leg.h - 6;
        EXPECT_GT(leg.alpha(leg.w / 2, 6), 200);
        EXPECT_GT(alphaAtDesign("Scene1LambBadan.png", x, y), 200);
    }
}

// In the room the lamb leaps right with its body flipped and its head moved 130 points across;
// the head must still sit on the fleece.
TEST(SongArt, RoomLambHeadStaysOnItsFlippedBody) {
    // Flipped, the head's joint point mirrors about the head's centre (451) and the body's
    // about the body's centre (511); the head has moved 130 to the right of where it was.
    const double headX = 470, y = 398;
    double flippedHead = 451 + 130 + (451 - headX);
    EXPECT_GT(alphaAtDesign("Scene2LambKepala.png", flippedHead, y, true, 130), 200);
    EXPECT_GT(alphaAtDesign("Scene2LambBadan.png", flippedHead, y, true), 200);
}

TEST(SongArt, LyricTwinsDifferOnlyInTheirFill) {
    int pairs = 0;
    for (int v = 0; v < kVerses; ++v)
        for (int l = 0; l < kLinesPerVerse; ++l) {
            if (v == kRepeatVerse && l == kRepeatedLine) continue;
            std::string stem =
                std::string(kDir) + "Scene" + std::to_string(v + 1) + "Lirik" + static_cast<char>('A' + l);
            SCOPED_TRACE(stem);
            const Picture& base = picture(stem + "1.png");
            const Picture& lit = picture(stem + "2.png");
            ASSERT_GT(base.w, 0);
            EXPECT_EQ(base.w, lit.w);
            EXPECT_EQ(base.h, lit.h);
            EXPECT_EQ(base.h, 90);
            EXPECT_LE(base.w, 980);
            int letters = 0, orange = 0, outlineDiffers = 0, edges = 0;
            for (int y = 0; y < base.h; ++y)
                for (int x = 0; x < base.w; ++x) {
                    Colour a = base.colour(x, y), b = lit.colour(x, y);
                    if (std::abs(base.alpha(x, y) - lit.alpha(x, y)) > 8) ++outlineDiffers;
                    if (a.a > 0.95 && a.r > 0.95 && a.g > 0.95 && a.b > 0.95) {
                        ++letters;
                        if (std::abs(b.r - pal::orange.r) < 0.06 && std::abs(b.g - pal::orange.g) < 0.06 &&
                            std::abs(b.b - pal::orange.b) < 0.06)
                            ++orange;
                    }
                    if (a.a > 0.9 && a.r < 0.4) ++edges;
                }
            EXPECT_GT(letters, 2000) << "hardly any letters";
            EXPECT_GT(edges, 1000) << "no brown outline";
            EXPECT_GT(orange, letters * 0.97) << "the highlight is not the same words in orange";
            EXPECT_EQ(outlineDiffers, 0) << "the twins' shapes differ";
            ++pairs;
        }
    EXPECT_EQ(pairs, 23);
}

// --- The words and the tune ---

namespace {

struct Cue {
    double start, shown, firstHalf, hold;  // hold < 0: a single wipe
};
// The screen's lyric cues (stage seconds); verse 1 line F holds for 0.1 s, the others 0.2 s.
const Cue kCues[kLinesPerVerse] = {{0, 2.6, 0, -1},    {2.9, 3.2, 1.3, 0.5}, {6.3, 2.6, 0, -1},
                                   {9.1, 3.0, 0, -1},  {12.6, 3.0, 0, -1},   {15.8, 3.0, 1.3, 0.2},
                                   {19.0, 2.8, 0, -1}, {22.0, 2.8, 0, -1}};

}  // namespace

TEST(SongWords, EachLineIsSungWhileItsPictureShows) {
    for (int v = 0; v < kVerses; ++v)
        for (int l = 0; l < kLinesPerVerse; ++l) {
            const SungLine& line = kSong[v][l];
            Cue cue = kCues[l];
            if (l == 5 && v == 0) cue.hold = 0.1;
            SCOPED_TRACE(line.words);
            EXPECT_EQ(line.startBeat, kLineStartBeat[l]);
            double t = line.startBeat * kBeatSeconds;
            EXPECT_GE(t, cue.start - 1e-9) << "sung before its words appear";
            EXPECT_LE(t, cue.start + 0.25) << "sung long after its words appear";
            std::vector<Note> ns = notes(line.notes);
            ASSERT_FALSE(ns.empty());
            EXPECT_GE(ns.front().midi, 0) << "a line starts with a sung note";
            double breathAt = -1;
            for (const Note& n : ns) {
                if (n.midi < 0) breathAt = t;
                t += n.beats * kBeatSeconds;
            }
            EXPECT_LE(t, cue.start + cue.shown + 1e-9) << "still singing after the picture has gone";
            EXPECT_GE(t, cue.start + cue.shown - 0.8) << "done long before the wipe ends";
            if (cue.hold >= 0) {
                // The breath falls where the wipe holds at the middle.
                ASSERT_GE(breathAt, 0) << "a two-part line without its breath";
                EXPECT_NEAR(breathAt, cue.start + cue.firstHalf, 0.2);
            } else {
                EXPECT_LT(breathAt, 0) << "a breath in a line that is coloured in one go";
            }
        }
}

TEST(SongWords, VerseThreeLineGRepeatsLineE) {
    EXPECT_STREQ(kSong[kRepeatVerse][kRepeatedLine].words, kSong[kRepeatVerse][kRepeatOf].words);
    // Every other line of a verse is its own.
    for (int v = 0; v < kVerses; ++v) {
        std::set<std::string> seen;
        for (int l = 0; l < kLinesPerVerse; ++l)
            if (!(v == kRepeatVerse && l == kRepeatedLine)) {
                EXPECT_TRUE(seen.insert(kSong[v][l].words).second);
            }
    }
}

namespace {

// Gated loudness of one stretch of a stereo sound.
double stretchLoudness(const Sound& s, double from, double to) {
    Sound part;
    part.channels = s.channels;
    part.samples.assign(s.samples.begin() + static_cast<long>(from * s.rate) * s.channels,
                        s.samples.begin() + static_cast<long>(to * s.rate) * s.channels);
    return loudness(part);
}

}  // namespace

TEST(SongMusic, FitsTheScreensScheduleAndSitsBelowTheEffects) {
    const Asset* a = findAsset("sfx/song6_mimbo_wollimo.ogg");
    ASSERT_NE(a, nullptr);
    Sound s = decodeOgg(a->make());
    ASSERT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, kRate);
    EXPECT_NEAR(s.seconds(), kSongSeconds, 0.05);
    double music = loudness(s);
    EXPECT_NEAR(music, targetLoudness(SoundKind::Music), 1.0);
    EXPECT_LT(music, targetLoudness(SoundKind::Effect) - 2);
    // Every section is playing: no stretch of intro, verse or ending is silent. The intro and
    // the ending have no singer, who stands 7 dB over the band.
    const double sections[][2] = {
        {0, kIntroSeconds}, {6.4, 32.0}, {32.0, 57.6}, {57.6, 83.2}, {83.2, kSongSeconds - 0.1}};
    for (const auto& sec : sections) EXPECT_GT(stretchLoudness(s, sec[0], sec[1]), music - 12) << sec[0];
    // Starts and ends without a click.
    float head = 0, tail = 0;
    for (size_t i = 0; i < 32; ++i) {
        head = std::max(head, std::fabs(s.samples[i]));
        tail = std::max(tail, std::fabs(s.samples[s.samples.size() - 1 - i]));
    }
    EXPECT_LT(head, 0.05f);
    EXPECT_LT(tail, 0.05f);
}

// --- The look of the scenes ---

// The lyric lines are shown centred at design (512, 705), 90 points high: the band from design
// y 660 to 750 across the whole screen. In the classroom nothing but the bare wall may show
// behind them, or the words run through the bunting.
TEST(SongArt, ClassroomWallIsBareBehindTheLyrics) {
    const Picture& room = picture(std::string(kDir) + "Scene3Background.png");
    ASSERT_EQ(room.h, 768);
    int busy = 0;
    for (int y = static_cast<int>(down(750)); y < static_cast<int>(down(660)); ++y) {
        Colour wall = room.colour(room.w / 2, y);
        for (int x = 0; x < room.w; ++x) {
            Colour p = room.colour(x, y);
            if (std::abs(p.r - wall.r) + std::abs(p.g - wall.g) + std::abs(p.b - wall.b) > 0.06) ++busy;
        }
    }
    EXPECT_EQ(busy, 0) << "pixels of bunting or props in the lyric band";
}

// The farm lamb sits facing us with its four legs over its fleece, all from one picture. Each
// leg must read as a limb in front of the wool: no fleece of its own (a tuft on top made it a
// stump growing out of the belly), closed by its outline all round, with a hoof at the foot and
// a soft shadow on the wool behind it.
TEST(SongArt, FarmLambLegsLieInFrontOfTheFleece) {
    const Picture& leg = picture(std::string(kDir) + "Scene1LambKaki.png");
    ASSERT_GT(leg.w, 0);
    int woolly = 0, shadow = 0;
    int top = -1, bottom = -1;
    for (int y = 0; y < leg.h; ++y)
        for (int x = 0; x < leg.w; ++x) {
            Colour p = leg.colour(x, y);
            int a = leg.alpha(x, y);
            if (a > 200 && p.r > 0.85 && p.g > 0.8 && p.b > 0.7) ++woolly;
            if (a > 200) {
                if (top < 0) top = y;
                bottom = y;
            }
            if (a > 25 && a < 160 && x > leg.w / 2) ++shadow;
        }
    EXPECT_EQ(woolly, 0) << "wool in the leg picture";
    ASSERT_GE(top, 0);
    EXPECT_GT(shadow, 20) << "no shadow on the fleece";
    // The outline closes the leg at its top and its foot.
    auto darkest = [&](int y) {
        double best = 1;
        for (int x = 0; x < leg.w; ++x)
            if (leg.alpha(x, y) > 200) best = std::min(best, leg.colour(x, y).r);
        return best;
    };
    EXPECT_LT(darkest(top), pal::outline.r + 0.08);
    EXPECT_LT(darkest(bottom), pal::outline.r + 0.08);
    // The hoof: the lowest part of the leg is darker than its middle.
    double middle = leg.colour(leg.w / 2, (top + bottom) / 2).r;
    double foot = leg.colour(leg.w / 2 - 4, bottom - 5).r;
    EXPECT_LT(foot, middle - 0.03) << "no hoof";
}

namespace {

bool isHair(const Colour& p) {
    return p.a > 0.8 && p.r > 0.35 && p.r < 0.8 && p.g < p.r * 0.75 && p.b < p.g;
}
bool isOrange(const Colour& p) {
    return p.a > 0.8 && p.r > 0.85 && p.g > 0.5 && p.g < 0.9 && p.b < 0.5;
}

// Where Pimmy's head is drawn: in one of the song's screen-framed parts (screen canvas
// coordinates, the hair possibly in a second part behind it) or in a picture of its own.
struct PimmyHead {
    const char* what;
    std::vector<std::string> pictures;  // full asset paths
    double cx, cy, r;                   // in the pictures' shared frame
    bool screenFramed;
};

Colour colourAt(const PimmyHead& h, double x, double y, bool (*wanted)(const Colour&)) {
    Colour found{};
    for (const std::string& path : h.pictures) {
        const Picture& pic = picture(path);
        double px = x, py = y;
        if (h.screenFramed) {
            const Placement* p = placementOf(path.substr(std::strlen(kDir)));
            if (!p) continue;
            px -= p->left();
            py -= p->top();
        }
        int ix = static_cast<int>(px), iy = static_cast<int>(py);
        if (ix < 0 || iy < 0 || ix >= pic.w || iy >= pic.h) continue;
        Colour c = pic.colour(ix, iy);
        if (wanted(c)) return c;
        found = c;
    }
    return found;
}

}  // namespace

// One Pimmy in every screen: two plaited pigtails hanging at both sides of her head and an
// orange bow on her crown, wherever she is drawn (the menu once had short bunches, the song long
// braids and, turned to the left, a single side braid).
TEST(PimmyArt, SheHasTheSameHairEverywhere) {
    const double menuR = 386 / 4.9, loadR = 300 / 4.9;
    const std::string l6 = kDir;
    const PimmyHead heads[] = {
        {"menu", {"gfx/SceneMenu/Chara.png"}, 148, 408 - 386 + menuR * 1.12, menuR, false},
        {"loading", {"gfx/SceneLoading/BackgroundLoading.png"}, 370, 500 - 300 + loadR * 1.12, loadR, false},
        {"song farm", {l6 + "Scene1PimmyMooKepala.png", l6 + "Scene1PimmyMooRambut.png"}, 240, 348, 47, true},
        {"song room", {l6 + "Scene2PimmyMooKepala.png", l6 + "Scene2PimmyMooRambut.png"}, 857, 450, 47, true},
        {"song school",
         {l6 + "Scene3PimmyMooKepala.png", l6 + "Scene3PimmyMooRambut.png"},
         1214,
         452,
         48,
         true},
    };
    const double lean = kPimmyPigtailLean * M_PI / 180;
    for (const PimmyHead& h : heads) {
        SCOPED_TRACE(h.what);
        for (const std::string& p : h.pictures) ASSERT_GT(picture(p).w, 0) << p;
        // Down each pigtail from its tie at the side of the head; a waving arm may cross part
        // of it, so hair at one of the points will do.
        for (double side : {-1.0, 1.0}) {
            bool hair = false;
            for (double part : {0.45, 0.66, 0.9}) {
                double along = h.r * kPimmyPigtailLength * part;
                double x = h.cx + side * (h.r * 0.89 + along * std::sin(lean));
                double y = h.cy - h.r * 0.3 + along * std::cos(lean);
                // A few points of slack: the turned head's far pigtail sits a little further back.
                for (double dx : {-4.0, 0.0, 4.0, 8.0 * side})
                    hair = hair || isHair(colourAt(h, x + dx, y, isHair));
            }
            EXPECT_TRUE(hair) << (side < 0 ? "no pigtail on the left" : "no pigtail on the right");
        }
        // Below the pigtails' tufts there is no more hair: they are plaits, not long hair.
        for (double side : {-1.0, 1.0}) {
            double x = h.cx + side * (h.r * 0.89 + h.r * 1.5 * std::sin(lean));
            double y = h.cy - h.r * 0.3 + h.r * 1.6 * std::cos(lean);
            EXPECT_FALSE(isHair(colourAt(h, x, y, isHair))) << "hair longer than her pigtails";
        }
        EXPECT_TRUE(isOrange(colourAt(h, h.cx + h.r * 0.55 + h.r * 0.2, h.cy - h.r * 0.8, isOrange)))
            << "no bow on her crown";
    }
}

// The title card is written in at (462, 400) and drifts 50 points right while Pimmy and the lamb
// stand on the farm: it must not cover their faces on the way.
TEST(SongArt, TitleCardCoversNoFace) {
    const Picture& title = picture("gfx/TextLagu6.png");
    ASSERT_GT(title.w, 0);
    for (const char* face : {"Scene1PimmyMooKepala.png", "Scene1LambKepala.png"}) {
        SCOPED_TRACE(face);
        const ScreenSpot* s = spotOf(face);
        const Picture& pic = picture(std::string(kDir) + face);
        ASSERT_GT(pic.w, 0);
        const double left = s->x - s->ax * pic.w, top = down(s->y) - (1 - s->ay) * pic.h;
        for (double titleX : {462.0, 487.0, 512.0}) {
            const double tLeft = titleX - title.w / 2.0, tTop = down(400) - title.h / 2.0;
            int covered = 0;
            for (int py = 0; py < pic.h; ++py)
                for (int px = 0; px < pic.w; ++px) {
                    if (pic.alpha(px, py) < 128) continue;
                    const int tx = static_cast<int>(std::floor(left + px - tLeft));
                    const int ty = static_cast<int>(std::floor(top + py - tTop));
                    if (title.alpha(tx, ty) >= 32) ++covered;
                }
            EXPECT_EQ(covered, 0) << "with the title at x " << titleX;
        }
    }
}

namespace {

// Connected areas (4-neighbours) of the pixels `inside` accepts, by size, largest first; areas of
// fewer than `smallest` pixels (anti-aliasing crumbs) are left out, and with `skipBottom` those
// that reach the picture's bottom edge (a neck running on into the body).
std::vector<int> areasOf(const Picture& p, const std::function<bool(int, int)>& inside, int smallest,
                         bool skipBottom = false) {
    std::vector<uint8_t> seen(static_cast<size_t>(p.w) * p.h, 0);
    std::vector<int> areas, stack;
    for (int y0 = 0; y0 < p.h; ++y0)
        for (int x0 = 0; x0 < p.w; ++x0) {
            if (seen[y0 * p.w + x0] || !inside(x0, y0)) continue;
            int size = 0;
            bool bottom = false;
            stack.assign(1, y0 * p.w + x0);
            seen[y0 * p.w + x0] = 1;
            while (!stack.empty()) {
                const int i = stack.back(), x = i % p.w, y = i / p.w;
                stack.pop_back();
                ++size;
                bottom |= y == p.h - 1;
                const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
                for (int j = 0; j < 4; ++j) {
                    if (nx[j] < 0 || ny[j] < 0 || nx[j] >= p.w || ny[j] >= p.h) continue;
                    const int at = ny[j] * p.w + nx[j];
                    if (seen[at] || !inside(nx[j], ny[j])) continue;
                    seen[at] = 1;
                    stack.push_back(at);
                }
            }
            if (size >= smallest && !(skipBottom && bottom)) areas.push_back(size);
        }
    std::sort(areas.rbegin(), areas.rend());
    return areas;
}

}  // namespace

// A lamb's tail sits on its fleece: a body part is one piece, with nothing floating beside it.
TEST(SongArt, EachLambBodyIsOnePiece) {
    for (const char* name : {"Scene1LambBadan.png", "Scene2LambBadan.png", "Scene3LambBadan.png"}) {
        SCOPED_TRACE(name);
        const Picture& p = picture(std::string(kDir) + name);
        ASSERT_GT(p.w, 0);
        auto solid = [&](int x, int y) { return p.alpha(x, y) >= 128; };
        EXPECT_EQ(areasOf(p, solid, 20).size(), 1u);
    }
}

// Pimmy's hair covers her ears: her face is one stretch of skin, with no ear ring drawn on it
// (a turned face once showed one beside her eye, like an "O").
TEST(PimmyArt, HerFaceIsOneStretchOfSkin) {
    for (const char* name : {"Scene1PimmyMooKepala.png", "Scene2PimmyMooKepala.png", "Scene3PimmyMooKepala.png"}) {
        SCOPED_TRACE(name);
        const Picture& p = picture(std::string(kDir) + name);
        ASSERT_GT(p.w, 0);
        auto skin = [&](int x, int y) {
            const Colour c = p.colour(x, y);
            return c.a > 0.95 && std::fabs(c.r - pal::skin.r) < 0.08 && std::fabs(c.g - pal::skin.g) < 0.1 &&
                   std::fabs(c.b - pal::skin.b) < 0.12;
        };
        EXPECT_EQ(areasOf(p, skin, 30, true).size(), 1u);
    }
}
