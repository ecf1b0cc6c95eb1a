// The accessibility page's choices of hands, text and calm menus through the driver: each is
// turned on on the page, kept by the settings store across a restart, and changes what the
// game shows: the HUD's side, where the menus' buttons are, the size of the words, how long
// the menus move.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"
#include "support/DriverQueries.h"

using testsupport::DriverProcess;
using testsupport::registered;
using testsupport::TempDir;
using testsupport::textOf;

namespace {

constexpr long long kClock = 1700000000;
constexpr double kDesignW = 1242, kDesignH = 2208;

// A settings file of the given members, the day counted as signed in unless `signIn` asks for
// the day's sign-in card.
void settingsFile(const TempDir& dir, const std::string& members, bool signIn = false) {
    std::string body = members;
    if (!signIn) {
        const std::string day = "\"sign_" + std::to_string((kClock - 1467302400) / 86400) + "\": 1";
        body = body.empty() ? day : body + ", " + day;
    }
    std::ofstream(dir.path() + "/settings.json", std::ios::trunc) << "{" << body << "}";
}

std::vector<std::string> args(const TempDir& dir) {
    return {"--writable", dir.path(), "--clock", std::to_string(kClock), "--seed", "5"};
}

void press(DriverProcess& drive, const std::string& path, int frames = 60) {
    drive.ok("tap-node " + path);
    drive.ok("frames " + std::to_string(frames));
}

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double midX() const { return x + w / 2; }
    double midY() const { return y + h / 2; }
};

Rect rectOf(DriverProcess& drive, const std::string& path) {
    rapidjson::Document answer = drive.ok("node " + path);
    const auto& r = answer["rect"];
    return {r[0].GetDouble(), r[1].GetDouble(), r[2].GetDouble(), r[3].GetDouble()};
}

bool found(DriverProcess& drive, const std::string& path) {
    rapidjson::Document answer;
    drive.send("node " + path, answer);
    return answer.IsObject() && answer["ok"].GetBool();
}

rapidjson::Document access(DriverProcess& drive) {
    return drive.ok("access");
}

// Opens the accessibility page from the main page.
void openAccessPage(DriverProcess& drive) {
    press(drive, "settingBtn");
    press(drive, "btn_access");
}

}  // namespace

// Calm motion also calms the menus: the reward popup after the day's sign-in flies no coins and
// is gone in little more than its one second's hold, where the coins' flight takes seconds; the
// main page's start button stops breathing; and the page's opening shows its last frame at once.
TEST(CalmMenus, TheRewardIsShortAndTheMainPageStandsStill) {
    int popupFrames[2] = {0, 0};
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "calm" : "full");
        TempDir dir;
        settingsFile(dir, calm ? "\"access_calm_motion\": true" : "", true);
        DriverProcess drive(args(dir));
        // The logo pops in over the page's first frames; calm, it is at its size at once.
        for (int f = 0; f < 120 && !found(drive, "main_page/logo"); ++f) drive.ok("frames 1");
        drive.ok("frames 1");
        const Rect early = rectOf(drive, "main_page/logo");
        drive.ok("frames 60");
        const Rect rest = rectOf(drive, "main_page/logo");
        EXPECT_EQ(early.w == rest.w, calm);

        ASSERT_TRUE(registered(drive, 900));
        const int tokens = drive.ok("state")["tokens"].GetInt();
        drive.ok("tap-node day_sign/ok_btn");
        drive.ok("frames 1");
        ASSERT_TRUE(registered(drive, 600));
        int frames = 1;
        while (registered(drive, 600) && frames < 600) {
            drive.ok("frames 1");
            ++frames;
        }
        popupFrames[calm] = frames;
        EXPECT_GT(drive.ok("state")["tokens"].GetInt(), tokens);
        EXPECT_EQ(textOf(drive, "token_badge/num"),
                  std::to_string(drive.ok("state")["tokens"].GetInt()));

        // The start button breathes while the page waits, unless calm.
        drive.ok("frames 30");
        double smallest = 1e9, largest = 0;
        for (int f = 0; f < 40; ++f) {
            drive.ok("frames 3");
            const double w = rectOf(drive, "main_page/startBtn").w;
            smallest = std::min(smallest, w);
            largest = std::max(largest, w);
        }
        EXPECT_EQ(largest - smallest > 5, !calm) << smallest << ".." << largest;
        EXPECT_EQ(drive.quit(), 0);
    }
    EXPECT_LE(popupFrames[1], 75) << popupFrames[0];  // the second's hold and the close
    EXPECT_GT(popupFrames[0], 120);
}

// Left-handed, chosen on the page and kept across a restart, puts the pause button at the top
// right and the mode's counter (Heartbeat's hearts) right of the score, mirror images of where
// they stand without it; the score stays in the middle and the lane keys keep their columns.
TEST(Hands, LeftHandedMirrorsTheHudAcrossARestart) {
    TempDir dir;
    settingsFile(dir, "");
    Rect pause, hearts, score, bar;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        drive.ok("start heartbeat");
        drive.ok("frames 40");
        pause = rectOf(drive, "pause_btn");
        hearts = rectOf(drive, "heart_bg");
        score = rectOf(drive, "score_image");
        bar = rectOf(drive, "progress");
        EXPECT_LT(pause.midX(), kDesignW / 2);
        EXPECT_LT(hearts.midX(), kDesignW / 2);
        EXPECT_EQ(drive.quit(), 0);
    }
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        openAccessPage(drive);
        EXPECT_EQ(textOf(drive, "btn_left/left_text"), "Left-handed: OFF");
        press(drive, "btn_left", 10);
        EXPECT_EQ(textOf(drive, "btn_left/left_text"), "Left-handed: ON");
        EXPECT_TRUE(access(drive)["leftHanded"].GetBool());
        EXPECT_EQ(drive.quit(), 0);
    }
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    EXPECT_TRUE(access(drive)["leftHanded"].GetBool());
    drive.ok("start heartbeat");
    drive.ok("frames 40");
    for (const auto& [path, before] :
         std::vector<std::pair<std::string, Rect>>{{"pause_btn", pause},
                                                   {"heart_bg", hearts},
                                                   {"score_image", score},
                                                   {"progress", bar}}) {
        SCOPED_TRACE(path);
        const Rect now = rectOf(drive, path);
        EXPECT_NEAR(now.midX(), kDesignW - before.midX(), 0.5);
        EXPECT_NEAR(now.y, before.y, 0.5);
        EXPECT_NEAR(now.w, before.w, 0.5);
    }
    // The pause button still pauses a game in play, at its new place.
    drive.ok("bot on");
    drive.ok("frames 3");
    drive.ok("bot off");
    drive.ok("tap-node pause_btn");
    drive.ok("frames 30");
    EXPECT_TRUE(drive.ok("board")["paused"].GetBool());
    EXPECT_EQ(drive.quit(), 0);
}

namespace {

// The buttons of the screen on top that must lie in the lower half, by their paths.
void expectInLowerHalf(DriverProcess& drive, const std::vector<std::string>& paths, bool whole) {
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Rect r = rectOf(drive, path);
        EXPECT_LE(whole ? r.y + r.h : r.midY(), kDesignH / 2 + 0.5);
        EXPECT_GE(r.y, -0.5);
    }
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The language card's and the tasks card's buttons: their close marks, rows and OK.
const std::vector<std::string> kLanguageButtons = {"language/close_btn", "language_0/plate",
                                                   "language_1/plate", "language_2/plate",
                                                   "language/done_btn"};
const std::vector<std::string> kTaskButtons = {"tasks/closeBtn", "task_1/btn", "task_2/btn",
                                               "task_3/btn",     "task_4/btn", "task_5/btn"};

// Where each of `paths` stands now.
std::vector<std::pair<std::string, Rect>> rectsOf(DriverProcess& drive,
                                                  const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, Rect>> rects;
    for (const std::string& path : paths) rects.emplace_back(path, rectOf(drive, path));
    return rects;
}

void expectWhereTheyWere(DriverProcess& drive,
                         const std::vector<std::pair<std::string, Rect>>& rects) {
    for (const auto& [path, before] : rects) {
        SCOPED_TRACE(path);
        const Rect now = rectOf(drive, path);
        EXPECT_NEAR(now.x, before.x, 0.5);
        EXPECT_NEAR(now.y, before.y, 0.5);
        EXPECT_NEAR(now.w, before.w, 0.5);
        EXPECT_NEAR(now.h, before.h, 0.5);
    }
}

// A card's close mark stays on its top right corner, clear of the card's other buttons.
void expectCloseMarkOnTheCorner(DriverProcess& drive, const std::string& card,
                                const std::vector<std::string>& buttons) {
    const Rect c = rectOf(drive, card), close = rectOf(drive, buttons.front());
    EXPECT_NEAR(close.midX(), c.x + c.w, close.w / 2);
    EXPECT_NEAR(close.midY(), c.y + c.h, close.h / 2);
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_FALSE(overlap(close, rectOf(drive, buttons[i]))) << buttons[i];
}

const std::vector<std::string> kSettingsRows = {"closeBtn",   "btn_music",    "btn_theme",
                                                "btn_sound",  "btn_language", "btn_profile",
                                                "btn_access", "btn_midi"};
const std::vector<std::string> kAccessRows = {"access/closeBtn", "btn_calm",  "btn_cues",
                                              "btn_left",        "btn_thumb", "btn_large",
                                              "btn_safe",        "btn_ticks"};

// The mode tiles' cards of the stage pages, by their paths.
std::vector<std::string> stageTiles(DriverProcess& drive) {
    std::vector<std::string> tiles;
    for (const char* page : {"stages_1/list", "stages_2/list"}) {
        const rapidjson::Document answer = drive.ok(std::string("node ") + page);
        for (const auto& child : answer["children"].GetArray())
            tiles.push_back(std::string(child.GetString()) + "/Panel");
    }
    return tiles;
}

}  // namespace

// One thumb, chosen on the accessibility page, moves that page's rows and back arrow into the
// lower half at once; across a restart the main page's gear and token badge come down beside
// its other buttons, the settings page's rows stack below its middle, and the language and the
// tasks card come down whole, close marks on their corners. Turned off, all stand where they stood.
TEST(Hands, OneThumbKeepsTheMenusButtonsInTheLowerHalf) {
    TempDir dir;
    settingsFile(dir, "");
    Rect songsRow;
    std::vector<std::pair<std::string, Rect>> tiles;
    Rect orderButton;
    std::vector<std::pair<std::string, Rect>> language, tasks;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        EXPECT_GT(rectOf(drive, "settingBtn").midY(), kDesignH / 2);
        for (const std::string& tile : stageTiles(drive))
            tiles.emplace_back(tile, rectOf(drive, tile));
        ASSERT_GT(tiles.size(), 12u);  // a full first stage page and some of the second
        press(drive, "musicBtn");
        orderButton = rectOf(drive, "play_mode_btn");
        EXPECT_GT(orderButton.midY(), kDesignH / 2);
        press(drive, "songs_page/close_btn");
        press(drive, "taskBtn");
        tasks = rectsOf(drive, kTaskButtons);
        press(drive, "tasks/closeBtn");
        press(drive, "settingBtn");
        press(drive, "btn_language");
        language = rectsOf(drive, kLanguageButtons);
        press(drive, "language/close_btn");
        songsRow = rectOf(drive, "btn_music");
        EXPECT_GT(songsRow.midY(), kDesignH / 2);
        press(drive, "btn_access");
        EXPECT_EQ(textOf(drive, "btn_thumb/thumb_text"), "One thumb: OFF");
        press(drive, "btn_thumb", 2);
        EXPECT_EQ(textOf(drive, "btn_thumb/thumb_text"), "One thumb: ON");
        expectInLowerHalf(drive, kAccessRows, true);
        EXPECT_EQ(drive.quit(), 0);
    }
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    EXPECT_TRUE(access(drive)["oneThumb"].GetBool());
    expectInLowerHalf(drive,
                      {"settingBtn", "token_badge/btn_token", "startBtn", "musicBtn", "giftBtn",
                       "taskBtn", "themeBtn"},
                      false);
    // The stage pages' tiles come down too, clear of the gear and the badge that stand over
    // every page, still one above another in their columns, large enough for a thumb.
    const Rect gear = rectOf(drive, "settingBtn"), badge = rectOf(drive, "token_badge/btn_token");
    for (const auto& [tile, before] : tiles) {
        SCOPED_TRACE(tile);
        expectInLowerHalf(drive, {tile}, true);
        const Rect now = rectOf(drive, tile);
        EXPECT_GE(now.w, 150);
        EXPECT_NEAR(now.midX(), before.midX(), 0.5);
        for (const Rect& over : {gear, badge}) {
            Rect onItsPage = now;  // the gear and badge stand where each page is seen
            onItsPage.x = std::fmod(now.x + 10 * kDesignW, kDesignW);
            EXPECT_FALSE(overlap(onItsPage, over));
        }
        for (const auto& [other, otherBefore] : tiles)
            if (other != tile && overlap(now, rectOf(drive, other))) ADD_FAILURE() << other;
    }
    // The songs page's play-order button and its caption come to the foot with the back arrow.
    // The tasks card, taller than the lower half, comes down made smaller, all five rows in it.
    press(drive, "taskBtn");
    expectInLowerHalf(drive, kTaskButtons, true);
    expectCloseMarkOnTheCorner(drive, "tasks/Panel", kTaskButtons);
    EXPECT_GE(rectOf(drive, "task_1/btn").h, 120);
    press(drive, "tasks/closeBtn");
    press(drive, "musicBtn");
    expectInLowerHalf(drive, {"songs_page/close_btn", "play_mode_btn", "order_caption"}, true);
    EXPECT_NEAR(rectOf(drive, "play_mode_btn").midX(), orderButton.midX(), 0.5);
    press(drive, "songs_page/close_btn");
    // A tap on a tile still opens its mode: Classic's three variants bring up the ring.
    drive.ok("tap-node startBtn");
    drive.ok("frames 200");
    drive.ok("tap-node stage_Classic/Panel");
    drive.ok("frames 60");
    EXPECT_TRUE(found(drive, "stage_select"));
    drive.ok("key escape");  // the ring closes, then the pages go back to the main page
    drive.ok("frames 60");
    drive.ok("key escape");
    drive.ok("frames 100");
    press(drive, "settingBtn");
    expectInLowerHalf(drive, kSettingsRows, true);
    // The rows keep their order, top to bottom, and their captions stay on them.
    for (size_t i = 2; i < kSettingsRows.size(); ++i)
        EXPECT_LT(rectOf(drive, kSettingsRows[i]).y, rectOf(drive, kSettingsRows[i - 1]).y);
    // The language card comes down whole, its close mark on its corner.
    press(drive, "btn_language");
    expectInLowerHalf(drive, kLanguageButtons, true);
    expectCloseMarkOnTheCorner(drive, "language/bg", kLanguageButtons);
    press(drive, "language/close_btn");
    press(drive, "btn_access");
    expectInLowerHalf(drive, kAccessRows, true);
    press(drive, "btn_thumb", 2);
    EXPECT_FALSE(access(drive)["oneThumb"].GetBool());
    press(drive, "access/closeBtn");
    press(drive, "btn_language");
    expectWhereTheyWere(drive, language);
    press(drive, "language/close_btn");
    const Rect back = rectOf(drive, "btn_music");
    EXPECT_NEAR(back.y, songsRow.y, 0.5);
    EXPECT_NEAR(back.w, songsRow.w, 0.5);
    EXPECT_GT(rectOf(drive, "settingBtn").midY(), kDesignH / 2);
    for (const auto& [tile, before] : tiles) {
        SCOPED_TRACE(tile);
        const Rect now = rectOf(drive, tile);
        EXPECT_NEAR(now.x, before.x, 0.5);
        EXPECT_NEAR(now.y, before.y, 0.5);
        EXPECT_NEAR(now.w, before.w, 0.5);
        EXPECT_NEAR(now.w, before.w, 0.5);
    }
    press(drive, "setting/closeBtn");
    press(drive, "taskBtn");
    expectWhereTheyWere(drive, tasks);
    press(drive, "tasks/closeBtn");
    press(drive, "musicBtn");
    const Rect order = rectOf(drive, "play_mode_btn");
    EXPECT_NEAR(order.y, orderButton.y, 0.5);
    EXPECT_NEAR(order.x, orderButton.x, 0.5);
    EXPECT_EQ(drive.quit(), 0);
}

// Large text, chosen on the page, makes the page's own captions larger at once and is kept
// across a restart: the settings page's captions and the songs' titles are drawn a quarter
// larger (their lines that much taller), still on their rows; turned off, they are as before.
TEST(Hands, LargeTextIsAQuarterLargerAcrossARestart) {
    TempDir dir;
    settingsFile(dir, "");
    Rect caption, calm;
    double song = 0;
    {
        DriverProcess drive(args(dir));
        drive.ok("frames 60");
        EXPECT_DOUBLE_EQ(access(drive)["textScale"].GetDouble(), 1.0);
        press(drive, "settingBtn");
        caption = rectOf(drive, "btn_music/label");
        press(drive, "btn_music");
        song = drive.ok("node song_name")["fontSize"].GetDouble();
        press(drive, "songs_page/close_btn");
        press(drive, "settingBtn");
        press(drive, "btn_access");
        calm = rectOf(drive, "btn_calm/calm_text");
        press(drive, "btn_large", 2);
        EXPECT_EQ(textOf(drive, "btn_large/large_text"), "Large text: ON");
        EXPECT_NEAR(rectOf(drive, "btn_calm/calm_text").h, calm.h * 1.25, calm.h * 0.05);
        EXPECT_EQ(drive.quit(), 0);
    }
    DriverProcess drive(args(dir));
    drive.ok("frames 60");
    EXPECT_DOUBLE_EQ(access(drive)["textScale"].GetDouble(), 1.25);
    press(drive, "settingBtn");
    const Rect large = rectOf(drive, "btn_music/label");
    EXPECT_NEAR(large.h, caption.h * 1.25, caption.h * 0.05);
    EXPECT_NEAR(large.midY(), caption.midY(), 1.0);  // still on its row
    const Rect row = rectOf(drive, "btn_music");
    EXPECT_GE(large.x, row.x);
    EXPECT_LE(large.x + large.w, row.x + row.w);
    press(drive, "btn_music");
    EXPECT_NEAR(drive.ok("node song_name")["fontSize"].GetDouble(), song * 1.25, 2.0);
    press(drive, "songs_page/close_btn");
    press(drive, "settingBtn");
    press(drive, "btn_access");
    press(drive, "btn_large", 2);
    EXPECT_DOUBLE_EQ(access(drive)["textScale"].GetDouble(), 1.0);
    EXPECT_NEAR(rectOf(drive, "btn_calm/calm_text").h, calm.h, 0.5);
    press(drive, "access/closeBtn");
    EXPECT_NEAR(rectOf(drive, "btn_music/label").h, caption.h, 0.5);
    EXPECT_EQ(drive.quit(), 0);
}
