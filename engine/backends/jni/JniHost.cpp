/*
 * Carries calls from native code to static methods of one Java class. install stores the VM and
 * the class under gMutex, then gives the bridge a JavaHostMethods, which forwards to
 * hasStaticMethod and callStaticVoid. Both take the thread's environment from currentEnv and the
 * class from hostClass, and answer false when either is null. Method ids are looked up afresh on
 * each call rather than cached.
 */
#include "engine/backends/jni/JniHost.h"

#include <pthread.h>

#include <memory>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"

namespace mv::jni {
namespace {

// Guards gVm and gHostClass. The readers hold it only while copying a pointer, so no Java method
// runs under it.
std::mutex gMutex;
JavaVM* gVm = nullptr;
jclass gHostClass = nullptr;  // a global reference

// Holds the VM pointer on threads attached here. pthread runs a key's destructor only for non-null
// values, so the VM's own threads are left alone.
pthread_key_t gAttachedKey;
pthread_once_t gKeyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread we attached ends: the VM forgets it again.
void detachAtThreadEnd(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeKey() {
    pthread_key_create(&gAttachedKey, &detachAtThreadEnd);
}

// A pending exception (from a failed look-up or a throwing method) would poison every later JNI
// call on this thread.
bool clearException(JNIEnv* env, const char* what, const char* name) {
    // Returns true if an exception was pending. A null what skips the log line, for look-ups where
    // "missing" is an ordinary answer.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    if (what) mv::log("jni: %s %s threw; cleared", what, name);
    return true;
}

class JavaHostMethods : public HostMethods {
public:
    bool hasMethod(const std::string& name, const std::string& signature) override {
        return hasStaticMethod(name.c_str(), signature.c_str());
    }
    bool callMethod(const std::string& name, const std::string& signature,
                    const std::vector<int64_t>& args) override {
        return callStaticVoid(name.c_str(), signature.c_str(), args);
    }
};

jclass hostClass() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gHostClass;
}

jmethodID findStatic(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    clearException(env, nullptr, name);  // NoSuchMethodError when it is missing
    return id;
}

}  // namespace

void install(JavaVM* vm, JNIEnv* env, const char* hostClassName) {
    jclass global = nullptr;
    jclass local = env->FindClass(hostClassName);
    // clearException comes first so that it runs even when local is null, which is when FindClass
    // leaves an exception pending.
    if (clearException(env, nullptr, hostClassName) || !local) {
        mv::log("jni: host class %s not found; host methods are missing", hostClassName);
    } else {
        // The local reference is valid only on this thread and during this native call; other
        // threads need a global one.
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gVm = vm;
        // A repeated install replaces the class, even with null if the new look-up failed.
        if (gHostClass) env->DeleteGlobalRef(gHostClass);
        gHostClass = global;
    }
    HostBridge::getInstance().setHostMethods(std::make_shared<JavaHostMethods>());
}

void uninstall(JNIEnv* env) {
    // The route goes before the class it leads to. gVm stays, so currentEnv still works
    // afterwards.
    HostBridge::getInstance().setHostMethods(nullptr);
    std::lock_guard<std::mutex> lock(gMutex);
    if (gHostClass) env->DeleteGlobalRef(gHostClass);
    gHostClass = nullptr;
}

JNIEnv* currentEnv() {
    JavaVM* vm;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        vm = gVm;
    }
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // Only JNI_EDETACHED leads on to attaching; another error, such as an unsupported JNI version,
    // yields null.
    const jint known = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (known == JNI_OK) return env;
    if (known != JNI_EDETACHED) return nullptr;

    char name[32] = "native";
    pthread_getname_np(pthread_self(), name, sizeof name);
    JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        mv::log("jni: thread %s could not be attached", name);
        return nullptr;
    }
    // The key's destructor detaches the thread when it ends; only threads we attached get it.
    pthread_once(&gKeyOnce, &makeKey);
    pthread_setspecific(gAttachedKey, vm);
    return env;
}

std::string takeString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    std::string out;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars) {
        out = chars;
        env->ReleaseStringUTFChars(text, chars);
    } else {
        clearException(env, "GetStringUTFChars", "");  // out of memory
    }
    return out;
}

bool hasStaticMethod(const char* name, const char* signature) {
    JNIEnv* env = currentEnv();
    jclass cls = hostClass();
    if (!env || !cls) return false;
    return findStatic(env, cls, name, signature) != nullptr;
}

bool callStaticVoid(const char* name, const char* signature, const std::vector<int64_t>& args) {
    JNIEnv* env = currentEnv();
    jclass cls = hostClass();
    if (!env || !cls) return false;

    // "(IJZ)V": one jvalue per argument, in order.
    std::vector<jvalue> values;
    const char* p = signature;
    // Steps past the bracket, so the loop starts at the first argument letter.
    if (*p++ != '(') return false;
    for (; *p && *p != ')'; ++p) {
        jvalue v{};
        // Missing arguments become 0 and surplus ones are ignored: "(IJZ)V" with {7, 5} passes 7,
        // 5 and false.
        const int64_t arg = values.size() < args.size() ? args[values.size()] : 0;
        switch (*p) {
            case 'I':
                // Keeps the low 32 bits: 4294967297 arrives as 1.
                v.i = static_cast<jint>(arg);
                break;
            case 'J':
                v.j = static_cast<jlong>(arg);
                break;
            case 'Z':
                v.z = arg != 0 ? JNI_TRUE : JNI_FALSE;
                break;
            default:
                mv::log("jni: %s%s has arguments the bridge cannot pass", name, signature);
                return false;
        }
        values.push_back(v);
    }
    // The loop may also stop at the terminator, so ')' is tested before the characters after it
    // are read. "(I)I" fails here because it returns a value.
    if (*p != ')' || p[1] != 'V' || p[2] != '\0') return false;

    jmethodID method = findStatic(env, cls, name, signature);
    if (!method) return false;
    env->CallStaticVoidMethodA(cls, method, values.data());
    // False after a throw does not mean nothing happened: the method ran up to that point.
    return !clearException(env, "host method", name);
}

}  // namespace mv::jni
