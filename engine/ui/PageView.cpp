/*
 * Lays pages side by side in one container node and slides that container horizontally to show one
 * of them. Touch handlers feed dragBegan(), dragMoved() and dragEnded(), which take state_ from
 * Idle through Tracking to Dragging. A release or scrollToPage() calls startScroll(), and update()
 * then moves the container until it arrives, returns to Idle and reports Turning. current_,
 * touchId_ and the container's position are shared by all these paths.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/event/Touch.h"

namespace mv {

PageView::PageView() = default;

PageView* PageView::create() {
    return createWith(new PageView());
}

bool PageView::init() {
    if (!ClippingPanel::init()) return false;
    container_ = Node::create();
    if (!container_) return false;
    markWidgetPart(container_);
    addChild(container_, 0);
    setTouchEnabled(true);
    return true;
}

float PageView::offsetForPage(int index) const {
    // Later pages need the container further left: with a width of 300, page 2 is shown at x -600.
    return -static_cast<float>(index) * getContentSize().width;
}

void PageView::layoutPages() {
    const float w = getContentSize().width;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Node* p = pages_[i];
        // A position refers to the anchor point, so its scaled offset is added to put the page's
        // corner at the slot's corner. With w 300, page 1 with its anchor at 150 and scale 1 goes
        // to x 450.
        Vec2 a = p->getAnchorPointInPoints();
        p->setPosition(static_cast<float>(i) * w + a.x * p->getScaleX(), a.y * p->getScaleY());
    }
    // During a drag or a scroll the container is left alone; resetting it would make the view jump
    // under the finger.
    if (!scrolling_ && state_ != State::Dragging)
        container_->setPosition(offsetForPage(current_), 0);
}

void PageView::setContentSize(const Size& size) {
    ClippingPanel::setContentSize(size);
    if (container_) {
        container_->setContentSize(size);
        layoutPages();
    }
}

void PageView::addPage(Node* page) {
    insertPage(page, static_cast<int>(pages_.size()));
}

void PageView::insertPage(Node* page, int index) {
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    index = std::clamp(index, 0, static_cast<int>(pages_.size()));
    pages_.insert(pages_.begin() + index, page);
    container_->addChild(page);
    layoutPages();
}

void PageView::removePage(Node* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    container_->removeChild(page);
    // With three pages and current_ at 2, removing one gives 1. Removing the last page gives 0,
    // not -1.
    if (current_ >= static_cast<int>(pages_.size()))
        current_ = std::max(0, static_cast<int>(pages_.size()) - 1);
    layoutPages();
}

void PageView::removeAllPages() {
    for (Node* p : pages_) container_->removeChild(p);
    pages_.clear();
    current_ = 0;
    layoutPages();
}

void PageView::setCurrentPageIndex(int index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
    // Stops a running scroll without a Turning event, since update() returns at once when
    // scrolling_ is false.
    scrolling_ = false;
    if (state_ == State::Scrolling) state_ = State::Idle;
    container_->setPosition(offsetForPage(current_), 0);
}

void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    startScroll(std::clamp(index, 0, static_cast<int>(pages_.size()) - 1));
}

void PageView::startScroll(int index) {
    // Takes the target index at the start, so current_ already names the new page while the
    // container is still moving.
    current_ = index;
    scrollFrom_ = container_->getPositionX();
    scrollTo_ = offsetForPage(index);
    scrollTime_ = 0;
    scrolling_ = true;
    state_ = State::Scrolling;
    scheduleUpdate();
}

void PageView::update(float dt) {
    if (!scrolling_) return;
    scrollTime_ += dt;
    // Capped at 1 so that a long frame cannot carry the container past its target.
    float t = std::min(1.f, scrollTime_ / kScrollSeconds);
    // Slows down toward the end: at half the time (t 0.5) three quarters of the way is done.
    float e = 1 - (1 - t) * (1 - t);
    container_->setPositionX(scrollFrom_ + (scrollTo_ - scrollFrom_) * e);
    if (t >= 1) {
        scrolling_ = false;
        state_ = State::Idle;
        unscheduleUpdate();
        if (eventCallback_) {
            // The callback may release this view or replace eventCallback_, so a reference and a
            // copy are held until it returns. State is already Idle by then, so it may also start
            // a new scroll.
            RefPtr<PageView> keep(this);
            EventCallback cb = eventCallback_;
            cb(this, PageViewEvent::Turning);
        }
    }
}

bool PageView::isDraggingTouch(const Touch* touch) const {
    return touch && touch->getId() == touchId_ &&
           std::fabs(touch->getLocation().x - startX_) > kDragThreshold;
}

bool PageView::dragBegan(Touch* touch) {
    if (touchId_ == touch->getId()) return true;  // heard already through a child
    // A touchId_ of -1 means no finger is followed; while one is, a second finger is refused.
    if (touchId_ != -1 || !isTouchEnabled() || !isShownInTree()) return false;
    if (!Widget::hitTest(touch->getLocation())) return false;
    touchId_ = touch->getId();
    if (scrolling_) {
        // Caught mid-way: it stays where the finger stopped it.
        scrolling_ = false;
        unscheduleUpdate();
    }
    state_ = State::Tracking;
    startX_ = touch->getLocation().x;
    startOffset_ = container_->getPositionX();
    lastLocation_ = touch->getLocation();
    return true;
}

void PageView::dragMoved(Touch* touch) {
    if (touch->getId() != touchId_ || touch->getLocation() == lastLocation_) return;
    lastLocation_ = touch->getLocation();
    const float d = lastLocation_.x - startX_;
    // Once Dragging, the state holds until release, even if the finger comes back within the
    // threshold.
    if (state_ == State::Tracking && std::fabs(d) > kDragThreshold) state_ = State::Dragging;
    if (state_ != State::Dragging) return;
    const float w = getContentSize().width;
    // The container may be pulled a third of a page past either end: three pages of width 300
    // allow x from -700 to 100.
    const float lo = offsetForPage(std::max(0, static_cast<int>(pages_.size()) - 1)) - w / 3;
    const float hi = w / 3;
    container_->setPositionX(std::clamp(startOffset_ + d, lo, hi));
}

void PageView::dragEnded(Touch* touch, bool cancelled) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    const float d = touch->getLocation().x - startX_;
    const bool dragged = state_ == State::Dragging;
    state_ = State::Idle;
    if (pages_.empty()) return;
    int target = current_;
    if (dragged && !cancelled) {
        const float turn = getContentSize().width * kTurnShare;
        // Moving left (negative d) goes to the next page. One drag turns at most one page, and the
        // clamp below keeps the first and last page in place.
        if (d <= -turn)
            target = current_ + 1;
        else if (d >= turn)
            target = current_ - 1;
        target = std::clamp(target, 0, static_cast<int>(pages_.size()) - 1);
    }
    // A tap on a resting view starts no scroll and so sends no event. A tap that caught a scroll
    // mid-way finds the container off its place and sends it on to current_.
    if (dragged || container_->getPositionX() != offsetForPage(target)) startScroll(target);
}

bool PageView::onTouchBegan(Touch* touch, TouchEvent*) {
    return dragBegan(touch);
}
void PageView::onTouchMoved(Touch* touch, TouchEvent*) {
    dragMoved(touch);
}
void PageView::onTouchEnded(Touch* touch, TouchEvent*) {
    dragEnded(touch, false);
}
void PageView::onTouchCancelled(Touch* touch, TouchEvent*) {
    // A cancelled drag never turns the page; it glides back to current_.
    dragEnded(touch, true);
}

}  // namespace mv
