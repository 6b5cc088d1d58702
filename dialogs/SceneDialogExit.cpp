#include "dialogs/SceneDialogExit.h"

#include "app/ScreenRegistry.h"
#include "services/GlobalVar.h"

using namespace eng;

Scene* SceneDialogExit::scene() {
    return Screen::makeScene<SceneDialogExit>("SceneDialogExit");
}

REGISTER_SCREEN(SceneDialogExit);

bool SceneDialogExit::init() {
    if (!beginConstruction("SceneDialogExit")) return false;

    background = addSprite("Background.png", {512, 384});
    panel = addSprite("DialogExit/PanelExit.png", {512, 384});
    if (panel) panel->setName("panel");

    buttonClose = makeButton("ButtonClose", {891, 633}, [this](Node* s) { ButtonCloseCallback(s); });
    buttonLater =
        makeButton("DialogExit/ButtonLater", {376, 206}, [this](Node* s) { ButtonLaterCallback(s); });
    buttonReview =
        makeButton("DialogExit/ButtonReview", {650, 206}, [this](Node* s) { ButtonReviewCallback(s); });
    buttonClose->setName("buttonClose");
    buttonLater->setName("buttonLater");
    buttonReview->setName("buttonReview");
    addMenu({buttonClose, buttonLater, buttonReview});

    registerInput();
    playOpening();
    return true;
}

// --- Opening and closing ---

void SceneDialogExit::playOpening() {
    frozen = true;
    popIn(panel, 0, 0.5f);
    popIn(buttonClose, 0.25f, 0.25f);
    popIn(buttonLater, 0.5f, 0.25f);
    popIn(buttonReview, 0.6f, 0.25f);
    // The buttons work while they are still growing.
    afterOpening();
}

void SceneDialogExit::afterClosing() {
    if (target == 0) leaveTo("SceneMenu");
}

// --- Input ---

void SceneDialogExit::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) ButtonCloseCallback(buttonClose);
}

// --- Buttons ---

void SceneDialogExit::ButtonCloseCallback(Node* sender) {
    navigate(0);
}

void SceneDialogExit::ButtonLaterCallback(Node* sender) {
    if (!act()) return;
    GlobalVar::jniExitApp();
}

void SceneDialogExit::ButtonReviewCallback(Node* sender) {
    if (!act()) return;
    // The store page opens over the app; the dialog stays as it is.
    GlobalVar::jniShowRate();
}
