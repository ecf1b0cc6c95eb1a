/*
 * Carries out actions of zero duration. The inherited advance finishes on its first call and calls
 * update with 1, where the effect takes place; the progress value is ignored.
 */
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace mv {

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc(std::move(fn));
    a->autorelease();
    return a;
}
void CallFunc::update(float) {
    // An empty function is accepted and does nothing.
    if (fn_) {
        // A copy: the function may stop this very action and release it.
        std::function<void()> fn = fn_;
        fn();
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf(cleanup);
    a->autorelease();
    return a;
}
void RemoveSelf::update(float) {
    // Last use of the members on purpose-neutral ground: removal may stop this action, so nothing
    // is read after it.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& p) {
    auto* a = new Place(p);
    a->autorelease();
    return a;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

}  // namespace mv
