// Decoded pictures as plain RGBA bytes, for code that reads or writes pixels itself.
#pragma once

#include <cstdint>
#include <memory>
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
/// A large PNG whose image data is written as segments of whole rows that inflate on their own
/// (each ends with a full flush; its first row's filter reads no row above), listed in a private
/// "spLT" chunk before the data: its segments decode on several threads at once into one
/// picture, exactly the pixels of the whole-file decoder.
class SegmentedDecode {
public:
    /// The file's segments, read and checked (chunk CRCs, the table, the stream's header); null
    /// for a file without them, a small picture, a kind this reader does not take, or any fault:
    /// such a file is decoded whole.
    static std::unique_ptr<SegmentedDecode> open(const std::string& fullPath);
    ~SegmentedDecode();
    size_t segments() const { return segments_.size(); }
    /// Inflates segment `i` into its rows and undoes their filters; false when its data is not
    /// exactly its rows. Each segment once, on any thread, the segments at the same time.
    bool decodeSegment(size_t i);
    /// Once every segment is decoded: the picture as stored and its layout (as
    /// loadStoredImageFile gives them), or nullopt when a segment or the stream's checksum was
    /// wrong, and the file is to be decoded whole.
    std::optional<Image> finish(ImageLayout& layout);
    /// finish, or (logged) the whole-file decoder's picture when the segments were wrong.
    std::optional<Image> finishOrDecodeWhole(ImageLayout& layout);

private:
    struct Segment {
        int firstRow = 0, rows = 0;
        size_t offset = 0, bytes = 0;  // in the joined image data
        uint32_t adler = 0;
        bool ok = false;
    };
    SegmentedDecode() = default;
    std::string fullPath_;
    std::string data_;  // the image data of every IDAT chunk, joined
    int colorType_ = 0, channels_ = 0;
    uint8_t palette_[256][4] = {};
    int paletteSize_ = 0;
    Image image_;
    ImageLayout layout_;
    std::vector<Segment> segments_;
};

/// The stored picture of a PNG in segments, decoded one segment after another through
/// SegmentedDecode, or whole as loadStoredImageFile does when it has none or they are wrong.
std::optional<Image> loadSegmentedImageFile(const std::string& path, ImageLayout& layout);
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
