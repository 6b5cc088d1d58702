// Decoded pictures as plain RGBA bytes, for code that reads or writes pixels itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

/// width x height pixels, 4 bytes each (R, G, B, straight alpha), rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// True if the size and the pixel buffer agree.
    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
    }
};

/// Decodes an image file (absolute path or asset name); nullopt (logged) if it is broken.
std::optional<Image> loadImageFile(const std::string& path);
/// The size of a PNG file from its header, without decoding it; false for other files, broken
/// headers, and where PNGs cannot be decoded off the main thread. loadImageFile of such a file
/// may run on any thread.
bool readImageHeader(const std::string& path, int& width, int& height);
/// Decodes image bytes (PNG, JPEG, ...); nullopt (logged) if they are broken.
std::optional<Image> loadImageMemory(const std::string& bytes);
/// Encodes as PNG and replaces `path` atomically. False (logged) on failure.
bool savePNG(const Image& image, const std::string& path);
/// The PNG encoding of the image, or an empty string on failure.
std::string encodePNG(const Image& image);

}  // namespace eng
