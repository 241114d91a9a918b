/*
 * Turns a class path and name=value properties into option strings and starts a Java VM with them
 * through the JNI invocation interface.
 */
#include "jni/support/TestJvm.h"

namespace jnitest {

JNIEnv* createTestJvm(JavaVM** vm, const std::string& classPath, const std::vector<std::string>& properties) {
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath, "-Xcheck:jni", "-Xrs"};
    for (const std::string& property : properties) texts.push_back("-D" + property);
    std::vector<JavaVMOption> options;
    // Each option points into a string held by texts, so texts must be complete before this loop
    // and outlive JNI_CreateJavaVM; growing it later could leave the pointers dangling.
    for (std::string& text : texts) options.push_back({text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    void* env = nullptr;
    if (JNI_CreateJavaVM(vm, &env, &args) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

} // namespace jnitest
