// Photographing a drawing game's picture: the whole window as drawn at that moment is saved as
// a numbered PNG in the writable folder and handed to the host for the user's pictures; the
// stored counter of the next number advances only once the file is written. Also the
// saved-picture panel both games show afterwards.
#pragma once

#include <memory>
#include <string>

#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/sprite.h"

namespace eng {
class BackgroundSave;
}

/// Which game is photographed: its stored counter key and its file name format.
struct CaptureKind {
    const char* counterKey;
    const char* fileFormat;
};

namespace capture {

extern const CaptureKind kColoring;  // "photoCounterColoring", "MimboPimmyColoring-%d.png"
extern const CaptureKind kSticker;   // "photoCounterSticker", "MimboPimmySticker-%d.png"

/// The file name of picture n.
std::string fileName(const CaptureKind& kind, int n);
/// The number the next picture takes: the stored counter (1 when none), or the first number
/// above it whose file is not there yet, so no earlier picture is ever overwritten.
int nextNumber(const CaptureKind& kind);
/// A picture being saved: true once it is on the disk.
class Saving {
public:
    Saving() = default;
    explicit Saving(std::shared_ptr<eng::BackgroundSave> save) : save_(std::move(save)) {}
    /// Whether the picture was written; a write still under way is waited for, and its
    /// completion step runs first.
    explicit operator bool() const;

private:
    std::shared_ptr<eng::BackgroundSave> save_;
};

/// Draws the running scene into a window-sized render texture and saves it as PNG with alpha
/// under the next number, the encoding and writing on a worker thread. Once written (a later
/// frame) the host is asked to copy it and the counter becomes that number + 1. A save that
/// fails is logged, nothing is handed on and the counter stays.
Saving takePicture(const CaptureKind& kind);

}  // namespace capture

/// The saved-picture panel: a dim layer, the box, its text and the OK button (made by the
/// screen, which puts it in its navigation menu).
struct SavedPicturePanel {
    eng::LayerColor* dim = nullptr;
    eng::Sprite* box = nullptr;
    eng::Sprite* text = nullptr;
    eng::MenuItemSprite* ok = nullptr;

    /// Adds the dim layer (z 10), box (z 10) and text (z 11) to `screen`, hidden; the OK button
    /// is placed at its spot with scale 0.
    void build(eng::Node* screen, eng::MenuItemSprite* okButton);
    /// `closeAds`: dims the screen, drops the box and text in and grows the OK button.
    void show();
};
