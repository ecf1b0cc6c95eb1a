#pragma once
// A full-screen container: the size of the visible area, positioned by its bottom-left corner.

#include "engine/scene/Node.h"

namespace mv {

class Layer : public Node {
public:
    static Layer* create();
    const char* kindName() const override { return "Layer"; }

protected:
    bool init() override;
};

}  // namespace mv
