#pragma once
// The token badge: the player's balance with a coin, a red dot while a free gift is ready, and a
// tap that opens the free-gift screen. The main scene keeps one in its top bar; the reward popup
// places its own copy and counts it up while the coins fly in.

#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
class Text;
}  // namespace mv

class NODE_Token : public UI_Base {
public:
    static NODE_Token* create();
    ~NODE_Token() override;

    bool init() override;
    void initUI() override;
    // The balance and the gift dot as they are now.
    void updateUI() override;

    // "POST_UPDATE_TOKEN": the balance changed.
    void updateToken(mv::Ref* sender);
    // "POST_UPDATE_DOT": something to collect may have appeared or gone.
    void updateDot(mv::Ref* sender);
    // Shows a number without looking at the balance (an intermediate count of a reward).
    void setToken(int value);

protected:
    NODE_Token();

private:
    mv::Button* tokenButton = nullptr;
    mv::Text* numText = nullptr;
    mv::Node* dotImage = nullptr;
};
