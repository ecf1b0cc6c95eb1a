#pragma once
// The root of what is on screen. A scene covers the visible area and places it from its
// bottom-left corner.

#include "engine/scene/Node.h"

namespace mv {

class Scene : public Node {
public:
    static Scene* create();
    const char* kindName() const override { return "Scene"; }

protected:
    bool init() override;
};

}  // namespace mv
