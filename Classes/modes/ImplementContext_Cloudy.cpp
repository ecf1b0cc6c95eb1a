#include "modes/ImplementContext_Cloudy.h"

#include <vector>

#include "board/BoardFactory.h"
#include "engine/action/Actions.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

namespace {

// Above the block layer; the in-game screen is the play layer's and stays above the board.
constexpr int kCloudZ = 100;

}  // namespace

void registerBoard_ImplementContext_Cloudy() {
    BoardFactory::add("Cloudy", &createBoardOf<ImplementContext_Cloudy>);
}

ImplementContext_Cloudy* ImplementContext_Cloudy::create(const std::string& gameId) {
    return createBoard<ImplementContext_Cloudy>(gameId);
}

bool ImplementContext_Cloudy::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    cloud = mv::Sprite::create(kCloudFile);
    if (!cloud) return true;  // a missing picture leaves a clear sky; the game still plays
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    const float x = window.width / 2;
    cloud->setName(kCloudName);
    cloud->setPosition(x, 0.f);
    std::vector<mv::FiniteTimeAction*> legs;
    for (const Leg& leg : kRoute)
        legs.push_back(mv::MoveTo::create(leg.seconds, mv::Vec2(x, leg.height * window.height)));
    cloud->runAction(mv::RepeatForever::create(mv::Sequence::createFromList(legs)));
    addChild(cloud, kCloudZ);
    return true;
}
