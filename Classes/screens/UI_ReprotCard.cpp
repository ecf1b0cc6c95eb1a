/*
 * Shows a scrolling table with one row for each game of the catalogue. The update step rebuilds
 * the list of game ids and reloads the table, which then asks back for the number of rows, their
 * size and their content. Cells are reused: the parts of a row are built once, found again by tag,
 * and rewritten for whichever game the cell now stands for. The id list is thus the state that
 * ties a row index to a game, and it must be filled before the reload.
 */
#include "screens/UI_ReprotCard.h"

#include <new>

#include "controller/GameController.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {

constexpr const char* kFont = "res/fonts/SourceHanSansCN-Bold.ttf";

// The texts of a row, built in code: tag, node name, font size, position in the row.
struct RowText {
    int tag;
    const char* name;
    float fontSize;
    float x, y;
};
// The order matters: entry i receives texts[i] in setTableCell(), which follows the order in which
// getReport() fills its strings. Moving an entry here without moving its text there would put
// values in the wrong columns.
constexpr RowText kRowTexts[] = {
    {UI_ReprotCard::ROW_MODE, "row_mode", 45, 200, 74},
    {UI_ReprotCard::ROW_VALUE, "row_variant", 35, 260, 126},
    {UI_ReprotCard::ROW_BEST, "row_best", 45, 485, 84},
    {UI_ReprotCard::ROW_PLAYS, "row_plays", 45, 726, 84},
    {UI_ReprotCard::ROW_TAPS, "row_taps", 45, 1000, 84},
};

}  // namespace

UI_ReprotCard* UI_ReprotCard::create() {
    return createScreen(new (std::nothrow) UI_ReprotCard());
}

bool UI_ReprotCard::init() {
    if (!UI_Base::init("ui/ReprotCardUI.csb")) return false;
    setName("report_card");
    initUI();
    return true;
}

void UI_ReprotCard::initUI() {
    mv::Node* rootPanel = mv::findNodeByPath(rootNode, "rootPanel");
    if (!rootPanel) return;
    closeButton = dynamic_cast<mv::Button*>(mv::findNodeByPath(rootPanel, "close_btn"));
    if (closeButton) {
        closeButton->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }
    mv::Node* listPanel = mv::findNodeByPath(rootPanel, "list_panel");
    if (!listPanel) return;
    // A table already sitting in the panel under this tag is kept, so a repeated call does not
    // stack a second one on top.
    table = dynamic_cast<mv::TableView*>(listPanel->getChildByTag(kTableTag));
    if (table) return;
    table = mv::TableView::create(this, listPanel->getContentSize());
    if (!table) return;
    table->setTag(kTableTag);
    table->setName("report_list");
    table->setPosition(mv::Vec2(0, 0));
    table->setDirection(mv::TableViewDirection::Vertical);
    // The table counts from the bottom; the card reads from the top.
    table->setVerticalFillOrder(mv::TableViewFillOrder::TopDown);
    table->setBounceable(true);
    table->setDelegate(this);
    listPanel->addChild(table);
}

void UI_ReprotCard::updateUI() {
    // Emptied first because the page can be updated more than once; otherwise each update would
    // append the whole catalogue again.
    gameIds.clear();
    auto* game = GameController::getInstance();
    for (const char* type : modeTypeList) {
        // Starts as an empty array, since GetArray() below requires an array; a group that gets no
        // entries then simply adds no rows.
        mv::json::Document group(rapidjson::kArrayType);
        game->getGroupWithType(type, group);
        for (const mv::json::Value& entry : group.GetArray()) {
            gameIds.push_back(mv::json::getString(entry, "id"));
        }
    }
    if (table) table->reloadData();
}

mv::Size UI_ReprotCard::tableCellSizeForIndex(mv::TableView*, long) {
    return mv::Size(kRowWidth, kRowHeight);
}

long UI_ReprotCard::numberOfCellsInTableView(mv::TableView*) {
    return static_cast<long>(gameIds.size());
}

// Fills a cell for row idx. The parts are created for a new cell alone, while everything that
// depends on the game is set on each call, because a reused cell still carries the texts and band
// of its former row.
void UI_ReprotCard::setTableCell(long idx, mv::TableViewCell* cell, bool isNew) {
    if (isNew) {
        if (mv::Sprite* band = mv::Sprite::create("res/images/bg_report.png")) {
            band->setTag(ROW_BACKGROUND);
            band->setName("row_bg");
            // 571 is half the row width of 1142, and 84 is about half the height of 169, so the
            // band sits in the middle of the row.
            band->setPosition(mv::Vec2(571, 84));
            cell->addChild(band);
        }
        // Centred under plays (the middle of the three number columns), in grey.
        if (mv::Text* note = mv::Text::create("", kFont, 42)) {
            note->setTag(ROW_NOT_PLAYED);
            note->setName("row_not_played");
            note->setTextColor(mv::Color4B(150, 156, 176, 255));
            // 742 lies midway between the best column at 485 and the taps column at 1000: (485 +
            // 1000) / 2 = 742.5.
            note->setPosition(mv::Vec2(kNotPlayedX, 84));
            cell->addChild(note);
        }
        for (const RowText& part : kRowTexts) {
            mv::Text* text = mv::Text::create("", kFont, part.fontSize);
            if (!text) continue;
            text->setTag(part.tag);
            text->setName(part.name);
            text->setTextColor(mv::Color4B(0, 0, 0, 255));
            text->setPosition(mv::Vec2(part.x, part.y));
            cell->addChild(text);
        }
    }
    // An index outside the list gives an empty id and blank texts instead of reading past the end
    // of gameIds.
    const bool inList = idx >= 0 && idx < static_cast<long>(gameIds.size());
    const std::string id = inList ? gameIds[static_cast<size_t>(idx)] : std::string();
    cell->setName("report_" + id);
    // Rows count from 0, so the band shows on rows 1, 3, 5 and is hidden on 0, 2, 4.
    if (mv::Node* band = cell->getChildByTag(ROW_BACKGROUND)) band->setVisible(idx % 2 == 1);

    std::string texts[5];
    auto* game = GameController::getInstance();
    // An empty first string afterwards is taken as the sign that the game has no report; the mode
    // and variant then come from the catalogue entry, and the three number texts are left as they
    // are.
    if (inList) game->getReport(id, texts[0], texts[1], texts[2], texts[3], texts[4]);
    // A game not played yet keeps its row, named, and says so across the number columns.
    const bool unplayed = inList && texts[0].empty();
    if (unplayed) {
        mv::json::Document entry;
        game->getGameData(id, entry);
        texts[0] = game->getTidForKey(mv::json::getString(entry, "mode"));
        texts[1] = game->getTidForKey(mv::json::getString(entry, "value_tid"));
    }
    for (int i = 0; i < 5; ++i) {
        if (auto* text = dynamic_cast<mv::Text*>(cell->getChildByTag(kRowTexts[i].tag))) {
            text->setString(texts[i]);
        }
    }
    if (auto* note = dynamic_cast<mv::Text*>(cell->getChildByTag(ROW_NOT_PLAYED))) {
        // Also written for a played game, as an empty string, so that a reused cell loses the note
        // of its former row.
        note->setString(unplayed ? game->getTidForKey("not_played") : std::string());
    }
}

void UI_ReprotCard::tableCellTouched(mv::TableView*, mv::TableViewCell* cell) {
    mv::log("cell touched at index: %ld", cell->getIdx());
}

void UI_ReprotCard::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    // Nothing of this object is read after the close; the sound goes through the controller.
    if (sender == closeButton) UIManage::getInstance()->closeUI(GAME_UI_REPORT_CARD, 0);
    GameController::getInstance()->playSoundForClick();
}
