/*
 * Runs HTTP GET requests on detached worker threads and reports their outcome on the main thread.
 * get notes the current generation and limits, a worker performs the transfer, and answer queues
 * the call-back through runOnMainThread. cancelAll raises the shared generation, which makes
 * earlier requests stale; it is compared during the transfer and again just before the call-back.
 * The limits are shared too, guarded by the mutex.
 */
#include "eng/http.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "eng/base.h"
#include "eng/main_queue.h"
#include "net_transfer.h"

namespace eng {

namespace {
struct ClientState {
    std::mutex mutex;
    TransferLimits limits;
    // cancelAll bumps it; requests of an older generation stop and stay silent.
    std::atomic<unsigned> generation{0};
};

// Never destroyed: workers may still look at it while the process exits.
ClientState& state() {
    static auto* s = new ClientState;
    return *s;
}

// The generation is compared when the queued function runs, not here, so a cancelAll made while
// the answer waits in the queue still silences it.
void answer(unsigned generation, HttpClient::Callback done, long status, std::string body,
            std::string error) {
    runOnMainThread([generation, done = std::move(done), status, body = std::move(body),
                     error = std::move(error)]() mutable {
        if (state().generation.load() != generation) return;
        if (!error.empty()) log("http: %s", error.c_str());
        if (done) done(status, std::move(body), std::move(error));
    });
}
}  // namespace

void HttpClient::get(const std::string& url, Callback done) {
    initNetwork();
    const unsigned generation = state().generation.load();
    if (!isHttpUrl(url)) {
        answer(generation, std::move(done), 0, "", "refused " + url + ": only http and https addresses");
        return;
    }
    // Moved into the closure below, so it lives until the request's work ends or its thread fails
    // to start.
    net::WorkerToken token;
    auto work = [url, generation, limits = HttpClient::limits(),
                 token = std::move(token)](Callback done) mutable {
        std::string body;
        net::TransferRequest request;
        request.url = url;
        request.limits = limits;
        // The body of an answer with status 400 or more is delivered too, beside an error text, so
        // such a status must not fail the transfer.
        request.failOnHttpError = false;
        request.cancelled = [generation] { return state().generation.load() != generation; };
        request.sink = [&body](const char* data, size_t len) {
            body.append(data, len);
            return true;
        };
        net::TransferResult r = net::perform(request);
        if (r.outcome == net::TransferResult::Cancelled) return;
        if (r.outcome != net::TransferResult::Ok) {
            answer(generation, std::move(done), r.httpStatus, "", "GET " + url + ": " + r.error);
        } else if (r.httpStatus >= 400) {
            answer(generation, std::move(done), r.httpStatus, std::move(body),
                   "GET " + url + ": HTTP status " + std::to_string(r.httpStatus));
        } else {
            answer(generation, std::move(done), r.httpStatus, std::move(body), "");
        }
        (void)token;
    };
    try {
        // done is copied, not moved, so the handler below still has a call-back to answer when the
        // thread cannot start.
        std::thread(std::move(work), done).detach();
    } catch (const std::exception& e) {
        answer(generation, std::move(done), 0, "", std::string("cannot start a request: ") + e.what());
    }
}

void HttpClient::cancelAll() {
    state().generation.fetch_add(1);
}

void HttpClient::setLimits(const TransferLimits& limits) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().limits = limits;
}

TransferLimits HttpClient::limits() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().limits;
}

}  // namespace eng
