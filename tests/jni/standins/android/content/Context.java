// A stand-in of the Android class of this name, as much as the game's Java sources use, so
// that they compile on the desktop (no Android SDK here). Nothing in it runs in the tests.
package android.content;

import java.io.File;

public class Context {
    public File getCacheDir() { return new File(System.getProperty("java.io.tmpdir")); }
    public File getFilesDir() { return new File(System.getProperty("java.io.tmpdir")); }
    public android.content.res.Resources getResources() { return new android.content.res.Resources(); }
    public void startActivity(Intent intent) {}
}
