package com.miravel.game;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * A stand-in for the host app's activity: the five static advertising methods the game calls,
 * and the two native methods it calls back. A watched video is answered from a thread of its
 * own, as an advertising service does.
 */
public final class MiravelActivity {
    public static final AtomicInteger banners = new AtomicInteger();
    public static final AtomicInteger interstitials = new AtomicInteger();
    public static final AtomicInteger videos = new AtomicInteger();
    public static volatile int lastVideoKind = -1;
    public static volatile String lastCallerThread = "";
    public static volatile boolean answerVideosWithReward = true;

    static {
        System.loadLibrary("miravel");  // as the app's activity does
    }

    private MiravelActivity() {}

    public static native void reward(String info);

    public static native void continueGame(String info);

    public static void showBannerStatic() {
        banners.incrementAndGet();
        lastCallerThread = Thread.currentThread().getName();
    }

    public static void hideBannerStatic() {
        banners.incrementAndGet();
        lastCallerThread = Thread.currentThread().getName();
    }

    public static void requestInstlStatic() {
        interstitials.incrementAndGet();
        lastCallerThread = Thread.currentThread().getName();
    }

    public static void showInstlStatic() {
        interstitials.incrementAndGet();
        lastCallerThread = Thread.currentThread().getName();
    }

    public static void showVideoStatic(int kind) {
        lastVideoKind = kind;
        lastCallerThread = Thread.currentThread().getName();
        videos.incrementAndGet();
        if (!answerVideosWithReward) return;
        Thread service = new Thread(() -> {
            try {
                Thread.sleep(50);  // the video plays
            } catch (InterruptedException e) {
                return;
            }
            reward("video watched");
        }, "ad-service");
        service.start();
    }
}
