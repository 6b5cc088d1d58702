#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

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

std::optional<Image> sdlDecodeImage(const std::string& bytes) {
    if (bytes.empty()) {
        log("image: no data to decode");
        return std::nullopt;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        log("image: data too large (%zu bytes)", bytes.size());
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        log("image: cannot decode (%zu bytes): %s", bytes.size(), IMG_GetError());
        return std::nullopt;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || static_cast<long long>(loaded->w) * loaded->h > kMaxPixels) {
        log("image: unusable size %dx%d", loaded->w, loaded->h);
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("image: cannot convert to RGBA: %s", SDL_GetError());
        return std::nullopt;
    }
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    const size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[y * row],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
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
