// A stand-in of the Android class of this name, as much as the game's Java sources use, so
// that they compile on the desktop (no Android SDK here). Nothing in it runs in the tests.
package android.widget;

public class EditText extends android.view.View {
    public EditText(android.content.Context context) { super(context); }
    public CharSequence getText() { return ""; }
}
