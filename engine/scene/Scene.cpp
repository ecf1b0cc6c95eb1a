/*
 * Builds a scene as large as the Director's visible area, positioned without regard to its middle
 * anchor.
 */
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace mv {

Scene* Scene::create() {
    return createWith(new Scene());
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace mv
