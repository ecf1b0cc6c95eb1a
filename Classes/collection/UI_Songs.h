#pragma once
// The songs page: the whole song catalogue, one row per song with its number and name. A song
// the player does not own shows a lock and its price; tapping it buys it when the balance
// allows, else the "Insufficient coins" dialog opens and nothing is charged. An owned song shows
// a tick while it is chosen for play; tapping it flips the choice. The button at the top right
// switches the chosen songs between list order and random order. Prices recolour whenever the
// balance changes.
//
// The player's own songs (imported from MIDI files) follow the built-in ones with a note badge
// and a remove button ("remove_btn", which asks first). Where the platform can pick a file, the
// last row ("import_song", at the bottom) imports one (see collection/SongImportFlow.h).
//
// Rows are named "song_N" after the song they show (cells are reused, so the name is set on
// every fill): the list reads top-down, song 1 first.

#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "framework/TableScreen.h"
#include "framework/UI_Base.h"

namespace mv {
class Button;
class Panel;
}  // namespace mv
class NODE_Token;

class UI_Songs : public UI_Base, public TableScreen {
public:
    static constexpr float kCellWidth = 1200.f;
    static constexpr float kCellHeight = 220.f;
    static constexpr int kTableTag = 1;
    static constexpr int kCellContentTag = 1;

    static UI_Songs* create();
    ~UI_Songs() override;

    bool init() override;
    void initUI() override;
    // The play-order picture and every row, from the player's data as it is now.
    void updateUI() override;

    void touchEvent(mv::Ref* sender, mv::TouchPhase phase);

    long numberOfCellsInTableView(mv::TableView* table) override;
    mv::Size tableCellSizeForIndex(mv::TableView* table, long idx) override;
    void tableCellTouched(mv::TableView* table, mv::TableViewCell* cell) override;
    void setTableCell(long idx, mv::TableViewCell* cell, bool isNew) override;

    // "POST_UPDATE_TOKEN" and after every row tap: every row again.
    void updateList(mv::Ref* sender);
    // Confirm of the "Insufficient coins" dialog: closing it is all it does.
    void onToken(mv::Ref* sender);
    void playMusic(int) {}

    // The song number a row shows: row 0 is the lowest row of the table, which fills from the
    // bottom up, so the last song sits at the bottom and song 1 at the top.
    static int songForRow(long row, int songCount) { return songCount - static_cast<int>(row); }
    // A price looks unaffordable only when it is above the balance: buying at exactly the
    // balance succeeds.
    static bool priceLooksUnaffordable(int price, int balance) { return price > balance; }

    mv::TableView* getTable() const;
    NODE_Token* getTokenNode() const { return tokenNode; }

    // How long after a purchase a tap on the same song still counts as part of the buying tap.
    static constexpr float kJustBoughtSeconds = 0.6f;
    // Scrolls the list so that the song's row is in view (after an import).
    void showSong(const std::string& id);
    // The confirm dialog of a remove button; its ok removes the song.
    void askToRemove(const std::string& id);
    // 1 when the list ends with the import row, else 0.
    static int importRows();

protected:
    // For one thumb the play-order button and its caption go, as the back arrow does, from the
    // banner's height to its mirror image at the page's foot (the right end of that row).
    void arrangeForThumb(bool oneThumb) override;
    std::optional<mv::Color4B> captionColor;  // the caption's colour in the layout
    UI_Songs();

private:
    NODE_Token* tokenNode = nullptr;
    void fillImportRow(mv::TableViewCell* cell, mv::Node* panel);

    mv::Button* videoButton = nullptr;
    mv::Button* closeButton = nullptr;
    mv::Button* playModeButton = nullptr;
    mv::Panel* listPanel = nullptr;
    // The song bought by the last tap, for a moment: a quick second tap on it (a double tap on
    // a locked song) must not untick what was just bought.
    std::string justBought;
};
