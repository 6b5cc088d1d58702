#include "eng/web_view.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "eng/main_queue.h"
#include "eng/net.h"
#include "eng/renderer.h"
#include "eng/texture.h"
#include "html_page.h"
#include "net_transfer.h"

namespace eng {

// The view as its workers see it: `view` is touched only on the main thread (cleared when the
// view dies), `generation` from any thread (a newer one makes replies stale and stops workers).
struct WebView::Shared {
    WebView* view = nullptr;
    std::atomic<unsigned> generation{0};
};

namespace {

constexpr int kMaxImages = 64;
// Pages that send on to another page at once, in a row, before one is shown.
constexpr int kMaxRefreshes = 5;
constexpr int64_t kMaxImagePixels = 4096ll * 4096;
constexpr int kMaxTextureSide = 4096;
// A finger that moves less than this far is a tap, not a drag (view points).
constexpr float kTapSlop = 8;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names under ".invalid" are reserved never to resolve: such an address fails without traffic.
bool neverResolves(const std::string& url) {
    size_t start = url.find("://");
    if (start == std::string::npos) return false;
    start += 3;
    size_t end = url.find_first_of(":/?#", start);
    std::string host = lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    size_t at = host.rfind('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    while (!host.empty() && host.back() == '.') host.pop_back();
    const std::string tld = ".invalid";
    return host == "invalid" ||
           (host.size() > tld.size() && host.compare(host.size() - tld.size(), tld.size(), tld) == 0);
}

uint32_t be16(const std::string& b, size_t i) {
    return (uint32_t(uint8_t(b[i])) << 8) | uint8_t(b[i + 1]);
}
uint32_t be32(const std::string& b, size_t i) {
    return (be16(b, i) << 16) | be16(b, i + 2);
}

// The size a PNG or JPEG declares, read before decoding so a picture that would take
// gigabytes once decoded is refused; false for any other kind of file.
bool declaredSize(const std::string& b, int64_t& w, int64_t& h) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    if (b.size() >= 24 && b.compare(0, 8, png, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        w = be32(b, 16);
        h = be32(b, 20);
        return true;
    }
    if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (uint8_t(b[i]) != 0xFF) return false;
        uint8_t m = uint8_t(b[i + 1]);
        if (m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
            i += 2;
            continue;
        }
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame && i + 9 <= b.size()) {
            h = be16(b, i + 5);
            w = be16(b, i + 7);
            return true;
        }
        i += 2 + be16(b, i + 2);
    }
    return false;
}

// Decodes a fetched picture on the worker: PNG and JPEG of a sane size only.
std::optional<Image> decodePicture(const std::string& url, const std::string& bytes) {
    int64_t w = 0, h = 0;
    if (!declaredSize(bytes, w, h)) {
        log("web view: %s is not a PNG or JPEG picture", url.c_str());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w * h > kMaxImagePixels) {
        log("web view: picture %s of %lld x %lld refused", url.c_str(), (long long)w, (long long)h);
        return std::nullopt;
    }
    return loadImageMemory(bytes);
}

struct Fetched {
    long status = 0;
    std::string body;
    std::string error;  // empty when the answer is usable
    std::optional<Image> picture;
};

// One GET on a worker thread; `done` runs on the main thread unless the view's generation
// moved on meanwhile (then the worker also stops early and nothing is reported).
// A picture is decoded there too, so a large one never holds up a frame.
void fetchAsync(std::shared_ptr<WebView::Shared> shared, unsigned generation, const std::string& url,
                TransferLimits limits, bool picture, std::function<void(Fetched)> done) {
    initNetwork();
    net::WorkerToken token;
    // The worker takes `done` along, and a thread that cannot start takes it down with it.
    std::function<void(Fetched)> doneIfNoThread = done;
    auto work = [shared, generation, url, limits, picture, done = std::move(done),
                 token = std::move(token)]() mutable {
        Fetched f;
        net::TransferRequest request;
        request.url = url;
        request.limits = limits;
        request.failOnHttpError = false;
        request.cancelled = [&shared, generation] { return shared->generation.load() != generation; };
        request.sink = [&f](const char* data, size_t len) {
            f.body.append(data, len);
            return true;
        };
        net::TransferResult r = net::perform(request);
        if (r.outcome == net::TransferResult::Cancelled) return;
        f.status = r.httpStatus;
        if (r.outcome != net::TransferResult::Ok)
            f.error = r.error;
        else if (r.httpStatus < 200 || r.httpStatus >= 300)
            f.error = "HTTP status " + std::to_string(r.httpStatus);
        if (!f.error.empty()) f.body.clear();
        if (picture && f.error.empty()) {
            f.picture = decodePicture(url, f.body);
            f.body.clear();
        }
        runOnMainThread([shared, generation, done = std::move(done), f = std::move(f)]() mutable {
            if (!shared->view || shared->generation.load() != generation) return;
            done(std::move(f));
        });
        (void)token;
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::exception& e) {
        Fetched f;
        f.error = std::string("cannot start a request: ") + e.what();
        runOnMainThread([shared, generation, done = std::move(doneIfNoThread), f]() mutable {
            if (!shared->view || shared->generation.load() != generation) return;
            done(std::move(f));
        });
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
                // A zero or a number past the last character adds nothing.
                if (cp != 0 && cp <= 0x10FFFF) appendUtf8(out, char32_t(cp));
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

// A page or picture that is slow, endless or huge is given up on instead of holding the view.
TransferLimits WebView::defaultPageLimits() {
    TransferLimits l;
    l.connectTimeoutMs = 10000;
    l.stallBytesPerSecond = 16;
    l.stallSeconds = 10;
    l.totalTimeoutMs = 30000;
    l.maxBytes = 2ll << 20;
    return l;
}

TransferLimits WebView::defaultPictureLimits() {
    TransferLimits l = defaultPageLimits();
    l.maxBytes = 4ll << 20;
    return l;
}

WebView* WebView::create() {
    return make<WebView>();
}

WebView::WebView() : shared_(std::make_shared<Shared>()) {
    shared_->view = this;
    anchor_ = {0.5f, 0.5f};
}

WebView::~WebView() {
    shared_->view = nullptr;
    shared_->generation.fetch_add(1);
}

// --- Loading ---

void WebView::loadURL(const std::string& url) {
    if (url.empty()) {
        log("web view: empty address");
        return;
    }
    RefPtr<WebView> hold(this);
    if (!followingRefresh_) refreshHops_ = 0;
    if (shouldStart_ && !shouldStart_(this, url)) return;
    stopLoading();
    url_ = url;
    loading_ = true;
    if (isHttpUrl(url) && !neverResolves(url)) {
        fetch(url);
        return;
    }
    // Nothing to fetch (an address only the app understands, or a host that cannot exist), so
    // the load fails, a frame later as a real page would.
    const std::string why =
        isHttpUrl(url) ? "a host under .invalid never resolves" : "not an http(s) address";
    const unsigned gen = generation_;
    std::shared_ptr<Shared> shared = shared_;
    runOnMainThread([shared, gen, url, why] {
        if (shared->view) shared->view->finished(gen, url, 0, "", why);
    });
}

void WebView::fetch(const std::string& url) {
    const unsigned gen = generation_;
    fetchAsync(shared_, gen, url, pageLimits_, false,
               [this, gen, url](Fetched f) { finished(gen, url, f.status, f.body, f.error); });
}

void WebView::reload() {
    if (!url_.empty()) loadURL(url_);
}

void WebView::stopLoading() {
    // Replies carry the generation they were asked in; a newer one makes them stale.
    ++generation_;
    shared_->generation.store(generation_);
    loading_ = false;
    loadingPage_.reset();
    pendingImages_ = 0;
}

void WebView::finished(unsigned generation, const std::string& url, long status, const std::string& body,
                       const std::string& error) {
    if (generation != generation_ || !loading_) return;
    RefPtr<WebView> hold(this);
    std::string why = error;
    if (why.empty() && (status < 200 || status >= 300)) why = "HTTP status " + std::to_string(status);
    if (why.empty()) {
        const int depth = html::nestingDepth(body);
        if (depth > html::kMaxNesting) why = "elements nested " + std::to_string(depth) + " deep";
    }
    const std::string refresh = why.empty() ? html::refreshAddress(body) : "";
    if (!refresh.empty() && ++refreshHops_ > kMaxRefreshes) why = "refreshed too many times";
    if (!why.empty()) {
        loading_ = false;
        log("web view: %s failed (%s)", url.c_str(), why.c_str());
        if (didFail_) didFail_(this, url);
        return;
    }
    if (!refresh.empty()) {
        // The page sends on at once: a navigation like a tapped link, offered to should-start.
        loading_ = false;
        followingRefresh_ = true;
        loadURL(html::resolveUrl(url, refresh));
        followingRefresh_ = false;
        return;
    }
    loadingPage_ = std::make_unique<html::Page>(body, url);
    imagesAsked_ = 0;
    loadingTitle_ = extractTitle(body);
    relayout();
    fetchImages();
    if (pendingImages_ == 0) settleLoad();
}

void WebView::fetchImages() {
    html::Page* page = loadingPage_ ? loadingPage_.get() : page_.get();
    if (!page) return;
    for (const std::string& url : page->takeImageRequests()) {
        if (!isHttpUrl(url) || neverResolves(url)) {
            log("web view: picture %s not fetched", url.c_str());
            continue;
        }
        if (imagesAsked_ >= kMaxImages) {
            log("web view: more than %d pictures, %s not fetched", kMaxImages, url.c_str());
            continue;
        }
        ++imagesAsked_;
        ++pendingImages_;
        const unsigned gen = generation_;
        fetchAsync(shared_, gen, url, pictureLimits_, true, [this, gen, url](Fetched f) {
            if (!f.error.empty()) log("web view: picture %s failed (%s)", url.c_str(), f.error.c_str());
            imageArrived(gen, url, std::move(f.picture));
        });
    }
}

void WebView::imageArrived(unsigned generation, const std::string& url, std::optional<Image> image) {
    if (generation != generation_) return;
    RefPtr<WebView> hold(this);
    pendingImages_ = std::max(0, pendingImages_ - 1);
    html::Page* page = loadingPage_ ? loadingPage_.get() : page_.get();
    if (page && image) {
        page->setImage(url, *image);
        relayout();
        fetchImages();
    }
    if (loadingPage_ && pendingImages_ == 0) settleLoad();
}

// The page and its pictures are all in: it replaces the page shown.
void WebView::settleLoad() {
    page_ = std::move(loadingPage_);
    title_ = !loadingTitle_.empty() ? loadingTitle_ : page_->title();
    loading_ = false;
    scrollY_ = 0;
    relayout();
    if (didFinish_) didFinish_(this, url_);
}

void WebView::relayout() {
    const int w = std::max(1, int(std::lround(contentSize_.width)));
    const int h = std::max(1, int(std::lround(contentSize_.height)));
    if (loadingPage_) loadingPage_->layout(w, h);
    if (page_) {
        page_->layout(w, h);
        // A page wider than the view is shown whole, smaller, when asked to fit.
        pageScale_ = scalesPageToFit_ && page_->width() > w ? float(w) / float(page_->width()) : 1.0f;
        setScrollY(scrollY_);
    }
    dirty_ = true;
}

// --- Showing ---

void WebView::setScrollY(float y) {
    const float most = std::max(0.0f, getPageHeight() - contentSize_.height);
    const float clamped = std::clamp(y, 0.0f, most);
    if (clamped != scrollY_) dirty_ = true;
    scrollY_ = clamped;
}

float WebView::getPageHeight() const {
    return page_ ? float(page_->height()) * pageScale_ : 0.0f;
}

std::string WebView::linkAt(Vec2 local) {
    if (!page_ || local.x < 0 || local.y < 0 || local.x > contentSize_.width || local.y > contentSize_.height)
        return "";
    const float x = local.x / pageScale_;
    const float y = (contentSize_.height - local.y + scrollY_) / pageScale_;
    return page_->linkAt(int(std::floor(x)), int(std::floor(y)));
}

Texture* WebView::getPageTexture() {
    if (!page_) return nullptr;
    const int w = std::clamp(int(std::lround(contentSize_.width)), 1, kMaxTextureSide);
    const int h = std::clamp(int(std::lround(contentSize_.height)), 1, kMaxTextureSide);
    if (!texture_ || texture_->width() != w || texture_->height() != h) {
        texture_ = Texture::createWithPixels(w, h, page_->paint(scrollY_ / pageScale_, pageScale_, w, h));
    } else if (dirty_) {
        texture_->updatePixels(page_->paint(scrollY_ / pageScale_, pageScale_, w, h));
    }
    dirty_ = false;
    return texture_.get();
}

void WebView::setContentSize(Size s) {
    Node::setContentSize(s);
    relayout();
}

void WebView::draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) {
    float w = contentSize_.width, h = contentSize_.height;
    if (w <= 0 || h <= 0 || displayedOpacity == 0) return;
    Vec2 corners[4] = {toWorld.apply({0, 0}), toWorld.apply({w, 0}), toWorld.apply({w, h}),
                       toWorld.apply({0, h})};
    Texture* page = getPageTexture();
    if (!page) {
        // Blank, as a browser is before its first page.
        r.drawRect(corners, {255, 255, 255, displayedOpacity});
        return;
    }
    static const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    r.drawQuad(page, BlendMode::Normal, corners, uv, {255, 255, 255, displayedOpacity});
}

// --- Touches: a drag scrolls, a tap follows a link ---

void WebView::onEnter() {
    // Removing a node with cleanup drops its listeners; a view added again needs its own back.
    bool have = false;
    for (auto& l : eventListeners()) have = have || l->type == EventListener::Type::TouchOneByOne;
    if (!have) {
        auto* touch = EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
        touch->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
        touch->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
        touch->onTouchCancelled = [this](Touch*, Event*) { tracking_ = dragging_ = false; };
        addEventListener(touch);
    }
    Node::onEnter();
}

bool WebView::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return isRunning();
}

bool WebView::touchBegan(Touch* t) {
    if (!page_ || !shownOnScreen()) return false;
    Vec2 p = convertToNodeSpace(t->getLocation());
    if (p.x < 0 || p.y < 0 || p.x > contentSize_.width || p.y > contentSize_.height) return false;
    tracking_ = true;
    dragging_ = false;
    return true;
}

void WebView::touchMoved(Touch* t) {
    if (!tracking_) return;
    Vec2 now = convertToNodeSpace(t->getLocation());
    Vec2 start = convertToNodeSpace(t->getStartLocation());
    if (!dragging_ && std::hypot(now.x - start.x, now.y - start.y) > kTapSlop) dragging_ = true;
    // The page follows the finger: moving up shows more of its lower part.
    if (dragging_) setScrollY(scrollY_ + (now.y - convertToNodeSpace(t->getPreviousLocation()).y));
}

void WebView::touchEnded(Touch* t) {
    if (!tracking_) return;
    tracking_ = false;
    if (dragging_) {
        dragging_ = false;
        return;
    }
    RefPtr<WebView> hold(this);
    const std::string link = linkAt(convertToNodeSpace(t->getLocation()));
    if (!link.empty()) loadURL(link);
}

void WebView::cleanup() {
    stopLoading();
    Node::cleanup();
}

void WebView::dumpFields(std::vector<EventField>& out) const {
    out.push_back(field("url", url_));
    out.push_back(field("loading", loading_));
    if (!title_.empty()) out.push_back(field("title", title_));
    if (page_) {
        out.push_back(field("pageHeight", double(getPageHeight())));
        out.push_back(field("scrollY", double(scrollY_)));
    }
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
