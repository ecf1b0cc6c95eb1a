#pragma once
// Cloudy: a cloud drifts up and down over the board and hides the tiles behind it. It follows a
// fixed route of six moves (8.3 s a round, starting at the bottom edge), from the moment the
// board is made, before the first tap and after the end too. The cloud is only a picture:
// touches go through it to the tiles. A light tile fails the game.

#include "board/MoveContext.h"

namespace mv {
class Sprite;
}

class ImplementContext_Cloudy : public MoveContext {
public:
    static constexpr const char* kCloudFile = "res/images/cloud.png";
    // The name of the cloud on the board.
    static constexpr const char* kCloudName = "cloud";

    // One leg of the route: the height to reach, as a share of the window height, and the time.
    struct Leg {
        float height;
        float seconds;
    };
    static constexpr int kLegs = 6;
    static constexpr Leg kRoute[kLegs] = {{0.5f, 1.1f}, {1.0f, 1.3f}, {0.2f, 1.7f},
                                          {0.9f, 1.4f}, {0.3f, 1.0f}, {1.0f, 1.8f}};

    static ImplementContext_Cloudy* create(const std::string& gameId);

    bool init(const std::string& gameId) override;

    mv::Sprite* getCloud() const { return cloud; }

    const char* kindName() const override { return "ImplementContext_Cloudy"; }

protected:
    ImplementContext_Cloudy() = default;
    friend class KeyfallContext;

    mv::Sprite* cloud = nullptr;  // child of the board
};

void registerBoard_ImplementContext_Cloudy();
