#pragma once
// The five daily tasks in a list, task 1 at the top. A tap on a finished task stamps it (the
// row does that); when the seal lands the panel shakes and the rows show the record again.

#include "engine/ui/TableView.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
}  // namespace mv
class UI_Task_Cell;

class UI_Task : public UI_Base, public mv::TableViewDataSource, public mv::TableViewDelegate {
public:
    static constexpr int kTaskCount = 5;
    static constexpr int kTableTag = 1;
    static constexpr int kRowTag = 1;

    static UI_Task* create();
    ~UI_Task() override;

    bool init() override;
    void initUI() override;
    // Reloads the list.
    void updateUI() override;

    // "POST_SHAKY_TASK": a seal has landed.
    void shaky(mv::Ref* sender);

    mv::Size tableCellSizeForIndex(mv::TableView* table, long idx) override;
    mv::TableViewCell* tableCellAtIndex(mv::TableView* table, long idx) override;
    long numberOfCellsInTableView(mv::TableView* table) override;
    void tableCellTouched(mv::TableView* table, mv::TableViewCell* cell) override;

    mv::TableView* getTable() const { return table; }
    // The row that shows task `id`, if it is in view.
    UI_Task_Cell* rowOfTask(int id) const;

protected:
    // One thumb: the whole card, its close mark on its corner, lowered (and made smaller if it
    // must) below the screen's middle.
    void arrangeForThumb(bool oneThumb) override;

    UI_Task();

private:
    void refreshRows();

    mv::Node* panel = nullptr;
    mv::Button* closeButton = nullptr;
    mv::TableView* table = nullptr;
};
