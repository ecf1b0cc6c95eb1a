#pragma once
// The theme page: one colour bar per theme in a horizontal list, the chosen one framed and
// ticked, and a live preview above it: six rows of four cells with one coloured swatch a row,
// falling without end in the colours of the theme last looked at. Choosing a theme stores it at
// once; the next board's dark tiles take its colours.
//
// Cells are named "theme_N" after the theme they show, swatches "swatch_R_C" after their row and
// column in the preview.

#include <string>
#include <vector>

#include "framework/TableScreen.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
class Panel;
class Sprite;
}  // namespace mv
class Color_Sprite;

class UI_Theme : public UI_Base, public TableScreen {
public:
    static constexpr float kCellWidth = 500.f;
    static constexpr float kCellHeight = 240.f;
    static constexpr int kTableTag = 1;
    static constexpr int kFrameTag = 1;
    static constexpr int kBarTag = 2;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 6;
    static constexpr int kColorSlots = 5;
    static constexpr float kScrollPerFrame = 9.f;

    static UI_Theme* create();

    bool init() override;
    void initUI() override;
    void updateUI() override {}
    void update(float dt) override;

    void touchEvent(mv::Ref* sender, mv::TouchPhase phase);

    long numberOfCellsInTableView(mv::TableView* table) override;
    mv::Size tableCellSizeForIndex(mv::TableView* table, long idx) override;
    void tableCellTouched(mv::TableView* table, mv::TableViewCell* cell) override;
    void setTableCell(long idx, mv::TableViewCell* cell, bool isNew) override;

    // The swatches of one preview row, in column order.
    void blocksWithRow(int row, std::vector<Color_Sprite*>& out) const;
    // Every visible swatch in a fresh colour of the theme the preview shows.
    void resetColor();

    const std::vector<Color_Sprite*>& getSwatches() const { return swatches; }
    mv::Node* getColorDisplay() const { return colorDisplay; }
    int getPreviewTheme() const { return previewTheme; }
    int getColorStep() const { return colorStep; }
    mv::TableView* getTable() const;

    static std::string barPicture(long theme);

protected:
    UI_Theme() = default;

private:
    void tintSwatch(Color_Sprite* swatch, int slot);
    // The bar picture of a theme in a cell; a theme without its picture shows an empty bar.
    void showBar(mv::TableViewCell* cell, long theme);

    std::vector<Color_Sprite*> swatches;
    int colorStep = 1;
    int previewTheme = 0;

    mv::Button* closeButton = nullptr;
    mv::Panel* listPanel = nullptr;
    mv::Node* colorDisplay = nullptr;
    float swatchHeight = 0;
};
