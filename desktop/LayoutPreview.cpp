/*
 * Builds a scene from one layout file, starts its animations and makes it the running scene,
 * reporting failure only when the layout has no root.
 */
#include "LayoutPreview.h"

#include "controller/GameController.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/UIManage.h"

namespace desktop {

bool showLayoutPreview(const std::string& file, std::string& error) {
    mv::LoadedLayout layout = mv::LayoutLoader::load(file);
    // This check comes before any scene is built or replaced, so a failed load leaves the running
    // screen as it was.
    if (!layout.root) {
        error = "cannot use the layout '" + file + "' (see the log)";
        return false;
    }
    mv::Scene* scene = mv::Scene::create();
    // The background is optional: without it the layout is still shown.
    if (mv::Sprite* background = mv::Sprite::create("res/images/game_bg.png")) {
        background->setAnchorPoint(mv::Vec2(0, 0));
        scene->addChild(background);
    }
    mv::fitToScreen(layout.root);
    GameController::getInstance()->updateLanguage(layout.root);
    scene->addChild(layout.root);

    mv::Timeline* timeline = layout.timeline;
    layout.root->runAction(timeline);
    const bool hasIdle = timeline->hasAnimation("idel");
    timeline->setLastFrameCallback([timeline, hasIdle] {
        timeline->clearLastFrameCallback();
        if (hasIdle) timeline->play("idel", true);
    });
    // With "show" present it plays once and the callback above moves on to "idel"; with only
    // "idel" the loop starts at once; with neither, no animation is started.
    if (timeline->hasAnimation("show")) {
        timeline->play("show", false);
    } else if (hasIdle) {
        timeline->play("idel", true);
    }

    UIManage::getInstance()->cleanAllUI();
    mv::Director::getInstance()->replaceScene(scene);
    return true;
}

}  // namespace desktop
