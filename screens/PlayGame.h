// What the play games share: home and back in the top corners, sliding in from beyond them; the
// three ways out (main menu, game chooser, results) through a 0.5 s fade; and leaving for the
// main theme with nothing on the screen left moving or sounding.
#pragma once

#include <vector>

#include "screens/Screen.h"

namespace playgame {

constexpr eng::Vec2 kHomeAt{70, 700};
constexpr eng::Vec2 kBackAt{954, 700};

/// `target` of the three ways out.
enum Target { kToMenu = 0, kToChooser = 1, kToResults = 2 };

template <class S>
ButtonRow<S> homeButton() {
    return {&S::buttonHome, "buttonHome", "ButtonHome", kHomeAt, &S::ButtonHomeCallback};
}
template <class S>
ButtonRow<S> backButton() {
    return {&S::buttonBack, "buttonBack", "ButtonBack", kBackAt, &S::ButtonBackCallback};
}

/// The three ways out, then a game's own.
std::vector<TargetRow> targets(std::vector<TargetRow> more = {});

/// Home and back wait beyond the top corners, then slide to their places after 0.5 s.
void slideIn(eng::Node* home, eng::Node* back);

/// The game's music gives way to the main theme (the screen itself was stopped as it began
/// leaving, and stays on show through the first half of the fade).
void stopForLeaving();

}  // namespace playgame
