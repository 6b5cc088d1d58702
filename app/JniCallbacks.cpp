// The library's entry points for a Java host: JNI_OnLoad, the three native methods of the
// host's wrapper class under their standard JNI names, and SDL's Android entry.
#include <jni.h>

#include <exception>
#include <functional>

#include "app/Runner.h"
#include "eng/base.h"
#include "eng/main_queue.h"
#include "host/CreativeWrapperListener.h"
#include "host/JniHost.h"

namespace {

// The engine is not locked, so a call-back from another thread (an activity's UI thread)
// waits for the main thread's next frame. No C++ exception may unwind into the JVM.
void deliver(const char* what, std::function<void()> fn) {
    try {
        if (JniHost::onMainThread())
            fn();
        else
            eng::runOnMainThread(std::move(fn));
    } catch (const std::exception& e) {
        eng::log("%s failed: %s", what, e.what());
    } catch (...) {
        eng::log("%s failed", what);
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return JniHost::onLoad(vm);
}

JNIEXPORT void JNICALL Java_com_vornastudio_wrapper_CreativeWrapper_onAppPaused(JNIEnv*, jclass) {
    deliver("onAppPaused", &CreativeWrapperListener::onAppPaused);
}

JNIEXPORT void JNICALL Java_com_vornastudio_wrapper_CreativeWrapper_onAppResumed(JNIEnv*, jclass) {
    deliver("onAppResumed", &CreativeWrapperListener::onAppResumed);
}

// The text is converted here, on the calling thread, where its JNI environment is valid.
JNIEXPORT void JNICALL Java_com_vornastudio_wrapper_CreativeWrapper_onCopyFileToSDSuccess(JNIEnv* env, jclass,
                                                                                          jstring message) {
    std::string text;
    try {
        text = JniHost::toBytes(env, message);
    } catch (...) {
        eng::log("onCopyFileToSDSuccess: the message could not be read");
        return;
    }
    deliver("onCopyFileToSDSuccess", [text] { CreativeWrapperListener::onCopyFileToSDSuccess(text); });
}

// SDL's Android activity starts the app by calling SDL_main in the library it loads ("main").
JNIEXPORT int SDL_main(int argc, char** argv) {
    JniHost::installIfLoaded();
    return runPimmy(argc, argv);
}

}  // extern "C"
