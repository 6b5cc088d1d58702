// One HTML page laid out and painted for the web view: litehtml does the layout, cairo the
// painting. Engine-private, so neither library shows in the public headers. A page is used by
// one thread at a time (the web view's worker).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eng/image.h"

namespace eng::html {

// What a page may ask of the layout before it is refused: the layout recurses once per level
// of nesting and keeps a grid of every table's spans; a parse error keeps a copy of the open
// elements, so a page of stray tags costs its size times its depth.
constexpr int kMaxNesting = 256;
constexpr int kMaxElements = 50000;
constexpr int kMaxParseErrors = 20000;
// Style rules are matched against every element, with no allocation to stop the work at.
constexpr int64_t kMaxStyleMatches = 10000000;
// As browsers clamp them.
constexpr int kMaxColspan = 1000;
constexpr int kMaxRowspan = 65534;

struct Checked {
    std::string html;     // the page as it is to be laid out (spans clamped)
    std::string refused;  // why the page is not laid out at all; empty when it may be
    int depth = 0;        // the deepest nesting of elements in the parsed tree
    int elements = 0;
};

/// Parses the page as the layout will (within the work budget in force on this thread, if
/// any) and counts its nesting over every element of the tree; a page past the limits above
/// is refused, and colspan and rowspan are clamped in the text handed on.
Checked check(const std::string& html);

/// The address a `<meta http-equiv="refresh" content="0; url=...">` of the page sends to at
/// once; "" when the page has none (a refresh after a delay is not followed).
std::string refreshAddress(const std::string& html);

/// `reference` resolved against `base` (an absolute address); `reference` itself when it has
/// a scheme of its own ("hostapp:exit").
std::string resolveUrl(const std::string& base, const std::string& reference);

class Page {
public:
    /// `html` as check() handed it on.
    Page(const std::string& html, const std::string& baseUrl);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    /// Lays the page out `width` pixels wide for a viewport of width x height.
    void layout(int width, int height);
    int width() const;
    int height() const;

    /// Addresses of the images the page asked for since the last call, each once, resolved.
    std::vector<std::string> takeImageRequests();
    /// Gives the page a decoded image (lay it out again afterwards: its size may change).
    void setImage(const std::string& url, const Image& image);

    /// Paints the part of the page from `scrollY` (page pixels) on, scaled by `scale`, into
    /// w x h RGBA pixels (straight alpha, rows from the top) on white.
    std::vector<uint8_t> paint(float scrollY, float scale, int w, int h);

    /// The resolved address of the link at a point of the page (page pixels); "" if none.
    std::string linkAt(int x, int y);
    /// The page's <title>, as the layout saw it.
    const std::string& title() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::html
