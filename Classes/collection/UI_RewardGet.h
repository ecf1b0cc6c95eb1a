#pragma once
// The popup that celebrates every token reward: 10 to 15 coins burst out of the middle of the
// screen, bounce, and fly into the popup's own token badge, whose number counts up from the
// balance before the reward to the balance after it. Gifts and videos also show the open box
// with the amount. The popup closes by itself once every coin has landed.
//
// A second reward while the popup is open starts the flight again from the new balance, with
// new coins; whatever the first flight still had pending (coins, the close) is dropped, so the
// badge always ends at the real balance and an old flight never closes the popup of a new one.

#include "framework/UIManage.h"
#include "framework/UI_Base.h"

namespace mv {
class Node;
class Text;
}  // namespace mv
class NODE_Token;

class UI_RewardGet : public UI_Base, public UIRewardGetControl {
public:
    static constexpr float kLaunchInterval = 0.05f;
    static constexpr float kCloseDelay = 0.5f;
    static constexpr float kStallSeconds = 5.0f;
    // Under calm motion no coins fly: the badge shows the new balance at once and the popup
    // stays this long, so the amount can be read, before it closes.
    static constexpr float kCalmHold = 1.0f;
    // A tap on the dimmed screen cuts the flight short once the popup has been up this long.
    static constexpr float kTapSkipsAfter = 0.5f;

    static UI_RewardGet* create();

    bool init() override;
    // Builds the badge and the coins and plays the reward sound.
    void initUI() override;
    void updateUI() override {}
    // Launches the coins one after another and closes the popup once all have landed.
    void update(float dt) override;

    void setShowBox(bool show) override;
    // The reward has been added already: the badge starts at the balance before it.
    void setToken(int amount) override;
    // Escape while the coins fly: they are all home at once and the popup closes.
    bool pressBackKey() override;

    int getCoinCount() const { return coinCount; }
    int getArrivedCount() const { return arrivedCount; }
    int getShownTokens() const { return shownTokens; }
    NODE_Token* getTokenNode() const { return tokenNode; }

protected:
    UI_RewardGet() = default;

private:
    void buildCoins();
    void launchCoin(int tag);
    void coinArrived(int tag, unsigned flightOfCoin);
    void closeAfterFlight(unsigned flightToClose);
    // The calm reward: the balance at once, one coin sound, the close after kCalmHold.
    void showCalmly();

    int coinCount = 0;
    int arrivedCount = 0;
    int nextCoin = 1;
    bool showBox = false;
    NODE_Token* tokenNode = nullptr;
    int rewardAmount = 0;
    int shownTokens = 0;
    double elapsed = 0;

    mv::Node* coins = nullptr;  // holds the coins of the current flight, tags 1 ... coinCount
    mv::Node* boxNode = nullptr;
    mv::Node* bannerPanel = nullptr;
    mv::Text* tokenNum = nullptr;
    unsigned flight = 0;  // moves on with every reward shown
    bool flying = false;  // a reward has been given and its coins are not all home
    bool skippable = false;
};
