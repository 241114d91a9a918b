// A stand-in of the Android class of this name, as much as the game's Java sources use, so
// that they compile on the desktop (no Android SDK here). Nothing in it runs in the tests.
package android.opengl;

public class GLSurfaceView extends android.view.View {
    public interface Renderer {
        void onSurfaceCreated(javax.microedition.khronos.opengles.GL10 gl, javax.microedition.khronos.egl.EGLConfig config);
        void onSurfaceChanged(javax.microedition.khronos.opengles.GL10 gl, int width, int height);
        void onDrawFrame(javax.microedition.khronos.opengles.GL10 gl);
    }
    public GLSurfaceView(android.content.Context context) { super(context); }
    public void setEGLContextClientVersion(int version) {}
    public void setEGLConfigChooser(int red, int green, int blue, int alpha, int depth, int stencil) {}
    public void setPreserveEGLContextOnPause(boolean preserve) {}
    public void setRenderer(Renderer renderer) {}
    public void queueEvent(Runnable event) {}
    public void onPause() {}
    public void onResume() {}
}
