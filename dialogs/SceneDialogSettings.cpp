#include "dialogs/SceneDialogSettings.h"

#include "app/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAnalytics.h"
#include "services/VornaAudio.h"

using namespace eng;

Scene* SceneDialogSettings::scene() {
    return Screen::makeScene<SceneDialogSettings>("SceneDialogSettings");
}

REGISTER_SCREEN(SceneDialogSettings);

bool SceneDialogSettings::init() {
    if (!beginConstruction("SceneDialogSettings")) return false;

    background = addSprite("Background.png", {512, 384});
    box = addSprite("Box.png", {512, 384});
    panelText = addSprite("DialogSetting/PanelText.png", {391, 351});
    panelThanks = Sprite::create("gfx/DialogSetting/PanelThanks.png");
    if (panelThanks) {
        panelThanks->setPosition(688, 319);
        addChild(panelThanks);
    }
    title = addSprite("Title.png", {675, 500});
    if (box) box->setName("box");
    if (panelText) panelText->setName("panelText");
    if (panelThanks) panelThanks->setName("panelThanks");
    if (title) title->setName("title");

    buttonClose = makeButton("ButtonClose", {880, 633}, [this](Node* s) { ButtonCloseCallback(s); });
    buttonRate =
        makeButton("DialogSetting/ButtonRate", {225, 523}, [this](Node* s) { ButtonRateCallback(s); });
    buttonMoreApps = makeButton("DialogSetting/ButtonMoreApps", {225, 437},
                                [this](Node* s) { ButtonMoreAppsCallback(s); });
    buttonEmail =
        makeButton("DialogSetting/ButtonEmail", {225, 351}, [this](Node* s) { ButtonEmailCallback(s); });
    buttonFacebook = makeButton("DialogSetting/ButtonFacebook", {225, 265},
                                [this](Node* s) { ButtonFacebookCallback(s); });
    buttonTwitter =
        makeButton("DialogSetting/ButtonTwitter", {225, 179}, [this](Node* s) { ButtonTwitterCallback(s); });
    buttonClose->setName("buttonClose");
    buttonRate->setName("buttonRate");
    buttonMoreApps->setName("buttonMoreApps");
    buttonEmail->setName("buttonEmail");
    buttonFacebook->setName("buttonFacebook");
    buttonTwitter->setName("buttonTwitter");
    addMenu({buttonClose, buttonRate, buttonMoreApps, buttonEmail, buttonFacebook, buttonTwitter});

    registerInput();
    playOpening();
    return true;
}

// --- Opening and closing ---

void SceneDialogSettings::playOpening() {
    frozen = true;
    popIn(box, 0);
    popIn(buttonClose, 0.25f);
    popIn(buttonRate, 0.25f);
    popIn(title, 0.25f, 0.5f, 0.5f);
    popIn(panelThanks, 0.35f, 0.5f, 0.9f);
    popIn(buttonMoreApps, 0.35f);
    popIn(buttonEmail, 0.45f);
    popIn(panelText, 0.5f);
    popIn(buttonFacebook, 0.55f);
    popIn(buttonTwitter, 0.65f);
    // The links work while they are still growing.
    afterOpening();
}

void SceneDialogSettings::afterClosing() {
    if (target == 0) leaveTo("SceneMenu");
}

// --- Input ---

void SceneDialogSettings::onKeyPressed(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) ButtonCloseCallback(buttonClose);
}

// --- Buttons ---

void SceneDialogSettings::openLink(const char* action, void (*call)()) {
    if (frozen) return;
    VornaAnalytics::logAction("Button", action);
    VornaAudio::playEffect("sfx/touch", false);
    call();
}

void SceneDialogSettings::ButtonRateCallback(Node* sender) {
    openLink("Rate", &GlobalVar::jniShowRate);
}

void SceneDialogSettings::ButtonMoreAppsCallback(Node* sender) {
    openLink("MoreApps", &GlobalVar::jniShowMore);
}

void SceneDialogSettings::ButtonEmailCallback(Node* sender) {
    openLink("Email", &GlobalVar::jniShowMail);
}

void SceneDialogSettings::ButtonFacebookCallback(Node* sender) {
    openLink("Facebook", &GlobalVar::jniShowFB);
}

void SceneDialogSettings::ButtonTwitterCallback(Node* sender) {
    openLink("Twitter", &GlobalVar::jniShowTwitter);
}

void SceneDialogSettings::ButtonCloseCallback(Node* sender) {
    navigate(0);
}
