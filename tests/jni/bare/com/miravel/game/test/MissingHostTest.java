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
        check(MiravelGame.start(args[0], args[1]), "the game starts");
        waitFor(() -> Game.logged("jni:showInstlStatic false"), "the missing interstitial is logged");
        Game.signIn();
        final int tokens = Game.tokens();

        Game.tapNode("giftBtn");
        waitFor(() -> Game.logged("jni:showVideo false"), "the missing video method is logged");
        check(!Game.logged("jni:showVideo true"), "no video was shown");

        // The game goes on: frames pass, a game starts and plays.
        Game.command("start classic_25");
        waitFor(Game::boardReady, "a game starts after the failures");
        Game.Tile start = Game.nextDark();
        Game.command("tap " + start.x + " " + start.y);
        waitFor(() -> Game.state().get("board").startsWith("3 "), "and is played");
        check(Game.tokens() == tokens, "no reward came without a video");

        MiravelGame.stop();
        check(!Game.threadAlive("miravel-game"), "the game thread left the JVM when it ended");
        System.out.println("all checks passed");
    }
}
