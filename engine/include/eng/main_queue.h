// Hands work from any thread to the main thread, where the frame loop runs it.
#pragma once

#include <functional>

namespace eng {

/// Queues `fn` to run on the main thread during the next drain. Safe from any thread.
void runOnMainThread(std::function<void()> fn);

/// Runs everything queued so far, in the order it was queued. Main thread only (the
/// director calls it once per frame). Work queued while draining runs in the next drain.
void drainMainThreadQueue();

}  // namespace eng
