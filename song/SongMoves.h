// The song's moves as data. A move table is a list of rows; a row names one or more nodes and
// the steps of their sequence, in the words of the dance: rock, sway, hop, late hop, bob, nod,
// the intro beat, plus the plain engine moves. runRows() turns each row into one engine
// sequence per node, so one table row here reads like one row of the choreography.
#pragma once

#include <initializer_list>
#include <vector>

#include "eng/actions.h"
#include "song/SongNodes.h"

class Lagu6Wollimo;

namespace song {

// --- The shorthand as engine actions (on the 0.8 s beat: every half step is 0.4 s) ---

/// n times: rotate-by a over d, then rotate-by -a over d.
eng::ActionInterval* rock(float d, float a, int n);
/// n times: move-by (x, y) over 0.4, then move-by (-x, -y) over 0.4.
eng::ActionInterval* sway(float x, float y, int n);
/// n times: a hop of height h on the spot over 0.4, then a rest of 0.4.
eng::ActionInterval* hop(float h, int n);
/// n times: a rest of 0.4, then a hop of height h on the spot over 0.4.
eng::ActionInterval* lateHop(float h, int n);
/// n times: move-by (0, y) over 0.4, then move-by (0, -y) over 0.4.
eng::ActionInterval* bob(float y, int n);
/// n times: move-by (0, y) with rotate-by a over 0.4, then both back over 0.4.
eng::ActionInterval* nod(float y, float a, int n);
/// The intro's 16-step rhythm (6.4 s). "Out" is move-by `move` together with rotate-by `angle`
/// over the step's time, "back" the reverse.
eng::ActionInterval* introBeat(eng::Vec2 move, float angle);

// --- Steps: one entry of a row ---

enum class Ease : unsigned char { None, SineIn, SineOut, SineInOut, BackOut, In };

using Cue = void (Lagu6Wollimo::*)();
using Routine = void (Lagu6Wollimo::*)(eng::Node*);

struct Step {
    enum class Kind : unsigned char {
        Delay,
        MoveBy,
        JumpBy,
        RotateBy,
        ScaleTo,
        FadeIn,
        FadeOut,
        BezierBy,
        Flip,
        Place,
        Rock,
        Sway,
        Hop,
        LateHop,
        Bob,
        Nod,
        IntroBeat,
        Spawn,
        Times,
        Call,
        Routine,
        Anchor,
    };
    Kind kind = Kind::Delay;
    float d = 0;  // seconds (rock: each half)
    eng::Vec2 v;  // offset, end point, scale, place or anchor
    float a = 0;  // degrees or hop height
    int n = 1;    // hops, or times
    Ease ease = Ease::None;
    float rate = 1;     // of Ease::In
    eng::Vec2 c1, c2;   // Bézier control points
    bool flag = false;  // Flip: mirrored
    Cue cue = nullptr;
    Routine routine = nullptr;
    std::vector<Step> inner;  // Spawn parts, Times body
};

// The steps a table is written in. The names are those of the choreography, so a table file
// says `using namespace song::steps;` and reads like the dance it describes.
namespace steps {

// Plain moves (offsets and end points are relative, as in the engine's by-actions).
Step delay(float d);
Step moveBy(float d, float x, float y);
Step jumpBy(float d, float x, float y, float height, int hops);
Step rotateBy(float d, float degrees);
Step scaleTo(float d, float sx, float sy);
Step scaleTo(float d, float s);
Step fadeIn(float d);
Step fadeOut(float d);
Step bezierBy(float d, eng::Vec2 c1, eng::Vec2 c2, eng::Vec2 end);
Step flipX(bool mirrored);
Step place(float x, float y);

// Easing of one plain move.
Step sineIn(Step s);
Step sineOut(Step s);
Step sineInOut(Step s);
Step backOut(Step s);
Step easeIn(Step s, float rate);

// The shorthand.
Step rock(float d, float a, int n);
Step sway(float x, float y, int n);
Step hop(float h, int n);
Step lateHop(float h, int n);
Step bob(float y, int n);
Step nod(float y, float a, int n);
Step introBeat(eng::Vec2 move, float angle);

// Composition.
Step spawn(std::initializer_list<Step> parts);
Step times(int n, std::initializer_list<Step> body);
/// Steps one after another, as one part of a spawn.
Step seq(std::initializer_list<Step> body);

// Calls into the screen: a cue at its place in the sequence, or a routine on the row's node.
// A routine and an anchor set as a row's first steps take effect when the row starts, so the
// routine keeps the beat of the rest of the row.
Step call(Cue cue);
Step routine(Routine r);
Step anchor(float x, float y);

}  // namespace steps

/// One row of a move table: every node named runs the same steps.
struct Row {
    std::vector<SongNode> nodes;
    std::vector<Step> steps;
};

/// The engine action of one step (nullptr for an anchor, which is not an action).
eng::Action* build(const Step& step, Lagu6Wollimo& screen);
/// The engine sequence of a list of steps (nullptr when nothing is left to run).
eng::Action* buildSequence(const std::vector<Step>& steps, Lagu6Wollimo& screen, size_t from = 0);
/// Seconds a list of steps lasts (a spawn as its longest part).
double duration(const std::vector<Step>& steps);
double duration(const Step& step);

/// Starts every row on its nodes at once.
void runRows(Lagu6Wollimo& screen, const std::vector<Row>& rows);

}  // namespace song
