#include "framework/TableScreen.h"

#include "engine/layout/LayoutLoader.h"

mv::TableViewCell* TableScreen::tableCellAtIndex(mv::TableView* table, long idx) {
    if (mv::TableViewCell* cell = table->dequeueCell()) {
        setTableCell(idx, cell, false);
        return cell;
    }
    mv::TableViewCell* cell = mv::TableViewCell::create();
    if (cell) setTableCell(idx, cell, true);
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
