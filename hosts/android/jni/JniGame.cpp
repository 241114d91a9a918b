/*
 * Holds the one host bridge of the process and decides whether a call from the host may reach the
 * game. `load` makes the bridge, `attach` hands it to the game and records the calling thread, and
 * `acceptsCall` then checks each entry against that record. `detach` undoes `attach`, and `unload`
 * runs it before dropping the bridge.
 */
#include "hosts/android/jni/JniGame.h"

#include <memory>
#include <thread>

#include "hosts/android/jni/JniHostBridge.h"
#include "engine/base/Log.h"
#include "game/bridge/QVUtils.h"

#ifndef BELVORA_JNI_ACTIVITY_CLASS
#define BELVORA_JNI_ACTIVITY_CLASS "org/belvora/game/MainActivity"
#endif

namespace android_host {

namespace {

struct State {
    std::unique_ptr<JniHostBridge> bridge;
    bool attached = false;
    // Has meaning only while `attached` is true; `detach` leaves the old id behind, so `attached`
    // must be tested first.
    std::thread::id gameThread;
};

// Never destroyed: at process exit the Java VM may be gone, and the exiting thread is not one of
// its threads, so there is nothing to release the bridge's Java references with.
State& state() {
    static State* s = new State;
    return *s;
}

} // namespace

bool JniGame::load(JavaVM* vm, JNIEnv* env) {
    JniHostNames names;
    names.activityClass = BELVORA_JNI_ACTIVITY_CLASS;
    state().bridge = std::make_unique<JniHostBridge>(vm, env, names);
    return state().bridge->isComplete();
}

void JniGame::unload() {
    // Must precede the reset: the game holds a raw pointer to the bridge, which would otherwise
    // dangle.
    detach();
    state().bridge.reset();
}

JniHostBridge* JniGame::bridge() { return state().bridge.get(); }

void JniGame::attach() {
    State& s = state();
    if (!s.bridge) {
        engine::logTagged("QVUtils", "the library was not loaded by a Java VM; no host bridge");
        return;
    }
    s.attached = true;
    // Attaching again from another thread moves acceptance to that thread.
    s.gameThread = std::this_thread::get_id();
    game::QVUtils::setHostBridge(s.bridge.get());
}

void JniGame::detach() {
    State& s = state();
    if (!s.attached) return;
    s.attached = false;
    // Clears the game's host only if it is still this bridge, so a different one set since
    // `attach` stays in place.
    if (game::QVUtils::hostBridge() == s.bridge.get()) game::QVUtils::setHostBridge(nullptr);
}

bool JniGame::acceptsCall(const char* entry) {
    const State& s = state();
    if (!s.attached) {
        engine::logTagged("QVUtils", "%s: the game is not running; dropped", entry);
        return false;
    }
    if (std::this_thread::get_id() != s.gameThread) {
        engine::logTagged("QVUtils", "%s: called off the rendering thread; dropped", entry);
        return false;
    }
    return true;
}

} // namespace android_host
