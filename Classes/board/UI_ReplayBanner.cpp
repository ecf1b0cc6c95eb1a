#include "board/UI_ReplayBanner.h"

#include <new>

#include "controller/GameController.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace {

bool inside(const mv::Node* node, const mv::Vec2& worldPoint) {
    if (!node || !node->isVisible()) return false;
    const mv::Vec2 p = node->convertToNodeSpace(worldPoint);
    const mv::Size& size = node->getContentSize();
    return p.x >= 0.f && p.y >= 0.f && p.x <= size.width && p.y <= size.height;
}

}  // namespace

UI_ReplayBanner* UI_ReplayBanner::create() {
    return createScreen(new (std::nothrow) UI_ReplayBanner());
}

bool UI_ReplayBanner::init() {
    if (!UI_Base::init(kLayoutFile)) return false;
    setName("replay_banner");
    initUI();
    return true;
}

void UI_ReplayBanner::initUI() {
    // The banner is no screen of the manager's: it takes its language pass here.
    GameController::getInstance()->updateLanguage(this);
    fastButton = seekNode("fast_btn");
    exitButton = seekNode("exit_btn");
    showFast(false);
}

void UI_ReplayBanner::showFast(bool fast) {
    // The plate lights up while the replay runs fast; the grey one shows it runs at its pace.
    if (mv::Node* on = seekNode("fast_on")) on->setVisible(fast);
    if (mv::Node* off = seekNode("fast_off")) off->setVisible(!fast);
}

UI_ReplayBanner::Part UI_ReplayBanner::partAt(const mv::Vec2& worldPoint) const {
    if (!isVisible()) return Part::None;
    if (inside(fastButton, worldPoint)) return Part::Fast;
    if (inside(exitButton, worldPoint)) return Part::Exit;
    return Part::None;
}
