#include "DesktopHost.h"

#include <cstdio>
#include <string>
#include <thread>

#include "common/GameDefines.h"
#include "controller/GameController.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/event/TouchListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "framework/UIManage.h"

namespace desktop {
namespace {

constexpr int kOverlayZ = 100000;  // above every screen of the game
const char kOverlayName[] = "desktop_video";

// The host calls back from its own thread; the bridge queues the call onto the game thread.
void callBackFromHostThread(const char* entry) {
#ifdef __EMSCRIPTEN__
    // A page has no second thread; the bridge queues the call all the same.
    mv::HostBridge::getInstance().callEntryPoint(entry, "");
#else
    std::thread host([entry] { mv::HostBridge::getInstance().callEntryPoint(entry, ""); });
    host.join();
#endif
}

// While a lost game waits in its dialog, a watched video continues it; otherwise it pays.
const char* entryForWatchedVideo() {
    return UIManage::getInstance()->getUI(GAME_UI_OVER_DIALOG * 100) ? "continueGame" : "reward";
}

void showVideo() {
    mv::Scene* scene = mv::Director::getInstance()->getTargetScene();
    if (!scene) return;
    if (scene->getChildByName(kOverlayName)) return;  // one video at a time

    const mv::Size screen = mv::Director::getInstance()->getVisibleSize();
    mv::ColorLayer* overlay = mv::ColorLayer::create(mv::Color4B(20, 22, 38, 255));
    overlay->setName(kOverlayName);
    overlay->setContentSize(screen);
    overlay->setCascadeColorEnabled(false);  // the fill colour is not a tint for the texts

    // The video holds the screen: nothing below hears a touch while it plays.
    mv::SingleTouchListener* blocker = mv::SingleTouchListener::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](mv::Touch*, mv::TouchEvent*) { return true; };
    mv::Director::getInstance()->getTouchDispatcher()->addListenerWithSceneGraphPriority(blocker,
                                                                                         overlay);

    const std::string title = GameController::getInstance()->getTidForKey("watch_video");
    mv::Label* caption = mv::Label::createWithTTF(title, mv::Label::defaultFontFile(), 90.f);
    mv::Label* countdown = mv::Label::createWithTTF("3", mv::Label::defaultFontFile(), 220.f);
    for (mv::Label* label : {caption, countdown}) {
        if (label) label->setTextColor(mv::Color4B(255, 255, 255, 255));
    }
    if (caption) {
        caption->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        caption->setPosition(mv::Vec2(screen.width / 2, screen.height * 0.58f));
        overlay->addChild(caption);
    }
    if (countdown) {
        countdown->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        countdown->setPosition(mv::Vec2(screen.width / 2, screen.height * 0.45f));
        overlay->addChild(countdown);
    }

    auto tick = [countdown](int left) {
        return mv::CallFunc::create([countdown, left] {
            if (countdown) countdown->setString(std::to_string(left));
        });
    };
    const float step = kVideoSeconds / 3.f;
    overlay->runAction(
        mv::Sequence::create(mv::DelayTime::create(step), tick(2), mv::DelayTime::create(step),
                             tick(1), mv::DelayTime::create(step), mv::CallFunc::create([] {
                                 const char* entry = entryForWatchedVideo();
                                 mv::log("desktop host: video watched, calling %s", entry);
                                 callBackFromHostThread(entry);
                             }),
                             mv::RemoveSelf::create()));
    scene->addChild(overlay, kOverlayZ);
}

}  // namespace

void registerDesktopHost() {
    mv::HostBridge& bridge = mv::HostBridge::getInstance();
    auto skipped = [](const char* what) {
        return [what](const std::vector<int64_t>&) {
            mv::log("desktop host: no %s on the desktop", what);
        };
    };
    bridge.registerMethod("showBannerStatic", "()V", skipped("banner"));
    bridge.registerMethod("hideBannerStatic", "()V", skipped("banner"));
    // No interstitial and no store page here: the game asks, finds neither, and shows no
    // "More games" or review button.
    bridge.registerMethod("showVideoStatic", "(I)V",
                          [](const std::vector<int64_t>&) { showVideo(); });
}

}  // namespace desktop
