package com.vornastudio.wrapper;

import pimmytest.Recorder;

// The test's stand-in for the host application's wrapper class: every static method records
// its call. openOtherApp(String) and getVersion() are deliberately missing, so the core's
// calls to them must be logged and dropped.
public class CreativeWrapper {
    public static String packageName = "org.example.jni";

    public static String getPackageName() {
        Recorder.record("getPackageName");
        return packageName;
    }

    public static void showRate() {
        Recorder.record("showRate");
    }

    public static void showMore() {
        Recorder.record("showMore");
    }

    public static void showMail() {
        Recorder.record("showMail");
    }

    public static void copyFileToSD(String path, String fileName) {
        Recorder.record("copyFileToSD", path, fileName);
    }

    public static native void onAppPaused();

    public static native void onAppResumed();

    public static native void onCopyFileToSDSuccess(String message);
}
