/*
 * Photographs the running scene into a render texture, saves it as a numbered file in the
 * background and later tells of it in a panel. takePicture() returns a Saving at once, and reading
 * that as a bool asks the save for its result, as DrawingGame::closeAds() does before it calls
 * show(). The panel's build() must come before show(), which uses the dim layer and the OK button
 * without testing them.
 */
#include "drawing/PictureCapture.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "eng/actions.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/render_texture.h"
#include "eng/renderer.h"
#include "services/GlobalVar.h"
#include "services/VornaRes.h"
#include "services/VornaUserData.h"

using namespace eng;

namespace capture {

const CaptureKind kColoring{"photoCounterColoring", "MimboPimmyColoring-%d.png"};
const CaptureKind kSticker{"photoCounterSticker", "MimboPimmySticker-%d.png"};

std::string fileName(const CaptureKind& kind, int n) {
    char name[64];
    std::snprintf(name, sizeof name, kind.fileFormat, n);
    return name;
}

int nextNumber(const CaptureKind& kind) {
    int n = VornaUserData::LoadIntData(kind.counterKey, 1);
    // Numbering starts at 1, so a stored zero or negative value is raised to it.
    if (n < 1) n = 1;
    // A counter that went back (its settings were lost) must not overwrite a child's picture.
    while (Files::isFileExist(Files::writablePath() + fileName(kind, n))) ++n;
    // With 4 stored and files 4 and 5 on disk this returns 6. Nothing is stored here; the counter
    // moves only after a successful save.
    return n;
}

Saving::operator bool() const {
    // An empty Saving, as returned when there was nothing to photograph, reads as false without
    // waiting.
    return save_ && save_->wait();
}

Saving takePicture(const CaptureKind& kind) {
    Scene* running = Director::get().getRunningScene();
    const Size win = Director::get().getWinSize();
    RenderTexture* photo = RenderTexture::create(int(win.width), int(win.height));
    if (!running || !photo) {
        eng::log("capture: nothing to photograph");
        return {};
    }
    photo->setPosition(win.width / 2, win.height / 2);
    photo->begin();
    photo->drawNode(running);
    photo->end();

    const int n = nextNumber(kind);
    const std::string name = fileName(kind, n);
    // Copied, as is the name, because the completion step may run after this function has returned
    // and must not lean on its locals or on `kind`.
    const std::string key = kind.counterKey;
    // The completion step: only a written picture goes on to the host and moves the counter.
    return Saving(photo->saveInBackground(name, true, [name, key, n](bool written) {
        if (!written) {
            eng::log("capture: %s could not be saved; the counter stays at %d", name.c_str(), n);
            return;
        }
        GlobalVar::jniCopyScreenshot(name);
        VornaUserData::SaveIntData(key, n + 1);
    }));
}

}  // namespace capture

void SavedPicturePanel::build(Node* screen, MenuItemSprite* okButton) {
    dim = LayerColor::create({0, 0, 0, 255});
    // Present but fully transparent until show() raises it to 100 of 255.
    dim->setOpacity(0);
    dim->setName("dim");
    screen->addChild(dim, 10);
    box = VornaRes::createSprite("Box.png");
    if (box) {
        box->setPosition(512, 384);
        box->setScale(0.9f);
        box->setVisible(false);
        box->setName("savedBox");
        screen->addChild(box, 10);
    }
    text = VornaRes::createSprite("TextSavedPicture.png");
    if (text) {
        text->setPosition(512, 434);
        text->setVisible(false);
        text->setName("savedText");
        screen->addChild(text, 11);
    }
    // Only placed and shrunk here, not added to `screen`; the caller must put the button into a
    // menu itself.
    ok = okButton;
    ok->setPosition(512, 242);
    ok->setScale(0);
}

void SavedPicturePanel::show() {
    dim->setOpacity(100);
    for (Sprite* s : {box, text}) {
        if (!s) continue;
        s->setVisible(true);
        // The jump and the move cancel out: the box goes from 384 to 884 and eases back to 384, so
        // a later show() starts from the same place.
        s->setPositionY(s->getPositionY() + 500);
        s->runAction(easeBackOut(moveBy(0.5f, {0, -500})));
    }
    // Reset so that a repeated show() grows the button anew. It waits 0.5 s, until the box and
    // text have landed, and is full size after 1 s.
    ok->setScale(0);
    ok->runAction(sequence({delay(0.5f), easeBackOut(scaleTo(0.5f, 1.0f))}));
}
