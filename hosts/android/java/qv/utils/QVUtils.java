package qv.utils;

/**
 * The bridge class the game's native library calls. Requests come on the GL view's rendering
 * thread and go to the {@link Host} the activity installed; answers go back with
 * {@link #cppcallback}, on the rendering thread too (the activity queues them on its view).
 */
public final class QVUtils {
    /** Serves the game's requests: an action code and one text each. */
    public interface Host {
        void actionVoid(int action, String args);

        void actionVoidCallback(int action, int tag, String args);

        String actionRetString(int action, String args);
    }

    private static volatile Host host;

    private QVUtils() {}

    /** Installs the host that serves requests from now on (null: none; requests are dropped). */
    public static void setHost(Host serving) {
        host = serving;
    }

    /** The host's answer to an earlier request; call it on the rendering thread only. */
    public static native void cppcallback(int tag, String value, int action);

    public static native String javaActionRetString(int action);

    // The three request forms, called by the library.
    public static void cpp_actionvoid(int action, String args) {
        Host serving = host;
        if (serving != null) serving.actionVoid(action, args);
    }

    public static void cpp_actionvoid_callback(int action, int tag, String args) {
        Host serving = host;
        if (serving != null) serving.actionVoidCallback(action, tag, args);
    }

    public static String cpp_action_retstring(int action, String args) {
        Host serving = host;
        return serving != null ? serving.actionRetString(action, args) : "";
    }
}
