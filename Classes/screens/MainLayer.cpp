#include "screens/MainLayer.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"

mv::Scene* MainLayer::createScene() {
    mv::Scene* scene = mv::Scene::create();
    if (scene == nullptr) return nullptr;
    if (MainLayer* layer = MainLayer::create()) scene->addChild(layer);
    return scene;
}

MainLayer* MainLayer::create() { return createWith(new MainLayer()); }

bool MainLayer::init() {
    if (!mv::Layer::init()) return false;
    mv::Size size = mv::Director::getInstance()->getVisibleSize();
    if (mv::ColorLayer* background =
            mv::ColorLayer::create(mv::Color4B(250, 250, 250, 255), size.width, size.height)) {
        addChild(background, -1, "main_background");
    }
    mv::log("MainLayer init");
    return true;
}
