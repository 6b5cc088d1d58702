// The downloader and the HTTP client against a small server on 127.0.0.1: complete files,
// server errors, refused connections, hostile redirects, stalls, size limits, and
// cancelling or destroying a downloader while it works.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eng/downloader.h"
#include "eng/files.h"
#include "eng/http.h"
#include "eng/main_queue.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

// Gives 267 bytes: 11 of text, then each byte value from 0 to 255 once. The zero, CR, LF and high
// bytes make a comparison fail if a transfer or file write treats the body as text or as a C
// string.
std::string binaryBody() {
    std::string s = "Hello lamb\n";
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

// Downloads' temporaries left in the folder of `path`.
int temporariesBeside(const std::string& path) {
    int n = 0;
    // With the error code, a folder that does not exist counts as zero temporaries instead of
    // throwing. A failed download into a new folder may leave none behind.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), ec))
        n += e.path().filename().string().find(".part") != std::string::npos ? 1 : 0;
    return n;
}

// A body that differs from binaryBody() everywhere, so a mix of the two shows.
std::string slowBody() {
    return std::string(300000, 's');
}

// A tiny HTTP/1.0 server with canned routes. Every connection gets its own thread, and
// every loop in it ends on its own once the server stops or the client goes away.
class TestServer {
public:
    TestServer() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname reads back below, so url()
        // has the real number and test runs side by side do not collide.
        addr.sin_port = 0;
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listenFd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts last, when the socket listens and port_ is set. The members declared
        // below acceptor_ are ready too, since they are initialised before the constructor's body
        // runs.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TestServer() {
        // The flag must be set before the join, because the accept loop ends only on it. Once the
        // acceptor is joined, no connection can be added to connections_ and nothing polls
        // listenFd_, so the descriptor can be closed.
        stop_ = true;
        acceptor_.join();
        ::close(listenFd_);
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& t : connections_) t.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lookup adds a zero entry for a path not seen yet, so this method changes the map and
        // cannot be const.
        return hits_[path];
    }
    // Waits (bounded) until the server has received a request for `path`.
    bool waitForRequest(const std::string& path, double seconds = 5) {
        // A request is counted once its header was read and before the answer goes out. True
        // therefore means that the transfer has reached the server, not that it has finished.
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            if (requests(path) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            // The 50 ms limit lets the loop look at stop_ regularly even when nobody connects. A
            // timeout and a poll error both just go round again.
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            // The descriptor belongs to this thread. Closing it here, after serve(), covers each
            // early return in there, and the close also marks the end of bodies sent without a
            // Content-Length.
            connections_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    // Returns false when the server stops, the poll fails or the client has gone, and callers then
    // give up on the connection. True means that the kernel took the whole text, not that the
    // client read it.
    bool sendAll(int fd, const std::string& data) {
        size_t off = 0;
        while (off < data.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (stop_ || ::poll(&p, 1, 100) < 0) return false;
            if (!(p.revents & POLLOUT)) continue;
            // A send may take only part of the data, so the offset moves by what was accepted.
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE would end the whole test process.
            ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }

    // True once the client closed its side (or the server stops).
    bool clientGone(int fd, int waitMs) {
        // A closed connection polls as readable and then yields 0 bytes, while a reset yields an
        // error; both count as gone. A real byte is read and dropped, and the client counts as
        // present. If nothing happens the call takes the full waitMs, so callers also use it as
        // their pause.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) > 0) {
            char c;
            if (::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) return true;
        }
        return stop_;
    }

    void serve(int fd) {
        std::string request;
        auto deadline = Clock::now() + std::chrono::seconds(5);
        // The header may arrive in pieces, so they are gathered until the blank line that ends it.
        // A silent client is held for at most 5 s, and the short poll keeps stop_ in view.
        while (request.find("\r\n\r\n") == std::string::npos && Clock::now() < deadline && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[2048];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        // The path lies between the first two spaces. For "GET /hello.bin HTTP/1.1" they are at 3
        // and 14, so 10 characters are taken from position 4. With no space at all, sp1 + 1 wraps
        // to 0, which does no harm because the next line returns.
        size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) return;
        const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counting before the answer lets a test wait for /stall or /endless and then act
            // while that transfer is still running.
            ++hits_[path];
        }
        // The text in extra must be whole header lines, each with its own CRLF, because the next
        // header follows it directly. An empty text adds nothing.
        auto respond = [&](const std::string& status, const std::string& extra, const std::string& body) {
            sendAll(fd, "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                            extra + "Connection: close\r\n\r\n" + body);
        };
        if (path == "/hello.bin") {
            respond("200 OK", "", binaryBody());
        } else if (path == "/missing") {
            respond("404 Not Found", "", "not here");
        } else if (path == "/to-hello") {
            // The target is relative, so the client has to resolve it against this server's
            // address.
            respond("302 Found", "Location: /hello.bin\r\n", "");
        } else if (path == "/to-file") {
            respond("302 Found", "Location: file:///etc/passwd\r\n", "");
        } else if (path == "/to-ftp") {
            // The ftp address names this server's own port, so the redirect points at something
            // that accepts connections and only the scheme stands in the way.
            respond("302 Found", "Location: ftp://127.0.0.1:" + std::to_string(port_) + "/x\r\n", "");
        } else if (path == "/slow-body") {
            // Half the body, a pause long enough for a quick download beside it, the rest.
            const std::string body = slowBody();
            if (!sendAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body.substr(0, body.size() / 2)))
                return;
            // This is the 600 ms pause. It ends early if the client leaves, and then the second
            // 150000 bytes are not sent.
            if (clientGone(fd, 600)) return;
            sendAll(fd, body.substr(body.size() / 2));
        } else if (path == "/stall") {
            // One byte, then silence until the client gives up (at most 30 s).
            if (!sendAll(fd, "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nx")) return;
            // The header gave no length, so one byte without a close looks like a body still under
            // way. The client can end it only by a time limit or a cancel.
            auto end = Clock::now() + std::chrono::seconds(30);
            while (Clock::now() < end && !clientGone(fd, 50)) {
            }
        } else if (path == "/endless" || path == "/huge-declared") {
            std::string head = "HTTP/1.0 200 OK\r\nConnection: close\r\n";
            // With a declared length of 1000000000 a client can refuse on the header alone.
            // /endless declares nothing, so there the limit has to be found by counting the bytes
            // that arrive.
            if (path == "/huge-declared") head += "Content-Length: 1000000000\r\n";
            if (!sendAll(fd, head + "\r\n")) return;
            const std::string chunk(16384, 'e');
            for (int i = 0; i < 16384 && sendAll(fd, chunk); ++i) {  // at most 256 MiB
            }
        } else {
            respond("404 Not Found", "", "");
        }
    }

    int listenFd_ = -1;
    int port_ = 0;
    // Read by the acceptor and the connection threads while the destructor writes it, hence
    // atomic.
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    // Guards connections_ and hits_, which the server's threads and the test's thread both use.
    std::mutex mutex_;
    // Finished threads stay here until the destructor joins them; a std::thread destroyed while
    // still joinable would end the program.
    std::vector<std::thread> connections_;
    std::map<std::string, int> hits_;
};

// Runs the main-thread queue, as the frame loop does, until `done` or the deadline.
bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
    // Results arrive through the queue, so a test that only slept would see no call-back. Call
    // this on the test's own thread, as the call-backs run on the thread that drains. The last
    // drain after the loop picks up a result queued during the final sleep.
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        drainMainThreadQueue();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drainMainThreadQueue();
    return done();
}

// The condition is never met, so the whole time is spent draining. Tests use it to give an
// unwanted late call-back the chance to show up.
void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

// Successes and errors are counted rather than flagged, so a call-back that comes twice is
// noticed. The other fields hold the latest call.
struct Recorded {
    int successes = 0;
    int errors = 0;
    int errorCode = 0;
    int errorInternal = 0;
    std::string errorStr;
    DownloadTask task;
    // Starts true and is combined with each call, so one call on a wrong thread spoils it for
    // good. It also stays true when no call came, so it means something only together with the
    // counts.
    bool onMainThread = true;
};

// Hooks a downloader's call-backs to a record the test reads.
void record(Downloader& d, Recorded& r) {
    // The calling thread is taken as the main one, so call this where the queue will be drained.
    // The call-backs keep a reference to r, which must outlive their last run, and they replace
    // those set before.
    const auto mainId = std::this_thread::get_id();
    d.onFileTaskSuccess = [&r, mainId](const DownloadTask& t) {
        ++r.successes;
        r.task = t;
        r.onMainThread = r.onMainThread && std::this_thread::get_id() == mainId;
    };
    d.onTaskError = [&r, mainId](const DownloadTask& t, int code, int internal, const std::string& msg) {
        ++r.errors;
        r.task = t;
        r.errorCode = code;
        r.errorInternal = internal;
        r.errorStr = msg;
        r.onMainThread = r.onMainThread && std::this_thread::get_id() == mainId;
    };
}

// Each test gets its own server, with request counts at zero, and its own folder. The server is a
// member, so it is still answering during TearDown, while the last workers wind down.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        initNetwork();
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/pimmy-net-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = d;
    }
    void TearDown() override {
        // No worker of this test may outlive it.
        EXPECT_TRUE(pumpUntil([] { return activeNetworkTransfers() == 0; }, 10));
        // Runs what the last workers queued, so that it does not spill into the next test.
        drainMainThreadQueue();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    static TransferLimits quickLimits() {
        // A stall is cut after 1 s, long before the total limit of 15 s. That total is also longer
        // than the 10 s pumpUntil() waits by default, so a stall cut only by the total would fail
        // the test. The size limit is 1 MiB, far above the 267 bytes of binaryBody().
        TransferLimits l;
        l.connectTimeoutMs = 3000;
        l.stallSeconds = 1;
        l.totalTimeoutMs = 15000;
        l.maxBytes = 1 << 20;
        return l;
    }
    std::string dir_;
    TestServer server_;
};

}  // namespace

// --- Downloads that complete ---

TEST_F(NetTest, DownloadWritesTheCompleteFileAndReportsOnTheMainThread) {
    for (const char* route : {"/hello.bin", "/to-hello"}) {
        SCOPED_TRACE(route);
        Downloader d;
        Recorded r;
        record(d, r);
        // Skipping the slash gives names such as internal/hello.bin.json. The test does not create
        // the internal folder, so the download has to.
        const std::string dest = dir_ + "/internal/" + (route + 1) + ".json";
        int id = d.createDownloadFileTask(server_.url(route), dest, "VRNAds.json");
        ASSERT_TRUE(pumpUntil([&] { return r.successes + r.errors > 0; }));
        EXPECT_EQ(r.successes, 1) << r.errorStr;
        EXPECT_EQ(r.errors, 0);
        EXPECT_TRUE(r.onMainThread);
        EXPECT_EQ(r.task.id, id);
        EXPECT_EQ(r.task.identifier, "VRNAds.json");
        // After a redirect the task must still show the address that was asked for, not the one
        // that answered.
        EXPECT_EQ(r.task.requestURL, server_.url(route));
        EXPECT_EQ(r.task.storagePath, dest);
        EXPECT_EQ(Files::readFile(dest).value_or(""), binaryBody());
        EXPECT_EQ(temporariesBeside(dest), 0);
    }
}

// Two downloads into one file: each writes its own temporary, so the quick one's file is never
// touched after its success, and the one that completes last lands whole.
TEST_F(NetTest, TwoDownloadsIntoOneFileNeverMix) {
    const std::string dest = dir_ + "/unit_x_ads.png";
    Downloader slow, quick;
    Recorded slowResult, quickResult;
    record(slow, slowResult);
    record(quick, quickResult);
    std::string afterQuickSuccess;
    // Replaces the success call-back that record() just set, so it must come after it. The file is
    // read inside the call-back, at the moment of success, while the slow download is still due to
    // finish.
    quick.onFileTaskSuccess = [&](const DownloadTask&) {
        ++quickResult.successes;
        afterQuickSuccess = Files::readFile(dest).value_or("");
    };
    slow.createDownloadFileTask(server_.url("/slow-body"), dest);
    // Makes sure that the slow download is under way before the quick one starts. Its 600 ms pause
    // then leaves room for the quick one to complete first.
    ASSERT_TRUE(server_.waitForRequest("/slow-body"));
    quick.createDownloadFileTask(server_.url("/hello.bin"), dest);
    ASSERT_TRUE(pumpUntil([&] { return quickResult.successes + quickResult.errors > 0; }));
    ASSERT_EQ(quickResult.successes, 1);
    EXPECT_TRUE(afterQuickSuccess == binaryBody()) << afterQuickSuccess.size() << " bytes";
    ASSERT_TRUE(pumpUntil([&] { return slowResult.successes + slowResult.errors > 0; }));
    EXPECT_EQ(slowResult.successes, 1) << slowResult.errorStr;
    const std::string last = Files::readFile(dest).value_or("");
    EXPECT_TRUE(last == slowBody()) << last.size() << " bytes, not the slow body whole";
    // No temporary is left beside the file.
    int entries = 0;
    // Counts files of whatever name, so a temporary that does not contain ".part" would show as
    // well.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(NetTest, CompleteDownloadReplacesAnOlderFile) {
    const std::string dest = dir_ + "/unit_x_ads.png";
    ASSERT_TRUE(Files::writeFileAtomic(dest, "an older picture"));
    Downloader d;
    Recorded r;
    record(d, r);
    d.createDownloadFileTask(server_.url("/hello.bin"), dest);
    ASSERT_TRUE(pumpUntil([&] { return r.successes + r.errors > 0; }));
    EXPECT_EQ(r.successes, 1);
    EXPECT_EQ(Files::readFile(dest).value_or(""), binaryBody());
}

// --- Downloads that fail: one error call-back, and nothing stored is touched ---

TEST_F(NetTest, FailedDownloadsReportOnceAndKeepTheOldFile) {
    // A port that is bound but never listens refuses connections for as long as we hold it.
    int closedFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(closedFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t alen = sizeof addr;
    ::getsockname(closedFd, reinterpret_cast<sockaddr*>(&addr), &alen);
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

    struct Case {
        const char* what;
        std::string url;
        int code;
        int internal;  // -1: any
    };
    // The internal number is the HTTP status for a status error and the curl code for a network
    // error. The two invalid addresses must be refused as parameters, with no request to the
    // server.
    const Case cases[] = {
        {"server says 404", server_.url("/missing"), kDownloadErrorHttpStatus, 404},
        {"connection refused", refusedUrl, kDownloadErrorNetwork, 7 /* CURLE_COULDNT_CONNECT */},
        {"redirect to file:", server_.url("/to-file"), kDownloadErrorNetwork,
         1 /* CURLE_UNSUPPORTED_PROTOCOL */},
        {"redirect to ftp:", server_.url("/to-ftp"), kDownloadErrorNetwork, 1},
        {"file: address", "file:///etc/passwd", kDownloadErrorInvalidParams, -1},
        {"no scheme", "127.0.0.1/hello.bin", kDownloadErrorInvalidParams, -1},
        {"server stalls", server_.url("/stall"), kDownloadErrorNetwork, 28 /* CURLE_OPERATION_TIMEDOUT */},
        {"endless body", server_.url("/endless"), kDownloadErrorTooLarge, -1},
        {"declared too large", server_.url("/huge-declared"), kDownloadErrorTooLarge, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dest = dir_ + "/keep.json";
        // Written afresh for each case, so damage done by one case cannot be mistaken for the next
        // one's.
        ASSERT_TRUE(Files::writeFileAtomic(dest, "previous feed"));
        Downloader d;
        d.setLimits(quickLimits());
        Recorded r;
        record(d, r);
        d.createDownloadFileTask(c.url, dest, "id");
        ASSERT_TRUE(pumpUntil([&] { return r.successes + r.errors > 0; }));
        // The order matters: once the first call-back has come and the worker has ended, whatever
        // else it queued is there for pumpFor() to deliver.
        EXPECT_TRUE(pumpUntil([] { return activeNetworkTransfers() == 0; }));
        pumpFor(0.05);  // a second call-back would arrive now
        EXPECT_EQ(r.errors, 1);
        EXPECT_EQ(r.successes, 0);
        EXPECT_TRUE(r.onMainThread);
        EXPECT_EQ(r.errorCode, c.code) << r.errorStr;
        if (c.internal >= 0) {
            EXPECT_EQ(r.errorInternal, c.internal) << r.errorStr;
        }
        EXPECT_FALSE(r.errorStr.empty());
        EXPECT_EQ(r.task.identifier, "id");
        EXPECT_EQ(Files::readFile(dest).value_or(""), "previous feed");
        EXPECT_EQ(temporariesBeside(dest), 0);
    }
    ::close(closedFd);
}

TEST_F(NetTest, FailedDownloadLeavesNoFileWhereThereWasNone) {
    Downloader d;
    Recorded r;
    record(d, r);
    // The folder does not exist beforehand. Whether or not the download creates it, neither the
    // file nor a temporary may remain.
    const std::string dest = dir_ + "/new/feed.json";
    d.createDownloadFileTask(server_.url("/missing"), dest);
    ASSERT_TRUE(pumpUntil([&] { return r.errors > 0; }));
    EXPECT_FALSE(Files::isFileExist(dest));
    EXPECT_EQ(temporariesBeside(dest), 0);
}

TEST_F(NetTest, SlowTransferIsCutByTheTotalTimeout) {
    Downloader d;
    TransferLimits l = quickLimits();
    // Timeouts of both kinds give curl code 28, so the stall limit is moved out of reach and only
    // the 800 ms total can explain the error.
    l.stallSeconds = 60;
    l.totalTimeoutMs = 800;
    d.setLimits(l);
    Recorded r;
    record(d, r);
    d.createDownloadFileTask(server_.url("/stall"), dir_ + "/slow");
    ASSERT_TRUE(pumpUntil([&] { return r.errors > 0; }, 10));
    EXPECT_EQ(r.errorCode, kDownloadErrorNetwork);
    EXPECT_EQ(r.errorInternal, 28);
}

// --- Cancelling and destroying while transfers run ---

TEST_F(NetTest, CancelAllStopsTransfersSilentlyAndTheDownloaderStaysUsable) {
    Downloader d;
    TransferLimits l = quickLimits();
    // Neither the stall limit nor the size limit can end these transfers now, and the 15 s total
    // lies beyond the 5 s wait below. If they stop in time, cancelAll() did it.
    l.stallSeconds = 60;
    l.maxBytes = 1ll << 40;
    d.setLimits(l);
    Recorded r;
    record(d, r);
    d.createDownloadFileTask(server_.url("/stall"), dir_ + "/a");
    d.createDownloadFileTask(server_.url("/endless"), dir_ + "/b");
    ASSERT_TRUE(server_.waitForRequest("/stall"));
    ASSERT_TRUE(server_.waitForRequest("/endless"));
    d.cancelAll();
    // The workers notice within about a second, even against the silent server.
    EXPECT_TRUE(pumpUntil([] { return activeNetworkTransfers() == 0; }, 5));
    pumpFor(0.1);
    EXPECT_EQ(r.successes + r.errors, 0);
    for (const char* f : {"/a", "/b"}) EXPECT_FALSE(Files::isFileExist(dir_ + f)) << f;
    EXPECT_EQ(temporariesBeside(dir_ + "/a"), 0);

    // The same object takes a new task after the cancel, so cancelling must not mark the
    // downloader itself as finished.
    d.createDownloadFileTask(server_.url("/hello.bin"), dir_ + "/c");
    ASSERT_TRUE(pumpUntil([&] { return r.successes > 0; }));
    EXPECT_EQ(Files::readFile(dir_ + "/c").value_or(""), binaryBody());
}

TEST_F(NetTest, DestroyingADownloaderInFlightIsSafeAndSilent) {
    // Lives outside the block, because the call-backs refer to it and a stray one could run after
    // the downloader is gone.
    int calls = 0;
    {
        auto d = std::make_unique<Downloader>();
        TransferLimits l = quickLimits();
        l.stallSeconds = 60;
        l.maxBytes = 1ll << 40;
        d->setLimits(l);
        d->onFileTaskSuccess = [&calls](const DownloadTask&) { ++calls; };
        d->onTaskError = [&calls](const DownloadTask&, int, int, const std::string&) { ++calls; };
        d->createDownloadFileTask(server_.url("/stall"), dir_ + "/a");
        d->createDownloadFileTask(server_.url("/endless"), dir_ + "/b");
        d->createDownloadFileTask("ftp://127.0.0.1/x", dir_ + "/c");  // its refusal is queued
        ASSERT_TRUE(server_.waitForRequest("/stall"));
        // The block ends here with two transfers running and one refusal waiting in the queue. The
        // queue has not been drained yet, so that refusal too must be dropped when the downloader
        // dies.
        ASSERT_TRUE(server_.waitForRequest("/endless"));
    }
    EXPECT_TRUE(pumpUntil([] { return activeNetworkTransfers() == 0; }, 5));
    pumpFor(0.1);
    EXPECT_EQ(calls, 0);
    for (const char* f : {"/a", "/b"}) EXPECT_FALSE(Files::isFileExist(dir_ + f)) << f;
    EXPECT_EQ(temporariesBeside(dir_ + "/a"), 0);
}

TEST_F(NetTest, ResultQueuedBeforeTheDownloaderDiedIsDropped) {
    int calls = 0;
    auto d = std::make_unique<Downloader>();
    d->onFileTaskSuccess = [&calls](const DownloadTask&) { ++calls; };
    d->onTaskError = [&calls](const DownloadTask&, int, int, const std::string&) { ++calls; };
    d->createDownloadFileTask(server_.url("/hello.bin"), dir_ + "/done");
    // Let the worker finish and queue its result without running the queue.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // Only sleeps and does not drain, so the result stays queued. This works only if a transfer
    // counts as active by the time createDownloadFileTask() returns; otherwise the loop would end
    // at once.
    while (activeNetworkTransfers() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(activeNetworkTransfers(), 0);
    // The downloader must die before the drain: the queued result then finds its owner gone and
    // may not call back.
    d.reset();
    drainMainThreadQueue();
    EXPECT_EQ(calls, 0);
    // The file itself was complete before the owner went away.
    EXPECT_EQ(Files::readFile(dir_ + "/done").value_or(""), binaryBody());
}

TEST_F(NetTest, CallBackMayReplaceItsOwnDownloader) {
    // A download slot: the success call-back puts a new downloader into the same slot,
    // destroying the one whose call-back is running.
    std::unique_ptr<Downloader> slot = std::make_unique<Downloader>();
    std::string captured = "kept alive while the call-back runs";
    std::string seenAfterReset;
    bool secondDone = false;
    // The string is captured by value and so is part of the call-back itself. The assignment below
    // destroys the downloader that holds this call-back, and reading the string afterwards works
    // only if the running call-back is kept alive elsewhere.
    slot->onFileTaskSuccess = [&, captured](const DownloadTask&) {
        slot = std::make_unique<Downloader>();
        seenAfterReset = captured;  // reads this call-back's own capture after the reset
        // secondDone belongs to the test's frame, so this inner call-back stays valid after the
        // outer one is destroyed.
        slot->onFileTaskSuccess = [&](const DownloadTask&) { secondDone = true; };
        slot->createDownloadFileTask(server_.url("/hello.bin"), dir_ + "/second");
    };
    slot->createDownloadFileTask(server_.url("/hello.bin"), dir_ + "/first");
    ASSERT_TRUE(pumpUntil([&] { return secondDone; }));
    EXPECT_EQ(seenAfterReset, captured);
    EXPECT_EQ(Files::readFile(dir_ + "/second").value_or(""), binaryBody());
}

// --- HTTP client ---

TEST_F(NetTest, HttpGetAnswersOnTheMainThread) {
    struct Case {
        const char* what;
        std::string url;
        long status;
        std::string body;
        bool failed;
    };
    // A failure still reports the status of the last answer: 404 with its body, or 302 when the
    // redirect is refused. The javascript address gets no answer, hence 0. For the body over the
    // limit the part already received must not be handed out.
    const Case cases[] = {
        {"ok", server_.url("/hello.bin"), 200, binaryBody(), false},
        {"redirected", server_.url("/to-hello"), 200, binaryBody(), false},
        {"not found", server_.url("/missing"), 404, "not here", true},
        {"redirect to file:", server_.url("/to-file"), 302, "", true},
        {"javascript", "javascript:alert(1)", 0, "", true},
        {"too large", server_.url("/endless"), 200, "", true},
    };
    // These limits are shared by the whole client, not tied to one request, so the defaults are
    // put back at the end.
    HttpClient::setLimits(quickLimits());
    const auto mainId = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        // Starts at -1 because 0 is an expected result, for the address that is refused without a
        // request.
        long status = -1;
        std::string body, error;
        bool onMain = false;
        // The call-back writes to locals of this pass, so the loop waits for the answer and for
        // the worker's end before they go out of scope.
        HttpClient::get(c.url, [&](long s, std::string b, std::string e) {
            ++calls;
            status = s;
            body = std::move(b);
            error = std::move(e);
            onMain = std::this_thread::get_id() == mainId;
        });
        ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
        EXPECT_TRUE(pumpUntil([] { return activeNetworkTransfers() == 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        EXPECT_EQ(status, c.status) << error;
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(!error.empty(), c.failed) << error;
    }
    HttpClient::setLimits(TransferLimits{});
}

TEST_F(NetTest, HttpCancelAllSilencesRequestsInFlight) {
    TransferLimits l = quickLimits();
    // Keeps the stall limit from ending the request first. Its error would raise the count, and
    // silence would no longer depend on cancelAll().
    l.stallSeconds = 60;
    HttpClient::setLimits(l);
    int calls = 0;
    HttpClient::get(server_.url("/stall"), [&](long, std::string, std::string) { ++calls; });
    ASSERT_TRUE(server_.waitForRequest("/stall"));
    HttpClient::cancelAll();
    EXPECT_TRUE(pumpUntil([] { return activeNetworkTransfers() == 0; }, 5));
    // Gives a call-back that slipped past the cancel time to arrive before the count is checked.
    pumpFor(0.1);
    EXPECT_EQ(calls, 0);
    HttpClient::setLimits(TransferLimits{});
}
