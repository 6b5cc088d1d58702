/*
 * Turns plain Step values into engine actions and starts them on the screen's nodes. The functions
 * in steps only fill in fields; the engine objects are made when runRows() hands a row to
 * buildSequence() and build(), which call each other for nested steps. The builders at the top
 * hold the beat timing, and duration() works out the same times from the steps alone, so a new
 * kind or a changed timing has to go into both. Callbacks copy what they need from a step, so a
 * table may be a local, but they keep a reference to the screen, which must outlive them.
 */
#include "song/SongMoves.h"

#include <algorithm>

#include "song/Lagu6Wollimo.h"

namespace song {

namespace {

// Shared by the builders and duration(), so those two cannot drift apart. The tables also write
// 0.4 and 0.8 directly and kIntroBeat has its own times, so changing this value alone would put
// sway and hop out of step with rock.
constexpr float kHalfBeat = 0.4f;

// --- The intro beat ---
enum class Beat : unsigned char { Out, Back, Rest };
struct BeatStep {
    Beat what;
    float seconds;
};
// Six outs and six backs alternate, so a part ends where it began. The pose is normally left at
// once, but the third out, from 3.0 to 3.4 s, is held for 0.4 s before its back.
constexpr BeatStep kIntroBeat[] = {
    {Beat::Out, 0.4f},  {Beat::Back, 0.4f}, {Beat::Rest, 0.7f}, {Beat::Out, 0.4f},
    {Beat::Back, 0.4f}, {Beat::Rest, 0.7f}, {Beat::Out, 0.4f},  {Beat::Rest, 0.4f},
    {Beat::Back, 0.4f}, {Beat::Rest, 0.1f}, {Beat::Out, 0.35f}, {Beat::Back, 0.35f},
    {Beat::Out, 0.4f},  {Beat::Back, 0.4f}, {Beat::Out, 0.35f}, {Beat::Back, 0.25f},
};

// Move-by and rotate-by together over d (either may be zero and is then left out).
eng::ActionInterval* moveTurn(float d, eng::Vec2 move, float angle) {
    // Exact comparison with 0 also catches the -0.0 that nod() produces by negating a zero offset.
    // When both parts are zero the code falls through to a zero move, which still takes d seconds
    // and so keeps the rhythm.
    bool moves = move.x != 0 || move.y != 0;
    if (moves && angle != 0) return eng::spawn({eng::moveBy(d, move), eng::rotateBy(d, angle)});
    if (angle != 0) return eng::rotateBy(d, angle);
    return eng::moveBy(d, move);
}

// The rate matters for Ease::In alone; the other curves ignore it.
eng::ActionInterval* eased(eng::ActionInterval* a, Ease ease, float rate) {
    switch (ease) {
        case Ease::None:
            return a;
        case Ease::SineIn:
            return eng::easeSineIn(a);
        case Ease::SineOut:
            return eng::easeSineOut(a);
        case Ease::SineInOut:
            return eng::easeSineInOut(a);
        case Ease::BackOut:
            return eng::easeBackOut(a);
        case Ease::In:
            return eng::easeIn(a, rate);
    }
    return a;
}

// Callbacks receive a plain Node, while setAnchor() needs a Sprite. The result is null for any
// other kind of node.
eng::Sprite* asSprite(eng::Node* n) {
    return dynamic_cast<eng::Sprite*>(n);
}

}  // namespace

// --- Shorthand builders ---

eng::ActionInterval* rock(float d, float a, int n) {
    // The two halves cancel, so the node ends at its starting angle after 2 * d * n seconds:
    // rock(0.8f, 10, 4) takes 6.4 s.
    return eng::repeat(eng::sequence({eng::rotateBy(d, a), eng::rotateBy(d, -a)}), n);
}

eng::ActionInterval* sway(float x, float y, int n) {
    return eng::repeat(eng::sequence({eng::moveBy(kHalfBeat, {x, y}), eng::moveBy(kHalfBeat, {-x, -y})}), n);
}

eng::ActionInterval* hop(float h, int n) {
    return eng::repeat(eng::sequence({eng::jumpBy(kHalfBeat, {0, 0}, h, 1), eng::delay(kHalfBeat)}), n);
}

// The mirror of hop(): with the same n, one node is in the air exactly while the other rests.
eng::ActionInterval* lateHop(float h, int n) {
    return eng::repeat(eng::sequence({eng::delay(kHalfBeat), eng::jumpBy(kHalfBeat, {0, 0}, h, 1)}), n);
}

eng::ActionInterval* bob(float y, int n) {
    return sway(0, y, n);
}

eng::ActionInterval* nod(float y, float a, int n) {
    // The negated second half undoes both move and turn. With y or a at zero, moveTurn() leaves
    // that part out.
    return eng::repeat(eng::sequence({moveTurn(kHalfBeat, {0, y}, a), moveTurn(kHalfBeat, {0, -y}, -a)}), n);
}

eng::ActionInterval* introBeat(eng::Vec2 move, float angle) {
    std::vector<eng::Action*> steps;
    for (const BeatStep& s : kIntroBeat) {
        switch (s.what) {
            case Beat::Out:
                steps.push_back(moveTurn(s.seconds, move, angle));
                break;
            case Beat::Back:
                steps.push_back(moveTurn(s.seconds, -move, -angle));
                break;
            case Beat::Rest:
                steps.push_back(eng::delay(s.seconds));
                break;
        }
    }
    return eng::sequence(steps);
}

// --- Steps ---

namespace steps {

namespace {
Step make(Step::Kind kind, float d = 0) {
    Step s;
    s.kind = kind;
    s.d = d;
    return s;
}
// Overwrites any ease set before, so with nested easings the outermost one counts. build() applies
// it to kinds that yield a timed action; times, seq and the instant kinds return earlier and
// ignore it.
Step withEase(Step s, Ease e, float rate = 1) {
    s.ease = e;
    s.rate = rate;
    return s;
}
}  // namespace

Step delay(float d) {
    return make(Step::Kind::Delay, d);
}
Step moveBy(float d, float x, float y) {
    Step s = make(Step::Kind::MoveBy, d);
    s.v = {x, y};
    return s;
}
// The fields are shared between kinds: here a is the height, while in rotateBy and rock it holds
// degrees.
Step jumpBy(float d, float x, float y, float height, int hops) {
    Step s = make(Step::Kind::JumpBy, d);
    s.v = {x, y};
    s.a = height;
    s.n = hops;
    return s;
}
Step rotateBy(float d, float degrees) {
    Step s = make(Step::Kind::RotateBy, d);
    s.a = degrees;
    return s;
}
// The factors are absolute targets, not changes, so a sequence that should end at normal size has
// to finish with (1, 1).
Step scaleTo(float d, float sx, float sy) {
    Step s = make(Step::Kind::ScaleTo, d);
    s.v = {sx, sy};
    return s;
}
Step scaleTo(float d, float scale) {
    return scaleTo(d, scale, scale);
}
Step fadeIn(float d) {
    return make(Step::Kind::FadeIn, d);
}
Step fadeOut(float d) {
    return make(Step::Kind::FadeOut, d);
}
Step bezierBy(float d, eng::Vec2 c1, eng::Vec2 c2, eng::Vec2 end) {
    Step s = make(Step::Kind::BezierBy, d);
    s.c1 = c1;
    s.c2 = c2;
    s.v = end;
    return s;
}
Step flipX(bool mirrored) {
    Step s = make(Step::Kind::Flip);
    s.flag = mirrored;
    return s;
}
Step place(float x, float y) {
    Step s = make(Step::Kind::Place);
    s.v = {x, y};
    return s;
}

Step sineIn(Step s) {
    return withEase(std::move(s), Ease::SineIn);
}
Step sineOut(Step s) {
    return withEase(std::move(s), Ease::SineOut);
}
Step sineInOut(Step s) {
    return withEase(std::move(s), Ease::SineInOut);
}
Step backOut(Step s) {
    return withEase(std::move(s), Ease::BackOut);
}
Step easeIn(Step s, float rate) {
    return withEase(std::move(s), Ease::In, rate);
}

Step rock(float d, float a, int n) {
    Step s = make(Step::Kind::Rock, d);
    s.a = a;
    s.n = n;
    return s;
}
// d stays 0 here and in the other beat kinds, since their time comes from kHalfBeat and n.
Step sway(float x, float y, int n) {
    Step s = make(Step::Kind::Sway);
    s.v = {x, y};
    s.n = n;
    return s;
}
Step hop(float h, int n) {
    Step s = make(Step::Kind::Hop);
    s.a = h;
    s.n = n;
    return s;
}
Step lateHop(float h, int n) {
    Step s = hop(h, n);
    s.kind = Step::Kind::LateHop;
    return s;
}
Step bob(float y, int n) {
    Step s = make(Step::Kind::Bob);
    s.v = {0, y};
    s.n = n;
    return s;
}
Step nod(float y, float a, int n) {
    Step s = make(Step::Kind::Nod);
    s.v = {0, y};
    s.a = a;
    s.n = n;
    return s;
}
Step introBeat(eng::Vec2 move, float angle) {
    Step s = make(Step::Kind::IntroBeat);
    s.v = move;
    s.a = angle;
    return s;
}

Step spawn(std::initializer_list<Step> parts) {
    Step s = make(Step::Kind::Spawn);
    s.inner = parts;
    return s;
}
Step times(int n, std::initializer_list<Step> body) {
    Step s = make(Step::Kind::Times);
    s.n = n;
    s.inner = body;
    return s;
}

Step seq(std::initializer_list<Step> body) {
    // A count of 1 makes build() return the bare sequence without a repeat around it.
    return times(1, body);
}

Step call(Cue cue) {
    Step s = make(Step::Kind::Call);
    s.cue = cue;
    return s;
}
Step routine(Routine r) {
    Step s = make(Step::Kind::Routine);
    s.routine = r;
    return s;
}
Step anchor(float x, float y) {
    Step s = make(Step::Kind::Anchor);
    s.v = {x, y};
    return s;
}

}  // namespace steps

// --- From steps to actions ---

eng::Action* build(const Step& s, Lagu6Wollimo& screen) {
    using K = Step::Kind;
    // Only kinds that can be eased set this and reach the end of the function; the others return
    // from inside the switch.
    eng::ActionInterval* timed = nullptr;
    switch (s.kind) {
        case K::Delay:
            timed = eng::delay(s.d);
            break;
        case K::MoveBy:
            timed = eng::moveBy(s.d, s.v);
            break;
        case K::JumpBy:
            timed = eng::jumpBy(s.d, s.v, s.a, s.n);
            break;
        case K::RotateBy:
            timed = eng::rotateBy(s.d, s.a);
            break;
        case K::ScaleTo:
            timed = eng::scaleTo(s.d, s.v.x, s.v.y);
            break;
        case K::FadeIn:
            timed = eng::fadeIn(s.d);
            break;
        case K::FadeOut:
            timed = eng::fadeOut(s.d);
            break;
        case K::BezierBy:
            timed = eng::bezierBy(s.d, s.c1, s.c2, s.v);
            break;
        case K::Rock:
            timed = rock(s.d, s.a, s.n);
            break;
        case K::Sway:
            timed = sway(s.v.x, s.v.y, s.n);
            break;
        case K::Hop:
            timed = hop(s.a, s.n);
            break;
        case K::LateHop:
            timed = lateHop(s.a, s.n);
            break;
        case K::Bob:
            timed = bob(s.v.y, s.n);
            break;
        case K::Nod:
            timed = nod(s.v.y, s.a, s.n);
            break;
        case K::IntroBeat:
            timed = introBeat(s.v, s.a);
            break;
        case K::Spawn: {
            std::vector<eng::Action*> parts;
            // A part can come back null, for instance a times with an empty body, and is then left
            // out.
            for (const Step& p : s.inner)
                if (eng::Action* a = build(p, screen)) parts.push_back(a);
            timed = eng::spawn(parts);
            break;
        }
        case K::Times: {
            eng::Action* body = buildSequence(s.inner, screen);
            if (!body || s.n == 1) return body;
            return eng::repeat(body, s.n);
        }
        case K::Flip:
            return eng::flipX(s.flag);
        case K::Place:
            return eng::place(s.v);
        case K::Call: {
            // Copied to a local because the lambda runs later, when the table that holds s may
            // already be gone.
            Cue cue = s.cue;
            return screen.cueCall([&screen, cue] { (screen.*cue)(); });
        }
        case K::Routine: {
            Routine r = s.routine;
            return eng::callN([&screen, r](eng::Node* n) {
                // The reference keeps the node alive until the end of the frame, when the routine
                // finally runs. A routine in the middle of a row therefore starts a little after
                // the step that follows it.
                eng::RefPtr<eng::Node> node(n);
                screen.atFrameEnd([&screen, r, node] { (screen.*r)(node.get()); });
            });
        }
        case K::Anchor: {
            // An anchor that is not among a row's leading steps becomes a call at its place in the
            // sequence.
            eng::Vec2 to = s.v;
            return eng::callN([&screen, to](eng::Node* n) {
                if (eng::Sprite* sprite = asSprite(n)) screen.setAnchor(sprite, to);
            });
        }
    }
    return eased(timed, s.ease, s.rate);
}

// from skips the leading steps that runRows() has already carried out. A single action is returned
// as it is, without a sequence around it.
eng::Action* buildSequence(const std::vector<Step>& steps, Lagu6Wollimo& screen, size_t from) {
    std::vector<eng::Action*> actions;
    for (size_t i = from; i < steps.size(); ++i)
        if (eng::Action* a = build(steps[i], screen)) actions.push_back(a);
    if (actions.empty()) return nullptr;
    if (actions.size() == 1) return actions[0];
    return eng::sequence(actions);
}

double duration(const Step& s) {
    using K = Step::Kind;
    switch (s.kind) {
        case K::Delay:
        case K::MoveBy:
        case K::JumpBy:
        case K::RotateBy:
        case K::ScaleTo:
        case K::FadeIn:
        case K::FadeOut:
        case K::BezierBy:
            return s.d;
        case K::Rock:
            // d is the time of one half, hence the factor 2.
            return 2.0 * s.d * s.n;
        case K::Sway:
        case K::Hop:
        case K::LateHop:
        case K::Bob:
        case K::Nod:
            // Each round is two half beats, so hop(15, 8) lasts 2 * 0.4 * 8 = 6.4 s.
            return 2.0 * kHalfBeat * s.n;
        case K::IntroBeat: {
            double total = 0;
            for (const BeatStep& b : kIntroBeat) total += b.seconds;
            return total;
        }
        case K::Spawn: {
            double longest = 0;
            for (const Step& p : s.inner) longest = std::max(longest, duration(p));
            return longest;
        }
        case K::Times:
            return s.n * duration(s.inner);
        case K::Flip:
        case K::Place:
        case K::Call:
        case K::Routine:
        case K::Anchor:
            // Instant steps add no time, and neither do the actions a routine starts itself: a row
            // holding just a routine counts as 0 s.
            return 0;
    }
    return 0;
}

double duration(const std::vector<Step>& steps) {
    double total = 0;
    for (const Step& s : steps) total += duration(s);
    return total;
}

void runRows(Lagu6Wollimo& screen, const std::vector<Row>& rows) {
    for (const Row& row : rows)
        for (SongNode id : row.nodes) {
            eng::Sprite* node = screen.node(id);
            // Leading anchors and routines take effect now, together with the rest of the row.
            size_t first = 0;
            // Stops at the first step of another kind; later anchors and routines go through
            // build(). For {anchor, introBeat}, first ends at 1 and the sequence holds the beat
            // alone.
            for (; first < row.steps.size(); ++first) {
                const Step& s = row.steps[first];
                if (s.kind == Step::Kind::Anchor)
                    screen.setAnchor(node, s.v);
                else if (s.kind == Step::Kind::Routine)
                    (screen.*s.routine)(node);
                else
                    break;
            }
            // Built anew for each node, so a call in a row with several nodes is made once per
            // node. The result is null when the leading steps were the whole row, and then there
            // is nothing to run.
            if (eng::Action* seq = buildSequence(row.steps, screen, first)) node->runAction(seq);
        }
}

}  // namespace song
