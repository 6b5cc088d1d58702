// The cross-promotion feed against a hostile server on 127.0.0.1: a large feed runs at most 25
// transfers at once (one a slot) and a replaced slot's transfer ends; drips, stalls, resets,
// server errors, garbage, a gigabyte body, redirects away from http and to other ports, and
// names meant to leave the image folder leave nothing outside "internal/" and keep the retry
// cycle of a failed feed: once at launch and every 25 s after.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "eng/image.h"
#include "eng/net.h"
#include "host/VornaCrossAds.h"
#include "test_services_fixture.h"
#include "tests/engine/loopback_http.h"

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

const std::string kPackage = "org.example.lamb";
const std::string kFeedPath = "/cross/v2/ads_request/org.example.lamb/android";

class HostileFeedTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        VornaCrossAds::reset();
        eng::Settings::setStringForKey("VORNA_CROSS_SERVER", server.url());
        eng::Image img;
        img.width = img.height = 2;
        img.rgba.assign(16, 90);
        png = eng::encodePNG(img);
        server.routes().Get("/img/(.*)", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++inFlight;
            int seen = mostInFlight.load();
            while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
            }
            for (int i = 0; i < 500 && !imagesFlow && !server.stopping(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --inFlight;
            res.set_content(png, "image/png");
        });
    }
    void TearDown() override {
        imagesFlow = true;
        VornaCrossAds::reset();
        waitForWorkers();
        ServiceTest::TearDown();
    }

    static bool waitForWorkers(double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (eng::activeNetworkTransfers() > 0 && Clock::now() < deadline) {
            eng::drainMainThreadQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return eng::activeNetworkTransfers() == 0;
    }
    // Runs the main thread's queue until `done`, at most `seconds`; `each` sees every turn.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 10,
                          const std::function<void()>& each = {}) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            eng::drainMainThreadQueue();
            if (each) each();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static bool settled() {
        return std::none_of(std::begin(VornaCrossAds::_isDownloading),
                            std::end(VornaCrossAds::_isDownloading), [](bool b) { return b; });
    }
    void serveFeed(std::function<void(int n, httplib::Response&)> answer) {
        server.routes().Get(kFeedPath, [this, answer](const httplib::Request&, httplib::Response& res) {
            answer(++feedRequests, res);
        });
    }
    std::string units(int n, const std::string& prefix = "u") {
        std::string body = R"({"ads":[)";
        for (int i = 0; i < n; ++i) {
            if (i) body += ',';
            body += R"({"id_unit":)" + std::to_string(i) + R"(,"name_unit":")" + prefix + std::to_string(i) +
                    R"(","url_image":")" + server.url("/img/" + prefix + std::to_string(i) + ".png") + "\"}";
        }
        return body + "]}";
    }
    // Every file the feed left in the data folder, relative to it.
    std::set<std::string> filesLeft() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(data))
            if (!e.is_directory()) out.insert(fs::relative(e.path(), data).string());
        return out;
    }

    loopback::Server server;
    std::string png;
    std::atomic<bool> imagesFlow{false};
    std::atomic<int> inFlight{0}, mostInFlight{0}, feedRequests{0};
};

}  // namespace

TEST_F(HostileFeedTest, ALargeFeedRunsAtMostOneTransferASlotAndReplacedTransfersEnd) {
    const int n = 400;
    const std::string body = units(n);
    serveFeed([&](int, httplib::Response& res) { res.set_content(body, "application/json"); });
    VornaCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(pumpUntil([&] { return VornaCrossAds::adsVector.size() == size_t(n); }));

    int mostWorkers = 0;
    pumpUntil([] { return false; }, 0.5,
              [&] { mostWorkers = std::max(mostWorkers, eng::activeNetworkTransfers()); });
    EXPECT_LE(mostWorkers, VornaCrossAds::kSlots) << "one worker thread a slot, however long the feed";
    EXPECT_GE(mostWorkers, 20) << "the slots do fill";

    imagesFlow = true;
    ASSERT_TRUE(
        pumpUntil(settled, 20, [&] { mostWorkers = std::max(mostWorkers, eng::activeNetworkTransfers()); }));
    EXPECT_LE(mostWorkers, VornaCrossAds::kSlots);
    EXPECT_LE(mostInFlight, VornaCrossAds::kSlots);
    EXPECT_TRUE(waitForWorkers()) << "every cancelled transfer's thread ends";

    // Slot 0 was taken over and over: only its last unit is fetched; slots 1 to 24 keep theirs.
    for (int i = 1; i < VornaCrossAds::kSlots; ++i)
        EXPECT_TRUE(VornaCrossAds::isLoaded("u" + std::to_string(i))) << i;
    EXPECT_TRUE(VornaCrossAds::isLoaded("u" + std::to_string(n - 1)));
    EXPECT_EQ(server.hits("/img/u200.png"), 0) << "a unit replaced before its turn never starts";
    EXPECT_FALSE(VornaCrossAds::isLoaded("u200"));
}

namespace {

// The feed server's misbehaviours, one a case; each leaves no unit and nothing stored. A failed
// download is tried again by the retry timer after 25 s; a feed that arrives whole but is no
// JSON is ignored like any unfit feed, and not retried.
struct Hostile {
    const char* name;
    std::function<void(loopback::Server&, httplib::Response&)> answer;
    bool downloadFails = true;
};

// Holds a handler for at most `seconds`, polling the server's end.
void hold(loopback::Server& server, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until && !server.stopping())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

const Hostile kHostile[] = {
    {"a slow drip",
     [](loopback::Server& s, httplib::Response& res) {
         res.set_chunked_content_provider("application/json", [&s](size_t, httplib::DataSink& sink) {
             hold(s, 0.4);
             return !s.stopping() && sink.write("{", 1);
         });
     }},
    {"a stall after the headers",
     [](loopback::Server& s, httplib::Response& res) {
         res.set_chunked_content_provider("application/json", [&s](size_t, httplib::DataSink& sink) {
             hold(s, 5);
             sink.done();
             return true;
         });
     }},
    {"a reset in the middle of the body",
     [](loopback::Server&, httplib::Response& res) {
         res.set_content_provider(1000, "application/json",
                                  [](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset > 0) return false;  // the connection drops
                                      return sink.write("{\"ads\":[{\"name_unit\":\"half\"", 27);
                                  });
     }},
    {"a server error", [](loopback::Server&, httplib::Response& res) { res.status = 503; }},
    {"garbage with 200",
     [](loopback::Server&, httplib::Response& res) {
         res.set_content(std::string("\xff\xfe{\x00 not json", 13), "application/json");
     },
     false},
    {"a gigabyte body",
     [](loopback::Server&, httplib::Response& res) {
         // Streamed: nothing this large is ever held, by the server or by the app.
         res.set_content_provider(size_t(1) << 30, "application/json",
                                  [](size_t, size_t, httplib::DataSink& sink) {
                                      static const std::string chunk(64 * 1024, ' ');
                                      return sink.write(chunk.data(), chunk.size());
                                  });
     }},
    {"a redirect to a local file",
     [](loopback::Server&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); }},
    {"a redirect to a port where nothing listens",
     [](loopback::Server&, httplib::Response& res) { res.set_redirect(loopback::refusedUrl("/feed")); }},
};

}  // namespace

TEST_F(HostileFeedTest, EveryHostileFeedFailsCleanlyAndIsRetriedAfterTwentyFiveSeconds) {
    std::mutex mutex;
    const Hostile* current = nullptr;
    serveFeed([&](int, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        current->answer(server, res);
    });
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = &h;
        }
        VornaCrossAds::reset();
        // A feed that stops coming is given up on after a second here (15 s in the app).
        VornaCrossAds::feedLimits.stallSeconds = 1;
        feedRequests = 0;
        VornaCrossAds::initWithPackageName(kPackage);
        if (h.downloadFails) {
            ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::_isFailedDownload; }));
        } else {
            ASSERT_TRUE(pumpUntil([&] { return feedRequests == 1 && settled(); }));
            pumpUntil([] { return false; }, 0.1);
            EXPECT_FALSE(VornaCrossAds::_isFailedDownload);
        }
        EXPECT_TRUE(VornaCrossAds::adsVector.empty());
        EXPECT_EQ(feedRequests, 1);
        eng::Scheduler::get().update(24.0);
        eng::drainMainThreadQueue();
        EXPECT_EQ(feedRequests, 1) << "no retry before 25 s";
        eng::Scheduler::get().update(1.0);
        if (h.downloadFails) {
            EXPECT_TRUE(pumpUntil([&] { return feedRequests == 2; })) << "one retry at 25 s";
        } else {
            pumpUntil([] { return false; }, 0.2);
            EXPECT_EQ(feedRequests, 1) << "a feed that came whole is not fetched again";
        }
        VornaCrossAds::reset();
        ASSERT_TRUE(waitForWorkers());
        // Only what a whole download stores (the garbage feed): no temporary, nothing elsewhere.
        for (const std::string& f : filesLeft())
            EXPECT_TRUE(f == "settings.txt" || f == "internal/VRNAds.json") << "left behind: " << f;
    }
}

TEST_F(HostileFeedTest, NamesMeantToLeaveTheImageFolderStoreNothingOutsideIt) {
    imagesFlow = true;
    const std::string img = server.url("/img/x.png");
    auto unit = [&](const std::string& nameJson) {
        return R"({"id_unit":1,"name_unit":)" + nameJson + R"(,"url_image":")" + img + "\"}";
    };
    const std::string body = "{\"ads\":[" + unit("\"../../escape\"") + "," + unit("\"a/b\"") + "," +
                             unit("\"..\"") + "," + unit("\".\"") + "," + unit("\"nul\\u0000.png\"") + "," +
                             unit("\"back\\\\slash\"") + "," + unit("\"" + std::string(10000, 'n') + "\"") +
                             "," + unit("\"ok\"") + "]}";
    serveFeed([&](int, httplib::Response& res) { res.set_content(body, "application/json"); });
    VornaCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(pumpUntil([] { return !VornaCrossAds::adsVector.empty() && settled(); }));
    ASSERT_TRUE(waitForWorkers());
    // The 10,000-letter name is kept but its file cannot be made: a logged failure, no file.
    EXPECT_EQ(VornaCrossAds::adsVector.size(), 2u);
    EXPECT_TRUE(VornaCrossAds::isLoaded("ok"));
    EXPECT_EQ(filesLeft(),
              (std::set<std::string>{"settings.txt", "internal/VRNAds.json", "internal/unit_ok_ads.png"}));
    // Nothing beside the data folder either.
    for (const auto& e : fs::directory_iterator(root))
        EXPECT_TRUE(e.path().filename() == "data" || e.path().filename() == "assets") << e.path();
}

TEST_F(HostileFeedTest, FiftyThousandUnitsKeepTheSlotsBounded) {
    const int n = 50000;
    std::string body = R"({"ads":[)";
    for (int i = 0; i < n; ++i) {
        if (i) body += ',';
        body += R"({"id_unit":)" + std::to_string(i) + R"(,"name_unit":"m)" + std::to_string(i) +
                R"(","url_image":")" + server.url("/img/m.png") + "\"}";
    }
    body += "]}";
    // More than the app takes over the network (1 MB): a feed this long is refused there...
    serveFeed([&](int, httplib::Response& res) { res.set_content(body, "application/json"); });
    VornaCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::_isFailedDownload; }));
    EXPECT_TRUE(VornaCrossAds::adsVector.empty());
    VornaCrossAds::reset();
    ASSERT_TRUE(waitForWorkers());

    // ...and one read from storage still runs one transfer a slot.
    VornaCrossAds::_jsonData = body;
    VornaCrossAds::parseAds();
    EXPECT_EQ(VornaCrossAds::adsVector.size(), size_t(n));
    int mostWorkers = 0;
    imagesFlow = true;
    pumpUntil(settled, 20, [&] { mostWorkers = std::max(mostWorkers, eng::activeNetworkTransfers()); });
    EXPECT_TRUE(settled());
    EXPECT_LE(mostWorkers, VornaCrossAds::kSlots);
}

TEST(HostileFeedApp, TheFrameLoopKeepsItsPaceWhileTheFeedIsAGigabyte) {
    loopback::Server server;
    server.routes().Get("/cross/v2/ads_request/com.vornastudio.pimmylamb/android",
                        [](const httplib::Request&, httplib::Response& res) {
                            res.set_content_provider(size_t(1) << 30, "application/json",
                                                     [](size_t, size_t, httplib::DataSink& sink) {
                                                         static const std::string chunk(64 * 1024, '[');
                                                         return sink.write(chunk.data(), chunk.size());
                                                     });
                        });
    const std::string dir = apptest::freshDir("hostile-gigabyte");
    std::ofstream(dir + "/data/settings.txt")
        << "# pimmy settings 1\nVORNA_CROSS_SERVER=" << server.url() << "\n# end\n";
    auto r = apptest::runPimmy("hostile-gigabyte", "sleep 0.5\nwait 1\nsleep 0.5\nwait 1\ndump d.json\n",
                               "--start SceneMenu", dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.read("d.json").find("\"frames\":120"), std::string::npos);
    EXPECT_NE(r.output.find("failed: larger than 1048576 bytes"), std::string::npos) << r.output;
    for (const auto& e : fs::recursive_directory_iterator(dir + "/data"))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}
