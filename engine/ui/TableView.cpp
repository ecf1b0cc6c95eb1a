#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/event/Touch.h"

namespace mv {

TableViewCell* TableViewCell::create() {
    return createWith(new TableViewCell());
}

TableView::TableView() = default;
TableView::~TableView() = default;

// The table starts out empty: no cell is requested until reloadData has measured the list.
TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    TableView* t = createWith(new TableView());
    if (!t) return nullptr;
    t->source_ = source;
    t->setViewSize(viewSize);
    return t;
}

bool TableView::init() {
    if (!ClippingPanel::init()) return false;
    container_ = Node::create();
    if (!container_) return false;
    markWidgetPart(container_);
    addChild(container_, 0);
    // dragBegan refuses touches while this is off.
    setTouchEnabled(true);
    return true;
}

void TableView::setViewSize(const Size& size) {
    setContentSize(size);
}

void TableView::setContentSize(const Size& size) {
    ClippingPanel::setContentSize(size);
    // cellStarts_ is empty until the first reload, so before that there is nothing to clamp or
    // fill. Afterwards a new view size changes both the allowed offsets and the cells in view.
    if (container_ && !cellStarts_.empty()) {
        setContentOffset(getContentOffset());
        refreshVisibleCells();
    }
}

void TableView::setDirection(TableViewDirection d) {
    if (d == direction_) return;
    direction_ = d;
    // Nothing is laid out again here. The next reloadData measures along the new axis and, with
    // this flag cleared, begins at that direction's starting end instead of keeping the old
    // offset.
    offsetInitialised_ = false;
}

void TableView::setVerticalFillOrder(TableViewFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (!cellStarts_.empty()) reloadData();
}

void TableView::computeCellPositions() {
    const long n = source_ ? std::max(0L, source_->numberOfCellsInTableView(this)) : 0;
    // Holds one more entry than there are cells: sizes 40 and 60 give 0, 40, 100, the last being
    // the total length. Even an empty list leaves one entry, which marks the table as loaded.
    cellStarts_.assign(1, 0.f);
    cellSizes_.clear();
    const bool vertical = direction_ == TableViewDirection::Vertical;
    float across = 0;
    for (long i = 0; i < n; ++i) {
        Size s = source_->tableCellSizeForIndex(this, i);
        cellSizes_.push_back(s);
        cellStarts_.push_back(cellStarts_.back() + (vertical ? s.height : s.width));
        across = std::max(across, vertical ? s.width : s.height);
    }
    const Size view = getContentSize();
    containerSize_ = vertical ? Size(std::max(view.width, across), cellStarts_.back())
                              : Size(cellStarts_.back(), std::max(view.height, across));
    container_->setContentSize(containerSize_);
}

Vec2 TableView::positionOfCell(long idx) const {
    if (direction_ == TableViewDirection::Horizontal) return Vec2(cellStarts_[idx], 0);
    if (fillOrder_ == TableViewFillOrder::BottomUp) return Vec2(0, cellStarts_[idx]);
    // Top-down order measures from the container's top, using the cell's far end because positions
    // are bottom-left corners. With sizes 40 and 60, cell 0 sits at 100 - 40 = 60 and cell 1 at 0.
    return Vec2(0, containerSize_.height - cellStarts_[idx + 1]);
}

// Vertically this is the offset that shows the top end: a view of 300 over content of 1000 gives
// -700. Content of 100 gives +200, and the maximum is then 200 too, which pins a short list to the
// top. The minimum thus stays at or below the maximum, as std::clamp requires.
Vec2 TableView::minContainerOffset() const {
    const Size view = getContentSize();
    if (direction_ == TableViewDirection::Vertical)
        return Vec2(0, view.height - containerSize_.height);
    return Vec2(std::min(0.f, view.width - containerSize_.width), 0);
}

Vec2 TableView::maxContainerOffset() const {
    const Size view = getContentSize();
    if (direction_ == TableViewDirection::Vertical)
        return Vec2(0, std::max(0.f, view.height - containerSize_.height));
    return Vec2(0, 0);
}

Vec2 TableView::clampOffset(const Vec2& o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // A list shorter than the view sits at its top end (vertical) or its start (horizontal).
    return Vec2(std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y));
}

Vec2 TableView::getContentOffset() const {
    return container_->getPosition();
}

void TableView::setContentOffset(const Vec2& offset, bool allowOutside) {
    container_->setPosition(allowOutside ? offset : clampOffset(offset));
    refreshVisibleCells();
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* c : used_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    TableViewCell* c = free_.back().get();
    // Handed over autoreleased, like a new cell, so the caller may simply add it.
    c->retain();
    c->autorelease();
    free_.pop_back();
    return c;
}

void TableView::recycle(TableViewCell* cell) {
    auto it = std::find(used_.begin(), used_.end(), cell);
    if (it != used_.end()) used_.erase(it);
    // free_ takes its reference before the cell leaves its parent; the other way round, the
    // parent's release could destroy the cell.
    free_.emplace_back(cell);
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
}

void TableView::placeCell(TableViewCell* cell, long idx) {
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setContentSize(cellSizes_[static_cast<size_t>(idx)]);
    cell->setPosition(positionOfCell(idx));
    if (cell->getParent() != container_) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        container_->addChild(cell);
    }
    auto freeIt = std::find_if(free_.begin(), free_.end(),
                               [&](const RefPtr<TableViewCell>& c) { return c.get() == cell; });
    if (freeIt != free_.end()) free_.erase(freeIt);
    if (std::find(used_.begin(), used_.end(), cell) == used_.end()) used_.push_back(cell);
}

void TableView::refreshVisibleCells() {
    if (!source_ || cellSizes_.empty()) {
        while (!used_.empty()) recycle(used_.back());
        return;
    }
    const Size view = getContentSize();
    const Vec2 off = getContentOffset();
    const long n = static_cast<long>(cellSizes_.size());
    auto visible = [&](long i) {
        Vec2 p = positionOfCell(i) + off;
        const Size& s = cellSizes_[i];
        if (direction_ == TableViewDirection::Vertical)
            return p.y < view.height && p.y + s.height > 0;
        return p.x < view.width && p.x + s.width > 0;
    };
    std::vector<TableViewCell*> current = used_;
    for (TableViewCell* c : current)
        if (c->getIdx() < 0 || c->getIdx() >= n || !visible(c->getIdx())) recycle(c);
    for (long i = 0; i < n; ++i) {
        if (!visible(i) || cellAtIndex(i)) continue;
        TableViewCell* c = source_->tableCellAtIndex(this, i);
        placeCell(c, i);
    }
}

void TableView::reloadData() {
    std::vector<TableViewCell*> current = used_;
    for (TableViewCell* c : current) recycle(c);
    computeCellPositions();
    if (!offsetInitialised_) {
        // A fresh list shows its top end (vertical) or its first cell (horizontal).
        offsetInitialised_ = true;
        container_->setPosition(direction_ == TableViewDirection::Vertical ? minContainerOffset()
                                                                           : Vec2(0, 0));
    }
    container_->setPosition(clampOffset(container_->getPosition()));
    if (direction_ == TableViewDirection::Vertical &&
        containerSize_.height <= getContentSize().height)
        container_->setPosition(minContainerOffset());
    refreshVisibleCells();
}

void TableView::updateCellAtIndex(long idx) {
    if (!source_ || idx < 0 || idx >= static_cast<long>(cellSizes_.size())) return;
    TableViewCell* c = cellAtIndex(idx);
    if (!c) return;  // out of view: it is filled afresh when it scrolls in
    // Recycled first, so a data source that calls dequeueCell gets this same cell back, as free_
    // hands out its newest entry.
    recycle(c);
    placeCell(source_->tableCellAtIndex(this, idx), idx);
}

TableViewCell* TableView::cellAtWorldPoint(const Vec2& world) const {
    // Tests the view first, so the clipped part of a cell that reaches past the edge cannot be
    // tapped.
    if (!Widget::hitTest(world)) return nullptr;
    Vec2 p = container_->convertToNodeSpace(world);
    for (TableViewCell* c : used_) {
        const Size& s = cellSizes_[static_cast<size_t>(c->getIdx())];
        Rect r(c->getPosition(), s);
        if (r.containsPoint(p)) return c;
    }
    return nullptr;
}

bool TableView::isDraggingTouch(const Touch* touch) const {
    return touch && touch->getId() == touchId_ && state_ == State::Dragging;
}

bool TableView::dragBegan(Touch* touch) {
    // The same touch may arrive both directly and through a child; the repeat is accepted without
    // resetting the start. A second finger is refused while one is held.
    if (touchId_ == touch->getId()) return true;
    if (touchId_ != -1 || !isTouchEnabled() || !isShownInTree()) return false;
    if (!Widget::hitTest(touch->getLocation())) return false;
    touchId_ = touch->getId();
    byChild_ = false;
    state_ = State::Tracking;
    // Catches the content where it is in mid-spring; dragEnded starts a new spring if it is still
    // past an end.
    bouncing_ = false;
    startLocation_ = lastLocation_ = touch->getLocation();
    startOffset_ = getContentOffset();
    return true;
}

void TableView::dragMoved(Touch* touch) {
    if (touch->getId() != touchId_ || touch->getLocation() == lastLocation_) return;
    const Vec2 prev = lastLocation_;
    lastLocation_ = touch->getLocation();
    const bool vertical = direction_ == TableViewDirection::Vertical;
    const Vec2 fromStart = lastLocation_ - startLocation_;
    if (state_ == State::Tracking &&
        std::fabs(vertical ? fromStart.y : fromStart.x) > kDragThreshold) {
        state_ = State::Dragging;
    }
    if (state_ != State::Dragging) return;
    Vec2 delta = lastLocation_ - prev;
    if (vertical)
        delta.x = 0;
    else
        delta.y = 0;
    Vec2 next = getContentOffset() + delta;
    if (bounce_) {
        // Past an end the content follows at half speed, then springs back on release.
        Vec2 inside = clampOffset(next);
        if (inside != next) next = getContentOffset() + delta * 0.5f;
        setContentOffset(next, true);
    } else {
        setContentOffset(next, false);
    }
}

void TableView::dragEnded(Touch* touch, bool cancelled) {
    if (touch->getId() != touchId_) return;
    touchId_ = -1;
    // Read before the state is reset below. The reset comes before the delegate call, so the
    // delegate finds the table idle.
    const bool tapped = state_ == State::Tracking && !cancelled && !byChild_;
    byChild_ = false;
    state_ = State::Idle;
    // Keeps the table alive if the delegate releases it during the call.
    RefPtr<TableView> keep(this);
    startBounceBack();
    if (tapped && delegate_) {
        TableViewCell* cell = cellAtWorldPoint(touch->getLocation());
        if (cell) delegate_->tableCellTouched(this, cell);
    }
}

void TableView::startBounceBack() {
    Vec2 now = getContentOffset();
    Vec2 target = clampOffset(now);
    if (target == now) return;
    bouncing_ = true;
    bounceFrom_ = now;
    bounceTo_ = target;
    bounceTime_ = 0;
    scheduleUpdate();
}

void TableView::update(float dt) {
    if (!bouncing_) return;
    bounceTime_ += dt;
    float t = std::min(1.f, bounceTime_ / kBounceSeconds);
    // Eases out: halfway through the time, e is 0.75, so the content slows as it arrives.
    float e = 1 - (1 - t) * (1 - t);
    // Positions on the way lie outside the range, so clamping would jump to the end on the first
    // frame.
    setContentOffset(bounceFrom_ + (bounceTo_ - bounceFrom_) * e, true);
    if (t >= 1) {
        bouncing_ = false;
        unscheduleUpdate();
    }
}

bool TableView::onTouchBegan(Touch* touch, TouchEvent*) {
    return dragBegan(touch);
}
void TableView::onTouchMoved(Touch* touch, TouchEvent*) {
    dragMoved(touch);
}
void TableView::onTouchEnded(Touch* touch, TouchEvent*) {
    dragEnded(touch, false);
}
void TableView::onTouchCancelled(Touch* touch, TouchEvent*) {
    dragEnded(touch, true);
}

}  // namespace mv
