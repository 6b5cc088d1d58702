/*
 * Replaces the global operator new and delete so that a thread's allocations are charged to its
 * budget. A Scope points the thread at a Budget; allocate() then asks check() before malloc and
 * throws on refusal, and release() gives the bytes back. The pointer is per thread, so work passed
 * to another thread is not counted.
 */
#include "work_budget.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace eng::work {

namespace {
thread_local Budget* inForce = nullptr;
}

// The time runs from here, not from when a Scope puts the budget in force. The stop flag may be
// null, else it must outlive the budget.
Budget::Budget(Limits limits, const std::atomic<bool>* stop)
    : limits_(limits),
      stop_(stop),
      deadline_(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(limits.seconds))) {}

bool Budget::check(size_t more) {
    // A refusal is final: freeing memory later does not lift it.
    if (over()) return false;
    live_ += int64_t(more);
    if (live_ > limits_.bytes) {
        std::snprintf(why_, sizeof why_, "over %lld MB", (long long)(limits_.bytes >> 20));
        return false;
    }
    // The clock is read now and then: allocations come by the thousand a millisecond.
    if ((++calls_ & 255) == 0) {
        if (stop_ && stop_->load(std::memory_order_relaxed)) {
            std::snprintf(why_, sizeof why_, "stopped");
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline_) {
            std::snprintf(why_, sizeof why_, "over %g s", limits_.seconds);
            return false;
        }
    }
    return true;
}

// With nested scopes only the innermost budget is charged.
Scope::Scope(Budget& b) : previous_(inForce) {
    inForce = &b;
}

Scope::~Scope() {
    inForce = previous_;
}

Budget* current() {
    return inForce;
}

}  // namespace eng::work

// The whole program's allocations pass here; only a thread with a budget in force pays more
// than a test of a thread-local pointer.
namespace {
void* allocate(size_t n) {
    eng::work::Budget* b = eng::work::inForce;
    if (b && !b->check(n)) throw eng::work::OverBudget();
    // malloc(0) may return null, which would pass for a failure.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // release() subtracts the usable size, so the excess over n is added here: 4 bytes if 20 were
    // asked and 24 given. A refusal here surfaces at the next allocation.
    if (b) b->check(malloc_usable_size(p) - n);
    return p;
}
void release(void* p) noexcept {
    if (!p) return;
    if (eng::work::Budget* b = eng::work::inForce) b->freed(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(size_t n) {
    return allocate(n);
}
void* operator new[](size_t n) {
    return allocate(n);
}
// Going over budget gives nullptr here, just like running out of memory.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
