#pragma once
// A scrolling list of cells that a data source supplies on demand. Only the cells in view
// exist in the tree; a cell that scrolls out is kept for reuse (`dequeueCell`). Vertical lists
// fill bottom-up by default: index 0 is the lowest cell, and a fresh list shows its top end.
// Horizontal lists start with index 0 at the left.
//
// Touch state machine (d = distance of the finger from where it went down, along the axis):
//
//   | state    | input     | condition                 | next     | effect |
//   |----------|-----------|---------------------------|----------|-------------------------------------|
//   | Idle     | began     | point inside the view     | Tracking | remembers the start | | Idle |
//   began     | outside                   | Idle     | not claimed                         | |
//   Tracking | moved     | abs(d) <= drag threshold  | Tracking | nothing moves | | Tracking |
//   moved     | abs(d) > drag threshold   | Dragging | content follows the finger          | |
//   Dragging | moved     | -                         | Dragging | follows; past an end only with
//   bounce (at half speed) | | Tracking | ended     | a cell under the point    | Idle     |
//   delegate: cell touched (unless a widget in the cell took the touch) | | Tracking | ended     |
//   no cell there             | Idle     | nothing                             | | Dragging | ended
//   | -                         | Idle     | no cell touched; past an end it springs back | | any
//   | cancelled | -                         | Idle     | springs back if past an end         |

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/ClippingPanel.h"

namespace mv {

class TableView;

// A row (or column) of a table view; the table gives it the size the data source asked for.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    const char* kindName() const override { return "TableViewCell"; }
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }

protected:
    TableViewCell() = default;

private:
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) = 0;
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

enum class TableViewDirection { Vertical, Horizontal };
enum class TableViewFillOrder { TopDown, BottomUp };

class TableView : public ClippingPanel {
public:
    static constexpr float kDragThreshold = 20.f;
    static constexpr float kBounceSeconds = 0.2f;

    // The data source is not retained (it is normally the screen that holds the table).
    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    const char* kindName() const override { return "TableView"; }

    void setDataSource(TableViewDataSource* source) { source_ = source; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    void setDirection(TableViewDirection d);
    TableViewDirection getDirection() const { return direction_; }
    void setVerticalFillOrder(TableViewFillOrder order);
    TableViewFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setBounceable(bool bounce) { bounce_ = bounce; }
    bool isBounceable() const { return bounce_; }
    void setViewSize(const Size& size);
    Size getViewSize() const { return getContentSize(); }

    // Asks the data source again for everything; the scroll position stays where it can.
    void reloadData();
    // Asks the data source again for one cell, if it is in view.
    void updateCellAtIndex(long idx);
    // A cell that left the view, for the data source to fill again; null when there is none.
    TableViewCell* dequeueCell();
    // The cell in view with that index, or null.
    TableViewCell* cellAtIndex(long idx) const;
    const std::vector<TableViewCell*>& getCellsInView() const { return used_; }
    size_t getFreeCellCount() const { return free_.size(); }

    // The scrolled node's position in the view: (0, 0) shows the start of the content at the
    // view's bottom-left. Clamped unless allowOutside.
    void setContentOffset(const Vec2& offset, bool allowOutside = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    Node* getContainer() const { return container_; }
    Size getContainerSize() const { return containerSize_; }

    void setContentSize(const Size& size) override;
    void update(float dt) override;

    // A touch a widget inside a cell took may still drag the list, but a tap on that widget is
    // the widget's, not a touch of its cell.
    void childTouchBegan(Touch* touch) override {
        if (dragBegan(touch)) byChild_ = true;
    }
    void childTouchMoved(Touch* touch) override { dragMoved(touch); }
    void childTouchEnded(Touch* touch) override { dragEnded(touch, false); }
    void childTouchCancelled(Touch* touch) override { dragEnded(touch, true); }
    bool clipsChildTouches() const override { return true; }
    bool isDraggingTouch(const Touch* touch) const override;

protected:
    TableView();
    ~TableView() override;
    bool init() override;
    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;

private:
    enum class State { Idle, Tracking, Dragging };
    bool dragBegan(Touch* touch);
    void dragMoved(Touch* touch);
    void dragEnded(Touch* touch, bool cancelled);
    void computeCellPositions();
    Vec2 positionOfCell(long idx) const;
    void refreshVisibleCells();
    void recycle(TableViewCell* cell);
    void placeCell(TableViewCell* cell, long idx);
    void startBounceBack();
    Vec2 clampOffset(const Vec2& offset) const;
    TableViewCell* cellAtWorldPoint(const Vec2& world) const;

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Node* container_ = nullptr;
    TableViewDirection direction_ = TableViewDirection::Vertical;
    TableViewFillOrder fillOrder_ = TableViewFillOrder::BottomUp;
    bool bounce_ = true;
    bool offsetInitialised_ = false;
    std::vector<float> cellStarts_;  // along the axis, in content order, plus the end
    std::vector<Size> cellSizes_;
    Size containerSize_;
    std::vector<TableViewCell*> used_;  // in the container
    std::vector<RefPtr<TableViewCell>> free_;
    State state_ = State::Idle;
    int touchId_ = -1;
    bool byChild_ = false;
    Vec2 startLocation_;
    Vec2 startOffset_;
    Vec2 lastLocation_;
    bool bouncing_ = false;
    Vec2 bounceFrom_, bounceTo_;
    float bounceTime_ = 0;
};

}  // namespace mv
