package org.belvora.game;

/**
 * The game's native library. Every method but {@link #configure} must be called on the GL view's
 * rendering thread, in this order: surfaceCreated, surfaceChanged, then drawFrame once a frame;
 * touches, pause/resume, the back key, low memory and end in between (queued on the view).
 */
public final class GameLib {
    static {
        System.loadLibrary("belvora");
    }

    private GameLib() {}

    /** Where the assets are and the data goes, the device language and dpi; before the surface. */
    public static native void configure(String assetDir, String dataDir, String language, int dpi);

    /** The view's GL surface exists; the first one starts the game. */
    public static native void surfaceCreated();

    public static native void surfaceChanged(int width, int height);

    /** Runs and draws one frame; false once the game has ended (the activity then finishes). */
    public static native boolean drawFrame();

    /** A finger in the surface's pixels, y down. */
    public static native void touchDown(int id, float x, float y);

    public static native void touchMove(int id, float x, float y);

    public static native void touchUp(int id, float x, float y);

    public static native void touchCancel(int id, float x, float y);

    public static native void pause();

    public static native void resume();

    public static native void backKey();

    public static native void lowMemory();

    /** The activity is going away: the game ends. */
    public static native void end();
}
