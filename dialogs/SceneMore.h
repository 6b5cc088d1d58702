// The maker's more-apps web page in a web view, with a spinning loader while it loads. Once the
// page has loaded, a link followed on it opens in the system browser and the screen starts
// afresh; the page closes the screen through the address "hostapp:exit", the back key too.
#pragma once

#include <string>

#include "eng/layer.h"
#include "eng/web_view.h"
#include "screens/Screen.h"

class SceneMore : public Screen {
public:
    static eng::Scene* scene();
    /// The page: the apps site (the setting "VORNA_APPS_SITE"), "/brand/mimbo" and the query of
    /// the language ("?lang=en" for English, "?lang=id" for Indonesian).
    static std::string pageAddress();

    // The web view's three notifications.
    bool onWebViewShouldStartLoading(eng::WebView* view, const std::string& url);
    void onWebViewDidFinishLoading(eng::WebView* view, const std::string& url);
    void onWebViewDidFailLoading(eng::WebView* view, const std::string& url);

    /// Leaves for the main menu, once: the touch sound, the web view gone, then finish().
    void exit();
    /// Replaces the scene by the one `target` names.
    void finish();

    // The web view takes touches itself; the back key acts on its release.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return false; }
    void onKeyPressed(eng::KeyCode key, eng::Event* event) override {}
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    bool build() override;

    // Nodes, owned by the node tree.
    eng::LayerColor* backdrop = nullptr;
    eng::Sprite* loader = nullptr;
    eng::WebView* webView = nullptr;
    /// 1 once the page has finished loading in this screen.
    int pageLoaded = 0;
    std::string address;
};
