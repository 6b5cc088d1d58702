// One HTML page laid out and painted for the web view: litehtml does the layout, cairo the
// painting. Engine-private, so neither library shows in the public headers. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eng/image.h"

namespace eng::html {

/// Nesting deeper than this is refused before layout: the layout recurses once per level.
constexpr int kMaxNesting = 256;

/// The deepest element nesting of the markup, counted from its tags (elements whose end tag
/// may be left out do not count), so a hostile page is refused before it is laid out.
int nestingDepth(const std::string& html);

/// The address a `<meta http-equiv="refresh" content="0; url=...">` of the page sends to at
/// once; "" when the page has none (a refresh after a delay is not followed).
std::string refreshAddress(const std::string& html);

/// `reference` resolved against `base` (an absolute address); `reference` itself when it has
/// a scheme of its own ("hostapp:exit").
std::string resolveUrl(const std::string& base, const std::string& reference);

class Page {
public:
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
