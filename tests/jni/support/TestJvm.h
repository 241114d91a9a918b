#pragma once
// Starts the one Java VM a JNI test process may have, as the tests run it: -Xcheck:jni (any JNI
// misuse the VM reports fails the test) and -Xrs (the VM leaves the test's signals alone).
#include <jni.h>

#include <string>
#include <vector>

namespace jnitest {

/// Creates the VM with `classPath` and the extra `-D` properties (each "name=value"), and returns
/// the calling thread's environment, or null when the VM does not start. `vm` receives the VM.
JNIEnv* createTestJvm(JavaVM** vm, const std::string& classPath, const std::vector<std::string>& properties = {});

} // namespace jnitest
