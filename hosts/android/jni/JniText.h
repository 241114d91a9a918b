#pragma once
// Text between the game (UTF-8) and Java (UTF-16). JNI's own "UTF" calls speak modified UTF-8,
// which differs from UTF-8 for NUL and for characters outside the Basic Multilingual Plane, so
// the bridge converts through UTF-16 itself.
#include <jni.h>

#include <string>

namespace android_host {

/// A new local Java string holding `text`; bytes that are not valid UTF-8 become U+FFFD. Null
/// only when the JVM cannot allocate (an exception is then pending).
jstring newJavaString(JNIEnv* env, const std::string& text);

/// The UTF-8 text of a Java string; a null string gives "", an unpaired surrogate U+FFFD.
std::string toUtf8(JNIEnv* env, jstring text);

/// UTF-8 to UTF-16, invalid sequences replaced by U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);

/// UTF-16 to UTF-8, unpaired surrogates replaced by U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

} // namespace android_host
