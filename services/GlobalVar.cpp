/*
 * Holds the plain static values that screens share, and wraps the host, the settings and the
 * shared random generator behind static calls. Language is the one value here that is also stored:
 * its getter refreshes the field from the settings and its setter writes both. Setting a value by
 * name and merely checking it run through one function, so the two cannot disagree about what is
 * accepted.
 */
#include "services/GlobalVar.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "eng/audio.h"
#include "eng/director.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/label.h"
#include "eng/platform.h"
#include "eng/settings.h"
#include "host/HostBridge.h"
#include "services/CustomVar.h"

int GlobalVar::resultsStar = 3;
int GlobalVar::resultsGame = 0;
int GlobalVar::language = 0;
int GlobalVar::resultsScore = 0, GlobalVar::resultsType = 0, GlobalVar::showTrophy = 0,
    GlobalVar::showStatistic = 0, GlobalVar::showItem = 0;
eng::Size GlobalVar::winSize, GlobalVar::relativeSize;

namespace {
const char* const kLanguageKey = "USER_LANG";
// Settings under these keys can replace the built-in page addresses.
const char* const kFacebookSetting = "VORNA_FACEBOOK_URL";
const char* const kFacebookDefault = "https://www.facebook.com/vornastudio";
const char* const kTwitterSetting = "VORNA_TWITTER_URL";
const char* const kTwitterDefault = "https://twitter.com/vornastudio";
}  // namespace

// --- Numbers and labels ---

int GlobalVar::getRandom(int a, int b) {
    // The distribution requires its lower bound first, so reversed arguments are swapped: (5, 2)
    // draws from 2 to 5.
    if (a > b) std::swap(a, b);
    std::uniform_int_distribution<int> pick(a, b);
    return pick(eng::sharedRandom());
}

// Zero-pads each part by hand: 65 seconds splits into 1 and 5 and shows "01:05", while 754 gives
// "12:34". Minutes are not folded into hours, so 6000 seconds shows "100:00".
void GlobalVar::setLabelTimer(eng::Label* label, int seconds) {
    if (!label) return;
    const int minutes = seconds / 60;
    const int secs = seconds % 60;
    char buf[32];
    if (minutes < 10 && secs < 10)
        std::snprintf(buf, sizeof buf, "0%d:0%d", minutes, secs);
    else if (minutes < 10)
        std::snprintf(buf, sizeof buf, "0%d:%d", minutes, secs);
    else if (secs < 10)
        std::snprintf(buf, sizeof buf, "%d:0%d", minutes, secs);
    else
        std::snprintf(buf, sizeof buf, "%d:%d", minutes, secs);
    label->setString(buf);
}

int GlobalVar::getLanguage() {
    // Without a stored entry the language is 0. The field is overwritten on each call, including a
    // value put there by setSharedValue(), which does not touch the settings.
    language = eng::Settings::getIntegerForKey(kLanguageKey, 0);
    return language;
}

void GlobalVar::setLanguage(int value) {
    language = value;
    eng::Settings::setIntegerForKey(kLanguageKey, value);
}

// --- Host and engine wrappers ---

std::string GlobalVar::jniGetPackageName() {
    return HostBridge::get().getPackageName();
}
void GlobalVar::jniShowRate() {
    HostBridge::get().showRate();
}
void GlobalVar::jniShowMore() {
    HostBridge::get().showMore();
}
void GlobalVar::jniShowMail() {
    HostBridge::get().showMail();
}

void GlobalVar::jniCopyScreenshot(const std::string& fileName) {
    HostBridge::get().copyFileToSD(eng::Files::writablePath() + fileName, fileName);
}

void GlobalVar::jniShowUrl(const std::string& url) {
    eng::openURL(url);
}
void GlobalVar::jniShowFB() {
    jniShowUrl(eng::Settings::getStringForKey(kFacebookSetting, kFacebookDefault));
}
void GlobalVar::jniShowTwitter() {
    jniShowUrl(eng::Settings::getStringForKey(kTwitterSetting, kTwitterDefault));
}

void GlobalVar::jniExitApp() {
    eng::Audio::end();
    eng::EventLog::emit("exit", {});
    eng::Director::get().end();
}

// --- Shared values by name ---

namespace {
// Accepts the text just when all of it is one decimal number within min to max; on failure out
// keeps its old value.
bool parseWhole(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error has to be
    // wiped first.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // ERANGE catches overflow even where long is no wider than int and the range test could not.
    // The end pointer rejects text without digits and trailing characters, as in "12x".
    if (errno == ERANGE || end == text.c_str() || *end != '\0' || v < min || v > max) return false;
    // strtol also skips leading blanks; a value is its digits alone.
    if (text[0] == ' ' || text[0] == '\t') return false;
    out = v;
    return true;
}
}  // namespace

bool GlobalVar::isSharedValue(const std::string& name, const std::string& value) {
    return changeSharedValue(name, value, false);
}

bool GlobalVar::setSharedValue(const std::string& name, const std::string& value) {
    return changeSharedValue(name, value, true);
}

// Looks the name up in two tables, one per target width, and writes through the matching pointer
// when apply is true. The value is checked either way, so a dry run gives the same answer as a
// real one.
bool GlobalVar::changeSharedValue(const std::string& name, const std::string& value, bool apply) {
    struct IntValue {
        const char* name;
        int* target;
    };
    struct ByteValue {
        const char* name;
        uint8_t* target;
    };
    const IntValue ints[] = {{"resultsStar", &resultsStar},
                             {"resultsGame", &resultsGame},
                             {"indeksGambar", &CustomVar::indeksGambar},
                             {"language", &language}};
    const ByteValue bytes[] = {{"bsabun", &CustomVar::bsabun},
                               {"bShower", &CustomVar::bShower},
                               {"bhanduk", &CustomVar::bhanduk},
                               {"bsikat", &CustomVar::bsikat},
                               {"habisgosokgigi", &CustomVar::habisgosokgigi}};
    long v = 0;
    for (const IntValue& i : ints)
        if (name == i.name) {
            if (!parseWhole(value, INT_MIN, INT_MAX, v)) return false;
            if (apply) *i.target = int(v);
            return true;
        }
    for (const ByteValue& b : bytes)
        if (name == b.name) {
            // The limit keeps the narrowing cast below exact: 256 is refused here, where the cast
            // would have turned it into 0.
            if (!parseWhole(value, 0, 255, v)) return false;
            if (apply) *b.target = uint8_t(v);
            return true;
        }
    return false;
}
