// Pages that a hostile or broken server may send, served from 127.0.0.1: nesting that passes a
// count of tags, tables that cost more with every level or cell, a selector bomb, huge spans and
// a page of huge pictures. Each ends as the page shown or as did-fail, while no frame holds the
// main thread and the process's memory stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <ctime>

#include "eng/image.h"
#include "eng/texture.h"
#include "eng/web_view.h"
#include "loopback_http.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// A frame's work is the main thread's own time in it; its time on the clock (which a busy
// machine stretches) only has to stay far from a held frame.
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers multiply the main thread's work and the memory it takes.
constexpr double kFrameMs = 200;
constexpr long kGrowthMB = 2048;
#elif defined(PIMMY_EMULATED)
// Under an emulator every instruction costs several times more; a held frame still takes seconds.
constexpr double kFrameMs = 500;
constexpr long kGrowthMB = 768;
#else
constexpr double kFrameMs = 50;
constexpr long kGrowthMB = 768;
#endif
constexpr double kFrameClockMs = 1000;

double threadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The peak resident memory since the last reset, in MB (VmHWM), and its reset.
long peakMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}
long residentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

std::string nestedTables(int levels) {
    return "<html><body>" + repeat("<table><tr><td>", levels) + "x" + repeat("</td></tr></table>", levels) +
           "</body></html>";
}

std::string bigTable(int rows, int cells) {
    std::string s = "<table>";
    for (int r = 0; r < rows; ++r) s += "<tr>" + repeat("<td>1</td>", cells) + "</tr>";
    return s + "</table>";
}

std::string selectorBomb(int rules, int elements) {
    std::string s = "<style>";
    for (int i = 0; i < rules; ++i) s += "div.c" + std::to_string(i) + " span{color:red}\n";
    return s + "</style>" + repeat("<div><span>x</span></div>", elements / 2);
}

std::string pictures(int n) {
    std::string s = "<body style='margin:0'>";
    for (int i = 0; i < n; ++i)
        s += "<img src='/pic/" + std::to_string(i) + ".png' style='width:64px;height:64px'>";
    return s + "</body>";
}

class WebViewHostileTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        server.routes().Get("/page", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "text/html");
        });
        server.routes().Get(R"(/pic/(\d+)\.png)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(picture, "image/png");
        });
    }

    struct Outcome {
        bool finished = false, failed = false;
        double slowestFrameMs = 0;       // the main thread's own time
        double slowestFrameClockMs = 0;  // on the clock
        long growthMB = 0;
    };

    // Loads the page and steps frames (drawing the view each one) until it is shown or has
    // failed, timing the main thread's part of every frame.
    Outcome load(WebView*& v) {
        Outcome o;
        v = WebView::create();
        v->setContentSize({1024, 768});
        v->setPosition(512, 384);
        v->setOnDidFinishLoading([&o](WebView*, const std::string&) { o.finished = true; });
        v->setOnDidFailLoading([&o](WebView*, const std::string&) { o.failed = true; });
        scene->addChild(v);
        const long before = residentMB();
        const bool peakReset = resetPeak();
        v->loadURL(server.url("/page"));
        for (int i = 0; i < 3000 && !o.finished && !o.failed; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = threadMs();
            step();
            v->getPageTexture();
            o.slowestFrameMs = std::max(o.slowestFrameMs, threadMs() - cpu);
            o.slowestFrameClockMs = std::max(
                o.slowestFrameClockMs,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        o.growthMB = peakReset ? peakMB() - before : 0;
        return o;
    }

    loopback::Server server;
    std::string body, picture;
};

}  // namespace

TEST_F(WebViewHostileTest, EachHostilePageEndsShownOrFailedWithoutHoldingAFrame) {
    enum Expect { Shown, Failed, Either };
    const struct Case {
        const char* name;
        std::string page;
        Expect expect;
    } cases[] = {
        // Nesting a count of tags misses, each a stack overflow in the layout at this depth.
        {"self-closed divs nest", repeat("<div/>", 20000), Failed},
        {"stray closing tags", repeat("<div></x>", 20000), Failed},
        {"a comment that ends at once", "<!-->" + repeat("<div>", 20000), Failed},
        {"a closing tag in an attribute", repeat("<div title='></div>'>", 20000), Failed},
        {"8,000 plain levels", repeat("<div>", 8000), Failed},
        {"stray tags under nesting that is allowed", repeat("<div>", 250) + repeat("</x>", 400000), Failed},
        {"nesting just allowed", repeat("<div>", 200) + "deep" + repeat("</div>", 200), Shown},
        // Layout that grows faster than the page.
        // Seconds, near the budget: on a fast machine the page may be shown in time.
        {"tables nested 16 deep", nestedTables(16), Either},
        {"tables nested 20 deep", nestedTables(20), Failed},
        {"a table of 2,000 rows of 100 cells", bigTable(2000, 100), Failed},
        {"20,000 rules over 20,000 elements", selectorBomb(20000, 20000), Failed},
        {"a style sheet a small page can take", selectorBomb(200, 2000), Shown},
        // Spans as browsers clamp them.
        {"colspan 1e8", "<table><tr><td colspan=\"100000000\">wide</td></tr></table>", Shown},
        {"colspan 1e9", "<table><tr><td colspan=\"1000000000\">wide</td></tr></table>", Shown},
        {"colspan past any int", "<table><tr><td colspan=99999999999999999999>wide</td></tr></table>", Shown},
        {"rowspan 1e8", "<table><tr><td rowspan=\"100000000\">tall</td></tr><tr><td>x</td></tr></table>", Shown},
        {"both spans at their most", "<table><tr><td colspan=1000 rowspan=65534>x</td></tr></table>", Shown},
        {"negative spans", "<table><tr><td colspan=-4 rowspan=-1>x</td><td colspan=0>y</td></tr></table>", Shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body = c.page;
        WebView* v = nullptr;
        const Outcome o = load(v);
        ASSERT_TRUE(o.finished || o.failed) << "no answer";
        if (c.expect != Either) {
            EXPECT_EQ(o.finished, c.expect == Shown);
        }
        EXPECT_EQ(v->hasPage(), o.finished);
        EXPECT_LT(o.slowestFrameMs, kFrameMs);
        EXPECT_LT(o.slowestFrameClockMs, kFrameClockMs);
        EXPECT_LT(o.growthMB, kGrowthMB);
        v->removeFromParent();
    }
}

TEST_F(WebViewHostileTest, PicturesPastTheirBudgetTogetherAreEmptyBoxes) {
    Image big;
    big.width = big.height = 4096;
    big.rgba.resize(size_t(4096) * 4096 * 4);
    for (size_t i = 0; i < big.rgba.size(); i += 4) {
        big.rgba[i] = 20;
        big.rgba[i + 1] = 160;
        big.rgba[i + 2] = 20;
        big.rgba[i + 3] = 255;
    }
    picture = encodePNG(big);
    big = Image();
    body = pictures(64);
    WebView* v = nullptr;
    const Outcome o = load(v);
    ASSERT_TRUE(o.finished);
    EXPECT_LT(o.slowestFrameMs, kFrameMs);
    EXPECT_LT(o.slowestFrameClockMs, kFrameClockMs);
    EXPECT_LT(o.growthMB, kGrowthMB) << "all 64 decoded would take 4 GB";
    EXPECT_EQ(server.hits("/pic/0.png") + server.hits("/pic/63.png"), 2) << "each is fetched";
    // 16 boxes of 64 a row: exactly one holds its picture (64 MB is the whole budget).
    Texture* t = v->getPageTexture();
    ASSERT_NE(t, nullptr);
    int shown = 0;
    for (int i = 0; i < 64; ++i) {
        const int x = (i % 16) * 64 + 32, row = (i / 16) * 64 + 32;
        if (row >= t->height() || x >= t->width()) continue;
        const uint8_t* p = t->pixels().data() + (size_t(row) * t->width() + x) * 4;
        if (p[0] < 60 && p[1] > 120 && p[2] < 60) ++shown;
    }
    EXPECT_EQ(shown, 1);
}
