#include "host/JniHost.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "eng/base.h"
#include "host/JniStrings.h"

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

std::atomic<JavaVM*> gVM{nullptr};
std::atomic<std::thread::id> gMainThread{};

// Local references made during one call, deleted when it ends: a call from a native thread
// never returns to Java, so nothing else would ever free them.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& o) noexcept : env_(o.env_), ref_(o.ref_) { o.ref_ = nullptr; }
    jobject get() const { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

// This thread's JNI environment. A thread the VM does not know is attached for the length of
// one call and detached after it; a thread that was attached already stays as it was.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        if (!vm_) return;
        jint got = vm_->GetEnv(reinterpret_cast<void**>(&env_), kJniVersion);
        if (got == JNI_OK) return;
        env_ = nullptr;
        if (got != JNI_EDETACHED) return;
        JavaVMAttachArgs args{kJniVersion, const_cast<char*>("pimmy host call"), nullptr};
#ifdef __ANDROID__
        jint attached = vm_->AttachCurrentThread(&env_, &args);
#else
        jint attached = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), &args);
#endif
        if (attached == JNI_OK)
            attachedHere_ = true;
        else
            env_ = nullptr;
    }
    ~ThreadEnv() {
        if (attachedHere_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* env() const {
        return env_;
    }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attachedHere_ = false;
};

// Takes the pending Java exception, clears it and describes it by its toString().
std::string takeException(JNIEnv* env) {
    LocalRef thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!thrown.get()) return "no exception";
    LocalRef cls(env, env->GetObjectClass(thrown.get()));
    jmethodID toString = env->GetMethodID(static_cast<jclass>(cls.get()), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return "an exception that cannot be described";
    }
    LocalRef text(env, env->CallObjectMethod(thrown.get(), toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "an exception that cannot be described";
    }
    return JniHost::toBytes(env, static_cast<jstring>(text.get()));
}

void logFailure(const char* what, const HostMethod& m, const std::string& why) {
    eng::log("%s: class %s, method %s, signature %s: %s", what, m.classPath, m.name, m.signature,
             why.c_str());
}

// Global references to the host's classes by class path. They are found once, preferably in
// JNI_OnLoad, where the class loader of the app's own classes is the one in use.
class HostClasses {
public:
    static HostClasses& get() {
        static HostClasses* classes = new HostClasses;  // kept to the end: other threads may still call
        return *classes;
    }

    // The class, or nullptr with the JVM's exception still pending.
    jclass find(JNIEnv* env, const char* classPath) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = byPath_.find(classPath);
            if (it != byPath_.end()) return it->second;
        }
        LocalRef local(env, env->FindClass(classPath));
        if (!local.get()) return nullptr;
        auto global = static_cast<jclass>(env->NewGlobalRef(local.get()));
        if (!global) return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        auto inserted = byPath_.emplace(classPath, global);
        if (!inserted.second) env->DeleteGlobalRef(global);  // another thread was quicker
        return inserted.first->second;
    }

private:
    std::mutex mutex_;
    std::map<std::string, jclass> byPath_;
};

// The argument kinds ('S' String, 'I' int) and the result ('V' or 'S') of a descriptor made
// only of those types; false for any other descriptor.
bool parseSignature(const std::string& sig, std::string& params, char& result) {
    static const std::string kString = "Ljava/lang/String;";
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    params.clear();
    while (i < sig.size() && sig[i] != ')') {
        if (sig[i] == 'I') {
            params += 'I';
            ++i;
        } else if (sig.compare(i, kString.size(), kString) == 0) {
            params += 'S';
            i += kString.size();
        } else {
            return false;
        }
    }
    if (i >= sig.size()) return false;
    const std::string rest = sig.substr(i + 1);
    if (rest == "V")
        result = 'V';
    else if (rest == kString)
        result = 'S';
    else
        return false;
    return true;
}

}  // namespace

// --- Calls into the host ---

bool JniHost::call(const HostMethod& m, const std::vector<Arg>& args, std::string* result) {
    std::string params;
    char returns = 0;
    bool argsFit = parseSignature(m.signature, params, returns) && returns == (result ? 'S' : 'V') &&
                   params.size() == args.size();
    for (size_t i = 0; argsFit && i < args.size(); ++i) argsFit = args[i].isInt == (params[i] == 'I');
    if (!argsFit) {
        // Calling through a descriptor that does not match the arguments would corrupt the VM.
        logFailure("host call refused", m,
                   "the signature does not fit the " + std::to_string(args.size()) + " argument(s) given");
        return false;
    }

    ThreadEnv thread(vm_);
    JNIEnv* env = thread.env();
    if (!env) {
        logFailure("host call dropped", m, "this thread cannot be attached to the JVM");
        return false;
    }
    jclass cls = HostClasses::get().find(env, m.classPath);
    if (!cls) {
        logFailure("host method not found", m, takeException(env));
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, m.name, m.signature);
    if (!id) {
        logFailure("host method not found", m, takeException(env));
        return false;
    }

    std::vector<LocalRef> strings;
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].isInt) {
            values[i].i = args[i].number;
            continue;
        }
        jstring s = toJava(env, args[i].text);
        if (!s) {
            logFailure("host call dropped", m, "an argument could not be made into a Java string");
            return false;
        }
        strings.emplace_back(env, s);
        values[i].l = s;
    }

    if (result) {
        LocalRef r(env, env->CallStaticObjectMethodA(cls, id, values.data()));
        if (env->ExceptionCheck()) {
            logFailure("host method threw", m, takeException(env));
            return false;
        }
        *result = toBytes(env, static_cast<jstring>(r.get()));
        return true;
    }
    env->CallStaticVoidMethodA(cls, id, values.data());
    if (env->ExceptionCheck()) {
        logFailure("host method threw", m, takeException(env));
        return false;
    }
    return true;
}

bool JniHost::callVoid(const HostMethod& method, const std::vector<Arg>& args) {
    return call(method, args, nullptr);
}

std::string JniHost::callString(const HostMethod& method, const std::vector<Arg>& args) {
    std::string out;
    if (!call(method, args, &out)) return "";
    return out;
}

std::string JniHost::getPackageName() {
    return callString(hostmethod::getPackageName);
}
void JniHost::showRate() {
    callVoid(hostmethod::showRate);
}
void JniHost::showMore() {
    callVoid(hostmethod::showMore);
}
void JniHost::showMail() {
    callVoid(hostmethod::showMail);
}
void JniHost::copyFileToSD(const std::string& path, const std::string& fileName) {
    callVoid(hostmethod::copyFileToSD, {path, fileName});
}
void JniHost::addParameter(const std::string& name, const std::string& value) {
    callVoid(hostmethod::addParameterString, {name, value});
}
void JniHost::addParameter(const std::string& name, int value) {
    callVoid(hostmethod::addParameterInt, {name, value});
}
void JniHost::logEvent(const std::string& name) {
    callVoid(hostmethod::logEvent, {name});
}

// --- Strings ---

std::string JniHost::toBytes(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize size = env->GetStringUTFLength(text);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        eng::log("a Java string could not be read: %s", takeException(env).c_str());
        return "";
    }
    std::string out = jnistr::fromModifiedUtf8(chars, size_t(size));
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

jstring JniHost::toJava(JNIEnv* env, const std::string& bytes) {
    jstring s = env->NewStringUTF(jnistr::toModifiedUtf8(bytes).c_str());
    if (!s) eng::log("a Java string could not be made: %s", takeException(env).c_str());
    return s;
}

// --- Loading and start-up ---

jint JniHost::onLoad(JavaVM* vm) {
    gVM.store(vm);
    ThreadEnv thread(vm);
    if (JNIEnv* env = thread.env()) {
        std::set<std::string> tried;
        for (const HostMethod& m : HostBridge::methods()) {
            if (!tried.insert(m.classPath).second || HostClasses::get().find(env, m.classPath)) continue;
            // Each call looks again, and logs why, so this is only noted.
            eng::log("host class %s not found when the library was loaded: %s", m.classPath,
                     takeException(env).c_str());
        }
    }
    return kJniVersion;
}

JavaVM* JniHost::loadedVM() {
    return gVM.load();
}

bool JniHost::installIfLoaded() {
    JavaVM* vm = gVM.load();
    if (!vm) return false;
    gMainThread.store(std::this_thread::get_id());
    HostBridge::install(std::make_unique<JniHost>(vm));
    return true;
}

bool JniHost::onMainThread() {
    return gMainThread.load() == std::this_thread::get_id();
}
