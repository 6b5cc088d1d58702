// The application delegate: launch, background and foreground of the engine.
#pragma once

#include <string>

class AppDelegate {
public:
    AppDelegate();
    ~AppDelegate();

    // Surface attributes handed to the engine before its surface exists.
    struct SurfaceAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    SurfaceAttributes initGLContextAttrs() const { return {}; }

    /// The launch sequence; `firstScreen` replaces the splash when set (the runner's --start).
    bool applicationDidFinishLaunching(const std::string& firstScreen = "");
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
