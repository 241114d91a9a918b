package org.belvora.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.widget.EditText;
import android.widget.Toast;
import java.io.File;
import java.util.Locale;
import qv.utils.QVUtils;

/**
 * The game's activity: one GL view running the game, and the host that serves the game's
 * requests. Requests arrive on the rendering thread; dialogs and links are handled on the UI
 * thread, and every answer is queued back to the rendering thread.
 */
public final class MainActivity extends Activity implements QVUtils.Host {
    private static volatile String shotTempPath = "";

    private GameView view;

    /** Where the game writes a picture before sharing it (called by the native library). */
    public static String getShotTempPath() {
        return shotTempPath;
    }

    @Override
    protected void onCreate(Bundle saved) {
        super.onCreate(saved);
        shotTempPath = new File(getCacheDir(), "shot.png").getPath();
        // The packaging step unpacks the game's assets to files/assets before the first start.
        GameLib.configure(new File(getFilesDir(), "assets").getPath(), new File(getFilesDir(), "data").getPath(),
                Locale.getDefault().getLanguage(), getResources().getDisplayMetrics().densityDpi);
        QVUtils.setHost(this);
        view = new GameView(this, new GameRenderer(this));
        setContentView(view);
    }

    @Override
    protected void onPause() {
        view.queueEvent(GameLib::pause);
        view.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        view.queueEvent(GameLib::resume);
    }

    @Override
    public void onBackPressed() {
        view.queueEvent(GameLib::backKey);
    }

    @Override
    public void onLowMemory() {
        super.onLowMemory();
        view.queueEvent(GameLib::lowMemory);
    }

    @Override
    protected void onDestroy() {
        QVUtils.setHost(null);
        view.queueEvent(GameLib::end);
        super.onDestroy();
    }

    // --- The host's side of the bridge -------------------------------------------------------

    @Override
    public void actionVoid(int action, String args) {
        switch (action) {
            case 1: openLink(args); break;
            case 2: openLink("mailto:" + beforeBar(args)); break;
            case 16: runOnUiThread(this::askToLeave); break;
            case 29:
            case 63: openLink(afterBar(args)); break;
            default: break; // statistics, notifications, more-games: not in this build
        }
    }

    @Override
    public void actionVoidCallback(int action, int tag, String args) {
        switch (action) {
            case 3: runOnUiThread(() -> askYesNo(tag, args)); break;
            case 7: runOnUiThread(() -> Toast.makeText(this, args, Toast.LENGTH_SHORT).show()); break;
            default: break; // voice recording, the camera: not in this build, and no answer
        }
    }

    @Override
    public String actionRetString(int action, String args) {
        switch (action) {
            case 33: return "Android";
            case 40: return getCacheDir().getPath();
            case 64: return "Y";
            default: return ""; // the channel, more-games ("" is on), back key not taken
        }
    }

    private void answer(int tag, String value, int action) {
        view.queueEvent(() -> QVUtils.cppcallback(tag, value, action));
    }

    private void askToLeave() {
        new AlertDialog.Builder(this)
                .setMessage("Leave the game?")
                .setPositiveButton("Leave", (dialog, which) -> answer(0, "", 16))
                .setNegativeButton("Stay", null)
                .show();
    }

    private void askYesNo(int tag, String text) {
        new AlertDialog.Builder(this)
                .setMessage(text)
                .setPositiveButton("Yes", (dialog, which) -> answer(tag, "1", 3))
                .setNegativeButton("No", (dialog, which) -> answer(tag, "0", 3))
                .show();
    }

    // Only web and mail links leave the game, and only after a parents' check: a number written
    // in words, typed in digits (a young child cannot read it).
    private void openLink(String link) {
        if (!(link.startsWith("https://") || link.startsWith("http://") || link.startsWith("mailto:"))) return;
        runOnUiThread(() -> askParents(() -> startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(link)))));
    }

    private static final String[][] CHECK_NUMBERS = {
        {"forty-seven", "47"}, {"sixty-three", "63"}, {"eighty-one", "81"}, {"thirty-six", "36"},
        {"fifty-two", "52"}, {"ninety-four", "94"}, {"twenty-eight", "28"}, {"seventy-five", "75"},
    };
    private final java.util.Random random = new java.util.Random();

    private void askParents(Runnable then) {
        final String[] number = CHECK_NUMBERS[random.nextInt(CHECK_NUMBERS.length)];
        final EditText digits = new EditText(this);
        new AlertDialog.Builder(this)
                .setMessage("For parents: type the number " + number[0] + " in digits.")
                .setView(digits)
                .setPositiveButton("OK", (dialog, which) -> {
                    if (digits.getText().toString().trim().equals(number[1])) then.run();
                })
                .setNegativeButton("Cancel", null)
                .show();
    }

    private static String beforeBar(String args) {
        int bar = args.indexOf('|');
        return bar < 0 ? args : args.substring(0, bar);
    }

    private static String afterBar(String args) {
        int bar = args.indexOf('|');
        return bar < 0 ? "" : args.substring(bar + 1);
    }
}
