// The JNI host against a real JVM: the test starts one through the invocation API, the JVM
// loads the core's shared library, and stand-in host classes in Java (tests/jni/host/)
// record what crossed. -Xcheck:jni makes the JVM report misuse (leaked local references,
// calls with an exception pending) on standard output, which the tests watch.
#include <jni.h>

#include <algorithm>
#include <thread>

#include "../app/test_services_fixture.h"
#include "eng/director.h"
#include "host/HostBridge.h"
#include "host/JniHost.h"
#include "host/JniStrings.h"
#include "services/GlobalVar.h"
#include "services/VornaAnalytics.h"
#include "services/VornaAudio.h"

// The JVM catches SIGSEGV, SIGBUS and SIGFPE on purpose (null checks, safepoints) and keeps
// memory for the life of the process, so the sanitizers leave both to it in this program.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime looks this hook up by name before main, so it returns a plain literal.
    // With the three handlers at 0, AddressSanitizer does not claim those signals, and the last
    // option lets the JVM install its own handler for SIGSEGV.
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line. A leak is dropped when its allocation stack passes through one of
    // these libraries; other leaks are still reported.
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

namespace {

using Call = std::vector<std::u16string>;

// One JVM per process (a JVM cannot be started twice). Its class path holds only
// pimmyboot.Boot, which loads the host classes with a class loader of their own and has them
// load the core, as an Android app does; `loader` is that class loader.
struct Jvm {
    JavaVM* vm = nullptr;
    // Valid only on the thread that first called get(), which is the one the tests run on. Other
    // threads must ask the VM for their own.
    JNIEnv* env = nullptr;
    // A global reference kept for the whole process; null when the boot class, the host classes or
    // the core failed to load, which SetUp checks.
    jobject loader = nullptr;

    // The first call starts the JVM and later calls share the result. A failed start is kept too
    // and not tried again, so each following test stops at the assertions in SetUp.
    static Jvm& get() {
        static Jvm jvm = start();
        return jvm;
    }

    static Jvm start() {
        Jvm j;
        std::string classPath = std::string("-Djava.class.path=") + PIMMY_JNI_CLASSES + "/boot";
        // These strings must outlive JNI_CreateJavaVM, because the options below hold pointers
        // into them. -Xrs keeps the JVM off signals such as SIGINT and SIGTERM.
        std::string opts[] = {classPath,          "-Xcheck:jni", "-Xrs",
                              "-XX:+UseSerialGC", "-Xmx64m",     "-XX:TieredStopAtLevel=1"};
        std::vector<JavaVMOption> options;
        // The loop takes a reference because a copy's characters would be gone before the JVM
        // reads them.
        for (std::string& o : opts) options.push_back({o.data(), nullptr});
        // JNI_FALSE makes an option the JVM does not know an error instead of ignoring it, so a
        // misspelt -Xcheck:jni could not go unnoticed.
        JavaVMInitArgs args{JNI_VERSION_1_8, jint(options.size()), options.data(), JNI_FALSE};
        if (JNI_CreateJavaVM(&j.vm, reinterpret_cast<void**>(&j.env), &args) != JNI_OK) {
            ADD_FAILURE() << "the JVM did not start";
            return j;
        }
        JNIEnv* env = j.env;
        jclass boot = env->FindClass("pimmyboot/Boot");
        // A failed FindClass leaves a null class and a pending exception, with which
        // GetStaticMethodID must not be called. Both failures end in the same branch below.
        jmethodID start =
            boot ? env->GetStaticMethodID(boot, "start",
                                          "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/ClassLoader;")
                 : nullptr;
        if (!start) {
            // ExceptionDescribe prints the pending exception and also clears it.
            env->ExceptionDescribe();
            ADD_FAILURE() << "pimmyboot.Boot.start is missing";
            return j;
        }
        jstring classes = env->NewStringUTF(PIMMY_JNI_CLASSES "/host");
        jstring library = env->NewStringUTF(PIMMY_JNI_LIBRARY);
        jobject loader = env->CallStaticObjectMethod(boot, start, classes, library);
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            ADD_FAILURE() << "the host classes or the core did not load";
        } else {
            // The local reference is deleted just below, while the loader is needed by every later
            // class lookup, so it is promoted to a global one.
            j.loader = env->NewGlobalRef(loader);
        }
        env->DeleteLocalRef(loader);
        env->DeleteLocalRef(library);
        env->DeleteLocalRef(classes);
        env->DeleteLocalRef(boot);
        return j;
    }
};

// Widens byte by byte, so it is right for ASCII only: where char is signed, the byte C3 would
// become the unit FFC3.
std::u16string ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Fixture that puts the JNI host in place for one test and drives both directions. Core to Java is
// observed through the calls that pimmytest.Recorder keeps (takeCalls), Java to core is started
// with drive. The JVM and its Java statics outlive each test, so SetUp resets them.
class JniHostTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        vm = Jvm::get().vm;
        env = Jvm::get().env;
        ASSERT_NE(vm, nullptr);
        ASSERT_NE(Jvm::get().loader, nullptr);
        // The JVM loads the core as a shared library while this program calls it directly. Both
        // must reach the same copy, or the VM stored by JNI_OnLoad would not be seen here.
        ASSERT_EQ(JniHost::loadedVM(), vm) << "JNI_OnLoad did not run";
        ASSERT_TRUE(JniHost::installIfLoaded());
        // The tests also use callVoid and callString, which need the concrete type. The cast gives
        // null if some other host is installed.
        host = dynamic_cast<JniHost*>(&HostBridge::get());
        ASSERT_NE(host, nullptr);
        // Clears what an earlier test may have left in Java. The calls are taken last, so that
        // each test starts with an empty record.
        setFailing(u"");
        setPackageName(u"org.example.jni");
        takeCalls();
    }

    void TearDown() override {
        HostBridge::install(nullptr);
        // A test that pauses the app can end early on a failed assertion. TearDown still runs, so
        // the director is not left stopped for the next test.
        eng::Director::get().startAnimation();
        ServiceTest::TearDown();
    }

    // The test's own JNI calls check for exceptions too, so -Xcheck:jni reports only the core's.
    void check(const char* what) {
        // Reports and clears the exception but does not end the test, so helpers that return a
        // value can use it and go on to further JNI calls.
        if (!env->ExceptionCheck()) return;
        env->ExceptionDescribe();
        ADD_FAILURE() << what << " threw";
    }

    // A host class, through the class loader the host classes were loaded with.
    jclass cls(const char* path) {
        // ClassLoader.loadClass wants dots where JNI paths have slashes: "pimmytest/Recorder"
        // becomes "pimmytest.Recorder". FindClass would not do here, since the JVM's own class
        // path holds only the boot class. The caller deletes the returned local reference.
        std::string dotted = path;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jclass loaderClass = env->FindClass("java/lang/ClassLoader");
        check("ClassLoader");
        jmethodID loadClass =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        check("ClassLoader.loadClass");
        jstring name = env->NewStringUTF(dotted.c_str());
        check("NewStringUTF");
        auto c = static_cast<jclass>(env->CallObjectMethod(Jvm::get().loader, loadClass, name));
        check(path);
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(loaderClass);
        return c;
    }

    std::u16string javaText(jstring s) {
        // A null argument shows up as this text in the recorded calls instead of crashing the
        // comparison.
        if (!s) return u"(null)";
        const jchar* chars = env->GetStringChars(s, nullptr);
        check("GetStringChars");
        // The characters are UTF-16 units without a terminator, so the length is passed along.
        // That also keeps embedded zeros and unpaired surrogates.
        std::u16string out(reinterpret_cast<const char16_t*>(chars), size_t(env->GetStringLength(s)));
        env->ReleaseStringChars(s, chars);
        return out;
    }

    jstring javaString(const std::u16string& text) {
        // NewString takes UTF-16 units and a length, so zeros and lone surrogates reach Java as
        // they are; NewStringUTF could not be handed them this way. The caller checks for an
        // exception and deletes the reference.
        return env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size()));
    }

    void setStatic(const char* classPath, const char* name, const std::u16string& value) {
        jclass c = cls(classPath);
        jfieldID f = env->GetStaticFieldID(c, name, "Ljava/lang/String;");
        check(name);
        jstring s = javaString(value);
        check("NewString");
        env->SetStaticObjectField(c, f, s);
        env->DeleteLocalRef(s);
        env->DeleteLocalRef(c);
    }
    void setFailing(const std::u16string& method) { setStatic("pimmytest/Recorder", "failing", method); }
    void setPackageName(const std::u16string& name) {
        setStatic("com/vornastudio/wrapper/CreativeWrapper", "packageName", name);
    }

    // The calls the stand-in host classes recorded since the last take.
    std::vector<Call> takeCalls() {
        // Each row is one call: the method's name, with parameter types where it is overloaded,
        // then its arguments as text. Taking the rows also empties the record.
        std::vector<Call> out;
        jclass c = cls("pimmytest/Recorder");
        jmethodID take = env->GetStaticMethodID(c, "take", "()[[Ljava/lang/String;");
        check("Recorder.take lookup");
        auto all = static_cast<jobjectArray>(env->CallStaticObjectMethod(c, take));
        check("Recorder.take");
        for (jsize i = 0; all && i < env->GetArrayLength(all); ++i) {
            auto call = static_cast<jobjectArray>(env->GetObjectArrayElement(all, i));
            check("calls[i]");
            Call parts;
            for (jsize k = 0; k < env->GetArrayLength(call); ++k) {
                auto s = static_cast<jstring>(env->GetObjectArrayElement(call, k));
                check("calls[i][k]");
                parts.push_back(javaText(s));
                // References are dropped inside the loops because a single take can return over a
                // thousand rows, and this thread never returns to Java, which would free them.
                env->DeleteLocalRef(s);
            }
            out.push_back(parts);
            env->DeleteLocalRef(call);
        }
        env->DeleteLocalRef(all);
        env->DeleteLocalRef(c);
        return out;
    }

    // pimmytest.HostDriver.fromOtherThread, or the driver's method of that name on this thread.
    void drive(const char* which, const std::u16string& message = u"", bool otherThread = false) {
        jclass c = cls("pimmytest/HostDriver");
        jstring text = javaString(message);
        check("NewString");
        // The tests look at the main thread's queue as soon as this returns, so fromOtherThread
        // has to finish its thread's work first.
        if (otherThread) {
            jstring name = javaString(ascii(which));
            check("NewString");
            jmethodID m =
                env->GetStaticMethodID(c, "fromOtherThread", "(Ljava/lang/String;Ljava/lang/String;)V");
            check("fromOtherThread lookup");
            env->CallStaticVoidMethod(c, m, name, text);
            env->DeleteLocalRef(name);
        } else {
            // A lookup needs the exact descriptor. Only "copied" takes a string; for the other
            // methods the message is left unused on this thread.
            const bool copied = std::string(which) == "copied";
            jmethodID m = env->GetStaticMethodID(c, which, copied ? "(Ljava/lang/String;)V" : "()V");
            check(which);
            if (copied)
                env->CallStaticVoidMethod(c, m, text);
            else
                env->CallStaticVoidMethod(c, m);
        }
        check(which);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(c);
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    JniHost* host = nullptr;
};

}  // namespace

TEST(JniStrings, ModifiedUtf8SpellsZeroAndSupplementaryCharactersTheJvmWay) {
    EXPECT_EQ(jnistr::toModifiedUtf8(std::string("a\0b", 3)),
              "a\xC0\x80"
              "b");
    // U+1F411 as the surrogates D83D DC11, three bytes each.
    EXPECT_EQ(jnistr::toModifiedUtf8("\xF0\x9F\x90\x91"), "\xED\xA0\xBD\xED\xB0\x91");
    // Characters of two and three bytes, here U+00FC and U+20AC, are spelt the same in both
    // encodings and pass through.
    EXPECT_EQ(jnistr::toModifiedUtf8("\xC3\xBC\xE2\x82\xAC"), "\xC3\xBC\xE2\x82\xAC");
    // The way back joins the pair: 10000 + (3D << 10) + 11 in hex gives 1F411, written as one
    // four-byte sequence.
    EXPECT_EQ(jnistr::fromModifiedUtf8("\xED\xA0\xBD\xED\xB0\x91", 6), "\xF0\x9F\x90\x91");
    EXPECT_EQ(jnistr::fromModifiedUtf8("\xC0\x80", 2), std::string(1, '\0'));
    // Some VMs hand out the standard four-byte form.
    EXPECT_EQ(jnistr::fromModifiedUtf8("\xF0\x9F\x90\x91", 4), "\xF0\x9F\x90\x91");
    // A high surrogate with no low one after it has no UTF-8 form. Its three bytes become a single
    // U+FFFD and the x after them is kept.
    EXPECT_EQ(jnistr::fromModifiedUtf8("\xED\xA0\xBDx", 4), "\xEF\xBF\xBDx");
    // Whatever goes in, no zero byte comes out: the result is handed over as a C string.
    std::string every;
    for (int b = 0; b < 256; ++b) every += char(b);
    EXPECT_EQ(jnistr::toModifiedUtf8(every).find('\0'), std::string::npos);
}

TEST_F(JniHostTest, EveryHostCallCrossesWithItsArgumentsAndResult) {
    EXPECT_EQ(GlobalVar::jniGetPackageName(), "org.example.jni");
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMore();
    GlobalVar::jniShowMail();
    GlobalVar::jniCopyScreenshot("shot.png");
    VornaAnalytics::addParameter("item_category", "screen");
    VornaAnalytics::addParameter("xp_count", -7);
    VornaAnalytics::logEvent("SceneMenu");
    // logScreen makes two host calls, a parameter and then the event, so the nine calls above give
    // ten rows.
    VornaAnalytics::logScreen("SceneSplash");

    // The comparison covers order as well as content. Numbers are recorded as text, and the
    // parameter types in the name show which overload was reached. The screenshot call passes the
    // full path first and then the bare name.
    const std::vector<Call> expected{
        {u"getPackageName"},
        {u"showRate"},
        {u"showMore"},
        {u"showMail"},
        {u"copyFileToSD", ascii(data) + u"shot.png", u"shot.png"},
        {u"addParameter(String,String)", u"item_category", u"screen"},
        {u"addParameter(String,int)", u"xp_count", u"-7"},
        {u"logEvent", u"SceneMenu"},
        {u"addParameter(String,String)", u"item_category", u"screen"},
        {u"logEvent", u"SceneSplash"},
    };
    EXPECT_EQ(takeCalls(), expected);
    // Nothing went to the desktop host.
    EXPECT_TRUE(events("host").empty());
    EXPECT_TRUE(events("analytics").empty());
}

TEST_F(JniHostTest, TextCrossesIntactOrWithItsBrokenBytesReplaced) {
    struct Case {
        const char* what;
        std::string bytes;    // what the core sends
        std::u16string java;  // what the host receives
        std::string back;     // what the core reads when the host sends `java`
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // The number of U+FFFD depends on where a sequence breaks. E2 82 is a valid start that merely
    // ends, so it gives one. In ED A0 80 and F4 90 80 80 the second byte may not follow the first,
    // and C0 never starts a character, so there each byte is replaced alone: three, four and two.
    const Case cases[] = {
        {"plain", "SceneMenu", u"SceneMenu", "SceneMenu"},
        {"two and three bytes", "Fr\xC3\xB6hlich \xE2\x82\xAC", u"Fr\u00F6hlich \u20AC",
         "Fr\xC3\xB6hlich \xE2\x82\xAC"},
        {"emoji", "Pimmy \xF0\x9F\x90\x91!", u"Pimmy \U0001F411!", "Pimmy \xF0\x9F\x90\x91!"},
        {"embedded zero", std::string("a\0b.png", 7), std::u16string(u"a\0b.png", 7),
         std::string("a\0b.png", 7)},
        {"percent signs", "100% %s %n", u"100% %s %n", "100% %s %n"},
        {"stray byte", "shot\xFF.png", u"shot\uFFFD.png", "shot" + fffd + ".png"},
        {"cut-off sequence", "ab\xE2\x82", u"ab\uFFFD", "ab" + fffd},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", fffd + fffd + fffd},
        {"overlong zero", "\xC0\x80", u"\uFFFD\uFFFD", fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", fffd + fffd + fffd + fffd},
    };
    for (const Case& c : cases) {
        VornaAnalytics::logEvent(c.bytes);
        // Called on the host directly, so the path is known here and the text crosses in both
        // arguments, once behind a prefix.
        host->copyFileToSD("/pictures/" + c.bytes, c.bytes);
        const std::vector<Call> sent{{u"logEvent", c.java},
                                     {u"copyFileToSD", u"/pictures/" + c.java, c.java}};
        EXPECT_EQ(takeCalls(), sent) << c.what;

        // Now the other direction: Java returns the text and the core reads it. A replaced byte
        // stays replaced, so FF comes back as the three bytes of U+FFFD.
        setPackageName(c.java);
        EXPECT_EQ(GlobalVar::jniGetPackageName(), c.back) << c.what;
        // Drops the getPackageName call, which would otherwise lead the next case's list.
        takeCalls();
    }

    // Strings only Java can make: unpaired surrogates.
    const std::pair<std::u16string, std::string> unpaired[] = {
        {u"x\xD83Dy", "x" + fffd + "y"},
        {u"end\xD83D", "end" + fffd},
        {u"\xDC11\xD83D", fffd + fffd},
    };
    // In the last entry the low surrogate comes before the high one, so they form no pair and each
    // is replaced.
    for (const auto& [java, back] : unpaired) {
        setPackageName(java);
        EXPECT_EQ(GlobalVar::jniGetPackageName(), back);
    }
}

TEST_F(JniHostTest, MissingClassesAndMethodsAreLoggedAndDropped) {
    using hostmethod::kCreativeWrapper;
    // Four ways for a lookup to fail: an unknown method returning nothing, an unknown one
    // returning a string, an unknown class, and a known method name with the wrong descriptor.
    const HostMethod openOtherApp{kCreativeWrapper, "openOtherApp", "(Ljava/lang/String;)V"};
    const HostMethod getVersion{kCreativeWrapper, "getVersion", "()Ljava/lang/String;"};
    const HostMethod noClass{"com/vornastudio/melodora/AppActivity", "showNotification",
                             "(Ljava/lang/String;)V"};
    const HostMethod wrongSignature{kCreativeWrapper, "showRate", "(I)V"};

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(host->callVoid(openOtherApp, {"com.example.other"}));
    EXPECT_EQ(host->callString(getVersion), "");
    EXPECT_FALSE(host->callVoid(noClass, {"hello"}));
    // The 7 does fit the descriptor (I)V, so this call passes the argument check and fails at the
    // lookup.
    EXPECT_FALSE(host->callVoid(wrongSignature, {7}));
    // Arguments that do not fit the descriptor never reach the JVM.
    EXPECT_FALSE(host->callVoid(hostmethod::copyFileToSD, {"only one"}));
    // The second argument is text where the descriptor wants an int. JNI does not check argument
    // types itself, so a mismatch has to be caught before the call.
    EXPECT_FALSE(host->callVoid(hostmethod::addParameterInt, {"xp_count", "3"}));
    const std::string err = ::testing::internal::GetCapturedStderr();

    for (const HostMethod* m : {&openOtherApp, &getVersion, &noClass, &wrongSignature}) {
        const std::string line =
            std::string("class ") + m->classPath + ", method " + m->name + ", signature " + m->signature;
        EXPECT_NE(err.find("host method not found: " + line), std::string::npos) << line << "\n" << err;
    }
    // The Java exception behind the failure is logged as well: NoSuchMethodError for a method,
    // NoClassDefFoundError for a class.
    EXPECT_NE(err.find("NoSuchMethodError"), std::string::npos) << err;
    EXPECT_NE(err.find("NoClassDefFoundError"), std::string::npos) << err;
    EXPECT_NE(
        err.find("host call refused: class com/vornastudio/wrapper/CreativeWrapper, method copyFileToSD"),
        std::string::npos)
        << err;
    // An exception left pending would make nearly every following JNI call illegal, so a failed
    // lookup has to clear its own.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(takeCalls().empty());

    // The host is still usable afterwards.
    GlobalVar::jniShowRate();
    EXPECT_EQ(takeCalls(), (std::vector<Call>{{u"showRate"}}));
}

TEST_F(JniHostTest, AThrowingHostMethodIsLoggedAndCleared) {
    setFailing(u"showMail");
    ::testing::internal::CaptureStderr();
    GlobalVar::jniShowMail();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("host method threw: class com/vornastudio/wrapper/CreativeWrapper, method showMail, "
                       "signature ()V: java.lang.IllegalStateException: host failure in showMail"),
              std::string::npos)
        << err;
    EXPECT_FALSE(env->ExceptionCheck());

    setFailing(u"getPackageName");
    ::testing::internal::CaptureStderr();
    // A call that threw has no usable result, so the core gets an empty string.
    EXPECT_EQ(GlobalVar::jniGetPackageName(), "");
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("method getPackageName"), std::string::npos) << err;

    setFailing(u"logEvent");
    ::testing::internal::CaptureStderr();
    // The parameter call succeeds and only the event that follows it throws; both appear in the
    // list below.
    VornaAnalytics::logScreen("SceneMenu");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(env->ExceptionCheck());

    setFailing(u"");
    GlobalVar::jniShowMore();
    const std::vector<Call> expected{{u"showMail"},
                                     {u"getPackageName"},
                                     {u"addParameter(String,String)", u"item_category", u"screen"},
                                     {u"logEvent", u"SceneMenu"},
                                     {u"showMore"}};
    EXPECT_EQ(takeCalls(), expected);
}

TEST_F(JniHostTest, LocalReferencesAreReleasedOnEveryCall) {
    // This thread stays attached and never returns to Java, so a leaked reference would pile
    // up here; -Xcheck:jni warns as soon as more are alive than the JVM planned for.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 200; ++i) {
        GlobalVar::jniGetPackageName();
        GlobalVar::jniShowRate();
        GlobalVar::jniCopyScreenshot("shot.png");
        VornaAnalytics::addParameter("item_category", "screen");
        VornaAnalytics::addParameter("xp_count", i);
        VornaAnalytics::logEvent("SceneMenu");
        // This method does not exist, so the loop also covers references held on the failed-lookup
        // path. It leaves no recorded call.
        host->callVoid({hostmethod::kCreativeWrapper, "openOtherApp", "(Ljava/lang/String;)V"}, {"x"});
    }
    setFailing(u"showMail");
    // The throwing path has references of its own, such as the exception that is read for the log.
    for (int i = 0; i < 100; ++i) GlobalVar::jniShowMail();
    setFailing(u"");
    // The capture works on the file descriptor, so it also catches what the JVM prints. Both
    // captures end before the checks, so that failure messages are visible.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(err.find("WARNING"), std::string::npos) << err.substr(0, 2000);
    // Six recorded calls in each of 200 rounds plus the 100 that threw: 1300.
    EXPECT_EQ(takeCalls().size(), 200u * 6 + 100);
}

TEST_F(JniHostTest, CallsFromOtherThreadsAttachForTheCallAndDetachAfter) {
    // Answers for the thread that calls it: GetEnv succeeds only where that thread is attached.
    auto attached = [this] {
        JNIEnv* e = nullptr;
        return vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK;
    };
    // As on Android, a thread attached from native code sees only the system classes, so the
    // host's classes must have been found while the library loaded.
    bool foundByName = true;
    std::thread probe([&] {
        JNIEnv* e = nullptr;
        // An ASSERT inside a thread's lambda leaves only the lambda. foundByName starts as true,
        // so an attach that failed cannot pass for the expected result.
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr), JNI_OK);
        jclass c = e->FindClass(hostmethod::kCreativeWrapper);
        foundByName = c != nullptr;
        // The failed FindClass left an exception pending, which is cleared before the thread
        // detaches.
        e->ExceptionClear();
        vm->DetachCurrentThread();
    });
    probe.join();
    EXPECT_FALSE(foundByName);

    std::vector<std::thread> threads;
    // Each thread writes its own element, which is free of races for int but would not be for the
    // packed bits of vector<bool>. A -1 left over would mean the thread never got there.
    std::vector<int> before(4, -1), after(4, -1);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            before[t] = attached();
            for (int i = 0; i < 25; ++i)
                host->logEvent("thread " + std::to_string(t) + " call " + std::to_string(i));
            after[t] = attached();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(before, std::vector<int>(4, 0));
    EXPECT_EQ(after, std::vector<int>(4, 0));

    // A thread the host application attached itself stays attached.
    bool stillAttached = false;
    std::thread own([&] {
        JNIEnv* e = nullptr;
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr), JNI_OK);
        // The host has to use the attachment it finds. Detaching here would take the JNIEnv away
        // from the thread's owner.
        EXPECT_EQ(host->getPackageName(), "org.example.jni");
        stillAttached = attached();
        vm->DetachCurrentThread();
    });
    own.join();
    EXPECT_TRUE(stillAttached);

    std::vector<std::u16string> names;
    // The last element is the text of a logEvent; getPackageName has no arguments, so there it is
    // the name itself.
    for (const Call& c : takeCalls()) names.push_back(c.back());
    ASSERT_EQ(names.size(), 101u);
    // The four threads were joined before this call was made, so it is last: 4 x 25 + 1 = 101.
    EXPECT_EQ(names.back(), u"getPackageName");
    names.pop_back();
    std::vector<std::u16string> expected;
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            expected.push_back(ascii("thread " + std::to_string(t) + " call " + std::to_string(i)));
    // The threads interleave freely, so only the set of calls is compared, not their order. Both
    // lists are sorted as text, which puts "call 10" before "call 2" in each.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(JniHostTest, PauseAndResumeFromJavaStopAndRestartTheAppAndItsSound) {
    VornaAudio::playMainTheme();
    unsigned id = VornaAudio::playEffect("sfx/touch", true);
    // Drops the events of starting the sounds, so the list below begins with the pause.
    eng::EventLog::clearMemory();

    // Called on the main thread, so it takes effect at once, without draining the queue.
    drive("pause");
    EXPECT_FALSE(eng::Director::get().isAnimating());
    EXPECT_TRUE(eng::Audio::get().isBackgroundMusicPaused());
    auto ops = events("audio");
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_TRUE(has(ops[0], "\"op\":\"pauseAllEffects\""));
    EXPECT_TRUE(has(ops[1], "\"op\":\"pauseMusic\""));

    drive("resume");
    EXPECT_TRUE(eng::Director::get().isAnimating());
    EXPECT_FALSE(eng::Audio::get().isBackgroundMusicPaused());
    EXPECT_TRUE(eng::Audio::get().isEffectPlaying(id));
    ops = events("audio");
    // Reading the events does not clear them: the two from the pause are still in front, and the
    // resume's are at 2 and 3.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_TRUE(has(ops[2], "\"op\":\"resumeAllEffects\""));
    EXPECT_TRUE(has(ops[3], "\"op\":\"resumeMusic\""));
}

TEST_F(JniHostTest, TheCopyCallBackShowsTheHostsTextUnchanged) {
    // The percent signs would be altered if the text were ever used as a format string.
    drive("copied", u"100% saved to Pictures/Pimmy \U0001F411 %s %n");
    auto boxes = events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(has(boxes[0],
                    "\"title\":\"Screenshot Captured\",\"text\":\"100% saved to Pictures/Pimmy "
                    "\xF0\x9F\x90\x91 %s %n\""))
        << boxes[0];
}

TEST_F(JniHostTest, CallBacksFromAnotherThreadRunOnTheMainThreadsNextFrame) {
    drive("pause", u"", true);
    drive("copied", u"Saved 50%", true);
    // Nothing has touched the engine from the host's thread.
    EXPECT_TRUE(eng::Director::get().isAnimating());
    EXPECT_TRUE(events("messagebox").empty());

    // Both queued calls run here, on this thread.
    eng::drainMainThreadQueue();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    auto boxes = events("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(has(boxes[0], "\"title\":\"Screenshot Captured\",\"text\":\"Saved 50%\"")) << boxes[0];

    drive("resume", u"", true);
    // The resume is only queued so far. The step below has to run the queue even while the
    // director is stopped, or a paused app could not be resumed this way.
    EXPECT_FALSE(eng::Director::get().isAnimating());
    eng::Director::get().step(1.0 / 60);
    EXPECT_TRUE(eng::Director::get().isAnimating());
}
