package org.belvora.game;

/** The host's main activity as the bridge test needs it: the temporary picture path. */
public final class MainActivity {
    private MainActivity() {}

    public static String getShotTempPath() {
        return System.getProperty("java.io.tmpdir") + "/belvora-shot \u516c\u4e3b.png";
    }
}
