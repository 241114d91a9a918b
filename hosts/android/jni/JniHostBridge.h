#pragma once
// The phone host's side of the action bridge, spoken through JNI: requests go to the static
// methods of the host's bridge class, the temporary picture path comes from its main activity.
#include <jni.h>

#include <optional>
#include <string>

#include "game/bridge/HostBridge.h"

namespace android_host {

/// Names the host application fixes.
struct JniHostNames {
    const char* bridgeClass = "qv/utils/QVUtils";
    const char* activityClass = nullptr; ///< the main activity (for "getShotTempPath"); null: none
};

/// A `HostBridge` over JNI. Classes and method ids are looked up once, when the library is
/// loaded (on a Java thread, so the application's class loader finds them); every call releases
/// the local references it made; a Java exception thrown by the host is logged and cleared, and
/// the call then acts as if the host method were missing.
class JniHostBridge final : public game::HostBridge {
public:
    /// Looks the host's classes and methods up through `env`. A missing class or method is logged
    /// and leaves that request form doing nothing (a text request returns "").
    JniHostBridge(JavaVM* vm, JNIEnv* env, const JniHostNames& names);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    void actionVoid(int action, const std::string& args) override;
    void actionVoidCallback(int action, int tag, const std::string& args) override;
    std::string actionRetString(int action, const std::string& args) override;
    std::optional<std::string> shotTempPath() override;

    /// True when the bridge class and all three request methods were found.
    bool isComplete() const { return bridgeClass_ && actionVoid_ && actionVoidCallback_ && actionRetString_; }

private:
    /// The calling thread's JNI environment; null (logged) when the thread is not attached.
    JNIEnv* env() const;

    JavaVM* vm_;
    jclass bridgeClass_ = nullptr;   // global reference
    jclass activityClass_ = nullptr; // global reference
    jmethodID actionVoid_ = nullptr;
    jmethodID actionVoidCallback_ = nullptr;
    jmethodID actionRetString_ = nullptr;
    jmethodID shotTempPath_ = nullptr;
};

/// Logs and clears a pending Java exception; true if there was one. `what` names the call.
bool clearJavaException(JNIEnv* env, const char* what);

} // namespace android_host
