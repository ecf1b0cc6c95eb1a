#pragma once
// Advertisements shown by the host that embeds the game (banner, interstitial, rewarded video).
// Each operation calls one static host method by name; when the host has no such method the
// failure is logged and the game goes on without the advertisement.

class AdviewAd {
public:
    virtual ~AdviewAd() = default;

    static void showBanner();
    static void hideBanner();
    static void requestInstl();
    static void showInstl();
    // kind 1 is the only kind the game asks for: a video that pays tokens when watched.
    static void showVideo(int kind);
    static void requestVideo() {}
    // The game's page in the host's store, where the player can leave a review.
    static void toStore();

    // What the host can do, so that a screen shows no button the host cannot follow: "More
    // games" (an interstitial of the host's other games) and the review in the store.
    static bool canShowMoreGames();
    static bool canOpenStore();
};
