// Decoding the generator's pictures in tests: an asset by path, made once per run and read
// back as straight-alpha pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kit.h"

namespace ag::pictures {

// Turns an asset path into decoded pixels that tests can probe. picture() looks the path up in the
// registry, runs the asset's make(), and passes the bytes to decodePng(), which has cairo read
// them through readBytes(). The result stays in a map for the rest of the run. An unknown path or
// a failed decode yields an empty 0 by 0 Picture rather than an error.
inline const Asset* findAsset(const std::string& path) {
    for (const Asset& a : Registry::instance().assets())
        if (a.path == path) return &a;
    return nullptr;
}

// A decoded picture, straight (not premultiplied) alpha 0..255 by pixel.
struct Picture {
    int w = 0, h = 0;
    // Rows top to bottom without padding, in cairo's premultiplied form; colour() does the
    // division by alpha.
    std::vector<uint32_t> argb;
    int alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return argb[static_cast<size_t>(y) * w + x] >> 24;
    }
    // Undoes the premultiplying: 0x80400000 has alpha 128 and stored red 64, so red comes back as
    // 64/128 = 0.5. Unlike alpha(), it needs x and y inside the picture.
    Colour colour(int x, int y) const {
        uint32_t v = argb[static_cast<size_t>(y) * w + x];
        double a = (v >> 24) / 255.0;
        if (a <= 0) return {0, 0, 0, 0};
        return {((v >> 16) & 255) / 255.0 / a, ((v >> 8) & 255) / 255.0 / a, (v & 255) / 255.0 / a, a};
    }
};

struct ReadState {
    const std::string* bytes;
    size_t at;
};

// Cairo wants exactly the length it asked for, so a request past the end is an error, not a short
// read.
inline cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* st = static_cast<ReadState*>(closure);
    if (st->at + length > st->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, st->bytes->data() + st->at, length);
    st->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pixels as stored; a trimmed picture's pieces stay packed.
inline Picture decodeStoredPng(const std::string& bytes) {
    Picture p;
    ReadState st{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &st);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* img = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(img);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(img);
        p.w = cairo_image_surface_get_width(img);
        p.h = cairo_image_surface_get_height(img);
        p.argb.resize(static_cast<size_t>(p.w) * p.h);
        const unsigned char* d = cairo_image_surface_get_data(img);
        int stride = cairo_image_surface_get_stride(img);
        for (int y = 0; y < p.h; ++y)
            std::memcpy(&p.argb[static_cast<size_t>(y) * p.w], d + y * stride, p.w * 4);
        cairo_surface_destroy(img);
    }
    cairo_surface_destroy(s);
    return p;
}

// The "trIM" chunk of a trimmed picture, read here on its own terms (big-endian numbers right
// after the header: whole width, height, piece count, then x, y, w, h, stored x, stored y).
struct Piece {
    int x, y, w, h, sx, sy;
};
struct Trim {
    int w = 0, h = 0;
    std::vector<Piece> pieces;
};

inline Trim readTrim(const std::string& png) {
    auto be = [&](size_t at) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png[at + k]);
        return static_cast<int>(v);
    };
    Trim t;
    if (png.size() < 53 || png.compare(37, 4, "trIM") != 0) return t;
    t.w = be(41);
    t.h = be(45);
    const int n = be(49);
    for (int i = 0; i < n && 53 + (i + 1) * 24 <= int(png.size()); ++i) {
        const size_t at = 53 + size_t(i) * 24;
        t.pieces.push_back({be(at), be(at + 4), be(at + 8), be(at + 12), be(at + 16), be(at + 20)});
    }
    return t;
}

// The whole picture: a trimmed one's pieces put back in their places on transparency.
inline Picture decodePng(const std::string& bytes) {
    Picture stored = decodeStoredPng(bytes);
    const Trim t = readTrim(bytes);
    if (t.pieces.empty() || stored.w == 0) return stored;
    Picture whole;
    whole.w = t.w;
    whole.h = t.h;
    whole.argb.assign(static_cast<size_t>(t.w) * t.h, 0);
    for (const Piece& p : t.pieces)
        for (int y = 0; y < p.h; ++y)
            std::memcpy(&whole.argb[static_cast<size_t>(p.y + y) * t.w + p.x],
                        &stored.argb[static_cast<size_t>(p.sy + y) * stored.w + p.sx], size_t(p.w) * 4);
    return whole;
}

// Pictures are made once per test run; several checks look at the same ones.
inline const Picture& picture(const std::string& path) {
    // Map nodes don't move, so returned references stay valid as more pictures are added.
    static std::map<std::string, Picture> made;
    auto it = made.find(path);
    if (it != made.end()) return it->second;
    const Asset* a = findAsset(path);
    Picture p;
    if (a) p = decodePng(a->make());
    return made.emplace(path, std::move(p)).first->second;
}

}  // namespace ag::pictures
