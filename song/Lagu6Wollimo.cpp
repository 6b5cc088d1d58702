/*
 * Builds the stage of a three-scene singing screen up front and handles its touches, its two
 * buttons and the way out. A compile-time table describes the sprites, and build() turns it into
 * nodes indexed by SongNode, with lyric pictures and wipes made in code around them. Each lyric
 * line pairs a base picture with a highlight that shows through a progress wipe laid over the
 * base. Lyrics must exist before the wipes made from them, and both before they are added as
 * children. A button press picks a numbered target, which afterClosing() turns into the next
 * screen.
 */
#include "song/Lagu6Wollimo.h"

#include <cstdio>
#include <string>

#include "eng/menu.h"
#include "screens/ScreenRegistry.h"
#include "services/VornaAudio.h"
#include "services/VornaRes.h"

using namespace eng;

namespace {

// One sprite of the screen: its picture, where its anchor sits, the anchor, its z-order, and a
// name for dumps when several sprites share a picture.
struct NodeRow {
    // Also the row's index in the table, which the static assertions below enforce.
    SongNode id;
    const char* image;
    // May lie outside the picture area: each cloud copy stands 1024 to the left of its original,
    // such as -954 beside 70, and the girl and lamb of scene 3 start beyond x 1024.
    Vec2 position;
    // A fraction of the picture's size, the centre by default. Parts that hang on a joint use an
    // edge or corner instead: a flower's two leaves have {1, 0} and {0, 0}, so their lower inner
    // corners meet at the stem.
    Vec2 anchor = {0.5f, 0.5f};
    // Overrides table order: the glows come after the panel in the table, yet lie beneath it
    // because they have z 2 and it has 3.
    int z = 0;
    // Null means the name is taken from the picture's file name. Rows that share a picture, such
    // as the four lamb legs, need one of their own to be told apart.
    const char* name = nullptr;
};

constexpr Vec2 kMid{0.5f, 0.5f};
#define L6 "Lagu6Wollimo/"

// Every sprite but the lyrics, in the order it is added.
constexpr NodeRow kNodes[] = {
    {SongNode::Panel, "SceneResult/PanelSetting.png", {512, 384}, kMid, 3},
    {SongNode::Title, "Title.png", {512, 464}, kMid, 3},
    {SongNode::Glow1, "SceneResult/Glow1.png", {512, 384}, kMid, 2},
    {SongNode::Glow2, "SceneResult/Glow2.png", {512, 384}, kMid, 2},

    {SongNode::S1Background1, L6 "Scene1Background1.png", {512, 384}},
    {SongNode::S1Cloud1, L6 "Scene1Awan.png", {70, 578}, kMid, 0, "Scene1Awan-1"},
    {SongNode::S1CloudCopy1, L6 "Scene1Awan.png", {-954, 578}, kMid, 0, "Scene1Awan-copy1"},
    {SongNode::S1Cloud2, L6 "Scene1Awan.png", {463, 576}, kMid, 0, "Scene1Awan-2"},
    {SongNode::S1CloudCopy2, L6 "Scene1Awan.png", {-561, 576}, kMid, 0, "Scene1Awan-copy2"},
    {SongNode::S1Cloud3, L6 "Scene1Awan.png", {968, 680}, kMid, 0, "Scene1Awan-3"},
    {SongNode::S1CloudCopy3, L6 "Scene1Awan.png", {-56, 680}, kMid, 0, "Scene1Awan-copy3"},
    {SongNode::S1Background2, L6 "Scene1Background2.png", {512, 300}},
    {SongNode::S1HaystackShadow, L6 "Scene1JeramiBayangan2.png", {905, 145}},
    {SongNode::S1RakeShadow, L6 "Scene1GaruBayangan.png", {768, 132}},
    {SongNode::S1MilkPailShadow, L6 "Scene1SusuBayangan.png", {657, 277}},
    {SongNode::S1PigShadow, L6 "Scene1BabiBayangan.png", {171, 155}},
    {SongNode::S1GirlShadow, L6 "Scene1PimmyMooBayangan.png", {329, 237}},
    {SongNode::S1Sky, L6 "Scene1Langit.png", {512, 664}},
    {SongNode::S1Rooster, L6 "Scene1AyamPutar.png", {808, 563}},
    {SongNode::S1Flower1Leaf1, L6 "Scene1BungaDaun1.png", {156, 328}, {1, 0}, 0, "Scene1BungaDaun1-1"},
    {SongNode::S1Flower1Leaf2, L6 "Scene1BungaDaun2.png", {153, 328}, {0, 0}, 0, "Scene1BungaDaun2-1"},
    {SongNode::S1Flower1Stem, L6 "Scene1BungaTangkai.png", {154, 342}, kMid, 0, "Scene1BungaTangkai-1"},
    {SongNode::S1Flower1Head, L6 "Scene1BungaKepala.png", {158, 369}, kMid, 0, "Scene1BungaKepala-1"},
    {SongNode::S1Flower2Leaf1, L6 "Scene1BungaDaun1.png", {806, 328}, {1, 0}, 0, "Scene1BungaDaun1-2"},
    {SongNode::S1Flower2Leaf2, L6 "Scene1BungaDaun2.png", {803, 328}, {0, 0}, 0, "Scene1BungaDaun2-2"},
    {SongNode::S1Flower2Stem, L6 "Scene1BungaTangkai.png", {804, 342}, kMid, 0, "Scene1BungaTangkai-2"},
    {SongNode::S1Flower2Head, L6 "Scene1BungaKepala.png", {808, 369}, kMid, 0, "Scene1BungaKepala-2"},
    {SongNode::S1Flower3Leaf1, L6 "Scene1BungaDaun1.png", {606, 128}, {1, 0}, 0, "Scene1BungaDaun1-3"},
    {SongNode::S1Flower3Leaf2, L6 "Scene1BungaDaun2.png", {603, 128}, {0, 0}, 0, "Scene1BungaDaun2-3"},
    {SongNode::S1Flower3Stem, L6 "Scene1BungaTangkai.png", {604, 142}, kMid, 0, "Scene1BungaTangkai-3"},
    {SongNode::S1Flower3Head, L6 "Scene1BungaKepala.png", {608, 169}, kMid, 0, "Scene1BungaKepala-3"},
    {SongNode::S1Windmill, L6 "Scene1Kincir.png", {611, 592}},
    {SongNode::S1MilkPail, L6 "Scene1Susu.png", {660, 360}},
    {SongNode::S1GirlHair, L6 "Scene1PimmyMooRambut.png", {211, 476}, {0, 1}, 2},
    {SongNode::S1GirlBody, L6 "Scene1PimmyMooBadan.png", {301, 313}, kMid, 2},
    {SongNode::S1GirlHead, L6 "Scene1PimmyMooKepala.png", {240, 368}, {0.5f, 0}, 2},
    {SongNode::S1LambBody, L6 "Scene1LambBadan.png", {399, 339}, kMid, 2},
    {SongNode::S1LambHead, L6 "Scene1LambKepala.png", {400, 356}, {0.5f, 0}, 2},
    {SongNode::S1LambLeg1, L6 "Scene1LambKaki.png", {446, 354}, {0, 0}, 2, "Scene1LambKaki-1"},
    {SongNode::S1LambLeg2, L6 "Scene1LambKaki.png", {387, 341}, {0, 0}, 2, "Scene1LambKaki-2"},
    {SongNode::S1LambLeg3, L6 "Scene1LambKaki.png", {456, 307}, {0, 0}, 2, "Scene1LambKaki-3"},
    {SongNode::S1LambLeg4, L6 "Scene1LambKaki.png", {416, 286}, {0, 0}, 2, "Scene1LambKaki-4"},
    {SongNode::S1GirlArm, L6 "Scene1PimmyMooTangan.png", {274, 362}, {0, 0.5f}, 2},
    {SongNode::S1PigBody, L6 "Scene1BabiBadan.png", {177, 197}, kMid, 2},
    {SongNode::S1PigHead, L6 "Scene1BabiKepala.png", {156, 163}, {0.5f, 0}, 2},
    {SongNode::S1Haystack, L6 "Scene1Jerami.png", {909, 194}, kMid, 2},
    {SongNode::S1Rake, L6 "Scene1Garu.png", {807, 251}, kMid, 2},

    {SongNode::S2Background, L6 "Scene2Background.png", {512, 384}},
    {SongNode::S2BoyShadow, L6 "Scene2GaryOngBayangan.png", {192, 114}},
    {SongNode::S2GirlShadow, L6 "Scene2PimmyMooBayangan.png", {828, 112}},
    {SongNode::S2Star1, L6 "Scene2BintangKananAtas1.png", {766, 636}},
    {SongNode::S2Star2, L6 "Scene2BintangKananAtas2.png", {732, 636}},
    {SongNode::S2Star3, L6 "Scene2BintangKananAtas3.png", {734, 606}},
    {SongNode::S2Star4, L6 "Scene2BintangKananBawah.png", {741, 532}},
    {SongNode::S2Star5, L6 "Scene2BintangKiriAtas1.png", {985, 629}},
    {SongNode::S2Star6, L6 "Scene2BintangKiriAtas2.png", {994, 581}},
    {SongNode::S2Star7, L6 "Scene2BintangKiriBawah.png", {968, 529}},
    {SongNode::S2Letter1, L6 "Scene2Huruf1.png", {775, 585}},
    {SongNode::S2Letter2, L6 "Scene2Huruf2.png", {824, 578}},
    {SongNode::S2Letter3, L6 "Scene2Huruf3.png", {863, 587}},
    {SongNode::S2Letter4, L6 "Scene2Huruf4.png", {905, 580}},
    {SongNode::S2Letter5, L6 "Scene2Huruf5.png", {957, 585}},
    {SongNode::S2Bell1, L6 "Scene2JamDering1.png", {97, 622}},
    {SongNode::S2Bell2, L6 "Scene2JamDering2.png", {143, 625}},
    {SongNode::S2Clock, L6 "Scene2Jam.png", {122, 592}},
    {SongNode::S2Apple, L6 "Scene2Apel.png", {383, 311}},
    {SongNode::S2Book1, L6 "Scene2Book1.png", {283, 646}},
    {SongNode::S2Book2, L6 "Scene2Book2.png", {309, 646}},
    {SongNode::S2Book3, L6 "Scene2Book3.png", {335, 646}},
    {SongNode::S2Book4, L6 "Scene2Book4.png", {361, 646}},
    {SongNode::S2Book5, L6 "Scene2Book5.png", {387, 646}},
    {SongNode::S2BoyRightArm, L6 "Scene2GaryOngTanganKanan.png", {174, 267}, {1, 1}},
    {SongNode::S2BoyLeftArm, L6 "Scene2GayOngTanganKiri.png", {204, 230}, {0, 0}},
    {SongNode::S2BoyBody, L6 "Scene2GaryOngBadan.png", {195, 186}},
    {SongNode::S2BoyHead, L6 "Scene2GaryOngKepala.png", {153, 260}, {0.5f, 0}},
    {SongNode::S2GirlHair, L6 "Scene2PimmyMooRambut.png", {876, 241}},
    {SongNode::S2GirlRightArm, L6 "Scene2PimmyMooTanganKanan.png", {835, 270}, {1, 1}},
    {SongNode::S2GirlLeftArm, L6 "Scene2PimmyMooTanganKiri.png", {875, 267}, {0, 1}},
    {SongNode::S2GirlBody, L6 "Scene2PimmyMooBadan.png", {839, 188}},
    {SongNode::S2GirlHead, L6 "Scene2PimmyMooKepala.png", {862, 265}, {0.5f, 0}},
    {SongNode::S2LambBody, L6 "Scene2LambBadan.png", {511, 383}},
    {SongNode::S2LambHead, L6 "Scene2LambKepala.png", {451, 411}},
    {SongNode::S2Atina, L6 "Scene2AtinaKepala.png", {59, 23}},
    {SongNode::S2Gaj, L6 "Scene2GajKepala.png", {476, 31}},
    {SongNode::S2John, L6 "Scene2JohnKepala.png", {236, 23}},
    {SongNode::S2Ranny, L6 "Scene2RannyKepala.png", {929, 40}},
    {SongNode::S2Swanty, L6 "Scene2SwantyKepala.png", {731, 23}},

    {SongNode::S3Background, L6 "Scene3Background.png", {512, 384}},
    {SongNode::S3TeacherShadow, L6 "Scene3GuruBayangan.png", {284, 111}},
    {SongNode::S3GirlShadow, L6 "Scene3PimmyMooBayangan.png", {1177, 108}},
    {SongNode::S3LambShadow, L6 "Scene3LambBayangan.png", {1364, 109}},
    {SongNode::S3ShapeStar, L6 "Scene3BangunBintang.png", {952, 523}},
    {SongNode::S3ShapeSquare, L6 "Scene3BangunKotak.png", {622, 603}},
    {SongNode::S3ShapeCircle, L6 "Scene3BangunLingkaran.png", {865, 520}},
    {SongNode::S3ShapeTriangle, L6 "Scene3BangunSegitiga.png", {716, 605}},
    {SongNode::S3TeacherArm, L6 "Scene3GuruTangan.png", {302, 414}, {0, 1}, 2},
    {SongNode::S3TeacherBody, L6 "Scene3GuruBadan.png", {276, 279}, kMid, 2},
    {SongNode::S3TeacherHead, L6 "Scene3GuruKepala.png", {304, 437}, {0.5f, 0}, 2},
    {SongNode::S3LambBody, L6 "Scene3LambBadan.png", {1360, 206}, kMid, 2},
    {SongNode::S3LambHead, L6 "Scene3LambKepala.png", {1268, 181}, kMid, 2},
    {SongNode::S3GirlBody, L6 "Scene3PimmyMooBadan.png", {1229, 196}, kMid, 2},
    {SongNode::S3GirlHair, L6 "Scene3PimmyMooRambut.png", {1218, 346}, {0, 1}, 2},
    {SongNode::S3GirlHead, L6 "Scene3PimmyMooKepala.png", {1273, 260}, {1, 0}, 2},
    {SongNode::S3GirlArm, L6 "Scene3PimmyMooTangan.png", {1227, 282}, {1, 1}, 2},
    {SongNode::S3Eraser, L6 "Scene3Penghapus.png", {89, 352}, kMid, 2},
    {SongNode::S3Ladder, L6 "Scene3Tangga.png", {91, 231}, kMid, 2},
    {SongNode::S3Desk1, L6 "Scene3Meja.png", {220, 40}, kMid, 2, "Scene3Meja-1"},
    {SongNode::S3Desk2, L6 "Scene3Meja.png", {805, 39}, kMid, 2, "Scene3Meja-2"},
    {SongNode::S3Book1, L6 "Scene3Book1.png", {155, 53}, kMid, 2},
    {SongNode::S3Book2, L6 "Scene3Book2.png", {286, 53}, kMid, 2},
    {SongNode::S3Book3, L6 "Scene3Book3.png", {752, 53}, kMid, 2},
    {SongNode::S3Book4, L6 "Scene3Book4.png", {859, 53}, kMid, 2},
};

// Evaluated by the compiler. Together with the row count it proves that each SongNode has exactly
// one row, so the loop in build() leaves no slot of nodes unfilled. A new node therefore needs its
// enum value and its row at the same place in both lists.
constexpr bool tableInOrder() {
    for (size_t i = 0; i < sizeof kNodes / sizeof kNodes[0]; ++i)
        if (size_t(kNodes[i].id) != i) return false;
    return true;
}
static_assert(sizeof kNodes / sizeof kNodes[0] == kSongNodeCount, "one row per node");
static_assert(tableInOrder(), "rows in the order of SongNode");

// All lyric lines share this spot, so opacity has to decide which of them is seen.
const Vec2 kLyricPlace{512, 705};
// The same x with y mirrored below zero, which keeps the raw highlight sprites out of view even
// when their opacity is raised.
const Vec2 kHighlightParking{512, -705};
// Line index to the letter used in file and node names: 0 is A, 4 is E, 6 is G.
const char* const kLines = "ABCDEFGH";

// The first number is what the button callbacks pass to leaveNow(): 1 goes to the menu, 2 opens
// this same screen afresh. The last is the fade handed to replaceWith().
const std::vector<TargetRow> kTargets{{1, "SceneMenu", 0.35f}, {2, "Lagu6Wollimo", 0.35f}};

// "Lagu6Wollimo/Scene1Background1.png" -> "Scene1Background1".
std::string baseName(const char* image) {
    std::string s = image;
    size_t slash = s.find_last_of('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // The size test comes first, so the subtraction cannot wrap on a short name; a name that is
    // nothing but ".png" is left whole.
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ".png") == 0) s.resize(s.size() - 4);
    return s;
}

// A sprite of the picture; a missing picture still gives a node (empty), so the song runs with
// the same positions and actions whatever art is there.
Sprite* spriteOf(const std::string& image) {
    Sprite* s = VornaRes::createSprite(image);
    return s ? s : Sprite::create();
}

// Takes the common stem of two pictures: "ButtonHome" loads "ButtonHome1.png" for the normal state
// and "ButtonHome2.png" for the pressed one.
MenuItemSprite* buttonOf(const std::string& image, Vec2 position, MenuItem::Callback cb) {
    auto* item = MenuItemSprite::create(spriteOf(image + "1.png"), spriteOf(image + "2.png"), std::move(cb));
    item->setPosition(position);
    return item;
}

}  // namespace

Scene* Lagu6Wollimo::scene() {
    return Screen::makeScene<Lagu6Wollimo>("Lagu6Wollimo");
}

// The macro uses the class name as the registry key, so it must stay equal to the screen name in
// the second target row.
REGISTER_SCREEN(Lagu6Wollimo);

// The trail holds its own reference; the node tree drops the other one.
Lagu6Wollimo::~Lagu6Wollimo() {
    touchTrail.reset();
}

// --- Construction ---

bool Lagu6Wollimo::build() {
    // Lyric sprites in field order: verse 3, then 2, then 1.
    for (int verse = 2; verse >= 0; --verse) createLyrics(verse);

    // Sprites are only created and stored here; adding them waits until the lyrics and wipes
    // exist, so that one later pass can settle the drawing order.
    for (const NodeRow& row : kNodes) {
        Sprite* s = spriteOf(row.image);
        s->setName(row.name ? row.name : baseName(row.image));
        // The anchor first: the position given is where the anchor point sits.
        s->setAnchorPoint(row.anchor);
        s->setPosition(row.position);
        // Stored by id, so the rest of the class reaches a sprite through node() without searching
        // by name.
        nodes[size_t(row.id)] = s;
    }
    // The end panel's parts are built with the rest but start fully transparent.
    for (SongNode n : {SongNode::Panel, SongNode::Title}) {
        node(n)->setScale(0.75f);
        node(n)->setOpacity(0);
    }
    for (SongNode n : {SongNode::Glow1, SongNode::Glow2}) {
        node(n)->setScale(1.3f);
        node(n)->setOpacity(0);
    }
    // Needs the highlights of all three verses, so it has to follow the createLyrics() calls.
    createWipes();

    // Drawing order: the table, each scene's lyric images after its nodes, then the wipes.
    for (const NodeRow& row : kNodes) {
        addChild(node(row.id), row.z);
        int scene = sceneOf(row.id);
        // True once per scene, at its last row. This relies on the nodes of a scene being
        // consecutive in SongNode; the panel, title and glows belong to no scene and are skipped
        // by the first test.
        if (scene > 0 && row.id + 1 == sceneEnd(scene)) {
            int verse = scene - 1;
            // Scene 3 keeps its figures, desks and books at z 2, so lyrics at z 0 would lie
            // beneath them. Verses 1 and 2 stay at z 0.
            int z = verse == 2 ? 2 : 0;
            for (int line = 0; line < 8; ++line) {
                addChild(lyricBase[verse][line], z);
                // Verse 3 line G borrows line E's highlight, which is added once.
                if (!(verse == 2 && line == 6)) addChild(lyricHighlight[verse][line], z);
            }
        }
    }
    // At z 2 the wipes lie above the lyric bases of verses 1 and 2; verse 3's bases share that z,
    // so there it counts that the wipes are added last.
    for (auto& verse : wipes)
        for (ProgressTimer* w : verse) addChild(w, 2);

    buttonHome = buttonOf("ButtonHome", {65, 705}, [this](Node* s) { ButtonHomeCallback(s); });
    buttonHome->setName("buttonHome");
    buttonReplay =
        buttonOf("DialogResults/ButtonReplay", {512, 275}, [this](Node* s) { ButtonReplayCallback(s); });
    buttonReplay->setName("buttonReplay");
    // Transparency only hides the button; disabling it as well keeps a touch on the empty spot
    // from starting a replay. Whatever reveals it has to undo both.
    buttonReplay->setOpacity(0);
    buttonReplay->setEnabled(false);
    menu = Menu::createWithArray({buttonHome, buttonReplay});
    // With the menu at the origin, the button positions above are in this screen's own
    // coordinates.
    menu->setPosition(0, 0);
    // Above the end panel (z 3).
    addChild(menu, 4);

    setRows<Lagu6Wollimo>(kTargets, &Lagu6Wollimo::buttonHome);
    // The touch handlers use touchTrail without a null check, so it has to be created before the
    // first touch arrives.
    createTouchTrail();
    return true;
}

void Lagu6Wollimo::createLyrics(int verse) {
    // Ample for the longest text, a path such as "Lagu6Wollimo/Scene3LirikE1.png" with 30
    // characters and the final zero.
    char path[64];
    for (int line = 0; line < 8; ++line) {
        // Verse 3 sings line E again as line G: a second base sprite of E, and E's highlight.
        char shown = (verse == 2 && line == 6) ? 'E' : kLines[line];
        std::snprintf(path, sizeof path, L6 "Scene%dLirik%c1.png", verse + 1, shown);
        Sprite* base = spriteOf(path);
        // The name follows the line, not the picture: line G of verse 3 shows "Scene3LirikE1.png"
        // but is named "Scene3LirikG1", so it stays distinct from the real line E.
        std::snprintf(path, sizeof path, "Scene%dLirik%c1", verse + 1, kLines[line]);
        base->setName(path);
        base->setPosition(kLyricPlace);
        lyricBase[verse][line] = base;

        if (verse == 2 && line == 6) continue;  // filled in below, from line E
        std::snprintf(path, sizeof path, L6 "Scene%dLirik%c2.png", verse + 1, shown);
        Sprite* highlight = spriteOf(path);
        std::snprintf(path, sizeof path, "Scene%dLirik%c2", verse + 1, kLines[line]);
        highlight->setName(path);
        // Never drawn itself: only through its wipe.
        highlight->setPosition(kHighlightParking);
        lyricHighlight[verse][line] = highlight;
    }
    // Both slots now point to one sprite, index 6 being G and 4 being E. It can wait until after
    // the loop because nothing reads the slot earlier. Code that walks the highlights meets this
    // sprite twice, which is harmless for setting opacity but not for adding a child.
    if (verse == 2) lyricHighlight[2][6] = lyricHighlight[2][4];
}

// Makes one wipe per line, 24 in all. Line G of verse 3 gets its own wipe over the highlight it
// shares with line E, so the two lines can advance separately.
void Lagu6Wollimo::createWipes() {
    char name[32];
    for (int verse = 0; verse < 3; ++verse)
        for (int line = 0; line < 8; ++line) {
            ProgressTimer* w = ProgressTimer::create(lyricHighlight[verse][line]);
            w->setType(ProgressTimer::Type::BAR);
            // Revealed from the left edge to the right edge.
            w->setMidpoint({0, 0});
            // Only the width follows the percentage; the height stays full. At 25 percent the left
            // quarter of the line is highlighted.
            w->setBarChangeRate({1, 0});
            // Starts empty, so nothing of the highlight covers the base until the percentage is
            // raised.
            w->setPercentage(0);
            // The place of the base sprite, not of the parked highlight, so the coloured words
            // grow exactly over the plain ones.
            w->setPosition(kLyricPlace);
            std::snprintf(name, sizeof name, "wipe:Scene%dLirik%c", verse + 1, kLines[line]);
            w->setName(name);
            wipes[verse][line] = w;
        }
}

// Makes all lyrics, wipes and the nodes of scenes 2 and 3 transparent, leaving scene 1 as it is.
// Call it after build(), since it uses the sprite pointers unchecked.
void Lagu6Wollimo::statAwal() {
    for (int verse = 0; verse < 3; ++verse)
        for (int line = 0; line < 8; ++line) {
            lyricBase[verse][line]->setOpacity(0);
            lyricHighlight[verse][line]->setOpacity(0);
            wipes[verse][line]->setOpacity(0);
        }
    // sceneEnd() is one past the last node of the scene, so the loop stops before it.
    for (int scene = 2; scene <= 3; ++scene)
        for (SongNode n = sceneBegin(scene); n < sceneEnd(scene); n = n + 1) node(n)->setOpacity(0);
}

// --- Input ---

bool Lagu6Wollimo::onTouchBegan(Touch* touch, Event*) {
    // Touches arrive in another coordinate space, so the point is converted before it can place
    // the trail. Moving the trail before raising the rate keeps the first particles from appearing
    // where the previous touch ended.
    touchTrail->setPosition(convertToNodeSpace(touch->getLocation()));
    touchTrail->setEmissionRate(15);
    return true;
}

void Lagu6Wollimo::onTouchMoved(Touch* touch, Event*) {
    touchTrail->setPosition(convertToNodeSpace(touch->getLocation()));
}

// Particles already out live their life where they are.
void Lagu6Wollimo::onTouchEnded(Touch*, Event*) {
    // A rate of 0 stops new particles but keeps the trail object, which the next touch moves and
    // switches on again.
    touchTrail->setEmissionRate(0);
}

// --- Buttons: both act at any moment of the song ---

void Lagu6Wollimo::ButtonHomeCallback(Node*) {
    // The number selects the menu row of kTargets, and afterClosing() also tests for it to restart
    // the main theme.
    leaveNow(1);
}

void Lagu6Wollimo::ButtonReplayCallback(Node*) {
    // Selects the row that names this screen, so a replay builds a new instance instead of
    // rewinding this one.
    leaveNow(2);
}

// --- Leaving ---

// The music stops for every target; home brings the main theme back before the menu is built.
void Lagu6Wollimo::afterClosing() {
    // The screen's own actions stop first, so none of them can start another sound after the two
    // stops below.
    stopAllActions();
    VornaAudio::stopAllEffects();
    // Must come before playMainTheme(), which does nothing while any background music is playing;
    // otherwise the song would carry on into the menu.
    VornaAudio::stopBackgroundMusic();
    const TargetRow* row = targetRow();
    // Without a matching row the sound is already silent, but no other screen is opened.
    if (!row) return;
    // Starts nothing if the player has switched music off. A replay starts no music here.
    if (target == 1) VornaAudio::playMainTheme();
    replaceWith(row->screen, row->fade);
}
