#include "dialogs/SceneMore.h"

#include "eng/actions.h"
#include "eng/director.h"
#include "eng/platform.h"
#include "eng/settings.h"
#include "screens/ScreenRegistry.h"
#include "services/GlobalVar.h"
#include "services/VornaAudio.h"

using namespace eng;

namespace {

// The maker's apps site is a setting; nothing is fetched at the default, which lies under the
// reserved ".invalid" domain.
const char* const kSiteSetting = "VORNA_APPS_SITE";
const char* const kSiteDefault = "https://apps.example.invalid";
const char* const kExitAddress = "hostapp:exit";
const Color3B kLoaderTint{255, 102, 0};

const std::vector<TargetRow> kTargets{{0, "SceneMenu", 0.25f}};

bool isExitAddress(const std::string& url) {
    return url.find(kExitAddress) != std::string::npos;
}

}  // namespace

Scene* SceneMore::scene() {
    return Screen::makeScene<SceneMore>("SceneMore", {"scene_more", false});
}

REGISTER_SCREEN(SceneMore);

std::string SceneMore::pageAddress() {
    std::string site = Settings::getStringForKey(kSiteSetting, kSiteDefault);
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + "/brand/mimbo" + (GlobalVar::language != 0 ? "?lang=en" : "?lang=id");
}

bool SceneMore::build() {
    pageLoaded = 0;
    // Only a target: there are no buttons, and the back key is answered on its release, below.
    MenuItemSprite* SceneMore::*noBackButton = nullptr;
    setRows(kTargets, noBackButton);

    backdrop = LayerColor::create({255, 255, 255, 255});
    backdrop->setPosition(0, 0);
    addChild(backdrop);

    address = pageAddress();

    const Vec2 origin = Director::get().getVisibleOrigin();
    const Size visible = Director::get().getVisibleSize();
    const Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};

    loader = Sprite::create("internal/Loader.png");
    if (!loader) loader = Sprite::create();
    loader->setName("loader");
    loader->setColor(kLoaderTint);
    loader->setScale(0.75f);
    loader->setPosition(centre);
    // A step of 30 degrees every 0.075 s: a full turn in 0.9 s.
    Sprite* spin = loader;
    loader->runAction(repeatForever(
        sequence({delay(0.075f), call([spin] { spin->setRotation(spin->getRotation() + 30); })})));
    addChild(loader, 10);

    webView = WebView::create();
    webView->setName("webView");
    webView->setContentSize(visible);
    webView->setPosition(centre);
    webView->setScalesPageToFit(true);
    webView->setVisible(false);
    // Registered before the load starts, so should-start sees the page's own address too.
    webView->setOnShouldStartLoading(
        [this](WebView* v, const std::string& url) { return onWebViewShouldStartLoading(v, url); });
    webView->setOnDidFinishLoading(
        [this](WebView* v, const std::string& url) { onWebViewDidFinishLoading(v, url); });
    webView->setOnDidFailLoading(
        [this](WebView* v, const std::string& url) { onWebViewDidFailLoading(v, url); });
    webView->loadURL(address);
    if (webView) addChild(webView);
    return true;
}

// --- The web view's notifications ---

bool SceneMore::onWebViewShouldStartLoading(WebView* view, const std::string& url) {
    if (isExitAddress(url)) {
        exit();
        return false;
    }
    if (pageLoaded == 1) {
        // A link followed on the page: it opens outside the app, and the page starts afresh.
        GlobalVar::jniShowUrl(url);
        pageLoaded = 0;
        replaceWith("SceneMore");
        return true;
    }
    if (webView) webView->setVisible(false);
    loader->setVisible(true);
    return true;
}

void SceneMore::onWebViewDidFinishLoading(WebView* view, const std::string& url) {
    if (isExitAddress(url)) {
        exit();
        return;
    }
    loader->setVisible(false);
    if (webView) webView->setVisible(true);
    pageLoaded = 1;
}

void SceneMore::onWebViewDidFailLoading(WebView* view, const std::string& url) {
    loader->setVisible(true);
    if (webView) webView->setVisible(false);
    showMessageBox("Connection Failed", "Could not connect to server.\nCheck your internet connection");
}

// --- Leaving ---

void SceneMore::onKeyReleased(KeyCode key, Event* event) {
    if (key == KeyCode::BACK) exit();
}

void SceneMore::exit() {
    if (frozen) return;
    frozen = true;
    VornaAudio::playEffect("sfx/touch", false);
    if (webView) {
        webView->removeFromParent();
        webView = nullptr;
    }
    target = 0;
    finish();
}

void SceneMore::finish() {
    if (const TargetRow* row = targetRow()) replaceWith(row->screen, row->fade);
}
