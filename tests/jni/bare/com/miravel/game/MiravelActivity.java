package com.miravel.game;

/** A host app without an advertising service: the native methods, none of the static ones. */
public final class MiravelActivity {
    static {
        System.loadLibrary("miravel");  // as the app's activity does
    }

    private MiravelActivity() {}

    public static native void reward(String info);

    public static native void continueGame(String info);
}
