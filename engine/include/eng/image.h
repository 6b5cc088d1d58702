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

/// A rectangle of a trimmed picture (in whole-picture pixels) and where its pixels lie in the
/// stored picture.
struct ImagePiece {
    int x = 0, y = 0, width = 0, height = 0;
    int storedX = 0, storedY = 0;
};

/// How a PNG stores its picture. A trimmed PNG keeps only the boxes of its picture that are not
/// fully transparent, packed into a smaller picture, and says in a private "trIM" chunk (right
/// after its header, skipped by other readers) the whole picture's size and its pieces. Every
/// pixel outside the pieces is fully transparent. No pieces: the PNG is the whole picture.
struct ImageLayout {
    int width = 0, height = 0;  // of the whole picture
    std::vector<ImagePiece> pieces;
    bool trimmed() const { return !pieces.empty(); }
};

/// Decodes an image file (absolute path or asset name) into the whole picture, a trimmed one
/// expanded; nullopt (logged) if it is broken.
std::optional<Image> loadImageFile(const std::string& path);
/// Decodes an image file as it is stored: a trimmed picture stays packed and its pieces go to
/// `layout` (no pieces for any other picture). A malformed chunk is a broken picture.
std::optional<Image> loadStoredImageFile(const std::string& path, ImageLayout& layout);
/// The size of a PNG file's whole picture from its first bytes, without decoding it (and, when
/// asked for, the size it is stored at); false for other files, broken headers or pieces, and
/// where PNGs cannot be decoded off the main thread. loadImageFile of such a file may run on
/// any thread.
bool readImageHeader(const std::string& path, int& width, int& height, int* storedWidth = nullptr,
                     int* storedHeight = nullptr);
/// Decodes image bytes (PNG, JPEG, ...) into the whole picture; nullopt (logged) if they are broken.
std::optional<Image> loadImageMemory(const std::string& bytes);
/// The whole picture of a stored one and its layout: the pieces copied to their places, the
/// rest transparent.
Image expandImage(const Image& stored, const ImageLayout& layout);
/// Encodes as PNG and replaces `path` atomically. False (logged) on failure.
bool savePNG(const Image& image, const std::string& path);
/// The PNG encoding of the image, or an empty string on failure.
std::string encodePNG(const Image& image);

}  // namespace eng
