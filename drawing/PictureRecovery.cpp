#include "drawing/PictureRecovery.h"

#include "drawing/PictureCapture.h"
#include "eng/base.h"
#include "eng/files.h"
#include "services/GlobalVar.h"
#include "services/VornaUserData.h"

namespace capture {

int recoverSavedPictures() {
    int handed = 0;
    for (const CaptureKind* kind : {&kColoring, &kSticker}) {
        int n = VornaUserData::LoadIntData(kind->counterKey, 1);
        if (n < 1) n = 1;
        const int first = n;
        // The counter moves on only after the hand-over, so a picture at or past it was saved
        // and never handed over.
        while (eng::Files::isFileExist(eng::Files::writablePath() + fileName(*kind, n))) {
            GlobalVar::jniCopyScreenshot(fileName(*kind, n));
            ++n;
            ++handed;
        }
        if (n != first) {
            VornaUserData::SaveIntData(kind->counterKey, n);
            eng::log("capture: handed over %d picture(s) saved before the app stopped", n - first);
        }
    }
    return handed;
}

}  // namespace capture
