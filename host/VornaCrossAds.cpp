/*
 * Fetches a JSON feed of advertised units, downloads a picture for each unit that names one, and
 * serves those pictures as sprites while reporting views and clicks to the server.
 * initWithPackageName must come first, as it builds the addresses and starts the retry timer. Feed
 * and pictures share a fixed set of download slots: takeSlot prepares one, the call-backs are set,
 * and startInSlot runs the task at once or after the slot's cancelled predecessor has ended. A
 * finished feed goes through parseAds, which starts the picture downloads. All state is static and
 * has no lock here.
 */
#include "host/VornaCrossAds.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "eng/base.h"
#include "eng/downloader.h"
#include "eng/files.h"
#include "eng/http.h"
#include "eng/json_read.h"
#include "eng/main_queue.h"
#include "eng/node.h"
#include "eng/platform.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "eng/texture.h"

std::string VornaCrossAds::_packageName;
std::string VornaCrossAds::_platform;
std::string VornaCrossAds::_serverURL;
std::string VornaCrossAds::_requestURL;
std::string VornaCrossAds::_jsonData;
// parseAds appends to this list and reset empties it, so later feeds stand nearer the end.
std::vector<VornaAdUnit> VornaCrossAds::adsVector;
std::unique_ptr<eng::Downloader> VornaCrossAds::_downloader[VornaCrossAds::kSlots];
bool VornaCrossAds::_isDownloading[VornaCrossAds::kSlots] = {};
// Concerns the feed only: a failed fetch or an unreadable file raises it, and retryDownload lowers
// it. Failed pictures leave it alone.
bool VornaCrossAds::_isFailedDownload = false;
// Copied into a downloader when its task is set up, so a change affects later downloads only;
// reset restores the defaults.
eng::TransferLimits VornaCrossAds::feedLimits = VornaCrossAds::defaultFeedLimits();
eng::TransferLimits VornaCrossAds::imageLimits = VornaCrossAds::defaultImageLimits();

namespace {

// The server's base address is a setting; nothing is reachable at the default.
const char* const kServerSetting = "VORNA_CROSS_SERVER";
const char* const kServerDefault = "https://cross.example.invalid";
const char* const kFeedFile = "internal/VRNAds.json";
const char* const kTimerKey = "VornaCrossAds.retry";

// Timers need a node in the scheduler; this one is never added to a scene and lives for the
// whole process (it is never released, so nothing tears it down after the scheduler).
eng::Node* timerNode() {
    static eng::Node* node = [] {
        auto* n = new eng::Node();
        // Called by hand, because the node is in no scene that would do it.
        n->onEnter();
        return n;
    }();
    return node;
}

// Names under ".invalid" are reserved never to resolve, so asking a resolver about them is
// pointless; such addresses fail at once, without any traffic.
bool neverResolves(const std::string& url) {
    size_t start = url.find("://");
    // An address without a scheme is not judged here and counts as one that may resolve.
    if (start == std::string::npos) return false;
    start += 3;
    size_t end = url.find_first_of(":/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = host.rfind('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    // Host names ignore case and may end in a dot, so "Example.INVALID." is compared as
    // "example.invalid".
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    while (!host.empty() && host.back() == '.') host.pop_back();
    const std::string tld = ".invalid";
    // The dot belongs to the suffix, so "notinvalid" does not match. The size test keeps the start
    // position of the comparison from wrapping below zero.
    return host == "invalid" ||
           (host.size() > tld.size() && host.compare(host.size() - tld.size(), tld.size(), tld) == 0);
}

}  // namespace

// --- Start and retry ---

eng::TransferLimits VornaCrossAds::defaultFeedLimits() {
    eng::TransferLimits l;
    l.connectTimeoutMs = 15000;
    l.stallBytesPerSecond = 16;
    l.stallSeconds = 15;
    l.totalTimeoutMs = 60000;
    // 1 << 20 is 1,048,576 bytes, or 1 MiB.
    l.maxBytes = 1ll << 20;
    return l;
}

eng::TransferLimits VornaCrossAds::defaultImageLimits() {
    // Connect and stall limits stay those of the feed; pictures get twice the total time and four
    // times the size.
    eng::TransferLimits l = defaultFeedLimits();
    l.totalTimeoutMs = 120000;
    l.maxBytes = 4ll << 20;
    return l;
}

void VornaCrossAds::initWithPackageName(const std::string& packageName) {
    _packageName = packageName;
    _platform = "android";
    // Trailing slashes are cut off so that the paths appended later, which begin with "/", do not
    // produce a double one.
    _serverURL = eng::Settings::getStringForKey(kServerSetting, kServerDefault);
    while (!_serverURL.empty() && _serverURL.back() == '/') _serverURL.pop_back();
    _requestURL = _serverURL + "/cross/v2/ads_request/" + _packageName + "/" + _platform;
    // The scheduler calls retryDownload at once, before the first download. With the failure flag
    // down that call does nothing, and the fetch below is the first.
    downloadFailScheduler(retryDownload, kRetryMs);
    downloadAds();
}

void VornaCrossAds::retryDownload() {
    if (!_isFailedDownload) return;
    // Lowered before the attempt, because downloadAds can raise it again before it returns;
    // lowering it afterwards would lose that failure and end the retries.
    _isFailedDownload = false;
    downloadAds();
}

// Runs fn immediately and then on a timer whose interval is given in seconds, so 5000 ms becomes
// 5.0. The timer's closure holds its own copy of fn, which outlives this call.
void VornaCrossAds::downloadFailScheduler(std::function<void()> fn, int ms) {
    fn();
    timerNode()->schedule([fn](float) { fn(); }, float(ms) / 1000.0f, kTimerKey);
}

// --- Download slots ---

int VornaCrossAds::getIdleDownloader() {
    for (int i = 0; i < kSlots; ++i)
        if (!_isDownloading[i]) return i;
    // With every slot busy, slot 0 is handed out, and takeSlot then cancels what it was doing.
    return 0;
}

// Each slot runs at most one transfer, so at most kSlots run at once. A replaced downloader is
// cancelled and kept here until its worker has ended; the task of the slot's new downloader
// waits for that. A waiting task that is itself replaced never starts.
namespace {
// `retired` is the cancelled downloader being waited for, and `start` is the waiting task, empty
// when none waits. `serial` changes whenever that task is replaced or dropped, which lets an
// outdated whenIdle call-back recognise itself.
struct SlotWait {
    std::unique_ptr<eng::Downloader> retired;
    std::function<void()> start;
    unsigned serial = 0;
};
SlotWait g_wait[VornaCrossAds::kSlots];

// The replaced downloader may be the one whose call-back is running right now, so it is
// deleted on the next drain instead of at once.
void dropLater(std::unique_ptr<eng::Downloader> d) {
    if (!d) return;
    // A closure holding a unique_ptr cannot be copied, one holding a shared_ptr can. The
    // downloader goes when the last copy of the closure does.
    std::shared_ptr<eng::Downloader> old(std::move(d));
    eng::runOnMainThread([old] {});
}
}  // namespace

// Leaves the slot with a fresh downloader that has no call-backs or limits yet. The caller sets
// those, then calls startInSlot, then marks the slot as busy.
int VornaCrossAds::takeSlot() {
    int s = getIdleDownloader();
    SlotWait& w = g_wait[s];
    if (_downloader[s]) {
        _downloader[s]->cancelAll();
        if (w.start) {
            // Its task never started: nothing of it runs.
            w.start = nullptr;
            // The whenIdle call-back already registered for that task now finds another number and
            // returns. `retired` stays, as its worker may still be running and the next task has
            // to wait for it too.
            ++w.serial;
            dropLater(std::move(_downloader[s]));
        } else {
            dropLater(std::move(w.retired));
            w.retired = std::move(_downloader[s]);
        }
    }
    _downloader[s] = std::make_unique<eng::Downloader>();
    return s;
}

void VornaCrossAds::startInSlot(int s, std::function<void()> start) {
    SlotWait& w = g_wait[s];
    if (!w.retired || w.retired->runningTasks() == 0) {
        dropLater(std::move(w.retired));
        start();
        return;
    }
    w.start = std::move(start);
    // If this task gets serial 5 and is replaced while waiting, takeSlot makes it 6 and the next
    // wait 7, so of the two call-backs only the one holding 7 may start anything.
    const unsigned serial = ++w.serial;
    w.retired->whenIdle([s, serial] {
        SlotWait& w = g_wait[s];
        if (w.serial != serial || !w.start) return;
        dropLater(std::move(w.retired));
        auto run = std::move(w.start);
        // A moved-from std::function has an unspecified value, and takeSlot takes a non-empty
        // `start` to mean that a task is still waiting.
        w.start = nullptr;
        run();
    });
}

std::string VornaCrossAds::feedPath() {
    return eng::Files::writablePath() + kFeedFile;
}

void VornaCrossAds::downloadAds() {
    if (neverResolves(_requestURL)) {
        // Counts as a failure, so the timer tries again, but no slot is used up.
        _isFailedDownload = true;
        return;
    }
    int s = takeSlot();
    eng::Downloader& d = *_downloader[s];
    d.setLimits(feedLimits);
    d.onTaskError = [s](const eng::DownloadTask&, int, int, const std::string&) {
        _isDownloading[s] = false;
        _isFailedDownload = true;
    };
    d.onFileTaskSuccess = [s](const eng::DownloadTask& task) {
        // The slot is freed before parseAds, so a picture may take it over while this call-back is
        // still running. That is why takeSlot retires the old downloader instead of deleting it.
        _isDownloading[s] = false;
        auto text = eng::Files::readFile(task.storagePath);
        if (!text) {
            eng::log("cross promotion: downloaded feed %s cannot be read", task.storagePath.c_str());
            _isFailedDownload = true;
            return;
        }
        // A feed that arrives but cannot be parsed does not raise the failure flag, so the timer
        // does not fetch it again.
        _jsonData = std::move(*text);
        parseAds();
    };
    // The downloader is looked up when the task starts. It is still the one configured above,
    // since takeSlot clears a waiting start before it replaces the downloader.
    startInSlot(s, [s] { _downloader[s]->createDownloadFileTask(_requestURL, feedPath(), "VRNAds.json"); });
    // Set even if the task is only waiting, so that getIdleDownloader passes over the slot.
    _isDownloading[s] = true;
}

// --- Unit images ---

bool VornaCrossAds::isSafeUnitName(const std::string& name) {
    return name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Refused names give "", which callers must test before using the path.
std::string VornaCrossAds::imagePath(const std::string& name) {
    if (!isSafeUnitName(name)) return "";
    return eng::Files::writablePath() + "internal/unit_" + name + "_ads.png";
}

void VornaCrossAds::downloadImage(const std::string& name, const std::string& url) {
    const std::string path = imagePath(name);
    if (path.empty()) {
        eng::log("cross promotion: unit name \"%s\" refused for a file name", name.c_str());
        return;
    }
    if (neverResolves(url)) return;
    int s = takeSlot();
    eng::Downloader& d = *_downloader[s];
    d.setLimits(imageLimits);
    // Only frees the slot: a failed picture is not retried by the timer.
    d.onTaskError = [s](const eng::DownloadTask&, int, int, const std::string&) {
        _isDownloading[s] = false;
    };
    d.onFileTaskSuccess = [s](const eng::DownloadTask&) { _isDownloading[s] = false; };
    startInSlot(s, [s, url, path] { _downloader[s]->createDownloadFileTask(url, path); });
    _isDownloading[s] = true;
}

// --- Feed ---

bool VornaCrossAds::parseFeed(const std::string& text, std::vector<VornaFeedUnit>& units) {
    rapidjson::Document doc;
    std::string error;
    // Nesting is bounded: a deeply nested hostile feed cannot exhaust the stack.
    if (!eng::parseJson(text, doc, error)) {
        eng::log("cross promotion: feed is not valid JSON (%s), ignored", error.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        eng::log("cross promotion: feed is not an object, ignored");
        return false;
    }
    auto ads = doc.FindMember("ads");
    if (ads == doc.MemberEnd() || !ads->value.IsArray()) {
        eng::log("cross promotion: feed has no \"ads\" array, ignored");
        return false;
    }
    size_t index = 0;
    for (const auto& e : ads->value.GetArray()) {
        // Taken before any skip, so the logged number is the unit's position in the array.
        const size_t at = index++;
        if (!e.IsObject()) {
            eng::log("cross promotion: unit %zu is not an object, skipped", at);
            continue;
        }
        VornaAdUnit unit;
        bool ok = true, hasImage = false;
        auto id = e.FindMember("id_unit");
        if (id != e.MemberEnd()) {
            // IsInt also refuses whole numbers that do not fit an int, such as 3000000000.
            if (id->value.IsInt())
                unit.id = id->value.GetInt();
            else
                ok = false;
        }
        auto name = e.FindMember("name_unit");
        if (name != e.MemberEnd()) {
            // The explicit length keeps embedded zero bytes, which isSafeUnitName can then find; a
            // plain C string would be cut short before the test.
            if (name->value.IsString())
                unit.name.assign(name->value.GetString(), name->value.GetStringLength());
            else
                ok = false;
        }
        auto url = e.FindMember("url_image");
        if (url != e.MemberEnd()) {
            if (url->value.IsString()) {
                unit.urlImage.assign(url->value.GetString(), url->value.GetStringLength());
                hasImage = true;
            } else {
                ok = false;
            }
        }
        if (!ok) {
            eng::log("cross promotion: unit %zu has a member of the wrong type, skipped", at);
            continue;
        }
        if (!isSafeUnitName(unit.name)) {
            eng::log("cross promotion: unit %zu has a name unfit for a file name, skipped", at);
            continue;
        }
        units.push_back({std::move(unit), hasImage});
    }
    return true;
}

// Deletes the unit pictures whose names the given units do not produce; an empty list therefore
// removes them all. Other files in the folder are left alone.
void VornaCrossAds::pruneImages(const std::vector<VornaFeedUnit>& units) {
    std::set<std::string> named;
    for (const VornaFeedUnit& u : units) named.insert("unit_" + u.unit.name + "_ads.png");
    const std::string folder = eng::Files::writablePath() + "internal/";
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        // Prefix and suffix take 5 + 8 = 13 characters. "unit_ads.png" has 12 and would match both
        // only by sharing its underscore, so the size test excludes it.
        const bool unitPicture = file.size() > 12 && file.compare(0, 5, "unit_") == 0 &&
                                 file.compare(file.size() - 8, 8, "_ads.png") == 0;
        if (!unitPicture || named.count(file)) continue;
        if (eng::Files::removeFile(entry.path().string()))
            eng::log("cross promotion: %s is no longer in the feed, removed", file.c_str());
    }
}

void VornaCrossAds::parseAds() {
    std::vector<VornaFeedUnit> units;
    // Returning here also skips the pruning, so a broken feed costs no stored pictures.
    if (!parseFeed(_jsonData, units)) return;
    // Units leave the feed for good; their pictures would otherwise pile up in storage.
    pruneImages(units);
    for (VornaFeedUnit& u : units) {
        // Must precede the push_back, which moves the name and address out of u.
        if (u.hasImage) downloadImage(u.unit.name, u.unit.urlImage);
        adsVector.push_back(std::move(u.unit));
    }
}

// --- Queries ---

int VornaCrossAds::getAdIdByName(const std::string& name) {
    // Searches from the back, so the unit added last wins among equal names. An unknown name gives
    // 0, which then goes into the view and click addresses.
    for (auto it = adsVector.rbegin(); it != adsVector.rend(); ++it)
        if (it->name == name) return it->id;
    return 0;
}

bool VornaCrossAds::isLoaded(const std::string& name) {
    const std::string path = imagePath(name);
    // Only the file counts, so a picture stored by an earlier run is loaded even before the feed
    // arrives.
    return !path.empty() && eng::Files::fileSize(path) > 0;
}

// Falls back to a sprite without a picture when the file is missing or unusable. Each call reports
// a view, whether or not there was a picture, so callers should keep the sprite rather than ask
// again.
eng::Sprite* VornaCrossAds::getSprite(const std::string& name) {
    eng::Sprite* sprite = nullptr;
    const std::string path = imagePath(name);
    if (!path.empty() && eng::Files::isFileExist(path)) {
        // A newer download replaces the picture, so the cached one is dropped first.
        eng::TextureCache::get().removeTextureForKey(path);
        sprite = eng::Sprite::create(path);
        if (!sprite) eng::log("cross promotion: image %s cannot be shown", path.c_str());
    }
    if (!sprite) sprite = eng::Sprite::create();
    registerImpression(name);
    return sprite;
}

// For id 12 and package "a.b" the path is "/cross/v2/ads_view/12/a.b/android". The answer is
// ignored, so a lost report goes unnoticed.
void VornaCrossAds::registerImpression(const std::string& name) {
    const std::string url = _serverURL + "/cross/v2/ads_view/" + std::to_string(getAdIdByName(name)) + "/" +
                            _packageName + "/android";
    if (neverResolves(url)) return;
    eng::HttpClient::get(url, [](long, std::string, std::string) {});
}

void VornaCrossAds::open(const std::string& name) {
    const std::string url = _serverURL + "/cross/v2/ads_click/" + std::to_string(getAdIdByName(name)) + "/" +
                            _packageName + "/android";
    // The browser would only fail to find such a server.
    if (neverResolves(url)) {
        eng::log("cross promotion: no server to open %s at", url.c_str());
        return;
    }
    eng::openURL(url);
}

// Stops the timer and all downloads and forgets the units; stored files and the addresses remain,
// and initWithPackageName is needed to start the timer again. Downloaders are deleted at once
// here, not through dropLater, so do not call this from one of their call-backs.
void VornaCrossAds::reset() {
    timerNode()->unschedule(kTimerKey);
    for (int i = 0; i < kSlots; ++i) {
        SlotWait& w = g_wait[i];
        w.start = nullptr;
        // Disarms any whenIdle call-back still registered for the slot.
        ++w.serial;
        w.retired.reset();
        if (_downloader[i]) _downloader[i]->cancelAll();
        _downloader[i].reset();
        _isDownloading[i] = false;
    }
    _isFailedDownload = false;
    adsVector.clear();
    _jsonData.clear();
    feedLimits = defaultFeedLimits();
    imageLimits = defaultImageLimits();
}
