package pimmytest;

import java.util.ArrayList;
import java.util.List;

// What the stand-in host classes were called with, in order, for the C++ test to read back.
public final class Recorder {
    private static final List<String[]> calls = new ArrayList<>();

    // The host method that throws after recording its call ("" for none).
    public static volatile String failing = "";

    private Recorder() {}

    public static void record(String method, String... args) {
        String[] call = new String[args.length + 1];
        call[0] = method;
        System.arraycopy(args, 0, call, 1, args.length);
        synchronized (calls) {
            calls.add(call);
        }
        if (method.equals(failing)) throw new IllegalStateException("host failure in " + method);
    }

    // Every call since the last take: the method first, then its arguments.
    public static String[][] take() {
        synchronized (calls) {
            String[][] out = calls.toArray(new String[0][]);
            calls.clear();
            return out;
        }
    }
}
