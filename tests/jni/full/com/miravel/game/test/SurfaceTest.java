package com.miravel.game.test;

import static com.miravel.game.test.Game.check;
import static com.miravel.game.test.Game.waitFor;

import com.miravel.game.MiravelActivity;
import com.miravel.game.MiravelGame;
import java.awt.image.BufferedImage;
import java.io.File;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * A Java host plays the whole game through the library, as a phone app does: its GL thread owns
 * an EGL surface and calls the three surface callbacks, its UI thread sends fingers, and the test
 * pulls the sound as an audio thread would.
 *
 * Arguments: the Resources folder, an empty writable folder, and the desktop window's picture of
 * the same first frames (its size is the surface's).
 */
public final class SurfaceTest {
    /** The app's GL thread: a GLSurfaceView calls onDrawFrame on it about 60 times a second. */
    static final ExecutorService gl = Executors.newSingleThreadExecutor(r -> new Thread(r, "GLThread"));
    static final ExecutorService ui = Executors.newSingleThreadExecutor(r -> new Thread(r, "main-ui"));
    static volatile boolean drawing = false;
    static int width, height;

    static <T> T onGl(Callable<T> work) throws Exception { return gl.submit(work).get(); }

    static void frame() throws Exception {
        onGl(() -> {
            MiravelGame.drawFrame();
            return null;
        });
    }

    /** The GL thread draws on its own until stopped, as a continuously rendering view does. */
    static void startDrawing() {
        drawing = true;
        gl.submit(new Runnable() {
            public void run() {
                if (!drawing) return;
                MiravelGame.drawFrame();
                try {
                    Thread.sleep(16);
                } catch (InterruptedException e) {
                    return;
                }
                gl.submit(this);
            }
        });
    }

    static void stopDrawing() throws Exception {
        drawing = false;
        onGl(() -> null);  // the last frame under way is done
    }

    static int[] pixels() throws Exception {
        byte[] rgba = onGl(TestSurface::readPixels);
        int[] out = new int[width * height];
        for (int i = 0; i < out.length; i++) {
            out[i] = ((rgba[i * 4] & 255) << 16) | ((rgba[i * 4 + 1] & 255) << 8) | (rgba[i * 4 + 2] & 255);
        }
        return out;
    }

    static int luma(int rgb) {
        return (((rgb >> 16) & 255) * 299 + ((rgb >> 8) & 255) * 587 + (rgb & 255) * 114) / 1000;
    }

    /** Mean difference of two pictures from a row down, 0 to 255 per channel. */
    static double difference(int[] a, int[] b, int fromRow) {
        long sum = 0;
        for (int i = fromRow * width; i < a.length; i++) {
            for (int shift = 0; shift <= 16; shift += 8) {
                sum += Math.abs(((a[i] >> shift) & 255) - ((b[i] >> shift) & 255));
            }
        }
        return sum / (3.0 * (a.length - fromRow * width));
    }

    /** The surface pixel of a design point. */
    static float[] pixelOf(float x, float y) {
        String[] p = Game.command("pixel " + x + " " + y).split(" ");
        return new float[] {Float.parseFloat(p[0]), Float.parseFloat(p[1])};
    }

    /** Where a node stands once it has stopped moving (a page scrolling in, a ring opening). */
    static float[] pixelOfNode(String path) throws InterruptedException {
        String was = "";
        for (int i = 0; i < 100; i++) {
            String now = Game.command("where " + path);
            if (now.equals(was)) break;
            was = now;
            Thread.sleep(100);
        }
        String[] d = was.split(" ");
        return pixelOf(Float.parseFloat(d[0]), Float.parseFloat(d[1]));
    }

    /** A finger down and up at a surface pixel, from the UI thread. */
    static void touch(float[] at) throws Exception {
        ui.submit(() -> {
            MiravelGame.touchesBegan(new int[] {0}, new float[] {at[0]}, new float[] {at[1]});
            MiravelGame.touchesEnded(new int[] {0}, new float[] {at[0]}, new float[] {at[1]});
        }).get();
    }

    /**
     * Dark tiles draw dark and light ones light, at their centres on the surface: the tiles of its
     * lower half, clear of the score and the rule card.
     */
    static void checkBoardPixels(String when) throws Exception {
        int[] px = pixels();
        int dark = 0, light = 0;
        for (Game.Tile t : Game.tiles()) {
            float[] p = pixelOf(t.x, t.y);
            int x = Math.round(p[0]), y = Math.round(p[1]);
            if (x < 0 || y < height / 2 || x >= width || y >= height || t.tapped) continue;
            int l = luma(px[y * width + x]);
            if (t.dark) {
                check(l < 90, when + ": the dark tile at " + t.column + "," + t.row + " is dark (" + l + ")");
                dark++;
            } else {
                check(l > 150, when + ": the light tile at " + t.column + "," + t.row + " is light (" + l + ")");
                light++;
            }
        }
        check(dark >= 1 && light >= 3, when + ": the board's tiles are on the surface (" + dark
                + " dark, " + light + " light)");
    }

    static boolean shown(String path) { return MiravelGame.command("node " + path).equals("shown"); }

    static boolean loud(short[] block) {
        for (short s : block) {
            if (Math.abs(s) > 30) return true;
        }
        return false;
    }

    public static void main(String[] args) throws Exception {
        BufferedImage reference = javax.imageio.ImageIO.read(new File(args[2]));
        width = reference.getWidth();
        height = reference.getHeight();
        int[] desktop = reference.getRGB(0, 0, width, height, null, 0, width);

        check(onGl(() -> TestSurface.create(width, height)), "an EGL pbuffer surface through Mesa");
        check(MiravelGame.start(args[0], args[1], 48000, 256), "the game starts with a pulled sound");
        onGl(() -> {
            MiravelGame.surfaceCreated();
            MiravelGame.surfaceChanged(width, height);
            return null;
        });
        startDrawing();

        // The first picture: the main page under today's sign-in, as the desktop window shows it
        // after the same number of frames.
        waitFor(() -> Long.parseLong(Game.state().get("frames")) >= 120, "120 frames ran");
        stopDrawing();
        int[] first = pixels();
        double d = difference(first, desktop, 0);
        check(d < 6, "the surface shows what the desktop window shows (mean difference " + d + ")");

        // Play through the touch calls: sign in, Play, then a board's start tile.
        startDrawing();
        Game.signIn();
        final int tokens = Game.tokens();
        waitFor(() -> shown("startBtn"), "Play is shown");
        touch(pixelOfNode("startBtn"));
        waitFor(() -> shown("stage_Classic/Panel"), "a finger on Play goes on to the modes");
        touch(pixelOfNode("stage_Classic/Panel"));
        waitFor(() -> shown("classic_50"), "a finger on Classic opens its variants");
        MiravelGame.backPressed();
        waitFor(() -> !shown("classic_50"), "the back key closes the variants as Escape does");
        touch(pixelOfNode("stage_Classic/Panel"));
        waitFor(() -> shown("classic_50"), "the variants again");
        touch(pixelOfNode("classic_50"));
        waitFor(Game::boardReady, "a finger on a variant readies its board");
        stopDrawing();
        frame();
        checkBoardPixels("the ready board");

        // The start tile's note: silent before, sounding in the first block pulled after the
        // frame that took the finger.
        short[] block = new short[256 * 2];
        for (int i = 0; i < 4000; i++) {  // what the clicks so far left ringing
            MiravelGame.renderAudio(block);
            if (!loud(block)) break;
        }
        check(!loud(block), "nothing sounds before the tap");
        Game.Tile start = Game.nextDark();
        touch(pixelOf(start.x, start.y));
        frame();
        check(MiravelGame.renderAudio(block) == 256, "the audio thread gets the 256 frames it asked for");
        check(loud(block), "the note's first samples are in the first block after the tap");
        check(Game.state().get("board").startsWith("3 "), "the finger started the game");

        // Drop the surface mid-game, as an app sent to the background and back does, once the
        // board has come to rest after its first row.
        for (int i = 0; i < 30; i++) {
            Thread.sleep(17);
            frame();
        }
        int[] before = pixels();
        onGl(() -> {
            TestSurface.create(width, height);
            MiravelGame.surfaceCreated();
            MiravelGame.surfaceChanged(width, height);
            MiravelGame.drawFrame();
            return null;
        });
        int[] after = pixels();
        // Below the score, whose clock runs on: the board alone.
        double moved = difference(before, after, height / 4);
        check(moved < 0.5, "the next frame on the new surface is the same board (mean difference "
                + moved + ")");
        checkBoardPixels("the board after the surface came back");

        // Paused without a surface: frames go back to the game's own thread; nothing is lost.
        MiravelGame.pause();
        onGl(() -> {
            MiravelGame.surfaceDestroyed();
            TestSurface.destroy();
            return null;
        });
        MiravelGame.resume();
        check(onGl(() -> TestSurface.create(width, height)), "a surface again after the pause");
        onGl(() -> {
            MiravelGame.surfaceCreated();
            MiravelGame.surfaceChanged(width, height);
            return null;
        });
        startDrawing();
        check(Game.tokens() >= tokens, "no token lost across the pause");

        // Lose a Relay (which offers a continue) by a light tile, through fingers, and take the
        // host's rewarded continue.
        MiravelActivity.answerVideosWithReward = false;
        Game.command("start relay_10");
        waitFor(Game::boardReady, "a Relay board is ready");
        Game.Tile relayStart = Game.nextDark();
        touch(pixelOf(relayStart.x, relayStart.y));
        waitFor(() -> Game.nextDark().row > relayStart.row, "a finger on the start tile");
        Game.Tile next = Game.nextDark();
        Game.Tile wrong = null;
        for (Game.Tile t : Game.tiles()) {
            if (t.row == next.row && !t.dark) wrong = t;
        }
        touch(pixelOf(wrong.x, wrong.y));
        waitFor(() -> Game.hasScreen(700), "the lost game offers its dialog");
        MiravelActivity.continueGame("video watched");
        waitFor(() -> !Game.hasScreen(700), "the continue closes the dialog");
        waitFor(() -> Game.state().get("board").startsWith("4 "), "the board waits for its new start");

        stopDrawing();
        MiravelGame.stop();
        frame();  // after the end: nothing to draw, nothing breaks
        onGl(() -> {
            TestSurface.destroy();
            return null;
        });
        gl.shutdown();
        ui.shutdown();
        System.out.println("all checks passed");
    }
}
