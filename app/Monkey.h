// The monkey: pseudo-random input across the whole app (taps, drags, long presses, back keys,
// pauses and resumes), the way a small child plays, with a report of what it reached and of any
// crash, hang or unresponsive screen. One seed gives one stream of events, so a run replays.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "eng/base.h"

class Monkey {
public:
    /// Wall-clock time one frame may take before it counts as a hang; the sanitizers slow every
    /// frame several times over, so their builds allow kSanitizedSlowdown times as much.
    static constexpr double kSlowFrameSeconds = 1.0;
    static constexpr double kSanitizedSlowdown = 4.0;
    /// App time a screen may take input, the back key among it, without any sign of life (a
    /// sound, an analytics call, a scene change: any event line) before it counts as ignoring
    /// input. Every screen answers the back key, so taps on a picture that does nothing are no
    /// hang by themselves.
    static constexpr double kUnresponsiveSeconds = 30.0;
    /// How often the monkey opens a screen class straight from the screen registry.
    static constexpr long kDirectJumpEvery = 2500;
    /// A frame that runs this long in wall-clock time is taken for an endless loop: the run is
    /// stopped with the seed and the event number.
    static constexpr double kWatchdogSeconds = 60.0;

    Monkey(long events, uint32_t seed, std::vector<std::string> screenClasses);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    /// Sends this frame's input. Call before the frame's step.
    void beforeFrame();
    /// Books the frame: its wall-clock time, the screen it ended on, signs of life.
    void afterFrame(double frameSeconds);
    /// The app ended itself (its exit dialog): the monkey starts it again at the menu, as a
    /// child would, and plays on.
    void appEnded();
    bool finished() const { return sent_ >= total_ && !busy(); }

    /// Prints the report to stdout; returns the runner's exit code (0 when nothing was found).
    int report() const;

private:
    enum class Hold { None, Drag, Press, Paused };
    bool busy() const { return hold_ != Hold::None; }
    void nextEvent();
    void tap(eng::Vec2 p);
    void down(eng::Vec2 p);
    void moveTo(eng::Vec2 p);
    void up();
    eng::Vec2 somewhere();
    bool someTarget(eng::Vec2& p, bool buttonsOnly);
    void jumpTo(const std::string& screen);
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    long frames(double a, double b) { return std::max(1L, long(uniform(a, b) * 60.0)); }

    long total_;
    uint32_t seed_;
    std::vector<std::string> screens_;
    std::mt19937 rng_;
    long sent_ = 0;
    long gap_ = 0;
    Hold hold_ = Hold::None;
    long holdFrames_ = 0, holdFrame_ = 0;
    eng::Vec2 from_, to_, last_;
    bool fingerDown_ = false;

    // What the report says.
    std::map<std::string, long> visits_;
    std::map<std::string, long> eventKinds_;
    std::string screen_;
    long frames_ = 0;
    long slowFrames_ = 0;
    double slowest_ = 0;
    std::string slowestScreen_;
    long slowestEvent_ = 0;
    double slowLimit_ = kSlowFrameSeconds;
    long unresponsive_ = 0;
    long exits_ = 0;
    std::vector<std::string> findings_;
    unsigned long long lastEmitted_ = 0;
    double quietSince_ = 0;
    bool inputSinceLife_ = false;
    long backKeysSinceLife_ = 0;
    double residentTenthMB_ = -1;
    double residentWarmMB_ = -1;
    size_t texturesWarm_ = 0;
    double residentStartMB_ = 0;

    struct Watchdog;
    std::unique_ptr<Watchdog> watchdog_;
};

/// Resident memory of this process in MB (0 where it cannot be read).
double residentMegabytes();
