// A stand-in of the Android class of this name, as much as the game's Java sources use, so
// that they compile on the desktop (no Android SDK here). Nothing in it runs in the tests.
package android.app;

import android.content.DialogInterface;

public class AlertDialog implements DialogInterface {
    public static class Builder {
        public Builder(android.content.Context context) {}
        public Builder setMessage(CharSequence message) { return this; }
        public Builder setView(android.view.View view) { return this; }
        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) { return this; }
        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) { return this; }
        public AlertDialog show() { return new AlertDialog(); }
    }
}
