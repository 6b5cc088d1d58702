// Text rasterising with SDL_ttf. Needs no video device, so headless runs draw labels too.
// Lines are laid out here (breaks at '\n', word wrap at the box width) so that measuring and
// drawing agree exactly and each line can be aligned on its own.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "backend/sdl_platform.h"
#include "eng/files.h"

namespace eng {
namespace text {

namespace {

// Identifies one opened font in the cache. The outline is part of the key because SDL_ttf stores
// it on the font object, so plain and outlined text of one size need two separate fonts.
struct FontKey {
    std::string path;
    int size;
    int outline;
    bool operator<(const FontKey& o) const {
        // A field left out of this comparison would make different fonts share one cache entry.
        return std::tie(path, size, outline) < std::tie(o.path, o.size, o.outline);
    }
};

// A failed open is remembered as nullptr, so a missing file is not searched for on every change.
// Never destroyed: endSdlPlatform closes the fonts, possibly during static destruction.
std::map<FontKey, TTF_Font*>& fonts() {
    static auto* cache = new std::map<FontKey, TTF_Font*>;
    return *cache;
}

bool ensureInit() {
    // Asked on each call rather than remembered, so fonts work again after endSdlPlatform has shut
    // SDL_ttf down.
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("font rasteriser failed to start: %s", TTF_GetError());
        return false;
    }
    return true;
}

TTF_Font* openFont(const std::string& path, int size, int outline) {
    // Returns before anything is cached, so a failed start is tried again next time, unlike a font
    // that failed to open.
    if (!ensureInit()) return nullptr;
    FontKey key{path, size, outline};
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second;
    TTF_Font* font = nullptr;
    // A size of zero or less opens no file and is cached as a failure.
    std::FILE* f = size > 0 ? Files::openRegularFileStream(Files::fullPathForAsset(path)) : nullptr;
    SDL_RWops* rw = f ? SDL_RWFromFP(f, SDL_TRUE) : nullptr;
    // With SDL_TRUE the stream closes the file itself, and the 1 passed to TTF_OpenFontRW closes
    // the stream even on failure. Only when no stream was made is the file still ours to close.
    if (f && !rw) std::fclose(f);
    if (rw) font = TTF_OpenFontRW(rw, 1, size);
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    fonts()[key] = font;
    return font;
}

// Width in pixels, or 0 for empty text and for text that SDL_ttf cannot measure.
int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Byte length of the UTF-8 sequence starting with `c`.
size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // Stray continuation bytes and invalid lead bytes count as one byte, so the caller keeps
    // moving forward.
    return 1;
}

// Breaks a word wider than the box between characters.
void breakLongWord(TTF_Font* font, const std::string& word, int wrap, std::vector<std::string>& lines,
                   std::string& current) {
    for (size_t i = 0; i < word.size();) {
        // Cut to what is left, in case the text ends in the middle of a sequence.
        size_t n = std::min(utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string ch = word.substr(i, n);
        // An empty line takes its character even if that is wider than the box; otherwise the loop
        // would emit empty lines. The last piece stays in current, and the following words join
        // it.
        if (!current.empty() && textWidth(font, current + ch) > wrap) {
            lines.push_back(current);
            current.clear();
        }
        current += ch;
        i += n;
    }
}

// Returns at least one line, even for empty text, and layout counts on that. A wrap of 0 or less
// breaks only at newlines, and "a\n" gives "a" and an empty line.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& utf8, int wrap) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrap <= 0 || textWidth(font, para) <= wrap) {
            lines.push_back(para);
        } else {
            // Greedy word wrap: spaces that end a line are dropped.
            std::string current;
            size_t i = 0;
            // The bound includes para.size() so that a trailing space still yields its last, empty
            // word.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                // With a box of 100, if "one two" measures 70 and "one two three" 120, "one two"
                // becomes a line and "three" starts the next.
                std::string candidate = current.empty() ? word : current + " " + word;
                if (textWidth(font, candidate) <= wrap) {
                    current = candidate;
                } else {
                    if (!current.empty()) lines.push_back(current);
                    current.clear();
                    if (textWidth(font, word) > wrap)
                        breakLongWord(font, word, wrap, lines, current);
                    else
                        current = word;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(current);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0, height = 0, lineSkip = 0, lineHeight = 0;
};

// Shared by measuring and drawing. It fails only when the font cannot be opened; empty text
// succeeds with zero size. The plain font is handed back through font.
bool layout(const std::string& utf8, const Style& style, Layout& out, TTF_Font*& font) {
    font = openFont(style.fontPath, style.pixelSize, 0);
    if (!font) return false;
    out = Layout{};
    if (utf8.empty()) return true;
    int pad = std::max(0, style.outline) * 2;
    // The outline takes room on both sides: with outline 2 and a box of 200, text wraps at 196.
    // The minimum is 1 because 0 would switch wrapping off.
    out.lines = layoutLines(font, utf8, style.wrapWidth > 0 ? std::max(1, style.wrapWidth - pad) : 0);
    out.lineSkip = TTF_FontLineSkip(font);
    out.lineHeight = TTF_FontHeight(font) + pad;
    for (const std::string& l : out.lines) {
        int w = l.empty() ? 0 : textWidth(font, l) + pad;
        out.widths.push_back(w);
        out.width = std::max(out.width, w);
    }
    // Three lines with a skip of 30 and a line height of 36 make 2 * 30 + 36 = 96.
    out.height = int(out.lines.size() - 1) * out.lineSkip + out.lineHeight;
    return true;
}

// Straight-alpha "over" of a rendered line onto the block.
void blendOnto(Bitmap& dst, SDL_Surface* src, int x0, int y0, uint8_t alphaScale) {
    // Gives a fixed R, G, B, A byte order, whatever format SDL_ttf rendered in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            const uint8_t* s = row + x * 4;
            float sa = s[3] / 255.0f * (alphaScale / 255.0f);
            // Besides saving work, this keeps oa above zero for the division below.
            if (sa <= 0) continue;
            uint8_t* d = &dst.rgba[(size_t(dy) * dst.width + dx) * 4];
            float da = d[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * sa + d[c] * da * (1 - sa)) / oa + 0.5f);
            d[3] = uint8_t(oa * 255 + 0.5f);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

void renderLine(Bitmap& dst, TTF_Font* font, const std::string& line, Color4B c, int x, int y) {
    // Glyphs are rendered opaque, and the colour's own alpha is applied once, in blendOnto.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return;
    blendOnto(dst, s, x, y, c.a);
    SDL_FreeSurface(s);
}

}  // namespace

bool sdlMeasure(const std::string& utf8, const Style& style, int& width, int& height) {
    Layout l;
    TTF_Font* font = nullptr;
    width = height = 0;
    if (!layout(utf8, style, l, font)) return false;
    width = l.width;
    height = l.height;
    return true;
}

bool sdlRasterise(const std::string& utf8, const Style& style, Bitmap& out) {
    Layout l;
    TTF_Font* font = nullptr;
    out = Bitmap{};
    if (!layout(utf8, style, l, font)) return false;
    // Text made of nothing but newlines has height but no width; it succeeds with an empty bitmap.
    if (l.width <= 0 || l.height <= 0) return true;
    out.width = l.width;
    out.height = l.height;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    int outline = std::max(0, style.outline);
    // If the outlined font cannot be opened, the text is still drawn, without its outline.
    TTF_Font* outlined = outline > 0 ? openFont(style.fontPath, style.pixelSize, outline) : nullptr;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (l.lines[i].empty()) continue;
        int free = l.width - l.widths[i];
        // 1 centres, 2 aligns right, and other values align left. A line of 140 in a block of 200
        // leaves 60 free, so x is 30 or 60.
        int x = style.align == 1 ? free / 2 : style.align == 2 ? free : 0;
        int y = int(i) * l.lineSkip;
        // The outlined glyphs are larger by the outline on every side; the plain ones go on top.
        if (outlined) renderLine(out, outlined, l.lines[i], style.outlineColor, x, y);
        renderLine(out, font, l.lines[i], style.color, x + outline, y + outline);
    }
    return true;
}

// Has to run before TTF_Quit, as in endSdlPlatform. Clearing the map also forgets failed opens, so
// those files are looked for again.
void sdlCloseFonts() {
    for (auto& [k, f] : fonts())
        if (f) TTF_CloseFont(f);
    fonts().clear();
}

}  // namespace text
}  // namespace eng
