#include "eng/web_view.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "eng/main_queue.h"
#include "eng/net.h"
#include "eng/renderer.h"
#include "eng/texture.h"
#include "html_page.h"
#include "net_transfer.h"
#include "work_budget.h"

namespace eng {

// The view as its workers see it: `view` is touched only on the main thread (cleared when the
// view dies), `generation` from any thread (a newer one makes replies stale and stops workers).
struct WebView::Shared {
    WebView* view = nullptr;
    std::atomic<unsigned> generation{0};
    // Decoded bytes of the pictures of the load in hand, reserved before each is decoded.
    std::atomic<int64_t> pictureBytes{0};
};

// One page and what the main thread knows of it. The worker holds `mutex` while it works on
// the page; a page whose work was given up halfway is dropped and stays broken.
struct WebView::Slot {
    std::mutex mutex;
    std::unique_ptr<html::Page> page;
    std::atomic<bool> broken{false};
    std::atomic<bool> stop{false};
    // Main thread only.
    int width = 0, height = 0;
    float scale = 1;
    int jobs = 0;
    std::vector<uint8_t> pixels;  // the last picture painted of it, until it is shown
    int pixelsWidth = 0, pixelsHeight = 0;
    std::string title;
};

// What one piece of work on a page hands back.
struct WebView::Painted {
    std::string failed;  // why the work was given up; the page is broken then
    bool picture = false;  // the work laid a fetched picture into the page
    int width = 0, height = 0;
    float scale = 1, scrollY = 0;
    std::string title;
    std::vector<std::string> images;  // pictures the page asked for meanwhile
    std::vector<uint8_t> pixels;
    int pixelsWidth = 0, pixelsHeight = 0;
};

// The view's one thread for its pages: their work runs in the order it was asked, so a page
// is never touched by two threads, and never on the main thread, whatever it costs.
struct WebView::Worker : std::enable_shared_from_this<WebView::Worker> {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool quit = false, running = false;

    void post(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        if (!running) {
            try {
                std::thread([self = shared_from_this()] { self->run(); }).detach();
                running = true;
            } catch (const std::exception& e) {
                log("web view: no worker for the page (%s); its work is done here", e.what());
                std::function<void()> now = std::move(jobs.back());
                jobs.pop_back();
                lock.unlock();
                now();
                return;
            }
        }
        wake.notify_one();
    }
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quit || !jobs.empty(); });
                if (jobs.empty()) {
                    running = false;
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }
    // The thread ends once the work still asked of it is done.
    void finish() {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
        wake.notify_one();
    }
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

// Decodes a fetched picture on the worker: PNG and JPEG of a sane size only, while the page's
// pictures together stay within their budget (reserved before decoding, as they arrive at once).
std::optional<Image> decodePicture(const std::string& url, const std::string& bytes,
                                   std::atomic<int64_t>& pageBytes) {
    int64_t w = 0, h = 0;
    if (!declaredSize(bytes, w, h)) {
        log("web view: %s is not a PNG or JPEG picture", url.c_str());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w * h > kMaxImagePixels) {
        log("web view: picture %s of %lld x %lld refused", url.c_str(), (long long)w, (long long)h);
        return std::nullopt;
    }
    const int64_t size = w * h * 4;
    if (pageBytes.fetch_add(size) + size > WebView::kPictureBytes) {
        pageBytes.fetch_sub(size);
        log("web view: picture %s left empty: the page's pictures would take more than %lld MB", url.c_str(),
            (long long)(WebView::kPictureBytes >> 20));
        return std::nullopt;
    }
    std::optional<Image> image = loadImageMemory(bytes);
    if (!image) pageBytes.fetch_sub(size);
    return image;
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
            f.picture = decodePicture(url, f.body, shared->pictureBytes);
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

WebView::WebView() : shared_(std::make_shared<Shared>()), worker_(std::make_shared<Worker>()) {
    shared_->view = this;
    anchor_ = {0.5f, 0.5f};
}

// Nothing waits for the worker: work in hand is stopped and the pages are freed there.
WebView::~WebView() {
    shared_->view = nullptr;
    shared_->generation.fetch_add(1);
    retire(std::move(loadingPage_));
    retire(std::move(page_));
    worker_->finish();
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
    shared_->pictureBytes.store(0);
    loading_ = false;
    retire(std::move(loadingPage_));
    loadingPage_.reset();
    pendingImages_ = 0;
}

void WebView::retire(std::shared_ptr<Slot> slot) {
    if (!slot) return;
    slot->stop.store(true);
    // Freed on the worker: a large page takes a while to take apart.
    worker_->post([slot = std::move(slot)]() mutable { slot.reset(); });
}

void WebView::finished(unsigned generation, const std::string& url, long status, const std::string& body,
                       const std::string& error) {
    if (generation != generation_ || !loading_) return;
    RefPtr<WebView> hold(this);
    std::string why = error;
    if (why.empty() && (status < 200 || status >= 300)) why = "HTTP status " + std::to_string(status);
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
    loadingPage_ = std::make_shared<Slot>();
    imagesAsked_ = 0;
    loadingTitle_ = extractTitle(body);
    work(loadingPage_, nullptr, true, body);
}

void WebView::fetchImages(std::vector<std::string> urls) {
    for (const std::string& url : urls) {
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
    std::shared_ptr<Slot> slot = loadingPage_ ? loadingPage_ : page_;
    if (slot && image) {
        // Still pending until the page has been laid out again with it.
        auto picture = std::make_shared<Image>(std::move(*image));
        work(slot, [url, picture](html::Page& page) { page.setImage(url, *picture); }, false);
        return;
    }
    pendingImages_ = std::max(0, pendingImages_ - 1);
    if (loadingPage_ && pendingImages_ == 0 && loadingPage_->jobs == 0) settleLoad();
}

void WebView::work(const std::shared_ptr<Slot>& slot, std::function<void(html::Page&)> change, bool create,
                   std::string body) {
    const int w = std::clamp(int(std::lround(contentSize_.width)), 1, kMaxTextureSide);
    const int h = std::clamp(int(std::lround(contentSize_.height)), 1, kMaxTextureSide);
    const bool fit = scalesPageToFit_;
    const float scroll = slot == page_ ? scrollY_ : 0;
    const bool picture = change != nullptr;
    const WorkLimits limits = workLimits_;
    ++jobsOut_;
    ++slot->jobs;
    worker_->post([slot, change = std::move(change), create, body = std::move(body), base = url_, w, h, fit, scroll,
                   picture, limits, shared = shared_, worker = worker_]() mutable {
        Painted r;
        r.picture = picture;
        {
            std::lock_guard<std::mutex> lock(slot->mutex);
            work::Budget budget({limits.seconds, limits.bytes}, &slot->stop);
            try {
                work::Scope scope(budget);
                if (slot->broken) {
                    r.failed = "given up before";
                } else if (create) {
                    html::Checked checked = html::check(body);
                    body = std::string();
                    if (!checked.refused.empty())
                        r.failed = checked.refused;
                    else
                        slot->page = std::make_unique<html::Page>(checked.html, base);
                }
                if (r.failed.empty() && slot->page) {
                    html::Page& page = *slot->page;
                    if (change) change(page);
                    page.layout(w, h);
                    r.width = page.width();
                    r.height = page.height();
                    // A page wider than the view is shown whole, smaller, when asked to fit.
                    r.scale = fit && r.width > w ? float(w) / float(r.width) : 1.0f;
                    r.scrollY = std::clamp(scroll, 0.0f, std::max(0.0f, r.height * r.scale - h));
                    r.pixels = page.paint(r.scrollY / r.scale, r.scale, w, h);
                    r.pixelsWidth = w;
                    r.pixelsHeight = h;
                    r.images = page.takeImageRequests();
                    r.title = page.title();
                }
            } catch (const work::OverBudget&) {
                r.failed = std::string("the work on it went ") + budget.why();
            } catch (const std::exception& e) {
                r.failed = std::string("laying it out failed: ") + e.what();
            }
            if (!r.failed.empty()) {
                r.pixels = {};
                slot->broken = true;
                slot->page.reset();
            }
        }
        runOnMainThread([shared, slot, r = std::move(r), worker]() mutable {
            if (shared->view) shared->view->painted(slot, std::move(r));
            // The last hold on a page left behind may be this one: it is taken apart there too.
            worker->post([slot = std::move(slot)]() mutable { slot.reset(); });
        });
    });
}

void WebView::painted(const std::shared_ptr<Slot>& slot, Painted r) {
    jobsOut_ = std::max(0, jobsOut_ - 1);
    slot->jobs = std::max(0, slot->jobs - 1);
    if (slot != loadingPage_ && slot != page_) return;
    RefPtr<WebView> hold(this);
    if (r.picture) pendingImages_ = std::max(0, pendingImages_ - 1);
    if (!r.failed.empty()) {
        log("web view: %s given up (%s)", url_.c_str(), r.failed.c_str());
        if (slot == loadingPage_) {
            loading_ = false;
            retire(std::move(loadingPage_));
            loadingPage_.reset();
            pendingImages_ = 0;
            if (didFail_) didFail_(this, url_);
        }
        // A page shown keeps its last picture.
        return;
    }
    slot->width = r.width;
    slot->height = r.height;
    slot->scale = r.scale;
    slot->title = r.title;
    if (!r.pixels.empty()) {
        slot->pixels = std::move(r.pixels);
        slot->pixelsWidth = r.pixelsWidth;
        slot->pixelsHeight = r.pixelsHeight;
    }
    if (slot == page_) {
        pageScale_ = slot->scale;
        paintedScrollY_ = r.scrollY;
        pixels_ = std::move(slot->pixels);
        pixelsWidth_ = slot->pixelsWidth;
        pixelsHeight_ = slot->pixelsHeight;
        pixelsNew_ = true;
        setScrollY(scrollY_);
        // Scrolled further meanwhile: the next picture is asked for now, not at the next draw.
        paintIfStale();
    }
    fetchImages(std::move(r.images));
    if (slot == loadingPage_ && pendingImages_ == 0 && slot->jobs == 0) settleLoad();
}

// The page and its pictures are all in: it replaces the page shown.
void WebView::settleLoad() {
    retire(std::move(page_));
    page_ = std::move(loadingPage_);
    loadingPage_.reset();
    title_ = !loadingTitle_.empty() ? loadingTitle_ : page_->title;
    loading_ = false;
    scrollY_ = 0;
    pageScale_ = page_->scale;
    paintedScrollY_ = 0;
    pixels_ = std::move(page_->pixels);
    pixelsWidth_ = page_->pixelsWidth;
    pixelsHeight_ = page_->pixelsHeight;
    pixelsNew_ = true;
    if (didFinish_) didFinish_(this, url_);
}

void WebView::relayout() {
    if (loadingPage_ && !loadingPage_->broken) work(loadingPage_, nullptr, false);
    if (page_ && !page_->broken) work(page_, nullptr, false);
}

// --- Showing ---

void WebView::setScrollY(float y) {
    const float most = std::max(0.0f, getPageHeight() - contentSize_.height);
    scrollY_ = std::clamp(y, 0.0f, most);
}

float WebView::getPageHeight() const {
    return page_ ? float(page_->height) * pageScale_ : 0.0f;
}

std::string WebView::linkAt(Vec2 local) {
    if (!page_ || local.x < 0 || local.y < 0 || local.x > contentSize_.width || local.y > contentSize_.height)
        return "";
    // While the worker has the page, a tap finds nothing rather than waiting for it.
    std::unique_lock<std::mutex> lock(page_->mutex, std::try_to_lock);
    if (!lock.owns_lock() || !page_->page) return "";
    const float x = local.x / pageScale_;
    const float y = (contentSize_.height - local.y + scrollY_) / pageScale_;
    return page_->page->linkAt(int(std::floor(x)), int(std::floor(y)));
}

// A picture of the page where it is scrolled now, at the view's size, is asked for once the
// last one is in.
void WebView::paintIfStale() {
    if (!page_ || page_->broken || page_->jobs > 0) return;
    const int w = std::clamp(int(std::lround(contentSize_.width)), 1, kMaxTextureSide);
    const int h = std::clamp(int(std::lround(contentSize_.height)), 1, kMaxTextureSide);
    if (std::fabs(paintedScrollY_ - scrollY_) > 0.25f || pixelsWidth_ != w || pixelsHeight_ != h) work(page_, nullptr, false);
}

Texture* WebView::getPageTexture() {
    if (!page_) return nullptr;
    paintIfStale();
    if (pixelsNew_ && !pixels_.empty()) {
        if (!texture_ || texture_->width() != pixelsWidth_ || texture_->height() != pixelsHeight_)
            texture_ = Texture::createWithPixels(pixelsWidth_, pixelsHeight_, std::move(pixels_));
        else
            texture_->updatePixels(std::move(pixels_));
        pixels_.clear();
    }
    pixelsNew_ = false;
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
    // Until the picture for a new scroll arrives, the last one follows the finger: d points of
    // the page went up since it was painted (rows counted from the top, as the picture's own).
    const float d = page ? scrollY_ - paintedScrollY_ : h;
    const float top = std::clamp(d, 0.0f, h), bottom = std::clamp(h + d, 0.0f, h);
    // Blank, as a browser is before its first page and where a scroll is still being painted.
    if (top > 0 || bottom < h) r.drawRect(corners, {255, 255, 255, displayedOpacity});
    if (bottom <= top) return;
    const float yTop = h - (top - d), yBottom = h - (bottom - d);
    Vec2 shown[4] = {toWorld.apply({0, yBottom}), toWorld.apply({w, yBottom}), toWorld.apply({w, yTop}),
                     toWorld.apply({0, yTop})};
    const float v0 = top / h, v1 = bottom / h;
    const float uv[8] = {0, v1, 1, v1, 1, v0, 0, v0};
    r.drawQuad(page, BlendMode::Normal, shown, uv, {255, 255, 255, displayedOpacity});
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
    if (dragging_) {
        setScrollY(scrollY_ + (now.y - convertToNodeSpace(t->getPreviousLocation()).y));
        paintIfStale();
    }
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
