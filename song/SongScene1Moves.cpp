// The farm (scene 1): the instrumental intro, the first verse and the short closing after the
// third verse. Each table starts all its rows at the stage's time 0, one sequence per node;
// rows on a node that still moves add up with what it already does.
#include "services/VornaAudio.h"
#include "song/Lagu6Wollimo.h"
#include "song/SongMoves.h"

using namespace song::steps;
using song::Row;
using song::Step;
using N = SongNode;
using L = Lagu6Wollimo;

namespace {

// Cloud i drifts across in T seconds; its copy follows one screen width behind, so one of the
// pair is always in the sky.
struct CloudDrift {
    N cloud, copy;
    // Time for one screen width of 1024, not for the whole loop, which lasts 2 * seconds + 0.1:
    // 24.1 s for the first pair.
    float seconds;
};
// The times differ between pairs, so the clouds keep changing their distance to one another
// instead of moving as one block.
const CloudDrift kClouds[] = {
    {N::S1Cloud1, N::S1CloudCopy1, 12},
    {N::S1Cloud2, N::S1CloudCopy2, 13.5f},
    {N::S1Cloud3, N::S1CloudCopy3, 13},
};

}  // namespace

// --- Intro (6.4 s, song time 0) ---

void Lagu6Wollimo::frameIntro() {
    // Started just before the rows in the same call, so that time 0 of the table falls on time 0
    // of the song.
    VornaAudio::playBackgroundMusic("sfx/song6_mimbo_wollimo", false);

    // Parts of one character share the same introBeat rhythm and differ only in offset and angle,
    // which keeps them together. The rake's anchor comes first so that the pivot is already near
    // its foot when the first turn begins. The windmill's single turn takes 6.8 s, 0.4 s longer
    // than the beat.
    const std::vector<Row> intro = {
        {{N::S1MilkPail, N::S1MilkPailShadow}, {introBeat({20, 0}, 0)}},
        {{N::S1GirlHead, N::S1GirlHair}, {introBeat({0, 0}, 5)}},
        {{N::S1GirlArm}, {introBeat({0, 0}, -5)}},
        {{N::S1LambBody}, {introBeat({-5, 0}, 0)}},
        {{N::S1LambHead, N::S1LambLeg1, N::S1LambLeg2}, {introBeat({-5, 0}, -10)}},
        {{N::S1LambLeg3, N::S1LambLeg4}, {introBeat({-5, 0}, 10)}},
        {{N::S1Windmill}, {rotateBy(6.8f, 360)}},
        {{N::S1Haystack, N::S1HaystackShadow}, {introBeat({-20, 0}, 0)}},
        {{N::S1Rake}, {anchor(0.35f, 0.1f), introBeat({0, 0}, -15)}},
        {{N::S1PigHead}, {introBeat({0, -7}, 0)}},
    };
    song::runRows(*this, intro);

    // The sky drifts to the right for the whole song, also while the farm is faded out.
    for (const CloudDrift& c : kClouds) {
        const float t = c.seconds;
        // Written with engine actions directly because Step has no kind for hide, show or an
        // endless repeat.
        node(c.cloud)->runAction(eng::repeatForever(eng::sequence({
            // The offsets add up to 1024 - 2048 + 1024 = 0, so each loop starts from the same
            // place and no drift builds up. The jump back happens while the cloud is hidden,
            // otherwise it would be seen racing across the sky in 0.1 s.
            eng::moveBy(t, {1024, 0}),
            eng::hide(),
            eng::moveBy(0.1f, {-2048, 0}),
            eng::show(),
            eng::moveBy(t, {1024, 0}),
        })));
        // The copy makes its jump at the end of the loop, the cloud in the middle, so one moves on
        // while the other is hidden. Both loops must keep the same total length, or the pair would
        // slowly lose its spacing.
        node(c.copy)->runAction(eng::repeatForever(eng::sequence({
            eng::moveBy(t, {1024, 0}),
            eng::moveBy(t, {1024, 0}),
            eng::hide(),
            eng::moveBy(0.1f, {-2048, 0}),
            eng::show(),
        })));
    }
}

// --- Verse 1 (25.6 s) ---

void Lagu6Wollimo::frame1() {
    startLyrics(0);

    // The verse turns at 12.8 s: the flower heads reverse, the pig changes from hops to sways, and
    // the rake and haystack set in, one on the beat and one off it. PartikelBunga starts there
    // too, after two rocks of 6.4 s. It sits in a row with one node so that it is called once; the
    // other two leaves have their own row. The milk pail's last round ends at scale (1, 1) instead
    // of (1, 1.1), which leaves it at normal size.
    const std::vector<Row> verse = {
        {{N::S1Windmill}, {rotateBy(25.6f, 1800)}},
        {{N::S1GirlBody}, {routine(&L::Animasi1_frame1)}},
        {{N::S1GirlHead},
         {routine(&L::Animasi1_frame1), rock(0.8f, 10, 4), rock(0.8f, 10, 4), rock(0.4f, 10, 2),
          call(&L::PimmyJalan), rock(0.4f, 10, 7), rock(0.4f, 10, 7)}},
        {{N::S1GirlHair},
         {routine(&L::Animasi1_frame1), rock(0.8f, 10, 4), rock(0.8f, 10, 2), rock(0.4f, 10, 8),
          rock(0.4f, 10, 8)}},
        {{N::S1GirlArm},
         {routine(&L::Animasi1_frame1), rock(0.4f, -10, 8), rock(0.4f, -10, 8), rock(0.8f, -10, 4),
          rock(0.8f, -10, 4)}},
        {{N::S1LambBody}, {routine(&L::Animasi1_frame1)}},
        {{N::S1LambHead},
         {routine(&L::Animasi1_frame1), rock(0.8f, -10, 4), rock(0.8f, -10, 4), rock(0.4f, -10, 8),
          rock(0.4f, -10, 8)}},
        {{N::S1LambLeg1, N::S1LambLeg2},
         {routine(&L::Animasi1_frame1), rock(0.4f, 10, 8), rock(0.4f, 10, 8), rock(0.4f, -20, 8),
          rock(0.4f, -20, 8)}},
        {{N::S1LambLeg3, N::S1LambLeg4},
         {routine(&L::Animasi1_frame1), rock(0.4f, -10, 8), rock(0.4f, -10, 8), rock(0.4f, 20, 8),
          rock(0.4f, 20, 8)}},
        {{N::S1GirlShadow},
         {sway(15, 0, 8), sway(15, 0, 8),
          times(8, {moveBy(0.4f, -15, 0), delay(0.4f), moveBy(0.4f, 15, 0), delay(0.4f)})}},
        {{N::S1PigBody}, {hop(15, 8), hop(15, 8), sway(-15, 0, 8), sway(15, 0, 8)}},
        {{N::S1PigHead}, {hop(10, 8), hop(10, 8), sway(-15, -5, 8), sway(15, -5, 8)}},
        {{N::S1PigShadow}, {delay(12.8f), sway(-15, 0, 8), sway(15, 0, 8)}},
        {{N::S1MilkPail},
         {anchor(0.5f, 0.1f),
          times(8, {spawn({rotateBy(0.4f, 10), jumpBy(0.4f, 20, 0, 15, 1)}),
                    spawn({rotateBy(0.4f, -10), jumpBy(0.4f, -20, 0, 15, 1)})}),
          times(8, {spawn({rotateBy(0.4f, -10), jumpBy(0.4f, -20, 0, 15, 1)}),
                    spawn({rotateBy(0.4f, 10), jumpBy(0.4f, 20, 0, 15, 1)})}),
          times(8, {sineOut(scaleTo(0.4f, 1.1f, 0.9f)), scaleTo(0.4f, 1, 1.1f)}),
          times(7, {sineIn(scaleTo(0.4f, 1.1f, 0.9f)), scaleTo(0.4f, 1, 1.1f)}),
          sineOut(scaleTo(0.4f, 1.1f, 0.9f)), scaleTo(0.4f, 1, 1)}},
        {{N::S1MilkPailShadow}, {sway(20, 0, 8), sway(-20, 0, 8)}},
        {{N::S1Rake}, {delay(12.8f), hop(15, 8), hop(15, 8)}},
        {{N::S1Haystack}, {delay(12.8f), lateHop(15, 8), lateHop(15, 8)}},
        {{N::S1Flower1Head, N::S1Flower3Head}, {rotateBy(12.8f, -1440), rotateBy(12.8f, 1440)}},
        {{N::S1Flower2Head}, {rotateBy(12.8f, 1440), rotateBy(12.8f, -1440)}},
        {{N::S1Flower1Leaf1},
         {rock(0.4f, 20, 8), rock(0.4f, 20, 8), call(&L::PartikelBunga), rock(0.4f, 20, 8),
          rock(0.4f, 20, 8)}},
        {{N::S1Flower2Leaf1, N::S1Flower3Leaf1},
         {rock(0.4f, 20, 8), rock(0.4f, 20, 8), rock(0.4f, 20, 8), rock(0.4f, 20, 8)}},
        {{N::S1Flower1Leaf2, N::S1Flower2Leaf2, N::S1Flower3Leaf2},
         {rock(0.4f, -20, 8), rock(0.4f, -20, 8), rock(0.4f, 20, 8), rock(0.4f, 20, 8)}},
        // Flips from side to side every 0.8 s.
        {{N::S1Rooster},
         {times(4, {scaleTo(0.8f, 1, 1), scaleTo(0.8f, -1, 1)}),
          times(4, {scaleTo(0.8f, 1, 1), scaleTo(0.8f, -1, 1)}),
          times(4, {scaleTo(0.8f, -1, 1), scaleTo(0.8f, 1, 1)}),
          times(4, {scaleTo(0.8f, -1, 1), scaleTo(0.8f, 1, 1)})}},
    };
    // PimmyJalan is called after 6.4 + 6.4 + 1.6 = 14.4 s and its walk takes 10 s, up to 24.4 s.
    // It sets absolute positions halfway, so the body sways of Animasi1_frame1 must be over by
    // then; they end at 12.8 s. The girl's shadow still sways, but at 20.4 s, when it is placed,
    // its round is back at offset 0.
    song::runRows(*this, verse);
}

// --- Closing (3.7 s, back on the farm) ---

void Lagu6Wollimo::frameEnd() {
    opacity3();

    // The beat part lasts 3.2 s, four rounds of 0.8 s. The last 0.5 s belongs to the big hop in
    // Animasi_frameEnd, and the shadow fades out over the same time. Setting the pail's anchor
    // again does no harm: setAnchor() shifts by the difference from the current anchor, which is
    // zero if it is already there.
    const std::vector<Row> closing = {
        {{N::S1Windmill}, {sineOut(rotateBy(3.2f, -720))}},
        {{N::S1GirlBody, N::S1LambBody}, {routine(&L::Animasi_frameEnd)}},
        {{N::S1GirlHead, N::S1GirlHair}, {routine(&L::Animasi_frameEnd), rock(0.4f, 10, 4)}},
        {{N::S1GirlArm}, {routine(&L::Animasi_frameEnd), rock(0.4f, -10, 4)}},
        {{N::S1LambHead}, {routine(&L::Animasi_frameEnd), rock(0.4f, -10, 4)}},
        {{N::S1LambLeg1, N::S1LambLeg2}, {routine(&L::Animasi_frameEnd), rock(0.4f, -20, 4)}},
        {{N::S1LambLeg3, N::S1LambLeg4}, {routine(&L::Animasi_frameEnd), rock(0.4f, 20, 4)}},
        // The shadow stays hidden afterwards.
        {{N::S1GirlShadow}, {sway(15, 0, 4), fadeOut(0.5f)}},
        {{N::S1PigBody}, {hop(15, 4)}},
        {{N::S1PigHead}, {hop(10, 4)}},
        {{N::S1MilkPail},
         {anchor(0.5f, 0.1f), times(3, {sineOut(scaleTo(0.4f, 1.1f, 0.9f)), scaleTo(0.4f, 1, 1.1f)}),
          sineOut(scaleTo(0.4f, 1.1f, 0.9f)), scaleTo(0.4f, 1, 1)}},
        {{N::S1Rake}, {rock(0.4f, -15, 4), delay(0.2f)}},
        {{N::S1Haystack, N::S1HaystackShadow}, {sway(-20, 0, 4), delay(0.2f)}},
        {{N::S1Flower1Head, N::S1Flower3Head}, {rotateBy(1.6f, 360), rotateBy(1.6f, -360)}},
        {{N::S1Flower2Head}, {rotateBy(1.6f, -360), rotateBy(1.6f, 360)}},
        {{N::S1Flower1Leaf1, N::S1Flower2Leaf1, N::S1Flower3Leaf1}, {rock(0.4f, 20, 4)}},
        {{N::S1Flower1Leaf2, N::S1Flower2Leaf2, N::S1Flower3Leaf2}, {rock(0.4f, -20, 4)}},
        {{N::S1Rooster}, {times(4, {scaleTo(0.4f, -1, 1), scaleTo(0.4f, 1, 1)})}},
    };
    // The leading routines start their sway at once and the rocks run beside it, so heads and legs
    // turn while they move with the body.
    song::runRows(*this, closing);
}
