/*
 * Plays the app with random input and judges how it copes. The runner calls beforeFrame() ahead of
 * a step and afterFrame() behind it: the first continues a drag, press or pause, counts down the
 * gap, or sends the next event, and the second looks at the frame's time and at the event log's
 * count for signs of life. Findings gather in the object until report() prints them and turns them
 * into an exit code. Crashes and endless frames cannot wait for that, so signal handlers and a
 * watchdog thread write the seed and event number from globals at once.
 */
#include "app/Monkey.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "eng/audio.h"
#include "eng/director.h"
#include "eng/dump.h"
#include "eng/event_log.h"
#include "eng/input.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/texture.h"
#include "host/CreativeWrapperListener.h"
#include "screens/ScreenRegistry.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

// Present only in sanitized builds: called when a sanitizer ends the process after its report.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// What a crash report needs, readable from a signal handler.
std::atomic<long> g_event{0};
std::atomic<uint32_t> g_seed{0};
// True while a Monkey exists. Outside that time writeReplay() stays silent, as there is no run to
// replay.
std::atomic<bool> g_armed{false};

// Async-signal-safe: only write(2) and a number turned into digits by hand.
void writeText(const char* s) {
    ssize_t ignored = ::write(2, s, std::strlen(s));
    (void)ignored;
}
// Fills the buffer from its end, so 407 is stored as 7, 0, 4 and reads forwards. The 24 bytes hold
// the 20 digits of the largest 64-bit number and the terminator, and the do-while makes zero print
// as "0".
void writeNumber(unsigned long long n) {
    char buf[24];
    int i = sizeof buf;
    buf[--i] = '\0';
    do {
        buf[--i] = char('0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    writeText(buf + i);
}
// The event number doubles as the length of the replay: a failure at event 1200 of seed 7 gives
// --monkey 1200 --seed 7, a run whose last event is the one that failed.
void writeReplay(const char* what) {
    if (!g_armed.load()) return;
    const long event = g_event.load();
    writeText("monkey: ");
    writeText(what);
    writeText(" at event ");
    writeNumber(static_cast<unsigned long long>(event));
    writeText(" of seed ");
    writeNumber(g_seed.load());
    writeText("; replay with --monkey ");
    writeNumber(static_cast<unsigned long long>(event));
    writeText(" --seed ");
    writeNumber(g_seed.load());
    writeText("\n");
}

void onSanitizerDeath() {
    writeReplay("sanitizer report");
}

// Reports, then raises the same signal again under its default action, so the process still ends
// by that signal and its parent sees the true cause. The signal is blocked while its handler runs,
// so the raised one takes effect on return.
void onFatalSignal(int sig) {
    writeText("monkey: crash (signal ");
    writeNumber(static_cast<unsigned long long>(sig));
    writeText(")\n");
    writeReplay("crash");
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void installCrashReports() {
    // A weak symbol that nothing defines has a null address, so this test tells a sanitized build
    // from a plain one.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(onSanitizerDeath);
    // The sanitizers handle faults themselves and call the death callback; an abort they leave
    // to the default, so it is ours in every build.
    std::vector<int> signals{SIGABRT};
    if (!__sanitizer_set_death_callback) signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE, SIGILL});
    for (int sig : signals) {
        struct sigaction sa {};
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        // The default action is back as soon as the handler is entered, so a repeat of the signal
        // cannot start the report over again.
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

// Every visible node's world box worth a finger, and those of enabled buttons.
void collectTargets(Node* n, const Rect& screen, std::vector<Rect>& boxes, std::vector<Rect>& buttons) {
    if (!n->isVisible()) return;
    Rect b = n->getWorldBoundingBox();
    // The area limit drops backgrounds and full-screen layers: with a visible area of 1024x768 a
    // box must stay below about 629,146 square units.
    if (b.size.width >= 12 && b.size.height >= 12 && b.intersectsRect(screen) &&
        b.size.width * b.size.height < 0.8f * screen.size.width * screen.size.height) {
        boxes.push_back(b);
        if (auto* item = dynamic_cast<MenuItem*>(n); item && item->isEnabled()) buttons.push_back(b);
    }
    // Children are visited even when the node's own box was refused, or a full-screen layer would
    // hide its buttons from the monkey. An invisible node has already returned, and its whole
    // subtree with it.
    for (Node* child : n->getChildren()) collectTargets(child, screen, boxes, buttons);
}

Rect visibleArea() {
    Director& d = Director::get();
    Vec2 o = d.getVisibleOrigin();
    Size s = d.getVisibleSize();
    return {o.x, o.y, s.width, s.height};
}

}  // namespace

// The second number in statm is the count of resident pages: 25600 pages of 4096 bytes make 100
// MB.
double residentMegabytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A thread that stops the run when one frame never ends: the report could not come otherwise.
struct Monkey::Watchdog {
    // Guards `stop` alone. The frame's start is atomic, so the main thread takes no lock while it
    // plays.
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<long long> frameStart{0};  // steady-clock ticks; 0 between frames
    std::thread thread;

    Watchdog() {
        thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            // Wakes twice a second to look at the clock, so a hang is noticed up to about half a
            // second after the limit. It returns true, and ends the loop, once `stop` is set.
            while (!wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return stop; })) {
                long long start = frameStart.load();
                if (start == 0) continue;
                double ran = std::chrono::duration<double>(Clock::now().time_since_epoch()).count() -
                             std::chrono::duration<double>(Clock::duration(start)).count();
                if (ran > Monkey::kWatchdogSeconds) {
                    writeReplay("hang (one frame has run for a minute)");
                    // The abort passes through onFatalSignal(), so the hang line is followed by
                    // crash lines with the same event and seed.
                    std::abort();
                }
            }
        });
    }
    ~Watchdog() {
        {
            // Setting the flag under the lock keeps the thread from missing it between its check
            // and its wait. The join is required, since destroying a running std::thread ends the
            // program.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
};

Monkey::Monkey(long events, uint32_t seed, std::vector<std::string> screenClasses)
    : total_(events), seed_(seed), screens_(std::move(screenClasses)), rng_(seed) {
    // Stand-ins and the demo tour are no screens a child meets.
    screens_.erase(std::remove(screens_.begin(), screens_.end(), std::string("Demo")), screens_.end());
    g_seed = seed;
    g_event = 0;
    // Armed after the seed and event number are set, so a report cannot name those of an earlier
    // run.
    g_armed = true;
    installCrashReports();
    if (__sanitizer_set_death_callback) slowLimit_ = kSlowFrameSeconds * kSanitizedSlowdown;
    residentStartMB_ = residentMegabytes();
    watchdog_ = std::make_unique<Watchdog>();
}

// The handlers stay installed, but a later crash prints its signal without a replay line. This
// body runs before the members are destroyed, so the watchdog is stopped after disarming.
Monkey::~Monkey() {
    g_armed = false;
}

Vec2 Monkey::somewhere() {
    Rect a = visibleArea();
    return {float(uniform(a.minX(), a.maxX())), float(uniform(a.minY(), a.maxY()))};
}

// Picks one box with equal chances and a point up to 30% of its size from the middle: a box 100
// wide centred at x 500 gives 470 to 530. Returns false and leaves `p` alone when there is no
// scene or no box, and callers then fall back on another choice.
bool Monkey::someTarget(Vec2& p, bool buttonsOnly) {
    Scene* scene = Director::get().getRunningScene();
    if (!scene) return false;
    std::vector<Rect> boxes, buttons;
    collectTargets(scene, visibleArea(), boxes, buttons);
    const std::vector<Rect>& from = buttonsOnly ? buttons : boxes;
    if (from.empty()) return false;
    const Rect& b = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng_)];
    // Somewhere inside, nearer the middle, as a finger aims.
    p = {float(b.midX() + uniform(-0.3, 0.3) * b.size.width),
         float(b.midY() + uniform(-0.3, 0.3) * b.size.height)};
    return true;
}

void Monkey::down(Vec2 p) {
    last_ = p;
    fingerDown_ = true;
    InputDispatcher::get().touchBegan(0, p, Director::get().designToView(p));
}
void Monkey::moveTo(Vec2 p) {
    last_ = p;
    if (fingerDown_) InputDispatcher::get().touchMoved(0, p, Director::get().designToView(p));
}
// Ends the touch where it was last seen. Does nothing with no finger down, so jumpTo() can call it
// whatever came before.
void Monkey::up() {
    if (!fingerDown_) return;
    fingerDown_ = false;
    InputDispatcher::get().touchEnded(0, last_, Director::get().designToView(last_));
}
void Monkey::tap(Vec2 p) {
    down(p);
    up();
}

void Monkey::jumpTo(const std::string& screen) {
    up();
    if (Scene* s = ScreenRegistry::create(screen)) Director::get().replaceScene(s);
}

void Monkey::nextEvent() {
    // Published before the event is carried out, so a crash inside it is reported under its own
    // number.
    g_event = ++sent_;
    gap_ = frames(0.03, 0.25);
    // Caches fill as screens are first met, the rare ones late: memory is compared from half
    // way to the end.
    if (residentTenthMB_ < 0 && sent_ >= total_ / 10) residentTenthMB_ = residentMegabytes();
    // A negative value means not measured yet, so the first event at or past the mark takes the
    // reading and later ones leave it: event 500 in a run of 1000.
    if (residentWarmMB_ < 0 && sent_ >= total_ / 2) {
        residentWarmMB_ = residentMegabytes();
        texturesWarm_ = TextureCache::get().size();
    }
    // A direct jump returns before the end of the method, so it does not count as input that
    // awaits an answer.
    if (sent_ % kDirectJumpEvery == 0 && !screens_.empty()) {
        const std::string& name =
            screens_[std::uniform_int_distribution<size_t>(0, screens_.size() - 1)(rng_)];
        ++eventKinds_["direct start"];
        jumpTo(name);
        return;
    }
    // Out of 100: 32 taps that prefer a button, 15 on any target, 11 anywhere, 16 drags, 7 long
    // presses, 8 back keys, 2 pauses and 9 waits.
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    Vec2 p;
    if (roll < 32) {
        ++eventKinds_["tap"];
        if (!someTarget(p, true) && !someTarget(p, false)) p = somewhere();
        tap(p);
    } else if (roll < 47) {
        ++eventKinds_["tap"];
        if (!someTarget(p, false)) p = somewhere();
        tap(p);
    } else if (roll < 58) {
        ++eventKinds_["tap"];
        tap(somewhere());
    } else if (roll < 74) {
        ++eventKinds_["drag"];
        if (!someTarget(from_, false)) from_ = somewhere();
        to_ = somewhere();
        // Only the touch down happens now. beforeFrame() moves the finger along and lifts it after
        // 6 to 72 frames.
        hold_ = Hold::Drag;
        holdFrames_ = frames(0.1, 1.2);
        holdFrame_ = 0;
        down(from_);
    } else if (roll < 81) {
        ++eventKinds_["long press"];
        if (!someTarget(p, false)) p = somewhere();
        hold_ = Hold::Press;
        holdFrames_ = frames(0.6, 2.5);
        holdFrame_ = 0;
        down(p);
    } else if (roll < 89) {
        ++eventKinds_["back key"];
        ++backKeysSinceLife_;
        InputDispatcher::get().keyPressed(KeyCode::BACK);
        InputDispatcher::get().keyReleased(KeyCode::BACK);
    } else if (roll < 91) {
        ++eventKinds_["pause and resume"];
        hold_ = Hold::Paused;
        holdFrames_ = frames(0.1, 3.0);
        holdFrame_ = 0;
        CreativeWrapperListener::onAppPaused();
        return;
    } else {
        ++eventKinds_["wait"];
        gap_ = frames(0.3, 2.0);
        return;
    }
    // The first input after a sign of life starts the clock and later ones leave it alone; if each
    // restarted it, steady input would keep the silence from reaching its limit.
    if (!inputSinceLife_) {
        inputSinceLife_ = true;
        quietSince_ = Director::get().getTotalTime();
    }
}

void Monkey::beforeFrame() {
    watchdog_->frameStart = Clock::now().time_since_epoch().count();
    switch (hold_) {
        case Hold::Drag: {
            ++holdFrame_;
            // The share of the way covered: frame 15 of 30 is half. It is exactly 1 in the last
            // frame, so the touch ends at `to_`.
            float t = std::min(1.0f, float(holdFrame_) / float(holdFrames_));
            moveTo(from_ + (to_ - from_) * t);
            if (holdFrame_ >= holdFrames_) {
                up();
                hold_ = Hold::None;
            }
            return;
        }
        case Hold::Press:
            if (++holdFrame_ >= holdFrames_) {
                up();
                hold_ = Hold::None;
            }
            return;
        case Hold::Paused:
            if (++holdFrame_ >= holdFrames_) {
                CreativeWrapperListener::onAppResumed();
                hold_ = Hold::None;
            }
            return;
        case Hold::None:
            break;
    }
    if (gap_ > 0) {
        --gap_;
        return;
    }
    if (sent_ < total_) nextEvent();
}

void Monkey::afterFrame(double frameSeconds) {
    watchdog_->frameStart = 0;
    ++frames_;
    Director& d = Director::get();
    std::string screen = d.getRunningScene() ? sceneAttribute(d.getRunningScene(), "screen") : "";
    // Counts arrivals, not frames: staying on a screen adds nothing and coming back to it adds
    // one.
    if (!screen.empty() && screen != screen_) {
        screen_ = screen;
        ++visits_[screen];
    }
    if (frameSeconds > slowest_) {
        slowest_ = frameSeconds;
        slowestScreen_ = screen_;
        slowestEvent_ = sent_;
    }
    if (frameSeconds > slowLimit_) {
        ++slowFrames_;
        char buf[160];
        std::snprintf(buf, sizeof buf, "a frame took %.2f s on %s at event %ld", frameSeconds,
                      screen_.c_str(), sent_);
        findings_.push_back(buf);
    }
    const unsigned long long emitted = EventLog::emittedCount();
    // Any new event line counts as an answer and clears the pending input. The branch below needs
    // a back key among that input as well as the time.
    if (emitted != lastEmitted_) {
        lastEmitted_ = emitted;
        inputSinceLife_ = false;
        backKeysSinceLife_ = 0;
    } else if (inputSinceLife_ && backKeysSinceLife_ > 0 &&
               d.getTotalTime() - quietSince_ > kUnresponsiveSeconds) {
        ++unresponsive_;
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s ignored input for %.0f s at event %ld", screen_.c_str(),
                      kUnresponsiveSeconds, sent_);
        findings_.push_back(buf);
        // Forgetting the input and leaving for the menu keeps one stuck screen from being reported
        // again in the next frame, and the run goes on.
        inputSinceLife_ = false;
        backKeysSinceLife_ = 0;
        jumpTo("SceneMenu");
    }
}

// The finger and any hold are dropped without a touch end or a resume, since the screens they
// belonged to are gone. The menu starts through runWithScene(), as the first screen does at
// launch.
void Monkey::appEnded() {
    ++exits_;
    fingerDown_ = false;
    hold_ = Hold::None;
    Director::get().reset();
    Audio::init(true);
    if (Scene* s = ScreenRegistry::create("SceneMenu")) Director::get().runWithScene(s);
}

int Monkey::report() const {
    std::printf("monkey: seed %u, %ld events in %ld frames (%.0f s of app time)\n", seed_, sent_, frames_,
                Director::get().getTotalTime());
    std::string kinds;
    for (const auto& [kind, n] : eventKinds_)
        kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    std::printf("monkey: events: %s\n", kinds.c_str());
    std::string screens;
    for (const auto& [name, n] : visits_)
        screens += (screens.empty() ? "" : ", ") + name + " " + std::to_string(n);
    std::printf("monkey: screens visited (%zu): %s\n", visits_.size(), screens.c_str());
    std::printf("monkey: the app ended itself %ld times and was started again at the menu\n", exits_);
    std::printf(
        "monkey: slowest frame %.3f s on %s at event %ld; frames over %.0f s: %ld; screens ignoring input "
        "for %.0f s: %ld\n",
        slowest_, slowestScreen_.c_str(), slowestEvent_, slowLimit_, slowFrames_, kUnresponsiveSeconds,
        unresponsive_);
    for (const std::string& f : findings_) std::printf("monkey: found: %s (seed %u)\n", f.c_str(), seed_);
    std::printf(
        "monkey: resident memory %.1f MB at the start, %.1f MB after a tenth of the events, %.1f MB after "
        "half, "
        "%.1f MB at the end\n",
        residentStartMB_, std::max(0.0, residentTenthMB_), std::max(0.0, residentWarmMB_),
        residentMegabytes());
    std::printf("monkey: textures cached: %zu after half the events, %zu at the end\n", texturesWarm_,
                TextureCache::get().size());
    // Zero crashes is a plain fact here, because a crash ends the process before it gets this far.
    // Slow frames and unresponsive screens both count as hangs, and one of either makes the exit
    // code 4.
    std::printf("monkey: crashes 0, hangs %ld\n", slowFrames_ + unresponsive_);
    std::fflush(stdout);
    return slowFrames_ + unresponsive_ > 0 ? 4 : 0;
}
