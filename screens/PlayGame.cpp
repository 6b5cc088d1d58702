/*
 * Supplies the exit table, the opening slide and the music change that play screens call for.
 */
#include "screens/PlayGame.h"

#include "services/VornaAudio.h"

using namespace eng;

namespace playgame {

std::vector<TargetRow> targets(std::vector<TargetRow> more) {
    std::vector<TargetRow> rows{
        {kToMenu, "SceneMenu", 0.5f},
        {kToChooser, "SceneDialogGame", 0.5f},
        {kToResults, "SceneResults", 0.5f},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

void slideIn(Node* home, Node* back) {
    const struct {
        Node* button;
        Vec2 from, to;
    } slides[] = {{home, {-80, 850}, kHomeAt}, {back, {1104, 850}, kBackAt}};
    for (const auto& s : slides) {
        // A screen without one of the buttons can pass null for it.
        if (!s.button) continue;
        s.button->setPosition(s.from);
        // Both are in place 1 s after the call: 0.5 s waiting, then 0.5 s moving.
        s.button->runAction(sequence({delay(0.5f), easeBackOut(moveTo(0.5f, s.to))}));
    }
}

void stopForLeaving() {
    VornaAudio::stopBackgroundMusic();
    VornaAudio::playMainTheme();
}

}  // namespace playgame
