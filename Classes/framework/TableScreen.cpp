/*
 * Supplies table cells by reusing a dequeued cell or creating one, letting the derived screen fill
 * it, then fitting its texts to the player's text size.
 */
#include "framework/TableScreen.h"

#include "controller/AccessOptions.h"
#include "engine/layout/LayoutLoader.h"
#include "framework/TextScale.h"

mv::TableViewCell* TableScreen::tableCellAtIndex(mv::TableView* table, long idx) {
    mv::TableViewCell* cell = table->dequeueCell();
    const bool isNew = !cell;
    if (isNew) cell = mv::TableViewCell::create();
    if (!cell) return nullptr;
    // Filling comes before scaling, since the scaling measures the texts the cell holds now;
    // reused cells go through both steps too.
    setTableCell(idx, cell, isNew);
    // A row's texts are as large as the player's text size, within the row.
    text_scale::apply(cell, access_options::textScale());
    return cell;
}

void TableScreen::addCellContent(mv::TableViewCell* cell, const char* layoutFile, int tag) {
    if (mv::Node* content = mv::LayoutLoader::createNode(layoutFile)) {
        content->setAnchorPoint(mv::Vec2(0, 0));
        content->setPosition(mv::Vec2(0, 0));
        content->setTag(tag);
        cell->addChild(content);
    }
}
