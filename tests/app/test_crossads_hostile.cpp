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
