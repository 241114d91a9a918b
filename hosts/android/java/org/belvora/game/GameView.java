package org.belvora.game;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

/** The game's GL view: GLES 2.0, its context kept while paused, touches queued to the game. */
final class GameView extends GLSurfaceView {
    GameView(Context context, GameRenderer renderer) {
        super(context);
        setEGLContextClientVersion(2);
        setEGLConfigChooser(8, 8, 8, 8, 0, 8); // clipping needs a stencil buffer
        setPreserveEGLContextOnPause(true);
        setRenderer(renderer);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        final int index = event.getActionIndex();
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                queueTouch(0, event, index);
                return true;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                queueTouch(2, event, index);
                return true;
            case MotionEvent.ACTION_MOVE:
                for (int i = 0; i < event.getPointerCount(); i++) queueTouch(1, event, i);
                return true;
            case MotionEvent.ACTION_CANCEL:
                for (int i = 0; i < event.getPointerCount(); i++) queueTouch(3, event, i);
                return true;
            default:
                return super.onTouchEvent(event);
        }
    }

    private void queueTouch(int phase, MotionEvent event, int index) {
        final int id = event.getPointerId(index);
        final float x = event.getX(index);
        final float y = event.getY(index);
        queueEvent(() -> {
            switch (phase) {
                case 0: GameLib.touchDown(id, x, y); break;
                case 1: GameLib.touchMove(id, x, y); break;
                case 2: GameLib.touchUp(id, x, y); break;
                default: GameLib.touchCancel(id, x, y); break;
            }
        });
    }
}
