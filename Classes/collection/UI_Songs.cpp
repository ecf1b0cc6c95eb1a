/*
 * Fills a table of reusable rows with the song catalogue and turns taps on rows and buttons into
 * calls on GameController, which holds the songs, the balance and the play mode. The page keeps no
 * copy of that data: setTableCell reads it afresh at every fill, and a purchase, a change of
 * choice or a balance notification leads to updateList, so the rows follow the controller. Where a
 * file can be picked, row 0 is the import row and the songs start at row 1, so code that maps
 * between rows and songs must allow for importRows().
 */
#include "collection/UI_Songs.h"

#include <algorithm>
#include <new>
#include <string>

#include "collection/NODE_Token.h"
#include "collection/SongImportFlow.h"
#include "controller/AdviewAd.h"
#include "controller/GameController.h"
#include "controller/TextFill.h"
#include "engine/action/Actions.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/NotificationCenter.h"
#include "engine/layout/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "framework/UIManage.h"

namespace {

// The name plate of a song not owned, and the price the balance does not reach.
const mv::Color3B kPlateGrey(166, 166, 166);
const mv::Color3B kPriceRed(255, 0, 0);

const char* const kLoopPicture = "res/images/btn_loop_all.png";
const char* const kRandomPicture = "res/images/btn_random.png";
// Marks the timer that forgets a purchase, so that the next purchase can stop it and start its
// own.
constexpr int kJustBoughtTag = 71;

}  // namespace

UI_Songs* UI_Songs::create() {
    return createScreen(new (std::nothrow) UI_Songs());
}

// Listening starts at construction, before init has built the table. A notification that arrives
// that early does nothing, because updateList returns when getTable() is null.
UI_Songs::UI_Songs() {
    mv::NotificationCenter::getInstance()->addObserver(
        this, POST_UPDATE_TOKEN, [this](mv::Ref* sender) { updateList(sender); });
}

// The observer's lambda holds a bare pointer to this page, so the registration must end before the
// page does.
UI_Songs::~UI_Songs() {
    mv::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool UI_Songs::init() {
    if (!UI_Base::init("ui/Songs.csb")) return false;
    setName("songs_page");
    initUI();
    return true;
}

void UI_Songs::initUI() {
    if (mv::Node* place = seekNode("token_place")) {
        tokenNode = NODE_Token::create();
        if (tokenNode) place->addChild(tokenNode);
    }
    if (mv::Node* ad = seekNode("adContext")) {
        videoButton = dynamic_cast<mv::Button*>(mv::findDescendantByName(ad, "watch_video_btn"));
    }
    closeButton = seek<mv::Button>("close_btn");
    playModeButton = seek<mv::Button>("play_mode_btn");
    // The buttons share one handler, which tells them apart by pointer. One that the layout lacks
    // is null here and is skipped.
    for (mv::Button* button : {videoButton, closeButton, playModeButton}) {
        if (!button) continue;
        button->addTouchEventListener(
            [this](mv::Ref* sender, mv::TouchPhase phase) { touchEvent(sender, phase); });
    }

    listPanel = seek<mv::Panel>("list_panel");
    // Without a list panel the page still has its buttons. On a repeated call the table is found
    // by its tag, so no second one is stacked on it.
    if (!listPanel || getTable()) return;
    mv::TableView* table = mv::TableView::create(this, listPanel->getContentSize());
    if (!table) return;
    table->setDelegate(this);
    table->setDirection(mv::TableViewDirection::Vertical);
    table->setBounceable(true);
    table->setTag(kTableTag);
    table->setName("song_list");
    table->setPosition(0, 0);
    listPanel->addChild(table);
}

// The table is looked up by tag each time instead of being kept in a field. Until initUI has added
// it the result is null, which callers must check.
mv::TableView* UI_Songs::getTable() const {
    return listPanel ? dynamic_cast<mv::TableView*>(listPanel->getChildByTag(kTableTag)) : nullptr;
}

void UI_Songs::updateUI() {
    auto* game = GameController::getInstance();
    if (tokenNode) tokenNode->updateUI();
    if (playModeButton) {
        const char* picture = game->getPlayMode() ? kLoopPicture : kRandomPicture;
        playModeButton->loadTextures(picture, picture, "");
    }
    if (mv::TableView* table = getTable()) table->reloadData();
}

void UI_Songs::touchEvent(mv::Ref* sender, mv::TouchPhase phase) {
    if (phase != mv::TouchPhase::Ended) return;
    auto* game = GameController::getInstance();
    if (sender == videoButton) {
        AdviewAd::showVideo(1);
    } else if (sender == closeButton) {
        UIManage::getInstance()->closeUI(GAME_UI_SONGS, 0);
    } else if (sender == playModeButton) {
        // The mode is flipped first because updateUI picks the button's picture from the stored
        // mode; in the other order the old picture would stay.
        game->setPlayMode(!game->getPlayMode());
        updateUI();
        game->playSoundForClick();
    }
}

int UI_Songs::importRows() {
    return song_import::hasPicker() ? 1 : 0;
}

// A negative song count is taken as zero. Added as it is, a count of -1 would cancel out the
// import row.
long UI_Songs::numberOfCellsInTableView(mv::TableView*) {
    const int count = GameController::getInstance()->getMusicCount();
    return (count > 0 ? count : 0) + importRows();
}

// An id without a positive song number leaves the list where it is. The reload comes before the
// offset limits are read, because a song just imported adds a row and so changes them.
void UI_Songs::showSong(const std::string& id) {
    mv::TableView* table = getTable();
    auto* game = GameController::getInstance();
    const int number = game->songNumber(id);
    if (!table || number <= 0) return;
    table->reloadData();
    // Rows fill from the bottom: the song's row in the middle of the view where the list allows.
    const long row = game->getMusicCount() - number + importRows();
    const float view = table->getContentSize().height;
    const mv::Vec2 lo = table->minContainerOffset(), hi = table->maxContainerOffset();
    // The row's centre lies (row + 0.5) * 220 above the bottom of the list. With 12 songs and an
    // import row, song 5 is in row 12 - 5 + 1 = 8 and its centre is at 1870; in a view 1000 high
    // the offset is 500 - 1870 = -1370. The clamp keeps rows near either end from being pulled
    // past the table's limits.
    const float y = view / 2 - (static_cast<float>(row) + 0.5f) * kCellHeight;
    table->setContentOffset(mv::Vec2(0, std::clamp(y, lo.y, hi.y)));
}

// Songs that are not the player's own, and ids without data, are turned away before a dialog
// opens. The callback works by id rather than by number, because the numbers of later songs shift
// when one leaves the list.
void UI_Songs::askToRemove(const std::string& id) {
    auto* game = GameController::getInstance();
    GameController::Document song;
    if (!game->isOwnSong(id) || !game->getMusicData(id, song)) return;
    const std::string text = fillText(game->getTidForKey("remove_song"), game->songTitle(song));
    // The callback holds a counted reference, so the page it reloads still exists when ok is
    // pressed, even if the page has been closed by then.
    mv::RefPtr<UI_Songs> page(this);
    UIManage::getInstance()->showDialog(
        DIALOG_TYPE_TOKEN, text,
        [page, id](mv::Ref*) {
            GameController::getInstance()->removeOwnSong(id);
            // A removal leaves the list one row shorter, so the whole table is reloaded;
            // updateList refreshes rows index by index and is meant for an unchanged number of
            // rows.
            if (mv::TableView* table = page->getTable()) table->reloadData();
        },
        nullptr);
}

mv::Size UI_Songs::tableCellSizeForIndex(mv::TableView*, long) {
    return mv::Size(kCellWidth, kCellHeight);
}

// Fills one row, in a cell that is either new or last showed another song or the import row. The
// content and the remove button's listener are added once, to a new cell. What depends on the song
// must be set at every fill, both on and off, or the look of the former row shows through. Nodes
// missing from the layout are skipped.
void UI_Songs::setTableCell(long idx, mv::TableViewCell* cell, bool isNew) {
    if (isNew) addCellContent(cell, "ui/SongCell.csb", kCellContentTag);
    auto* game = GameController::getInstance();
    mv::Node* content = cell->getChildByTag(kCellContentTag);
    mv::Node* panel = content ? mv::findDescendantByName(content, "Panel") : nullptr;
    auto* remove =
        panel ? dynamic_cast<mv::Button*>(mv::findDescendantByName(panel, "remove_btn")) : nullptr;
    mv::Node* mark = panel ? mv::findDescendantByName(panel, "own_mark") : nullptr;
    if (isNew && remove) {
        // The cell is reused for other rows: the song is looked up when the button is pressed.
        remove->addTouchEventListener([this, cell](mv::Ref*, mv::TouchPhase phase) {
            if (phase != mv::TouchPhase::Ended) return;
            auto* gc = GameController::getInstance();
            GameController::Document song;
            if (!gc->getMusicData(songForRow(cell->getIdx() - importRows(), gc->getMusicCount()),
                                  song)) {
                return;
            }
            gc->playSoundForClick();
            askToRemove(mv::json::getString(song, "id"));
        });
    }
    // The import row has to be sorted out before a song number is worked out. With 12 songs and an
    // import row, idx 1 gives songForRow(0, 12) = 12 and idx 12 gives 1, but idx 0 would give 13,
    // one past the last song.
    if (idx < importRows()) {
        fillImportRow(cell, panel);
        return;
    }
    const int number = songForRow(idx - importRows(), game->getMusicCount());
    cell->setName("song_" + std::to_string(number));
    if (!panel) return;
    auto* check = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "check_image"));
    auto* lock = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "image_lock"));
    auto* plate = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "title_bg"));
    auto* priceTag = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "buy_song_btn"));
    mv::Node* index = plate ? mv::findDescendantByName(plate, "index") : nullptr;
    mv::Node* name = plate ? mv::findDescendantByName(plate, "song_name") : nullptr;
    mv::Node* cost = priceTag ? mv::findDescendantByName(priceTag, "cost_text") : nullptr;

    GameController::Document song;
    game->getMusicData(number, song);
    const std::string id = mv::json::getString(song, "id");
    const int price = mv::json::getInt(song, "price");

    if (auto* t = dynamic_cast<mv::Text*>(index)) t->setString(std::to_string(number));
    if (auto* t = dynamic_cast<mv::Text*>(name)) t->setString(game->songTitle(song));
    const bool own = mv::json::getBool(song, "own");
    if (mark) mark->setVisible(own);
    if (remove) remove->setVisible(own);
    if (auto* t = dynamic_cast<mv::Text*>(cost)) t->setString(std::to_string(price));

    const bool owned = game->haveBuy(id);
    if (priceTag) priceTag->setVisible(!owned);
    if (lock) lock->setVisible(!owned);
    if (plate) plate->setColor(owned ? mv::Color3B::WHITE : kPlateGrey);
    if (check) check->setVisible(owned && game->isSelectedMusic(id));
    // An owned song hides its price tag, so the colour can stay stale there; the next song not
    // owned in this cell sets it anew. At a price of 300, a balance of 299 shows red and 300 shows
    // white.
    if (!owned && cost) {
        cost->setColor(priceLooksUnaffordable(price, game->getToken()) ? kPriceRed
                                                                       : mv::Color3B::WHITE);
    }
}

void UI_Songs::fillImportRow(mv::TableViewCell* cell, mv::Node* panel) {
    cell->setName("import_song");
    if (!panel) return;
    // setTableCell sets the visibility of each of these again for a song row. A node added to this
    // list needs the same there, or it stays hidden once the cell is reused for a song.
    for (const char* hidden :
         {"check_image", "image_lock", "buy_song_btn", "own_mark", "remove_btn"}) {
        if (mv::Node* n = mv::findDescendantByName(panel, hidden)) n->setVisible(false);
    }
    auto* plate = dynamic_cast<mv::ImageView*>(mv::findDescendantByName(panel, "title_bg"));
    if (!plate) return;
    // The plate may still be grey from a song not owned that this cell showed before.
    plate->setColor(mv::Color3B::WHITE);
    if (auto* t = dynamic_cast<mv::Text*>(mv::findDescendantByName(plate, "index"))) {
        t->setString("+");
    }
    if (auto* t = dynamic_cast<mv::Text*>(mv::findDescendantByName(plate, "song_name"))) {
        t->setString(GameController::getInstance()->getTidForKey("import_song"));
    }
}

// A tap on an owned song flips its choice; on any other song buyMusic is tried, and its false
// result opens the dialog. These ways all end in updateList, while the import row and a repeated
// tap on a song just bought return earlier.
void UI_Songs::tableCellTouched(mv::TableView*, mv::TableViewCell* cell) {
    if (!cell) return;
    const long idx = cell->getIdx();
    mv::log("cell touched at index: %ld", idx);
    auto* game = GameController::getInstance();
    if (idx < importRows()) {
        game->playSoundForClick();
        song_import::pick();
        return;
    }
    GameController::Document song;
    if (!game->getMusicData(songForRow(idx - importRows(), game->getMusicCount()), song)) return;
    const std::string id = mv::json::getString(song, "id");
    if (id == justBought) return;
    if (game->haveBuy(id)) {
        game->selectMusic(id);
    } else if (game->buyMusic(id)) {
        justBought = id;
        // A timer left from the purchase before would clear the new id too soon. With one song
        // bought at 0.0 s and another at 0.4 s, the second would lose its protection at 0.6 s
        // instead of 1.0 s.
        stopActionByTag(kJustBoughtTag);
        mv::Action* forget =
            mv::Sequence::create(mv::DelayTime::create(kJustBoughtSeconds),
                                 mv::CallFunc::create([this] { justBought.clear(); }));
        forget->setTag(kJustBoughtTag);
        runAction(forget);
    } else {
        // The dialog may outlive the page (it is reused and closes on its own), so its callback
        // keeps the page it calls.
        mv::RefPtr<UI_Songs> page(this);
        UIManage::getInstance()->showDialog(
            DIALOG_TYPE_TOKEN, game->getTidForKey("Insufficient coins"),
            [page](mv::Ref* sender) { page->onToken(sender); }, nullptr);
    }
    updateList(nullptr);
}

// The sender is not used, so the tap handler can pass null where a notification passes its own.
void UI_Songs::updateList(mv::Ref*) {
    mv::TableView* table = getTable();
    if (!table) return;
    const int count = GameController::getInstance()->getMusicCount() + importRows();
    for (long i = 0; i < count; ++i) table->updateCellAtIndex(i);
}

void UI_Songs::onToken(mv::Ref*) {}

void UI_Songs::arrangeForThumb(bool oneThumb) {
    UI_Base::arrangeForThumb(oneThumb);
    // White on the banner; at the white foot it takes the grey of the tip beside the badge.
    auto* caption = seek<mv::Text>("order_caption");
    // Saved once, before the caption is recoloured below; a later reading could take the grey for
    // the layout's colour.
    if (caption && !captionColor) captionColor = caption->getTextColor();
    if (caption && captionColor) caption->setTextColor(*captionColor);
    if (!oneThumb || !rootNode) return;
    mv::Node* button = seekNode("play_mode_btn");
    mv::Node* parent = button ? button->getParent() : nullptr;
    if (!parent) return;
    const float middle = mv::nodeWorldRect(rootNode).getMidY();
    const mv::Rect r = mv::nodeWorldRect(button);
    // A button at or below the middle stays put, since mirroring it would lift it away from the
    // thumb.
    if (r.getMidY() <= middle) return;
    // Its mirror image, and the caption as far below it as the layout has it.
    const mv::Vec2 from = parent->convertToNodeSpace(mv::Vec2(r.getMidX(), r.getMidY()));
    // Reflection about the page's middle: with the middle at 960, a centre at 1800 goes to 2 * 960
    // - 1800 = 120. Both points are converted to the parent's space, so the shift is in the units
    // of the button's position even under a scaled parent.
    const mv::Vec2 to = parent->convertToNodeSpace(mv::Vec2(r.getMidX(), 2 * middle - r.getMidY()));
    const mv::Vec2 shift = to - from;
    thumbPlacement.move(button, button->getPosition() + shift);
    // The shift is measured in the button's parent, so it fits the caption only if both share that
    // parent.
    if (caption && caption->getParent() == parent) {
        thumbPlacement.move(caption, caption->getPosition() + shift);
        caption->setTextColor(mv::Color4B(120, 126, 150, 255));
    }
}
