package com.miravel.game;

/** How a host app runs the game inside libmiravel.so. */
public final class MiravelGame {
    static {
        System.loadLibrary("miravel");
    }

    private MiravelGame() {}

    /** Boots the game on its own thread; false when it cannot (see the log). */
    public static native boolean start(String resourcesDir, String writableDir);

    /** Ends the game and waits for its thread. */
    public static native void stop();

    /** The app went to the background: the frame loop stops. */
    public static native void pause();

    /** The app came back. */
    public static native void resume();

    /** One automation command, answered on the game thread ("" when the game is not running). */
    public static native String command(String line);
}
