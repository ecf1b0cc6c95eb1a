package com.miravel.game;

/**
 * How a host app runs the game inside libmiravel.so. The surface calls come from the app's GL
 * thread (a GLSurfaceView.Renderer's three callbacks), the touch and back-key calls from its UI
 * thread, renderAudio from its audio thread; the rest from anywhere.
 */
public final class MiravelGame {
    static {
        System.loadLibrary("miravel");
    }

    private MiravelGame() {}

    /**
     * Boots the game on its own thread; false when it cannot (see the log). sampleRate and
     * framesPerBuffer describe the app's audio output, which pulls the sound with renderAudio;
     * 0 and 0 when the app plays no sound.
     */
    public static native boolean start(String resourcesDir, String writableDir, int sampleRate,
                                       int framesPerBuffer);

    /** Ends the game and waits for its thread. */
    public static native void stop();

    /** The app went to the background: the frame loop stops, and the surface may go. */
    public static native void pause();

    /** The app came back. */
    public static native void resume();

    /**
     * Imports a MIDI file as one of the player's own songs: its id ("own_" and eight hex
     * digits), or "" when the file is no song (the game says why on screen and in the log).
     */
    public static native String importSong(String path);

    /** One automation command, answered on the game thread ("" when the game is not running). */
    public static native String command(String line);

    /** GL thread: a new surface and context (onSurfaceCreated). */
    public static native void surfaceCreated();

    /** GL thread: the surface's size in pixels (onSurfaceChanged). */
    public static native void surfaceChanged(int width, int height);

    /** GL thread: runs the frames due and draws into the current surface (onDrawFrame). */
    public static native void drawFrame();

    /** Any thread: the surface is gone (SurfaceHolder.Callback.surfaceDestroyed). */
    public static native void surfaceDestroyed();

    /** UI thread: fingers in surface pixels, origin top-left (MotionEvent pointer ids). */
    public static native void touchesBegan(int[] ids, float[] xs, float[] ys);

    public static native void touchesMoved(int[] ids, float[] xs, float[] ys);

    public static native void touchesEnded(int[] ids, float[] xs, float[] ys);

    public static native void touchesCancelled(int[] ids, float[] xs, float[] ys);

    /** UI thread: the back key. */
    public static native void backPressed();

    /**
     * Audio thread: fills frames (interleaved stereo, 16-bit) with the next stretch of sound at
     * the rate given to start; never blocks. Returns the stereo frames written.
     */
    public static native int renderAudio(short[] frames);
}
