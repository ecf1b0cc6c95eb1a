#include "collection/UI_RewardGet.h"

#include <cmath>
#include <new>
#include <string>

#include "collection/NODE_Token.h"
#include "controller/AccessOptions.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/action/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr int kCloseTag = 601;
constexpr int kSkippableTag = 602;
const char kCoinFrame[] = "res/images/image_reward.png";

mv::Size screenSize() {
    return mv::Director::getInstance()->getVisibleSize();
}

common_function* fn() {
    return common_function::instance();
}

}  // namespace

UI_RewardGet* UI_RewardGet::create() {
    return createScreen(new (std::nothrow) UI_RewardGet());
}

bool UI_RewardGet::init() {
    if (!UI_Base::init("ui/RewardGetUI.csb")) return false;
    setName("reward_get");
    initUI();
    return true;
}

void UI_RewardGet::initUI() {
    boxNode = rootNode->getChildByName("box_node");
    bannerPanel = rootNode->getChildByName("Panel");
    // The dimmed screen behind the card: a tap on it brings the coins home at once, as Escape
    // does; not in the first moment, so that the second tap of a double tap on the button that
    // gave the reward does not cut the celebration short.
    if (auto* backdrop = dynamic_cast<mv::Widget*>(bannerPanel)) {
        backdrop->addClickEventListener([this](mv::Ref*) {
            if (skippable) pressBackKey();
        });
    }
    tokenNum = boxNode ? dynamic_cast<mv::Text*>(boxNode->getChildByName("token_num")) : nullptr;

    const mv::Size size = screenSize();
    tokenNode = NODE_Token::create();
    if (tokenNode) {
        tokenNode->setName("reward_token");
        tokenNode->setPosition(mv::Vec2(30, size.height - 90));
        addChild(tokenNode);
    }
    coins = mv::Node::create();
    coins->setName("coins");
    addChild(coins);
    buildCoins();
    GameController::getInstance()->playSoundEffect("reward.wav", false);
}

void UI_RewardGet::buildCoins() {
    coins->removeAllChildrenWithCleanup(true);
    coinCount = fn()->randomFrom(10, 15);
    arrivedCount = 0;
    nextCoin = 1;
    elapsed = 0;
    const mv::Size size = screenSize();
    for (int i = 1; i <= coinCount; ++i) {
        mv::Sprite* coin = mv::Sprite::createWithSpriteFrameName(kCoinFrame);
        // A missing frame still gives an empty sprite. A tag without a node would never report an
        // arrival, and the flight could then end only through the stall timer.
        if (!coin) coin = mv::Sprite::create();
        coin->setName("coin_" + std::to_string(i));
        coin->setPosition(mv::Vec2(size.width / 2, size.height / 2 + 50));
        coin->setOpacity(0);
        coins->addChild(coin, 0, i);
    }
}

void UI_RewardGet::setShowBox(bool show) {
    showBox = show;
    if (boxNode) boxNode->setVisible(show);
    if (bannerPanel) bannerPanel->setVisible(show);
}

void UI_RewardGet::setToken(int amount) {
    GameController* game = GameController::getInstance();
    if (flying || getActionByTag(kCloseTag)) {
        // A new reward while the last one is still flying in: new coins from the new balance.
        stopActionByTag(kCloseTag);
        buildCoins();
        game->playSoundEffect("reward.wav", false);
    }
    ++flight;
    flying = true;
    skippable = false;
    stopActionByTag(kSkippableTag);
    mv::Action* allowSkip = mv::Sequence::create(
        mv::DelayTime::create(kTapSkipsAfter), mv::CallFunc::create([this] { skippable = true; }));
    allowSkip->setTag(kSkippableTag);
    runAction(allowSkip);
    rewardAmount = amount;
    shownTokens = game->getToken() - amount;
    if (tokenNode) tokenNode->setToken(shownTokens);
    if (tokenNum) tokenNum->setString("\u00d7" + std::to_string(amount));
    elapsed = 0;
    if (access_options::calmMotion()) {
        showCalmly();
        return;
    }
    scheduleUpdate();
}

void UI_RewardGet::showCalmly() {
    coins->removeAllChildrenWithCleanup(true);
    arrivedCount = coinCount;
    flying = false;
    unscheduleUpdate();
    shownTokens = GameController::getInstance()->getToken();
    if (tokenNode) tokenNode->setToken(shownTokens);
    GameController::getInstance()->playSoundEffect("add_token.wav", false);
    const unsigned done = flight;
    mv::Action* close =
        mv::Sequence::create(mv::DelayTime::create(kCalmHold),
                             mv::CallFunc::create([this, done] { closeAfterFlight(done); }));
    close->setTag(kCloseTag);
    runAction(close);
}

void UI_RewardGet::update(float dt) {
    if (!flying) return;
    // The badge also hears the balance and dot notifications that come with a reward; while
    // the coins fly in it shows their count, not the balance they are flying towards.
    if (tokenNode) tokenNode->setToken(shownTokens);
    // Each launch sets this back to zero, so at most one coin leaves per frame, and after the last
    // launch it measures the wait since then. A coin's actions take at most 0.4 + 0.02 + 0.7 +
    // 0.999 + 0.7 = 2.819 seconds, well inside the 5 second stall limit.
    elapsed += dt;
    if (nextCoin <= coinCount && elapsed > kLaunchInterval) {
        elapsed = 0;
        launchCoin(nextCoin);
        ++nextCoin;
    }
    if (arrivedCount >= coinCount) {
        flying = false;
        unscheduleUpdate();
        const unsigned done = flight;
        mv::Action* close =
            mv::Sequence::create(mv::DelayTime::create(kCloseDelay),
                                 mv::CallFunc::create([this, done] { closeAfterFlight(done); }));
        close->setTag(kCloseTag);
        runAction(close);
    } else if (elapsed > kStallSeconds) {
        // Every coin is out and none has come home for a long time: do not stay for ever.
        flying = false;
        unscheduleUpdate();
        closeAfterFlight(flight);
    }
}

void UI_RewardGet::launchCoin(int tag) {
    mv::Node* coin = coins->getChildByTag(tag);
    if (!coin) return;
    const mv::Size size = screenSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    common_function* f = fn();

    // The bounce point lies on a half circle around the middle of the width, a quarter of the way
    // up. With 12 coins the step is 30 degrees and k runs from 1 to 6, giving 30 to 180 degrees,
    // so the sine never pulls a coin below that quarter; r keeps x within the screen width.
    const int step = 360 / coinCount;
    const int k = f->randomFrom(1, coinCount / 2);
    const int r = f->randomFrom(0, width / 2);
    const double angle = k * step * M_PI / 180.0;
    const mv::Vec2 target(static_cast<float>(std::cos(angle) * r + width / 2.0),
                          static_cast<float>(std::sin(angle) * r + height / 4.0));
    const float jumpHeight = static_cast<float>(f->randomFrom(0, width / 3));
    const int jumps = f->randomFrom(1, 3);
    const float linger = static_cast<float>(f->randomFrom(0, 999)) / 1000.f;
    GameController::getInstance()->playSoundEffect("add_token.wav", false);

    const unsigned ofFlight = flight;
    coin->runAction(mv::Sequence::create(
        mv::DelayTime::create(0.4f), mv::FadeIn::create(0.02f),
        mv::JumpTo::create(0.7f, target, jumpHeight, jumps), mv::DelayTime::create(linger),
        mv::Spawn::create(mv::MoveTo::create(0.7f, mv::Vec2(80.f, size.height - 80.f)),
                          mv::ScaleTo::create(0.7f, 0.6f)),
        mv::CallFunc::create([this, tag, ofFlight] { coinArrived(tag, ofFlight); }),
        mv::RemoveSelf::create()));
}

void UI_RewardGet::coinArrived(int tag, unsigned flightOfCoin) {
    if (flightOfCoin != flight) return;
    // Integer shares lose the remainder, so the coin with the highest tag carries it: 50 tokens
    // over 12 coins give 4 each and 6 for coin 12. Coins linger for random times, so that one need
    // not land last.
    int share = rewardAmount / coinCount;
    if (tag == coinCount) share += rewardAmount % coinCount;
    shownTokens += share;
    ++arrivedCount;
    // Every third coin sounds like a good tap.
    if (arrivedCount % 3 == 0) GameController::getInstance()->playPianoSount();
    // The last coin brings the badge to the balance itself, whatever happened meanwhile.
    if (arrivedCount >= coinCount) shownTokens = GameController::getInstance()->getToken();
    if (tokenNode) tokenNode->setToken(shownTokens);
}

bool UI_RewardGet::pressBackKey() {
    if (UIManage::getInstance()->getUI(GAME_UI_REWARD_GET * 100) != this) return false;
    flying = false;
    unscheduleUpdate();
    stopActionByTag(kCloseTag);
    ++flight;  // the coins still in the air arrive nowhere
    shownTokens = GameController::getInstance()->getToken();
    closeAfterFlight(flight);
    return true;
}

void UI_RewardGet::closeAfterFlight(unsigned flightToClose) {
    if (flightToClose != flight) return;
    // Only the popup that is registered now may close it; one already on its way out may not.
    UIManage* manager = UIManage::getInstance();
    if (manager->getUI(GAME_UI_REWARD_GET * 100) != this) return;
    // Keeps the popup alive until this method returns, even if closing drops the other references
    // to it.
    mv::RefPtr<UI_RewardGet> keep(this);
    if (tokenNode) tokenNode->setToken(GameController::getInstance()->getToken());
    manager->closeUI(GAME_UI_REWARD_GET, 0);
}
