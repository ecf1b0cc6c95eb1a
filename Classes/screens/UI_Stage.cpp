#include "screens/UI_Stage.h"

#include <new>
#include <string>

#include "screens/NODE_Stage.h"

UI_Stage* UI_Stage::create(int page) {
    auto* screen = new (std::nothrow) UI_Stage();
    if (screen) screen->page = page;
    return createScreen(screen);
}

bool UI_Stage::init() {
    return initWithPage(page);
}

bool UI_Stage::initWithPage(int pageNumber) {
    if (!UI_Base::init("ui/StagesUI.csb")) return false;
    setName("stages_" + std::to_string(pageNumber));
    initUI(pageNumber);
    return true;
}

void UI_Stage::initUI(int pageNumber) {
    page = pageNumber;
    mv::Node* list = seekNode("list");
    if (!list) return;
    const float height = list->getContentSize().height;
    for (int k = (page - 1) * kTilesPerPage;
         k >= 0 && k < modeTypeCount && k < page * kTilesPerPage; ++k) {
        const int i = k - (page - 1) * kTilesPerPage;
        const int row = i / kColumns;
        const int column = i % kColumns;
        NODE_Stage* tile = NODE_Stage::create(modeTypeList[k]);
        if (!tile) continue;
        tile->setPosition(column * kColumnStep + kMargin, height - row * kRowStep - kTopMargin);
        list->addChild(tile);
    }
}
