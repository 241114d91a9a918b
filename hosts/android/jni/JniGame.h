#pragma once
// Whether the game is there to take the host's answers. The host may call the library's entry
// points at any moment of the process: before the game has started, after it has ended, or by
// mistake from a thread other than the rendering thread. Answers are taken only between
// `attach` and `detach`, and only on the thread that attached.
#include <jni.h>

namespace android_host {

class JniHostBridge;

/// The library's JNI state: the Java VM and the host bridge made when the library was loaded.
class JniGame {
public:
    /// Called once the game runs, on the rendering thread: the bridge becomes the game's host
    /// and answers are taken from now on. Does nothing when the library was not loaded by a VM.
    static void attach();
    /// Called when the game ends (or its view goes away): answers are dropped from now on and
    /// the game no longer talks to the host.
    static void detach();
    /// True between `attach` and `detach` when called on the attaching thread; otherwise logs
    /// why the call of `entry` is dropped and returns false.
    static bool acceptsCall(const char* entry);

    /// Keeps the VM and makes the bridge (JNI_OnLoad). False when the host's bridge class or
    /// one of its request methods is missing (the bridge is still made; the missing forms do
    /// nothing).
    static bool load(JavaVM* vm, JNIEnv* env);
    /// Drops the bridge (JNI_OnUnload).
    static void unload();
    /// The bridge made by `load`, or null.
    static JniHostBridge* bridge();
};

} // namespace android_host
