package com.vornastudio.library;

import pimmytest.Recorder;

// The test's stand-in for the host's analytics class: records each parameter and event.
public class FirebaseWrapper {
    public static void addParameter(String name, String value) {
        Recorder.record("addParameter(String,String)", name, value);
    }

    public static void addParameter(String name, int value) {
        Recorder.record("addParameter(String,int)", name, Integer.toString(value));
    }

    public static void logEvent(String name) {
        Recorder.record("logEvent", name);
    }
}
