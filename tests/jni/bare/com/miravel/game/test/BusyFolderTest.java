package com.miravel.game.test;

import static com.miravel.game.test.Game.check;

import com.miravel.game.MiravelGame;
import java.io.File;
import java.util.Arrays;

/**
 * Another process holds the writable folder's lock (run-host-test takes it first, as a running
 * game does): the library refuses to start and writes nothing into the folder.
 *
 * Arguments: the Resources folder and a writable folder whose lock is held.
 */
public final class BusyFolderTest {
    public static void main(String[] args) throws Exception {
        check(!MiravelGame.start(args[0], args[1], 0, 0), "the game does not start on a folder in use");
        String[] files = new File(args[1]).list();
        Arrays.sort(files);
        check(Arrays.equals(files, new String[] {"miravel.lock"}),
            "nothing but the lock file is in the folder: " + Arrays.toString(files));
        System.out.println("all checks passed");
    }
}
