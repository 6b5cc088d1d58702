// Services of the desktop the app runs on: the system browser, message boxes, the shared
// random generator and the user's folders. Main thread only.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace eng {

/// Headless runs record what they would show or open but launch and show nothing.
void setHeadless(bool headless);
bool isHeadless();

/// Opens an http:// or https:// address (scheme in any case) in the system browser and
/// records a "browser" event. Anything else is refused with a log line; returns false then,
/// or when the browser could not be started.
bool openURL(const std::string& url);

/// Records a "messagebox" event and logs it; with a window, also shows a system message box
/// (which does not wait for it to be dismissed).
void showMessageBox(const std::string& title, const std::string& text);

/// The app-wide 32-bit Mersenne Twister, seeded from std::random_device unless seeded.
std::mt19937& sharedRandom();
void seedSharedRandom(uint32_t seed);

/// The user's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures.
std::string userPicturesDir();

// Paces a window's frame loop by the real clock: steps of one fixed length fall due as time
// passes, so a window runs at the pace of the headless clock. After a stall (a dragged window,
// a breakpoint) at most `maxBehind` seconds are caught up.
class FramePacer {
public:
    explicit FramePacer(double step, double maxBehind = 0.25);
    /// True when the next step is due (and counts it); otherwise waits about a millisecond
    /// and returns false.
    bool stepDue();
    /// Forgets the time that passed so far, so nothing of it is caught up (after a deliberate pause).
    void restart();

private:
    double step_, maxBehind_;
    double pending_ = 0;
    double last_;
};

}  // namespace eng
