#include "eng/web_view.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "eng/http.h"
#include "eng/label.h"
#include "eng/main_queue.h"
#include "eng/net.h"
#include "eng/renderer.h"

namespace eng {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF) return;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string decodeEntities(const std::string& s) {
    static const struct {
        const char* name;
        const char* text;
    } named[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t semi = s[i] == '&' ? s.find(';', i) : std::string::npos;
        if (semi == std::string::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        std::string ent = s.substr(i + 1, semi - i - 1);
        bool done = false;
        if (!ent.empty() && ent[0] == '#') {
            unsigned long cp = 0;
            bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
            const char* digits = ent.c_str() + (hex ? 2 : 1);
            char* end = nullptr;
            cp = std::strtoul(digits, &end, hex ? 16 : 10);
            if (end && *end == '\0' && end != digits) {
                appendUtf8(out, cp);
                done = true;
            }
        } else {
            for (auto& n : named)
                if (ent == n.name) {
                    out += n.text;
                    done = true;
                }
        }
        if (done)
            i = semi;
        else
            out += s[i];
    }
    return out;
}

}  // namespace

WebView* WebView::create() {
    return make<WebView>();
}

WebView::WebView() : self_(std::make_shared<WebView*>(this)) {
    anchor_ = {0.5f, 0.5f};
}

WebView::~WebView() {
    self_.reset();
}

void WebView::loadURL(const std::string& url) {
    if (url.empty()) {
        log("web view: empty address");
        return;
    }
    RefPtr<WebView> hold(this);
    if (shouldStart_ && !shouldStart_(this, url)) return;
    stopLoading();
    url_ = url;
    loading_ = true;
    unsigned gen = generation_;
    if (isHttpUrl(url)) {
        fetch(url);
        return;
    }
    // An address only the app understands: nothing to fetch, so the load fails, a frame later
    // as a real page would.
    log("web view: cannot load %s", url.c_str());
    std::weak_ptr<WebView*> weak = self_;
    runOnMainThread([weak, gen, url] {
        if (auto p = weak.lock()) (*p)->finished(gen, url, 0, "", "unsupported address");
    });
}

void WebView::fetch(const std::string& url) {
    std::weak_ptr<WebView*> weak = self_;
    unsigned gen = generation_;
    HttpClient::get(url, [weak, gen, url](long status, std::string body, std::string error) {
        if (auto p = weak.lock()) (*p)->finished(gen, url, status, body, error);
    });
}

void WebView::reload() {
    if (!url_.empty()) loadURL(url_);
}

void WebView::stopLoading() {
    // Replies carry the generation they were asked in; a newer one makes them stale.
    ++generation_;
    loading_ = false;
}

void WebView::finished(unsigned generation, const std::string& url, long status, const std::string& body,
                       const std::string& error) {
    if (generation != generation_ || !loading_) return;
    loading_ = false;
    RefPtr<WebView> hold(this);
    if (status >= 200 && status < 300) {
        showTitle(extractTitle(body));
        if (didFinish_) didFinish_(this, url);
    } else {
        log("web view: %s failed (%ld %s)", url.c_str(), status, error.c_str());
        if (didFail_) didFail_(this, url);
    }
}

void WebView::showTitle(const std::string& title) {
    title_ = title;
    if (!titleLabel_) {
        Size s = contentSize_;
        titleLabel_ = Label::createWithTTF(title, titleFont_, 32, {std::max(1.0f, s.width - 40), 0},
                                           TextHAlignment::CENTER, TextVAlignment::CENTER);
        titleLabel_->setTextColor({40, 40, 40, 255});
        addChild(titleLabel_);
    } else {
        titleLabel_->setString(title);
    }
    titleLabel_->setPosition(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
}

void WebView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (titleLabel_) {
        titleLabel_->setDimensions({std::max(1.0f, s.width - 40), 0});
        titleLabel_->setPosition(s.width * 0.5f, s.height * 0.5f);
    }
}

void WebView::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    float w = contentSize_.width, h = contentSize_.height;
    if (w <= 0 || h <= 0 || displayedOpacity == 0) return;
    Vec2 corners[4] = {toWorld.apply({0, 0}), toWorld.apply({w, 0}), toWorld.apply({w, h}),
                       toWorld.apply({0, h})};
    r.drawRect(corners, {255, 255, 255, displayedOpacity});
}

void WebView::cleanup() {
    stopLoading();
    Node::cleanup();
}

void WebView::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("url", url_));
    out.push_back(field("loading", loading_));
    if (!title_.empty()) out.push_back(field("title", title_));
}

std::string WebView::extractTitle(const std::string& html) {
    std::string low = lower(html);
    size_t open = low.find("<title");
    while (open != std::string::npos && open + 6 < low.size() && low[open + 6] != '>' &&
           !std::isspace(static_cast<unsigned char>(low[open + 6])))
        open = low.find("<title", open + 6);
    if (open == std::string::npos) return "";
    size_t start = low.find('>', open);
    if (start == std::string::npos) return "";
    ++start;
    size_t end = low.find("</title", start);
    std::string raw = html.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string text = decodeEntities(raw);
    // Collapse runs of white space, as a browser shows a title.
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace eng
