// A stand-in of the Android class of this name, as much as the game's Java sources use, so
// that they compile on the desktop (no Android SDK here). Nothing in it runs in the tests.
package android.net;

public class Uri {
    public static Uri parse(String text) { return new Uri(); }
}
