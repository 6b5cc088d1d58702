// The song's running order, frame by frame on the virtual clock: the lyric lines of all three
// verses, their colouring in, the scene cross-fades, the end panel and when replay opens; the
// same with the music present, switched off or missing.
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_song_fixture.h"

namespace {

// The lyric cue table as the song is sung (stage times), kept here apart from the code.
struct Line {
    char letter;
    double start, shown, wipe;  // wipe 0: two steps of 1.3 with a hold at the half
    double hold[3];
};
const Line kLines[] = {
    {'A', 0.0, 2.6, 2.6, {}},  {'B', 2.9, 3.2, 0, {0.5, 0.5, 0.5}}, {'C', 6.3, 2.6, 2.6, {}},
    {'D', 9.1, 3.0, 2.8, {}},  {'E', 12.6, 3.0, 3.0, {}},           {'F', 15.8, 3.0, 0, {0.1, 0.2, 0.2}},
    {'G', 19.0, 2.8, 2.8, {}}, {'H', 22.0, 2.8, 2.6, {}},
};
const double kVerseStart[3] = {10.15, 35.75, 61.35};
constexpr double kFrame = 1.0 / 60.0;

// The percentage a line's wipe should show at stage time s.
double expectedPercent(const Line& l, int verse, double s) {
    double t = s - l.start;
    if (t <= 0) return 0;
    if (l.wipe > 0) return std::min(1.0, t / l.wipe) * 100;
    if (t < 1.3) return t / 1.3 * 50;
    t -= 1.3;
    if (t < l.hold[verse]) return 50;
    t -= l.hold[verse];
    return 50 + std::min(1.0, t / 1.3) * 50;
}

// 255 inside the shown window, 0 before it and after the fade-out, -1 in between.
int expectedOpacity(const Line& l, double s) {
    if (s < l.start) return 0;
    if (s <= l.start + l.shown) return 255;
    if (s >= l.start + l.shown + 0.2) return 0;
    return -1;
}

// Collects the first few mismatches so one failure does not flood the log.
struct Mismatches {
    std::ostringstream out;
    int n = 0;
    template <class... A>
    void add(A&&... parts) {
        if (n++ < 12) {
            (out << ... << parts);
            out << "\n";
        }
    }
};

enum class Music { Present, SwitchedOff, Missing };

class SongTimeline : public SongFixture, public ::testing::WithParamInterface<Music> {
protected:
    void SetUp() override {
        SongFixture::SetUp();
        if (GetParam() == Music::SwitchedOff) eng::Settings::setBoolForKey("MUSIC", false);
        if (GetParam() == Music::Missing) eng::Audio::setAssetRoot(dir + "/nosound");
        start();
    }
};

}  // namespace

// Every frame from the start to the end panel: each line is fully shown exactly in its window,
// coloured in as the table says, and never together with another line.
TEST_P(SongTimeline, LyricLinesShowAndColourInOnTheirCues) {
    Mismatches bad;
    int shownFrames = 0;
    while (now() < 89.0) {
        step();
        const double t = now();
        int visible = 0;
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 8; ++i) {
                const Line& l = kLines[i];
                eng::Sprite* base = song->lyricBase[v][i];
                eng::ProgressTimer* wipe = song->wipes[v][i];
                const double s = t - kVerseStart[v];
                if (base->getOpacity() > 0) ++visible;
                // Frames within one frame of a cue may go either way.
                int before = expectedOpacity(l, s - kFrame), after = expectedOpacity(l, s + kFrame);
                if (before == after && before >= 0) {
                    if (base->getOpacity() != before)
                        bad.add("t=", t, " verse ", v + 1, " line ", l.letter, " opacity ",
                                int(base->getOpacity()), " expected ", before);
                    if (wipe->getOpacity() != before)
                        bad.add("t=", t, " verse ", v + 1, " wipe ", l.letter, " opacity ",
                                int(wipe->getOpacity()), " expected ", before);
                }
                if (before == 255 && after == 255) {
                    ++shownFrames;
                    double lo = expectedPercent(l, v, s - kFrame), hi = expectedPercent(l, v, s + kFrame);
                    double p = wipe->getPercentage();
                    if (p < std::min(lo, hi) - 0.01 || p > std::max(lo, hi) + 0.01)
                        bad.add("t=", t, " verse ", v + 1, " wipe ", l.letter, " at ", p, " expected ",
                                expectedPercent(l, v, s));
                }
            }
        if (visible > 1) bad.add("t=", t, ": ", visible, " lines at once");
    }
    EXPECT_EQ(bad.n, 0) << bad.out.str();
    // 24 lines of about 2.8 s each were checked while they showed.
    EXPECT_GT(shownFrames, 24 * 150);
}

// The two-step lines wait at the half: line B 0.5 s in every verse, line F 0.1 s in verse 1
// and 0.2 s in verses 2 and 3.
TEST_P(SongTimeline, TwoStepLinesHoldAtTheHalf) {
    struct Hold {
        int verse, line;
        double from, length;
    };
    // In the order they are sung.
    const Hold holds[] = {{0, 1, 2.9 + 1.3, 0.5},  {0, 5, 15.8 + 1.3, 0.1}, {1, 1, 2.9 + 1.3, 0.5},
                          {1, 5, 15.8 + 1.3, 0.2}, {2, 1, 2.9 + 1.3, 0.5},  {2, 5, 15.8 + 1.3, 0.2}};
    for (const Hold& h : holds) {
        const double from = kVerseStart[h.verse] + h.from;
        stepTo(from + kFrame);
        std::vector<float> seen;
        while (now() < from + h.length - kFrame / 2) {
            seen.push_back(song->wipes[h.verse][h.line]->getPercentage());
            step();
        }
        ASSERT_FALSE(seen.empty());
        for (float p : seen) EXPECT_FLOAT_EQ(p, 50) << "verse " << h.verse + 1 << " line " << h.line;
        stepTo(from + h.length + 2 * kFrame);
        EXPECT_GT(song->wipes[h.verse][h.line]->getPercentage(), 50) << "verse " << h.verse + 1;
    }
}

// Verse 3 line G shows line E's words again.
TEST_P(SongTimeline, VerseThreeLineGSingsLineEAgain) {
    eng::Sprite* g = song->lyricBase[2][6];
    eng::Sprite* e = song->lyricBase[2][4];
    ASSERT_NE(g, e);
    EXPECT_EQ(g->getTexture(), e->getTexture());
    EXPECT_EQ(song->wipes[2][6]->getSprite(), song->wipes[2][4]->getSprite());
    stepTo(61.35 + 20.0);
    EXPECT_EQ(g->getOpacity(), 255);
    EXPECT_EQ(e->getOpacity(), 0);
}

// Scene by scene: which nodes are up at each moment, and the fades at 35.75, 61.35 and 86.95.
TEST_P(SongTimeline, ScenesCrossFadeOnTheirCues) {
    // Opacity a scene's nodes should have at t: 255, 0, or -1 while it fades (0.2 s, one frame
    // of slack on each side).
    auto expected = [](int scene, double t, bool star) {
        // Settled after the fade that starts at `from`, before the next one at `to`.
        auto settled = [&](double from, double to) { return t > from + 0.2 + kFrame && t < to - kFrame; };
        switch (scene) {
            case 1:
                if (t < 35.75 - kFrame || settled(86.95, 1e9)) return 255;
                if (settled(35.75, 86.95)) return 0;
                return -1;
            case 2:
                if (t < 35.75 - kFrame || settled(61.35, 1e9)) return 0;
                if (star) return t < 35.75 + 12.8 - kFrame ? 0 : (settled(35.75 + 14.0, 61.35) ? 255 : -1);
                if (settled(35.75, 61.35)) return 255;
                return -1;
            default:
                if (t < 61.35 - kFrame || settled(86.95, 1e9)) return 0;
                if (settled(61.35, 86.95)) return 255;
                return -1;
        }
    };
    Mismatches bad;
    while (now() < 95.0) {
        step();
        const double t = now();
        for (size_t i = 0; i < kSongNodeCount; ++i) {
            SongNode n = SongNode(i);
            int scene = sceneOf(n);
            if (scene == 0) continue;
            // The girl's shadow fades out for good in the closing.
            if (n == SongNode::S1GirlShadow && t > 86.95 + 3.2) continue;
            bool star = n >= SongNode::S2Star1 && n <= SongNode::S2Star7;
            int e = expected(scene, t, star);
            int o = song->node(n)->getOpacity();
            if (e >= 0 && o != e)
                bad.add("t=", t, " ", song->node(n)->getName(), " opacity ", o, " expected ", e);
        }
    }
    EXPECT_EQ(bad.n, 0) << bad.out.str();
}

// The end panel slides in at 90.65; replay stays closed until 91.75 although it shows earlier.
TEST_P(SongTimeline, EndPanelComesInAndReplayOpensAt9175) {
    eng::Sprite* panel = song->node(SongNode::Panel);
    stepTo(90.65 - kFrame);
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_FALSE(song->buttonReplay->isEnabled());
    stepTo(90.65 + kFrame);
    EXPECT_GT(panel->getPositionX(), 700);
    EXPECT_LT(panel->getOpacity(), 60);
    stepTo(91.05 + kFrame);
    EXPECT_NEAR(panel->getPositionX(), 512, 0.01);
    EXPECT_EQ(panel->getOpacity(), 255);

    stepTo(91.5);
    EXPECT_GT(song->buttonReplay->getOpacity(), 0) << "visible before it opens";
    EXPECT_FALSE(song->buttonReplay->isEnabled());
    stepTo(91.75 - kFrame);
    EXPECT_FALSE(song->buttonReplay->isEnabled());
    stepTo(91.75 + kFrame);
    EXPECT_TRUE(song->buttonReplay->isEnabled());
    EXPECT_EQ(song->node(SongNode::Glow1)->getOpacity(), 255);

    // Home arrived at (422, 275), replay at (602, 275); then they sway apart and together.
    stepTo(91.75);
    EXPECT_NEAR(song->buttonHome->getPositionX(), 422, 1);
    EXPECT_NEAR(song->buttonReplay->getPositionX(), 602, 1);
    EXPECT_NEAR(song->buttonHome->getPositionY(), 275, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Music, SongTimeline,
                         ::testing::Values(Music::Present, Music::SwitchedOff, Music::Missing),
                         [](const ::testing::TestParamInfo<Music>& i) {
                             return i.param == Music::Present       ? std::string("present")
                                    : i.param == Music::SwitchedOff ? std::string("switchedOff")
                                                                    : std::string("missing");
                         });

// --- The first frame and the schedule's sounds ---

using SongStart = SongFixture;

TEST_F(SongStart, FirstFrameShowsTheFarmOnlyWithTheHomeButtonOffTheCorner) {
    start();
    for (size_t i = 0; i < kSongNodeCount; ++i) {
        SongNode n = SongNode(i);
        int expected = sceneOf(n) == 1 ? 255 : 0;
        EXPECT_EQ(song->node(n)->getOpacity(), expected) << song->node(n)->getName();
    }
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(song->lyricBase[v][i]->getOpacity(), 0);
            EXPECT_FLOAT_EQ(song->wipes[v][i]->getPercentage(), 0);
        }
    eng::Vec2 home = song->buttonHome->getPosition();
    EXPECT_TRUE(home.x < 0 && home.y > 768) << home.x << "," << home.y;
    EXPECT_FALSE(song->buttonReplay->isEnabled());
    EXPECT_EQ(song->buttonReplay->getOpacity(), 0);
    EXPECT_EQ(song->touchTrail->getEmissionRate(), 0);
    EXPECT_EQ(song->menu->getLocalZOrder(), 4);
}

// Everything is there from the start: the 163 sprites of the song (button images included), its
// 24 highlight wipes and the title's (whose text is drawn through the wipe only); no two share a
// name; and each wipe draws above the base image it colours in.
TEST_F(SongStart, EverySpriteAndWipeIsBuiltAtOnceAndWipesDrawAboveTheirLines) {
    start();
    int sprites = 0, wipes = 0;
    std::set<std::string> names;
    std::vector<eng::Node*> drawOrder;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        if (dynamic_cast<eng::Sprite*>(n)) ++sprites;
        if (dynamic_cast<eng::ProgressTimer*>(n)) ++wipes;
        if (dynamic_cast<eng::Sprite*>(n) || dynamic_cast<eng::ProgressTimer*>(n)) {
            if (!n->getName().empty()) {
                EXPECT_TRUE(names.insert(n->getName()).second) << n->getName();
            }
        }
        drawOrder.push_back(n);
        for (eng::Node* c : n->getSortedChildren()) walk(c);
    };
    walk(song);
    EXPECT_EQ(sprites, 163);
    EXPECT_EQ(wipes, 24 + 1);
    auto place = [&](eng::Node* n) {
        return std::find(drawOrder.begin(), drawOrder.end(), n) - drawOrder.begin();
    };
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 8; ++i) {
            EXPECT_GT(place(song->wipes[v][i]), place(song->lyricBase[v][i]))
                << "verse " << v + 1 << " line " << i;
            EXPECT_EQ(song->wipes[v][i]->getPosition(), song->lyricBase[v][i]->getPosition());
        }
    // The farm's characters stand above the other scenes' flat nodes; verse 3's lines above its
    // characters.
    EXPECT_GT(place(song->node(SongNode::S1GirlHead)), place(song->node(SongNode::S3Background)));
    EXPECT_GT(place(song->lyricBase[2][0]), place(song->node(SongNode::S3Book4)));
}

// The music starts with the intro, once, without a loop; the title sound at the very start.
TEST_F(SongStart, TitleSoundAtOnceAndTheMusicAtTheIntro) {
    start();
    EXPECT_EQ(count("\"name\":\"sfx/title\""), 1);
    EXPECT_EQ(count("sfx/song6_mimbo_wollimo"), 0);
    stepTo(3.75 - kFrame);
    EXPECT_EQ(count("sfx/song6_mimbo_wollimo"), 0);
    stepTo(3.75);
    EXPECT_EQ(count("\"op\":\"music\",\"name\":\"sfx/song6_mimbo_wollimo\",\"loop\":false"), 1);
    // The end panel hands the music back to the main theme.
    stepTo(90.65);
    EXPECT_EQ(count("\"name\":\"sfx/theme\""), 1);
}
