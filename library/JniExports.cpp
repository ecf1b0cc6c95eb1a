// The library's face to its Java host. Every name here is exported (see exports.map); nothing
// else is.
//
// com.miravel.game.MiravelActivity is the host's class: the game calls its five static
// advertising methods and it calls the two native methods below when a rewarded video has been
// watched. com.miravel.game.MiravelGame is how the host runs the game.

#include <jni.h>

#include <string>

#include "Automation.h"
#include "GameThread.h"
#include "engine/backends/jni/JniHost.h"
#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"

namespace {

const char kHostClass[] = "com/miravel/game/MiravelActivity";

// The host calls from any of its threads; the game hears it on the game thread, in the order
// the calls came. A call before the game is up waits for it.
void deliver(const char* entry, JNIEnv* env, jstring text) {
    const std::string argument = mv::jni::takeString(env, text);
    library::postToGame(entry, [entry, argument] {
        if (!mv::HostBridge::getInstance().callEntryPoint(entry, argument)) {
            mv::log("jni: no entry point %s", entry);
        }
    });
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    mv::jni::install(vm, env, kHostClass);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        mv::jni::uninstall(env);
    }
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelActivity_reward(JNIEnv* env, jclass,
                                                                    jstring text) {
    deliver("reward", env, text);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelActivity_continueGame(JNIEnv* env, jclass,
                                                                          jstring text) {
    deliver("continueGame", env, text);
}

JNIEXPORT jboolean JNICALL Java_com_miravel_game_MiravelGame_start(JNIEnv* env, jclass,
                                                                   jstring resources,
                                                                   jstring writable) {
    const std::string resourcesDir = mv::jni::takeString(env, resources);
    const std::string writableDir = mv::jni::takeString(env, writable);
    std::string error;
    if (!library::startGame(resourcesDir, writableDir, error)) {
        mv::log("game: not started: %s", error.c_str());
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_stop(JNIEnv*, jclass) {
    library::stopGame();
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_pause(JNIEnv*, jclass) {
    library::setForeground(false);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_resume(JNIEnv*, jclass) {
    library::setForeground(true);
}

JNIEXPORT jstring JNICALL Java_com_miravel_game_MiravelGame_command(JNIEnv* env, jclass,
                                                                    jstring line) {
    const std::string command = mv::jni::takeString(env, line);
    const std::string answer = library::askGame([command] { return library::runCommand(command); });
    return env->NewStringUTF(answer.c_str());
}

}  // extern "C"
