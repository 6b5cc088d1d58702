// The SDL pieces that useSdlPlatform() lends the engine core (see platform_backend.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "eng/audio.h"
#include "eng/image.h"
#include "text_raster.h"

namespace eng {

// image_sdl.cpp: SDL2_image
std::optional<Image> sdlDecodeImage(const std::string& bytes);
std::optional<Image> sdlDecodeImageFile(const std::string& fullPath);
bool sdlReadImageHeader(const std::string& fullPath, int& width, int& height);
std::string sdlEncodePNG(const Image& image);

// ttf_sdl.cpp: SDL2_ttf
namespace text {
bool sdlMeasure(const std::string& utf8, const Style& style, int& width, int& height);
bool sdlRasterise(const std::string& utf8, const Style& style, Bitmap& out);
void sdlCloseFonts();
}  // namespace text

// audio_sdl.cpp: SDL2_mixer, or null (logged) when no audio device can be opened
std::unique_ptr<Audio> sdlOpenAudio();

// message_box_sdl.cpp
bool sdlShowMessageBox(const std::string& title, const std::string& text);
// Closes the boxes still shown.
void sdlCloseMessageBoxes();

}  // namespace eng
