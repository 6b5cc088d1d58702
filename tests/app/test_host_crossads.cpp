// The cross-promotion feed: parsing (duplicates, hostile feeds, names that would leave the
// image folder), and the whole download cycle against a small server on 127.0.0.1: a failed
// feed retried after 25 s, unit images stored, impressions and clicks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "eng/image.h"
#include "eng/net.h"
#include "eng/sprite.h"
#include "host/VornaCrossAds.h"
#include "test_services_fixture.h"

using Clock = std::chrono::steady_clock;

namespace {

// Answers each request with whatever the route function gives for its path; counts hits.
class FeedServer {
public:
    using Route = std::function<std::pair<int, std::string>(const std::string& path, int hit)>;

    // Port 0 lets the system pick a free port, and getsockname reads back which one it was. The
    // thread starts in the last statement, when the socket listens and every member exists;
    // thread_ is declared before mutex_ and hits_, so starting it in the initialiser list would
    // run loop() ahead of them.
    explicit FeedServer(Route route) : route_(std::move(route)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~FeedServer() {
        // The order matters: the flag ends loop(), the join waits for it, and only then is the
        // socket closed, so the thread never polls a closed descriptor.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Asking for a path that was never requested adds it with a count of 0. The lock is needed
    // because the server thread counts while the test reads.
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }

private:
    // One connection at a time is enough for these tests; every wait is bounded.
    void loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    // Reads up to the blank line that ends the request headers, counts the path, then sends the
    // route's answer. A client that closes early or sends no request line gets no answer and is
    // not counted.
    void serve(int c) {
        std::string req;
        auto deadline = Clock::now() + std::chrono::seconds(3);
        while (req.find("\r\n\r\n") == std::string::npos && Clock::now() < deadline && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[2048];
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.append(buf, size_t(n));
        }
        // Takes the text between the first two spaces: for "GET /img/ark.png HTTP/1.1" a is 3 and
        // b is 16, so the path is the 12 characters from index 4.
        size_t a = req.find(' '), b = req.find(' ', a + 1);
        if (a == std::string::npos || b == std::string::npos) return;
        std::string path = req.substr(a + 1, b - a - 1);
        int hit;
        {
            // Counted before the route runs, so the first request sees hit 1. The lock covers the
            // counter alone, so a slow route does not block hits().
            std::lock_guard<std::mutex> lock(mutex_);
            hit = ++hits_[path];
        }
        auto [status, body] = route_(path, hit);
        std::string head = "HTTP/1.0 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                           "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n";
        std::string all = head + body;
        size_t off = 0;
        while (off < all.size()) {
            // send may take just part of the data, hence the offset. MSG_NOSIGNAL makes a client
            // that has gone away an error return instead of a SIGPIPE that would end the test
            // program.
            ssize_t n = ::send(c, all.data() + off, all.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += size_t(n);
        }
    }

    Route route_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

// VornaCrossAds keeps its state in statics, so it is reset on both sides of a test. At the end the
// reset comes first, then a bounded wait for transfers still running, and the base fixture's
// teardown last.
class CrossAdsTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        VornaCrossAds::reset();
    }
    void TearDown() override {
        VornaCrossAds::reset();
        // Workers that were cancelled may still be closing their files in the data folder.
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (eng::activeNetworkTransfers() > 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ServiceTest::TearDown();
    }
    // Hands finished transfers to the main thread until `done`, for at most a few seconds.
    static bool pumpUntil(const std::function<bool()>& done) {
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            // Results of transfers are applied here, on the test's own thread. Until a test drains
            // the queue, the download flags stay as parseAds left them and can be checked without
            // a race.
            eng::drainMainThreadQueue();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Lets anything already in flight come back (a bounded pause).
    static void settle() {
        for (int i = 0; i < 40; ++i) {
            eng::drainMainThreadQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static bool anyBusy() {
        for (bool b : VornaCrossAds::_isDownloading)
            if (b) return true;
        return false;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& u : VornaCrossAds::adsVector) out.push_back(u.name);
        return out;
    }
    // An image address on this machine where nothing answers.
    static std::string deadImage(const std::string& n) { return "http://127.0.0.1:9/" + n + ".png"; }
};

std::string pngBytes() {
    eng::Image img;
    img.width = 4;
    img.height = 3;
    // Four bytes for each of the 4 x 3 pixels, 48 in all. The width of 4 is what the download test
    // later expects of the sprite.
    img.rgba.assign(4 * 3 * 4, 200);
    return eng::encodePNG(img);
}

}  // namespace

// --- Parsing ---

TEST_F(CrossAdsTest, UnitsAreAppendedInFeedOrderAndTheLastOfANameWins) {
    VornaCrossAds::_jsonData = R"({"ads":[
        {"id_unit":11,"name_unit":"farm","url_image":")" +
                               deadImage("farm") + R"("},
        {"id_unit":12,"name_unit":"zoo","url_image":")" +
                               deadImage("zoo") + R"(","extra":[1,2]},
        {"id_unit":13,"name_unit":"farm"},
        {"name_unit":"noid"}
    ],"other":true})";
    VornaCrossAds::parseAds();
    EXPECT_EQ(names(), (std::vector<std::string>{"farm", "zoo", "farm", "noid"}));
    // Both farm units stay in the list, with ids 11 and 13, and the lookup takes the later one.
    EXPECT_EQ(VornaCrossAds::getAdIdByName("farm"), 13);
    EXPECT_EQ(VornaCrossAds::getAdIdByName("zoo"), 12);
    // A unit without an id is kept with 0, the same value an unknown name gives, so 0 does not
    // show whether a unit exists.
    EXPECT_EQ(VornaCrossAds::getAdIdByName("noid"), 0);
    EXPECT_EQ(VornaCrossAds::getAdIdByName("absent"), 0);
    EXPECT_EQ(VornaCrossAds::adsVector[1].urlImage, deadImage("zoo"));
    // Two image downloads started, in the first two slots; neither can succeed here.
    EXPECT_TRUE(VornaCrossAds::_isDownloading[0]);
    EXPECT_TRUE(VornaCrossAds::_isDownloading[1]);
    EXPECT_FALSE(VornaCrossAds::_isDownloading[2]);
    ASSERT_TRUE(pumpUntil([] { return !anyBusy(); }));
    EXPECT_FALSE(VornaCrossAds::isLoaded("farm"));
    EXPECT_FALSE(VornaCrossAds::_isFailedDownload);  // an image failing is not a feed failing

    // A second good feed appends again; nothing is removed.
    VornaCrossAds::parseAds();
    EXPECT_EQ(VornaCrossAds::adsVector.size(), 8u);
    ASSERT_TRUE(pumpUntil([] { return !anyBusy(); }));
}

TEST_F(CrossAdsTest, AHostileFeedChangesNothing) {
    VornaCrossAds::_jsonData = R"({"ads":[{"id_unit":1,"name_unit":"keep"}]})";
    VornaCrossAds::parseAds();
    ASSERT_EQ(names(), std::vector<std::string>{"keep"});
    // 200000 levels of nesting would exhaust the stack of a parser that recurses once per level.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string feeds[] = {
        "",
        "not json at all",
        "{\"ads\":[{\"id_unit\":1,",
        "[]",
        "null",
        "42",
        "{\"ads\":{}}",
        "{\"ads\":\"many\"}",
        "{\"noads\":[]}",
        deep,
        "{\"ads\":" + deep + "}",
    };
    for (const std::string& f : feeds) {
        VornaCrossAds::_jsonData = f;
        VornaCrossAds::parseAds();
        EXPECT_EQ(names(), std::vector<std::string>{"keep"}) << f.substr(0, 40);
    }
    EXPECT_FALSE(anyBusy());
}

TEST_F(CrossAdsTest, UnitsOfTheWrongShapeAreSkippedAndTheRestKept) {
    // A missing field is accepted, as the first parsing test shows, but one of the wrong type
    // drops the whole unit. 99999999999 is a whole number yet exceeds a 32-bit int, whose limit is
    // 2147483647.
    VornaCrossAds::_jsonData = R"({"ads":[
        1, "unit", null, [],
        {"id_unit":"7","name_unit":"idAsText"},
        {"id_unit":1.5,"name_unit":"idAsFraction"},
        {"id_unit":99999999999,"name_unit":"idTooBig"},
        {"id_unit":2,"name_unit":5},
        {"id_unit":3,"name_unit":"badUrl","url_image":{}},
        {"id_unit":4,"name_unit":"good"}
    ]})";
    VornaCrossAds::parseAds();
    EXPECT_EQ(names(), std::vector<std::string>{"good"});
    EXPECT_EQ(VornaCrossAds::getAdIdByName("good"), 4);
    EXPECT_FALSE(anyBusy());
}

TEST_F(CrossAdsTest, NamesThatWouldLeaveTheImageFolderAreRefused) {
    VornaCrossAds::_jsonData = R"({"ads":[
        {"id_unit":1,"name_unit":"../../escape","url_image":")" +
                               deadImage("a") + R"("},
        {"id_unit":2,"name_unit":"a/b","url_image":")" +
                               deadImage("b") + R"("},
        {"id_unit":3,"name_unit":"a\\b","url_image":")" +
                               deadImage("c") + R"("},
        {"id_unit":4,"name_unit":"..","url_image":")" +
                               deadImage("d") + R"("},
        {"id_unit":5,"name_unit":"nul\u0000byte","url_image":")" +
                               deadImage("e") + R"("},
        {"id_unit":6,"name_unit":".","url_image":")" +
                               deadImage("g") + R"("},
        {"id_unit":7,"name_unit":"fine.name-1","url_image":")" +
                               deadImage("f") + R"("},
        {"id_unit":8,"name_unit":"two..dots"}
    ]})";
    VornaCrossAds::parseAds();
    EXPECT_EQ(names(), (std::vector<std::string>{"fine.name-1", "two..dots"}));
    EXPECT_TRUE(VornaCrossAds::_isDownloading[0]);
    EXPECT_FALSE(VornaCrossAds::_isDownloading[1]);
    // The name with the zero byte is left out, because a const char* would end at that byte and
    // ask for "nul".
    for (const char* n : {"../../escape", "a/b", "a\\b", "..", "."}) {
        EXPECT_EQ(VornaCrossAds::imagePath(n), "") << n;
        EXPECT_FALSE(VornaCrossAds::isLoaded(n));
        EXPECT_EQ(VornaCrossAds::getAdIdByName(n), 0);
    }
    EXPECT_EQ(VornaCrossAds::imagePath("fine.name-1"), data + "internal/unit_fine.name-1_ads.png");
    EXPECT_EQ(VornaCrossAds::imagePath("two..dots"), data + "internal/unit_two..dots_ads.png");
    // Called directly, the image download refuses such a name too.
    VornaCrossAds::downloadImage("../x", deadImage("x"));
    EXPECT_FALSE(VornaCrossAds::_isDownloading[1]);
    ASSERT_TRUE(pumpUntil([] { return !anyBusy(); }));
}

TEST_F(CrossAdsTest, WithEverySlotBusyANewDownloadTakesTheFirst) {
    // The flags are set by hand with no transfer behind them, so nothing would clear them; the
    // test does that itself at the end.
    for (int i = 0; i < VornaCrossAds::kSlots; ++i) VornaCrossAds::_isDownloading[i] = true;
    EXPECT_EQ(VornaCrossAds::getIdleDownloader(), 0);
    VornaCrossAds::_isDownloading[7] = false;
    EXPECT_EQ(VornaCrossAds::getIdleDownloader(), 7);
    for (bool& b : VornaCrossAds::_isDownloading) b = false;
}

// --- The download cycle ---

TEST_F(CrossAdsTest, AFailedFeedIsRetriedAfterTwentyFiveSecondsAndFillsTheUnitsOnce) {
    const std::string png = pngBytes();
    std::string feedPath = "/cross/v2/ads_request/org.example.lamb/android";
    // Filled in after the server is built, since the port is not known before. The route reads it
    // by reference on the server thread, so it must be set before initWithPackageName sends the
    // first request.
    std::string imageBase;
    FeedServer server([&](const std::string& path, int hit) -> std::pair<int, std::string> {
        if (path == feedPath) {
            if (hit == 1) return {500, "busy"};
            return {200, R"({"ads":[{"id_unit":21,"name_unit":"ark","url_image":")" + imageBase +
                             R"(/img/ark.png"},{"id_unit":22,"name_unit":"nest"}]})"};
        }
        if (path == "/img/ark.png") return {200, png};
        return {200, ""};
    });
    imageBase = server.base();
    eng::Settings::setStringForKey("VORNA_CROSS_SERVER", server.base() + "/");

    VornaCrossAds::initWithPackageName("org.example.lamb");
    EXPECT_EQ(VornaCrossAds::_requestURL, server.base() + feedPath);
    EXPECT_EQ(VornaCrossAds::_platform, "android");
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::_isFailedDownload; }));
    EXPECT_TRUE(VornaCrossAds::adsVector.empty());

    // Not yet at 24 s; at 25 s the timer retries.
    eng::Scheduler::get().update(24.0);
    EXPECT_EQ(server.hits(feedPath), 1);
    // 24 + 1 reaches the 25 s interval in scheduler time, with no real waiting. The failed flag is
    // cleared as soon as the retry starts, so it is checked before the answer is handled.
    eng::Scheduler::get().update(1.0);
    EXPECT_FALSE(VornaCrossAds::_isFailedDownload);
    // Both conditions are needed: the units are listed when the feed is parsed, while the ark
    // image is still downloading.
    ASSERT_TRUE(pumpUntil([] { return VornaCrossAds::adsVector.size() == 2 && !anyBusy(); }));
    EXPECT_EQ(server.hits(feedPath), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"ark", "nest"}));
    EXPECT_EQ(readFile(VornaCrossAds::feedPath()).substr(0, 7), "{\"ads\":");
    EXPECT_TRUE(VornaCrossAds::isLoaded("ark"));
    EXPECT_FALSE(VornaCrossAds::isLoaded("nest"));
    EXPECT_EQ(readFile(data + "internal/unit_ark_ads.png"), png);

    // A success is not downloaded again by later ticks.
    eng::Scheduler::get().update(25.0);
    eng::Scheduler::get().update(25.0);
    // A wrong second download would need a moment to reach the server, so the count is read only
    // after a pause.
    settle();
    EXPECT_EQ(server.hits(feedPath), 2);
    EXPECT_EQ(VornaCrossAds::adsVector.size(), 2u);

    // Showing a unit reports an impression; opening it goes to the click address.
    eng::Sprite* sprite = VornaCrossAds::getSprite("ark");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 4);
    // A unit without a stored image gives an empty sprite of width 0, not null, and still counts
    // as shown: id 22 is reported below.
    eng::Sprite* none = VornaCrossAds::getSprite("nest");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getContentSize().width, 0);
    ASSERT_TRUE(pumpUntil([&] {
        return server.hits("/cross/v2/ads_view/21/org.example.lamb/android") == 1 &&
               server.hits("/cross/v2/ads_view/22/org.example.lamb/android") == 1;
    }));
    VornaCrossAds::open("ark");
    auto opened = events("browser");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(has(opened[0], server.base() + "/cross/v2/ads_click/21/org.example.lamb/android"))
        << opened[0];
}

// The default server lies under ".invalid": nothing is sent anywhere, and the feed just stays
// failed and waiting for its retry.
TEST_F(CrossAdsTest, TheDefaultServerIsNeverContacted) {
    VornaCrossAds::initWithPackageName("com.vornastudio.pimmylamb");
    EXPECT_EQ(VornaCrossAds::_requestURL,
              "https://cross.example.invalid/cross/v2/ads_request/com.vornastudio.pimmylamb/android");
    // Already true without draining the queue, so the refusal happens inside the call and not in a
    // finished transfer.
    EXPECT_TRUE(VornaCrossAds::_isFailedDownload);
    EXPECT_FALSE(anyBusy());
    EXPECT_EQ(eng::activeNetworkTransfers(), 0);
    eng::Scheduler::get().update(25.0);
    EXPECT_TRUE(VornaCrossAds::_isFailedDownload);
    // Host names ignore case and may end in a dot, so this one is also under ".invalid" and has to
    // be recognised as such.
    VornaCrossAds::downloadImage("unit", "https://img.cross.example.INVALID./u.png");
    VornaCrossAds::registerImpression("unit");
    VornaCrossAds::open("unit");
    EXPECT_FALSE(anyBusy());
    EXPECT_EQ(eng::activeNetworkTransfers(), 0);
    EXPECT_TRUE(events("browser").empty());
}
