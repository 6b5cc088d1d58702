// The room (scene 2, verse 2) and the schoolroom (scene 3, verse 3). Each verse starts its lyric
// cues, then its cross-fade, then every row of its table at stage time 0.
#include "song/Lagu6Wollimo.h"
#include "song/SongMoves.h"

using namespace song::steps;
using song::Row;
using song::Step;
using N = SongNode;
using L = Lagu6Wollimo;

namespace {

// --- Verse 2 helpers ---

// A sign letter's pulse, 8 times: one size, back to 1, the other size, back to 1.
Step pulse(float first, float second) {
    return times(8, {scaleTo(0.4f, first), scaleTo(0.4f, 1), scaleTo(0.4f, second), scaleTo(0.4f, 1)});
}

// A star comes in at its time, spinning for 13 s.
Step starIn(float degrees) {
    return spawn({rotateBy(13, degrees), fadeIn(0.2f)});
}

// Book k on the shelf: two hops with a rest that grows along the shelf, then one more later.
std::vector<Step> shelfBook(int k) {
    const float rest = 0.3f + 0.1f * k;
    return {times(2, {jumpBy(0.4f, 0, 0, 20, 1), delay(rest)}), delay(10.6f), jumpBy(0.4f, 0, 0, 20, 1)};
}

// A classmate pops up twice (rest `before`, up, rest `after`, down), waits, then bobs twice
// more on the beat, or just after it.
enum class Bob2 { OnBeat, AfterRest };
std::vector<Step> classmate(float before, float after, Bob2 second) {
    Step up = moveBy(0.4f, 0, 30), down = moveBy(0.4f, 0, -30);
    return {
        times(2, {delay(before), sineOut(moveBy(0.5f, 0, 30)), delay(after), sineOut(moveBy(0.5f, 0, -30))}),
        delay(9.6f),
        second == Bob2::OnBeat ? times(2, {up, delay(0.4f), down, delay(0.4f)})
                               : times(2, {delay(0.4f), up, delay(0.4f), down}),
    };
}

// The apple's hop while it swells and shrinks back.
Step appleHop() {
    return spawn({jumpBy(0.8f, 0, 0, 60, 1), seq({scaleTo(0.4f, 1.3f), scaleTo(0.4f, 1)})});
}

// --- Verse 3 helpers ---

// The wall shapes: a rocking hop to one side and back 8 times, the same from the other side
// 8 times, then 8 small loops that take turns (the rest after or before each loop), the second
// four with the control points swapped.
struct ShapeDance {
    N shape;
    bool rightFirst;
    eng::Vec2 c1, c2;
    bool restAfter;
};
const ShapeDance kShapes[] = {
    {N::S3ShapeSquare, true, {-30, 30}, {30, 30}, true},
    {N::S3ShapeCircle, true, {30, 30}, {-30, 30}, true},
    {N::S3ShapeTriangle, false, {30, 30}, {-30, 30}, false},
    {N::S3ShapeStar, false, {-30, 30}, {30, 30}, false},
};

std::vector<Step> shapeDance(const ShapeDance& s) {
    Step right = spawn({rotateBy(0.4f, 10), jumpBy(0.4f, 10, 0, 15, 1)});
    Step left = spawn({rotateBy(0.4f, -10), jumpBy(0.4f, -10, 0, 15, 1)});
    Step first = s.rightFirst ? right : left, second = s.rightFirst ? left : right;
    auto loop = [&](eng::Vec2 c1, eng::Vec2 c2) {
        Step arc = song::steps::bezierBy(0.8f, c1, c2, {0, 0});
        return s.restAfter ? times(4, {arc, delay(0.8f)}) : times(4, {delay(0.8f), arc});
    };
    return {times(8, {first, second}), times(8, {second, first}), loop(s.c1, s.c2), loop(s.c2, s.c1)};
}

// A book on the floor stands up after `wait` and settles after `stand`.
std::vector<Step> floorBook(float wait, float stand) {
    return {anchor(0.5f, 0), delay(wait), easeIn(scaleTo(0.4f, 1, 1.5f), 0.3f), delay(stand),
            sineOut(scaleTo(0.4f, 1, 1))};
}

// The girl and the lamb hop in from the right.
Step girlWalk() {
    return jumpBy(3.6f, -600, 0, 10, 5);
}
Step lambWalk() {
    return jumpBy(3, -500, 0, 10, 5);
}

}  // namespace

// --- Verse 2 (25.6 s) ---

void Lagu6Wollimo::frame2() {
    startLyrics(1);
    opacity1();

    const std::vector<Row> verse = {
        {{N::S2Letter1}, {jumpBy(12.8f, 0, 0, 20, 18), pulse(1.2f, 0.8f)}},
        {{N::S2Letter2}, {jumpBy(12.8f, 0, 0, 20, 20), pulse(0.8f, 1.2f)}},
        {{N::S2Letter3}, {jumpBy(12.8f, 0, 0, 20, 22), pulse(1.2f, 0.8f)}},
        {{N::S2Letter4}, {jumpBy(12.8f, 0, 0, 20, 19), pulse(0.8f, 1.2f)}},
        {{N::S2Letter5}, {jumpBy(12.8f, 0, 0, 20, 21), pulse(1.2f, 0.8f)}},
        {{N::S2Star1}, {delay(12.8f), call(&L::PartikelMimbo), starIn(1400)}},
        {{N::S2Star2}, {delay(13.2f), starIn(-1400)}},
        {{N::S2Star3}, {delay(13.6f), starIn(1000)}},
        {{N::S2Star5}, {delay(13.0f), starIn(1200)}},
        {{N::S2Star6}, {delay(13.8f), starIn(-1200)}},
        {{N::S2Star7}, {delay(13.4f), starIn(-1300)}},
        {{N::S2Star4}, {delay(14.0f), starIn(1300)}},
        {{N::S2GirlBody}, {routine(&L::AnimasiPimmy_frame2)}},
        {{N::S2GirlHead}, {routine(&L::AnimasiPimmy_frame2), bob(-6, 8), bob(-6, 8)}},
        {{N::S2GirlHair},
         {routine(&L::AnimasiPimmy_frame2), nod(-6, -5, 8), nod(-6, -5, 8), rock(0.4f, -10, 8),
          rock(0.4f, -10, 8)}},
        {{N::S2GirlRightArm},
         {routine(&L::AnimasiPimmy_frame2), rock(0.4f, 10, 8), rock(0.4f, 10, 8), rock(0.4f, 10, 8),
          rock(0.4f, -10, 8)}},
        {{N::S2GirlLeftArm},
         {routine(&L::AnimasiPimmy_frame2), rock(0.4f, -10, 8), rock(0.4f, -10, 8), rock(0.4f, 10, 8),
          rock(0.4f, -10, 8)}},
        {{N::S2BoyBody}, {routine(&L::AnimasiGary_frame2)}},
        {{N::S2BoyHead}, {routine(&L::AnimasiGary_frame2), bob(-6, 8), bob(-6, 8)}},
        {{N::S2BoyRightArm},
         {routine(&L::AnimasiGary_frame2), rock(0.4f, 10, 8), rock(0.4f, 10, 8), rock(0.4f, 10, 8),
          rock(0.4f, 10, 8)}},
        {{N::S2BoyLeftArm},
         {routine(&L::AnimasiGary_frame2), rock(0.4f, -10, 8), rock(0.4f, -10, 8), rock(0.4f, 10, 8),
          rock(0.4f, 10, 8)}},
        {{N::S2BoyShadow}, {sway(10, 0, 8), sway(-10, 0, 8)}},
        {{N::S2GirlShadow}, {sway(-10, 0, 8), sway(10, 0, 8)}},
        {{N::S2Book1}, shelfBook(1)},
        {{N::S2Book2}, shelfBook(2)},
        {{N::S2Book3}, shelfBook(3)},
        {{N::S2Book4}, shelfBook(4)},
        {{N::S2Book5}, shelfBook(5)},
        // Down-left into the room, across facing right, back up-left to its place, small hops.
        {{N::S2LambBody},
         {jumpBy(0.8f, -150, -180, 80, 1), sway(-15, 0, 8), flipX(true), jumpBy(1.6f, 300, 0, 80, 2),
          sway(15, 0, 8), flipX(false), jumpBy(0.8f, -150, 180, 80, 1), hop(15, 4), sway(-15, 0, 4),
          sway(15, 0, 4)}},
        // While the lamb faces right its head sits 130 further right, on the other side of the body.
        {{N::S2LambHead},
         {jumpBy(0.8f, -150, -180, 80, 1), spawn({sway(-15, -5, 8), rock(0.4f, -8, 8)}), flipX(true),
          moveBy(0, 130, 0), jumpBy(1.6f, 300, 0, 80, 2), spawn({sway(15, -5, 8), rock(0.4f, 8, 8)}),
          flipX(false), moveBy(0, -130, 0), jumpBy(0.8f, -150, 180, 80, 1), hop(15, 4), sway(-15, -6, 4),
          sway(15, -6, 4)}},
        {{N::S2Apple},
         {times(2, {appleHop()}), delay(10.6f), times(2, {scaleTo(0.4f, 1.2f), scaleTo(0.4f, 1)}),
          times(2, {appleHop()})}},
        {{N::S2Clock}, {bob(15, 2), bob(15, 2)}},
        {{N::S2Bell1}, {sway(-10, 15, 2), sway(-10, 15, 2)}},
        {{N::S2Bell2}, {sway(10, 15, 2), sway(10, 15, 2)}},
        // A wave from left to right.
        {{N::S2Atina}, classmate(0.1f, 0.5f, Bob2::OnBeat)},
        {{N::S2John}, classmate(0.2f, 0.4f, Bob2::AfterRest)},
        {{N::S2Gaj}, classmate(0.3f, 0.3f, Bob2::OnBeat)},
        {{N::S2Swanty}, classmate(0.4f, 0.2f, Bob2::AfterRest)},
        {{N::S2Ranny}, classmate(0.5f, 0.1f, Bob2::OnBeat)},
    };
    song::runRows(*this, verse);
}

// --- Verse 3 (25.6 s) ---

void Lagu6Wollimo::frame3() {
    startLyrics(2);
    opacity2();

    std::vector<Row> verse = {
        {{N::S3TeacherHead},
         {delay(4.8f), bob(-6, 2), bob(-6, 8), call(&L::PartikelAtap), rock(0.4f, 10, 8), rock(0.4f, 5, 8)}},
        {{N::S3TeacherArm},
         {delay(4.8f), rock(0.2f, -10, 3), delay(0.8f), rock(0.2f, -10, 7), delay(0.8f), rock(0.2f, -10, 7),
          delay(0.8f), rock(0.4f, -10, 7), delay(0.8f), rock(0.4f, -10, 7), delay(0.8f)}},
        {{N::S3GirlBody}, {girlWalk()}},
        {{N::S3GirlHead}, {girlWalk(), delay(1.2f), bob(-6, 2), bob(-6, 8), bob(-5, 8), bob(-5, 8)}},
        {{N::S3GirlHair}, {girlWalk(), delay(1.2f), nod(-6, -5, 2), nod(-6, -5, 8), bob(-5, 8), bob(-5, 8)}},
        {{N::S3GirlArm}, {girlWalk(), delay(1.2f), rock(0.4f, -10, 2), rock(0.4f, -10, 8)}},
        {{N::S3GirlShadow}, {moveBy(3.6f, -600, 0)}},
        {{N::S3LambBody}, {delay(1.8f), lambWalk()}},
        {{N::S3LambHead},
         {delay(1.8f), lambWalk(), bob(-6, 2), bob(-6, 8), rock(0.4f, -10, 8), rock(0.4f, -10, 8)}},
        {{N::S3LambShadow}, {delay(1.8f), moveBy(3, -500, 0)}},
        {{N::S3Eraser}, {anchor(0.5f, 2), delay(12.8f), nod(25, -20, 8), nod(25, 20, 8)}},
        {{N::S3Ladder}, {anchor(0.5f, 0.05f)}},
        // The books stand up one after another and settle back in reverse order.
        {{N::S3Book1}, floorBook(0.0f, 2.6f)},
        {{N::S3Book2}, floorBook(0.4f, 1.8f)},
        {{N::S3Book3}, floorBook(0.8f, 1.0f)},
        {{N::S3Book4}, floorBook(1.2f, 0.2f)},
    };
    for (const ShapeDance& s : kShapes) verse.push_back({{s.shape}, shapeDance(s)});
    song::runRows(*this, verse);
}
