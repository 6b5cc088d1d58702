// The parents' page behind the gate: a note about the app, a thank-you and five links (rate,
// more apps, e-mail, Facebook, Twitter). Each link logs its action and opens its place.
#pragma once

#include "screens/Screen.h"

class SceneDialogSettings : public Screen {
public:
    static eng::Scene* scene();

    virtual void ButtonRateCallback(eng::Node* sender);
    virtual void ButtonMoreAppsCallback(eng::Node* sender);
    virtual void ButtonEmailCallback(eng::Node* sender);
    virtual void ButtonFacebookCallback(eng::Node* sender);
    virtual void ButtonTwitterCallback(eng::Node* sender);
    virtual void ButtonCloseCallback(eng::Node* sender);

    bool build() override;

    // Nodes, owned by the node tree.
    eng::Sprite* background = nullptr;
    eng::Sprite* box = nullptr;
    eng::Sprite* panelText = nullptr;
    eng::Sprite* panelThanks = nullptr;
    eng::Sprite* title = nullptr;
    eng::MenuItemSprite* buttonClose = nullptr;
    eng::MenuItemSprite* buttonRate = nullptr;
    eng::MenuItemSprite* buttonMoreApps = nullptr;
    eng::MenuItemSprite* buttonEmail = nullptr;
    eng::MenuItemSprite* buttonFacebook = nullptr;
    eng::MenuItemSprite* buttonTwitter = nullptr;

private:
    /// The link shape: ignored while frozen; logs the action, sounds the touch, calls out.
    void openLink(const char* action, void (*call)());
};
