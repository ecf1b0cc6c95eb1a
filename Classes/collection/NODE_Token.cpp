/*
 * Shows the token balance and the free-gift dot, and keeps them current through two notifications.
 * The constructor subscribes and the destructor unsubscribes, while initUI finds the pieces that
 * the handlers write to. Both handlers read GameController afresh instead of using the sender.
 */
#include "collection/NODE_Token.h"

#include <new>
#include <string>

#include "controller/GameController.h"
#include "engine/event/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

NODE_Token* NODE_Token::create() {
    return createScreen(new (std::nothrow) NODE_Token());
}

NODE_Token::NODE_Token() {
    auto* centre = mv::NotificationCenter::getInstance();
    centre->addObserver(this, POST_UPDATE_TOKEN, [this](mv::Ref* sender) { updateToken(sender); });
    centre->addObserver(this, POST_UPDATE_DOT, [this](mv::Ref* sender) { updateDot(sender); });
}

NODE_Token::~NODE_Token() {
    // The observers' callbacks capture a bare this, so they must be gone before the object is.
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool NODE_Token::init() {
    if (!UI_Base::init("ui/TokenBtn.csb")) return false;
    setName("token_badge");
    // Always at the top: on a taller screen it moves up with the screen's top edge.
    setViewEdge(ViewEdge::Top);
    initUI();
    return true;
}

void NODE_Token::initUI() {
    tokenButton = seek<mv::Button>("btn_token");
    numText = seek<mv::Text>("num");
    dotImage = seekNode("dot_image");
    if (tokenButton) {
        tokenButton->addClickEventListener([](mv::Ref*) {
            UIManage::getInstance()->showUI(GAME_UI_REWARD, true);
            GameController::getInstance()->playSoundForClick();
        });
    }
}

void NODE_Token::updateUI() {
    auto* game = GameController::getInstance();
    setToken(game->getToken());
    if (dotImage) dotImage->setVisible(game->hasFreeGift());
}

void NODE_Token::updateToken(mv::Ref*) {
    setToken(GameController::getInstance()->getToken());
}

// Refreshes the balance along with the dot, so it also replaces an intermediate count shown
// through setToken.
void NODE_Token::updateDot(mv::Ref*) {
    updateUI();
}

// Before initUI, or in a layout without "num", numText is null and the call changes nothing.
void NODE_Token::setToken(int value) {
    if (numText) numText->setString(std::to_string(value));
}
