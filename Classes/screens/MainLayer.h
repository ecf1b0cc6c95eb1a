#pragma once
// The main scene's only layer. It holds the main scene's panel (page view, dots, top bar, token
// badge) and, when the player comes back from a game, the result page on top of it.

#include "engine/scene/Layer.h"

namespace mv {
class Scene;
}

class MainLayer : public mv::Layer {
public:
    static mv::Scene* createScene();
    static MainLayer* create();
    ~MainLayer() override;
    const char* kindName() const override { return "MainLayer"; }

    // "POST_SHOW_AD_FOR_BACK": an interstitial half a second later.
    void showAd(mv::Ref* sender);

    void onEnter() override;
    void onExit() override;

protected:
    MainLayer();
    bool init() override;
};
