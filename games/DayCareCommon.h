// What the two day-care screens share: the sparkle burst over a cleaned spot and the bounce a
// button makes when it acts.
#pragma once

#include <functional>
#include <string>

#include "eng/actions.h"
#include "eng/base.h"
#include "eng/particles.h"

namespace daycare {

/// Tints of the tool and dress-up buttons: done or not yet available, and available again.
constexpr eng::Color3B kGrey{100, 100, 100};
constexpr eng::Color3B kAvailable{225, 225, 225};

/// The sparkle burst at a point: a short flower burst of twinkles, removed when it is over.
eng::ParticleSystem* sparkleBurst(eng::Vec2 at);

/// Runs the bounce of an acting button, then `then`. A button still bouncing does not respond.
void bounce(eng::Node* button, std::function<void()> then);
bool isBouncing(const eng::Node* button);

/// Scale to `s` and back to 1, 0.6 s each way, forever: the idle pulse of spots and tools.
eng::Action* pulse(float sx, float sy);
inline eng::Action* pulse(float s) {
    return pulse(s, s);
}

/// The endless loop of a sheet laid out like the sitting lamb's: eight square frames, four per
/// row, two rows, in reading order. Sheets started in the same frame stay in step.
eng::Action* sheetLoop(const std::string& path);

}  // namespace daycare
