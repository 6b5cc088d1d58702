#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#if __has_include(<png.h>)
#include <png.h>
#define PIMMY_DIRECT_PNG 1
#else
#define PIMMY_DIRECT_PNG 0
#endif

#include "backend/sdl_platform.h"
#include "eng/base.h"
#include "eng/files.h"
#include "eng/image.h"

namespace eng {

namespace {
// Pictures larger than this are refused rather than allocated.
constexpr long long kMaxPixels = 64ll << 20;

// --- An SDL_RWops that appends to a string, so PNG bytes never touch a half-written file ---

Sint64 stringSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 stringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<std::string*>(rw->hidden.unknown.data1);
    Sint64 pos = static_cast<Sint64>(reinterpret_cast<intptr_t>(rw->hidden.unknown.data2));
    if (whence == RW_SEEK_SET)
        pos = offset;
    else if (whence == RW_SEEK_CUR)
        pos += offset;
    else
        pos = static_cast<Sint64>(s->size()) + offset;
    if (pos < 0) return -1;
    rw->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(pos));
    return pos;
}
size_t stringRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
size_t stringWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* s = static_cast<std::string*>(rw->hidden.unknown.data1);
    size_t pos = static_cast<size_t>(reinterpret_cast<intptr_t>(rw->hidden.unknown.data2));
    size_t len = size * num;
    if (s->size() < pos + len) s->resize(pos + len);
    std::memcpy(&(*s)[pos], ptr, len);
    rw->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(pos + len));
    return num;
}
int stringClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* writeToString(std::string* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = stringSize;
    rw->seek = stringSeek;
    rw->read = stringRead;
    rw->write = stringWrite;
    rw->close = stringClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = out;
    rw->hidden.unknown.data2 = nullptr;
    return rw;
}
}  // namespace

// --- Decoding ---

namespace {

// Refuses a size before anything is allocated for it.
bool usableSize(long long w, long long h) {
    if (w > 0 && h > 0 && w * h <= kMaxPixels) return true;
    log("image: unusable size %lldx%lld", w, h);
    return false;
}

bool isPNG(const void* head, size_t n) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(head, kSignature, 8) == 0;
}

#if PIMMY_DIRECT_PNG
// PNGs are decoded by libpng straight into the image's own rows: no copy of the file, no
// converted surface, no row copy. Every kind of PNG comes out as 8-bit straight RGBA.
struct PngSource {
    std::FILE* file = nullptr;
    const unsigned char* bytes = nullptr;
    size_t size = 0, at = 0;  // size: of the file too
};

// Deflate packs at most 1032 bytes into one, so a picture whose rows need more than that many
// times the bytes present cannot be whole: it is refused before its pixels are allocated.
constexpr unsigned long long kMaxDeflateRatio = 1032;

bool dataCanHold(png_structp png, png_infop info, png_uint_32 w, png_uint_32 h, size_t size) {
    const unsigned long long bits = (unsigned long long)png_get_channels(png, info) * png_get_bit_depth(png, info);
    const unsigned long long rowBytes = (w * bits + 7) / 8 + 1;  // with its filter byte
    return rowBytes * h <= (size + 64) * kMaxDeflateRatio;
}

void readPng(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->file) {
        if (std::fread(out, 1, n, src->file) != n) png_error(png, "file ends early");
        return;
    }
    if (n > src->size - src->at) png_error(png, "data ends early");
    std::memcpy(out, src->bytes + src->at, n);
    src->at += n;
}

void pngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Only plain data crosses the jump: the image and its rows are made before it and owned here.
bool decodePngInto(PngSource& src, Image& img, std::string& why) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        why = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    volatile bool ok = false;  // read after a jump back
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &src, readPng);
        png_read_info(png, info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, colorType = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
        const bool usable = usableSize(w, h);
        if (usable && !dataCanHold(png, info, w, h, src.size)) {
            why = "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                  std::to_string(src.size) + " bytes can hold";
        } else if (usable) {
            png_set_expand(png);  // palette and low-bit grey to 8 bits, transparency to alpha
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected pixel layout");
            img.width = int(w);
            img.height = int(h);
            img.rgba.resize(size_t(w) * h * 4);
            rows.resize(h);
            for (png_uint_32 y = 0; y < h; ++y) rows[y] = img.rgba.data() + size_t(y) * w * 4;
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            ok = true;
        } else {
            why = "unusable size";
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) img = Image();
    return ok;
}
#endif

// The size a PNG or JPEG stream declares, read from its header without decoding (the stream is
// left where it was). False for any other format, or when no size can be read.
bool declaredSize(SDL_RWops* rw, long long& w, long long& h) {
    const Sint64 start = SDL_RWtell(rw);
    unsigned char b[24] = {};
    bool found = false;
    if (SDL_RWread(rw, b, 1, 24) == 24 && isPNG(b, 8) && std::memcmp(b + 12, "IHDR", 4) == 0) {
        w = (long long)b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19];
        h = (long long)b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23];
        found = true;
    } else if (b[0] == 0xFF && b[1] == 0xD8) {
        // JPEG: walk the marker segments to the frame header (SOF0..SOF15 but DHT, JPG, DAC).
        SDL_RWseek(rw, start + 2, RW_SEEK_SET);
        for (int segments = 0; segments < 1000 && !found; ++segments) {
            unsigned char m[4];
            if (SDL_RWread(rw, m, 1, 4) != 4 || m[0] != 0xFF) break;
            const int marker = m[1], length = m[2] << 8 | m[3];
            if (length < 2) break;
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                unsigned char f[5];
                if (SDL_RWread(rw, f, 1, 5) != 5) break;
                h = f[1] << 8 | f[2];
                w = f[3] << 8 | f[4];
                found = true;
            } else if (SDL_RWseek(rw, length - 2, RW_SEEK_CUR) < 0) {
                break;
            }
        }
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return found;
}

// The decoder of JPEGs (and of PNGs where libpng is not at hand), over any stream. Only the
// formats the app uses are decoded, and only once the size they declare is one to allocate.
std::optional<Image> decodeWithSdl(SDL_RWops* rw, size_t byteCount) {
    long long declaredW = 0, declaredH = 0;
    if (rw && !declaredSize(rw, declaredW, declaredH)) {
        log("image: cannot decode (%zu bytes): not a PNG or JPEG picture with a readable size", byteCount);
        SDL_RWclose(rw);
        return std::nullopt;
    }
    if (rw && !usableSize(declaredW, declaredH)) {
        SDL_RWclose(rw);
        return std::nullopt;
    }
    // Every 8 x 8 block takes at least a bit of data, so few bytes cannot make many pixels.
    if (rw && (unsigned long long)(declaredW * declaredH) > (byteCount + 1024ull) * 512) {
        log("image: cannot decode (%zu bytes): it declares %lldx%lld pixels, more than its data can hold",
            byteCount, declaredW, declaredH);
        SDL_RWclose(rw);
        return std::nullopt;
    }
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        log("image: cannot decode (%zu bytes): %s", byteCount, IMG_GetError());
        return std::nullopt;
    }
    if (!usableSize(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    // Most decoders already give RGBA bytes; only the others are converted.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            log("image: cannot convert to RGBA: %s", SDL_GetError());
            return std::nullopt;
        }
    }
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    const size_t row = static_cast<size_t>(img.width) * 4;
    SDL_LockSurface(rgba);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    if (size_t(rgba->pitch) == row) {
        img.rgba.assign(px, px + row * img.height);
    } else {
        img.rgba.resize(row * img.height);
        for (int y = 0; y < img.height; ++y)
            std::memcpy(&img.rgba[y * row], px + static_cast<size_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace

std::optional<Image> sdlDecodeImage(const std::string& bytes) {
    if (bytes.empty()) {
        log("image: no data to decode");
        return std::nullopt;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        log("image: data too large (%zu bytes)", bytes.size());
        return std::nullopt;
    }
#if PIMMY_DIRECT_PNG
    if (isPNG(bytes.data(), bytes.size())) {
        PngSource src;
        src.bytes = reinterpret_cast<const unsigned char*>(bytes.data());
        src.size = bytes.size();
        Image img;
        std::string why;
        if (decodePngInto(src, img, why)) return img;
        log("image: cannot decode (%zu bytes): %s", bytes.size(), why.c_str());
        return std::nullopt;
    }
#endif
    return decodeWithSdl(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), bytes.size());
}

std::optional<Image> sdlDecodeImageFile(const std::string& full) {
    // Read where it lies: the file is streamed to the decoder, never copied whole first.
    std::FILE* f = full.empty() ? nullptr : Files::openRegularFileStream(full);
    if (!f) return std::nullopt;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0) {
        std::fclose(f);
        return std::nullopt;
    }
    if (st.st_size == 0) {
        log("image: no data to decode");
        log("image: %s is broken", full.c_str());
        std::fclose(f);
        return std::nullopt;
    }
    std::optional<Image> img;
    unsigned char head[8] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
#if PIMMY_DIRECT_PNG
    if (isPNG(head, got)) {
        PngSource src;
        src.file = f;
        src.size = size_t(st.st_size);
        img.emplace();
        std::string why;
        if (!decodePngInto(src, *img, why)) {
            log("image: cannot decode (%lld bytes): %s", static_cast<long long>(st.st_size), why.c_str());
            img.reset();
        }
        std::fclose(f);
    } else
#endif
    {
        (void)got;
        // SDL closes the file with the stream.
        img = decodeWithSdl(SDL_RWFromFP(f, SDL_TRUE), size_t(st.st_size));
    }
    if (!img) log("image: %s is broken", full.c_str());
    return img;
}

bool sdlReadImageHeader(const std::string& full, int& width, int& height) {
#if PIMMY_DIRECT_PNG
    std::FILE* f = Files::openRegularFileStream(full);
    if (!f) return false;
    // Signature, then the IHDR chunk: length, type, width and height big-endian.
    unsigned char head[24];
    const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!whole || !isPNG(head, 8) || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || (long long)w * h > kMaxPixels) return false;
    width = int(w);
    height = int(h);
    return true;
#else
    (void)full;
    (void)width;
    (void)height;
    return false;
#endif
}

std::string sdlEncodePNG(const Image& image) {
    // SDL only reads the pixels; the cast is for its C signature.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("image: cannot wrap pixels: %s", SDL_GetError());
        return "";
    }
    std::string png;
    SDL_RWops* rw = writeToString(&png);
    int rc = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log("image: cannot encode PNG: %s", IMG_GetError());
        return "";
    }
    return png;
}

}  // namespace eng
