// Time and memory limits for one piece of page work on a worker thread. Layout libraries have
// no way to be stopped, but they allocate all the time: while a budget is in force on a thread,
// each allocation there is counted and, once the work is over its time or memory (or asked to
// stop), throws OverBudget, which unwinds the work back to whoever started it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>

namespace eng::work {

struct Limits {
    double seconds = 3;
    int64_t bytes = 256ll << 20;
};

class OverBudget : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "page work over its budget"; }
};

class Budget {
public:
    Budget(Limits limits, const std::atomic<bool>* stop = nullptr);
    /// False once the work went over (or was asked to stop); then why() says how.
    bool check(size_t more);
    void freed(size_t bytes) { live_ -= int64_t(bytes); }
    const char* why() const { return why_; }
    bool over() const { return why_[0] != '\0'; }

private:
    Limits limits_;
    const std::atomic<bool>* stop_;
    std::chrono::steady_clock::time_point deadline_;
    int64_t live_ = 0;
    unsigned calls_ = 0;
    char why_[48] = {};  // filled without allocating: the budget is still in force then
};

/// Puts a budget in force on this thread for the scope's life.
class Scope {
public:
    explicit Scope(Budget& b);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Budget* previous_;
};

/// The budget in force on this thread, or nullptr.
Budget* current();

}  // namespace eng::work
