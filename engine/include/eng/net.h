// What every network transfer shares: one-time library set-up and the limits that keep a
// slow, endless or hostile server from holding a transfer forever.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

/// Sets up the network library. Call once at start-up on the main thread before any
/// transfer; later calls do nothing.
void initNetwork();

struct TransferLimits {
    long connectTimeoutMs = 15000;
    /// A transfer slower than this many bytes per second for `stallSeconds` is dropped.
    long stallBytesPerSecond = 1;
    long stallSeconds = 30;
    /// Upper bound on a whole transfer, however steadily data arrives.
    long totalTimeoutMs = 10 * 60 * 1000;
    /// Larger bodies are refused (declared sizes at once, undeclared ones as they grow).
    int64_t maxBytes = 32ll << 20;
};

/// The User-Agent every transfer sends ("eng/1.0" until the app names itself at start-up).
void setUserAgent(const std::string& agent);
std::string userAgent();

/// True for an absolute http:// or https:// address (scheme case-insensitive), the only
/// kinds any transfer or redirect may use.
bool isHttpUrl(const std::string& url);

/// Worker threads of downloads and HTTP requests that have not ended yet.
int activeNetworkTransfers();

}  // namespace eng
