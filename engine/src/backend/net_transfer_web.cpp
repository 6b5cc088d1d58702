// One transfer through the browser's fetch, on a worker thread (a synchronous fetch may not
// run on the page's own thread). The browser follows redirects and keeps its own connection
// limits; the engine's size cap and time limit still hold.
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <cstring>

#include "net_transfer.h"

namespace eng::net {

namespace {
// What curl's HTTP-status failure is called, so the downloader tells it apart the same way.
constexpr int kHttpStatusFailed = 22;
}  // namespace

TransferResult perform(const TransferRequest& request) {
    TransferResult result;
    if (!isHttpUrl(request.url)) {
        result.error = "not an http or https address";
        return result;
    }
    if (emscripten_is_main_browser_thread()) {
        result.error = "a blocking transfer cannot run on the page's thread";
        return result;
    }
    if (request.cancelled && request.cancelled()) {
        result.outcome = TransferResult::Cancelled;
        result.error = "cancelled";
        return result;
    }
    const TransferLimits& lim = request.limits;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(lim.totalTimeoutMs > 0 ? lim.totalTimeoutMs : 0);
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    if (!fetch) {
        result.error = "the browser refused to start the request";
        return result;
    }
    result.httpStatus = fetch->status;
    const int64_t size = static_cast<int64_t>(fetch->numBytes);
    if (request.cancelled && request.cancelled()) {
        result.outcome = TransferResult::Cancelled;
        result.error = "cancelled";
    } else if (fetch->status == 0) {
        // The browser tells a refused cross-origin request from a dead host to nobody but its
        // console, so both read the same here.
        result.error = "no answer from " + request.url +
                       " (the host is unreachable, or it does not allow cross-origin requests from this page)";
    } else if (size > lim.maxBytes) {
        result.outcome = TransferResult::TooLarge;
        result.error = "larger than " + std::to_string(lim.maxBytes) + " bytes";
    } else if (request.failOnHttpError && fetch->status >= 400) {
        result.curlCode = kHttpStatusFailed;
        result.error = "HTTP status " + std::to_string(fetch->status);
    } else if (request.sink && size > 0 && !request.sink(fetch->data, static_cast<size_t>(size))) {
        result.outcome = TransferResult::SinkFailed;
        result.error = "cannot store the data";
    } else {
        result.outcome = TransferResult::Ok;
    }
    emscripten_fetch_close(fetch);
    return result;
}

}  // namespace eng::net
