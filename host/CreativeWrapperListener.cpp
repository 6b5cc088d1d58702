#include "host/CreativeWrapperListener.h"

#include "eng/director.h"
#include "eng/platform.h"
#include "services/VornaAudio.h"

void CreativeWrapperListener::onAppPaused() {
    eng::Director::get().stopAnimation();
    VornaAudio::pauseAllEffects();
    if (VornaAudio::isBackgroundMusicPlaying()) VornaAudio::pauseBackgroundMusic();
}

// Music that was not playing is asked to resume as well; a stopped track stays stopped.
void CreativeWrapperListener::onAppResumed() {
    eng::Director::get().startAnimation();
    VornaAudio::resumeAllEffects();
    VornaAudio::resumeBackgroundMusic();
}

// The host's text is shown as text, never used as a format.
void CreativeWrapperListener::onCopyFileToSDSuccess(const std::string& message) {
    eng::showMessageBox("Screenshot Captured", message);
}
