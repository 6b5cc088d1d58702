// HTTP GET requests on worker threads, answered on the main thread.
#pragma once

#include <functional>
#include <string>

#include "eng/net.h"

namespace eng {

class HttpClient {
public:
    /// status: the HTTP status, 0 when no answer came; error: "" on a 1xx-3xx answer,
    /// otherwise why it failed (a 4xx/5xx answer still hands over its body).
    using Callback = std::function<void(long status, std::string body, std::string error)>;

    /// Sends GET `url` (http or https only; others fail at once) and calls `done` on the
    /// main thread with the outcome.
    static void get(const std::string& url, Callback done);
    /// Stops every request in flight; their call-backs never run.
    static void cancelAll();
    /// Limits for requests sent from now on.
    static void setLimits(const TransferLimits& limits);
    static TransferLimits limits();
};

}  // namespace eng
