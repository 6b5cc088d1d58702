/*
 * Builds the sparkles and the button, sheet and pulse animations of the day-care screens. The
 * sparkles and the two loops are handed back for the caller to add or run, whereas the bounce
 * starts at once and is found again by its tag.
 */
#include "games/DayCareCommon.h"

#include "eng/node.h"
#include "eng/sprite.h"
#include "games/DayCareLayout.h"

using namespace eng;

namespace daycare {

namespace {
// The bounce runs under this tag, so a press can tell it apart from the button's other actions.
constexpr int kBounceTag = 0xB0;
}  // namespace

ParticleSystem* sparkleBurst(Vec2 at) {
    ParticleSystem* p = ParticleSystem::createFlower();
    p->setTexture("gfx/PartikelKinclong1.png");
    p->setDuration(0.3f);
    p->setSpeed(150.5f);
    p->setLife(1.0f);
    p->setBlendAdditive(true);
    p->setAutoRemoveOnFinish(true);
    // Channels above 1 saturate: the twinkles burn white and fade out.
    p->setStartColor({3.5f, 3.5f, 3.5f, 3.0f});
    p->setStartColorVar({3.5f, 3.5f, 3.5f, 3.0f});
    p->setEndColor({3.1f, 3.1f, 3.1f, 3.2f});
    p->setEndColorVar({3.1f, 3.1f, 3.1f, 3.2f});
    p->setPosition(at);
    return p;
}

// The five scalings take 0.5 s in all and end at scale 1; `then` is the last step, so stopping the
// button's actions midway drops it.
void bounce(Node* button, std::function<void()> then) {
    Action* a = sequence({
        scaleTo(0.15f, 1.3f),
        scaleTo(0.1f, 0.5f),
        scaleTo(0.1f, 1.0f),
        scaleTo(0.075f, 0.7f),
        scaleTo(0.075f, 1.0f),
        call(std::move(then)),
    });
    a->setTag(kBounceTag);
    button->runAction(a);
}

bool isBouncing(const Node* button) {
    return button->getActionByTag(kBounceTag) != nullptr;
}

Action* sheetLoop(const std::string& path) {
    std::vector<SpriteFrame*> frames;
    const float side = float(kSheetFrame);
    for (int i = 0; i < kSheetFrames; ++i) {
        // Frame 5 is column 1 of row 1, so its corner is (548, 548).
        SpriteFrame* f =
            SpriteFrame::create(path, {(i % kSheetColumns) * side, (i / kSheetColumns) * side, side, side});
        if (f) frames.push_back(f);
    }
    // Missing frames merely shorten the loop; with none left, the caller still gets an action it
    // can run.
    if (frames.empty()) {
        eng::log("day care: no sheet %s", path.c_str());
        return delay(0);
    }
    return repeatForever(animate(frames, kSheetFrameSeconds));
}

Action* pulse(float sx, float sy) {
    return repeatForever(sequence({scaleTo(0.6f, sx, sy), scaleTo(0.6f, 1.0f)}));
}

}  // namespace daycare
