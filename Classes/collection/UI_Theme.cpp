/*
 * Runs a theme picker in which the list and the falling colour preview share one piece of state,
 * previewTheme. initUI starts it from the stored choice, fills the table and lays out the swatch
 * grid; update then scrolls the grid and recolours each row that comes round to the top. A tap
 * arrives in tableCellTouched, which stores the choice, recolours the preview and refreshes the
 * cells so that the selection frame moves.
 */
#include "collection/UI_Theme.h"

#include <cstdio>
#include <new>
#include <string>

#include "collection/Color_Sprite.h"
#include "controller/GameController.h"
#include "controller/common_function.h"
#include "engine/base/Log.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "framework/UIManage.h"

namespace {
const char* const kFramePicture = "res/images/image_color_selected.png";
const char* const kTickPicture = "res/images/check.png";
}  // namespace

UI_Theme* UI_Theme::create() {
    return createScreen(new (std::nothrow) UI_Theme());
}

bool UI_Theme::init() {
    // initUI looks its nodes up in this layout, so a failed load has to end here, before any
    // lookup.
    if (!UI_Base::init("ui/ThemeUI.csb")) return false;
    setName("theme_page");
    initUI();
    return true;
}

std::string UI_Theme::barPicture(long theme) {
    // The fixed text takes 31 characters and a 64-bit number at most 20, so with the closing zero
    // the longest name needs 52 of the 64 bytes.
    char name[64];
    std::snprintf(name, sizeof name, "res/images/image_color_bar_%ld.png", theme);
    return name;
}

mv::TableView* UI_Theme::getTable() const {
    return listPanel ? dynamic_cast<mv::TableView*>(listPanel->getChildByTag(kTableTag)) : nullptr;
}

void UI_Theme::initUI() {
    auto* game = GameController::getInstance();
    auto* common = common_function::instance();
    colorStep = 1;
    // Must be set before the swatches are built, because tintSwatch reads it for their first
    // colours.
    previewTheme = game->selectedColor();

    closeButton = seek<mv::Button>("close_btn");
    if (closeButton) {
        closeButton->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { touchEvent(sender, phase); });
    }

    listPanel = seek<mv::Panel>("list_panel");
    if (listPanel) {
        if (mv::TableView* table = mv::TableView::create(this, listPanel->getContentSize())) {
            table->setDelegate(this);
            table->setDirection(mv::TableViewDirection::Horizontal);
            table->setTag(kTableTag);
            table->setName("theme_list");
            table->setPosition(0, 0);
            listPanel->addChild(table);
            table->reloadData();
        }
    }

    mv::Node* display = seekNode("display");
    colorDisplay = display ? mv::findDescendantByName(display, "color_display") : nullptr;
    if (colorDisplay) {
        const mv::Size size = colorDisplay->getContentSize();
        // Rows are a quarter of the display high but there are six of them, so the grid is half as
        // tall again as the display. In a display 400 high, rows of 100 reach up to 600 and two
        // wait above the upper edge.
        const mv::Size swatchSize(size.width / kColumns, size.height / 4);
        swatchHeight = swatchSize.height;
        for (int r = 0; r < kRows; ++r) {
            const int shown = common->randomFrom(0, kColumns - 1);
            for (int c = 0; c < kColumns; ++c) {
                Color_Sprite* swatch = Color_Sprite::create(swatchSize);
                if (!swatch) continue;
                swatch->setName("swatch_" + std::to_string(r) + "_" + std::to_string(c));
                swatch->setPosition(c * swatchSize.width, r * swatchSize.height);
                // The row number stays with the swatch while its position changes; blocksWithRow
                // matches on this number, not on the height.
                swatch->setY(r);
                swatch->setVisible(c == shown);
                if (c == shown) tintSwatch(swatch, common->randomFrom(1, kColorSlots));
                colorDisplay->addChild(swatch);
                // Column order within a row matters here: blocksWithRow keeps it, and update takes
                // the k-th swatch it returns as column k.
                swatches.push_back(swatch);
            }
        }
    }
    scheduleUpdate();
}

void UI_Theme::tintSwatch(Color_Sprite* swatch, int slot) {
    swatch->setSpriteColor(
        mv::Color3B(GameController::getInstance()->getColor(previewTheme, slot)));
}

// Moves the grid by a fixed step per call and ignores the elapsed time, so the speed follows the
// frame rate: 9 units at 60 frames a second make 540.
void UI_Theme::update(float) {
    if (!colorDisplay || swatchHeight <= 0) return;
    const float h = swatchHeight;
    const float cycle = kRows * h;
    colorDisplay->setPositionY(colorDisplay->getPositionY() - kScrollPerFrame);
    const float base = colorDisplay->getPositionY();

    // Row 0 is a valid row, so -1 stands for no row having wrapped in this frame.
    int refill = -1;
    for (Color_Sprite* swatch : swatches) {
        // A row wraps once it lies wholly below the display's starting edge. With h = 100 and base
        // counted from 0, row 0 still stays at base -99; at -108 it moves from 0 to 600, just
        // above row 5 at 500.
        if (swatch->getPositionY() + base < -h) {
            swatch->setPositionY(swatch->getPositionY() + cycle);
            refill = swatch->getY();
        }
    }
    if (refill >= 0) {
        std::vector<Color_Sprite*> row;
        blocksWithRow(refill, row);
        const int shown = common_function::instance()->randomFrom(0, kColumns - 1);
        for (size_t k = 0; k < row.size(); ++k) {
            const bool visible = static_cast<int>(k) == shown;
            row[k]->setVisible(visible);
            if (visible) tintSwatch(row[k], colorStep);
        }
        // Steps through the slots 1 to 5 and back: 4 gives 5, and 5 gives 5 % 5 + 1 = 1.
        colorStep = colorStep % kColorSlots + 1;
    }

    // The grid falls for as long as the page is open. Once it has fallen a whole cycle, grid
    // and swatches trade the cycle back: nothing moves on screen, and no coordinate grows
    // without end (a float that keeps growing loses the small steps of the scroll).
    if (base <= -cycle) {
        // With h = 100, base -603 becomes -3 while a swatch at 600 goes to 0: the sum is -3 before
        // and after. Both halves must happen in the same frame, or the picture would jump by a
        // whole cycle.
        colorDisplay->setPositionY(base + cycle);
        for (Color_Sprite* swatch : swatches) {
            swatch->setPositionY(swatch->getPositionY() - cycle);
        }
    }
}

// Appends to out without clearing it, so the caller passes an empty vector.
void UI_Theme::blocksWithRow(int row, std::vector<Color_Sprite*>& out) const {
    for (Color_Sprite* swatch : swatches) {
        if (swatch->getY() == row) out.push_back(swatch);
    }
}

void UI_Theme::resetColor() {
    auto* common = common_function::instance();
    for (Color_Sprite* swatch : swatches) {
        // Hidden swatches can be skipped, since update tints a swatch whenever it makes it
        // visible.
        if (swatch->isVisible()) tintSwatch(swatch, common->randomFrom(1, kColorSlots));
    }
}

void UI_Theme::touchEvent(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    if (sender == closeButton) UIManage::getInstance()->closeUI(GAME_UI_THEME, 0);
    GameController::getInstance()->playSoundForClick();
}

long UI_Theme::numberOfCellsInTableView(mv::TableView*) {
    return GameController::getInstance()->getAllColorSize();
}

mv::Size UI_Theme::tableCellSizeForIndex(mv::TableView*, long) {
    return mv::Size(kCellWidth, kCellHeight);
}

void UI_Theme::showBar(mv::TableViewCell* cell, long theme) {
    const std::string picture = barPicture(theme);
    auto* bar = dynamic_cast<mv::Sprite*>(cell->getChildByTag(kBarTag));
    if (mv::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture)) {
        // A bar already in the cell keeps its place, tag and parent, so both early returns skip
        // the setup at the end, which serves new sprites.
        if (bar && bar->getSpriteFrameName() == picture) return;
        if (bar) {
            bar->setSpriteFrame(picture);
            return;
        }
        bar = mv::Sprite::createWithSpriteFrameName(picture);
    } else {
        mv::log("theme %ld has no bar picture %s: its bar stays empty", theme, picture.c_str());
        // An empty sprite in place of the old one, so a reused cell never shows another
        // theme's bar.
        if (bar) bar->removeFromParent();
        bar = mv::Sprite::create();
    }
    if (!bar) return;
    bar->setName("color_bar");
    bar->setAnchorPoint(mv::Vec2(0, 0.5f));
    bar->setPosition(0, kCellHeight / 2);
    bar->setTag(kBarTag);
    cell->addChild(bar, 0);
}

void UI_Theme::setTableCell(long idx, mv::TableViewCell* cell, bool isNew) {
    cell->setName("theme_" + std::to_string(idx));
    showBar(cell, idx);
    // Frame and tick are built once per cell; a reused cell already has them and needs just the
    // visibility set below.
    if (isNew) {
        mv::Sprite* frame = mv::Sprite::createWithSpriteFrameName(kFramePicture);
        if (!frame) frame = mv::Sprite::create();
        if (frame) {
            if (mv::Sprite* tick = mv::Sprite::createWithSpriteFrameName(kTickPicture)) {
                const mv::Size& size = frame->getContentSize();
                tick->setName("check");
                tick->setPosition(size.width / 2, size.height / 2);
                frame->addChild(tick);
            }
            frame->setName("selected_frame");
            frame->setAnchorPoint(mv::Vec2(0, 0.5f));
            frame->setPosition(0, kCellHeight / 2);
            frame->setTag(kFrameTag);
            cell->addChild(frame, 1);
        }
    }
    if (mv::Node* frame = cell->getChildByTag(kFrameTag)) {
        frame->setVisible(GameController::getInstance()->isSelectedColor(static_cast<int>(idx)));
    }
}

void UI_Theme::tableCellTouched(mv::TableView*, mv::TableViewCell* cell) {
    if (!cell) return;
    const long idx = cell->getIdx();
    mv::log("cell touched at index: %ld", idx);
    auto* game = GameController::getInstance();
    // Stored before the cells are refreshed, because setTableCell asks isSelectedColor whether to
    // show the frame. Likewise previewTheme must change before resetColor, which tints from it.
    game->setSelectedColor(static_cast<int>(idx));
    previewTheme = static_cast<int>(idx);
    resetColor();
    const int count = game->getAllColorSize();
    // Goes over the whole list because two cells change: the one chosen before loses its frame and
    // the new one gains it.
    for (long i = 0; i < count; ++i) {
        if (mv::TableView* table = getTable()) table->updateCellAtIndex(i);
    }
}
