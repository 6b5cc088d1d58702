// The web view showing real pages from a server on 127.0.0.1: text and pictures painted where
// the page's HTML and CSS put them, links offered to should-start by a tap, a drag scrolling a
// tall page, and every kind of failure reported as did-fail without bringing anything down.
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "eng/image.h"
#include "eng/texture.h"
#include "eng/web_view.h"
#include "loopback_http.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Drives a WebView against a loopback HTTP server and checks what it paints, reports and fetches.
// The fixture's handlers serve a page of known block heights with its two pictures, and the tests
// add routes of their own for other cases. The view's callbacks append addresses to asked,
// finished and failed, and waitForAnswer steps frames until one of the last two holds something,
// so both must be empty before a load is waited for. Colours are read through pixel, which first
// lets the painting worker finish. Handlers read tail when a request is served, so a test sets it
// before loading.
Image solidImage(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

// The engine only writes PNG; the test's JPEG comes from the image library underneath it.
std::string jpegBytes(const Image& img) {
    // The surface borrows the image's pixels instead of copying them, so img must outlive it; SDL
    // takes a non-const pointer, hence the cast. The pitch is width * 4 because the rows have no
    // padding.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    std::string out;
    if (!s) return out;
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. It also creates the file, which is then reopened by name, so the
    // descriptor is closed straight away. A failure at any step leaves the result empty, which the
    // first test checks for.
    char path[] = "/tmp/pimmy-jpeg-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd >= 0) {
        ::close(fd);
        // IMG_SaveJPG returns 0 on success. JPEG is lossy even at quality 95, so the colour read
        // back later is compared with a wider tolerance.
        if (IMG_SaveJPG(s, path, 95) == 0) {
            FILE* f = std::fopen(path, "rb");
            char buf[4096];
            size_t n;
            while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
            if (f) std::fclose(f);
        }
        std::remove(path);
    }
    SDL_FreeSurface(s);
    return out;
}

// A page laid out in fixed blocks, so the test knows where each thing must be drawn.
const char* const kPage = R"html(<!DOCTYPE html>
<html><head><title>More  apps</title>
<style>
  body { margin: 0; font-family: sans-serif; }
  h1 { margin: 0; height: 100px; color: #b00000; font-size: 60px; }
  .icons { height: 200px; }
  .icons img { width: 128px; height: 128px; }
  a.block { display: block; height: 60px; color: #ffffff; }
  #farm { background: #00c000; }
  #close { background: #0000c0; }
</style></head>
<body>
<h1>Pimmy's friends</h1>
<div class="icons"><img src="icon.png"><img src="/pics/photo.jpg" style="margin-left: 72px"></div>
<a class="block" id="farm" href="farm?from=pimmy">Farm</a>
<a class="block" id="close" href="hostapp:exit">Close</a>
<div style="height: TALLpx"></div>
</body></html>)html";

// Puts the last block's height in place of the TALL marker, in a copy of the page: page(1200)
// gives "height: 1200px". The marker must stay in kPage exactly once, as the first match is what
// gets replaced.
std::string page(int tail) {
    std::string s = kPage;
    s.replace(s.find("TALL"), 4, std::to_string(tail));
    return s;
}

class WebViewHtmlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The page is built anew for each request, so it has the value tail holds at that moment.
        server.routes().Get("/apps", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(page(tail), "text/html");
        });
        server.routes().Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(encodePNG(solidImage(16, 16, {230, 20, 20, 255})), "image/png");
        });
        server.routes().Get("/pics/photo.jpg", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(jpeg, "image/jpeg");
        });
    }
    // At the default size the view is centred on half its width and height, which lets the tests
    // use the same numbers for touches, linkAt and pixel.
    WebView* makeView(Size size = {1024, 768}) {
        WebView* v = WebView::create();
        v->setContentSize(size);
        v->setPosition(512, 384);
        // Records the question whether or not it is allowed, so refused addresses can be checked
        // too.
        v->setOnShouldStartLoading([this](WebView*, const std::string& url) {
            asked.push_back(url);
            return allow;
        });
        v->setOnDidFinishLoading([this](WebView*, const std::string& url) { finished.push_back(url); });
        v->setOnDidFailLoading([this](WebView*, const std::string& url) { failed.push_back(url); });
        scene->addChild(v);
        return v;
    }
    // Steps frames until a notification arrives (bounded, for the workers' answers).
    bool waitForAnswer() {
        // The bound is 500 rounds with a 10 ms sleep in each, at least 5 seconds in all. An answer
        // left over from an earlier load ends the loop before the first frame.
        for (int i = 0; i < 500 && finished.empty() && failed.empty(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !finished.empty() || !failed.empty();
    }
    // Gives a view that already shows /apps, with asked and finished emptied so that a test sees
    // just what its own actions cause. It uses EXPECT because the ASSERT macros cannot be used in
    // a function that returns a value.
    WebView* loadedView() {
        WebView* v = makeView();
        v->loadURL(server.url("/apps"));
        EXPECT_TRUE(waitForAnswer());
        EXPECT_EQ(finished.size(), 1u);
        asked.clear();
        finished.clear();
        return v;
    }
    // Steps frames while the view's worker paints what it was asked (bounded).
    void settle(WebView* v) {
        // The texture is dropped here; the call comes before the loop so that any painting it sets
        // off is waited for as well.
        v->getPageTexture();
        for (int i = 0; i < 500 && v->isPainting(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The painted pixel at a point of the view (origin bottom left, like the view's own space),
    // once the picture for where the page is scrolled now is in.
    Color4B pixel(WebView* v, float x, float y) {
        settle(v);
        Texture* t = v->getPageTexture();
        if (!t) return {0, 0, 0, 0};
        // Texture rows run from the top down, so y is flipped: in a texture 768 high, y = 768 -
        // 164 = 604 reads row 163. The point must lie inside the texture, since the index is not
        // checked.
        int px = int(x), py = t->height() - 1 - int(y);
        const uint8_t* p = t->pixels().data() + (size_t(py) * t->width() + px) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares the three colour channels, each within the tolerance inclusive, and ignores alpha.
    // A tolerance of 0 asks for an exact match.
    static bool near(Color4B c, int r, int g, int b, int tolerance = 24) {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
               std::abs(c.b - b) <= tolerance;
    }
    // A finger dragged from one point to another in `steps` moves.
    void drag(Vec2 from, Vec2 to, int steps = 10) {
        touchDown(from);
        // Counting from 1 to steps makes the last move land exactly on the end point, where the
        // finger is then lifted. From y = 100 to 400 in 10 steps the moves are 130, 160 and so on
        // up to 400. The cast keeps i / steps from being an integer division.
        for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (float(i) / steps));
        touchUp(to);
    }

    loopback::Server server;
    // Encoded once for each test, before SetUp runs, so the handler has just finished bytes to
    // send.
    std::string jpeg = jpegBytes(solidImage(16, 16, {20, 20, 220, 255}));
    int tail = 1200;
    bool allow = true;
    std::vector<std::string> asked, finished, failed;
};

}  // namespace

// In view coordinates (origin bottom left, 768 high): the heading fills page rows 0-100, the
// icons rows 100-228, the farm link rows 300-360 and the close link rows 360-420.
TEST_F(WebViewHtmlTest, ThePageIsPaintedWhereItsHtmlPutsThings) {
    // Stops here if the JPEG could not be made, which would otherwise look like a painting error
    // further down.
    ASSERT_FALSE(jpeg.empty());
    WebView* v = makeView();
    v->loadURL(server.url("/apps"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(finished, std::vector<std::string>{server.url("/apps")});
    EXPECT_TRUE(failed.empty());
    // Finished only once both pictures were in.
    EXPECT_EQ(server.hits("/icon.png"), 1);
    EXPECT_EQ(server.hits("/pics/photo.jpg"), 1);
    EXPECT_EQ(v->pendingImages(), 0);
    // The title has two spaces in the HTML; runs of white space are expected to collapse to one.
    EXPECT_EQ(v->getTitle(), "More apps");

    // The texture has the size of the view, not that of the page, which is 1620 high.
    Texture* t = v->getPageTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 1024);
    EXPECT_EQ(t->height(), 768);
    // The PNG icon, scaled to 128 x 128 at the left; the JPEG 72 points further on (plus the
    // space between the two inline pictures).
    EXPECT_TRUE(near(pixel(v, 64, 768 - 164), 230, 20, 20)) << "png icon";
    // The second picture starts at 128 + 72 = 200 plus the width of a space, so x = 270 is well
    // inside its 128 points. Row 164 is the middle of both pictures, 100 + 64.
    EXPECT_TRUE(near(pixel(v, 128 + 72 + 70, 768 - 164), 20, 20, 220, 40)) << "jpeg icon";
    EXPECT_TRUE(near(pixel(v, 700, 768 - 164), 255, 255, 255)) << "nothing right of the icons";
    EXPECT_TRUE(near(pixel(v, 900, 768 - 330), 0, 192, 0)) << "farm link box";
    EXPECT_TRUE(near(pixel(v, 900, 768 - 390), 0, 0, 192)) << "close link box";
    // The heading's red text is somewhere in its band, and nowhere below it.
    int red = 0, redBelow = 0;
    // Samples every second pixel both ways. The limit y = 668 is the heading's lower edge, and the
    // tolerance of 40 takes in some of the blended edges of the letters. The red icon is not
    // counted below it: its red is 230, which is 54 away from 176.
    for (int y = 0; y < 768; y += 2)
        for (int x = 0; x < 1024; x += 2) {
            bool r = near(pixel(v, x, y), 176, 0, 0, 40);
            if (r && y > 768 - 100) ++red;
            if (r && y <= 768 - 100) ++redBelow;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(redBelow, 0);
}

TEST_F(WebViewHtmlTest, ATapOnALinkOffersItsResolvedAddressAndAppAddressesAreNeverFetched) {
    WebView* v = loadedView();
    // The relative href is resolved against the page's address, /apps, while the close link
    // already has a scheme and comes back unchanged.
    EXPECT_EQ(v->linkAt({500, 768 - 330}), server.url("/farm?from=pimmy"));
    EXPECT_EQ(v->linkAt({500, 768 - 390}), "hostapp:exit");
    EXPECT_EQ(v->linkAt({500, 768 - 50}), "") << "the heading is no link";

    // With should-start refusing, three taps must leave two questions, as the one on the heading
    // finds no link. The frames stepped afterwards give a load started by mistake the chance to
    // show up.
    allow = false;
    tap({500, 768 - 390});
    tap({500, 768 - 330});
    tap({500, 768 - 50});
    EXPECT_EQ(asked, (std::vector<std::string>{"hostapp:exit", server.url("/farm?from=pimmy")}));
    step(5);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(server.hits("/farm"), 0);
    EXPECT_TRUE(v->hasPage()) << "a refused link leaves the page shown";

    // Allowed, the app address is still not fetched: the load fails.
    allow = true;
    tap({500, 768 - 390});
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(failed, std::vector<std::string>{"hostapp:exit"});

    // A hidden view takes no taps.
    asked.clear();
    v->setVisible(false);
    tap({500, 768 - 330});
    EXPECT_TRUE(asked.empty());
}

TEST_F(WebViewHtmlTest, AVerticalDragScrollsATallPageWithinItsEnds) {
    WebView* v = loadedView();
    // The furthest scroll is the page height less the view height: 1620 - 768 = 852.
    const float most = v->getPageHeight() - 768;
    // Heading, icon row, two links of 60 each, and the tail.
    ASSERT_NEAR(v->getPageHeight(), 100 + 200 + 120 + 1200, 1);
    const Color4B top = pixel(v, 900, 768 - 330);

    // Moving the finger up by 300 scrolls by 300, so the farm link goes from rows 300-360 to rows
    // 0-60 and row 30 is inside it. Row 330 now shows page row 630, in the blank tail, so its
    // colour must differ from the one kept in top.
    drag({500, 100}, {500, 400});  // the finger goes up: the page follows it
    EXPECT_NEAR(v->getScrollY(), 300, 1);
    EXPECT_TRUE(near(pixel(v, 900, 768 - 30), 0, 192, 0)) << "farm link moved up by 300";
    EXPECT_FALSE(near(pixel(v, 900, 768 - 330), top.r, top.g, top.b, 0));
    EXPECT_TRUE(asked.empty()) << "a drag that starts on nothing follows no link";

    // Two drags of 600 on top of 300 ask for 1500 and must stop at 852. Three drags back ask for
    // 1800, more than that, and must stop at 0.
    drag({500, 100}, {500, 700});
    drag({500, 100}, {500, 700});
    EXPECT_FLOAT_EQ(v->getScrollY(), most);
    drag({500, 700}, {500, 100});
    drag({500, 700}, {500, 100});
    drag({500, 700}, {500, 100});
    EXPECT_FLOAT_EQ(v->getScrollY(), 0);

    // A drag that starts on a link scrolls and does not follow it.
    drag({500, 768 - 330}, {500, 768 - 230});
    EXPECT_NEAR(v->getScrollY(), 100, 1);
    EXPECT_TRUE(asked.empty());
    // Links are found where they are drawn after scrolling.
    settle(v);
    // After scrolling by 100 the farm link covers rows 200-260, so row 230 hits it.
    EXPECT_EQ(v->linkAt({500, 768 - 230}), server.url("/farm?from=pimmy"));
}

TEST_F(WebViewHtmlTest, AShortPageDoesNotScroll) {
    // Set before the load, as the handler reads it then. The page is now 100 + 200 + 120 = 420
    // high, less than the view's 768, which leaves nothing to scroll.
    tail = 0;
    WebView* v = loadedView();
    drag({500, 100}, {500, 400});
    EXPECT_FLOAT_EQ(v->getScrollY(), 0);
}

TEST_F(WebViewHtmlTest, APageWiderThanTheViewIsScaledToFit) {
    server.routes().Get("/wide", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<body style='margin:0'><div style='width:2048px;height:300px;background:#c00000'></div>"
            "<a href='/x' style='display:block;height:100px'>x</a></body>",
            "text/html");
    });
    WebView* v = makeView();
    v->setScalesPageToFit(true);
    v->loadURL(server.url("/wide"));
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(finished.size(), 1u);
    // 1024 / 2048 = 0.5. The 300 px block then covers 150 rows, so row 140 is red and row 160 is
    // not, and the 100 px link covers rows 150-200, where row 170 finds it.
    EXPECT_FLOAT_EQ(v->getPageScale(), 0.5f);
    EXPECT_TRUE(near(pixel(v, 1000, 768 - 140), 192, 0, 0)) << "the whole width shows";
    EXPECT_TRUE(near(pixel(v, 500, 768 - 160), 255, 255, 255)) << "at half height";
    EXPECT_EQ(v->linkAt({10, 768 - 170}), server.url("/x"));
}

TEST_F(WebViewHtmlTest, EveryFailureIsReportedAsDidFail) {
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<h1>Not here</h1>", "text/html");
    });
    server.routes().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("oops", "text/plain");
    });
    // Sent with a good status and type, so its 3 MiB size is what sets it apart from a page that
    // loads.
    server.routes().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(3 << 20, 'a'), "text/html");
    });
    server.routes().Get("/deep", [](const httplib::Request&, httplib::Response& res) {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += "<div>";
        res.set_content(s, "text/html");
    });
    server.drip("/silent", "<html><body>slow</body></html>");
    // These cover a refused connection, two error statuses, an oversized body, nesting 100,000
    // deep, a slow server and a host that cannot resolve, as the .invalid domain is reserved for
    // that.
    const std::string cases[] = {
        loopback::refusedUrl("/apps"),
        server.url("/missing"),
        server.url("/broken"),
        server.url("/huge"),
        server.url("/deep"),
        server.url("/silent"),
        "https://apps.example.invalid/brand/mimbo?lang=en",
    };
    for (const std::string& url : cases) {
        finished.clear();
        failed.clear();
        WebView* v = makeView();
        TransferLimits quick = WebView::defaultPageLimits();
        // With a stall limit of 1 second, a server that stops sending is given up on well within
        // waitForAnswer's bound of about 5 seconds.
        quick.stallSeconds = 1;
        v->setTransferLimits(quick, WebView::defaultPictureLimits());
        v->loadURL(url);
        ASSERT_TRUE(waitForAnswer()) << url;
        EXPECT_EQ(failed, std::vector<std::string>{url});
        EXPECT_TRUE(finished.empty()) << url;
        EXPECT_FALSE(v->hasPage()) << url;
        // Each address gets a fresh view, and the old one leaves the scene before the lists are
        // cleared for the next case.
        v->removeFromParent();
    }
}

TEST_F(WebViewHtmlTest, BadPicturesLeaveThePageStanding) {
    Image bomb = solidImage(1, 1, {0, 0, 0, 255});
    std::string huge = encodePNG(bomb);
    // The same PNG declaring 100000 x 100000 pixels.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) huge[at + i] = char((v >> (24 - 8 * i)) & 255);
    };
    // A PNG begins with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, which puts the width at offset 16 and the height at 20. Decoded to RGBA, the declared
    // size would need 40 GB.
    put32(16, 100000);
    put32(20, 100000);
    // Each picture is bad in its own way: a PNG signature followed by junk, an address with no
    // route, absurd dimensions, a broken GIF and an address that is not HTTP.
    server.routes().Get("/bad", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<body><img src='/junk.png'><img src='/gone.png'><img src='/bomb.png'>"
            "<img src='/page.gif'><img src='hostapp:icon'><p>still here</p></body>",
            "text/html");
    });
    server.routes().Get("/junk.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("\x89PNG\r\n\x1a\nnot really", "image/png");
    });
    // Captured by value, because the server keeps the handler after this test's locals are gone.
    server.routes().Get("/bomb.png", [huge](const httplib::Request&, httplib::Response& res) {
        res.set_content(huge, "image/png");
    });
    server.routes().Get("/page.gif", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("GIF89a....", "image/gif");
    });
    WebView* v = makeView();
    v->loadURL(server.url("/bad"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(finished, std::vector<std::string>{server.url("/bad")});
    EXPECT_TRUE(v->hasPage());
    // Pictures that fail must stop counting as pending too, or the page would never be reported as
    // finished.
    EXPECT_EQ(v->pendingImages(), 0);
    EXPECT_NE(v->getPageTexture(), nullptr);
}

TEST_F(WebViewHtmlTest, ANewLoadReplacesThePageOnlyWhenItHasArrived) {
    WebView* v = loadedView();
    server.routes().Get("/other", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<body style='background:#00c000'>other</body>", "text/html");
    });
    v->loadURL(server.url("/other"));
    EXPECT_TRUE(v->hasPage()) << "the old page stays while the new one loads";
    // The same point is blue on the old page and green on the new one, which tells which of them
    // is being shown.
    EXPECT_TRUE(near(pixel(v, 900, 768 - 390), 0, 0, 192));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_TRUE(near(pixel(v, 900, 768 - 390), 0, 192, 0));
    EXPECT_EQ(v->getScrollY(), 0);
}

TEST_F(WebViewHtmlTest, APageThatSendsOnAtOnceOffersTheNextAddressBeforeAnythingIsShown) {
    // The refresh tags differ in quoting and in letter case, and /hop gives a relative address, so
    // the parsing is tested along with the following.
    server.routes().Get("/leave", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><meta http-equiv='Refresh' content='0; URL=hostapp:exit'></head></html>",
                        "text/html");
    });
    server.routes().Get("/hop", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<meta http-equiv=\"refresh\" content=\"0;url=apps\">", "text/html");
    });
    server.routes().Get("/loop", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<meta http-equiv=refresh content=0;url=/loop>", "text/html");
    });
    server.routes().Get("/later", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<meta http-equiv='refresh' content='5; url=hostapp:exit'><p>stay</p>", "text/html");
    });
    WebView* v = makeView();
    allow = true;
    v->loadURL(server.url("/leave"));
    // Waits for the second should-start question instead of a finish or a failure: the first is
    // for the page itself, the second for the address it sends on to.
    for (int i = 0; i < 300 && asked.size() < 2; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(asked, (std::vector<std::string>{server.url("/leave"), "hostapp:exit"}));
    EXPECT_TRUE(finished.empty()) << "the sending page is never shown";

    asked.clear();
    // The refused scheme of the step before may have left a failure here, which would end the next
    // wait at once.
    failed.clear();
    v->loadURL(server.url("/hop"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(asked, (std::vector<std::string>{server.url("/hop"), server.url("/apps")}));
    // The finish names the page that was reached, not the one that sent the view there.
    EXPECT_EQ(finished, std::vector<std::string>{server.url("/apps")});

    finished.clear();
    v->loadURL(server.url("/loop"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(failed.size(), 1u) << "a page sending to itself is given up on";
    // Following must stop after a few rounds; at most 6 fetches are accepted.
    EXPECT_LE(server.hits("/loop"), 6);

    failed.clear();
    v->loadURL(server.url("/later"));
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(finished, std::vector<std::string>{server.url("/later")})
        << "a delayed refresh is not followed";
}
