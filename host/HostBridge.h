// The calls the app makes into its host application. The host's static methods are named by
// class path, method and JNI descriptor; that table is kept as data so that a JNI host can
// look them up and a desktop host can record the same calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct HostMethod {
    const char* classPath;
    const char* name;
    const char* signature;
};

namespace hostmethod {
extern const char* const kCreativeWrapper;  // "com/vornastudio/wrapper/CreativeWrapper"
extern const char* const kFirebaseWrapper;  // "com/vornastudio/library/FirebaseWrapper"
extern const HostMethod getPackageName, showRate, showMore, showMail, copyFileToSD, addParameterString,
    addParameterInt, logEvent;
}  // namespace hostmethod

class HostBridge {
public:
    virtual ~HostBridge() = default;

    /// The installed host; a DesktopHost until another is installed.
    static HostBridge& get();
    /// Replaces the host (nullptr goes back to a fresh DesktopHost).
    static void install(std::unique_ptr<HostBridge> host);

    /// Every host method the app calls.
    static const std::vector<HostMethod>& methods();
    /// The entry for class, name and signature; nullptr (logged) when there is none.
    static const HostMethod* lookup(const std::string& classPath, const std::string& name,
                                    const std::string& signature);

    // "com/vornastudio/wrapper/CreativeWrapper"
    virtual std::string getPackageName() = 0;
    virtual void showRate() = 0;
    virtual void showMore() = 0;
    virtual void showMail() = 0;
    /// Copies the file at `path` (named `fileName`) to the shared pictures; the host then
    /// calls CreativeWrapperListener::onCopyFileToSDSuccess.
    virtual void copyFileToSD(const std::string& path, const std::string& fileName) = 0;
    /// At start-up: drops what copies cut short by an earlier run left behind.
    virtual void removeUnfinishedCopies() {}

    // "com/vornastudio/library/FirebaseWrapper"
    virtual void addParameter(const std::string& name, const std::string& value) = 0;
    virtual void addParameter(const std::string& name, int value) = 0;
    virtual void logEvent(const std::string& name) = 0;
};

// The host on a desktop: store, more-apps and contact pages open in the browser, pictures go
// to the user's pictures folder, analytics go to "analytics.jsonl" in the writable folder.
// Every call is recorded in the event log as {"kind":"host","method":..,"args":[..]}.
class DesktopHost : public HostBridge {
public:
    std::string getPackageName() override;
    void showRate() override;
    void showMore() override;
    void showMail() override;
    void copyFileToSD(const std::string& path, const std::string& fileName) override;
    void removeUnfinishedCopies() override;
    void addParameter(const std::string& name, const std::string& value) override;
    void addParameter(const std::string& name, int value) override;
    void logEvent(const std::string& name) override;

    /// Where copyFileToSD puts pictures (ends with "/"): the user's pictures folder +
    /// "Pimmy/", or the writable folder's "Pictures/Pimmy/" in headless runs.
    static std::string picturesFolder();
};
