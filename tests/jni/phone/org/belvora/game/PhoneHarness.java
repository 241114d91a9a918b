package org.belvora.game;

import java.util.ArrayList;
import java.util.List;
import qv.utils.QVUtils;

/**
 * Plays the phone's GL view and activity for the phone test: it calls the game's natives in the
 * order a view does, on one thread (the test's, as the view's rendering thread), and serves the
 * game's requests as a host, recording each one.
 */
public final class PhoneHarness implements QVUtils.Host {
    private static final List<String> requests = new ArrayList<>();

    private PhoneHarness() {}

    /**
     * A whole run from the Java launcher, as a phone's process lives: start, the title, the back
     * key, the host's "leave" answer, the end. Arguments: the asset folder and a data folder.
     * Prints "phone run: ended after N frames" and exits 0, or says what went wrong and exits 1.
     */
    public static void main(String[] args) {
        start(args[0], args[1], 384, 576);
        int drawn = frames(330);
        if (drawn != 330) fail("the game ended after " + drawn + " frames, before the title");
        takeRequests();
        back();
        frames(2);
        if (!java.util.Arrays.asList(takeRequests()).contains("void|16|0|")) fail("the back key did not ask to leave");
        answer(0, "", 16);
        int more = frames(10);
        if (more == 10) fail("the host's answer did not end the game");
        System.out.println("phone run: ended after " + (drawn + 2 + more) + " frames");
    }

    private static void fail(String why) {
        System.out.println("phone run: " + why);
        System.exit(1);
    }

    /** The activity's start: settings, the host, then the first surface. */
    public static void start(String assetDir, String dataDir, int width, int height) {
        QVUtils.setHost(new PhoneHarness());
        GameLib.configure(assetDir, dataDir, "en", 0);
        newSurface(width, height);
    }

    /** A surface created (the first, or a new one after the old was lost) and sized. */
    public static void newSurface(int width, int height) {
        GameLib.surfaceCreated();
        GameLib.surfaceChanged(width, height);
    }

    /** Draws up to `count` frames; the number drawn before the game ended (count if it did not). */
    public static int frames(int count) {
        for (int i = 0; i < count; i++)
            if (!GameLib.drawFrame()) return i;
        return count;
    }

    /** A finger down at (x, y) in pixels, held for two frames, then lifted. */
    public static void tap(float x, float y) {
        GameLib.touchDown(0, x, y);
        frames(2);
        GameLib.touchUp(0, x, y);
    }

    /** A finger down, then the system takes the touch away (a call, a system gesture). */
    public static void cancelledTouch(float x, float y) {
        GameLib.touchDown(0, x, y);
        frames(2);
        GameLib.touchCancel(0, x, y);
    }

    public static void pause() { GameLib.pause(); }

    public static void resume() { GameLib.resume(); }

    public static void back() { GameLib.backKey(); }

    public static void lowMemory() { GameLib.lowMemory(); }

    public static void end() { GameLib.end(); }

    /** The host's answer, on the rendering thread as the activity queues it. */
    public static void answer(int tag, String value, int action) { QVUtils.cppcallback(tag, value, action); }

    /** Every request since the last call, as "form|action|tag|text". */
    public static String[] takeRequests() {
        synchronized (requests) {
            String[] out = requests.toArray(new String[0]);
            requests.clear();
            return out;
        }
    }

    @Override
    public void actionVoid(int action, String args) { record("void", action, 0, args); }

    @Override
    public void actionVoidCallback(int action, int tag, String args) { record("callback", action, tag, args); }

    @Override
    public String actionRetString(int action, String args) {
        record("retstring", action, 0, args);
        return action == 64 ? "Y" : "";
    }

    private static void record(String form, int action, int tag, String args) {
        synchronized (requests) {
            requests.add(form + "|" + action + "|" + tag + "|" + args);
        }
    }
}
