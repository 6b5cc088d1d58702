// What the platform backend lends the engine core: image codecs, the font rasteriser, the audio
// device and system message boxes. The core runs without one (pictures and fonts fail with a
// log line, sound is silent, message boxes are only recorded); the SDL backend fills it in
// when the app calls eng::useSdlPlatform().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "eng/audio.h"
#include "eng/image.h"
#include "text_raster.h"

namespace eng {

struct PlatformBackend {
    const char* name = "none";
    /// Decodes PNG, JPEG, ... bytes into RGBA; nullopt (logged) when they are broken.
    std::optional<Image> (*decodeImage)(const std::string& bytes) = nullptr;
    /// PNG bytes of a valid image, or "" (logged) on failure.
    std::string (*encodePNG)(const Image& image) = nullptr;
    bool (*measureText)(const std::string& utf8, const text::Style& style, int& width, int& height) = nullptr;
    bool (*rasteriseText)(const std::string& utf8, const text::Style& style, text::Bitmap& out) = nullptr;
    void (*closeFonts)() = nullptr;
    /// The audio device's backend, or null (logged) when none can be opened.
    std::unique_ptr<Audio> (*openAudioDevice)() = nullptr;
    /// Shows a modal information box; false if none could be shown.
    bool (*showMessageBox)(const std::string& title, const std::string& text) = nullptr;
};

/// The backend in use (all null until one is installed).
PlatformBackend& platformBackend();

}  // namespace eng
