// The songs and theme pages of the real program, driven from the main page: prices, locks and
// buying at the edges of the balance, choosing songs and the play order, and a theme that is
// kept across starts and paints the next board's tiles.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/DriverProcess.h"

using testsupport::DriverProcess;
using testsupport::TempDir;

namespace {

// 2026-01-01 00:00 UTC, the day the fixtures' settings have signed already.
constexpr const char* kClock = "1767225600";
const std::string kFixtures = std::string(MIRAVEL_FIXTURES_DIR) + "/collection/";

// A file that cannot be opened gives an empty string, which then fails to parse as JSON in the
// callers.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before a program
// is started on it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string text(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return buf.GetString();
}

// A writable directory holding one of the record fixtures (with the balance set when asked)
// and the settings that keep the sign-in calendar out of the way.
void prepare(const std::string& dir, const std::string& record, int tokens = -1) {
    rapidjson::Document doc;
    doc.Parse(readFile(kFixtures + record).c_str());
    // A failed ASSERT leaves only this helper, not the test that called it, and it needs a
    // function that returns void.
    ASSERT_TRUE(doc.IsObject()) << record;
    // Minus one keeps the fixture's own balance, since 0 is a balance a test may want to set.
    if (tokens >= 0) doc["game_token"].SetInt(tokens);
    writeFile(dir + "/report_new.json", text(doc));
    writeFile(dir + "/settings.json", readFile(kFixtures + "settings.json"));
}

// Reads what the program left on disk, so the tests call it after quit. The driver's "record"
// command asks the running program instead.
rapidjson::Document fileRecord(const std::string& dir) {
    rapidjson::Document doc;
    doc.Parse(readFile(dir + "/report_new.json").c_str());
    return doc;
}

std::vector<std::string> screens(DriverProcess& d) {
    rapidjson::Document s = d.ok("state");
    std::vector<std::string> out;
    for (const auto& k : s["screens"].GetArray()) out.push_back(std::to_string(k.GetInt()));
    return out;
}
bool hasScreen(DriverProcess& d, int key) {
    for (const std::string& k : screens(d)) {
        if (k == std::to_string(key)) return true;
    }
    return false;
}

// The defaults describe a hidden node without text or image. In rect, index 1 is the lower edge
// and index 3 the height, with y growing upwards.
struct Node {
    bool visible = false;
    std::string text, image;
    float color[4] = {0, 0, 0, 0};
    float rect[4] = {0, 0, 0, 0};
};

Node node(DriverProcess& d, const std::string& path) {
    rapidjson::Document a = d.ok("node " + path);
    Node n;
    // A path that leads to no node gives the default Node, so a missing node and a hidden one both
    // read as not visible. Where the difference matters, check something else about the node too.
    if (!a.IsObject() || !a.HasMember("visible")) return n;
    n.visible = a["visible"].GetBool();
    // Text and image are copied only when they are strings; otherwise the field stays empty. The
    // colour and rect arrays must have four entries.
    if (a["text"].IsString()) n.text = a["text"].GetString();
    if (a["image"].IsString()) n.image = a["image"].GetString();
    for (int i = 0; i < 4; ++i) {
        n.color[i] = a["color"][i].GetFloat();
        n.rect[i] = a["rect"][i].GetFloat();
    }
    return n;
}

bool isRed(const Node& n) {
    return n.color[0] == 1.f && n.color[1] == 0.f && n.color[2] == 0.f;
}
bool isWhite(const Node& n) {
    return n.color[0] == 1.f && n.color[1] == 1.f && n.color[2] == 1.f;
}

class Collection : public ::testing::Test {
protected:
    std::unique_ptr<DriverProcess> start() {
        // A fresh player has signed in today already, so the sign-in keeps out of the way.
        if (!std::ifstream(dir.path() + "/settings.json")) {
            writeFile(dir.path() + "/settings.json", "{\"sign_3471\": 1}");
        }
        auto d = std::make_unique<DriverProcess>(
            std::vector<std::string>{"--writable", dir.path(), "--clock", kClock, "--seed", "3"});
        d->ok("frames 30");
        return d;
    }
    std::unique_ptr<DriverProcess> openSongs() {
        auto d = start();
        d->ok("tap-node musicBtn");
        d->ok("frames 60");
        EXPECT_TRUE(hasScreen(*d, 1300));
        return d;
    }
    // One finger drags the song list up (positive) or down by `by` points.
    static void dragList(DriverProcess& d, int by) {
        const int from = by > 0 ? 400 : 1780;
        d.ok("down 1 600 " + std::to_string(from));
        for (int step = 1; step <= 4; ++step) {
            d.ok("move 1 600 " + std::to_string(from + by * step / 4));
            d.ok("frames 1");
        }
        d.ok("up 1 600 " + std::to_string(from + by));
        d.ok("frames 30");
    }
    TempDir dir;
};

TEST_F(Collection, SongListFromAFreshRecordReadsTopDownWithPricesAndLocks) {
    auto d = openSongs();
    // Song 1 heads the list; the rows in view follow it down the page.
    float lastY = 1e9f;
    // Six rows take in the five songs that are free from the start and the first one with a price.
    for (int n = 1; n <= 6; ++n) {
        const std::string row = "song_" + std::to_string(n);
        SCOPED_TRACE(row);
        Node cell = node(*d, row);
        EXPECT_TRUE(cell.visible);
        // Y grows upwards, so a row further down the page has the smaller value.
        EXPECT_LT(cell.rect[1], lastY);
        lastY = cell.rect[1];
        EXPECT_EQ(node(*d, row + "/index").text, std::to_string(n));
        const bool free = n <= 5;
        EXPECT_EQ(node(*d, row + "/image_lock").visible, !free);
        EXPECT_EQ(node(*d, row + "/buy_song_btn").visible, !free);
        EXPECT_EQ(node(*d, row + "/check_image").visible, free);
        const Node plate = node(*d, row + "/title_bg");
        EXPECT_EQ(isWhite(plate), free);
    }
    EXPECT_EQ(node(*d, "song_1/song_name").text, "Ode to Joy");
    EXPECT_EQ(node(*d, "song_6/song_name").text, "F\xC3\xBCr Elise");
    const Node price = node(*d, "song_6/cost_text");
    EXPECT_EQ(price.text, "300");
    EXPECT_TRUE(isRed(price));  // 300 > 100
    // the top of the list is what a fresh page shows
    const Node list = node(*d, "song_list");
    const Node first = node(*d, "song_1");
    // Lower edge plus height is the upper edge, so this holds when the first row touches the top
    // of the list without any scroll offset.
    EXPECT_EQ(first.rect[1] + first.rect[3], list.rect[1] + list.rect[3]);

    d->ok("tap-node close_btn");
    d->ok("frames 60");
    EXPECT_FALSE(hasScreen(*d, 1300));
    EXPECT_EQ(d->quit(), 0);
}

TEST_F(Collection, BuyingAtTheBalanceSucceedsOneBelowItChargesNothing) {
    struct Case {
        int balance;
        bool bought;
        int left;
    } cases[] = {{299, false, 299}, {300, true, 0}, {450, true, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        TempDir caseDir;
        prepare(caseDir.path(), "fresh.json", c.balance);
        DriverProcess d({"--writable", caseDir.path(), "--clock", kClock, "--seed", "3"});
        d.ok("frames 30");
        d.ok("tap-node musicBtn");
        d.ok("frames 60");
        // red only when the price is above the balance
        EXPECT_EQ(isRed(node(d, "song_6/cost_text")), !c.bought);
        EXPECT_EQ(isWhite(node(d, "song_6/cost_text")), c.bought);

        // The page shows the balance, as the main page does.
        EXPECT_EQ(node(d, "token_place/token_badge/num").text, std::to_string(c.balance));
        // A quick double tap: the first buys, the second is part of it and leaves the song
        // chosen.
        d.ok("tap-node song_6");
        d.ok("frames 6");
        d.ok("tap-node song_6");
        d.ok("frames 40");
        EXPECT_EQ(d.ok("state")["tokens"].GetInt(), c.left);
        EXPECT_EQ(node(d, "token_place/token_badge/num").text, std::to_string(c.left));
        EXPECT_EQ(hasScreen(d, 802), !c.bought);
        if (!c.bought) {
            EXPECT_EQ(node(d, "dialog_2/content_text").text, "Not enough coins");
            d.ok("tap-node dialog_2/ok_btn");
            d.ok("frames 40");
            EXPECT_FALSE(hasScreen(d, 802));
            EXPECT_TRUE(node(d, "song_6/image_lock").visible);
        } else {
            EXPECT_FALSE(node(d, "song_6/image_lock").visible);
            EXPECT_FALSE(node(d, "song_6/buy_song_btn").visible);
            EXPECT_TRUE(node(d, "song_6/check_image").visible);
            EXPECT_TRUE(isWhite(node(d, "song_6/title_bg")));
            // the next tap on the bought song unchooses it and costs nothing
            d.ok("tap-node song_6");
            d.ok("frames 10");
            EXPECT_FALSE(node(d, "song_6/check_image").visible);
            EXPECT_EQ(d.ok("state")["tokens"].GetInt(), c.left);
        }
        EXPECT_EQ(d.quit(), 0);
        rapidjson::Document saved = fileRecord(caseDir.path());
        EXPECT_EQ(saved["game_token"].GetInt(), c.left);
        EXPECT_EQ(saved["game_musics"]["fur_elise"]["owned"].GetBool(), c.bought);
    }
}

TEST_F(Collection, ChoosingSongsAndThePlayOrderFromARecordWithProgress) {
    // The record has to be in place before openSongs starts the program. The settings written
    // along with it make start skip its own.
    prepare(dir.path(), "progress.json");
    auto d = openSongs();
    // the record's own choices: twinkle owned but not chosen, fur_elise bought and chosen,
    // canon_in_d bought and not chosen, random order
    EXPECT_FALSE(node(*d, "song_2/check_image").visible);
    EXPECT_TRUE(node(*d, "song_6/check_image").visible);
    EXPECT_FALSE(node(*d, "song_7/check_image").visible);
    // No lock and no check mark together mean owned but not chosen; the two are separate states.
    EXPECT_FALSE(node(*d, "song_7/image_lock").visible);
    EXPECT_EQ(node(*d, "play_mode_btn").image, "res/images/btn_random.png");
    // Further down (the rows that scroll in are reused ones, named after their new song):
    // with 1250 coins 800 is affordable and 1500 is not.
    dragList(*d, 1380);
    EXPECT_FALSE(d->ok("node song_list")["children"].GetArray().Empty());
    EXPECT_EQ(node(*d, "song_9/index").text, "9");
    EXPECT_TRUE(isWhite(node(*d, "song_9/cost_text")));
    EXPECT_EQ(node(*d, "song_13/cost_text").text, "1500");
    EXPECT_TRUE(isRed(node(*d, "song_13/cost_text")));
    // Scrolls back so that the rows of songs 2 and 6 are in view again for the taps that follow.
    dragList(*d, -1380);

    d->ok("tap-node song_2");
    d->ok("frames 5");
    EXPECT_TRUE(node(*d, "song_2/check_image").visible);
    d->ok("tap-node song_6");
    d->ok("frames 5");
    EXPECT_FALSE(node(*d, "song_6/check_image").visible);
    d->ok("tap-node song_6");
    d->ok("frames 5");
    EXPECT_TRUE(node(*d, "song_6/check_image").visible);
    // Three taps on owned songs have left the balance alone: choosing and unchoosing cost nothing.
    EXPECT_EQ(d->ok("state")["tokens"].GetInt(), 1250);

    d->ok("tap-node play_mode_btn");
    d->ok("frames 5");
    EXPECT_EQ(node(*d, "play_mode_btn").image, "res/images/btn_loop_all.png");
    rapidjson::Document r = d->ok("record");
    // The flag is true for playing in a loop and false for random order, matching the button
    // images checked before and after.
    EXPECT_TRUE(r["record"]["play_mode"].GetBool());
    EXPECT_TRUE(r["record"]["game_musics"]["twinkle"]["selected"].GetBool());
    EXPECT_TRUE(r["record"]["game_musics"]["fur_elise"]["selected"].GetBool());
    d->ok("tap-node play_mode_btn");
    d->ok("frames 5");
    EXPECT_EQ(node(*d, "play_mode_btn").image, "res/images/btn_random.png");
    EXPECT_FALSE(d->ok("record")["record"]["play_mode"].GetBool());
    EXPECT_EQ(d->quit(), 0);
}

// The colours of a theme of the shipped colour file, as the board hands them out.
std::set<std::string> themeColours(int theme) {
    // The expected colours come from the shipped file, so a changed palette needs no change here.
    // An unknown theme gives an empty set.
    rapidjson::Document doc;
    doc.Parse(readFile(std::string(MIRAVEL_RESOURCES_DIR) + "/data/ColorValue.json").c_str());
    std::set<std::string> out;
    for (const auto& t : doc.GetArray()) {
        if (t["index"].GetInt() != theme) continue;
        for (int s = 1; s <= 5; ++s) {
            std::string hex = t[("color_" + std::to_string(s)).c_str()].GetString();
            // The leading # is optional. "#FF8000" becomes "FF8000" and then the key "255,128,0".
            if (hex[0] == '#') hex = hex.substr(1);
            char key[32];
            std::snprintf(key, sizeof key, "%d,%d,%d", std::stoi(hex.substr(0, 2), nullptr, 16),
                          std::stoi(hex.substr(2, 2), nullptr, 16),
                          std::stoi(hex.substr(4, 2), nullptr, 16));
            out.insert(key);
        }
    }
    return out;
}

// Writes a colour in the same "r,g,b" form as themeColours so that the two can be compared as
// text. Adding 0.5 rounds to the nearest byte: a product of 127.99 gives 128, where plain
// truncation would give 127.
std::string byteColour(const rapidjson::Value& c) {
    char key[32];
    std::snprintf(key, sizeof key, "%d,%d,%d", int(c[0].GetFloat() * 255 + 0.5f),
                  int(c[1].GetFloat() * 255 + 0.5f), int(c[2].GetFloat() * 255 + 0.5f));
    return key;
}

TEST_F(Collection, ThemeChosenIsKeptAfterARestartAndPaintsTheNextBoard) {
    {
        // The inner block ends the first program before the second one starts on the same
        // directory.
        auto d = start();
        d->ok("tap-node themeBtn");
        d->ok("frames 60");
        EXPECT_TRUE(hasScreen(*d, 500));
        // Theme 0 is the one selected in a fresh record, so choosing theme 1 is a real change.
        EXPECT_TRUE(node(*d, "theme_0/selected_frame").visible);
        EXPECT_FALSE(node(*d, "theme_1/selected_frame").visible);
        EXPECT_EQ(node(*d, "theme_1/color_bar").image, "res/images/image_color_bar_1.png");
        d->ok("tap-node theme_1");
        d->ok("frames 5");
        EXPECT_FALSE(node(*d, "theme_0/selected_frame").visible);
        EXPECT_TRUE(node(*d, "theme_1/selected_frame").visible);
        EXPECT_EQ(d->ok("record")["record"]["block_theme"].GetInt(), 1);
        EXPECT_EQ(d->quit(), 0);
    }
    EXPECT_EQ(fileRecord(dir.path())["block_theme"].GetInt(), 1);

    // This start finds the settings and record of the first run, so the selection seen below comes
    // from the file.
    auto d = start();
    d->ok("tap-node themeBtn");
    d->ok("frames 60");
    EXPECT_TRUE(node(*d, "theme_1/selected_frame").visible);
    EXPECT_FALSE(node(*d, "theme_0/selected_frame").visible);
    d->ok("tap-node close_btn");
    d->ok("frames 60");
    EXPECT_FALSE(hasScreen(*d, 500));

    d->ok("start classic_25");
    d->ok("frames 60");
    rapidjson::Document b = d->ok("board");
    ASSERT_TRUE(b["tiles"].IsArray());
    const std::set<std::string> colours = themeColours(1);
    // A set drops duplicates, so this also requires the five colours to differ. It stops the test
    // here if the theme was not found.
    ASSERT_EQ(colours.size(), 5u);
    int dark = 0;
    for (const auto& t : b["tiles"].GetArray()) {
        // Light tiles do not carry a theme colour check, and neither does anything up to row 1.
        if (!t["dark"].GetBool() || t["row"].GetInt() <= 1) continue;  // row 1: the start tile
        ++dark;
        EXPECT_TRUE(colours.count(byteColour(t["color"]))) << byteColour(t["color"]);
    }
    // Without a dark tile the loop would have checked nothing and still passed.
    EXPECT_GT(dark, 0);
    EXPECT_EQ(d->quit(), 0);
}

}  // namespace
