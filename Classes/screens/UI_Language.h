#pragma once
// The language list: English, 中文, 日本语 from the top, a tick on the one chosen. OK applies the
// choice and builds the main scene again so that every text is in the new language; X leaves the
// language as it was.

#include "framework/TableScreen.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
class Node;
enum class TouchPhase;
}  // namespace mv

class UI_Language : public UI_Base, public TableScreen {
public:
    static constexpr int kTableTag = 1;
    static constexpr int kCellContentTag = 1;
    static constexpr float kRowWidth = 1100.f;
    static constexpr float kRowHeight = 220.f;

    static UI_Language* create();

    bool init() override;
    void initUI() override;
    void updateUI() override;
    // Enter applies the ticked language, as OK does.
    mv::Widget* confirmButton() const override;

    mv::Size tableCellSizeForIndex(mv::TableView* table, long idx) override;
    long numberOfCellsInTableView(mv::TableView* table) override;
    void tableCellTouched(mv::TableView* table, mv::TableViewCell* cell) override;

    void setTableCell(long idx, mv::TableViewCell* cell, bool isNew) override;
    int getSelectedLanguage() const { return selectedLanguage; }
    mv::TableView* getTable() const { return table; }

protected:
    // One thumb: the whole card, its close mark on its corner, lowered (and made smaller if it
    // must) below the screen's middle.
    void arrangeForThumb(bool oneThumb) override;

    UI_Language() = default;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);

    int selectedLanguage = 0;
    mv::Button* doneButton = nullptr;
    mv::Button* closeButton = nullptr;
    mv::TableView* table = nullptr;
};
