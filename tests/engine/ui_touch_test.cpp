// Touch state machines of the widgets: buttons, panels, the page view and the table view, driven
// through the real touch dispatcher of a headless director.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/event/TouchInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TableView.h"

namespace {

using mv::TouchPhase;

// The journals compare these names as text, so the expected lists below depend on the exact
// spellings touchPhaseName returns: began, moved, ended and cancelled.
std::string phaseName(TouchPhase p) {
    return mv::touchPhaseName(p);
}

// Base of the page view and table view fixtures too. A test puts widgets into the scene, sends
// finger events with down, move, up and cancel, and lets the listeners append to a Journal. The
// journal is mostly compared as a whole, so a missing, extra or reordered report fails the test.
class UiTouchTest : public mvtest::CoreTest {
protected:
    // A 200 x 100 button centred at (300, 300), recording what it reports.
    mv::Button* addButton(mv::Node* parent, const mv::Vec2& at, mvtest::Journal& j,
                          const std::string& tag) {
        mv::Button* b = mv::Button::create();
        b->setContentSize(mv::Size(200, 100));
        b->setPosition(at);
        // The listeners hold the journal by reference but copy the tag. The journal must therefore
        // outlive the last event the button can receive, which matters where a loop declares a new
        // one on each pass.
        b->addTouchEventListener(
            [&j, tag](mv::Ref*, TouchPhase p) { j.push_back(tag + ":" + phaseName(p)); });
        b->addClickEventListener([&j, tag](mv::Ref*) { j.push_back(tag + ":click"); });
        parent->addChild(b);
        return b;
    }

    // These four helpers send one event with one point each. The id defaults to 0, so the steps of
    // a gesture belong to the same finger unless a test says otherwise.
    void down(float x, float y, int id = 0) { touch(TouchPhase::Began, {{id, x, y}}); }
    void move(float x, float y, int id = 0) { touch(TouchPhase::Moved, {{id, x, y}}); }
    void up(float x, float y, int id = 0) { touch(TouchPhase::Ended, {{id, x, y}}); }
    void cancel(float x, float y, int id = 0) { touch(TouchPhase::Cancelled, {{id, x, y}}); }
};

// The steps are sent in order, and expected is the complete journal afterwards; an empty list
// means the button must hear nothing.
struct ButtonCase {
    const char* name;
    std::vector<std::pair<char, mv::Vec2>> steps;  // d(own), m(ove), u(p), c(ancel)
    std::vector<std::string> expected;
};

// The button spans x 200 to 400 and y 250 to 350, so (400, 350) is its very corner and still
// counts as inside, while x = 600 is off it. A button that claimed the touch keeps following it
// outside: the release there reports cancelled, and coming back first restores ended and the
// click. A touch that began outside is never picked up, even when it is released on the button.
TEST_F(UiTouchTest, ButtonFollowsItsStateTable) {
    const std::vector<ButtonCase> cases = {
        {"tap inside", {{'d', {300, 300}}, {'u', {300, 300}}}, {"b:began", "b:ended", "b:click"}},
        {"release on the edge still clicks",
         {{'d', {300, 300}}, {'u', {400, 350}}},
         {"b:began", "b:ended", "b:click"}},
        {"slide off and release outside",
         {{'d', {300, 300}}, {'m', {600, 300}}, {'u', {600, 300}}},
         {"b:began", "b:moved", "b:cancelled"}},
        {"slide off and come back",
         {{'d', {300, 300}}, {'m', {600, 300}}, {'m', {310, 300}}, {'u', {310, 300}}},
         {"b:began", "b:moved", "b:moved", "b:ended", "b:click"}},
        {"released outside without a move",
         {{'d', {300, 300}}, {'u', {700, 700}}},
         {"b:began", "b:cancelled"}},
        {"cancelled", {{'d', {300, 300}}, {'c', {300, 300}}}, {"b:began", "b:cancelled"}},
        {"down outside is not claimed", {{'d', {500, 300}}, {'u', {300, 300}}}, {}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        mvtest::Journal j;
        mv::Button* b = addButton(scene, {300, 300}, j, "b");
        for (auto& [kind, p] : c.steps) {
            if (kind == 'd') down(p.x, p.y);
            if (kind == 'm') move(p.x, p.y);
            if (kind == 'u') up(p.x, p.y);
            if (kind == 'c') cancel(p.x, p.y);
        }
        EXPECT_EQ(j, c.expected);
        EXPECT_FALSE(b->isHighlighted());
        // Every case places its button at the same spot, so the old one must go first, and it must
        // go while the journal its listeners write to still exists.
        b->removeFromParent();
    }
}

// The picture numbers seen here are 0 for normal, 1 for pressed and 2 for disabled. Only the first
// touch may leave entries: the later taps find the button disabled, then hidden, then under a
// hidden parent, and the final comparison shows that none of them added anything.
TEST_F(UiTouchTest, ButtonShowsPressedPictureAndIgnoresTouchesWhenDisabledOrHidden) {
    mvtest::Journal j;
    mv::Button* b = addButton(scene, {300, 300}, j, "b");
    down(300, 300);
    EXPECT_EQ(b->getShownPicture(), 1);
    // Sliding off restores the normal picture at once, before the finger is lifted, although the
    // button still follows the touch and reports its end as cancelled.
    move(900, 300);
    EXPECT_EQ(b->getShownPicture(), 0);
    up(900, 300);

    b->setEnabled(false);
    EXPECT_EQ(b->getShownPicture(), 2);
    tap(300, 300);
    b->setEnabled(true);
    b->setVisible(false);
    tap(300, 300);
    b->setVisible(true);
    mv::Node* holder = mv::Node::create();
    scene->addChild(holder);
    // Holds a reference while the button has no parent, since removal gives up the old parent's
    // one. It is released only after holder has the button as its child.
    b->retain();
    b->removeFromParent();
    holder->addChild(b);
    b->release();
    holder->setVisible(false);
    tap(300, 300);
    EXPECT_EQ(j, (mvtest::Journal{"b:began", "b:moved", "b:cancelled"}));
}

// The cover is added after the button and spans it, so it lies in front and is asked first. When
// it swallows, the button hears nothing; when it does not, both get each phase, the cover before
// the button. The button's click comes last, after its own ended.
TEST_F(UiTouchTest, PanelSwallowsOrPassesTouchesToWhatLiesBehind) {
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow ? "swallowing" : "passing through");
        mvtest::Journal j;
        addButton(scene, {300, 300}, j, "behind");
        mv::Panel* cover = mv::Panel::create();
        cover->setContentSize(mv::Size(1242, 2208));
        cover->setTouchEnabled(true);
        cover->setSwallowTouches(swallow);
        cover->addTouchEventListener(
            [&j](mv::Ref*, TouchPhase p) { j.push_back("cover:" + phaseName(p)); });
        scene->addChild(cover);
        tap(300, 300);
        if (swallow)
            EXPECT_EQ(j, (mvtest::Journal{"cover:began", "cover:ended"}));
        else
            EXPECT_EQ(j, (mvtest::Journal{"cover:began", "behind:began", "cover:ended",
                                          "behind:ended", "behind:click"}));
        scene->removeAllChildren();
    }
}

// The cover has the same size and place as in the test above, but setTouchEnabled is not called. A
// panel takes no touches by default, so its area alone must not block the button.
TEST_F(UiTouchTest, PanelThatTakesNoTouchesLetsThemThrough) {
    mvtest::Journal j;
    addButton(scene, {300, 300}, j, "behind");
    mv::Panel* cover = mv::Panel::create();
    cover->setContentSize(mv::Size(1242, 2208));
    scene->addChild(cover);
    tap(300, 300);
    EXPECT_EQ(j, (mvtest::Journal{"behind:began", "behind:ended", "behind:click"}));
}

class PageViewTest : public UiTouchTest {
protected:
    // Three pages as wide as the view lie side by side, so page i is in view when the inner
    // container stands at x = -1000 * i: 0, -1000 or -2000.
    void SetUp() override {
        UiTouchTest::SetUp();
        pages = mv::PageView::create();
        pages->setContentSize(mv::Size(1000, 800));
        pages->setPosition(0, 0);
        for (int i = 0; i < 3; ++i) {
            mv::Panel* p = mv::Panel::create();
            p->setContentSize(mv::Size(1000, 800));
            p->setName("page" + std::to_string(i));
            pages->addPage(p);
        }
        // Reads the index at the moment of the event, so turned lists the page the view reports
        // with each announcement, including repeats of the same page.
        pages->addEventListener([this](mv::Ref*, mv::PageViewEvent) {
            turned.push_back(pages->getCurrentPageIndex());
        });
        scene->addChild(pages);
    }

    // Moves in four equal steps, for example 675, 550, 425 and 300 for a swipe from 800 to 300.
    // The frames afterwards let the page animation finish, so callers can check resting positions.
    void swipe(float fromX, float toX, float y = 400) {
        down(fromX, y);
        for (int i = 1; i <= 4; ++i) move(fromX + (toX - fromX) * i / 4.f, y);
        up(toX, y);
        frames(30);
    }

    mv::PageView* pages = nullptr;
    std::vector<int> turned;
};

// Every swipe announces a page once it settles, even when the page stays the same. The five swipes
// give 1, 2, 2 again at the last page, 1 on the way back, and 1 again for the 60 point swipe that
// springs back.
TEST_F(PageViewTest, SwipesTurnPagesWithinTheEnds) {
    swipe(800, 300);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainer()->getPositionX(), -1000);
    swipe(800, 300);
    swipe(800, 300);  // already on the last page
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    swipe(300, 800);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    swipe(500, 440);  // too short to turn: it springs back
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainer()->getPositionX(), -1000);
    EXPECT_EQ(turned, (std::vector<int>{1, 2, 2, 1, 1}));
}

// Index 7 is clamped to the last page, 2, and no event is recorded for that jump. scrollToPage is
// animated: the view is scrolling right after the call, and the single event for page 0 has
// arrived once the frames have run.
TEST_F(PageViewTest, ScrollToPageAnnouncesTheTurnAndSetCurrentDoesNot) {
    pages->setCurrentPageIndex(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    pages->scrollToPage(0);
    EXPECT_TRUE(pages->isScrolling());
    frames(30);
    EXPECT_EQ(turned, (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(pages->getInnerContainer()->getPositionX(), 0);
}

// The button covers x 400 to 600, so the swipe from 550 begins on it. The view takes the touch
// over once it becomes a drag, and the button is told cancelled instead of ended, which is what
// prevents the click.
TEST_F(PageViewTest, ButtonOnAPageClicksOnATapButNotOnASwipe) {
    mvtest::Journal j;
    addButton(pages->getPages()[0], {500, 400}, j, "b");
    tap(500, 400);
    EXPECT_EQ(j, (mvtest::Journal{"b:began", "b:ended", "b:click"}));
    j.clear();
    swipe(550, 150);  // starts on the (swallowing) button: the page still turns
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(j.back(), "b:cancelled");
    EXPECT_EQ(std::count(j.begin(), j.end(), "b:click"), 0);
}

// The tile covers x 350 to 650 and y 250 to 550 and does not swallow, so tile and page view follow
// the same finger. The small excursion must neither cancel the tile's touch nor turn the page.
TEST_F(PageViewTest, PassThroughPanelSeesItsWholeTouchAndTheBackAndForthTap) {
    mvtest::Journal j;
    mv::Panel* tile = mv::Panel::create();
    tile->setContentSize(mv::Size(300, 300));
    tile->setPosition(350, 250);
    tile->setTouchEnabled(true);
    tile->setSwallowTouches(false);
    tile->addTouchEventListener([&j](mv::Ref*, TouchPhase p) { j.push_back(phaseName(p)); });
    pages->getPages()[0]->addChild(tile);
    // 25 points away and back to 10: the press holds again once the finger is near its start.
    down(500, 400);
    move(525, 400);
    move(510, 400);
    up(510, 400);
    EXPECT_EQ(j, (mvtest::Journal{"began", "moved", "moved", "ended"}));
    frames(30);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    // Touches outside the view do not reach widgets of pages that lie there.
    j.clear();
    mvtest::Journal k;
    addButton(pages->getPages()[1], {500, 400}, k, "off");  // sits at x = 1500, off the view
    tap(1100, 400);
    EXPECT_TRUE(k.empty());
}

// Serves as data source and delegate at once. Each request for a cell raises exactly one of
// created and reused, so their sum is the number of times the table asked. Tests change count and
// then call reloadData to make the table see it.
class CountingSource : public mv::TableViewDataSource, public mv::TableViewDelegate {
public:
    long count = 10;
    mv::Size cell{300, 100};
    int created = 0;
    int reused = 0;
    std::vector<long> touched;

    mv::Size tableCellSizeForIndex(mv::TableView*, long) override { return cell; }
    long numberOfCellsInTableView(mv::TableView*) override { return count; }
    mv::TableViewCell* tableCellAtIndex(mv::TableView* table, long idx) override {
        // dequeueCell gives null when no free cell is waiting, and only then is a new one made. A
        // reused cell still carries the name of its former row, so the name is set on both paths.
        mv::TableViewCell* c = table->dequeueCell();
        if (c)
            ++reused;
        else {
            c = mv::TableViewCell::create();
            ++created;
        }
        c->setName("cell" + std::to_string(idx));
        return c;
    }
    void tableCellTouched(mv::TableView*, mv::TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
};

class TableViewTest : public UiTouchTest {
protected:
    // The vertical view covers x 100 to 400 and y 100 to 450 on screen, the horizontal one x 100
    // to 450 and y 100 to 200. Delegate and direction are set before reloadData, so the cells are
    // laid out with both in place.
    mv::TableView* makeTable(mv::TableViewDirection d = mv::TableViewDirection::Vertical) {
        mv::TableView* t = mv::TableView::create(&source, d == mv::TableViewDirection::Vertical
                                                              ? mv::Size(300, 350)
                                                              : mv::Size(350, 100));
        t->setDelegate(&source);
        t->setDirection(d);
        t->setPosition(100, 100);
        scene->addChild(t);
        t->reloadData();
        return t;
    }
    // Sorted, so the tests do not depend on the order in which the table keeps its cells.
    static std::vector<long> visible(mv::TableView* t) {
        std::vector<long> out;
        for (auto* c : t->getCellsInView()) out.push_back(c->getIdx());
        std::sort(out.begin(), out.end());
        return out;
    }
    CountingSource source;
};

// The content is 1000 high and starts at offset 350 - 1000 = -650, which shows its heights 650 to
// 1000. A tap at y = 430 hits height 430 - 100 + 650 = 980, in cell 9, and one at y = 120 hits
// 670, in cell 6. Changing the fill order lays the cells out again without a reloadData call.
TEST_F(TableViewTest, VerticalFillsBottomUpAndStartsAtTheTop) {
    mv::TableView* t = makeTable();
    // 10 cells of 100 in a 350 view: index 9 is at the top of the content and in view first.
    EXPECT_EQ(visible(t), (std::vector<long>{6, 7, 8, 9}));
    mv::TableViewCell* top = t->cellAtIndex(9);
    ASSERT_NE(top, nullptr);
    mv::Vec2 topWorld = top->convertToWorldSpace(mv::Vec2(0, 100));
    EXPECT_FLOAT_EQ(topWorld.y, 450);  // the view's top edge
    tap(200, 430);
    tap(200, 120);
    EXPECT_EQ(source.touched, (std::vector<long>{9, 6}));

    t->setVerticalFillOrder(mv::TableViewFillOrder::TopDown);
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1, 2, 3}));
}

// The finger travels 300 points, taking the offset from -650 to -350, so heights 350 to 700 and
// cells 3 to 6 are in view. On the way, heights such as 590 to 940 touch five cells, hence the
// limit of 5.
TEST_F(TableViewTest, DragScrollsReusesCellsAndTouchesNoCell) {
    mv::TableView* t = makeTable();
    down(200, 110);
    for (int i = 1; i <= 10; ++i) move(200, 110 + 30.f * i);  // drag up: lower cells come in
    up(200, 410);
    EXPECT_TRUE(source.touched.empty());
    EXPECT_EQ(visible(t), (std::vector<long>{3, 4, 5, 6}));
    EXPECT_GT(source.reused, 0);
    EXPECT_LE(source.created, 5);  // never more cells than can be in view at once
    // Every cell ever made is either in view or waiting for reuse; a smaller sum would mean that
    // the table lost one.
    EXPECT_EQ(t->getCellsInView().size() + t->getFreeCellCount(),
              static_cast<size_t>(source.created));
}

TEST_F(TableViewTest, ButtonInACellTakesItsTapButTheListStillDrags) {
    mv::TableView* t = makeTable();
    mvtest::Journal j;
    mv::TableViewCell* top = t->cellAtIndex(9);
    addButton(top, {150, 50}, j,
              "b");  // covers (50..250, 0..100) of the top cell: (150..350, 350..450) on screen
    tap(250, 400);
    EXPECT_EQ(j, (mvtest::Journal{"b:began", "b:ended", "b:click"}));
    EXPECT_TRUE(source.touched.empty());
    tap(120, 400);  // beside the button: the cell's own touch
    EXPECT_EQ(source.touched, (std::vector<long>{9}));
    j.clear();
    down(250, 400);
    for (int i = 1; i <= 5; ++i) move(250, 400 - 40.f * i);  // a drag from the button scrolls
    up(250, 200);
    EXPECT_EQ(j.back(), "b:cancelled");
    EXPECT_LT(t->getContentOffset().y, -650);  // pulled past the top end (it springs back)
}

// The table starts at its top end, so pulling down by 300 points asks for an offset below the
// starting one. With bounce the content follows for a while and is back after the release; without
// it the offset never leaves the end.
TEST_F(TableViewTest, BounceLetsTheContentPassTheEndAndSpringBack) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        mv::TableView* t = makeTable();
        t->setBounceable(bounce);
        const mv::Vec2 top = t->getContentOffset();
        down(200, 420);
        for (int i = 1; i <= 5; ++i) move(200, 420 - 60.f * i);  // pull the top end down
        if (bounce)
            EXPECT_LT(t->getContentOffset().y, top.y);
        else
            EXPECT_FLOAT_EQ(t->getContentOffset().y, top.y);
        up(200, 120);
        frames(30);
        EXPECT_FLOAT_EQ(t->getContentOffset().y, top.y);
        // Both passes place their table at the same spot, so the first must be gone before the
        // second is touched.
        t->removeFromParent();
    }
}

// Cells are 300 wide in a 350 wide view, so cell 0 fits whole and 50 points of cell 1 show. The
// tap lands 20 points into cell 0.
TEST_F(TableViewTest, HorizontalStartsWithTheFirstCellAtTheLeft) {
    mv::TableView* t = makeTable(mv::TableViewDirection::Horizontal);
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1}));
    tap(120, 150);
    EXPECT_EQ(source.touched, (std::vector<long>{0}));
}

TEST_F(TableViewTest, ReloadAndUpdateAskTheSourceOnlyForCellsInView) {
    mv::TableView* t = makeTable();
    // The sum is compared because an update may be served by a new or a reused cell; either way it
    // must cost one request.
    const int asked = source.created + source.reused;
    t->updateCellAtIndex(9);
    t->updateCellAtIndex(0);  // out of view: nothing to do
    EXPECT_EQ(source.created + source.reused, asked + 1);
    source.count = 2;
    t->reloadData();
    // Two cells make 200 of content in a 350 view. It is shifted up by 150, so the top of cell 1
    // is at 100 + 150 + 200 = 450, the view's top edge.
    EXPECT_EQ(visible(t), (std::vector<long>{0, 1}));
    // A list shorter than its view sits at the top.
    EXPECT_FLOAT_EQ(t->cellAtIndex(1)->convertToWorldSpace(mv::Vec2(0, 100)).y, 450);
    source.count = 0;
    t->reloadData();
    EXPECT_TRUE(t->getCellsInView().empty());
}

}  // namespace
