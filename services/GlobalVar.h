// Values one screen leaves for the next, random draws, the timer label and the host wrappers.
#pragma once

#include <string>

#include "eng/base.h"

namespace eng {
class Label;
}

class GlobalVar {
public:
    static int resultsStar;
    static int resultsGame;
    static int language;
    static int resultsScore, resultsType, showTrophy, showStatistic, showItem;
    static eng::Size winSize, relativeSize;

    /// Uniform in a..b inclusive from the engine's shared generator.
    static int getRandom(int a, int b);
    static void setLabelTimer(eng::Label* label, int seconds);
    static int getLanguage();
    static void setLanguage(int language);

    static std::string jniGetPackageName();
    static void jniShowRate();
    static void jniShowMore();
    static void jniShowMail();
    static void jniCopyScreenshot(const std::string& fileName);
    static void jniShowUrl(const std::string& url);
    static void jniShowFB();
    static void jniShowTwitter();
    static void jniExitApp();

    /// Sets a shared value by name from its decimal text (the runner's "set NAME VALUE"):
    /// resultsStar, resultsGame, indeksGambar, language, and the day-care flags bsabun,
    /// bShower, bhanduk, bsikat, habisgosokgigi (0 to 255). False for an unknown name or a
    /// text that is not a whole number in range.
    static bool setSharedValue(const std::string& name, const std::string& value);
    /// Whether setSharedValue would take it, changing nothing (a script is checked before it runs).
    static bool isSharedValue(const std::string& name, const std::string& value);

private:
    static bool changeSharedValue(const std::string& name, const std::string& value, bool apply);
};
