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
#include "Surface.h"
#include "collection/SongImportFlow.h"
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

// Fingers from the host's UI thread: the three arrays side by side, one finger an index.
void deliverTouches(JNIEnv* env, mv::TouchPhase phase, jintArray ids, jfloatArray xs,
                    jfloatArray ys) {
    if (!ids || !xs || !ys) return;
    const jsize n = env->GetArrayLength(ids);
    if (n <= 0 || env->GetArrayLength(xs) < n || env->GetArrayLength(ys) < n || n > 32) {
        mv::log("jni: touches with %d ids and fewer positions (or too many) ignored",
                static_cast<int>(n));
        return;
    }
    jint idv[32];
    jfloat xv[32], yv[32];
    env->GetIntArrayRegion(ids, 0, n, idv);
    env->GetFloatArrayRegion(xs, 0, n, xv);
    env->GetFloatArrayRegion(ys, 0, n, yv);
    int id[32];
    for (jsize i = 0; i < n; ++i) id[i] = idv[i];
    library::touches(phase, id, xv, yv, n);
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
                                                                   jstring writable,
                                                                   jint sampleRate,
                                                                   jint framesPerBuffer) {
    const std::string resourcesDir = mv::jni::takeString(env, resources);
    const std::string writableDir = mv::jni::takeString(env, writable);
    library::configureAudio(sampleRate, framesPerBuffer);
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
    // A paused app's GL context may go at any moment: frames go back to the game thread.
    library::surfaceDestroyed();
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

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_surfaceCreated(JNIEnv*, jclass) {
    library::surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                        jint height) {
    library::surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_drawFrame(JNIEnv*, jclass) {
    library::drawFrame();
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_surfaceDestroyed(JNIEnv*, jclass) {
    library::surfaceDestroyed();
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_touchesBegan(JNIEnv* env, jclass,
                                                                      jintArray ids, jfloatArray xs,
                                                                      jfloatArray ys) {
    deliverTouches(env, mv::TouchPhase::Began, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_touchesMoved(JNIEnv* env, jclass,
                                                                      jintArray ids, jfloatArray xs,
                                                                      jfloatArray ys) {
    deliverTouches(env, mv::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_touchesEnded(JNIEnv* env, jclass,
                                                                      jintArray ids, jfloatArray xs,
                                                                      jfloatArray ys) {
    deliverTouches(env, mv::TouchPhase::Ended, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_touchesCancelled(JNIEnv* env, jclass,
                                                                          jintArray ids,
                                                                          jfloatArray xs,
                                                                          jfloatArray ys) {
    deliverTouches(env, mv::TouchPhase::Cancelled, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_miravel_game_MiravelGame_backPressed(JNIEnv*, jclass) {
    library::backPressed();
}

JNIEXPORT jint JNICALL Java_com_miravel_game_MiravelGame_renderAudio(JNIEnv* env, jclass,
                                                                     jshortArray frames) {
    if (!frames) return 0;
    const jsize values = env->GetArrayLength(frames);
    // Pinned rather than copied: the audio thread must not allocate. Nothing else of JNI is
    // called while the array is held.
    void* pcm = env->GetPrimitiveArrayCritical(frames, nullptr);
    if (!pcm) return 0;
    const int written = library::renderAudio(static_cast<int16_t*>(pcm), values / 2);
    env->ReleasePrimitiveArrayCritical(frames, pcm, 0);
    return written;
}

// A MIDI file the host was given (shared with the app, picked by the player) becomes one of the
// player's songs: its id, or "" when the file is no song (the player is told why on screen).
JNIEXPORT jstring JNICALL Java_com_miravel_game_MiravelGame_importSong(JNIEnv* env, jclass,
                                                                       jstring path) {
    const std::string file = mv::jni::takeString(env, path);
    const std::string id = library::askGame([file] {
        songs::OwnSong song;
        song_import::importAndShow(file, &song);
        return song.id;
    });
    return env->NewStringUTF(id.c_str());
}

}  // extern "C"
