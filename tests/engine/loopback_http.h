// A real HTTP server on 127.0.0.1 for network tests: routes are plain cpp-httplib handlers, every
// request is counted by path, and the server stops by itself when the test's object goes.
// Handlers that hold a connection open (a drip) poll `stopping()` so stopping stays prompt.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace loopback {

class Server {
public:
    Server() {
        server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_[req.path];
        });
        // Bound and listening before the constructor returns: clients may connect at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    httplib::Server& routes() { return server_; }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    /// Requests answered for `path` (counted once the answer is sent).
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }
    bool stopping() const { return stopping_; }
    /// Drips begun (requests that reached a drip handler).
    int drips() const { return drips_; }

    /// A handler that sends `bytes` one byte a second, for as long as the client listens.
    void drip(const std::string& path, std::string bytes) {
        server_.Get(path, [this, bytes](const httplib::Request&, httplib::Response& res) {
            ++drips_;
            res.set_chunked_content_provider(
                "application/json", [this, bytes](size_t offset, httplib::DataSink& sink) {
                    if (offset >= bytes.size() || stopping_) {
                        sink.done();
                        return true;
                    }
                    for (int i = 0; i < 20 && !stopping_; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return !stopping_ && sink.write(bytes.data() + offset, 1);
                });
        });
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> drips_{0};
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

/// An address on this machine where nothing listens: connections are refused at once.
inline std::string refusedUrl(const std::string& path = "/") {
    return "http://127.0.0.1:9" + path;
}

}  // namespace loopback
