package com.miravel.game.test;

/** An off-screen GL surface made with Mesa's EGL, standing in for a phone's GLSurfaceView. */
final class TestSurface {
    static {
        System.loadLibrary("miravel_testsurface");
    }

    private TestSurface() {}

    /** A new surface and context, current on the calling thread; the old ones are gone. */
    static native boolean create(int width, int height);

    static native void destroy();

    /** RGBA, top row first. */
    static native byte[] readPixels();
}
