// The desktop window with SDL's accelerated renderer. It draws through the same Renderer code
// path as the headless software renderer (renderer.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eng/renderer.h"

namespace eng {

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
