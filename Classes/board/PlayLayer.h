#pragma once
// The one layer of the play scene: the play background with its particles, and the board made
// for the chosen game's mode. The board is laid out when the layer enters the scene, not when it
// is created, so a board never starts under a running fade.

#include "engine/scene/Layer.h"

namespace mv {
class Scene;
}

class GameContext;

class PlayLayer : public mv::Layer {
public:
    // A new scene holding a new play layer, which the controller then knows as the current one.
    static mv::Scene* createScene();
    static PlayLayer* create();

    // The board of the running game; null when the game's mode has no board.
    GameContext* getContext() const { return boardContext; }

    void onEnter() override;
    const char* kindName() const override { return "PlayLayer"; }

protected:
    PlayLayer() = default;
    ~PlayLayer() override;
    bool init() override;

private:
    GameContext* boardContext = nullptr;  // a child of this layer, which owns it
};
