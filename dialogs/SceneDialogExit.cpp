#include "dialogs/SceneDialogExit.h"

#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"

using namespace eng;

namespace {

using S = SceneDialogExit;
// clang-format off
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "Background.png", {512, 384}},
        {&S::panel, "panel", "DialogExit/PanelExit.png", {512, 384}, 0, {0}},
    },
    {
        {&S::buttonClose, "buttonClose", "ButtonClose", {891, 633}, &S::ButtonCloseCallback, {0.25f, 0.25f}},
        {&S::buttonLater, "buttonLater", "DialogExit/ButtonLater", {376, 206}, &S::ButtonLaterCallback, {0.5f, 0.25f}},
        {&S::buttonReview, "buttonReview", "DialogExit/ButtonReview", {650, 206}, &S::ButtonReviewCallback, {0.6f, 0.25f}},
    },
    {{0, "SceneMenu"}},
    &S::buttonClose,
};
// clang-format on

}  // namespace

Scene* SceneDialogExit::scene() {
    return Screen::makeScene<SceneDialogExit>("SceneDialogExit");
}

REGISTER_SCREEN(SceneDialogExit);

// The buttons work while they are still growing: the default opening.
bool SceneDialogExit::build() {
    buildRows(kRows);
    return true;
}

// --- Buttons ---

void SceneDialogExit::ButtonCloseCallback(Node* sender) {
    navigate(0);
}

void SceneDialogExit::ButtonLaterCallback(Node* sender) {
    // A false act() ends the press here, before the app is asked to exit.
    if (!act()) return;
    GlobalVar::jniExitApp();
}

void SceneDialogExit::ButtonReviewCallback(Node* sender) {
    if (!act()) return;
    // The store page opens over the app; the dialog stays as it is.
    GlobalVar::jniShowRate();
}
