// A local copy of the maker's cross-promotion feed: the units (other apps) promoted for this
// app's package, each with an id, a name and an image kept in writable storage. The feed is
// downloaded at launch and retried every 25 s until a download succeeds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/net.h"

namespace eng {
class Downloader;
class Node;
class Sprite;
}  // namespace eng

struct VornaAdUnit {
    int id = 0;
    std::string name;
    std::string urlImage;
};

// A unit as the feed gives it, and whether the feed names an image for it.
struct VornaFeedUnit {
    VornaAdUnit unit;
    bool hasImage = false;
};

class VornaCrossAds {
public:
    static constexpr int kSlots = 25;
    static constexpr int kRetryMs = 25000;

    /// Stores the package name, builds the feed address, arms the retry timer and starts
    /// the first feed download.
    static void initWithPackageName(const std::string& packageName);
    static void downloadAds();
    /// Downloads the feed again if the last download failed.
    static void retryDownload();
    /// Calls fn at once and then every ms milliseconds for the rest of the process.
    static void downloadFailScheduler(std::function<void()> fn, int ms);
    /// The first slot that is not busy; 0 when all are.
    static int getIdleDownloader();
    static void downloadImage(const std::string& name, const std::string& url);
    /// Appends the units of `_jsonData`; a malformed feed or unit is logged and skipped.
    static void parseAds();
    /// The units of a feed text fit to keep, in feed order (a unit of the wrong shape or with a
    /// name unfit for a file name is logged and skipped); false for a feed unfit as a whole.
    static bool parseFeed(const std::string& text, std::vector<VornaFeedUnit>& units);

    /// The id of the last unit with that name; 0 if none.
    static int getAdIdByName(const std::string& name);
    /// True if the unit's image is in storage and not empty.
    static bool isLoaded(const std::string& name);
    /// A sprite of the unit's image (an empty sprite without one); reports an impression.
    static eng::Sprite* getSprite(const std::string& name);
    static void registerImpression(const std::string& name);
    /// Opens the unit's click address in the browser.
    static void open(const std::string& name);

    /// Removes the unit pictures in storage whose unit the feed no longer names.
    static void pruneImages(const std::vector<VornaFeedUnit>& units);
    /// A unit name fit for a file name: not "." or "..", no folder separators or zero bytes.
    static bool isSafeUnitName(const std::string& name);
    /// Where a unit's image is stored; empty for an unsafe name.
    static std::string imagePath(const std::string& name);
    /// The feed's place in writable storage.
    static std::string feedPath();

    /// Limits of the feed's download and of each image's: a feed is small, so a slow, endless or
    /// huge answer is given up on (and the feed retried) instead of filling storage or waiting.
    static eng::TransferLimits feedLimits;
    static eng::TransferLimits imageLimits;
    static eng::TransferLimits defaultFeedLimits();
    static eng::TransferLimits defaultImageLimits();

    /// Forgets units, downloads and the timer, and restores the limits (tests).
    static void reset();

    static std::string _packageName;
    static std::string _platform;
    static std::string _serverURL;
    static std::string _requestURL;
    static std::string _jsonData;
    static std::vector<VornaAdUnit> adsVector;
    static std::unique_ptr<eng::Downloader> _downloader[kSlots];
    static bool _isDownloading[kSlots];
    static bool _isFailedDownload;

private:
    /// Puts a new downloader into the first idle slot, cancelling the one it replaces.
    static int takeSlot();
    /// Runs the slot's task now, or once the transfer of the downloader it replaced has ended.
    static void startInSlot(int slot, std::function<void()> start);
};
