// Decoded pictures: file handling here, the codecs in the platform backend.
#include "eng/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eng/base.h"
#include "eng/files.h"
#include "platform_backend.h"

namespace eng {

// --- Trimmed pictures: the "trIM" chunk ---

namespace {

// The signature, then the header chunk (length, type, 13 bytes, CRC): the chunk after it
// starts here.
constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
constexpr size_t kPieceBytes = 24;
// More pieces than any sheet has, and few enough that checking them pairwise stays cheap.
constexpr uint32_t kMaxPieces = 1024;
constexpr long long kMaxWholePixels = 64ll << 20;
constexpr size_t kMaxChunkHead = kAfterHeader + 8 + 12 + kMaxPieces * kPieceBytes + 4;

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
}

bool overlaps(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

enum class Chunk { None, Read, Broken };

// The layout a PNG's first bytes declare. None for a PNG without the chunk (or any other file);
// Broken, with the reason, for a chunk that is cut short or does not describe pieces of both
// pictures. `head` may be longer than the chunk.
Chunk readLayout(const unsigned char* head, size_t n, ImageLayout& out, std::string& why) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < kAfterHeader + 8 || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        std::memcmp(head + kAfterHeader + 4, "trIM", 4) != 0)
        return Chunk::None;
    const long long storedW = be32(head + 16), storedH = be32(head + 20);
    const uint32_t length = be32(head + kAfterHeader);
    if (length < 12 || (length - 12) % kPieceBytes != 0 || (length - 12) / kPieceBytes > kMaxPieces) {
        why = "a pieces chunk of " + std::to_string(length) + " bytes";
        return Chunk::Broken;
    }
    if (n < kAfterHeader + 8 + length + 4) {
        why = "its pieces chunk is cut short";
        return Chunk::Broken;
    }
    const unsigned char* data = head + kAfterHeader + 8;
    if (crc32(head + kAfterHeader + 4, 4 + length) != be32(data + length)) {
        why = "its pieces chunk is damaged (CRC)";
        return Chunk::Broken;
    }
    const long long wholeW = be32(data), wholeH = be32(data + 4);
    const uint32_t count = be32(data + 8);
    if (count != (length - 12) / kPieceBytes || count == 0) {
        why = "its pieces chunk counts " + std::to_string(count) + " pieces";
        return Chunk::Broken;
    }
    if (wholeW <= 0 || wholeH <= 0 || wholeW * wholeH > kMaxWholePixels) {
        why = "a whole picture of " + std::to_string(wholeW) + "x" + std::to_string(wholeH) + " for " +
              std::to_string(storedW) + "x" + std::to_string(storedH) + " stored";
        return Chunk::Broken;
    }
    ImageLayout layout;
    layout.width = int(wholeW);
    layout.height = int(wholeH);
    layout.pieces.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* p = data + 12 + i * kPieceBytes;
        const long long x = be32(p), y = be32(p + 4), w = be32(p + 8), h = be32(p + 12), sx = be32(p + 16),
                        sy = be32(p + 20);
        if (w <= 0 || h <= 0 || x + w > wholeW || y + h > wholeH || sx + w > storedW || sy + h > storedH) {
            why = "piece " + std::to_string(i) + " lies outside the pictures";
            return Chunk::Broken;
        }
        const ImagePiece piece{int(x), int(y), int(w), int(h), int(sx), int(sy)};
        for (const ImagePiece& q : layout.pieces) {
            if (overlaps(piece.storedX, piece.storedY, piece.width, piece.height, q.storedX, q.storedY, q.width,
                         q.height) ||
                overlaps(piece.x, piece.y, piece.width, piece.height, q.x, q.y, q.width, q.height)) {
                why = "piece " + std::to_string(i) + " overlaps another";
                return Chunk::Broken;
            }
        }
        layout.pieces.push_back(piece);
    }
    out = std::move(layout);
    return Chunk::Read;
}

// The layout of a PNG file, from its first bytes (only those of the chunk are read).
Chunk readFileLayout(const std::string& full, ImageLayout& out, std::string& why) {
    std::FILE* f = Files::openRegularFileStream(full);
    if (!f) return Chunk::None;
    std::vector<unsigned char> head(kAfterHeader + 8);
    size_t n = std::fread(head.data(), 1, head.size(), f);
    if (n == head.size() && std::memcmp(head.data() + kAfterHeader + 4, "trIM", 4) == 0) {
        const size_t whole = std::min<size_t>(kMaxChunkHead, kAfterHeader + 8 + size_t(be32(&head[kAfterHeader])) + 4);
        head.resize(whole);
        n += std::fread(head.data() + n, 1, whole - n, f);
    }
    std::fclose(f);
    return readLayout(head.data(), n, out, why);
}

// A decoded stored picture checked against its layout: the pieces were checked against the
// size in the header, which the data must have kept.
bool fitsLayout(const Image& img, const ImageLayout& layout) {
    for (const ImagePiece& p : layout.pieces)
        if (p.storedX + p.width > img.width || p.storedY + p.height > img.height) return false;
    return true;
}

}  // namespace

Image expandImage(const Image& stored, const ImageLayout& layout) {
    if (!layout.trimmed()) return stored;
    Image whole;
    whole.width = layout.width;
    whole.height = layout.height;
    whole.rgba.assign(size_t(whole.width) * whole.height * 4, 0);
    for (const ImagePiece& p : layout.pieces)
        for (int y = 0; y < p.height; ++y)
            std::memcpy(&whole.rgba[(size_t(p.y + y) * whole.width + p.x) * 4],
                        &stored.rgba[(size_t(p.storedY + y) * stored.width + p.storedX) * 4], size_t(p.width) * 4);
    return whole;
}

// --- Decoding ---

namespace {

std::optional<Image> decodeMemory(const std::string& bytes) {
    if (!platformBackend().decodeImage) {
        log("image: no image decoder (no platform backend)");
        return std::nullopt;
    }
    return platformBackend().decodeImage(bytes);
}

}  // namespace

std::optional<Image> loadImageMemory(const std::string& bytes) {
    ImageLayout layout;
    std::string why;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    if (readLayout(head, std::min(bytes.size(), kMaxChunkHead), layout, why) == Chunk::Broken) {
        log("image: cannot decode (%zu bytes): %s", bytes.size(), why.c_str());
        return std::nullopt;
    }
    auto img = decodeMemory(bytes);
    if (img && !fitsLayout(*img, layout)) {
        log("image: cannot decode (%zu bytes): its pieces lie outside its pixels", bytes.size());
        return std::nullopt;
    }
    if (img && layout.trimmed()) img = expandImage(*img, layout);
    return img;
}

std::optional<Image> loadStoredImageFile(const std::string& path, ImageLayout& layout) {
    const std::string full = Files::fullPathForAsset(path);
    layout = ImageLayout();
    std::string why;
    if (readFileLayout(full, layout, why) == Chunk::Broken) {
        log("image: %s is broken: %s", full.c_str(), why.c_str());
        return std::nullopt;
    }
    std::optional<Image> img;
    if (platformBackend().decodeImageFile) {
        img = platformBackend().decodeImageFile(full);
    } else if (auto bytes = Files::readFile(path)) {
        img = decodeMemory(*bytes);
        if (!img) log("image: %s is broken", full.c_str());
    }
    if (img && !fitsLayout(*img, layout)) {
        log("image: %s is broken: its pieces lie outside its pixels", full.c_str());
        img.reset();
    }
    if (!img) layout = ImageLayout();
    return img;
}

std::optional<Image> loadImageFile(const std::string& path) {
    ImageLayout layout;
    auto img = loadStoredImageFile(path, layout);
    if (img && layout.trimmed()) img = expandImage(*img, layout);
    return img;
}

bool readImageHeader(const std::string& path, int& width, int& height, int* storedWidth, int* storedHeight) {
    const std::string full = Files::fullPathForAsset(path);
    if (!platformBackend().readImageHeader || !platformBackend().readImageHeader(full, width, height)) return false;
    if (storedWidth) *storedWidth = width;
    if (storedHeight) *storedHeight = height;
    ImageLayout layout;
    std::string why;
    switch (readFileLayout(full, layout, why)) {
        case Chunk::None:
            return true;
        case Chunk::Read:
            width = layout.width;
            height = layout.height;
            return true;
        case Chunk::Broken:
            break;
    }
    // Decoded where it is asked for, which reports it.
    return false;
}

std::string encodePNG(const Image& image) {
    if (!image.valid()) {
        log("image: cannot encode a %dx%d image with %zu bytes of pixels", image.width, image.height,
            image.rgba.size());
        return "";
    }
    if (!platformBackend().encodePNG) {
        log("image: no PNG encoder (no platform backend)");
        return "";
    }
    return platformBackend().encodePNG(image);
}

bool savePNG(const Image& image, const std::string& path) {
    std::string png = encodePNG(image);
    if (png.empty()) return false;
    return Files::writeFileAtomic(path, png);
}

// --- Text, through the backend's rasteriser ---

namespace text {

bool measure(const std::string& utf8, const Style& style, int& width, int& height) {
    return platformBackend().measureText && platformBackend().measureText(utf8, style, width, height);
}

bool rasterise(const std::string& utf8, const Style& style, Bitmap& out) {
    return platformBackend().rasteriseText && platformBackend().rasteriseText(utf8, style, out);
}

void closeFonts() {
    if (platformBackend().closeFonts) platformBackend().closeFonts();
}

}  // namespace text

}  // namespace eng
