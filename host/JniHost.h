// The host on a phone: each call crosses JNI into a static method of the host application's
// classes, found by the host table's class path, name and signature. A call that cannot be
// made (no such class or method, or the host method throws) is logged and dropped; a call
// with a result then yields the empty string.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "host/HostBridge.h"

class JniHost : public HostBridge {
public:
    /// A String or int argument of a host call.
    struct Arg {
        Arg(std::string s) : text(std::move(s)) {}
        Arg(const char* s) : text(s) {}
        Arg(int v) : isInt(true), number(v) {}
        bool isInt = false;
        std::string text;
        int number = 0;
    };

    explicit JniHost(JavaVM* vm) : vm_(vm) {}

    std::string getPackageName() override;
    void showRate() override;
    void showMore() override;
    void showMail() override;
    void copyFileToSD(const std::string& path, const std::string& fileName) override;
    void addParameter(const std::string& name, const std::string& value) override;
    void addParameter(const std::string& name, int value) override;
    void logEvent(const std::string& name) override;

    /// Calls a static void method of the host; false (logged) when it could not be called or threw.
    /// The method's signature may only take String and int arguments.
    bool callVoid(const HostMethod& method, const std::vector<Arg>& args = {});
    /// Calls a static String method of the host; "" (logged) when it could not be called or
    /// threw, "" as well when it returned null.
    std::string callString(const HostMethod& method, const std::vector<Arg>& args = {});

    /// The library's JNI_OnLoad: keeps the VM and finds the host's classes while the loading
    /// thread's class loader can see them (threads attached later see only the system classes).
    static jint onLoad(JavaVM* vm);
    /// The VM that loaded the library; nullptr when none did (the desktop runner).
    static JavaVM* loadedVM();
    /// Start-up: when a JVM loaded the library, installs a JniHost and makes this thread the
    /// main thread that the host's call-backs are handed to. Returns false, leaving the
    /// installed host as it is, when no JVM did.
    static bool installIfLoaded();
    /// Whether this is the thread installIfLoaded ran on.
    static bool onMainThread();

    /// A Java string as UTF-8 bytes ("" for null).
    static std::string toBytes(JNIEnv* env, jstring text);
    /// Our bytes as a new local Java string; nullptr (with the JVM's exception cleared and
    /// logged) when the JVM cannot make one.
    static jstring toJava(JNIEnv* env, const std::string& bytes);

private:
    bool call(const HostMethod& method, const std::vector<Arg>& args, std::string* result);

    JavaVM* vm_;
};
