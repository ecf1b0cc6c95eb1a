/*
 * Shows the tasks as rows of a table, each row a UI_Task_Cell that is told which task to show. A
 * tap goes from the table to the row's clickEvent, after which the rows are refreshed; a
 * POST_SHAKY_TASK notification shakes the card first and refreshes them when it has come to rest.
 * The pointers to the panel and the table stay null until initUI has found or built them, so shaky
 * and refreshRows check them before use.
 */
#include "collection/UI_Task.h"

#include <new>
#include <string>

#include "collection/UI_Task_Cell.h"
#include "controller/AccessOptions.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/NotificationCenter.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "framework/UIManage.h"

UI_Task* UI_Task::create() {
    return createScreen(new (std::nothrow) UI_Task());
}

UI_Task::UI_Task() {
    mv::NotificationCenter::getInstance()->addObserver(this, POST_SHAKY_TASK,
                                                       [this](mv::Ref* sender) { shaky(sender); });
}

// The table holds bare pointers to this screen as data source and delegate. As a node in the
// screen's tree it can outlive this body, so both links are cut here.
UI_Task::~UI_Task() {
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

bool UI_Task::init() {
    if (!UI_Base::init("ui/TaskUI.csb")) return false;
    setName("tasks");
    initUI();
    return true;
}

void UI_Task::initUI() {
    panel = mv::findNodeByPath(rootNode, "rootPanel/Panel");
    if (!panel) return;
    closeButton = dynamic_cast<mv::Button*>(panel->getChildByName("closeBtn"));
    if (closeButton) {
        closeButton->addClickEventListener(
            [](mv::Ref*) { UIManage::getInstance()->closeUI(GAME_UI_TASK, 0); });
    }
    mv::Node* list = panel->getChildByName("list");
    if (!list) return;
    // A table left by an earlier call is taken over, so a repeated call adds no second one.
    if (auto* existing = dynamic_cast<mv::TableView*>(list->getChildByTag(kTableTag))) {
        table = existing;
        return;
    }
    table = mv::TableView::create(this, list->getContentSize());
    if (!table) return;
    table->setName("task_table");
    table->setDelegate(this);
    table->setDirection(mv::TableViewDirection::Vertical);
    // Task 1 on top, task 5 at the bottom.
    table->setVerticalFillOrder(mv::TableViewFillOrder::TopDown);
    table->setBounceable(true);
    table->setTag(kTableTag);
    table->setPosition(mv::Vec2(0, 0));
    list->addChild(table);
}

void UI_Task::updateUI() {
    if (table) table->reloadData();
}

mv::Size UI_Task::tableCellSizeForIndex(mv::TableView*, long) {
    return mv::Size(1050, 290);
}

long UI_Task::numberOfCellsInTableView(mv::TableView*) {
    return kTaskCount;
}

mv::TableViewCell* UI_Task::tableCellAtIndex(mv::TableView* view, long idx) {
    // A dequeued cell already carries its row under kRowTag; a new cell gets one here. If the row
    // cannot be created the cell stays empty, and the cast below then skips setTask.
    mv::TableViewCell* cell = view->dequeueCell();
    if (!cell) {
        cell = mv::TableViewCell::create();
        if (UI_Task_Cell* row = UI_Task_Cell::create()) {
            row->setAnchorPoint(mv::Vec2(0, 0));
            row->setPosition(mv::Vec2(0, 0));
            cell->addChild(row, 0, kRowTag);
        }
    }
    // Rows are reused for other tasks: the name follows the task shown, not the position.
    const int id = static_cast<int>(idx) + 1;
    cell->setName("task_" + std::to_string(id));
    if (auto* row = dynamic_cast<UI_Task_Cell*>(cell->getChildByTag(kRowTag))) row->setTask(id);
    return cell;
}

void UI_Task::tableCellTouched(mv::TableView*, mv::TableViewCell* cell) {
    // A screen on its way out (closed, or its scene being replaced) takes no more taps.
    if (UIManage::getInstance()->getUI(GAME_UI_TASK * 100) != this) return;
    mv::log("cell touched at index: %ld", cell->getIdx());
    // Should clickEvent close this screen, the last other reference to it may go; this one keeps
    // it alive until refreshRows is done.
    mv::RefPtr<UI_Task> keep(this);
    if (auto* row = dynamic_cast<UI_Task_Cell*>(cell->getChildByTag(kRowTag))) row->clickEvent();
    refreshRows();
}

void UI_Task::refreshRows() {
    if (!table) return;
    for (long i = 0; i < kTaskCount; ++i) table->updateCellAtIndex(i);
}

// Task ids start at 1 and table indexes at 0, so task 3 is looked up at index 2. The result is
// null without a table or without a cell at that index, so callers must check it.
UI_Task_Cell* UI_Task::rowOfTask(int id) const {
    mv::TableViewCell* cell = table ? table->cellAtIndex(id - 1) : nullptr;
    return cell ? dynamic_cast<UI_Task_Cell*>(cell->getChildByTag(kRowTag)) : nullptr;
}

void UI_Task::shaky(mv::Ref*) {
    if (!panel) return;
    if (access_options::calmMotion()) {
        refreshRows();  // the rows change without the card shaking
        return;
    }
    // The swings are absolute positions worked out from where the card stands now, so the last
    // step brings it back to exactly x. They shrink from 50 to 5 and take 0.19 s together; the
    // rows change after that.
    const float x = panel->getPositionX();
    const float y = panel->getPositionY();
    auto to = [y](float seconds, float nx) { return mv::MoveTo::create(seconds, mv::Vec2(nx, y)); };
    panel->runAction(mv::Sequence::create(to(0.04f, x + 50), to(0.04f, x - 50), to(0.03f, x + 30),
                                          to(0.03f, x - 30), to(0.02f, x + 10), to(0.02f, x - 5),
                                          to(0.01f, x),
                                          mv::CallFunc::create([this] { refreshRows(); })));
}

void UI_Task::arrangeForThumb(bool oneThumb) {
    // Restoring first means that leaving one-thumb mode ends at the former placement, and that a
    // repeated call does not lower a card that is already lowered.
    thumbPlacement.restore();
    if (!oneThumb) return;
    one_thumb::lowerCard(thumbPlacement, rootNode, panel, {closeButton});
}
