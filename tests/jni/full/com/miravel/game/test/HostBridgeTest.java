package com.miravel.game.test;

import static com.miravel.game.test.Game.check;
import static com.miravel.game.test.Game.waitFor;

import com.miravel.game.MiravelActivity;
import com.miravel.game.MiravelGame;

/**
 * A Java host loads libmiravel.so and plays the part of the phone app: rewarded videos pay
 * tokens and continue a lost game, whatever thread the host answers on.
 *
 * Arguments: the Resources folder and an empty writable folder.
 */
public final class HostBridgeTest {
    public static void main(String[] args) throws Exception {
        // Paid before the game is up (a video the app finished while the game was starting):
        // it waits for the game instead of being lost.
        MiravelActivity.reward("early");
        check(MiravelGame.command("state").isEmpty(), "no answers before the game runs");

        check(MiravelGame.start(args[0], args[1], 0, 0), "the game starts");
        check(!MiravelGame.start(args[0], args[1], 0, 0), "a second start is refused");
        check(Game.threadAlive("miravel-game"),
              "the game thread is known to the JVM once it called the host");
        check(MiravelActivity.interstitials.get() == 1, "start-up asked for an interstitial");
        check(MiravelActivity.lastCallerThread.equals("miravel-game"),
              "host methods are called on the game thread, attached under its name");

        waitFor(() -> Game.logged("jni:reward true"), "the early reward arrives");
        check(Game.tokens() == 600, "the early reward paid 500 tokens on top of the first 100");
        check(Game.task2() == 1, "task 2 advanced once");

        // A video button: the host is asked for a video and answers from its own thread.
        Game.signIn();
        final int signedIn = Game.tokens();
        Game.tapNode("giftBtn");
        waitFor(() -> MiravelActivity.videos.get() == 1, "the video button asked the host");
        check(MiravelActivity.lastVideoKind == 1, "the video is of kind 1");
        check(Game.logged("jni:showVideo true"), "the video call is logged");
        waitFor(() -> Game.count("jni:reward true") == 2, "the watched video pays");
        check(Game.tokens() == signedIn + 500, "exactly 500 more tokens");
        check(Game.task2() == 2, "task 2 advanced once more");

        // A MIDI file the host hands over becomes one of the player's songs, once.
        String midi = args[0] + "/../tests/fixtures/midi/twinkle.mid";
        String id = MiravelGame.importSong(midi);
        check(id.matches("own_[0-9a-f]{8}"), "a MIDI file is imported as an own song: " + id);
        check(MiravelGame.importSong(midi).equals(id), "the same file again is the same song");
        check(MiravelGame.importSong(args[1]).isEmpty(), "a folder is no song");
        check(Game.log().contains("import: " + midi + " is the song " + id),
              "the import is logged");
        check(new java.io.File(args[1], "own_song_" + id.substring(4) + ".json").isFile(),
              "the song is stored in the writable folder");

        // A lost game waits in its dialog; the host's continue resumes it.
        MiravelActivity.answerVideosWithReward = false;
        Game.command("start relay_10");
        waitFor(Game::boardReady, "a relay board is ready");
        Game.Tile start = Game.nextDark();
        Game.command("tap " + start.x + " " + start.y);
        waitFor(() -> Game.nextDark().row > start.row, "the start tile is tapped");
        Game.Tile next = Game.nextDark();
        Game.Tile wrong = null;
        for (Game.Tile t : Game.tiles()) {
            if (t.row == next.row && !t.dark) wrong = t;
        }
        Game.command("tap " + wrong.x + " " + wrong.y);
        waitFor(() -> Game.hasScreen(700), "the lost game offers its dialog");
        final int tokensBefore = Game.tokens();

        Thread host = new Thread(() -> MiravelActivity.continueGame("video watched"), "ad-service");
        host.start();
        host.join();
        waitFor(() -> !Game.hasScreen(700), "the continue closes the dialog");
        check(Game.logged("jni:continueGame true"), "the continue is logged");
        waitFor(() -> Game.state().get("board").startsWith("4 "),
                "the board waits for its new start tile");
        check(Game.tokens() == tokensBefore, "a video continue costs nothing");
        check(Game.task2() == 2, "task 2 stays finished after its two videos");

        // Once more, with no lost game waiting: nothing happens.
        MiravelActivity.continueGame("late");
        waitFor(() -> Game.logged("continueGame 2 ignored: no failed game waits for that continue"),
                "a continue with no lost game is ignored");
        check(Game.state().get("board").startsWith("4 "), "the board still waits for its start");

        MiravelGame.stop();
        check(MiravelGame.command("state").isEmpty(), "no answers after the game ended");
        check(!Game.threadAlive("miravel-game"), "the game thread left the JVM when it ended");
        MiravelActivity.reward("after the end");  // dropped with a log line, never a crash
        MiravelGame.stop();  // twice is harmless
        System.out.println("all checks passed");
    }
}
