// Web view: should-start sees every address, only http(s) is fetched (from a loopback server
// here), and finish or fail is reported on a later frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "eng/web_view.h"
#include "ui_fixture.h"

using namespace eng;
using namespace uitest;

namespace {

// Answers GET /ok with a page and anything else with 404, counting the requests it saw.
class PageServer {
public:
    // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname()
    // reads it back for url(). The socket is already listening before the thread starts, so a
    // client that connects early waits in the backlog.
    PageServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ is set first, then the shutdown makes a blocked accept() return an
    // error, which ends serve() and lets join() finish.
    ~PageServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }

private:
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[1024];
            // The request head may arrive in pieces, so bytes are gathered until the blank line
            // that ends it. A client that hangs up early breaks out and still counts as a request.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            // Counted before the answer goes out, so a test that has seen the answer also sees the
            // request in requests(). The counter is atomic because the test thread reads it while
            // this thread writes.
            ++requests_;
            // The space after the path makes the match exact: "/okay" would get the 404.
            bool ok = req.rfind("GET /ok ", 0) == 0;
            std::string body =
                ok ? "<html><head><TITLE>\n  Pimmy &amp; the lamb </TITLE></head><body>hi</body></html>"
                   : "<html><title>Not here</title></html>";
            std::string resp =
                std::string(ok ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
            ::send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class WebViewTest : public UiTest {
protected:
    WebView* makeView() {
        WebView* v = WebView::create();
        v->setContentSize({800, 600});
        v->setPosition(512, 384);
        // The lambda reads allow at the moment of asking, so a test can change its answer between
        // loads on the same view.
        v->setOnShouldStartLoading([this](WebView*, const std::string& url) {
            asked.push_back(url);
            return allow;
        });
        v->setOnDidFinishLoading([this](WebView*, const std::string& url) { finished.push_back(url); });
        v->setOnDidFailLoading([this](WebView*, const std::string& url) { failed.push_back(url); });
        scene->addChild(v);
        return v;
    }
    // Steps frames until a notification arrives (bounded, for the worker thread's answer).
    void waitForAnswer() {
        // At most 500 rounds of 10 ms, about five seconds. It gives up silently, so the caller's
        // check on finished or failed is what catches a missing answer.
        for (int i = 0; i < 500 && finished.empty() && failed.empty(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    bool allow = true;
    std::vector<std::string> asked, finished, failed;
};

}  // namespace

TEST_F(WebViewTest, AppAddressReachesShouldStartAndIsNeverFetched) {
    PageServer server;
    WebView* v = makeView();
    allow = false;
    v->loadURL("hostapp:exit");
    // No frame has been stepped yet, so this also shows that should-start is asked inside
    // loadURL() itself.
    ASSERT_EQ(asked, (std::vector<std::string>{"hostapp:exit"}));
    step(3);
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(failed.empty()) << "a refused address is simply not loaded";
    EXPECT_FALSE(v->isLoading());

    // Allowed, it still cannot be fetched: the load fails a frame later.
    allow = true;
    v->loadURL("hostapp:exit");
    EXPECT_TRUE(failed.empty()) << "not within the call";
    step();
    EXPECT_EQ(failed, (std::vector<std::string>{"hostapp:exit"}));
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(WebViewTest, PageFromTheServerFinishesAndShowsItsTitle) {
    PageServer server;
    WebView* v = makeView();
    v->loadURL(server.url("/ok"));
    EXPECT_TRUE(v->isLoading());
    waitForAnswer();
    ASSERT_EQ(finished, (std::vector<std::string>{server.url("/ok")}));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(v->getTitle(), "Pimmy & the lamb");
    EXPECT_TRUE(v->hasPage());
    EXPECT_NE(v->getPageTexture(), nullptr) << "the page is drawn";
    EXPECT_EQ(server.requests(), 1);

    // waitForAnswer() returns at once while either list holds an entry, so the first answer has to
    // be cleared before the second load.
    finished.clear();
    v->loadURL(server.url("/missing"));
    waitForAnswer();
    EXPECT_EQ(failed, (std::vector<std::string>{server.url("/missing")}));
    EXPECT_TRUE(finished.empty());
}

TEST_F(WebViewTest, StoppedOrRemovedViewsReportNothing) {
    PageServer server;
    WebView* v = makeView();
    v->loadURL(server.url("/ok"));
    v->stopLoading();
    WebView* gone = makeView();
    gone->loadURL(server.url("/ok"));
    gone->removeFromParent();
    // Gives both requests up to a second to reach the server without stepping a frame. The count
    // is not asserted, since a cancelled load need not get that far.
    for (int i = 0; i < 100 && server.requests() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Thirty frames spread over at least 150 ms give a late answer its chance to be delivered, so
    // the empty lists below mean something.
    for (int i = 0; i < 30; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(failed.empty());
}

// The cases cover tag names in mixed case and with attributes, runs of white space folded to one
// blank, a longer tag name that must not match, named, decimal and hex entities, an unknown entity
// kept as written, and a title with no closing tag.
TEST(WebViewTitleTest, TitleIsTakenFromThePage) {
    struct Case {
        const char* html;
        const char* title;
    } cases[] = {
        {"<title>Apps</title>", "Apps"},
        {"<head><Title lang=\"en\">  Mimbo\n\tapps </Title>", "Mimbo apps"},
        {"<titles>no</titles><title>yes</title>", "yes"},
        {"<title>Tom &amp; Jerry &#39;s &#x41; &bogus;</title>", "Tom & Jerry 's A &bogus;"},
        {"<title>cut off", "cut off"},
        {"<html>no title</html>", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WebView::extractTitle(c.html), c.title) << c.html;
}
