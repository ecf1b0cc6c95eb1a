// What a phone's GLSurfaceView does for its renderer, done here with Mesa's EGL and no window: an
// off-screen pbuffer surface with an OpenGL ES 2.0 context, current on the thread that asks, and
// its pixels read back. Only the Java host tests load this library.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <vector>

namespace {

EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLConfig gConfig = nullptr;
EGLSurface gSurface = EGL_NO_SURFACE;
EGLContext gContext = EGL_NO_CONTEXT;
int gWidth = 0, gHeight = 0;

bool openDisplay() {
    if (gDisplay != EGL_NO_DISPLAY) return true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        gDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (gDisplay == EGL_NO_DISPLAY) gDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (gDisplay == EGL_NO_DISPLAY || !eglInitialize(gDisplay, &major, &minor)) {
        std::fprintf(stderr, "test surface: no EGL display (0x%x)\n", eglGetError());
        gDisplay = EGL_NO_DISPLAY;
        return false;
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES2_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_NONE};
    EGLint found = 0;
    if (!eglChooseConfig(gDisplay, wanted, &gConfig, 1, &found) || found < 1) {
        std::fprintf(stderr, "test surface: no RGBA8 pbuffer config for OpenGL ES 2.0\n");
        return false;
    }
    return eglBindAPI(EGL_OPENGL_ES_API);
}

void destroySurface() {
    if (gDisplay == EGL_NO_DISPLAY) return;
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gContext != EGL_NO_CONTEXT) eglDestroyContext(gDisplay, gContext);
    if (gSurface != EGL_NO_SURFACE) eglDestroySurface(gDisplay, gSurface);
    gContext = EGL_NO_CONTEXT;
    gSurface = EGL_NO_SURFACE;
}

}  // namespace

extern "C" {

// A new surface and context of that size, current on the calling thread; whatever surface was
// there before is gone, with every GL object of its context (as when an app comes back from the
// background).
JNIEXPORT jboolean JNICALL Java_com_miravel_game_test_TestSurface_create(JNIEnv*, jclass,
                                                                         jint width, jint height) {
    if (!openDisplay()) return JNI_FALSE;
    destroySurface();
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    gSurface = eglCreatePbufferSurface(gDisplay, gConfig, size);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    gContext = eglCreateContext(gDisplay, gConfig, EGL_NO_CONTEXT, version);
    if (gSurface == EGL_NO_SURFACE || gContext == EGL_NO_CONTEXT ||
        !eglMakeCurrent(gDisplay, gSurface, gSurface, gContext)) {
        std::fprintf(stderr, "test surface: cannot make a %dx%d surface (0x%x)\n", width, height,
                     eglGetError());
        destroySurface();
        return JNI_FALSE;
    }
    gWidth = width;
    gHeight = height;
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_miravel_game_test_TestSurface_destroy(JNIEnv*, jclass) {
    destroySurface();
}

// The surface's pixels, RGBA, top row first (as a screenshot reads).
JNIEXPORT jbyteArray JNICALL Java_com_miravel_game_test_TestSurface_readPixels(JNIEnv* env,
                                                                               jclass) {
    if (gSurface == EGL_NO_SURFACE) return env->NewByteArray(0);
    glFinish();
    const size_t row = size_t(gWidth) * 4;
    std::vector<unsigned char> pixels(row * gHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gWidth, gHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    jbyteArray out = env->NewByteArray(static_cast<jsize>(pixels.size()));
    if (!out) return nullptr;
    for (int y = 0; y < gHeight; ++y) {
        env->SetByteArrayRegion(out, static_cast<jsize>(row * y), static_cast<jsize>(row),
                                reinterpret_cast<const jbyte*>(&pixels[row * (gHeight - 1 - y)]));
    }
    return out;
}

}  // extern "C"
