/*
 * Shows six thumbnails and carries the chosen one to the coloring screen through
 * CustomVar::indeksGambar. A tap stores the number and target, freezes input and plays a short
 * bounce, after which playClosing() leads on to the change of screen. The close button leaves for
 * the game dialog instead.
 */
#include "drawing/SceneGameColoringBookPilihGambar.h"

#include <cstdio>

#include "screens/ScreenRegistry.h"
#include "services/CustomVar.h"
#include "services/VornaAudio.h"

using namespace eng;

namespace {

using S = SceneGameColoringBookPilihGambar;
// The board pops in at once; the thumbnails get their own entrances in playOpening.
const ScreenRows<S> kRows{
    {
        {&S::background, nullptr, "SceneGameColoringBookPilihGambar/Background.png", {512, 384}},
        {&S::box, "box", "SceneGameColoringBookPilihGambar/Box.png", {512, 384}, 0, {0}},
    },
    {{&S::buttonClose, "buttonClose", "ButtonClose", {890, 633}, &S::ButtonCloseCallback, {0.34f}}},
    {
        {0, "SceneDialogGame", 0.2f},
        {1, "SceneGameColoringBook", 0.2f},
    },
    &S::buttonClose,
};

struct Thumbnail {
    Vec2 position;
    float delay;
};
// Entry k belongs to picture k + 1, three to a row from the top left. The delays are staggered so
// that the pictures appear in the order 1, 3, 6, 4, 2, 5.
const Thumbnail kThumbnails[6] = {
    {{262, 480}, 0.1f}, {{512, 480}, 0.5f}, {{762, 480}, 0.2f},
    {{262, 250}, 0.4f}, {{512, 250}, 0.6f}, {{762, 250}, 0.3f},
};

}  // namespace

Scene* SceneGameColoringBookPilihGambar::scene() {
    return Screen::makeScene<SceneGameColoringBookPilihGambar>("SceneGameColoringBookPilihGambar");
}

REGISTER_SCREEN(SceneGameColoringBookPilihGambar);

bool SceneGameColoringBookPilihGambar::build() {
    addSpriteRows(kRows.sprites);
    for (int k = 0; k < 6; ++k) {
        char path[80];
        std::snprintf(path, sizeof path, "gfx/SceneGameColoringBookPilihGambar/LineGambar%d.png", k + 1);
        // Created empty and then loaded, so a missing file leaves a blank entry and the touch loop
        // can use pictures[k] without a null check.
        pictures[k] = Sprite::create();
        if (!pictures[k]->initWithFile(path)) eng::log("picture chooser: no thumbnail %s", path);
        pictures[k]->setPosition(kThumbnails[k].position);
        pictures[k]->setName("picture" + std::to_string(k + 1));
        addChild(pictures[k]);
        addPop(pictures[k], {kThumbnails[k].delay});
    }
    addMenu(makeButtonRows(kRows.buttons));
    setRows(kRows.targets, kRows.backButton);
    return true;
}

void SceneGameColoringBookPilihGambar::playOpening() {
    VornaAudio::playMainTheme();
    VornaAudio::playEffect("sfx/title_pilih_gambar", false);
    frozen = true;
    popInRows();
    // 0.6 s equals the longest thumbnail delay, that of picture 5.
    runAction(sequence({delay(0.6f), call([this] { afterOpening(); })}));
}

// Only the layer's actions stop: the touch of the chosen picture goes on into the next screen.
void SceneGameColoringBookPilihGambar::afterClosing() {
    if (const TargetRow* row = targetRow()) {
        stopAllActions();
        replaceWith(row->screen, row->fade);
    }
}

bool SceneGameColoringBookPilihGambar::onTouchBegan(Touch* touch, Event* event) {
    if (frozen) return false;
    for (int k = 0; k < 6; ++k) {
        // The whole rectangle counts, including its transparent parts.
        if (!pictures[k]->getBoundingBox().containsPoint(touch->getLocation())) continue;
        // Set at once so that a second tap during the bounce can't choose another picture.
        frozen = true;
        target = 1;
        // Stored before the change of screen because the coloring book reads it while building.
        // The fifth thumbnail has k = 4 and stores 5, which selects the Line5 files.
        CustomVar::indeksGambar = k + 1;
        pictures[k]->runAction(
            sequence({scaleTo(0.1f, 0.9f), scaleTo(0.1f, 1.0f), call([this] { playClosing(); })}));
        VornaAudio::playEffect("sfx/touch", false);
        return true;
    }
    // A tap beside the thumbnails is claimed but changes nothing.
    return true;
}

// Leaves even during the opening.
void SceneGameColoringBookPilihGambar::ButtonCloseCallback(Node* sender) {
    // Target 0 is the row for SceneDialogGame.
    leaveNow(0);
}
