/*
 * Carries the game's requests to static Java methods and brings their answers back as UTF-8 text.
 * The constructor resolves classes and method ids once; a failed lookup stays null, and each
 * request tests its id before calling. A request fetches the calling thread's environment,
 * converts its text, makes the call and clears what was thrown before it touches the result.
 * `clearJavaException` serves lookups and requests alike, since JNI permits very few calls while
 * an exception is pending.
 */
#include "hosts/android/jni/JniHostBridge.h"

#include "hosts/android/jni/JniText.h"
#include "engine/base/Log.h"

namespace android_host {

namespace {

constexpr const char* kTag = "QVUtils";

// A global reference to the class `name`, or null (logged, exception cleared).
jclass findClass(JNIEnv* env, const char* name) {
    if (!name) return nullptr;
    jclass local = env->FindClass(name);
    // The exception test comes first in the condition because a failed `FindClass` returns null
    // and also leaves an exception pending, which has to be cleared before the next JNI call.
    if (clearJavaException(env, name) || !local) {
        engine::logTagged(kTag, "the host has no class %s", name);
        return nullptr;
    }
    // A local reference dies when the native call returns to Java; the global one keeps the class,
    // and with it the method ids, valid until the destructor deletes it.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

jmethodID findStaticMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    // A class that was not found yields null ids for all its methods, without a log line for each.
    if (!cls) return nullptr;
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (clearJavaException(env, name) || !id) {
        engine::logTagged(kTag, "the host has no method %s%s", name, signature);
        return nullptr;
    }
    return id;
}

// Deletes a local reference when it leaves scope.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    // Not copyable, as two owners would delete the same reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    template <class T> T get() const { return static_cast<T>(ref_); }

private:
    JNIEnv* env_;
    jobject ref_;
};

} // namespace

bool clearJavaException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Clearing has to come before the lookups below, which may not run with an exception pending;
    // `thrown` still refers to the exception afterwards.
    env->ExceptionClear();
    std::string description = "(no description)";
    if (jclass throwable = env->FindClass("java/lang/Throwable")) {
        jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // `toString` is host code and may throw as well; the placeholder description is then
            // kept.
            if (env->ExceptionCheck()) env->ExceptionClear();
            else description = toUtf8(env, text);
            if (text) env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(throwable);
    }
    // Catches what a failed lookup of `Throwable` or `toString` left behind, so the function never
    // returns with an exception pending.
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(thrown);
    engine::logTagged(kTag, "the host threw in %s: %s", what, description.c_str());
    return true;
}

JniHostBridge::JniHostBridge(JavaVM* vm, JNIEnv* env, const JniHostNames& names) : vm_(vm) {
    bridgeClass_ = findClass(env, names.bridgeClass);
    // The signature must match the Java declaration exactly: "(ILjava/lang/String;)V" is a static
    // void method taking an int and a String. The callback form has a second int, the tag, after
    // the action.
    actionVoid_ = findStaticMethod(env, bridgeClass_, "cpp_actionvoid", "(ILjava/lang/String;)V");
    actionVoidCallback_ = findStaticMethod(env, bridgeClass_, "cpp_actionvoid_callback", "(IILjava/lang/String;)V");
    actionRetString_ = findStaticMethod(env, bridgeClass_, "cpp_action_retstring",
                                        "(ILjava/lang/String;)Ljava/lang/String;");
    activityClass_ = findClass(env, names.activityClass);
    shotTempPath_ = findStaticMethod(env, activityClass_, "getShotTempPath", "()Ljava/lang/String;");
}

JniHostBridge::~JniHostBridge() {
    // Dropped on unloading, on a Java thread; anywhere else the references die with the VM.
    JNIEnv* e = nullptr;
    // Global references can be deleted only through the environment of an attached thread, so on
    // any other thread they are left alone.
    if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK || !e) return;
    if (bridgeClass_) e->DeleteGlobalRef(bridgeClass_);
    if (activityClass_) e->DeleteGlobalRef(activityClass_);
}

JNIEnv* JniHostBridge::env() const {
    JNIEnv* e = nullptr;
    // An environment belongs to a single thread, so it is fetched for each request and not stored.
    if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) {
        engine::logTagged(kTag, "a request from a thread the Java VM does not know; dropped");
        return nullptr;
    }
    return e;
}

void JniHostBridge::actionVoid(int action, const std::string& args) {
    JNIEnv* e = env();
    if (!e || !actionVoid_) return;
    LocalRef text(e, newJavaString(e, args));
    // Making the Java string can itself throw; calling the host with that exception pending is not
    // allowed, so the request is dropped here.
    if (clearJavaException(e, "cpp_actionvoid")) return;
    e->CallStaticVoidMethod(bridgeClass_, actionVoid_, static_cast<jint>(action), text.get<jstring>());
    clearJavaException(e, "cpp_actionvoid");
}

void JniHostBridge::actionVoidCallback(int action, int tag, const std::string& args) {
    JNIEnv* e = env();
    if (!e || !actionVoidCallback_) return;
    LocalRef text(e, newJavaString(e, args));
    if (clearJavaException(e, "cpp_actionvoid_callback")) return;
    e->CallStaticVoidMethod(bridgeClass_, actionVoidCallback_, static_cast<jint>(action), static_cast<jint>(tag),
                            text.get<jstring>());
    clearJavaException(e, "cpp_actionvoid_callback");
}

std::string JniHostBridge::actionRetString(int action, const std::string& args) {
    JNIEnv* e = env();
    if (!e || !actionRetString_) return {};
    LocalRef text(e, newJavaString(e, args));
    if (clearJavaException(e, "cpp_action_retstring")) return {};
    // Wrapped at once, so that both the early return and the normal one release it. An empty
    // result can mean a missing method, an exception or a host that answered ""; the caller cannot
    // tell them apart.
    LocalRef answer(e, e->CallStaticObjectMethod(bridgeClass_, actionRetString_, static_cast<jint>(action),
                                                 text.get<jstring>()));
    if (clearJavaException(e, "cpp_action_retstring")) return {};
    return toUtf8(e, answer.get<jstring>());
}

std::optional<std::string> JniHostBridge::shotTempPath() {
    JNIEnv* e = env();
    if (!e || !shotTempPath_) return std::nullopt;
    LocalRef answer(e, e->CallStaticObjectMethod(activityClass_, shotTempPath_));
    // No method, an exception, a null answer and an empty string all become `nullopt`, so a
    // returned path always has at least one character.
    if (clearJavaException(e, "getShotTempPath") || !answer.get<jstring>()) return std::nullopt;
    std::string path = toUtf8(e, answer.get<jstring>());
    if (path.empty()) return std::nullopt;
    return path;
}

} // namespace android_host
