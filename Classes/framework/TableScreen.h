#pragma once
// The list half of a screen that shows a table: the table asks for a cell, the screen hands it a
// reused one or a new one and fills it in setTableCell (isNew: a new cell, whose parts are built
// first). A screen derives from UI_Base and from this.

#include "engine/ui/TableView.h"

class TableScreen : public mv::TableViewDataSource, public mv::TableViewDelegate {
public:
    mv::TableViewCell* tableCellAtIndex(mv::TableView* table, long idx) override;
    virtual void setTableCell(long idx, mv::TableViewCell* cell, bool isNew) = 0;

protected:
    // Puts the root node of a cell layout into a new cell at its origin, under the tag; a
    // layout that cannot be read leaves the cell empty.
    static void addCellContent(mv::TableViewCell* cell, const char* layoutFile, int tag);
};
