package org.belvora.game;

import android.opengl.GLSurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/** Runs the game on the GL view's rendering thread. */
final class GameRenderer implements GLSurfaceView.Renderer {
    private final MainActivity activity;
    private boolean ended;

    GameRenderer(MainActivity activity) {
        this.activity = activity;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        GameLib.surfaceCreated();
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        GameLib.surfaceChanged(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        if (ended) return;
        if (!GameLib.drawFrame()) {
            ended = true;
            activity.runOnUiThread(activity::finish);
        }
    }
}
