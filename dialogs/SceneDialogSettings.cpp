/*
 * Drives the page from one constant table, kRows, which ties each sprite and button to its member,
 * picture, place and callback. The five link callbacks differ only in the action name and the
 * GlobalVar function they hand to openLink, which holds their shared steps. Closing does not pass
 * through openLink: it calls navigate with a key from the table's target rows.
 */
#include "dialogs/SceneDialogSettings.h"

#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAnalytics.h"
#include "services/VornaAudio.h"

using namespace eng;

namespace {

using S = SceneDialogSettings;
// The default pop-in is 0.5 s to full size; the title and the thank-you settle smaller.
// clang-format off
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "Background.png", {512, 384}},
        {&S::box, "box", "Box.png", {512, 384}, 0, {0}},
        {&S::panelText, "panelText", "DialogSetting/PanelText.png", {391, 351}, 0, {0.5f}},
        {&S::panelThanks, "panelThanks", "DialogSetting/PanelThanks.png", {688, 319}, 0, {0.35f, 0.5f, 0.9f}},
        {&S::title, "title", "Title.png", {675, 500}, 0, {0.25f, 0.5f, 0.5f}},
    },
    {
        {&S::buttonClose, "buttonClose", "ButtonClose", {880, 633}, &S::ButtonCloseCallback, {0.25f}},
        {&S::buttonRate, "buttonRate", "DialogSetting/ButtonRate", {225, 523}, &S::ButtonRateCallback, {0.25f}},
        {&S::buttonMoreApps, "buttonMoreApps", "DialogSetting/ButtonMoreApps", {225, 437}, &S::ButtonMoreAppsCallback, {0.35f}},
        {&S::buttonEmail, "buttonEmail", "DialogSetting/ButtonEmail", {225, 351}, &S::ButtonEmailCallback, {0.45f}},
        {&S::buttonFacebook, "buttonFacebook", "DialogSetting/ButtonFacebook", {225, 265}, &S::ButtonFacebookCallback, {0.55f}},
        {&S::buttonTwitter, "buttonTwitter", "DialogSetting/ButtonTwitter", {225, 179}, &S::ButtonTwitterCallback, {0.65f}},
    },
    {{0, "SceneMenu"}},
    &S::buttonClose,
};
// clang-format on

}  // namespace

Scene* SceneDialogSettings::scene() {
    return Screen::makeScene<SceneDialogSettings>("SceneDialogSettings");
}

REGISTER_SCREEN(SceneDialogSettings);

// The links work while they are still growing: the default opening.
bool SceneDialogSettings::build() {
    // One call is enough because no node here needs work between the sprites and the menu;
    // SceneForParents takes the same kind of table in separate steps.
    buildRows(kRows);
    return true;
}

// --- Buttons ---

void SceneDialogSettings::openLink(const char* action, void (*call)()) {
    // Tested before anything else, so an ignored tap is not logged as an action either.
    if (frozen) return;
    VornaAnalytics::logAction("Button", action);
    VornaAudio::playEffect("sfx/touch", false);
    // There is no null test, so callers must pass a real function. For the rate button this runs
    // jniShowRate, after "Rate" has been logged.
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
    // 0 is the key of the {0, "SceneMenu"} row in kRows; the two numbers must change together.
    navigate(0);
}
