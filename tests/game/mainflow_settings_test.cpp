// The settings page, the language list and the report card on the real main scene: the sound
// caption and its cycle, a damaged record's style and language, the tick and what OK and X do
// with it, and the rows of the report card with every mode's score format.

#include "mainflow_env.h"

#include <algorithm>
#include <functional>

#include "engine/base/Json.h"
#include "engine/platform/Clock.h"
#include "engine/platform/HostBridge.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "screens/SCENE_Main.h"
#include "screens/UI_Language.h"
#include "screens/UI_ReprotCard.h"
#include "screens/UI_Setting.h"

namespace mainflow_test {
namespace {

namespace json = mv::json;

// Plays the settings page, the language list and the report card by tapping named nodes on the
// main scene and advancing time, then compares texts, the live record and the set of registered
// screens. Values that the controller's own setters refuse are written to the record file, after
// which a new controller is booted on it, so that step has to come before any page is opened.
// Pages are reached through one helper that taps, waits and requires the expected screen key,
// which makes each test a walk from the main scene inwards. The report card tests build on the
// same helpers and flatten a table row into one string, so labels, numbers and blanks are checked
// together.
class SettingsFlow : public MainFlowTest {
protected:
    // Changes the record file as a damaged disk or a hand edit would, then starts the game
    // again on it and shows the main scene.
    void restartWithRecord(const std::function<void(json::Document&)>& change) {
        json::Document record;
        // A deep copy with its own allocator: the change edits this copy and leaves the running
        // controller's record as it was.
        record.CopyFrom(gc_->getRecord(), record.GetAllocator());
        change(record);
        const std::string text = json::toCompactString(record);
        FILE* f = fopen(gc_->getRecordPath().c_str(), "wb");
        // In a helper, a failed ASSERT returns from the helper alone. The calling test goes on,
        // here with the old controller still in place.
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        // Closing flushes the text to disk, so it has to happen before the new controller boots on
        // the file.
        fclose(f);
        gc_ = bootController();
        showMain();
    }
    // RapidJSON's AddMember does not look for an existing key, so the old member goes first to
    // avoid a duplicate. Removing an absent key does nothing. The key text is copied into the
    // document's allocator.
    static void setInt(json::Document& doc, const char* key, int value) {
        auto& a = doc.GetAllocator();
        doc.RemoveMember(key);
        doc.AddMember(json::Value(key, a), json::Value(value), a);
    }

    // Taps a button, lets 0.6 s pass and requires the screen with this key. The key is a GAME_UI
    // value times 100. It serves for closing too: pass a close button and the key of the page that
    // should still be there underneath.
    void open(const char* button, int key) {
        tapNode(button);
        runFor(0.6f);
        ASSERT_TRUE(registered(key)) << button;
    }
    void openSettings() { open("settingBtn", GAME_UI_SETTING * 100); }
    // Reads the controller's record in memory, not the file, so a change shows here right after
    // the tap that made it.
    int recordInt(const char* key) const { return json::getInt(gc_->getRecord(), key); }
};

// ---- settings page ----

TEST_F(SettingsFlow, SoundCaptionShowsTheStoredStyleAndADamagedOneActsAsThePiano) {
    // The four styles form a ring: 3 steps on to 0. A stored 4, -1 or 1000 is treated as 0 before
    // the step, so the tap after 1000 must store 1, not 1001 or 0.
    struct Case {
        int stored;
        const char* caption;
        int next;
        const char* nextCaption;
    } cases[] = {
        {0, "Sound: Piano", 1, "Sound: Default"},    {1, "Sound: Default", 2, "Sound: Typewriter"},
        {2, "Sound: Typewriter", 3, "Sound: OFF"},   {3, "Sound: OFF", 0, "Sound: Piano"},
        {4, "Sound: Piano", 1, "Sound: Default"},    {-1, "Sound: Piano", 1, "Sound: Default"},
        {1000, "Sound: Piano", 1, "Sound: Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        restartWithRecord([&](json::Document& r) { setInt(r, "sound_type", c.stored); });
        openSettings();
        EXPECT_EQ(textOf("btn_sound/sound_text"), c.caption);
        tapNode("btn_sound");
        EXPECT_EQ(recordInt("sound_type"), c.next);
        EXPECT_EQ(textOf("btn_sound/sound_text"), c.nextCaption);
    }
}

// Both settings first get a valid value other than 0, so a refused value that fell back to the
// default would be noticed as well as one that was stored. 4 is the first number past the sound
// styles. The Japanese text shows that the loaded language stayed too, not just the number in the
// record.
TEST_F(SettingsFlow, OnlyStylesAndLanguagesOfTheTableAreStored) {
    gc_->setSoundType(SOUND_TYPE_TYPEWRITER);
    gc_->changeLanguage(2);
    for (int bad : {4, -2, 99}) {
        gc_->setSoundType(bad);
        gc_->changeLanguage(bad);
    }
    EXPECT_EQ(recordInt("sound_type"), SOUND_TYPE_TYPEWRITER);
    EXPECT_EQ(recordInt("game_language"), 2);
    EXPECT_EQ(gc_->getTidForKey("Classic"), "クラシック");
}

TEST_F(SettingsFlow, PageHidesTheMainPageAndStaysUnderTheReportCardLanguageListAndThemes) {
    showMain();
    openSettings();
    EXPECT_FALSE(node("stageContext")->isVisible());
    open("btn_profile", GAME_UI_REPORT_CARD * 100);
    open("report_card/close_btn", GAME_UI_SETTING * 100);
    EXPECT_FALSE(registered(GAME_UI_REPORT_CARD * 100));
    open("btn_language", GAME_UI_LANGUAGE * 100);
    EXPECT_TRUE(registered(GAME_UI_SETTING * 100));  // it stays under what it opened
    tapNode("language/close_btn");
    runFor(0.6f);
    open("btn_theme", GAME_UI_THEME * 100);
    EXPECT_TRUE(registered(GAME_UI_SETTING * 100));
    tapNode("theme_page/close_btn");
    runFor(0.6f);
    tapNode("closeBtn");
    runFor(0.6f);
    // The whole list is compared, so a page left open anywhere along this walk fails here.
    EXPECT_EQ(screenKeys(), (std::vector<int>{GAME_UI_MAIN * 100, GAME_UI_SCENE_MAIN * 100}));
    EXPECT_TRUE(node("stageContext")->isVisible());
}

// "More games" and the review show only where the host can follow them: a host without an
// interstitial or a store page (the desktop, the web) shows neither, ever; one with both shows
// "More games" at once and the review from the second day, which opens the store, pays once
// and goes away.
TEST_F(SettingsFlow, MoreGamesAndTheReviewShowOnlyWhereTheHostCanFollowThem) {
    // The bridge is a singleton shared with other tests. Clearing it first gives a host that can
    // do nothing, whatever ran before.
    mv::HostBridge& bridge = mv::HostBridge::getInstance();
    bridge.unregisterAll();
    // A row that does not exist counts as not shown, so a page may either hide it or leave it out.
    const auto shownRow = [](const char* name) {
        mv::Node* n = node(name);
        return n && mv::isShownOnScreen(n);
    };
    showMain();
    // Two days in seconds, 172800. The review is then due, so the missing host method is what
    // keeps its row away below.
    mv::Clock::advance(2 * 86400);
    openSettings();
    EXPECT_TRUE(shownRow("btn_profile"));
    EXPECT_FALSE(shownRow("btn_more"));
    EXPECT_FALSE(shownRow("btn_common"));
    EXPECT_TRUE(gc_->canComment());  // due, but nowhere to leave it
    tapNode("closeBtn");
    runFor(0.6f);

    int stores = 0, interstitials = 0;
    // Registered while the page is closed, so the page opened next meets a host that offers both.
    bridge.registerMethod("toStoreStatic", "()V", [&](const std::vector<int64_t>&) { ++stores; });
    bridge.registerMethod("showInstlStatic", "()V",
                          [&](const std::vector<int64_t>&) { ++interstitials; });
    openSettings();
    ASSERT_TRUE(shownRow("btn_more"));
    ASSERT_TRUE(shownRow("btn_common"));
    tapNode("btn_more");
    EXPECT_EQ(interstitials, 1);
    const int before = gc_->getToken();
    tapNode("btn_common");
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(gc_->getToken(), before + GameController::kReviewReward);
    EXPECT_TRUE(json::getBool(gc_->getRecord(), "has_comment"));
    EXPECT_FALSE(shownRow("btn_common"));
    // Called directly because the button is gone by now. Neither the store count nor the tokens
    // may move a second time.
    gc_->comment();  // once only
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(gc_->getToken(), before + GameController::kReviewReward);
    bridge.unregisterAll();
}

// The song list replaces the settings page instead of covering it. Closing settings normally
// brings the main page back, and on this path it must not.
TEST_F(SettingsFlow, SongsButtonClosesThePageFirstAndTheMainPageStaysHidden) {
    showMain();
    openSettings();
    open("btn_music", GAME_UI_SONGS * 100);
    EXPECT_FALSE(registered(GAME_UI_SETTING * 100));
    EXPECT_FALSE(node("stageContext")->isVisible());
}

// ---- language list ----

bool ticked(int language) {
    // A missing row or tick image reads as not ticked, so a false result alone does not prove that
    // the row exists.
    mv::Node* check =
        mv::findNodeByPath(nullptr, "language_" + std::to_string(language) + "/check_image");
    return check && check->isVisible();
}

TEST_F(SettingsFlow, ListReadsFromEnglishDownAndTheTickMovesWithoutChangingAText) {
    showMain();
    openSettings();
    open("btn_language", GAME_UI_LANGUAGE * 100);
    const char* shown[] = {"English", "中文", "日本語"};
    // Starts above any real position so the first row passes. After that each row must lie
    // strictly lower than the one before, as y grows upwards.
    float above = 1e9f;
    // The names above are indexed by language, so a language added to the table needs its name
    // there as well.
    for (int i = 0; i < languageCount; ++i) {
        mv::Node* row = node("language_" + std::to_string(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_LT(centre(row).y, above) << i;
        above = centre(row).y;
        EXPECT_EQ(textOf("language_" + std::to_string(i) + "/language_name"), shown[i]);
        EXPECT_EQ(ticked(i), i == 0);
    }
    // Picking a row moves the tick and nothing else: the label behind stays English and the record
    // keeps 0 until the choice is confirmed.
    tapNode("language_2");
    runFor(0.1f);
    EXPECT_TRUE(ticked(2));
    EXPECT_FALSE(ticked(0));
    EXPECT_EQ(textOf("btn_language/label"), "Language");
    EXPECT_EQ(recordInt("game_language"), 0);
}

TEST_F(SettingsFlow, DoneOnTheCurrentLanguageStillBuildsTheMainSceneAgain) {
    showMain();
    // Kept for comparing addresses and never dereferenced, since this scene is replaced during the
    // test.
    UI_Base* before = UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100);
    openSettings();
    open("btn_language", GAME_UI_LANGUAGE * 100);
    tapNode("done_btn");
    tapNode("done_btn");  // a second tap while the scene fades changes nothing more
    runFor(1.0f);
    UI_Base* after = UIManage::getInstance()->getUI(GAME_UI_SCENE_MAIN * 100);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(screenKeys(), (std::vector<int>{GAME_UI_MAIN * 100, GAME_UI_SCENE_MAIN * 100}));
}

// 7 names no language, so the controller falls back to 0 for its texts and the tick. No row is
// tapped here: confirming alone has to replace the 7 in the record with 0.
TEST_F(SettingsFlow, ADamagedLanguageTicksEnglishAndOkStoresEnglish) {
    restartWithRecord([](json::Document& r) { setInt(r, "game_language", 7); });
    EXPECT_EQ(gc_->getCurrentLanguage(), 0);
    EXPECT_EQ(gc_->getTidForKey("settings"), "Settings");
    openSettings();
    open("btn_language", GAME_UI_LANGUAGE * 100);
    EXPECT_TRUE(ticked(0));
    EXPECT_FALSE(ticked(1));
    EXPECT_FALSE(ticked(2));
    tapNode("done_btn");
    runFor(1.0f);
    EXPECT_EQ(recordInt("game_language"), 0);
}

// ---- report card ----

class ReportCard : public SettingsFlow {
protected:
    // Gives null when the card did not open, because a failed check inside the helpers does not
    // stop the test. Callers assert on the result before using it.
    UI_ReprotCard* openCard() {
        showMain();
        openSettings();
        open("btn_profile", GAME_UI_REPORT_CARD * 100);
        return dynamic_cast<UI_ReprotCard*>(
            UIManage::getInstance()->getUI(GAME_UI_REPORT_CARD * 100));
    }
    // The texts of a game's row (mode|variant|best|plays|taps), scrolled into view as a player
    // would; "" when the row cannot be found.
    static std::string row(UI_ReprotCard* card, const std::string& id) {
        // A game's place in this list is also its row index in the table.
        const auto& ids = card->getGameIds();
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at == ids.end()) return "";
        const long idx = at - ids.begin();
        mv::TableView* table = card->getTable();
        // The minimum offset shows the top row, and each row further down adds one row height:
        // index 3 sits at the minimum plus three heights. Scrolling comes before the lookup
        // because cells are recycled and a row out of view may have none.
        table->setContentOffset(table->minContainerOffset() +
                                mv::Vec2(0, idx * UI_ReprotCard::kRowHeight));
        mv::TableViewCell* cell = table->cellAtIndex(idx);
        // The name check catches a recycled cell that still belongs to another game.
        if (!cell || cell->getName() != "report_" + id) return "";
        std::string out;
        for (int tag :
             {UI_ReprotCard::ROW_MODE, UI_ReprotCard::ROW_VALUE, UI_ReprotCard::ROW_BEST,
              UI_ReprotCard::ROW_PLAYS, UI_ReprotCard::ROW_TAPS, UI_ReprotCard::ROW_NOT_PLAYED}) {
            auto* text = dynamic_cast<mv::Text*>(cell->getChildByTag(tag));
            // The first label has tag 1 and gets no bar before it; the other five do. A played row
            // therefore ends in a bar, as its last text is empty, and a label that is missing
            // altogether shows as "?".
            out += (tag > 1 ? "|" : "") + (text ? text->getString() : std::string("?"));
        }
        return out;
    }
};

TEST_F(ReportCard, AFreshPlayerSeesEveryGameNamedAndNotPlayedYetWithEverySecondOnTheBand) {
    // The daily reset has given every game an entry with nothing in it.
    ASSERT_TRUE(
        json::getMember(json::getMember(gc_->getRecord(), "game_scores"), "classic_25").IsObject());
    UI_ReprotCard* card = openCard();
    ASSERT_NE(card, nullptr);
    json::Document catalogue;
    ASSERT_TRUE(json::parse(catalogue, [] {
        std::string text;
        mv::FileUtils::getInstance().getContents(
            std::string(MIRAVEL_RESOURCES_DIR) + "/data/GameMode.json", text);
        return text;
    }()));
    const auto& ids = card->getGameIds();
    // Asserted before the loop because both lists are read with the same index.
    ASSERT_EQ(ids.size(), catalogue.Size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], json::getString(catalogue[i], "id"));

    // Taken before any call to row(), which scrolls the table and could recycle these two cells.
    mv::TableView* table = card->getTable();
    mv::TableViewCell* first = table->cellAtIndex(0);
    mv::TableViewCell* second = table->cellAtIndex(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getName(), "report_classic_25");
    EXPECT_GT(centre(first).y, centre(second).y);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const json::Value& game = catalogue[static_cast<rapidjson::SizeType>(i)];
        EXPECT_EQ(row(card, ids[i]), gc_->getTidForKey(json::getString(game, "mode")) + "|" +
                                         gc_->getTidForKey(json::getString(game, "value_tid")) +
                                         "||||" + gc_->getTidForKey("not_played"));
        // row() has just scrolled to this index, so its cell is loaded.
        mv::TableViewCell* cell = table->cellAtIndex(static_cast<long>(i));
        ASSERT_NE(cell, nullptr);
        mv::Node* band = cell->getChildByTag(UI_ReprotCard::ROW_BACKGROUND);
        ASSERT_NE(band, nullptr);
        // Counting from 0, the odd rows carry the band: the second, the fourth and so on.
        EXPECT_EQ(band->isVisible(), i % 2 == 1);
    }
}

TEST_F(ReportCard, EachModeShowsItsBestInItsOwnFormatAndOnlyFailuresShowNoBest) {
    restartWithRecord([](json::Document& r) {
        auto& a = r.GetAllocator();
        // The old entry is removed first, since the daily reset has already made one for each
        // game. AddMember moves the values, leaving the local object empty afterwards.
        auto entry = [&](const char* id, double best, int count, int taps) {
            json::Value* scores = json::findMember(r, "game_scores");
            json::Value e(rapidjson::kObjectType);
            e.AddMember("report", best, a);
            e.AddMember("daily_report", 0, a);
            e.AddMember("count", count, a);
            e.AddMember("tap_count", taps, a);
            scores->RemoveMember(id);
            scores->AddMember(json::Value(id, a), e, a);
        };
        entry("classic_25", 12.345, 2, 50);
        entry("rush", 3.456, 1, 40);
        entry("color_1", 87.9, 1, 88);
        entry("heartbeat", 120.5, 3, 360);
        entry("arcade", 301.7, 1, 301);
        // The play count decides whether a row counts as played, and the best is judged apart from
        // it. Three plays with a best of 0 give "3" and "0" beside an empty best, while the 9.5 of
        // the next entry stays hidden because its count is 0.
        entry("limit_15", 0, 3, 0);      // three failures
        entry("classic_50", 9.5, 0, 0);  // no game finished: nothing to show
    });
    UI_ReprotCard* card = openCard();
    ASSERT_NE(card, nullptr);
    // Classic and Rush keep two decimals. The other scores drop the fraction without rounding up:
    // 87.9 reads 87M and 301.7 reads 301. The last game gets no entry above, so it shows the
    // untouched state.
    struct Case {
        const char* id;
        const char* texts;
    } cases[] = {
        {"classic_25", "Classic|25|12.35s|2|50|"},
        {"rush", "Rush|Normal|3.46/s|1|40|"},
        {"color_1", "Colors|1 Color|87M|1|88|"},
        {"heartbeat", "Heartbeat|Normal|120M|3|360|"},
        {"arcade", "Arcade|Normal|301|1|301|"},
        {"limit_15", "Time Limit|15s||3|0|"},
        {"classic_50", "Classic|50||||Not played yet"},
        {"variation", "Shapeshift|Normal||||Not played yet"},
    };
    for (const Case& c : cases) EXPECT_EQ(row(card, c.id), c.texts) << c.id;
    // Scrolling back up fills the recycled rows afresh.
    EXPECT_EQ(row(card, "classic_25"), "Classic|25|12.35s|2|50|");
}

}  // namespace
}  // namespace mainflow_test
