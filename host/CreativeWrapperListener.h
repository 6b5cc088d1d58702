// The host application's call-backs into the app: pause, resume, and the confirmation that a
// saved picture reached the gallery.
#pragma once

#include <string>

class CreativeWrapperListener {
public:
    /// Stops the frame loop and pauses the app's effects and playing music.
    static void onAppPaused();
    /// Restarts the frame loop and resumes effects and music.
    static void onAppResumed();
    /// Shows the host's text in a "Screenshot Captured" message box.
    static void onCopyFileToSDSuccess(const std::string& message);
};
