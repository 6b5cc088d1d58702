// The song's running order: the master schedule, the title, the lyric cues that show and colour
// in each sung line, the cross-fades between the scenes and the end panel. Everything is timed
// actions started at fixed times fitted to the recording; nothing listens to the music.
#include <string>

#include "services/VornaAudio.h"
#include "song/Lagu6Wollimo.h"

using namespace eng;

namespace {

// --- Master schedule: each stage and how long it lasts until the next one ---
struct Stage {
    void (Lagu6Wollimo::*start)();
    float length;
};
const Stage kSchedule[] = {
    {&Lagu6Wollimo::PartikelOpening, 3.75f},  // title, before the music
    {&Lagu6Wollimo::frameIntro, 6.4f},        // song time 0
    {&Lagu6Wollimo::frame1, 25.6f},           // verse 1, scene 1
    {&Lagu6Wollimo::frame2, 25.6f},           // verse 2, scene 2
    {&Lagu6Wollimo::frame3, 25.6f},           // verse 3, scene 3
    {&Lagu6Wollimo::frameEnd, 3.7f},          // closing, scene 1
    {&Lagu6Wollimo::vfinish, 0},              // end panel, until the child leaves
};

// --- Lyric cues, the same in all three verses (stage time) ---
// A line's base image appears at `start`, stays `shown` seconds and fades out over 0.2 while
// its wipe colours it in: in one sweep over `wipe`, or, for a two-step line (wipe 0), to the
// half over 1.3, a pause of `hold` (per verse), and the rest over 1.3.
struct LyricCue {
    char line;
    float start, shown, wipe;
    float hold[3];
};
const LyricCue kLyricCues[] = {
    {'A', 0.0f, 2.6f, 2.6f, {}},  {'B', 2.9f, 3.2f, 0, {0.5f, 0.5f, 0.5f}},
    {'C', 6.3f, 2.6f, 2.6f, {}},  {'D', 9.1f, 3.0f, 2.8f, {}},
    {'E', 12.6f, 3.0f, 3.0f, {}}, {'F', 15.8f, 3.0f, 0, {0.1f, 0.2f, 0.2f}},
    {'G', 19.0f, 2.8f, 2.8f, {}}, {'H', 22.0f, 2.8f, 2.6f, {}},
};
constexpr float kLyricFadeOut = 0.2f;
constexpr float kHalfWipe = 1.3f;

constexpr float kCrossFade = 0.2f;

Action* showFor(float start, float shown) {
    return sequence({delay(start), fadeIn(0), delay(shown), fadeOut(kLyricFadeOut)});
}

}  // namespace

// --- Opening and the master schedule ---

void Lagu6Wollimo::playOpening() {
    frozen = true;
    // The menu's theme stops; the song's own music starts with the intro.
    VornaAudio::stopBackgroundMusic();
    VornaAudio::playEffect("sfx/title", false);

    buttonHome->setPosition(-80, 850);
    buttonHome->runAction(sequence({delay(0.5f), easeBackOut(moveTo(0.5f, {70, 700}))}));

    // The first stage starts now, so its actions run from the first frame; each later one is
    // called when the time of the stages before it has passed.
    (this->*kSchedule[0].start)();
    std::vector<Action*> schedule;
    for (const Stage& s : kSchedule) {
        if (&s != &kSchedule[0]) {
            auto start = s.start;
            schedule.push_back(cueCall([this, start] { (this->*start)(); }));
        }
        if (s.length > 0) schedule.push_back(delay(s.length));
    }
    runAction(sequence(schedule));
    statAwal();
}

// Timers run after the frame's actions; a timer due now fires in this frame.
void Lagu6Wollimo::atFrameEnd(std::function<void()> fn) {
    scheduleOnce([fn = std::move(fn)](float) { fn(); }, 0, "cue" + std::to_string(++cueCount_));
}

Action* Lagu6Wollimo::cueCall(std::function<void()> fn) {
    return call([this, fn = std::move(fn)] { atFrameEnd(fn); });
}

// --- Lyric lines ---

void Lagu6Wollimo::startLyrics(int verse) {
    for (int i = 0; i < 8; ++i) {
        const LyricCue& c = kLyricCues[i];
        ProgressTimer* wipe = wipes[verse][i];
        wipe->setPercentage(0);
        lyricBase[verse][i]->runAction(showFor(c.start, c.shown));
        wipe->runAction(showFor(c.start, c.shown));
        if (c.wipe > 0)
            wipe->runAction(sequence({delay(c.start), progressTo(c.wipe, 100)}));
        else
            wipe->runAction(sequence({
                delay(c.start),
                progressTo(kHalfWipe, 50),
                delay(c.hold[verse]),
                progressTo(kHalfWipe, 100),
            }));
    }
}

// --- Cross-fades (lyric images keep their own cues) ---

void Lagu6Wollimo::fadeScene(int scene, bool in, bool withStars) {
    for (SongNode n = sceneBegin(scene); n < sceneEnd(scene); n = n + 1) {
        bool star = n >= SongNode::S2Star1 && n <= SongNode::S2Star7;
        if (star && !withStars) continue;
        node(n)->runAction(in ? fadeIn(kCrossFade) : fadeOut(kCrossFade));
    }
}

// The stars of scene 2 stay out: they come one by one later in the verse.
void Lagu6Wollimo::opacity1() {
    fadeScene(2, true, false);
    fadeScene(1, false);
}

void Lagu6Wollimo::opacity2() {
    fadeScene(2, false);
    fadeScene(3, true);
}

void Lagu6Wollimo::opacity3() {
    fadeScene(3, false);
    fadeScene(1, true);
}

// --- End of the song ---

void Lagu6Wollimo::vfinish() {
    VornaAudio::stopBackgroundMusic();
    VornaAudio::stopAllEffects();
    stopAllActions();
    VornaAudio::playMainTheme();

    // The clouds stop where they are.
    for (SongNode c : {SongNode::S1Cloud1, SongNode::S1CloudCopy1, SongNode::S1Cloud2, SongNode::S1CloudCopy2,
                       SongNode::S1Cloud3, SongNode::S1CloudCopy3})
        node(c)->stopAllActions();

    Sprite* panel = node(SongNode::Panel);
    Sprite* title = node(SongNode::Title);
    panel->setPosition(712, 384);
    title->setPosition(512, 544);
    buttonHome->setOpacity(0);
    buttonHome->setPosition(352, 275);
    buttonReplay->setPosition(532, 275);

    // The panel slides in from the right.
    panel->runAction(spawn({easeSineInOut(moveBy(0.4f, {-200, 0})), fadeIn(0.4f)}));
    // The title bounces down to its place while it grows.
    title->runAction(sequence({
        delay(0.2f),
        scaleTo(0, 0.3f),
        spawn({fadeIn(0.7f), easeBackOut(jumpBy(0.7f, {0, -80}, 80, 1)), easeBackOut(scaleTo(0.7f, 0.75f))}),
    }));
    buttonHome->runAction(sequence({
        delay(0.4f),
        spawn({easeBackOut(moveBy(0.5f, {70, 0})), fadeIn(0.5f)}),
    }));
    buttonReplay->runAction(sequence({
        delay(0.6f),
        spawn({easeBackOut(moveBy(0.5f, {70, 0})), fadeIn(0.5f)}),
        cueCall([this] { AnimasiRepeatResult(); }),
    }));
}

void Lagu6Wollimo::AnimasiRepeatResult() {
    buttonReplay->setEnabled(true);

    // The two glows turn against each other behind the panel.
    Sprite* glow1 = node(SongNode::Glow1);
    Sprite* glow2 = node(SongNode::Glow2);
    glow1->setOpacity(255);
    glow2->setOpacity(255);
    glow1->runAction(repeatForever(rotateBy(2, 180)));
    glow2->runAction(repeatForever(rotateBy(2, -180)));

    for (SongNode n : {SongNode::Panel, SongNode::Title})
        node(n)->runAction(repeatForever(sequence({scaleTo(1, 0.75f, 0.8f), scaleTo(1, 0.8f, 0.75f)})));

    // The buttons sway apart and together.
    buttonHome->runAction(repeatForever(sequence({moveBy(1, {-15, 0}), moveBy(1, {15, 0})})));
    buttonReplay->runAction(repeatForever(sequence({moveBy(1, {15, 0}), moveBy(1, {-15, 0})})));
}
