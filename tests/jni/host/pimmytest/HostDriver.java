package pimmytest;

import com.vornastudio.wrapper.CreativeWrapper;

// Plays the host application's side: loads the core and calls its native methods, from this
// thread or from a thread of its own, as an activity's UI thread would.
public final class HostDriver {
    private HostDriver() {}

    public static void loadCore(String path) {
        System.load(path);
    }

    public static void pause() {
        CreativeWrapper.onAppPaused();
    }

    public static void resume() {
        CreativeWrapper.onAppResumed();
    }

    public static void copied(String message) {
        CreativeWrapper.onCopyFileToSDSuccess(message);
    }

    // "pause", "resume" or "copied" from a new Java thread; returns when that thread has ended.
    public static void fromOtherThread(String which, String message) throws InterruptedException {
        Thread t = new Thread(() -> {
            if (which.equals("pause")) pause();
            else if (which.equals("resume")) resume();
            else copied(message);
        }, "host ui thread");
        t.start();
        t.join();
    }
}
