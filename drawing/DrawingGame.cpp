#include "drawing/DrawingGame.h"

#include "services/VornaAudio.h"

using namespace eng;

namespace {
// How far the panels travel in.
constexpr float kSlide = 200;
constexpr float kFade = 0.2f;
}  // namespace

void DrawingGame::addMenus(const std::vector<MenuItem*>& tools, const std::vector<MenuItem*>& waysOut) {
    toolMenu = Menu::createWithArray(tools);
    toolMenu->setPosition(0, 0);
    toolMenu->setName("toolMenu");
    addChild(toolMenu, 10);
    menu = Menu::createWithArray(waysOut);
    menu->setPosition(0, 0);
    menu->setName("navigationMenu");
    addChild(menu, 12);
}

void DrawingGame::slideInPanels(Node* buttonPanel, Node* stripPanel, Node* arrowRight, Node* arrowLeft,
                                std::function<void()> ready) {
    // A panel whose picture is missing is not there to slide; the opening still ends on time.
    if (buttonPanel) {
        buttonPanel->setPositionX(buttonPanel->getPositionX() - kSlide);
        buttonPanel->runAction(moveBy(0.5f, {kSlide, 0}));
    }
    if (stripPanel) {
        stripPanel->setPositionY(stripPanel->getPositionY() - kSlide);
        stripPanel->runAction(sequence({delay(0.5f), moveBy(0.5f, {0, kSlide}), call(std::move(ready))}));
    } else {
        runAction(sequence({delay(1.0f), call(std::move(ready))}));
    }
    for (Node* arrow : {arrowRight, arrowLeft}) {
        if (!arrow) continue;
        arrow->setPositionY(arrow->getPositionY() - kSlide);
        arrow->runAction(sequence({delay(0.5f), moveBy(0.5f, {0, kSlide})}));
    }
}

bool DrawingGame::covers(const Node* node, Vec2 at) {
    return node && node->getBoundingBox().containsPoint(at);
}

void DrawingGame::leaveFor(const std::string& again) {
    // Ends the steps still waiting on the screen, such as a capture sequence under way, before the
    // scene is replaced.
    stopAllActions();
    VornaAudio::stopAllEffects();
    VornaAudio::stopBackgroundMusic();
    VornaAudio::playMainTheme();
    const TargetRow* row = targetRow();
    replaceWith(row ? row->screen : again, row ? row->fade : kFade);
}

void DrawingGame::closeAds() {
    if (!pictureSaved) {
        // Nothing was saved, so nothing is shown as saved: the tools come back instead.
        setToolsEnabled(true);
        return;
    }
    saved.show();
}
