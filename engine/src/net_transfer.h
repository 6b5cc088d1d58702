// One blocking HTTP(S) transfer with the engine's safety rules, shared by the downloader
// and the HTTP client. Runs on a worker thread.
#pragma once

#include <functional>
#include <string>

#include "eng/net.h"

namespace eng::net {

struct TransferResult {
    enum Outcome { Ok, NetworkError, TooLarge, Cancelled, SinkFailed };
    Outcome outcome = NetworkError;
    int curlCode = 0;
    long httpStatus = 0;
    std::string error;  // readable reason when not Ok
};

struct TransferRequest {
    std::string url;
    TransferLimits limits;
    /// A status of 400 or more ends the transfer as a NetworkError without a body.
    bool failOnHttpError = true;
    /// Receives the body piece by piece; false stops the transfer (SinkFailed).
    std::function<bool(const char*, size_t)> sink;
    /// Polled while transferring; true stops it (Cancelled).
    std::function<bool()> cancelled;
};

TransferResult perform(const TransferRequest& request);

/// Counts one worker in activeNetworkTransfers() from its creation (on the starting
/// thread, so no gap is seen before the worker runs) until it is destroyed in the worker.
class WorkerToken {
public:
    WorkerToken();
    WorkerToken(WorkerToken&& o) noexcept : active_(o.active_) { o.active_ = false; }
    WorkerToken(const WorkerToken&) = delete;
    WorkerToken& operator=(const WorkerToken&) = delete;
    WorkerToken& operator=(WorkerToken&&) = delete;
    ~WorkerToken();

private:
    bool active_ = true;
};

}  // namespace eng::net
