package qv.utils;

import java.util.ArrayList;
import java.util.List;

/**
 * The host's bridge class as a phone application declares it, for the bridge test: it records
 * every request the game makes and answers as a host would.
 */
public final class QVUtils {
    static {
        System.load(System.getProperty("belvora.jni.library"));
    }

    private static final List<String> requests = new ArrayList<>();

    private QVUtils() {}

    // The library's native methods.
    public static native void cppcallback(int tag, String value, int action);

    public static native String javaActionRetString(int action);

    // The three request forms the library calls.
    public static void cpp_actionvoid(int action, String args) {
        record("void", action, 0, args);
        if (action == 99) throw new IllegalStateException("host failure on purpose");
    }

    public static void cpp_actionvoid_callback(int action, int tag, String args) {
        record("callback", action, tag, args);
    }

    public static String cpp_action_retstring(int action, String args) {
        record("retstring", action, 0, args);
        switch (action) {
            case 33: return "Tablet \u2728 \u5e73\u677f \uD83D\uDC51";
            case 40: return null;
            case 64: return "Y";
            case 99: throw new IllegalStateException("host failure on purpose");
            default: return "";
        }
    }

    /** Answers a request later, as the host does, on the calling (rendering) thread. */
    public static void answer(int tag, String value, int action) {
        cppcallback(tag, value, action);
    }

    /** Answers from another thread, which a host must not do. */
    public static void answerFromAnotherThread(int tag, String value, int action) throws InterruptedException {
        Thread t = new Thread(() -> cppcallback(tag, value, action));
        t.start();
        t.join();
    }

    /** Every request since the last call, as "form|action|tag|text". */
    public static String[] takeRequests() {
        String[] out = requests.toArray(new String[0]);
        requests.clear();
        return out;
    }

    private static void record(String form, int action, int tag, String args) {
        requests.add(form + "|" + action + "|" + tag + "|" + (args == null ? "<null>" : args));
    }
}
