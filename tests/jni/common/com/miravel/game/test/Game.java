package com.miravel.game.test;

import com.miravel.game.MiravelGame;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.BooleanSupplier;

/** What the host tests share: commands to the game, its state, and checks that end the run. */
final class Game {
    private static final StringBuilder log = new StringBuilder();

    private Game() {}

    static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("FAILED: " + what);
            System.err.println("log so far:\n" + log);
            System.exit(1);
        }
        System.out.println("ok: " + what);
    }

    /** Waits for a condition the game reaches in its own time; the limit only ends a hung run. */
    static void waitFor(BooleanSupplier condition, String what) throws InterruptedException {
        long end = System.nanoTime() + 30_000_000_000L;
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > end) check(false, what + " (never happened)");
            Thread.sleep(20);
        }
        check(true, what);
    }

    static String command(String line) {
        String answer = MiravelGame.command(line);
        if (answer.startsWith("error: ")) check(false, line + ": " + answer);
        return answer;
    }

    /** Taps a node once the scene showing it is on screen. */
    static void tapNode(String path) throws InterruptedException {
        waitFor(() -> MiravelGame.command("node " + path).equals("shown"), path + " is shown");
        command("tap-node " + path);
    }

    /** Today's sign-in, which opens over the main page, signed and its reward popup gone. */
    static void signIn() throws InterruptedException {
        tapNode("day_sign/ok_btn");
        waitFor(() -> !hasScreen(900) && !hasScreen(600), "the sign-in and its popup are gone");
    }

    /** "state" as a map of its lines: first word to the rest. */
    static Map<String, String> state() {
        Map<String, String> out = new HashMap<>();
        for (String line : command("state").split("\n")) {
            int space = line.indexOf(' ');
            if (space < 0) out.put(line, "");
            else out.put(line.substring(0, space), line.substring(space + 1));
        }
        return out;
    }

    /** A board ready for its start tile, on screen after the scene change. */
    static boolean boardReady() {
        Map<String, String> s = state();
        return "4 0".equals(s.get("board")) && "0".equals(s.get("transition"));
    }

    static int tokens() { return Integer.parseInt(state().get("tokens")); }

    static int task2() { return Integer.parseInt(state().get("task2")); }

    static boolean hasScreen(int key) {
        for (String k : state().getOrDefault("screens", "").trim().split(" ")) {
            if (k.equals(Integer.toString(key))) return true;
        }
        return false;
    }

    /** Every log line so far (kept here, as "log" hands each line out once). */
    static String log() {
        log.append(MiravelGame.command("log"));
        return log.toString();
    }

    static boolean logged(String line) {
        for (String l : log().split("\n")) {
            if (l.equals(line)) return true;
        }
        return false;
    }

    static long count(String line) {
        long n = 0;
        for (String l : log().split("\n")) {
            if (l.equals(line)) n++;
        }
        return n;
    }

    /** A tile of "tiles": column, row, dark, tapped, centre x and y. */
    static final class Tile {
        int column, row;
        boolean dark, tapped;
        float x, y;
    }

    static List<Tile> tiles() {
        List<Tile> out = new ArrayList<>();
        for (String line : command("tiles").split("\n")) {
            if (line.isEmpty()) continue;
            String[] f = line.split(" ");
            Tile t = new Tile();
            t.column = Integer.parseInt(f[0]);
            t.row = Integer.parseInt(f[1]);
            t.dark = f[2].equals("1");
            t.tapped = f[3].equals("1");
            t.x = Float.parseFloat(f[4]);
            t.y = Float.parseFloat(f[5]);
            out.add(t);
        }
        return out;
    }

    /** The lowest dark tile still to tap: the row the player is on. */
    static Tile nextDark() {
        Tile best = null;
        for (Tile t : tiles()) {
            if (t.dark && !t.tapped && (best == null || t.row < best.row)) best = t;
        }
        return best;
    }

    static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) return true;
        }
        return false;
    }
}
