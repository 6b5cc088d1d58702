// The sing-along: the song about Pimmy and her lamb played once to its music in three painted
// scenes, each sung line shown at the top and coloured in while it is sung, and an end panel
// with home and replay. Everything is built at once and driven by one schedule of timed actions
// on the screen; a finger only draws a trail of stars.
//
// The pieces live in several files: construction, input and leaving here (Lagu6Wollimo.cpp);
// the schedule, lyric cues, cross-fades and end panel (SongCues.cpp); the routines and particle
// effects (SongRoutines.cpp); the move tables of each scene (SongScene1Moves.cpp,
// SongScene23Moves.cpp).
#pragma once

#include "eng/particles.h"
#include "eng/progress_timer.h"
#include "screens/Screen.h"
#include "song/SongNodes.h"

class Lagu6Wollimo : public Screen {
public:
    static eng::Scene* scene();

    ~Lagu6Wollimo() override;
    bool build() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonReplayCallback(eng::Node* sender);

    // --- Lifecycle and schedule ---
    void playOpening() override;
    void afterClosing() override;
    /// Lyric images and every scene 2 and 3 node transparent.
    void statAwal();
    /// Cross-fades: scene 1 to 2, 2 to 3, 3 back to 1.
    void opacity1();
    void opacity2();
    void opacity3();
    /// The stages of the schedule.
    void frameIntro();
    void frame1();
    void frame2();
    void frame3();
    void frameEnd();
    /// End of the song: the end panel comes in.
    void vfinish();
    /// Replay becomes possible; the end panel's idle loops start.
    void AnimasiRepeatResult();

    // --- Routines (started on one node each) ---
    void Animasi1_frame1(eng::Node* node);
    void AnimasiPimmy_frame2(eng::Node* node);
    void AnimasiGary_frame2(eng::Node* node);
    void Animasi_frameEnd(eng::Node* node);
    /// The girl, her shadow and the lamb of scene 1 hop out to the right and back from the left.
    void PimmyJalan();
    /// Moves the sprite's pivot to `anchor` without moving its picture.
    void setAnchor(eng::Sprite* sprite, eng::Vec2 anchor);

    // --- Particle effects ---
    void PartikelAtap();
    void PartikelOpening();
    void PartikelBunga();
    void PartikelMimbo();

    eng::Sprite* node(SongNode n) const { return nodes[size_t(n)]; }

    /// Runs `fn` once every action of this frame has run. What a cue starts then begins on the
    /// next frame for every node alike, whatever order the engine visits the nodes in, so the
    /// parts of one character never drift a frame apart.
    void atFrameEnd(std::function<void()> fn);
    /// An instant action that calls `fn` at the end of its frame (atFrameEnd).
    eng::Action* cueCall(std::function<void()> fn);

    // --- Nodes (owned by the node tree; none is ever null) ---
    // Lyric lines by verse (0 to 2) and line (A to H): base image and highlight image. Verse 3
    // line G shows a second sprite of line E's picture and its highlight is line E's sprite.
    eng::Sprite* lyricBase[3][8] = {};
    eng::Sprite* lyricHighlight[3][8] = {};
    eng::Sprite* nodes[kSongNodeCount] = {};
    eng::ProgressTimer* wipes[3][8] = {};
    eng::MenuItemSprite* buttonHome = nullptr;
    // Retained by the screen for its whole life.
    eng::RefPtr<eng::ParticleSystem> touchTrail;
    eng::MenuItemSprite* buttonReplay = nullptr;
    // The song's title, written in during the first seconds (created by PartikelOpening).
    eng::ProgressTimer* titleWipe = nullptr;

private:
    unsigned cueCount_ = 0;

    void createLyrics(int verse);
    void createWipes();
    void createTouchTrail();
    /// Starts the eight lyric cues of a verse (0 to 2).
    void startLyrics(int verse);
    void fadeScene(int scene, bool in, bool withStars = true);
};
