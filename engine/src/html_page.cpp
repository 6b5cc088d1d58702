/*
 * Turns the text of an HTML page into a laid-out document, and that document into RGBA pixels.
 * Constructing a Page parses the text against one shared master style sheet; layout, paint and
 * linkAt then drive litehtml, which calls back into Page::Impl to measure text, learn picture
 * sizes, draw boxes and report links. Pictures travel in a loop: litehtml asks for them, the
 * caller takes the addresses, hands decoded images to setImage and lays the page out again, since
 * a picture has size zero until then. Layout has to come before painting or looking up a link,
 * because both work on the boxes it placed. Apart from that, a few free functions scan the raw
 * text for nesting depth and refresh addresses without building a document.
 */
#include "html_page.h"

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <litehtml/url.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "eng/base.h"

namespace eng::html {

#ifdef __EMSCRIPTEN__
// backend/html_font_web.cpp: our font, for a page with no system fonts (null when unreadable).
cairo_font_face_t* webPageFontFace(bool bold);
#endif

namespace {

// What every page gets before its own styles: the block elements, headings, lists, links and
// tables a browser shows by default.
const char* const kMasterCss = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4,
h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article,
aside, main, figure, figcaption, hgroup, details, summary { display: block; }
head, script, style, title, link, meta, template, noscript { display: none; }
li { display: list-item; }
body { margin: 8px; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
p, blockquote, ul, ol, dl, figure { margin: 1em 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
ul, ol, menu, dir { padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
dd { margin-left: 40px; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a { color: #0000ee; text-decoration: underline; cursor: pointer; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; margin: 1em 0; }
center { text-align: center; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
hr { border-style: inset; border-width: 1px; margin: 0.5em auto; color: gray; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
)css";

// Built on first use and kept for the life of the process, so the master sheet is parsed once and
// the context outlives the documents created with it.
litehtml::context& masterContext() {
    static litehtml::context* ctx = [] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(kMasterCss);
        return c;
    }();
    return *ctx;
}

// Works byte by byte and keeps the length, so an offset found in the lower-case copy is valid in
// the original text too; attribute and refreshAddress depend on that. The cast matters because
// tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first family of a CSS font-family list, unquoted; the generic families map to the
// desktop's own choices.
std::string firstFamily(const char* list) {
    std::string s = list ? list : "";
    // With no comma find returns npos and the whole list is kept.
    s = s.substr(0, s.find(','));
    auto notSpace = [](unsigned char c) { return !std::isspace(c) && c != '"' && c != '\''; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last character to keep. A list such as
    // "Open Sans", Arial (quotes included) is cut to the quoted name and then to Open Sans; one
    // made of quotes and spaces alone ends up empty and falls back to sans-serif.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s.empty() ? "sans-serif" : s;
}

// What a litehtml font handle points to: create_font allocates it and delete_font frees it along
// with its reference to the face. The metrics are kept because draw_text needs the descent and
// x-height again to place the baseline and the decoration lines.
struct Font {
    cairo_font_face_t* face = nullptr;
    double size = 16;
    unsigned decoration = 0;
    litehtml::font_metrics metrics;
};

// A decoded picture and its size in its own pixels. The surface belongs to the entry in
// Impl::pictures: setImage destroys it when replacing it, ~Impl at the end.
struct Picture {
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
};

// An image as a cairo surface (premultiplied ARGB in native byte order).
cairo_surface_t* toSurface(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be tested, and even the failed surface is destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y) {
        // Rows are addressed through the stride, which cairo chooses and which may be larger than
        // width * 4.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        const uint8_t* src = img.rgba.data() + size_t(y) * img.width * 4;
        for (int x = 0; x < img.width; ++x, src += 4) {
            uint32_t a = src[3];
            // Premultiplies with integer division, rounding down: a channel of 200 at alpha 128
            // becomes 200 * 128 / 255 = 100.
            uint32_t r = src[0] * a / 255, g = src[1] * a / 255, b = src[2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written behind cairo's back; this makes it drop anything it cached about the
    // surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// Tags whose end may be left out, and tags that never have content: neither deepens the tree
// in a way a tag count can follow.
bool countsForNesting(const std::string& tag) {
    static const std::set<std::string> skip = {
        "area",    "base",  "br",     "col",    "embed",    "hr",    "img",     "input", "link",
        "meta",    "param", "source", "track",  "wbr",      "p",     "li",      "dt",    "dd",
        "tr",      "td",    "th",     "option", "optgroup", "thead", "tbody",   "tfoot", "colgroup",
        "caption", "rt",    "rp",     "html",   "head",     "body",  "!doctype"};
    // An empty name comes from a '<' not followed by a letter, digit or '!', as in "a < b".
    // Opening and closing tags are both filtered here, so a skipped tag neither raises nor lowers
    // the depth.
    return !tag.empty() && skip.count(tag) == 0;
}

}  // namespace

// Estimates nesting by counting tags in one pass, without a parse. For <div><b></b></div><div> the
// depth runs 1, 2, 1, 0, 1 and the result is 2. An unfinished tag, comment or script ends the scan
// with the deepest level seen so far.
int nestingDepth(const std::string& text) {
    // One lower-case copy up front: every search below then runs once over the page.
    const std::string html = lower(text);
    int depth = 0, deepest = 0;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string::npos) {
        // Comments are jumped over whole, so tags inside them do not count.
        if (html.compare(i, 4, "<!--") == 0) {
            size_t end = html.find("-->", i + 4);
            if (end == std::string::npos) break;
            i = end + 3;
            continue;
        }
        size_t close = html.find('>', i);
        if (close == std::string::npos) break;
        bool closing = i + 1 < html.size() && html[i + 1] == '/';
        // The name starts after "<" or "</" and runs over letters, digits and '!', the last so
        // that !doctype is read as a name and skipped.
        size_t start = i + (closing ? 2 : 1), n = start;
        while (n < close && (std::isalnum(static_cast<unsigned char>(html[n])) || html[n] == '!')) ++n;
        std::string tag = html.substr(start, n - start);
        bool selfClosing = html[close - 1] == '/';
        if (countsForNesting(tag)) {
            // Stray closing tags stop at zero; otherwise </div></div><div> would hide the level
            // the last tag opens.
            if (closing)
                depth = std::max(0, depth - 1);
            else if (!selfClosing)
                deepest = std::max(deepest, ++depth);
        }
        // Script and style bodies are text, whatever they hold.
        if (!closing && (tag == "script" || tag == "style")) {
            // The scan resumes at the closing tag itself, not after it, so that the next round
            // takes back the level the opening tag added.
            size_t end = html.find("</" + tag, close);
            if (end == std::string::npos) break;
            i = end;
            continue;
        }
        i = close + 1;
    }
    return deepest;
}

namespace {
// The value of attribute `name` in the text of one tag ("" when absent).
std::string attribute(const std::string& tag, const std::string& name) {
    // Names are searched in the lower-case copy, while the value is cut from the original so that
    // its case survives. The caller must pass the name in lower case.
    const std::string low = lower(tag);
    for (size_t at = low.find(name); at != std::string::npos; at = low.find(name, at + 1)) {
        // A match must follow white space, so "content" is not found inside "data-content". A
        // match at position 0 is refused as well, which suits callers that pass the text right
        // after the tag name.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(low[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < low.size() && std::isspace(static_cast<unsigned char>(low[i]))) ++i;
        // A name with no '=' after it is not taken as the attribute; the search goes on behind it.
        if (i >= low.size() || low[i] != '=') continue;
        ++i;
        while (i < low.size() && std::isspace(static_cast<unsigned char>(low[i]))) ++i;
        // A quoted value runs to the next quote of the same kind, so the other kind may appear
        // inside it. With no closing quote, the rest of the tag is the value.
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            size_t end = tag.find(tag[i], i + 1);
            return tag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        }
        // An unquoted value ends at white space or '>'.
        size_t end = i;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>')
            ++end;
        return tag.substr(i, end - i);
    }
    return "";
}
}  // namespace

// Looks at each meta tag in turn, and the first one that is a refresh decides the result, even if
// that is "". A content of "0; url=/next" is read as delay 0, leaving "; url=/next"; what follows
// "url" is "=/next", and without the sign the answer is /next.
std::string refreshAddress(const std::string& html) {
    const std::string low = lower(html);
    for (size_t at = low.find("<meta"), end = 0; at != std::string::npos; at = low.find("<meta", end)) {
        end = html.find('>', at);
        if (end == std::string::npos) break;
        // The 5 skips "<meta", so the text begins with the white space that attribute expects
        // before a name.
        const std::string tag = html.substr(at + 5, end - at - 5);
        if (lower(attribute(tag, "http-equiv")) != "refresh") continue;
        const std::string content = attribute(tag, "content");
        char* rest = nullptr;
        const double delay = std::strtod(content.c_str(), &rest);
        // When strtod reads no number it leaves rest at the start of the string; that case and any
        // delay other than zero give no address.
        if (rest == content.c_str() || delay != 0) return "";
        std::string target = rest;
        size_t u = lower(target).find("url");
        if (u == std::string::npos) return "";
        target = target.substr(u + 3);
        // On a string made up only of these characters the first erase empties it; the second then
        // gets npos + 1, which is 0, and does nothing.
        auto trim = [](std::string& s, const char* chars) {
            s.erase(0, s.find_first_not_of(chars));
            s.erase(s.find_last_not_of(chars) + 1);
        };
        trim(target, " \t\r\n");
        if (target.empty() || target[0] != '=') return "";
        target.erase(0, 1);
        // Quotes go in this round too, so "0; url='/next'" also gives /next.
        trim(target, " \t\r\n\"'");
        return target;
    }
    return "";
}

// An empty reference means the base itself, and with an empty base the reference is returned as it
// stands. Otherwise a base ending in /docs/a.html and the reference b.png give an address ending
// in /docs/b.png.
std::string resolveUrl(const std::string& base, const std::string& reference) {
    if (reference.empty()) return base;
    litehtml::url ref(reference);
    if (ref.has_scheme() || base.empty()) return reference;
    return litehtml::resolve(litehtml::url(base), ref).string();
}

// --- The container litehtml draws through ---

struct Page::Impl : public litehtml::document_container {
    // Starts as the address given to Page and changes when set_base_url is called; addresses
    // resolved later follow the new value.
    std::string baseUrl;
    std::string title;
    // The link reported by the last click; linkAt clears it, replays a click and reads it back.
    std::string clicked;
    int viewWidth = 0, viewHeight = 0;
    // A 1 x 1 surface that is never shown: it exists so that text can be measured during parsing
    // and layout, when there is no paint target.
    cairo_surface_t* measureSurface = nullptr;
    cairo_t* measure = nullptr;
    cairo_t* cr = nullptr;  // the target while painting
    // Clip rectangles in force, outermost first; set_clip pushes, del_clip pops and applyClip
    // intersects them.
    std::vector<litehtml::position> clips;
    // Keyed by resolved address, the same form that load_image queues and the drawing code looks
    // up.
    std::map<std::string, Picture> pictures;
    // Every address ever queued. It is not emptied when the requests are taken, so a second layout
    // does not ask for the same picture again.
    std::set<std::string> asked;
    std::vector<std::string> requests;
    litehtml::document::ptr doc;

    Impl() {
        measureSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        measure = cairo_create(measureSurface);
    }
    ~Impl() {
        doc.reset();  // frees its fonts through delete_font
        for (auto& [url, p] : pictures)
            if (p.surface) cairo_surface_destroy(p.surface);
        cairo_destroy(measure);
        cairo_surface_destroy(measureSurface);
    }

    std::string resolve(const char* src, const char* base) const {
        // A base that comes with the reference may itself be relative, so it is resolved against
        // the page's base first. A null or empty one leaves the page's base in charge.
        std::string b = base && *base ? resolveUrl(baseUrl, base) : baseUrl;
        return resolveUrl(b, src ? src : "");
    }

    // --- Fonts and text ---
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        auto* f = new Font;
#ifdef __EMSCRIPTEN__
        // The web build tries its own font first and falls through to cairo's toy face when that
        // is null. Weights from 600 up count as bold on both paths.
        f->face = webPageFontFace(weight >= 600);
        if (!f->face)
#endif
        f->face = cairo_toy_font_face_create(
            firstFamily(faceName).c_str(),
            italic == litehtml::fontStyleItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        f->size = std::max(1, size);
        f->decoration = decoration;
        // The measuring context is shared by all fonts, so face and size are set before every
        // measurement, here and in text_width.
        cairo_set_font_face(measure, f->face);
        cairo_set_font_size(measure, f->size);
        cairo_font_extents_t fe;
        cairo_font_extents(measure, &fe);
        cairo_text_extents_t xe;
        cairo_text_extents(measure, "x", &xe);
        // Ascent and descent are rounded up separately so that the line has room for whole glyphs:
        // 14.8 and 3.9 become 15 and 4, a height of 19.
        f->metrics.ascent = int(std::ceil(fe.ascent));
        f->metrics.descent = int(std::ceil(fe.descent));
        f->metrics.height = f->metrics.ascent + f->metrics.descent;
        f->metrics.x_height = int(std::round(xe.height));
        if (fm) *fm = f->metrics;
        // litehtml treats the handle as an opaque number and passes it back to text_width,
        // draw_text and delete_font, which cast it to Font again.
        return reinterpret_cast<litehtml::uint_ptr>(f);
    }
    void delete_font(litehtml::uint_ptr hFont) override {
        auto* f = reinterpret_cast<Font*>(hFont);
        if (!f) return;
        // Drops one reference whichever call supplied the face, so a face stored in a Font must
        // come with a reference that Font may give up.
        cairo_font_face_destroy(f->face);
        delete f;
    }
    int text_width(const char* text, litehtml::uint_ptr hFont) override {
        auto* f = reinterpret_cast<Font*>(hFont);
        if (!f || !text) return 0;
        cairo_set_font_face(measure, f->face);
        cairo_set_font_size(measure, f->size);
        cairo_text_extents_t te;
        cairo_text_extents(measure, text, &te);
        // The advance, not the inked width, so that spaces take up room too; rounded up, 41.2
        // becomes 42.
        return int(std::ceil(te.x_advance));
    }
    void draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                   const litehtml::position& pos) override {
        auto* f = reinterpret_cast<Font*>(hFont);
        if (!f || !text || !cr) return;
        // The save and restore pair keeps the clip, colour and font set here from leaking into the
        // next drawing call.
        cairo_save(cr);
        applyClip();
        setColor(color);
        cairo_set_font_face(cr, f->face);
        cairo_set_font_size(cr, f->size);
        // pos is the text's box, while cairo draws from the baseline. A box from y 100 with height
        // 19 and descent 4 puts it at 119 - 4 = 115.
        const double baseline = pos.bottom() - f->metrics.descent;
        cairo_move_to(cr, pos.x, baseline);
        cairo_show_text(cr, text);
        const int w = text_width(text, hFont);
        // The lines take the text's colour, and their thickness grows with the font: 1 pixel up to
        // size 14, 2 pixels at size 28.
        auto line = [&](double y) {
            cairo_rectangle(cr, pos.x, y, w, std::max(1.0, f->size / 14));
            cairo_fill(cr);
        };
        // The decorations are bit flags, so one text may carry several lines.
        if (f->decoration & litehtml::font_decoration_underline) line(baseline + 1.5);
        if (f->decoration & litehtml::font_decoration_linethrough) line(baseline - f->metrics.x_height / 2.0);
        if (f->decoration & litehtml::font_decoration_overline) line(pos.y);
        cairo_restore(cr);
    }
    // Integer arithmetic that rounds down at 96 pixels per inch: 12pt is 16 pixels, 10pt is 13.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "sans-serif"; }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        // True at the start of the text and after white space, so capitalize turns "hello big
        // WORLD" into "Hello Big WORLD"; letters inside a word stay as they are.
        bool start = true;
        for (char& c : text) {
            auto u = static_cast<unsigned char>(c);
            if (tt == litehtml::text_transform_uppercase ||
                (tt == litehtml::text_transform_capitalize && start))
                c = char(std::toupper(u));
            else if (tt == litehtml::text_transform_lowercase)
                c = char(std::tolower(u));
            start = std::isspace(u) != 0;
        }
    }

    // --- Boxes ---
    void setColor(const litehtml::web_color& c) {
        cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    }
    // Each cairo_clip narrows the one before it, so the result is the overlap of all rectangles. A
    // clip cannot be widened again except by restoring, so callers save the context first.
    void applyClip() {
        for (const auto& c : clips) {
            cairo_rectangle(cr, c.x, c.y, c.width, c.height);
            cairo_clip(cr);
        }
    }
    void roundedBox(const litehtml::position& p, const litehtml::border_radiuses& r) {
        const double x = p.x, y = p.y, w = p.width, h = p.height;
        // Limits a radius to half the shorter side, so that two corners cannot overlap: 50 on a 60
        // x 20 box becomes 10.
        auto clamp = [&](int v) { return std::min<double>(v, std::min(w, h) / 2); };
        double tl = clamp(r.top_left_x), tr = clamp(r.top_right_x), br = clamp(r.bottom_right_x),
               bl = clamp(r.bottom_left_x);
        // Only builds the path; the caller decides whether to fill or clip. A new sub-path keeps
        // cairo from joining an earlier point to the first arc, and the arcs then run clockwise
        // from the top right, with cairo adding the straight edges between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
        cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
        cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
        cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override {
        if (!cr || marker.marker_type == litehtml::list_style_type_none) return;
        cairo_save(cr);
        applyClip();
        setColor(marker.color);
        const auto& p = marker.pos;
        if (marker.marker_type == litehtml::list_style_type_square) {
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
        } else {
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, std::min(p.width, p.height) / 2.0, 0,
                      2 * M_PI);
            // A circle is outlined; the types left over after none, square and circle are drawn as
            // a filled disc.
            if (marker.marker_type == litehtml::list_style_type_circle) {
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            } else {
                cairo_fill(cr);
            }
        }
        cairo_restore(cr);
    }
    void load_image(const char* src, const char* baseurl, bool) override {
        std::string url = resolve(src, baseurl);
        // Nothing is fetched here: a new address is queued for takeImageRequests, and insert
        // reports false for one queued before.
        if (url.empty() || !asked.insert(url).second) return;
        requests.push_back(url);
    }
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        auto it = pictures.find(resolve(src, baseurl));
        // A picture not delivered yet measures 0 x 0, which is why setImage has to be followed by
        // another layout.
        if (it == pictures.end()) {
            sz.width = sz.height = 0;
            return;
        }
        sz.width = it->second.width;
        sz.height = it->second.height;
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override {
        if (!cr) return;
        cairo_save(cr);
        applyClip();
        // Two clips in a row leave the overlap of the rounded border box and the clip box, and
        // both colour and picture stay inside it.
        roundedBox(bg.border_box, bg.border_radius);
        cairo_clip(cr);
        cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_clip(cr);
        if (bg.color.alpha) {
            setColor(bg.color);
            cairo_paint(cr);
        }
        auto it =
            bg.image.empty() ? pictures.end() : pictures.find(resolve(bg.image.c_str(), bg.baseurl.c_str()));
        // The size tests also keep the matrix below invertible, since a zero scale has no inverse.
        if (it != pictures.end() && it->second.surface && bg.image_size.width > 0 &&
            bg.image_size.height > 0) {
            const Picture& pic = it->second;
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pic.surface);
            cairo_matrix_t m;
            // Built as picture to page and then inverted, because cairo wants a pattern's matrix
            // to lead from page to picture. A picture 200 wide shown 100 wide at x 30 has scale
            // 0.5, so page x 80 reads picture column (80 - 30) / 0.5 = 100.
            cairo_matrix_init_translate(&m, bg.position_x, bg.position_y);
            cairo_matrix_scale(&m, double(bg.image_size.width) / pic.width,
                               double(bg.image_size.height) / pic.height);
            cairo_matrix_invert(&m);
            cairo_pattern_set_matrix(pattern, &m);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            // The context holds a reference to this same pattern, so the extend mode chosen in the
            // switch still takes effect.
            cairo_set_source(cr, pattern);
            switch (bg.repeat) {
                case litehtml::background_repeat_repeat:
                    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                    cairo_paint(cr);
                    break;
                case litehtml::background_repeat_repeat_x:
                    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                    // The pattern repeats in both directions; a band one picture high limits the
                    // result to a single row. The repeat-y case does the same with a column.
                    cairo_rectangle(cr, bg.clip_box.x, bg.position_y, bg.clip_box.width,
                                    bg.image_size.height);
                    cairo_fill(cr);
                    break;
                case litehtml::background_repeat_repeat_y:
                    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                    cairo_rectangle(cr, bg.position_x, bg.clip_box.y, bg.image_size.width,
                                    bg.clip_box.height);
                    cairo_fill(cr);
                    break;
                case litehtml::background_repeat_no_repeat:
                    // Edges as sharp as the picture's own: no fade into what lies beyond it.
                    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                    cairo_rectangle(cr, bg.position_x, bg.position_y, bg.image_size.width,
                                    bg.image_size.height);
                    cairo_fill(cr);
                    break;
            }
            cairo_pattern_destroy(pattern);
        }
        cairo_restore(cr);
    }
    void draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p,
                      bool) override {
        if (!cr) return;
        cairo_save(cr);
        applyClip();
        // Fills one edge as a plain bar in its own colour, whatever the visible style. The
        // vertical bars come last and span the full height, so they cover the corners.
        auto side = [&](const litehtml::border& s, double x, double y, double w, double h) {
            if (s.width <= 0 || s.style == litehtml::border_style_none ||
                s.style == litehtml::border_style_hidden)
                return;
            setColor(s.color);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
        };
        side(b.top, p.x, p.y, p.width, b.top.width);
        side(b.bottom, p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width);
        side(b.left, p.x, p.y, b.left.width, p.height);
        side(b.right, p.right() - b.right.width, p.y, b.right.width, p.height);
        cairo_restore(cr);
    }

    // --- The document around the boxes ---
    void set_caption(const char* caption) override { title = caption ? caption : ""; }
    void set_base_url(const char* base) override {
        // A relative base is resolved against the one in force; an empty one changes nothing.
        if (base && *base) baseUrl = resolveUrl(baseUrl, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr&) override {
        // Only records the address; linkAt returns it to the caller, who decides what to do with
        // it.
        clicked = resolve(url, nullptr);
    }
    void set_cursor(const char*) override {}
    // Style sheets of other addresses are not fetched: the page's own <style> must do.
    void import_css(litehtml::tstring&, const litehtml::tstring& url, litehtml::tstring&) override {
        log("web view: style sheet %s not loaded", url.c_str());
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        clips.push_back(pos);
    }
    void del_clip() override {
        // A pop without a matching push is ignored.
        if (!clips.empty()) clips.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, viewWidth, viewHeight);
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        // Null tells litehtml to create its own element for the tag.
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        // The viewport stands in for the device as well, so media queries on either size give the
        // same answer. The resolution agrees with the 96 used in pt_to_px.
        media.width = media.device_width = viewWidth;
        media.height = media.device_height = viewHeight;
        media.color = 8;
        media.color_index = 0;
        media.monochrome = 0;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture = "";
    }
};

// --- Page ---

Page::Page(const std::string& html, const std::string& baseUrl) : impl_(std::make_unique<Impl>()) {
    // Set before the document is created, because parsing already calls back into Impl and may
    // resolve addresses.
    impl_->baseUrl = baseUrl;
    impl_->doc = litehtml::document::createFromUTF8(html.c_str(), impl_.get(), &masterContext());
}

// Defined here rather than in the header because unique_ptr needs the complete Impl to destroy it.
Page::~Page() = default;

void Page::layout(int width, int height) {
    // The viewport is stored first, since litehtml asks for it through get_client_rect and
    // get_media_features while rendering.
    impl_->viewWidth = width;
    impl_->viewHeight = height;
    if (impl_->doc) impl_->doc->render(std::max(1, width));
}

int Page::width() const {
    return impl_->doc ? impl_->doc->width() : 0;
}

int Page::height() const {
    return impl_->doc ? impl_->doc->height() : 0;
}

std::vector<std::string> Page::takeImageRequests() {
    std::vector<std::string> out;
    // The swap empties the queue and hands it over in one step, so a second call returns only what
    // was asked in between.
    out.swap(impl_->requests);
    return out;
}

void Page::setImage(const std::string& url, const Image& image) {
    // An invalid image is ignored, as is one whose surface cannot be made; a picture already
    // stored under that address then stays.
    if (!image.valid()) return;
    cairo_surface_t* s = toSurface(image);
    if (!s) return;
    // The address must be spelled as takeImageRequests returned it, or the lookups will not find
    // it. A new entry starts with a null surface, so there is nothing to destroy.
    Picture& p = impl_->pictures[url];
    if (p.surface) cairo_surface_destroy(p.surface);
    p = {s, image.width, image.height};
}

std::vector<uint8_t> Page::paint(float scrollY, float scale, int w, int h) {
    // Filled with 255, so the early returns hand back opaque white, or an empty vector when a side
    // is zero or negative.
    std::vector<uint8_t> rgba(size_t(std::max(0, w)) * std::max(0, h) * 4, 255);
    if (w <= 0 || h <= 0) return rgba;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return rgba;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (impl_->doc) {
        // Scaling comes first, so the shift that follows is in page pixels. With scale 2 and
        // scrollY 100.7, page row 100 lands on output row 0 and page row 110 on row 20.
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, 0, -std::floor(scrollY));
        // The drawing callbacks do nothing while cr is null, so it is set just for the draw call
        // and cleared before the context is destroyed.
        impl_->cr = cr;
        impl_->clips.clear();
        const float s = scale > 0 ? scale : 1;
        // The visible part in page pixels, so litehtml can leave out what lies outside: 800 x 600
        // at scale 2 gives 400 x 301, one row to spare.
        litehtml::position clip(0, int(std::floor(scrollY)), int(std::ceil(w / s)),
                                int(std::ceil(h / s)) + 1);
        impl_->doc->draw(0, 0, 0, &clip);
        impl_->cr = nullptr;
    }
    cairo_destroy(cr);
    // Pending drawing has to be finished before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* out = rgba.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            uint32_t px = row[x], a = px >> 24;
            // Undoes the premultiplication: 100 at alpha 128 gives 100 * 255 / 128 = 199. Alpha 0
            // is caught first to avoid dividing by zero, and at alpha 255 the value comes back
            // unchanged.
            auto straight = [a](uint32_t c) { return uint8_t(a ? std::min<uint32_t>(255, c * 255 / a) : 0); };
            out[0] = straight((px >> 16) & 255);
            out[1] = straight((px >> 8) & 255);
            out[2] = straight(px & 255);
            out[3] = uint8_t(a);
        }
    }
    cairo_surface_destroy(surface);
    return rgba;
}

std::string Page::linkAt(int x, int y) {
    if (!impl_->doc) return "";
    // Without this, a point with no link would return the address of an earlier click.
    impl_->clicked.clear();
    litehtml::position::vector redraw;
    // Replays a whole click, because litehtml reports a link through on_anchor_click only once the
    // button goes down and up over it. The hover goes first so that the element under the point is
    // known.
    impl_->doc->on_mouse_over(x, y, x, y, redraw);
    impl_->doc->on_lbutton_down(x, y, x, y, redraw);
    impl_->doc->on_lbutton_up(x, y, x, y, redraw);
    // Takes the hover state away again, so that the lookup leaves no :hover styling for the next
    // paint. The redraw boxes are not used.
    impl_->doc->on_mouse_leave(redraw);
    return impl_->clicked;
}

const std::string& Page::title() const {
    return impl_->title;
}

}  // namespace eng::html
