#pragma once
// Horizontal pages, one view wide each, turned by a swipe or by the program.
//
// Touch state machine (d = the finger's horizontal distance from where it went down; the page
// view hears touches its children claimed too, so a swipe may start on a button):
//
//   | state     | input   | condition                  | next      | effect |
//   |-----------|---------|----------------------------|-----------|---------------------------------|
//   | Idle      | began   | point inside the view      | Tracking  | remembers the start | | Idle
//   | began   | outside                    | Idle      | not claimed                     | |
//   Tracking  | moved   | abs(d) <= drag threshold   | Tracking  | nothing moves | | Tracking  |
//   moved   | abs(d) > drag threshold    | Dragging  | pages follow the finger         | | Dragging
//   | moved   | -                          | Dragging  | pages follow the finger; children lose
//   their press while abs(d) > threshold | | Tracking  | ended   | -                          |
//   Idle      | nothing (a tap on a page)       | | Dragging  | ended   | abs(d) >= turn distance
//   | Scrolling | to the next page in the swipe's direction (if there is one) | | Dragging  | ended
//   | abs(d) < turn distance     | Scrolling | back to the current page        | | any       |
//   cancelled | -                        | Scrolling | back to the current page        | |
//   Scrolling | frames  | arrived                    | Idle      | page-turned event |
//
// A new touch during Scrolling stops the scroll where it is and starts Tracking.

#include <functional>
#include <vector>

#include "engine/ui/ClippingPanel.h"

namespace mv {

enum class PageViewDirection { Horizontal };
enum class PageViewEvent { Turning };

class PageView : public ClippingPanel {
public:
    using EventCallback = std::function<void(Ref* sender, PageViewEvent event)>;

    static constexpr float kDragThreshold = 20.f;
    // A swipe of this share of the view's width turns the page.
    static constexpr float kTurnShare = 0.15f;
    static constexpr float kScrollSeconds = 0.25f;

    static PageView* create();
    const char* kindName() const override { return "PageView"; }

    void setDirection(PageViewDirection d) { direction_ = d; }
    PageViewDirection getDirection() const { return direction_; }

    // Pages are panels (or any node) laid side by side, each one the view's size.
    void addPage(Node* page);
    void insertPage(Node* page, int index);
    void removePage(Node* page);
    void removeAllPages();
    const std::vector<Node*>& getPages() const { return pages_; }
    size_t getPageCount() const { return pages_.size(); }
    // The node that holds the pages (scrolls with them).
    Node* getInnerContainer() const { return container_; }
    Size getInnerContainerSize() const { return getContentSize(); }

    // Index of the page shown (or being scrolled to). 0 with no pages.
    int getCurrentPageIndex() const { return current_; }
    // Shows the page at once; clamped to the pages there are. No event.
    void setCurrentPageIndex(int index);
    // Scrolls to the page over kScrollSeconds; the page-turned event follows.
    void scrollToPage(int index);
    bool isScrolling() const { return scrolling_; }

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void setContentSize(const Size& size) override;
    void update(float dt) override;

    void childTouchBegan(Touch* touch) override { dragBegan(touch); }
    void childTouchMoved(Touch* touch) override { dragMoved(touch); }
    void childTouchEnded(Touch* touch) override { dragEnded(touch, false); }
    void childTouchCancelled(Touch* touch) override { dragEnded(touch, true); }
    bool clipsChildTouches() const override { return true; }
    bool isDraggingTouch(const Touch* touch) const override;

protected:
    PageView();
    bool init() override;
    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;

private:
    enum class State { Idle, Tracking, Dragging, Scrolling };
    bool dragBegan(Touch* touch);
    void dragMoved(Touch* touch);
    void dragEnded(Touch* touch, bool cancelled);
    void layoutPages();
    void startScroll(int index);
    float offsetForPage(int index) const;

    Node* container_ = nullptr;
    std::vector<Node*> pages_;
    PageViewDirection direction_ = PageViewDirection::Horizontal;
    State state_ = State::Idle;
    int touchId_ = -1;
    float startX_ = 0;
    float startOffset_ = 0;
    Vec2 lastLocation_;
    int current_ = 0;
    bool scrolling_ = false;
    float scrollFrom_ = 0, scrollTo_ = 0, scrollTime_ = 0;
    EventCallback eventCallback_;
};

}  // namespace mv
