// The library's exported JNI functions: loading and unloading, the two native methods of the
// host's bridge class "qv/utils/QVUtils", and the game's own class "org/belvora/game/GameLib",
// whose natives the phone's GL view and activity call (docs/bridge.md gives their order).
#include <jni.h>

#include <string>

#include "hosts/android/jni/JniGame.h"
#include "hosts/android/jni/JniHostBridge.h"
#include "hosts/android/jni/JniText.h"
#include "hosts/android/jni/PhoneGame.h"
#include "engine/base/Log.h"
#include "game/bridge/QVUtils.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    if (!android_host::JniGame::load(vm, env))
        engine::logTagged("QVUtils", "the host's bridge class is incomplete; its missing requests do nothing");
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) { android_host::JniGame::unload(); }

// static native void cppcallback(int tag, String value, int action)
JNIEXPORT void JNICALL Java_qv_utils_QVUtils_cppcallback(JNIEnv* env, jclass /*cls*/, jint tag, jstring value,
                                                         jint action) {
    std::string text = android_host::toUtf8(env, value);
    if (!android_host::JniGame::acceptsCall("cppcallback")) return;
    game::QVUtils::cppcallback(tag, text.c_str(), action);
}

// static native String javaActionRetString(int action)
JNIEXPORT jstring JNICALL Java_qv_utils_QVUtils_javaActionRetString(JNIEnv* env, jclass /*cls*/, jint action) {
    // The answer does not depend on the game's state, so it is given at any time.
    return android_host::newJavaString(env, game::QVUtils::javaActionRetString(action));
}

// --- org.belvora.game.GameLib -------------------------------------------------------------

using android_host::PhoneGame;
using android_host::TouchPhase;

// static native void configure(String assetDir, String dataDir, String language, int dpi)
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_configure(JNIEnv* env, jclass /*cls*/, jstring assetDir,
                                                               jstring dataDir, jstring language, jint dpi) {
    android_host::PhoneGameSettings settings;
    settings.assetDir = android_host::toUtf8(env, assetDir);
    settings.dataDir = android_host::toUtf8(env, dataDir);
    settings.language = android_host::toUtf8(env, language);
    settings.dpi = dpi;
    PhoneGame::configure(settings);
}

// static native void surfaceCreated()
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_surfaceCreated(JNIEnv* /*env*/, jclass /*cls*/) {
    PhoneGame::surfaceCreated();
}

// static native void surfaceChanged(int width, int height)
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_surfaceChanged(JNIEnv* /*env*/, jclass /*cls*/, jint width,
                                                                    jint height) {
    PhoneGame::surfaceChanged(width, height);
}

// static native boolean drawFrame()
JNIEXPORT jboolean JNICALL Java_org_belvora_game_GameLib_drawFrame(JNIEnv* /*env*/, jclass /*cls*/) {
    return PhoneGame::drawFrame() ? JNI_TRUE : JNI_FALSE;
}

// static native void touchDown(int id, float x, float y), and touchMove, touchUp, touchCancel
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_touchDown(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    PhoneGame::touch(TouchPhase::Down, id, x, y);
}
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_touchMove(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    PhoneGame::touch(TouchPhase::Move, id, x, y);
}
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_touchUp(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    PhoneGame::touch(TouchPhase::Up, id, x, y);
}
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_touchCancel(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    PhoneGame::touch(TouchPhase::Cancel, id, x, y);
}

// static native void pause(), resume(), backKey(), lowMemory(), end()
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_pause(JNIEnv*, jclass) { PhoneGame::pause(); }
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_resume(JNIEnv*, jclass) { PhoneGame::resume(); }
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_backKey(JNIEnv*, jclass) { PhoneGame::backKey(); }
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_lowMemory(JNIEnv*, jclass) { PhoneGame::lowMemory(); }
JNIEXPORT void JNICALL Java_org_belvora_game_GameLib_end(JNIEnv*, jclass) { PhoneGame::end(); }

} // extern "C"
