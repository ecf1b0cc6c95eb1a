/*
 * Classifies the Director's target scene by its direct children: the first PlayLayer or MainLayer
 * met decides, and a missing scene gives "none".
 */
#include "screens/SceneName.h"

#include "board/PlayLayer.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "screens/MainLayer.h"

const char* runningSceneName() {
    mv::Scene* scene = mv::Director::getInstance()->getTargetScene();
    if (!scene) return "none";
    for (mv::Node* child : scene->getChildren()) {
        if (dynamic_cast<PlayLayer*>(child)) return "play";
        if (dynamic_cast<MainLayer*>(child)) return "main";
    }
    return "none";
}
