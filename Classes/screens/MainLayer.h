#pragma once
// The main scene's layer: the menus live on it. For now a plain background.

#include "engine/scene/Layer.h"

namespace mv {
class Scene;
}

class MainLayer : public mv::Layer {
public:
    static mv::Scene* createScene();
    static MainLayer* create();
    const char* kindName() const override { return "MainLayer"; }

protected:
    MainLayer() = default;
    bool init() override;
};
