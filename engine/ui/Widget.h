#pragma once
// The base of every touchable widget: a node that can claim touches, tell a tap from a press
// that slid away, and report both to its owner.
//
// Touch state machine of a widget (one finger at a time):
//
//   | state   | input     | condition                                         | next    | reports |
//   |---------|-----------|---------------------------------------------------|---------|------------------|
//   | Idle    | began     | touch-enabled, enabled, shown, point on the widget | Pressed | Began |
//   | Idle    | began     | otherwise                                         | Idle    | nothing
//   (not claimed) | | Pressed | moved     | point on the widget and no scroll view above has   |
//   Pressed | Moved (highlight on)  | |         |           | started dragging |         | | |
//   Pressed | moved     | otherwise                                         | Pressed | Moved
//   (highlight off) | | Pressed | ended     | highlighted                                       |
//   Idle    | Ended, then click | | Pressed | ended     | not highlighted | Idle    | Cancelled |
//   | Pressed | cancelled | -                                                 | Idle    | Cancelled
//   |
//
// "On the widget" means inside its content rectangle and inside every scroll view (page view,
// table view) that holds it. A swallowing widget hides the touch from what lies behind it; the
// scroll views it sits in still hear it, so a swipe that starts on a button still turns a page.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/scene/Node.h"

namespace mv {

class SingleTouchListener;
class Touch;
class TouchEvent;

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchPhase phase)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    const char* kindName() const override { return "Widget"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a claimed touch is not seen by listeners behind this widget.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled widget takes no touches (a button shows its disabled picture).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // A press that is not a touch (a keyboard's Enter or Escape): what a tap that ended on the
    // widget reports, Ended and then click. Nothing when the widget is disabled, not touchable
    // or hidden. True when it clicked.
    bool performClick();

    // Whether a world point is on the widget (content rectangle and enclosing scroll views).
    virtual bool hitTest(const Vec2& worldPoint) const;

    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    void onEnter() override;
    void onExit() override;

    // For scroll views: a touch that a child widget claimed is shown to them too.
    virtual void childTouchBegan(Touch* touch) {}
    virtual void childTouchMoved(Touch* touch) {}
    virtual void childTouchEnded(Touch* touch) {}
    virtual void childTouchCancelled(Touch* touch) {}
    // Whether this widget is a scroll view that limits where its children can be touched.
    virtual bool clipsChildTouches() const { return false; }
    // Whether this scroll view has turned the touch into a drag (children lose their press).
    virtual bool isDraggingTouch(const Touch* touch) const { return false; }

protected:
    Widget();
    ~Widget() override;
    bool init() override;

    virtual void onHighlightChanged(bool highlighted) {}
    void setHighlighted(bool highlighted);

    virtual bool onTouchBegan(Touch* touch, TouchEvent* event);
    virtual void onTouchMoved(Touch* touch, TouchEvent* event);
    virtual void onTouchEnded(Touch* touch, TouchEvent* event);
    virtual void onTouchCancelled(Touch* touch, TouchEvent* event);

    void report(TouchPhase phase);
    // Whether every ancestor is visible (a hidden panel hides its buttons from touches).
    bool isShownInTree() const;
    // Enclosing widgets that scroll, nearest first.
    std::vector<Widget*> scrollAncestors() const;

private:
    void updateListener();

    RefPtr<SingleTouchListener> listener_;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool highlighted_ = false;
    int activeTouch_ = -1;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
};

// Nodes a widget makes for itself (its pictures, its title) carry this mark, so a walk over a
// screen's named nodes can tell them from the layout's own nodes.
bool isWidgetPart(const Node* node);
void markWidgetPart(Node* node);

}  // namespace mv
