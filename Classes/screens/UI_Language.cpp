/*
 * Lists the languages in a table and keeps the row picked in selectedLanguage, apart from the
 * game's current language until the done button is released. The table calls back into this class
 * for row count, size and content, and setTableCell draws the tick by comparing each index with
 * selectedLanguage. A touched row therefore only changes that number and reloads the table.
 * onTouch serves both buttons: done applies the pick first, and either one then closes the page.
 */
#include "screens/UI_Language.h"

#include <new>
#include <string>

#include "controller/GameController.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/TouchInput.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

UI_Language* UI_Language::create() {
    return createScreen(new (std::nothrow) UI_Language());
}

bool UI_Language::init() {
    if (!UI_Base::init("ui/LanguageUI.csb")) return false;
    setName("language");
    initUI();
    return true;
}

void UI_Language::initUI() {
    // Starts the tick on the language in use, so pressing done without touching a row keeps it.
    selectedLanguage = GameController::getInstance()->getCurrentLanguage();
    mv::Node* bg = seekNode("bg");
    if (!bg) return;
    doneButton = dynamic_cast<mv::Button*>(mv::findNodeByPath(bg, "done_btn"));
    closeButton = dynamic_cast<mv::Button*>(mv::findNodeByPath(bg, "close_btn"));
    for (mv::Button* button : {doneButton, closeButton}) {
        if (!button) continue;
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { onTouch(sender, phase); });
    }
    mv::Node* listPanel = mv::findNodeByPath(bg, "list_panel");
    if (!listPanel) return;
    // A table already under the panel is found by its tag and reused, so running initUI again adds
    // no second one. kCellContentTag has the same value, 1, but is looked up under a cell, so the
    // two never clash.
    table = dynamic_cast<mv::TableView*>(listPanel->getChildByTag(kTableTag));
    if (!table) {
        table = mv::TableView::create(this, listPanel->getContentSize());
        if (!table) return;
        table->setTag(kTableTag);
        table->setName("language_list");
        table->setPosition(mv::Vec2(0, 0));
        table->setDirection(mv::TableViewDirection::Vertical);
        // The table counts from the bottom; the list reads from the top.
        table->setVerticalFillOrder(mv::TableViewFillOrder::TopDown);
        table->setBounceable(false);
        table->setDelegate(this);
        listPanel->addChild(table);
    }
    table->reloadData();
}

void UI_Language::updateUI() {
    if (table) table->reloadData();
}

mv::Size UI_Language::tableCellSizeForIndex(mv::TableView*, long) {
    return mv::Size(kRowWidth, kRowHeight);
}

long UI_Language::numberOfCellsInTableView(mv::TableView*) {
    return languageCount;
}

// Cells are reused for other rows as the list scrolls. The layout is added only to a new cell,
// while the name, text and tick are set every time, or a reused cell would still show its former
// row.
void UI_Language::setTableCell(long idx, mv::TableViewCell* cell, bool isNew) {
    if (isNew) addCellContent(cell, "ui/LanguageCell.csb", kCellContentTag);
    cell->setName("language_" + std::to_string(idx));
    mv::Node* row = cell->getChildByTag(kCellContentTag);
    // The range check comes before languageNames is indexed.
    if (!row || idx < 0 || idx >= languageCount) return;
    if (auto* name = dynamic_cast<mv::Text*>(mv::findNodeByPath(row, "language_name"))) {
        name->setString(GameController::getInstance()->getTidForKey(languageNames[idx]));
    }
    if (mv::Node* check = mv::findNodeByPath(row, "check_image")) {
        // Set both ways: with selectedLanguage 1, row 1 shows its tick and row 0 hides the one it
        // may have had.
        check->setVisible(idx == selectedLanguage);
    }
}

void UI_Language::tableCellTouched(mv::TableView* view, mv::TableViewCell* cell) {
    const long idx = cell->getIdx();
    mv::log("cell touched at index: %ld", idx);
    if (idx < 0 || idx >= languageCount) return;
    selectedLanguage = static_cast<int>(idx);
    // Reloading runs setTableCell again for the visible rows, which moves the tick.
    view->reloadData();
}

mv::Widget* UI_Language::confirmButton() const {
    return doneButton;
}

void UI_Language::onTouch(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    // Once OK has rebuilt the scene, or X has begun closing, this list is no longer registered:
    // a second tap while it fades out changes nothing.
    auto* manager = UIManage::getInstance();
    if (manager->getUI(GAME_UI_LANGUAGE * 100) != this) return;
    // Keeps this object alive through updateLanguage and closeUI, either of which may drop other
    // references to it.
    mv::RefPtr<UI_Language> keepAlive(this);
    if (sender == doneButton) {
        // The language must change before updateLanguage runs, since texts built there are looked
        // up in the current language.
        GameController::getInstance()->changeLanguage(selectedLanguage);
        manager->updateLanguage();
    } else if (sender != closeButton) {
        return;
    }
    manager->closeUI(GAME_UI_LANGUAGE, 0);
}

void UI_Language::arrangeForThumb(bool oneThumb) {
    thumbPlacement.restore();
    if (!oneThumb) return;
    one_thumb::lowerCard(thumbPlacement, rootNode, seekNode("bg"), {closeButton});
}
