// Web view: loads a page and reports should-start, did-finish and did-fail to the app.
// It fetches http(s) pages and their PNG and JPEG images on worker threads, lays the page out
// and paints it on a worker of its own (within limits of time and memory, past which the page
// fails) into a texture of the view's size; a vertical drag scrolls a page taller than
// the view and a tap on a link offers the link's address to should-start, as does a page that
// sends on at once (a meta refresh without delay). Any other scheme is only offered to
// should-start (the page's way of talking to the app), never fetched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "eng/image.h"
#include "eng/net.h"
#include "eng/node.h"

namespace eng {

class Texture;
namespace html {
class Page;
}

class WebView : public Node {
public:
    using ShouldStart = std::function<bool(WebView*, const std::string& url)>;
    using Notify = std::function<void(WebView*, const std::string& url)>;

    static WebView* create();
    WebView();
    ~WebView() override;

    /// Offers the address to should-start; if allowed, loads it (http and https only).
    void loadURL(const std::string& url);
    /// Loads the current address again.
    void reload();
    /// Drops the page being loaded: its result is never reported.
    void stopLoading();
    const std::string& getURL() const { return url_; }
    bool isLoading() const { return loading_; }
    /// The title of the page shown (empty before a page has loaded).
    const std::string& getTitle() const { return title_; }
    /// True once a page has been laid out and is shown.
    bool hasPage() const { return page_ != nullptr; }
    /// How far the page is scrolled down, in view points (0 at the top).
    float getScrollY() const { return scrollY_; }
    /// Scrolls, kept between the top and the page's end.
    void setScrollY(float y);
    /// The page's height in view points (after scaling to fit); 0 without a page.
    float getPageHeight() const;
    /// The scale the page is drawn at: below 1 when it is scaled down to fit the view's width.
    float getPageScale() const { return pageScale_; }
    /// Images of the page still being fetched (or laid into the page).
    int pendingImages() const { return pendingImages_; }
    /// True while the worker lays out or paints what the view asked of it; the texture shows
    /// the last picture it painted meanwhile.
    bool isPainting() const { return jobsOut_ > 0; }
    /// The address of the link at a point of the view (node space, origin bottom left), "" if none.
    std::string linkAt(Vec2 local);
    /// The page as drawn, painted now if it changed (nullptr without a page).
    Texture* getPageTexture();

    void setOnShouldStartLoading(ShouldStart cb) { shouldStart_ = std::move(cb); }
    void setOnDidFinishLoading(Notify cb) { didFinish_ = std::move(cb); }
    void setOnDidFailLoading(Notify cb) { didFail_ = std::move(cb); }
    /// Limits of the page's fetch and of each picture's, for loads started from now on.
    void setTransferLimits(const TransferLimits& page, const TransferLimits& pictures) {
        pageLimits_ = page;
        pictureLimits_ = pictures;
    }
    /// The defaults: a page of at most 2 MB and pictures of at most 4 MB each, given up on when
    /// slower than 16 bytes a second for 10 s or longer than 30 s in all.
    static TransferLimits defaultPageLimits();
    static TransferLimits defaultPictureLimits();
    /// Each reading, layout or painting of a page on the worker may take this long and this
    /// much memory; past either the page is given up (did-fail while it loads).
    struct WorkLimits {
        double seconds = 3;
        int64_t bytes = 256ll << 20;
    };
    void setWorkLimits(WorkLimits limits) { workLimits_ = limits; }
    /// The decoded pictures of one page together; those past it are left as empty boxes.
    static constexpr int64_t kPictureBytes = 64ll << 20;
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }
    /// Kept for callers of the earlier title panel; pages use their own fonts.
    void setTitleFont(const std::string& path) { titleFont_ = path; }
    void setContentSize(Size s) override;

    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    void onEnter() override;
    void cleanup() override;
    const char* kindName() const override { return "WebView"; }
    void dumpFields(std::vector<EventField>& out) const override;

    /// The text of the first <title> element of an HTML page, entities decoded, spaces collapsed.
    static std::string extractTitle(const std::string& html);

    struct Shared;
    struct Slot;
    struct Worker;
    struct Painted;

private:
    void fetch(const std::string& url);
    void finished(unsigned generation, const std::string& url, long status, const std::string& body,
                  const std::string& error);
    void fetchImages(std::vector<std::string> urls);
    void imageArrived(unsigned generation, const std::string& url, std::optional<Image> image);
    void relayout();
    void settleLoad();
    // Work on a page, done on the worker; its picture comes back to `painted`.
    void work(const std::shared_ptr<Slot>& slot, std::function<void(html::Page&)> change, bool create,
              std::string body = "");
    void painted(const std::shared_ptr<Slot>& slot, Painted result);
    void paintIfStale();
    void retire(std::shared_ptr<Slot> slot);
    bool shownOnScreen() const;
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);

    std::string url_;
    std::string title_;
    std::string titleFont_ = "fonts/Dimbo.ttf";
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned generation_ = 0;
    ShouldStart shouldStart_;
    Notify didFinish_, didFail_;
    // What replies of requests still in flight share with the view: a destroyed or stopped
    // view is never called. Then the page shown, the load still gathering its images, and the
    // painted texture.
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Worker> worker_;
    std::shared_ptr<Slot> page_;
    std::shared_ptr<Slot> loadingPage_;
    std::string loadingTitle_;
    int pendingImages_ = 0;
    int jobsOut_ = 0;
    WorkLimits workLimits_;
    int imagesAsked_ = 0;
    int refreshHops_ = 0;
    bool followingRefresh_ = false;
    TransferLimits pageLimits_ = defaultPageLimits();
    TransferLimits pictureLimits_ = defaultPictureLimits();
    RefPtr<Texture> texture_;
    // The picture painted last for the page shown, and what it was painted for.
    std::vector<uint8_t> pixels_;
    int pixelsWidth_ = 0, pixelsHeight_ = 0;
    float paintedScrollY_ = -1;
    bool pixelsNew_ = false;
    float scrollY_ = 0;
    float pageScale_ = 1;
    bool dragging_ = false;
    bool tracking_ = false;
};

}  // namespace eng
