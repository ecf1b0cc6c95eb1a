#pragma once
// The report card: one row per game of the catalogue, grouped by mode in menu order, with the
// mode, the variant, the best score, the number of plays and the number of taps. Games never
// played keep an empty row; every second row lies on a light band.

#include <string>
#include <vector>

#include "framework/TableScreen.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
enum class TouchPhase;
}  // namespace mv

class UI_ReprotCard : public UI_Base, public TableScreen {
public:
    static constexpr int kTableTag = 1;
    static constexpr float kRowWidth = 1142.f;
    static constexpr float kRowHeight = 169.f;
    // Tags of the parts of a row.
    enum RowTag {
        ROW_MODE = 1,
        ROW_VALUE = 2,
        ROW_BEST = 3,
        ROW_PLAYS = 4,
        ROW_TAPS = 5,
        ROW_BACKGROUND = 6,
        ROW_NOT_PLAYED = 7,  // "Not played yet" across the number columns
    };
    static constexpr float kNotPlayedX = 742.f;

    static UI_ReprotCard* create();

    bool init() override;
    void initUI() override;
    void updateUI() override;

    mv::Size tableCellSizeForIndex(mv::TableView* table, long idx) override;
    long numberOfCellsInTableView(mv::TableView* table) override;
    void tableCellTouched(mv::TableView* table, mv::TableViewCell* cell) override;

    void setTableCell(long idx, mv::TableViewCell* cell, bool isNew) override;
    const std::vector<std::string>& getGameIds() const { return gameIds; }
    mv::TableView* getTable() const { return table; }

protected:
    UI_ReprotCard() = default;

private:
    void onTouch(mv::Ref* sender, mv::TouchPhase phase);

    std::vector<std::string> gameIds;
    mv::Button* closeButton = nullptr;
    mv::TableView* table = nullptr;
};
