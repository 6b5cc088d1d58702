#include "eng/main_queue.h"

#include <mutex>
#include <vector>

namespace eng {

namespace {
struct MainQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

// Never destroyed: worker threads may still post while the process exits.
MainQueue& queue() {
    static MainQueue* q = new MainQueue;
    return *q;
}
}  // namespace

void runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    MainQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.pending.push_back(std::move(fn));
}

void drainMainThreadQueue() {
    MainQueue& q = queue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        batch.swap(q.pending);
    }
    // Run outside the lock so a call-back may queue more work.
    for (auto& fn : batch) fn();
}

}  // namespace eng
