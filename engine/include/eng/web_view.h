// Web view: loads a page and reports should-start, did-finish and did-fail to the app.
// This backend fetches http(s) pages itself and shows a plain white panel with the page's title;
// any other scheme is only offered to should-start (the page's way of talking to the app).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eng/node.h"

namespace eng {

class Label;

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

    void setOnShouldStartLoading(ShouldStart cb) { shouldStart_ = std::move(cb); }
    void setOnDidFinishLoading(Notify cb) { didFinish_ = std::move(cb); }
    void setOnDidFailLoading(Notify cb) { didFail_ = std::move(cb); }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }
    /// The font of the title text (an asset name or an absolute path).
    void setTitleFont(const std::string& path) { titleFont_ = path; }
    void setContentSize(Size s) override;

    void draw(Renderer& r, const Affine& toWorld, uint8_t displayedOpacity) override;
    void cleanup() override;
    const char* kindName() const override { return "WebView"; }
    void dumpFields(std::vector<EventField>& out) const override;

    /// The text of the first <title> element of an HTML page, entities decoded, spaces collapsed.
    static std::string extractTitle(const std::string& html);

private:
    void fetch(const std::string& url);
    void finished(unsigned generation, const std::string& url, long status, const std::string& body,
                  const std::string& error);
    void showTitle(const std::string& title);

    std::string url_;
    std::string title_;
    std::string titleFont_ = "fonts/Dimbo.ttf";
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned generation_ = 0;
    // Replies of requests still in flight hold a weak copy, so a destroyed view is never called.
    std::shared_ptr<WebView*> self_;
    ShouldStart shouldStart_;
    Notify didFinish_, didFail_;
    Label* titleLabel_ = nullptr;
};

}  // namespace eng
