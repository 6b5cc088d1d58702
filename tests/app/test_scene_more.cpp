// The more-apps page through the real runner, against a web site served on 127.0.0.1: the page
// shown once it has loaded, a followed link opened in the browser with the screen built afresh,
// the exit address before and after loading, "Connection Failed" with the loader spinning on,
// and the back key leaving once.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "eng/image.h"
#include "tests/engine/loopback_http.h"

namespace {

using apptest::effects;
using apptest::quoted;
using apptest::scenes;

// A page laid out in fixed blocks (view points from the top): the heading 0-100, the icon
// 100-228, the store link 300-360 and the close link 360-420. In design space, with the view
// covering 1024 x 768, the links' middles are at y = 438 and y = 378.
const char* const kPage = R"html(<!DOCTYPE html>
<html><head><title>Mimbo apps</title>
<style>
  body { margin: 0; font-family: sans-serif; }
  h1 { margin: 0; height: 100px; color: #b00000; font-size: 60px; }
  .icons { height: 200px; }
  .icons img { width: 128px; height: 128px; }
  a { display: block; height: 60px; color: #ffffff; }
  #farm { background: #00c000; }
  #close { background: #0000c0; }
</style></head>
<body>
<h1>More apps</h1>
<div class="icons"><img src="/icon.png"></div>
<a id="farm" href="/farm">Farm</a>
<a id="close" href="hostapp:exit">Close</a>
</body></html>)html";

// Script taps measure y from the bottom, while the page is laid out from the top, so each link's
// middle is taken away from the height of 768.
constexpr float kFarmY = 768 - 330, kCloseY = 768 - 390;

// Real time for the page to arrive and be laid out, and then its icon to arrive and be laid
// into it, each reaching the app on a frame.
const char* const kLoad = "sleep 0.3\nwait 0.1\nsleep 0.3\nwait 0.1\nsleep 0.3\nwait 0.1\nsleep 0.3\nwait 0.1\n";

// Fills the image with one opaque colour, four bytes a pixel, so a screenshot of it can be
// compared by exact values wherever it is sampled.
std::string pngBytes(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    eng::Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
    return eng::encodePNG(img);
}

// A borrowed pointer into a Dump's document, valid only while that Dump lives. The accessors
// follow it without a check, so a test that cannot be sure of the node has to test it as a bool
// first.
struct Node {
    const rapidjson::Value* v = nullptr;
    explicit operator bool() const { return v != nullptr; }
    bool visible() const { return (*v)["visible"].GetBool(); }
    double rotation() const { return (*v)["rotation"].GetDouble(); }
    // A missing key gives an empty string, so the comparison fails with a readable message. A key
    // that is present must hold a string, as rapidjson's GetString requires.
    std::string str(const char* key) const { return v->HasMember(key) ? (*v)[key].GetString() : ""; }
};

// Parses one dump and owns the tree that every Node from it points into. Check ok() first:
// screen() and named() index the document as an object.
struct Dump {
    rapidjson::Document doc;
    explicit Dump(const std::string& json) { doc.Parse(json.c_str()); }
    bool ok() const { return !doc.HasParseError() && doc.IsObject(); }
    std::string screen() const { return doc["director"]["screen"].GetString(); }
    Node named(const std::string& name) const { return {findIn(doc["scene"], name)}; }

private:
    // Depth first, with a node tested before its children, so the first match in that order wins
    // when a name occurs twice. A node may lack a name, but each one visited must have a children
    // array.
    static const rapidjson::Value* findIn(const rapidjson::Value& n, const std::string& name) {
        if (n.HasMember("name") && name == n["name"].GetString()) return &n;
        for (const auto& c : n["children"].GetArray())
            if (const rapidjson::Value* hit = findIn(c, name)) return hit;
        return nullptr;
    }
};

class SceneMoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        site.routes().Get("/brand/mimbo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Handlers run on the server's threads while the test reads the list through
                // asked(). The block ends before the delay, so the lock is not held while the
                // answer is held back.
                std::lock_guard<std::mutex> lock(mutex);
                // Recorded before the answer is chosen, so a request that gets an error status
                // counts too; a request with no lang at all stays distinct from one with an empty
                // value.
                languages.push_back(req.has_param("lang") ? req.get_param_value("lang") : "(none)");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            res.status = status;
            res.set_content(page, "text/html");
        });
        site.routes().Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pngBytes(8, 8, 230, 20, 20), "image/png");
        });
        site.routes().Get("/farm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<p>the store</p>", "text/html");
        });
    }

    // Runs the screen with the apps site set to `siteUrl` (the test's server by default).
    apptest::Run run(const std::string& name, const std::string& script, std::string siteUrl = "",
                     const std::string& options = "") {
        if (siteUrl.empty()) siteUrl = site.url() + "/";
        const std::string dir = apptest::freshDir(name);
        std::ofstream(dir + "/data/settings.txt")
            << "# pimmy settings 1\nVORNA_APPS_SITE=" << siteUrl << "\n# end\n";
        return apptest::runPimmy(name, script, "--start SceneMore " + options, dir);
    }
    // The longest update of a frame in the runner's frame times (frames that built a screen
    // left out: a build is allowed its time), in milliseconds. A frame's update holds the
    // script's commands as well, so the one `sleep` of `sleepMs` a frame may have is taken off.
    static double slowestFrame(const apptest::Run& r, double sleepMs) {
        std::istringstream in(r.read("ft.txt"));
        double most = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream f(line);
            unsigned long frame;
            double update, draw, present, total;
            std::string screen, event;
            f >> frame >> update >> draw >> present >> total >> screen >> event;
            if (update >= sleepMs) update -= sleepMs;
            if (event != "build") most = std::max(most, update);
        }
        return most;
    }
    std::vector<std::string> asked() {
        std::lock_guard<std::mutex> lock(mutex);
        return languages;
    }
    static Dump dump(const apptest::Run& r, const std::string& file) { return Dump(r.read(file)); }
    static std::string tapAt(float x, float y) {
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }

    loopback::Server site;
    std::string page = kPage;
    int status = 200;
    int delayMs = 0;
    std::mutex mutex;
    std::vector<std::string> languages;
};

}  // namespace

TEST_F(SceneMoreTest, ThePageOfTheSiteIsShownOnceItHasLoaded) {
    // Slow enough that the first frame surely sees the screen still loading.
    delayMs = 200;
    // The three sleeps of kLoad add up to 0.9 s of real time, which leaves room for the 0.2 s
    // delay and for the icon, requested only once the page is known.
    auto r = run("more-shown",
                 std::string("wait 0.02\ndump loading.json\n") + kLoad + "dump shown.json\nshot shown.png\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(asked(), std::vector<std::string>{"id"});
    EXPECT_EQ(site.hits("/icon.png"), 1);
    // The screen view is logged under its constant name, and the screen carries no tag.
    EXPECT_EQ(r.find({"\"kind\":\"analytics\"", quoted("op", "event"), quoted("name", "scene_more")}).size(),
              1u);
    EXPECT_TRUE(r.find({"\"kind\":\"messagebox\""}).empty());

    Dump loading = dump(r, "loading.json");
    ASSERT_TRUE(loading.ok());
    EXPECT_EQ(loading.screen(), "SceneMore");
    // These are ASSERTs because visible() would follow a null pointer if the node were missing.
    ASSERT_TRUE(loading.named("loader"));
    ASSERT_TRUE(loading.named("webView"));
    EXPECT_TRUE(loading.named("loader").visible());
    EXPECT_FALSE(loading.named("webView").visible());
    EXPECT_EQ(loading.named("webView").str("url"), site.url("/brand/mimbo?lang=id"));

    Dump shown = dump(r, "shown.json");
    ASSERT_TRUE(shown.ok());
    EXPECT_FALSE(shown.named("loader").visible());
    EXPECT_TRUE(shown.named("webView").visible());
    EXPECT_EQ(shown.named("webView").str("title"), "Mimbo apps");

    // The picture on screen: the icon at the top left under the heading, the two links below.
    auto shot = eng::loadImageFile(r.dir + "/shown.png");
    ASSERT_TRUE(shot && shot->valid());
    // Rows run from the top, with four bytes a pixel, and alpha is left out. In a picture 1024
    // wide, (64, 164) starts at byte (164 * 1024 + 64) * 4 = 672000.
    auto at = [&](int x, int yFromTop) {
        const uint8_t* p = shot->rgba.data() + (size_t(yFromTop) * shot->width + x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The icon covers x 0-128 and y 100-228, so (64, 164) is its centre, far from scaled edges.
    // The links are sampled at x = 900, well to the right of their short texts, where only the
    // background shows; #00c000 reads as 0, 192, 0.
    EXPECT_EQ(at(64, 164), (std::vector<int>{230, 20, 20})) << "the icon";
    EXPECT_EQ(at(700, 164), (std::vector<int>{255, 255, 255})) << "beside the icon";
    EXPECT_EQ(at(900, 330), (std::vector<int>{0, 192, 0})) << "the first link";
    EXPECT_EQ(at(900, 390), (std::vector<int>{0, 0, 192})) << "the second link";
}

TEST_F(SceneMoreTest, TheLanguageChoosesThePagesQuery) {
    // The language is set before the screen is started again, because the address is made with the
    // language in force for that new screen.
    auto r = run("more-lang", std::string("set language 1\nstart SceneMore\n") + kLoad + "dump d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The screen of the launch asked for Indonesian, unless it was replaced before its request went.
    auto langs = asked();
    // Exactly one request must carry the new language. The count for the first screen may be 0 or
    // 1, since it depends on how far its request had come when it was replaced.
    EXPECT_EQ(std::count(langs.begin(), langs.end(), "en"), 1);
    EXPECT_LE(std::count(langs.begin(), langs.end(), "id"), 1);
    Dump d = dump(r, "d.json");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.named("webView").str("url"), site.url("/brand/mimbo?lang=en"));
    EXPECT_TRUE(d.named("webView").visible());
}

TEST_F(SceneMoreTest, ALinkFollowedOnTheLoadedPageOpensInTheBrowserAndTheScreenStartsAfresh) {
    // No sleep stands between the tap and the first dump: frames pass but hardly any real time, so
    // the new screen is caught while still loading. The second kLoad then lets its page arrive.
    auto r = run("more-link", std::string(kLoad) + tapAt(500, kFarmY) + "wait 0.1\ndump again.json\n" +
                                  kLoad + "dump reloaded.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto opened = r.find({"\"kind\":\"browser\""});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].has(quoted("url", site.url("/farm")))) << opened[0].line;
    auto s = scenes(r);
    // The first entry is the launch and the second the rebuild; the size is asserted before s[1]
    // is read.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneMore")));
    EXPECT_FALSE(s[1].has("\"fade\"")) << "rebuilt without a transition";
    EXPECT_EQ(asked(), (std::vector<std::string>{"id", "id"})) << "the page is loaded afresh";

    Dump again = dump(r, "again.json");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.named("loader").visible()) << "the new screen starts loading";
    EXPECT_FALSE(again.named("webView").visible());
    Dump reloaded = dump(r, "reloaded.json");
    EXPECT_TRUE(reloaded.named("webView").visible());
    EXPECT_EQ(r.find({"\"kind\":\"analytics\"", quoted("name", "scene_more")}).size(), 2u);
}

TEST_F(SceneMoreTest, TheExitAddressClosesTheScreenAfterLoading) {
    auto r =
        run("more-exit-after", std::string(kLoad) + tapAt(500, kCloseY) + tapAt(500, kCloseY) + "wait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto s = scenes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneMenu")));
    EXPECT_TRUE(s[1].has("\"fade\":0.25")) << s[1].line;
    EXPECT_EQ(effects(r, "sfx/touch").size(), 1u);
    EXPECT_TRUE(r.find({"\"kind\":\"browser\""}).empty());
    EXPECT_TRUE(r.find({"\"kind\":\"messagebox\""}).empty()) << "never loaded into the web view";
}

TEST_F(SceneMoreTest, TheExitAddressClosesTheScreenBeforeLoading) {
    // The site sends the view on to the exit address before any page is shown.
    page = "<html><head><meta http-equiv='refresh' content='0; url=hostapp:exit'></head></html>";
    auto r = run("more-exit-before", std::string(kLoad) + "dump gone.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto s = scenes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneMenu")));
    EXPECT_TRUE(s[1].has("\"fade\":0.25")) << s[1].line;
    EXPECT_EQ(effects(r, "sfx/touch").size(), 1u);
    EXPECT_TRUE(r.find({"\"kind\":\"messagebox\""}).empty());
    // The waits in kLoad give 0.3 s of app time, longer than the 0.25 s fade, so the menu is the
    // current screen by now if the exit was seen after the first sleep.
    EXPECT_EQ(dump(r, "gone.json").screen(), "SceneMenu");
}

TEST_F(SceneMoreTest, AFailedPageShowsConnectionFailedAndLeavesTheLoaderSpinning) {
    // Names under .invalid are reserved never to resolve, so that case fails without depending on
    // any real site.
    const std::string sites[] = {loopback::refusedUrl(""), "https://apps.example.invalid", ""};
    for (const std::string& s : sites) {
        SCOPED_TRACE(s);
        // The error answer comes last in the list because status is not set back to 200
        // afterwards.
        if (s.empty()) status = 503;
        auto r = run("more-failed", std::string(kLoad) + "dump a.json\nwait 0.45\ndump b.json\n",
                     s.empty() ? site.url() : s);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto boxes = r.find({"\"kind\":\"messagebox\""});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].has(quoted("title", "Connection Failed"))) << boxes[0].line;
        // The search runs over the raw JSON line, where a line break is written as a backslash and
        // an n, hence the doubled backslash here.
        EXPECT_TRUE(
            boxes[0].has(quoted("text", "Could not connect to server.\\nCheck your internet connection")))
            << boxes[0].line;
        Dump a = dump(r, "a.json"), b = dump(r, "b.json");
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_EQ(b.screen(), "SceneMore") << "the screen stays";
        EXPECT_TRUE(b.named("loader").visible());
        EXPECT_FALSE(b.named("webView").visible());
        // 30 degrees every 0.075 s: 180 more in 0.45 s.
        EXPECT_NEAR(b.named("loader").rotation() - a.named("loader").rotation(), 180, 1e-3);
    }
}

TEST_F(SceneMoreTest, TheBackKeyLeavesOnce) {
    // The key is tried while the page is still loading, with an address that cannot answer, and
    // again after the page has loaded.
    for (const std::string& when : {std::string("wait 0.05\n"), std::string(kLoad)}) {
        // The second press follows at once and the third comes 0.1 s later, inside the 0.25 s
        // fade; neither may start another change or play the sound again.
        auto r = run("more-back", when + "key back\nkey back\nwait 0.1\nkey back\nwait 0.5\ndump d.json\n",
                     when == kLoad ? "" : "https://apps.example.invalid");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto s = scenes(r);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_TRUE(s[1].has(quoted("to", "SceneMenu")));
        EXPECT_TRUE(s[1].has("\"fade\":0.25")) << s[1].line;
        EXPECT_EQ(effects(r, "sfx/touch").size(), 1u);
        EXPECT_EQ(dump(r, "d.json").screen(), "SceneMenu");
    }
}

TEST_F(SceneMoreTest, QuittingDoesNotWaitForAPageThatDrips) {
    loopback::Server slow;
    // 600 characters over the ten minutes named below is one a second, so the page cannot finish
    // during the run.
    slow.drip("/brand/mimbo", std::string(600, ' '));
    const auto start = std::chrono::steady_clock::now();
    auto r = run("more-drip", "sleep 0.5\nwait 0.1\ndump d.json\nquit\n", slow.url());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Shows that the slow answer had really begun; without it a quick exit would prove nothing.
    EXPECT_EQ(slow.drips(), 1);
    EXPECT_TRUE(dump(r, "d.json").named("loader").visible()) << "still loading when the app quit";
    // The drip would last ten minutes; quitting waits for none of it.
    EXPECT_LT(seconds, 10.0);
}

namespace {
// The runner's frame times are on the clock, which a busy machine stretches; a frame held by
// a page's layout takes seconds.
#if defined(__SANITIZE_ADDRESS__) || defined(PIMMY_EMULATED)
constexpr double kFrameMs = 1000;
#else
constexpr double kFrameMs = 250;
#endif

std::string nestedTables(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "<table><tr><td>";
    return s + "x";
}
}  // namespace

// Tables nested 20 deep take minutes to lay out: the page is given up, and the app goes on.
TEST_F(SceneMoreTest, APageThatCannotBeLaidOutInTimeFailsWhileTheFramesGoOn) {
    page = nestedTables(20);
    std::string script;
    for (int i = 0; i < 12; ++i) script += "sleep 0.5\nwait 0.1\n";
    auto r = run("more-tables", script + "dump d.json\n", "", "--frame-times ft.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto boxes = r.find({"\"kind\":\"messagebox\"", quoted("title", "Connection Failed")});
    EXPECT_EQ(boxes.size(), 1u);
    Dump d = dump(r, "d.json");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.screen(), "SceneMore");
    EXPECT_TRUE(d.named("loader").visible());
    EXPECT_LT(slowestFrame(r, 500), kFrameMs);
}

TEST_F(SceneMoreTest, TheBackKeyLeavesAtOnceWhileThePageIsLaidOut) {
    // Seconds of layout: the page is still on the worker when the key comes.
    page = nestedTables(17);
    std::string script = "sleep 0.5\nwait 0.1\nkey back\nwait 0.5\n";
    for (int i = 0; i < 8; ++i) script += "sleep 0.5\nwait 0.1\n";
    auto r = run("more-back-layout", script + "dump d.json\n", "", "--frame-times ft.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto s = scenes(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].has(quoted("to", "SceneMenu")));
    EXPECT_LT(s[1].t, 0.15) << "left in the frame of the key";
    EXPECT_EQ(dump(r, "d.json").screen(), "SceneMenu");
    EXPECT_TRUE(r.find({"\"kind\":\"messagebox\""}).empty()) << "the page left behind is not reported";
    EXPECT_LT(slowestFrame(r, 500), kFrameMs);
}
