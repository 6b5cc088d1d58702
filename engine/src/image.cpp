// Decoded pictures: file handling here, the codecs in the platform backend.
#include "eng/image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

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

uint32_t chunkCrc(const unsigned char* p, size_t n) {
    return uint32_t(::crc32(::crc32(0, nullptr, 0), p, uInt(n)));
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
    if (chunkCrc(head + kAfterHeader + 4, 4 + length) != be32(data + length)) {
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

// --- Pictures in segments: the "spLT" chunk ---
//
// Its body: the number of segments, then each one's first row and the offset of its deflate
// data in the joined IDAT data (big-endian 32-bit numbers). Segment 0 starts at row 0 right
// after the stream's 2-byte header; each ends at a byte-aligned block boundary where the next
// begins, the last with the stream's final block and its checksum after it.

namespace {

// Below this many rows a picture decodes whole: splitting it saves less than the threads cost.
constexpr int kSegmentedMinRows = 256;
constexpr uint32_t kMaxSegments = 64;
// Far above any picture of ours; a larger file is read as a stream by the whole-file decoder.
constexpr long kMaxSegmentedFileBytes = 64l << 20;
// Deflate packs at most 1032 bytes into one: rows that need more than that many times the data
// present cannot all be there, so their pixels are not allocated.
constexpr unsigned long long kMaxDeflateRatio = 1032;

// Whether the chunks before the image data hold a segment table: only their heads are read, so
// a file without one (most pictures) costs a few small reads, not a second read of all of it.
bool listsSegments(std::FILE* f) {
    unsigned char head[8];
    if (std::fread(head, 1, 8, f) != 8) return false;  // the signature, checked with the rest
    for (int chunk = 0; chunk < 64; ++chunk) {
        if (std::fread(head, 1, 8, f) != 8) return false;
        if (std::memcmp(head + 4, "spLT", 4) == 0) return true;
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0) return false;
        const uint32_t length = be32(head);
        if (length > 0x7fffffffu - 4 || std::fseek(f, long(length) + 4, SEEK_CUR) != 0) return false;
    }
    return false;
}

// The whole of a file that lists segments; false for any other.
bool readSegmentedFile(const std::string& full, std::string& out) {
    std::FILE* f = Files::openRegularFileStream(full);
    if (!f) return false;
    if (!listsSegments(f)) {
        std::fclose(f);
        return false;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bool ok = size > 0 && size <= kMaxSegmentedFileBytes;
    if (ok) {
        out.resize(size_t(size));
        ok = std::fread(&out[0], 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

int channelsOf(int colorType) {
    switch (colorType) {
        case 0: return 1;  // grey
        case 2: return 3;  // RGB
        case 3: return 1;  // palette index
        case 4: return 2;  // grey + alpha
        case 6: return 4;  // RGBA
        default: return 0;
    }
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes a row's filter in place; `above` is the row before it, unfiltered (null: none may be read).
bool unfilter(int filter, uint8_t* row, const uint8_t* above, size_t n, int bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
            return true;
        case 2:
            if (!above) return false;
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        case 3:
            if (!above) return false;
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + ((i >= size_t(bpp) ? row[i - bpp] : 0) + above[i]) / 2);
            return true;
        case 4:
            if (!above) return false;
            for (size_t i = 0; i < n; ++i) {
                const int a = i >= size_t(bpp) ? row[i - bpp] : 0, c = i >= size_t(bpp) ? above[i - bpp] : 0;
                row[i] = uint8_t(row[i] + paeth(a, above[i], c));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

SegmentedDecode::~SegmentedDecode() = default;

std::unique_ptr<SegmentedDecode> SegmentedDecode::open(const std::string& fullPath) {
    std::string file;
    if (!readSegmentedFile(fullPath, file)) return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < kAfterHeader || std::memcmp(bytes, kSignature, 8) != 0) return nullptr;

    std::unique_ptr<SegmentedDecode> d(new SegmentedDecode);
    d->fullPath_ = fullPath;
    const unsigned char* ihdr = nullptr;
    const unsigned char* table = nullptr;
    size_t tableLength = 0;
    bool sawData = false, dataEnded = false, sawEnd = false, hasAlphaTable = false;
    uint8_t alphas[256];
    size_t alphaCount = 0;
    size_t at = 8;
    // Every chunk to the end, each whole and with its right CRC: a fault anywhere sends the file
    // to the whole-file decoder, which reports it as it always has.
    while (!sawEnd) {
        if (file.size() - at < 12) return nullptr;
        const uint32_t length = be32(bytes + at);
        if (length > file.size() - at - 12) return nullptr;
        const unsigned char* type = bytes + at + 4;
        const unsigned char* body = type + 4;
        if (chunkCrc(type, 4 + length) != be32(body + length)) return nullptr;
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (at == 8) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return nullptr;
            ihdr = body;
        } else if (isData) {
            if (dataEnded) return nullptr;
            sawData = true;
            d->data_.append(reinterpret_cast<const char*>(body), length);
        } else {
            if (sawData) dataEnded = true;
            if (std::memcmp(type, "IEND", 4) == 0) {
                sawEnd = true;
            } else if (std::memcmp(type, "spLT", 4) == 0) {
                if (sawData || table) return nullptr;
                table = body;
                tableLength = length;
            } else if (std::memcmp(type, "PLTE", 4) == 0) {
                if (sawData || d->paletteSize_ || length % 3 || length == 0 || length > 768) return nullptr;
                d->paletteSize_ = int(length / 3);
                for (int i = 0; i < d->paletteSize_; ++i)
                    for (int k = 0; k < 3; ++k) d->palette_[i][k] = body[i * 3 + k];
            } else if (std::memcmp(type, "tRNS", 4) == 0) {
                if (sawData || hasAlphaTable || length > 256) return nullptr;
                hasAlphaTable = true;
                alphaCount = length;
                std::memcpy(alphas, body, length);
            } else if (!(type[0] & 0x20)) {
                return nullptr;  // a critical chunk this reader does not know
            }
        }
        at += 12 + size_t(length);
    }
    if (!table || !sawData) return nullptr;

    const long long w = be32(ihdr), h = be32(ihdr + 4);
    const int depth = ihdr[8], colorType = ihdr[9];
    d->channels_ = channelsOf(colorType);
    d->colorType_ = colorType;
    // 8-bit, not interlaced, of a size to hold; a colour key (tRNS of grey or RGB) is left to
    // the whole-file decoder.
    if (depth != 8 || d->channels_ == 0 || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0 || w <= 0 ||
        h < kSegmentedMinRows || w * h > kMaxWholePixels || (hasAlphaTable && colorType != 3) ||
        (colorType == 3 && !d->paletteSize_))
        return nullptr;
    if (colorType == 3) {
        if (alphaCount > size_t(d->paletteSize_)) return nullptr;
        for (int i = 0; i < d->paletteSize_; ++i) d->palette_[i][3] = size_t(i) < alphaCount ? alphas[i] : 255;
    }

    if ((unsigned long long)(w * d->channels_ + 1) * h > (d->data_.size() + 64) * kMaxDeflateRatio) return nullptr;
    // The stream's header (deflate, no preset dictionary), then the table.
    if (d->data_.size() < 2 + 4) return nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(d->data_.data());
    if ((data[0] & 0x0f) != 8 || (data[0] >> 4) > 7 || (data[1] & 0x20) || (data[0] * 256 + data[1]) % 31) return nullptr;
    if (tableLength < 4 || (tableLength - 4) % 8) return nullptr;
    const uint32_t count = be32(table);
    if (count < 2 || count > kMaxSegments || count != (tableLength - 4) / 8) return nullptr;
    const size_t end = d->data_.size() - 4;  // the checksum follows the last segment
    for (uint32_t i = 0; i < count; ++i) {
        Segment s;
        s.firstRow = int(be32(table + 4 + i * 8));
        s.offset = be32(table + 8 + i * 8);
        if (i == 0 ? (s.firstRow != 0 || s.offset != 2)
                   : (s.firstRow <= d->segments_.back().firstRow || s.offset <= d->segments_.back().offset))
            return nullptr;
        if (s.firstRow >= h || s.offset >= end) return nullptr;
        d->segments_.push_back(s);
    }
    for (size_t i = 0; i < count; ++i) {
        Segment& s = d->segments_[i];
        const bool last = i + 1 == count;
        s.rows = int((last ? h : d->segments_[i + 1].firstRow) - s.firstRow);
        s.bytes = (last ? end : d->segments_[i + 1].offset) - s.offset;
    }

    ImageLayout layout;
    std::string why;
    if (readLayout(bytes, std::min(file.size(), kMaxChunkHead), layout, why) == Chunk::Broken) return nullptr;
    d->layout_ = std::move(layout);
    d->image_.width = int(w);
    d->image_.height = int(h);
    d->image_.rgba.resize(size_t(w) * size_t(h) * 4);
    if (!fitsLayout(d->image_, d->layout_)) return nullptr;
    return d;
}

bool SegmentedDecode::decodeSegment(size_t i) {
    Segment& s = segments_[i];
    const bool last = i + 1 == segments_.size();
    const int bpp = channels_;
    const size_t rowBytes = size_t(image_.width) * bpp;
    std::vector<uint8_t> rows(2 * (rowBytes + 1));
    uint8_t* cur = rows.data();
    uint8_t* above = nullptr;

    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(&data_[s.offset]);
    z.avail_in = uInt(s.bytes);
    bool ended = false, ok = true;
    uint32_t adler = adler32(0, nullptr, 0);
    for (int r = 0; r < s.rows && ok; ++r) {
        z.next_out = cur;
        z.avail_out = uInt(rowBytes + 1);
        // Block by block, so the end of the segment is seen where it falls.
        while (z.avail_out && !ended) {
            const int rc = inflate(&z, Z_BLOCK);
            if (rc == Z_STREAM_END) ended = true;
            else if (rc != Z_OK) break;
        }
        if (z.avail_out) {
            ok = false;
            break;
        }
        adler = adler32(adler, cur, uInt(rowBytes + 1));
        uint8_t* row = cur + 1;
        // A segment's first row reads no row above: it has to stand alone.
        if (!unfilter(cur[0], row, above, rowBytes, bpp)) {
            ok = false;
            break;
        }
        uint8_t* out = &image_.rgba[size_t(s.firstRow + r) * image_.width * 4];
        switch (colorType_) {
            case 6:
                std::memcpy(out, row, rowBytes);
                break;
            case 2:
                for (int x = 0; x < image_.width; ++x, out += 4, row += 3)
                    out[0] = row[0], out[1] = row[1], out[2] = row[2], out[3] = 255;
                break;
            case 0:
                for (int x = 0; x < image_.width; ++x, out += 4) out[0] = out[1] = out[2] = row[x], out[3] = 255;
                break;
            case 4:
                for (int x = 0; x < image_.width; ++x, out += 4, row += 2)
                    out[0] = out[1] = out[2] = row[0], out[3] = row[1];
                break;
            case 3:
                for (int x = 0; x < image_.width; ++x, out += 4) {
                    if (row[x] >= paletteSize_) {
                        ok = false;
                        break;
                    }
                    std::memcpy(out, palette_[row[x]], 4);
                }
                break;
        }
        above = cur + 1;
        cur = cur == rows.data() ? rows.data() + rowBytes + 1 : rows.data();
    }
    // Its rows and nothing more: every byte of it used, ending at a byte-aligned block boundary
    // (the next segment starts there), the stream's last block only in the last segment.
    if (ok && !ended && (z.avail_in || last)) {
        uint8_t extra;
        z.next_out = &extra;
        z.avail_out = 1;
        // Z_OK means progress, so this ends: at the stream's end, a byte too many, or (but in
        // the last segment, whose final block may still have to be closed) no byte left.
        for (;;) {
            const int rc = inflate(&z, Z_BLOCK);
            if (rc == Z_STREAM_END) ended = true;
            if (rc != Z_OK || !z.avail_out || (!z.avail_in && !last)) break;
        }
        ok = z.avail_out == 1;
    }
    if (ok) ok = z.avail_in == 0 && (last ? ended : (!ended && (z.data_type & 128) && (z.data_type & 7) == 0 &&
                                                       !(z.data_type & 64)));
    inflateEnd(&z);
    s.adler = adler;
    s.ok = ok;
    return ok;
}

std::optional<Image> SegmentedDecode::finish(ImageLayout& layout) {
    uint32_t adler = adler32(0, nullptr, 0);
    for (const Segment& s : segments_) {
        if (!s.ok) return std::nullopt;
        adler = uint32_t(adler32_combine(adler, s.adler, z_off_t(s.rows) * (z_off_t(image_.width) * channels_ + 1)));
    }
    if (adler != be32(reinterpret_cast<const unsigned char*>(data_.data()) + data_.size() - 4)) return std::nullopt;
    layout = std::move(layout_);
    return std::move(image_);
}

std::optional<Image> SegmentedDecode::finishOrDecodeWhole(ImageLayout& layout) {
    if (auto img = finish(layout)) return img;
    // The whole-file decoder reports real damage as it always has.
    log("image: %s: its segments do not decode; decoded whole", fullPath_.c_str());
    return loadStoredImageFile(fullPath_, layout);
}

std::optional<Image> loadSegmentedImageFile(const std::string& path, ImageLayout& layout) {
    const std::string full = Files::fullPathForAsset(path);
    auto d = SegmentedDecode::open(full);
    if (!d) return loadStoredImageFile(full, layout);
    bool ok = true;
    for (size_t i = 0; i < d->segments() && ok; ++i) ok = d->decodeSegment(i);
    return d->finishOrDecodeWhole(layout);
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

// An empty string means failure, and savePNG relies on that.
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

// Encoding comes first, so a failed encode never touches the file at path.
bool savePNG(const Image& image, const std::string& path) {
    std::string png = encodePNG(image);
    if (png.empty()) return false;
    return Files::writeFileAtomic(path, png);
}

// --- Text, through the backend's rasteriser ---

namespace text {

// Without the hook this returns false and leaves width and height as they were, so callers should
// give them starting values.
bool measure(const std::string& utf8, const Style& style, int& width, int& height) {
    return platformBackend().measureText && platformBackend().measureText(utf8, style, width, height);
}

// False without the hook, with out left unchanged.
bool rasterise(const std::string& utf8, const Style& style, Bitmap& out) {
    return platformBackend().rasteriseText && platformBackend().rasteriseText(utf8, style, out);
}

void closeFonts() {
    if (platformBackend().closeFonts) platformBackend().closeFonts();
}

}  // namespace text

}  // namespace eng
