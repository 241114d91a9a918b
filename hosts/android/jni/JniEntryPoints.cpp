// The library's exported JNI functions: loading and unloading, and the two native methods of
// the host's bridge class "qv/utils/QVUtils".
#include <jni.h>

#include <string>

#include "hosts/android/jni/JniGame.h"
#include "hosts/android/jni/JniHostBridge.h"
#include "hosts/android/jni/JniText.h"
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

} // extern "C"
