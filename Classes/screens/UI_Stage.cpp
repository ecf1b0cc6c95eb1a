#include "screens/UI_Stage.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "engine/layout/NodePath.h"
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

void UI_Stage::arrangeForThumb(bool oneThumb) {
    thumbPlacement.restore();
    if (!oneThumb) return;
    mv::Node* list = seekNode("list");
    if (!list) return;
    constexpr float kRowGap = 20.f;  // between the two rows of a band
    const float height = list->getContentSize().height;
    for (mv::Node* tile : list->getChildren()) {
        // A tile stands at the middle of its card.
        mv::Node* card = mv::findDescendantByName(tile, "Panel");
        if (!card) continue;
        const float tileHeight = card->getContentSize().height;
        // Every page takes the scale of a full one, so that the tiles are alike from page to
        // page.
        const float room = std::min(kThumbBarFoot - kThumbFoot, kThumbTop - kThumbBarTop);
        const float scale = std::min(1.f, room / (2 * tileHeight + kRowGap));
        const float h = tileHeight * scale;
        // Its row, counted from the top, as the layout placed it.
        const int row =
            static_cast<int>(std::lround((height - kTopMargin - tile->getPositionY()) / kRowStep));
        const float y = row == 0   ? kThumbTop - h / 2
                        : row == 1 ? kThumbBarTop + h / 2
                        : row == 2 ? kThumbBarFoot - h / 2
                                   : kThumbFoot + h / 2;
        const mv::Vec2 middle(tile->getPositionX(), y);
        thumbPlacement.move(tile, middle, scale);
        // The tile shrinks about its own box's middle, not its card's: the card is brought back
        // to the place meant for it.
        const mv::Rect r = mv::nodeWorldRect(card);
        const mv::Vec2 now = list->convertToNodeSpace(mv::Vec2(r.getMidX(), r.getMidY()));
        thumbPlacement.move(tile, tile->getPosition() + (middle - now), scale);
    }
}
