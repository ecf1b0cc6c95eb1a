/*
 * Turns raw touches into highlight changes, touch reports and clicks. Each widget owns one
 * listener, made in init, registered while the widget is in the running scene and forwarding to
 * the virtual onTouch methods. activeTouch_ holds the id of the claimed finger, or -1 when idle,
 * and the later phases ignore other ids. Enclosing scroll views are told of the claimed touch too,
 * and one that is dragging it takes the tap away.
 */
#include "engine/ui/Widget.h"

#include "engine/event/Touch.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/event/TouchListener.h"
#include "engine/platform/Director.h"

namespace mv {

namespace {
// Only the address matters, as a unique tag; the value is not read.
int widgetPartMark;
}

bool isWidgetPart(const Node* node) {
    return node && node->getUserData() == &widgetPartMark;
}
void markWidgetPart(Node* node) {
    // The mark takes the node's user data, so storing something else there later removes it.
    if (node) node->setUserData(&widgetPartMark);
}

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Widget::~Widget() {
    // The listener's lambdas hold a bare pointer to this widget, so the dispatcher must let go of
    // it before the widget is gone.
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getTouchDispatcher()->removeListener(listener_.get());
}

Widget* Widget::create() {
    return createWith(new Widget());
}

bool Widget::init() {
    if (!Node::init()) return false;
    SingleTouchListener* l = SingleTouchListener::create();
    if (!l) return false;
    listener_ = l;
    l->onTouchBegan = [this](Touch* t, TouchEvent* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, TouchEvent* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, TouchEvent* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, TouchEvent* e) { onTouchCancelled(t, e); };
    updateListener();
    return true;
}

void Widget::updateListener() {
    // Before init there is no listener. The setters still store their flags, and init applies
    // them.
    if (!listener_) return;
    listener_->setSwallowTouches(swallow_);
    listener_->setEnabled(touchEnabled_);
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    updateListener();
}

void Widget::setEnabled(bool enabled) {
    // The listener stays as it is; the flag is read when a touch begins, so a press already
    // claimed runs on to its end.
    enabled_ = enabled;
}

void Widget::onEnter() {
    Node::onEnter();
    if (listener_ && !listener_->isRegistered())
        Director::getInstance()->getTouchDispatcher()->addListenerWithSceneGraphPriority(
            listener_.get(), this);
}

void Widget::onExit() {
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getTouchDispatcher()->removeListener(listener_.get());
    // Forgets the finger, so its later move or end is ignored and a new press can be claimed after
    // the widget enters again.
    activeTouch_ = -1;
    if (highlighted_) setHighlighted(false);
    Node::onExit();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onHighlightChanged(highlighted);
}

bool Widget::isShownInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

std::vector<Widget*> Widget::scrollAncestors() const {
    std::vector<Widget*> out;
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->clipsChildTouches()) out.push_back(w);
    }
    return out;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    // A background takes touches where it is drawn: over the whole view.
    const Vec2 p = fillsView()
                       ? Director::getInstance()->getViewStretch().inverse().apply(worldPoint)
                       : worldPoint;
    if (!Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(p))) return false;
    for (Widget* clip : scrollAncestors()) {
        const Size& cs = clip->getContentSize();
        if (!Rect(0, 0, cs.width, cs.height).containsPoint(clip->convertToNodeSpace(worldPoint)))
            return false;
    }
    return true;
}

bool Widget::performClick() {
    if (!touchEnabled_ || !enabled_ || !isShownInTree()) return false;
    // A handler may drop the last other reference to the widget, so this one keeps it alive until
    // the method returns.
    RefPtr<Widget> keep(this);
    report(TouchPhase::Ended);
    if (clickCallback_) {
        // Runs a copy, since a handler that sets a new click callback would otherwise destroy the
        // function being executed.
        ClickCallback cb = clickCallback_;
        cb(this);
    }
    return true;
}

void Widget::report(TouchPhase phase) {
    if (touchCallback_) {
        TouchCallback cb = touchCallback_;  // the handler may replace itself
        cb(this, phase);
    }
}

bool Widget::onTouchBegan(Touch* touch, TouchEvent*) {
    // A second finger is refused while one is held, and the hit test, which walks the ancestors,
    // comes last.
    if (!touchEnabled_ || !enabled_ || activeTouch_ != -1 || !isShownInTree() ||
        !hitTest(touch->getLocation()))
        return false;
    RefPtr<Widget> keep(this);
    activeTouch_ = touch->getId();
    touchBegan_ = touchMoved_ = touch->getLocation();
    for (Widget* s : scrollAncestors()) s->childTouchBegan(touch);
    setHighlighted(true);
    report(TouchPhase::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, TouchEvent*) {
    if (touch->getId() != activeTouch_) return;
    RefPtr<Widget> keep(this);
    touchMoved_ = touch->getLocation();
    auto scrolls = scrollAncestors();
    // The scroll views hear the move before being asked about dragging, so a move that starts a
    // drag drops the highlight at once.
    for (Widget* s : scrolls) s->childTouchMoved(touch);
    bool on = hitTest(touchMoved_);
    for (Widget* s : scrolls)
        if (s->isDraggingTouch(touch)) on = false;
    setHighlighted(on);
    report(TouchPhase::Moved);
}

void Widget::onTouchEnded(Touch* touch, TouchEvent*) {
    if (touch->getId() != activeTouch_) return;
    RefPtr<Widget> keep(this);
    touchEnded_ = touch->getLocation();
    auto scrolls = scrollAncestors();
    // Decided afresh from the end point, so a finger that slid off and came back still clicks.
    // Dragging is asked before childTouchEnded, while the scroll views have not yet been told that
    // the touch is over.
    bool on = hitTest(touchEnded_);
    for (Widget* s : scrolls)
        if (s->isDraggingTouch(touch)) on = false;
    // The press is closed before any handler runs, so handlers find the widget idle and no longer
    // highlighted.
    activeTouch_ = -1;
    setHighlighted(false);
    for (Widget* s : scrolls) s->childTouchEnded(touch);
    if (on) {
        report(TouchPhase::Ended);
        if (clickCallback_) {
            ClickCallback cb = clickCallback_;
            cb(this);
        }
    } else {
        report(TouchPhase::Cancelled);
    }
}

void Widget::onTouchCancelled(Touch* touch, TouchEvent*) {
    if (touch->getId() != activeTouch_) return;
    RefPtr<Widget> keep(this);
    activeTouch_ = -1;
    setHighlighted(false);
    for (Widget* s : scrollAncestors()) s->childTouchCancelled(touch);
    report(TouchPhase::Cancelled);
}

}  // namespace mv
