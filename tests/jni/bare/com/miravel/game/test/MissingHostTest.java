package com.miravel.game.test;

import static com.miravel.game.test.Game.check;
import static com.miravel.game.test.Game.waitFor;

import com.miravel.game.MiravelGame;

/**
 * The host class lacks every advertising method: each call is logged as missing, no Java
 * exception is left pending (the JVM runs with -Xcheck:jni), and the game goes on.
 *
 * Arguments: the Resources folder and an empty writable folder.
 */
public final class MissingHostTest {
    public static void main(String[] args) throws Exception {
        check(MiravelGame.start(args[0], args[1], 0, 0), "the game starts");
        waitFor(() -> Game.logged("jni:showInstlStatic false"), "the missing interstitial is logged");
        Game.signIn();
        final int tokens = Game.tokens();

        Game.tapNode("giftBtn");
        waitFor(() -> Game.logged("jni:showVideo false"), "the missing video method is logged");
        check(!Game.logged("jni:showVideo true"), "no video was shown");

        // A phone's surface, taller than 9:16, with a notch and a home bar: the design area is
        // shown whole and centred, at one scale; the safe part of the view is inside the insets.
        Game.command("surface 1080 2340");
        Game.command("insets 96 0 48 0");
        float[] view = new float[4], safe = new float[4];
        float scale = 0;
        for (String line : Game.command("view").split("\n")) {
            String[] f = line.split(" ");
            if (f[0].equals("scale")) scale = Float.parseFloat(f[1]);
            float[] into = f[0].equals("view") ? view : f[0].equals("safe") ? safe : null;
            if (into != null)
                for (int i = 0; i < 4; ++i) into[i] = Float.parseFloat(f[i + 1]);
        }
        check(Math.abs(scale - 1080f / 1242f) < 1e-4, "one scale, from the width: " + scale);
        check(view[0] == 0 && view[2] == 1242 && Math.abs(view[1] + view[3] / 2 - 1104) < 0.01
                && Math.abs(view[3] * scale - 2340) < 0.1,
            "the view is centred and taller");
        check(Math.abs(view[1] + view[3] - safe[1] - safe[3] - 96 / scale) < 0.01
                && Math.abs(safe[1] - view[1] - 48 / scale) < 0.01,
            "the safe part is inside the insets");

        // The game goes on: frames pass, a game starts and plays, tapped at the surface's pixel
        // under the start tile's centre.
        Game.command("start classic_25");
        waitFor(Game::boardReady, "a game starts after the failures");
        Game.Tile start = Game.nextDark();
        final float top = view[1] + view[3];
        Game.command("touch " + (start.x - view[0]) * scale + " " + (top - start.y) * scale);
        waitFor(() -> Game.state().get("board").startsWith("3 "), "and is played");
        check(Game.tokens() == tokens, "no reward came without a video");

        MiravelGame.stop();
        check(!Game.threadAlive("miravel-game"), "the game thread left the JVM when it ended");
        System.out.println("all checks passed");
    }
}
