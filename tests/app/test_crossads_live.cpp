// The cross-promotion feed end to end against an HTTP server on 127.0.0.1: the retry cycle and
// what each success appends, images arriving before a unit counts as loaded, feeds that are not
// fit to use, names that would leave the image folder, a server that drips, and the app quitting
// at once while a download still runs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "eng/image.h"
#include "eng/net.h"
#include "eng/sprite.h"
#include "host/VornaCrossAds.h"
#include "test_services_fixture.h"
#include "tests/engine/loopback_http.h"

using Clock = std::chrono::steady_clock;

namespace {

const std::string kPackage = "org.example.lamb";
// Has kPackage spelled out inside it, so the two change together; the first test compares the
// requested URL with this path.
const std::string kFeedPath = "/cross/v2/ads_request/org.example.lamb/android";

// Every byte of the 4 by 3 picture is 200, 48 bytes in all. The width of 4 is what tells a loaded
// sprite from an empty one, whose width is 0.
std::string pngBytes() {
    eng::Image img;
    img.width = 4;
    img.height = 3;
    img.rgba.assign(4 * 3 * 4, 200);
    return eng::encodePNG(img);
}

// The handlers run on the server's threads while the test body acts as the app's main thread, so
// the flag and counter they share are atomic. Results reach VornaCrossAds only when the test pumps
// the queue, and its state is static, which is why both SetUp and TearDown reset it.
class CrossAdsLiveTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        VornaCrossAds::reset();
        // Has to be set before a test calls initWithPackageName, since the request URL is expected
        // to start with this address.
        eng::Settings::setStringForKey("VORNA_CROSS_SERVER", server.url());
        server.routes().Get("/img/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // Held until the test lets images through (bounded, and never past the server's end).
            for (int i = 0; i < 500 && !imagesFlow && !server.stopping(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Checked after the hold, so a missing image stays in flight as long as the others and
            // its 404 comes only once images flow.
            if (req.matches[1] == "missing.png") {
                res.status = 404;
                return;
            }
            res.set_content(png, "image/png");
        });
    }
    void TearDown() override {
        // Lets handlers still held in the image route go on at once; otherwise they could sit
        // there for 500 turns of 10 ms, about 5 s.
        imagesFlow = true;
        VornaCrossAds::reset();
        // Cancelled workers may still be closing their files in the data folder.
        auto deadline = Clock::now() + std::chrono::seconds(10);
        // Only waits, without draining the queue, and gives up after 10 s. It has to come before
        // the base class's TearDown, while the data folder is still wanted by the workers.
        while (eng::activeNetworkTransfers() > 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ServiceTest::TearDown();
    }

    // Hands finished transfers to the main thread until `done`, for at most 10 s.
    static bool pumpUntil(const std::function<bool()>& done) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            // Drained before the condition is tested, because the state most conditions look at
            // changes on this thread, inside the queued callbacks. A false return means the time
            // ran out, so callers assert on it.
            eng::drainMainThreadQueue();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Looks at the flags of all slots. The feed's own download raises one too, not just the
    // images, as the check right after downloadAds shows.
    static bool anyBusy() {
        return std::any_of(std::begin(VornaCrossAds::_isDownloading), std::end(VornaCrossAds::_isDownloading),
                           [](bool b) { return b; });
    }
    // Also true before anything has started, so a wait on it alone proves little. Pair it with a
    // sign of progress, such as the size of adsVector, or check anyBusy first.
    static bool settled() { return !anyBusy(); }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& u : VornaCrossAds::adsVector) out.push_back(u.name);
        return out;
    }
    std::string image(const std::string& file) const { return server.url("/img/" + file); }
    // Serves the feed by the number of the request: `answer(n)` gives status and body.
    void feed(std::function<std::pair<int, std::string>(int)> answer) {
        // The answer is captured by value because the route outlives this call. Requests count
        // from 1, so answer(1) serves the feed fetched at launch.
        server.routes().Get(kFeedPath, [this, answer](const httplib::Request&, httplib::Response& res) {
            auto [status, body] = answer(++feedRequests);
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    loopback::Server server;
    const std::string png = pngBytes();
    // Images pass by default; a test that wants them held clears this before the feed is
    // requested.
    std::atomic<bool> imagesFlow{true};
    std::atomic<int> feedRequests{0};
};

}  // namespace

TEST_F(CrossAdsLiveTest, AFailedFeedIsRetriedEveryTwentyFiveSecondsAndEachSuccessAppendsItsUnits) {
    // The third unit repeats the name "ark" and has no image address: it must still be listed, and
    // its id 23 must win over 21.
    const std::string good = R"({"ads":[{"id_unit":21,"name_unit":"ark","url_image":")" + image("ark.png") +
                             R"("},{"id_unit":22,"name_unit":"nest","url_image":")" + image("nest.png") +
                             R"("},{"id_unit":23,"name_unit":"ark"}]})";
    // Requests 1 and 3 fail, 2 and 4 succeed. The list therefore goes from 0 units to 3, stays at
    // 3 through the second failure, and ends at 6.
    feed([&](int n) -> std::pair<int, std::string> {
        if (n == 1 || n == 3) return {503, "busy"};
        return {200, good};
    });

    VornaCrossAds::initWithPackageName(kPackage);
    EXPECT_EQ(VornaCrossAds::_requestURL, server.url(kFeedPath));
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::_isFailedDownload; }));
    EXPECT_TRUE(VornaCrossAds::adsVector.empty());
    // Time is handed to the scheduler by the test, so 24 and then 1 make up the 25 s without any
    // real waiting.
    eng::Scheduler::get().update(24.0);
    EXPECT_EQ(feedRequests, 1) << "no retry before 25 s";
    eng::Scheduler::get().update(1.0);
    // Waiting for the slots as well as the units makes sure the image files are complete before
    // they are compared below.
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::adsVector.size() == 3 && settled(); }));
    EXPECT_EQ(feedRequests, 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"ark", "nest", "ark"}));
    // Two units of one name: the later one's id.
    EXPECT_EQ(VornaCrossAds::getAdIdByName("ark"), 23);
    EXPECT_EQ(VornaCrossAds::getAdIdByName("nest"), 22);
    EXPECT_EQ(readFile(data + "internal/VRNAds.json"), good);
    EXPECT_EQ(readFile(data + "internal/unit_ark_ads.png"), png);
    EXPECT_EQ(readFile(data + "internal/unit_nest_ads.png"), png);

    // Later ticks leave a success alone.
    for (int i = 0; i < 3; ++i) eng::Scheduler::get().update(25.0);
    // The 75 s of ticks cover three retry periods, yet the count stays at 2, because the timer
    // fetches again only after a failure.
    EXPECT_EQ(feedRequests, 2);

    // Another failure, then the next tick's success, appends the units again.
    VornaCrossAds::downloadAds();
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::_isFailedDownload; }));
    EXPECT_EQ(VornaCrossAds::adsVector.size(), 3u);
    eng::Scheduler::get().update(25.0);
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::adsVector.size() == 6 && settled(); }));
    EXPECT_EQ(feedRequests, 4);
    // The list now holds "ark" four times, with ids 21, 23, 21 and 23; the last one still decides.
    EXPECT_EQ(VornaCrossAds::getAdIdByName("ark"), 23);
}

TEST_F(CrossAdsLiveTest, AUnitIsLoadedOnlyOnceItsImageHasArrivedAndShowingOrOpeningItReportsToTheServer) {
    feed([&](int) -> std::pair<int, std::string> {
        return {200, R"({"ads":[{"id_unit":31,"name_unit":"farm","url_image":")" + image("farm.png") +
                         R"("},{"id_unit":32,"name_unit":"lost","url_image":")" + image("missing.png") +
                         R"("}]})"};
    });
    server.routes().Get(
        "/cross/v2/ads_view/(\\d+)/org.example.lamb/android",
        [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    // Cleared before the launch, since image transfers follow as soon as the feed is parsed.
    imagesFlow = false;
    VornaCrossAds::initWithPackageName(kPackage);
    // Waits for the units only: the slots cannot settle while the images are held. The handler
    // lets go by itself after about 5 s, so the checks up to the release must stay quick.
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::adsVector.size() == 2; }));
    EXPECT_TRUE(anyBusy()) << "the images are still on their way";
    EXPECT_FALSE(VornaCrossAds::isLoaded("farm"));
    EXPECT_FALSE(std::filesystem::exists(data + "internal/unit_farm_ads.png"));
    // Shown before it has arrived: an empty sprite, and still an impression.
    eng::Sprite* early = VornaCrossAds::getSprite("farm");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getContentSize().width, 0);

    imagesFlow = true;
    // The 404 for "lost" ends its transfer too, so a settled slot means finished, not loaded.
    ASSERT_TRUE(pumpUntil(settled));
    EXPECT_TRUE(VornaCrossAds::isLoaded("farm"));
    EXPECT_FALSE(VornaCrossAds::isLoaded("lost")) << "a failed image is not loaded";
    eng::Sprite* shown = VornaCrossAds::getSprite("farm");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getContentSize().width, 4);
    // One hit comes from the early, empty sprite and one from the shown sprite. The reports travel
    // in the background, hence the pumping.
    ASSERT_TRUE(
        pumpUntil([&] { return server.hits("/cross/v2/ads_view/31/org.example.lamb/android") == 2; }));

    // A click makes no request from the app itself: its address goes to the browser, where the
    // fixture's event log picks it up. That is why no ads_click route is set.
    VornaCrossAds::open("farm");
    auto opened = events("browser");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(has(opened[0], server.url("/cross/v2/ads_click/31/org.example.lamb/android"))) << opened[0];
}

TEST_F(CrossAdsLiveTest, AFeedUnfitToUseIsIgnoredAndTheUnitsAlreadyKnownStay) {
    // Carries no image address, so the slots settle without any image request.
    const std::string good = R"({"ads":[{"id_unit":1,"name_unit":"keep"}]})";
    // These 200,000 bytes are well below the 1 MB limit, so what rules the feed out is its depth
    // and not its size.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    enum { Good, NotJson, Deep, DeepInAds, Huge, HugeUndeclared } mode = Good;
    server.routes().Get(kFeedPath, [&](const httplib::Request&, httplib::Response& res) {
        const size_t fifty = size_t(50) << 20;
        // Runs after the route handler has returned, while the body is being sent, so the size is
        // captured by value; a reference to that local would dangle. Writing stops at 50 MB, fifty
        // times what the app accepts, or when the server is closing.
        auto spaces = [this, fifty](size_t offset, httplib::DataSink& sink) {
            static const std::string chunk(64 << 10, ' ');
            if (server.stopping() || offset >= fifty) return false;
            return sink.write(chunk.data(), std::min(chunk.size(), fifty - offset));
        };
        switch (mode) {
            case Good:
                res.set_content(good, "application/json");
                break;
            case NotJson:
                res.set_content("<html>not a feed</html>", "text/html");
                break;
            case Deep:
                res.set_content(deep, "application/json");
                break;
            case DeepInAds:
                res.set_content("{\"ads\":" + deep + "}", "application/json");
                break;
            case Huge:
                // Announces its length up front, so the size is known before any of the body
                // arrives.
                res.set_content_provider(fifty, "application/json",
                                         [spaces](size_t offset, size_t, httplib::DataSink& sink) {
                                             return spaces(offset, sink);
                                         });
                break;
            // Chunked encoding announces no total, so the limit can only be noticed by counting
            // bytes as they come in.
            case HugeUndeclared:
                res.set_chunked_content_provider(
                    "application/json",
                    [spaces](size_t offset, httplib::DataSink& sink) { return spaces(offset, sink); });
                break;
        }
    });
    VornaCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::adsVector.size() == 1 && settled(); }));

    for (auto m : {NotJson, Deep, DeepInAds, Huge, HugeUndeclared}) {
        SCOPED_TRACE(int(m));
        mode = m;
        // Cleared on each turn so that the value checked below belongs to this mode; the failure
        // left by Huge would otherwise carry over into the next.
        VornaCrossAds::_isFailedDownload = false;
        VornaCrossAds::downloadAds();
        // The frame loop is not held: the call is back while the download has barely begun.
        EXPECT_TRUE(anyBusy());
        ASSERT_TRUE(pumpUntil(settled));
        // Exactly one "keep" means the list was neither emptied nor appended to.
        EXPECT_EQ(names(), std::vector<std::string>{"keep"});
        const bool tooLarge = m == Huge || m == HugeUndeclared;
        // The three malformed feeds arrive whole, so their downloads succeed and only the content
        // is ignored; the two oversized ones are cut off and count as failed.
        EXPECT_EQ(VornaCrossAds::_isFailedDownload, tooLarge) << "a refused size is retried like a failure";
        // What was stored before stays whole; the refused part is gone.
        EXPECT_LE(std::filesystem::file_size(data + "internal/VRNAds.json"), uintmax_t(1) << 20);
        EXPECT_FALSE(std::filesystem::exists(data + "internal/VRNAds.json.part"));
    }
}

TEST_F(CrossAdsLiveTest, UnitsNamedWithAFolderWriteNothing) {
    feed([&](int) -> std::pair<int, std::string> {
        std::string units;
        for (const char* n : {"../escape", "a/b", "..", ".", "back\\\\slash", "nul\\u0000byte", "/root"})
            units += std::string(units.empty() ? "" : ",") + R"({"id_unit":5,"name_unit":")" + n +
                     R"(","url_image":")" + image("evil.png") + R"("})";
        return {200, "{\"ads\":[" + units + "]}"};
    });
    VornaCrossAds::initWithPackageName(kPackage);
    // No unit will ever appear to wait for, and the request is counted before its answer is sent,
    // so the stored JSON text serves as the sign that the feed came in.
    ASSERT_TRUE(
        pumpUntil([&] { return feedRequests == 1 && settled() && !VornaCrossAds::_jsonData.empty(); }));
    EXPECT_TRUE(VornaCrossAds::adsVector.empty());
    EXPECT_EQ(server.hits("/img/evil.png"), 0) << "no image is even fetched";
    // Beside the stored settings, the only file written anywhere under the test's folders is
    // the feed itself.
    std::vector<std::string> files;
    // Walks from the root above the data folder, so a file that climbed out of "internal/" or out
    // of "data/" shows up as well.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), root).string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"data/internal/VRNAds.json", "data/settings.txt"}));
}

TEST_F(CrossAdsLiveTest, AServerThatDripsIsGivenUpOnAndTheFeedRetried) {
    server.drip(kFeedPath, std::string(200, ' '));
    // The stall limit, shortened so the test need not wait the 15 s the app allows.
    VornaCrossAds::feedLimits.stallSeconds = 1;
    // With a threshold of 1 or less, a server sending a byte a second would count as making
    // progress and never be dropped.
    EXPECT_GT(VornaCrossAds::defaultFeedLimits().stallBytesPerSecond, 1) << "one byte a second is a stall";
    VornaCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::_isFailedDownload; }));
    // Stays at one because this test never advances the scheduler, so the retry timer cannot fire.
    EXPECT_EQ(server.drips(), 1);
    EXPECT_FALSE(anyBusy());
    EXPECT_TRUE(VornaCrossAds::adsVector.empty());
}

// --- The whole app ---

namespace {

apptest::Run runWithServer(const std::string& name, const std::string& server, const std::string& script) {
    const std::string dir = apptest::freshDir(name);
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the app is launched.
    std::ofstream(dir + "/data/settings.txt")
        << "# pimmy settings 1\nVORNA_CROSS_SERVER=" << server << "\n# end\n";
    return apptest::runPimmy(name, script, "--start SceneMenu", dir);
}

// The app asks with its own package name, so this path differs from kFeedPath.
const std::string kAppFeed = "/cross/v2/ads_request/com.vornastudio.pimmylamb/android";

}  // namespace

TEST(CrossAdsApp, QuittingDoesNotWaitForADownloadThatDrips) {
    loopback::Server server;
    server.drip(kAppFeed, std::string(600, ' '));
    const auto start = Clock::now();
    auto r = runWithServer("crossads-drip", server.url(), "sleep 0.5\nwait 0.1\nquit\n");
    // Covers the whole run, start-up included. The bound of 10 s below lies under the 15 s stall
    // limit, so giving up on the stall could not pass for a prompt exit.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(server.drips(), 1) << "the feed was on its way when the app quit";
    // The drip would take ten minutes and the stall limit 15 s; quitting waits for neither.
    EXPECT_LT(seconds, 10.0);
}

TEST(CrossAdsApp, TheFrameLoopRunsOnWhileTheFeedIsHostile) {
    loopback::Server server;
    const std::string deep = "{\"ads\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    server.routes().Get(kAppFeed, [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(deep, "application/json");
    });
    auto r = runWithServer("crossads-hostile", server.url(),
                           "sleep 0.5\nwait 1\nsleep 0.2\nwait 1\ndump d.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // A feed that came whole is not retried, and the script's two waits of 1 fall far short of 25
    // s in any case.
    EXPECT_EQ(server.hits(kAppFeed), 1);
    // Refused whole: nesting that deep would take the parser past any sane stack.
    EXPECT_NE(r.output.find("cross promotion: feed is not valid JSON (nested deeper than"), std::string::npos)
        << r.output;
    // The two waits of 1 account for 60 frames each; a frame loop held up by the parser would not
    // reach 120.
    EXPECT_NE(r.read("d.json").find("\"frames\":120"), std::string::npos);
}
