#pragma once
// The Java side of the host bridge. A phone app loads the game as a native library; its host
// class offers static methods (advertisements) that the game calls, and calls native methods of
// the game back from its own threads.
//
// JniHost keeps the JavaVM and a global reference to the host class (found when the library is
// loaded, on the app's own thread, where the app's class loader can see it). Any thread that
// calls into Java is attached first, under its own thread name, and detached again when that
// thread ends. A method that cannot be found or that throws leaves no Java exception behind.

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mv::jni {

// Keeps vm and looks the host class up; then routes the host bridge's methods to it. With the
// class missing every method reads as missing. Call from JNI_OnLoad.
void install(JavaVM* vm, JNIEnv* env, const char* hostClassName);
// Drops the class reference and the bridge's route (JNI_OnUnload).
void uninstall(JNIEnv* env);

// The calling thread's environment, attaching the thread when the VM does not know it yet (it
// is detached when the thread ends). Null when no VM is kept or the attach failed.
JNIEnv* currentEnv();

// Reads a Java string as UTF-8 and releases it at once. A null string reads as "".
std::string takeString(JNIEnv* env, jstring text);

// The JNI calls behind the host bridge, on the calling thread.
bool hasStaticMethod(const char* name, const char* signature);
// Calls a static void method with integer arguments ('I', 'J', 'Z' in the signature). False when
// it is missing, the signature has other arguments, or the method threw.
bool callStaticVoid(const char* name, const char* signature, const std::vector<int64_t>& args);

}  // namespace mv::jni
