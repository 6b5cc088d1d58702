/*
 * Gives the app one object for reaching its host and supplies a desktop version of it.
 * HostBridge::get hands out the installed host and makes a DesktopHost when there is none.
 * DesktopHost notes the host methods it serves as "host" events through record, then acts by local
 * means: it opens a web page, copies a picture or offers it as a download, or appends analytics
 * lines to a file. The hostmethod table describes the matching Java methods and labels those
 * events. A finished picture copy is reported back through CreativeWrapperListener.
 */
#include "host/HostBridge.h"

#include <fstream>

#include "eng/base.h"
#include "eng/event_log.h"
#include "eng/files.h"
#include "eng/platform.h"
#include "eng/settings.h"
#ifdef __EMSCRIPTEN__
#include "eng/web_platform.h"
#endif
#include "host/CreativeWrapperListener.h"

// --- The host's methods ---

namespace hostmethod {
const char* const kCreativeWrapper = "com/vornastudio/wrapper/CreativeWrapper";
const char* const kFirebaseWrapper = "com/vornastudio/library/FirebaseWrapper";
const HostMethod getPackageName{kCreativeWrapper, "getPackageName", "()Ljava/lang/String;"};
const HostMethod showRate{kCreativeWrapper, "showRate", "()V"};
const HostMethod showMore{kCreativeWrapper, "showMore", "()V"};
const HostMethod showMail{kCreativeWrapper, "showMail", "()V"};
const HostMethod copyFileToSD{kCreativeWrapper, "copyFileToSD", "(Ljava/lang/String;Ljava/lang/String;)V"};
// Shares class and name with the int entry below and differs in signature alone, which is why
// lookup compares three strings.
const HostMethod addParameterString{kFirebaseWrapper, "addParameter",
                                    "(Ljava/lang/String;Ljava/lang/String;)V"};
const HostMethod addParameterInt{kFirebaseWrapper, "addParameter", "(Ljava/lang/String;I)V"};
const HostMethod logEvent{kFirebaseWrapper, "logEvent", "(Ljava/lang/String;)V"};
}  // namespace hostmethod

const std::vector<HostMethod>& HostBridge::methods() {
    // Built once, on the first call, and not changed afterwards, so pointers from lookup stay
    // valid. A new host method has to be listed here as well, or lookup will not find it.
    static const std::vector<HostMethod> all{
        hostmethod::getPackageName,  hostmethod::showRate,     hostmethod::showMore,
        hostmethod::showMail,        hostmethod::copyFileToSD, hostmethod::addParameterString,
        hostmethod::addParameterInt, hostmethod::logEvent,
    };
    return all;
}

const HostMethod* HostBridge::lookup(const std::string& classPath, const std::string& name,
                                     const std::string& signature) {
    for (const HostMethod& m : methods())
        if (classPath == m.classPath && name == m.name && signature == m.signature) return &m;
    eng::log("host method not found: class %s, method %s, signature %s", classPath.c_str(), name.c_str(),
             signature.c_str());
    return nullptr;
}

// --- The installed host ---

namespace {
// Keeping the pointer inside a function makes it exist before its first use, whatever order static
// objects are built in.
std::unique_ptr<HostBridge>& installed() {
    static std::unique_ptr<HostBridge> host;
    return host;
}
}  // namespace

HostBridge& HostBridge::get() {
    // A null pointer counts as no host, so after install(nullptr) the next call makes a new
    // DesktopHost.
    if (!installed()) installed() = std::make_unique<DesktopHost>();
    return *installed();
}

void HostBridge::install(std::unique_ptr<HostBridge> host) {
    // Destroys the previous host; references that get returned earlier must not be used after
    // this.
    installed() = std::move(host);
}

// --- Desktop host ---

namespace {

const char* const kPackageSetting = "VORNA_PACKAGE_NAME";
const char* const kDefaultPackage = "com.vornastudio.pimmylamb";
const char* const kRateSetting = "VORNA_RATE_URL";
const char* const kMoreSetting = "VORNA_MORE_APPS_URL";
const char* const kMoreDefault = "https://vornastudio.example/apps";
// Only http and https addresses are opened, so mail goes to the maker's contact page.
const char* const kMailSetting = "VORNA_CONTACT_URL";
const char* const kMailDefault = "https://vornastudio.example/contact";
const char* const kAnalyticsFile = "analytics.jsonl";
// Beyond this the log is rotated to "analytics.jsonl.1", so the two keep at most twice as much.
constexpr long long kAnalyticsMaxBytes = 4LL << 20;

// The values must be JSON already, as they are joined unchanged: a quoted "a" and a bare 5 give
// ["a",5]. A length above 1 means something follows the opening bracket, so a comma is due.
std::string args(std::initializer_list<std::string> jsonValues) {
    std::string out = "[";
    for (const std::string& v : jsonValues) {
        if (out.size() > 1) out += ",";
        out += v;
    }
    return out + "]";
}

// The arguments go in as a raw field so that they form a JSON array in the event instead of a
// quoted string.
void record(const HostMethod& m, const std::string& argsJson, std::vector<eng::EventField> extra = {}) {
    std::vector<eng::EventField> f{eng::field("method", m.name), eng::rawField("args", argsJson),
                                   eng::field("class", m.classPath), eng::field("signature", m.signature)};
    for (auto& e : extra) f.push_back(std::move(e));
    eng::EventLog::emit("host", f);
}

// Reads the setting without recording it, so showRate can use the name and leave no getPackageName
// event.
std::string packageName() {
    return eng::Settings::getStringForKey(kPackageSetting, kDefaultPackage);
}

// One analytics record: a line of "analytics.jsonl" and an "analytics" event.
void analytics(const std::string& op, const std::string& name, const std::string* valueJson) {
    // A null valueJson leaves the value out. With op "param", name "stage" and value 3 the line is
    // {"op":"param","name":"stage","value":3}.
    std::string line = "{\"op\":" + eng::jsonQuote(op) + ",\"name\":" + eng::jsonQuote(name);
    if (valueJson) line += ",\"value\":" + *valueJson;
    line += "}";
    eng::Files::appendLine(eng::Files::writablePath() + kAnalyticsFile, line, kAnalyticsMaxBytes);

    std::vector<eng::EventField> f{eng::field("op", op), eng::field("name", name)};
    if (valueJson) f.push_back(eng::rawField("value", *valueJson));
    eng::EventLog::emit("analytics", f);
}

// A plain file name: no folder part, nothing that leaves the folder it is put in.
bool plainFileName(const std::string& name) {
    // Both kinds of slash are refused on every platform, and so is a zero byte, at which a C
    // string would end and name another file.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string DesktopHost::getPackageName() {
    std::string name = packageName();
    record(hostmethod::getPackageName, "[]", {eng::field("result", name)});
    return name;
}

void DesktopHost::showRate() {
    record(hostmethod::showRate, "[]");
    eng::openURL(eng::Settings::getStringForKey(
        kRateSetting, "https://vornastudio.example/apps/" + packageName() + "/rate"));
}

void DesktopHost::showMore() {
    record(hostmethod::showMore, "[]");
    eng::openURL(eng::Settings::getStringForKey(kMoreSetting, kMoreDefault));
}

void DesktopHost::showMail() {
    record(hostmethod::showMail, "[]");
    eng::openURL(eng::Settings::getStringForKey(kMailSetting, kMailDefault));
}

std::string DesktopHost::picturesFolder() {
    // Headless runs (tests, CI) keep the user's own folders untouched.
    if (eng::isHeadless()) return eng::Files::writablePath() + "Pictures/Pimmy/";
    // Ends in a slash like the headless path, because copyFileToSD appends the file name directly.
    return eng::userPicturesDir() + "/Pimmy/";
}

void DesktopHost::removeUnfinishedCopies() {
    eng::Files::removeStaleTemporaries(picturesFolder());
}

void DesktopHost::copyFileToSD(const std::string& path, const std::string& fileName) {
    // Comes before the checks, so refused and failed copies show up among the events too.
    record(hostmethod::copyFileToSD, args({eng::jsonQuote(path), eng::jsonQuote(fileName)}));
    if (!plainFileName(fileName)) {
        eng::log("copy to pictures refused: \"%s\" is not a plain file name", fileName.c_str());
        return;
    }
    auto bytes = eng::Files::readFile(path);
    if (!bytes) {
        eng::log("copy to pictures failed: cannot read %s", path.c_str());
        return;
    }
#ifdef __EMSCRIPTEN__
    // A page has no pictures folder: the person gets the picture as a download.
    if (!eng::offerDownload(fileName, *bytes)) {
        eng::log("copy to pictures failed: the browser took no download of %s", fileName.c_str());
        return;
    }
    CreativeWrapperListener::onCopyFileToSDSuccess("Saved to your downloads as " + fileName);
    return;
#endif
    const std::string folder = picturesFolder();
    // A different picture already under this name (saved before the app's data was lost) is
    // the child's too: this one goes beside it as "name (2).png", "name (3).png", ...
    const size_t dot = fileName.rfind('.');
    // The number goes before the last dot: "lamb.png" splits into "lamb" and ".png". Without a
    // dot, substr takes the whole name and the extension stays empty.
    const std::string stem = fileName.substr(0, dot),
                      extension = dot == std::string::npos ? "" : fileName.substr(dot);
    std::string dest = folder + fileName;
    // Stops at a free name or at a file with the same bytes, so saving a picture twice makes no
    // second copy. An existing file that cannot be read counts as different. If "lamb.png" holds
    // another picture, "lamb (2).png" is tried next.
    for (int n = 2; eng::Files::isFileExist(dest) && eng::Files::readFile(dest) != bytes; ++n) {
        // Bounds the search: the name with 9999 is still tried before the copy is given up.
        if (n > 9999) {
            eng::log("copy to pictures failed: no free name for %s", fileName.c_str());
            return;
        }
        dest = folder + stem + " (" + std::to_string(n) + ")" + extension;
    }
    // The folder may not exist before the first save; the search above then finds no file and
    // keeps the plain name.
    if (!eng::Files::createDirectories(folder) || !eng::Files::writeFileAtomic(dest, *bytes)) {
        eng::log("copy to pictures failed: cannot write %s", dest.c_str());
        return;
    }
    CreativeWrapperListener::onCopyFileToSDSuccess("Saved to " + dest);
}

void DesktopHost::addParameter(const std::string& name, const std::string& value) {
    // Quoted here, while the int version passes bare digits, so the value keeps its type in the
    // JSON.
    const std::string v = eng::jsonQuote(value);
    record(hostmethod::addParameterString, args({eng::jsonQuote(name), v}));
    analytics("param", name, &v);
}

void DesktopHost::addParameter(const std::string& name, int value) {
    const std::string v = std::to_string(value);
    record(hostmethod::addParameterInt, args({eng::jsonQuote(name), v}));
    analytics("param", name, &v);
}

void DesktopHost::logEvent(const std::string& name) {
    record(hostmethod::logEvent, args({eng::jsonQuote(name)}));
    // Parameters added earlier are not attached to the event; addParameter has already written
    // each as a line of its own.
    analytics("event", name, nullptr);
}
