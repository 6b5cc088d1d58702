// The SDL platform: the desktop window with SDL's accelerated renderer (drawing through the
// same Renderer code path as the headless software renderer of renderer.h), and the image
// codecs, font rasteriser, audio device and message boxes the engine core uses. These live in
// the `eng_sdl` library; everything else of the engine runs without SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eng/renderer.h"

namespace eng {

/// Makes SDL the engine's platform: pictures, fonts, the audio device and message boxes. Call
/// once at start-up, before anything is loaded; without it pictures and fonts fail (logged),
/// sound is silent and message boxes are only recorded.
void useSdlPlatform();
/// Closes what the platform holds (open fonts, SDL's subsystems) and takes it out of the
/// engine. Call once at exit, after the window and the audio have ended.
void endSdlPlatform();
/// The app's own program shows each system message box in a process of its own, so the frame
/// loop goes on under it. Call first thing in main: when these arguments ask for a box, it is
/// shown, and the process ends once it is closed; otherwise returns false.
bool runMessageBoxProcess(int argc, char** argv);

// A desktop window and its event pump.
class Window {
public:
    static std::unique_ptr<Window> open(const std::string& title, int w, int h);
    virtual ~Window() = default;
    virtual RenderBackend* backend() = 0;
    /// Handles pending events: mouse as one finger, Escape and Backspace as the back key,
    /// resizes, close. Returns false once the window was closed.
    virtual bool pumpEvents() = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

}  // namespace eng
