/*
 * Runs one blocking HTTP or HTTPS download through libcurl and tells the caller how it ended.
 * perform() checks the address, sets up a curl handle and hands the body piece by piece to the
 * request's sink. The curl callbacks share a Progress record with perform(), which reads the
 * reason for a stop from it afterwards. The user agent and the count of live WorkerTokens are
 * shared by the whole process. In a browser build, perform() and its callbacks are left out.
 */
#include "net_transfer.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <atomic>
#include <cctype>
#include <mutex>

namespace eng {

namespace {
// Allocated and never freed, so a token released while the process exits still finds its counter.
std::atomic<int>& workerCount() {
    static auto* count = new std::atomic<int>(0);
    return *count;
}

// Read by worker threads; never destroyed, as workers may outlive static destruction.
struct Agent {
    std::mutex mutex;
    std::string text = "eng/1.0";
};
Agent& agent() {
    static auto* a = new Agent;
    return *a;
}
}  // namespace

void setUserAgent(const std::string& text) {
    std::lock_guard<std::mutex> lock(agent().mutex);
    agent().text = text;
}

// Returns a copy made under the lock, so a later setUserAgent() cannot change the text a running
// transfer uses.
std::string userAgent() {
    std::lock_guard<std::mutex> lock(agent().mutex);
    return agent().text;
}

// perform() does not call this itself. Repeated or concurrent calls initialise curl just once.
void initNetwork() {
#ifndef __EMSCRIPTEN__
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
#endif
}

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        size_t n = std::char_traits<char>::length(scheme);
        if (url.size() <= n) return false;  // a scheme alone names nothing
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Control characters and spaces have no place in an address and would reach the
    // server or the browser as something else.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Counts live tokens, not perform() calls; the number may be out of date as soon as it is
// returned.
int activeNetworkTransfers() {
    return workerCount().load();
}

namespace net {

WorkerToken::WorkerToken() {
    workerCount().fetch_add(1);
}
WorkerToken::~WorkerToken() {
    // A token whose active_ is false gives nothing back, so the count drops once per active token.
    if (active_) workerCount().fetch_sub(1);
}

// The browser build transfers through the browser's fetch instead (backend/net_transfer_web.cpp).
#ifndef __EMSCRIPTEN__
namespace {
// Curl reports any stop by a callback as a general error; these flags keep the actual reason.
struct Progress {
    const TransferRequest* request;
    int64_t received = 0;
    bool tooLarge = false;
    bool cancelled = false;
    bool sinkFailed = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* p = static_cast<Progress*>(user);
    size_t len = size * count;
    if (p->request->cancelled && p->request->cancelled()) {
        p->cancelled = true;
        return 0;
    }
    // Counted before the sink sees the data, so the piece that crosses the limit is dropped whole:
    // with maxBytes 10 and two pieces of 6, the sink gets 6 bytes. Exactly maxBytes is allowed.
    p->received += static_cast<int64_t>(len);
    if (p->received > p->request->limits.maxBytes) {
        p->tooLarge = true;
        return 0;
    }
    if (p->request->sink && !p->request->sink(data, len)) {
        p->sinkFailed = true;
        return 0;
    }
    return len;
}

// Called often while data flows and about once a second while it does not, so a
// cancelled transfer ends soon even against a silent server.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* p = static_cast<Progress*>(user);
    if (p->request->cancelled && p->request->cancelled()) {
        p->cancelled = true;
        return 1;
    }
    return 0;
}
}  // namespace

TransferResult perform(const TransferRequest& request) {
    TransferResult result;
    if (!isHttpUrl(request.url)) {
        result.error = "not an http or https address";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start a transfer";
        return result;
    }
    Progress progress{&request};
    char errbuf[CURL_ERROR_SIZE] = {0};
    const TransferLimits& lim = request.limits;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 8L);
#if LIBCURL_VERSION_NUM >= 0x075500
    // isHttpUrl() saw just the first address; this holds redirects to the same two schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, lim.stallBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lim.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, lim.totalTimeoutMs);
    // Refuses early when the server announces a size; onWrite's count covers a body of unannounced
    // length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBytes));
    // When off, a 404 page goes to the sink and the outcome is Ok, so the caller must look at
    // httpStatus.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, request.failOnHttpError ? 1L : 0L);
    const std::string agentText = userAgent();
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agentText.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    // Without this, curl never calls onProgress.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Must come before the cleanup frees the handle; stays 0 if no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    result.curlCode = static_cast<int>(code);
    result.httpStatus = status;
    // The flags go before the curl code, since a cancelled transfer also carries an error code and
    // would otherwise count as a NetworkError.
    if (progress.cancelled) {
        result.outcome = TransferResult::Cancelled;
        result.error = "cancelled";
    } else if (progress.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = TransferResult::TooLarge;
        result.error = "larger than " + std::to_string(lim.maxBytes) + " bytes";
    } else if (progress.sinkFailed) {
        result.outcome = TransferResult::SinkFailed;
        result.error = "cannot store the data";
    } else if (code != CURLE_OK) {
        result.outcome = TransferResult::NetworkError;
        result.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    } else {
        result.outcome = TransferResult::Ok;
    }
    return result;
}
#endif

}  // namespace net
}  // namespace eng
