/*
 * Takes the visible size once, at init; scaling and turning still go about the layer's middle.
 */
#include "engine/scene/Layer.h"

#include "engine/platform/Director.h"

namespace mv {

Layer* Layer::create() {
    return createWith(new Layer());
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace mv
