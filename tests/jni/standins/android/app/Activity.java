// A stand-in of the Android class of this name, as much as the game's Java sources use, so
// that they compile on the desktop (no Android SDK here). Nothing in it runs in the tests.
package android.app;

public class Activity extends android.content.Context {
    protected void onCreate(android.os.Bundle saved) {}
    protected void onPause() {}
    protected void onResume() {}
    protected void onDestroy() {}
    public void onBackPressed() {}
    public void onLowMemory() {}
    public void setContentView(android.view.View view) {}
    public void finish() {}
    public final void runOnUiThread(Runnable action) { action.run(); }
}
