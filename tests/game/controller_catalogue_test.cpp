/*
 * Checks what the controller reads from its data files (games, songs, texts, block colours), the
 * order of its start-up, and the helpers in common_function. The controller tests pick a fixture
 * set by name and build a fresh controller over it, mostly through boot(). Where a test must do
 * without the record steps it goes by hand: purge the instance, set the search paths, then call
 * getInstance(), which loads the data at once. Every case in one test shares one writable
 * directory, so a second boot() there acts as a restart. The helper tests need no controller and
 * call the common_function singleton directly.
 */
#include "controller_env.h"

#include "controller/common_function.h"
#include "engine/platform/Director.h"

#include <set>

using namespace controller_test;
using mv::json::getString;

namespace {

class CatalogueTest : public ControllerTest {};

// Keeps the list's order, so comparing the result checks the order of the entries as well as which
// ones are there.
std::vector<std::string> ids(const mv::json::Value& list) {
    std::vector<std::string> out;
    for (const auto& e : list.GetArray()) out.push_back(getString(e, "id"));
    return out;
}

}  // namespace

TEST_F(CatalogueTest, GroupsRandomGamesAndLookUps) {
    GameController* gc = boot();
    // Made an array up front, because the group is appended to it and Size() is only valid on an
    // array.
    mv::json::Document group(rapidjson::kArrayType);
    gc->getGroupWithType("Classic", group);
    EXPECT_EQ(ids(group), (std::vector<std::string>{"classic_25", "classic_50"}));
    mv::json::Document none(rapidjson::kArrayType);
    EXPECT_TRUE(gc->getGroupWithType("Bomb", none));
    EXPECT_EQ(none.Size(), 0u);

    // A true result does not mean the id was found: an unknown id also returns true and leaves the
    // caller's document as it was, null if fresh or still holding the previous entry if reused.
    mv::json::Document entry;
    gc->getGameData("rush_1", entry);
    EXPECT_EQ(getString(entry, "mode"), "Rush");
    mv::json::Document missing;
    EXPECT_TRUE(gc->getGameData("nope", missing));
    EXPECT_TRUE(missing.IsNull());
    gc->getGameData("nope", entry);
    EXPECT_EQ(getString(entry, "id"), "rush_1");  // unchanged

    // With four ids drawn evenly, the chance that 200 draws miss a given one is 0.75^200, about
    // 1e-25, so the comparison does not fail by bad luck.
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(gc->getRandomGame());
    EXPECT_EQ(drawn, (std::set<std::string>{"classic_25", "arcade_1", "classic_50", "rush_1"}));

    gc->setGame("arcade_1");
    EXPECT_EQ(gc->getGameId(), "arcade_1");
    EXPECT_EQ(gc->getType(), "Arcade");
    mv::json::Document current(rapidjson::kArrayType);
    gc->getCurrentGroup(current);
    EXPECT_EQ(ids(current), std::vector<std::string>{"arcade_1"});
    gc->setGame("nope");  // an unknown id leaves no game chosen
    EXPECT_EQ(gc->getGameId(), "");
}

// A long evening of play looks games and songs up thousands of times; the copies live in the
// callers' documents, so the data files' own memory stays where loading left it.
TEST_F(CatalogueTest, LookUpsLeaveTheDataFilesMemoryAlone) {
    GameController* gc = boot();
    gc->setMusic();  // the current song's notes are loaded
    const size_t before = gc->dataPoolBytes();
    for (int i = 0; i < 2000; ++i) {
        // New documents on each pass, so each copy's memory goes with its own allocator.
        // RapidJSON's pool allocator does not give back single values, so a copy made in a data
        // file's own pool would show up as growth after the loop.
        mv::json::Document entry, group, song, songs;
        gc->getGameData("classic_25", entry);
        gc->getGroupWithType("Classic", group);
        gc->getMusicData(std::string("three"), song);
        gc->getMusicData(1, song);
        gc->getCanUseMusic(songs);
        gc->setGame("classic_25");
    }
    EXPECT_EQ(gc->dataPoolBytes(), before);
}

TEST_F(CatalogueTest, EmptyCataloguesFindNothing) {
    GameController* gc = boot("nomusic");
    mv::json::Document group(rapidjson::kArrayType);
    gc->getGroupWithType("Classic", group);
    EXPECT_EQ(group.Size(), 2u);  // the catalogue itself loaded
    EXPECT_EQ(gc->getMusicCount(), 0);
    EXPECT_EQ(gc->getMusicId(), "");
    // The play index and the colour count give 1, not 0, even with no songs loaded.
    EXPECT_EQ(gc->getPlayIndex(), 1);
    EXPECT_EQ(gc->getAllColorSize(), 1);
    // The second half goes without the game catalogue too: a random pick from nothing gives an
    // empty id, and a group lookup succeeds with no entries.
    GameController::purgeInstance();
    mv::FileUtils::getInstance().setSearchPaths({fixture("none")});
    gc = GameController::getInstance();
    EXPECT_EQ(gc->getRandomGame(), "");
    mv::json::Document out(rapidjson::kArrayType);
    EXPECT_TRUE(gc->getGroupWithType("Classic", out));
    EXPECT_EQ(out.Size(), 0u);
}

// The player's window holds the sounds back until its first picture is up: the game starts as
// ever, and the preload comes once the frames asked for have been drawn, once.
TEST_F(CatalogueTest, SoundsPreloadAfterTheFramesAWindowAsksFor) {
    // Taking the log lines also empties the log, so each call counts only the preloads begun since
    // the call before.
    auto preloadLines = [] {
        int n = 0;
        for (const std::string& line : mv::takeLogLines()) n += line == "preLoadSounds 1";
        return n;
    };
    GameController::purgeInstance();
    mv::FileUtils::getInstance().setSearchPaths({fixture("base")});
    mv::takeLogLines();
    // Set before the instance is built, since start-up reads it then. It is static and outlives
    // the instance, so it goes back to 0 straight after, or later tests would have their preload
    // delayed too.
    GameController::setSoundPreloadAfterFrames(2);
    GameController::getInstance();
    GameController::setSoundPreloadAfterFrames(0);
    mv::Director* director = mv::Director::getInstance();
    std::vector<int> preloads;
    for (int frame = 0; frame < 5; ++frame) {
        // Read before the tick, so entry 0 covers start-up and entry n covers tick n. The 1 at
        // entry 3 means two frames passed and the preload ran in the third tick; the reading after
        // the loop covers the fifth.
        preloads.push_back(preloadLines());
        director->tick(1.f / 60.f);
    }
    preloads.push_back(preloadLines());
    EXPECT_EQ(preloads, (std::vector<int>{0, 0, 0, 1, 0, 0}));
}

// Each set loads less than the one before, and the end line is logged even when the chain stops
// early. In the full set the preload lines fall between init5 and init6, because no frame delay is
// set.
TEST_F(CatalogueTest, StartUpLogsInOrderAndAMissingFileStopsTheChain) {
    struct Case {
        const char* set;
        std::vector<std::string> lines;
    } cases[] = {
        {"base",
         {"GameController init", "GameController init1", "GameController init2",
          "GameController init3", "GameController init5", "preLoadSounds 1", "preLoadSounds 2",
          "preLoadSounds 3", "preLoadSounds 4", "GameController init6", "GameController init7",
          "GameController init end"}},
        {"nocolor",
         {"GameController init", "GameController init1", "GameController init2",
          "GameController init end"}},
        {"nomusic", {"GameController init", "GameController init1", "GameController init end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        GameController::purgeInstance();
        mv::FileUtils::getInstance().setSearchPaths({fixture(c.set)});
        mv::takeLogLines();
        GameController::getInstance();
        std::vector<std::string> controllerLines;
        for (const std::string& line : mv::takeLogLines()) {
            // Only lines starting with these two prefixes count, so other log output cannot upset
            // the comparison.
            if (line.rfind("GameController", 0) == 0 || line.rfind("preLoadSounds", 0) == 0) {
                controllerLines.push_back(line);
            }
        }
        EXPECT_EQ(controllerLines, c.lines);
    }
    // The record steps follow in their order: read, first-start set-up, daily reset.
    boot();
    std::vector<std::string> record;
    for (const std::string& line : mv::takeLogLines()) {
        // Cuts the line at its first colon, so the data logged after it does not matter; a line
        // without a colon is kept whole.
        if (line.rfind("游戏记录", 0) == 0) record.push_back(line.substr(0, line.find(':')));
    }
    ASSERT_GE(record.size(), 3u);
    EXPECT_EQ(record[0], "游戏记录");
    EXPECT_EQ(record[1], "游戏记录数据");
    EXPECT_EQ(record[2], "游戏记录储存");
}

// A text is looked up in the chosen language, then in English, then the key itself is shown:
// language 2 has no "free_gift" and gives "Free gift", while "no_english" comes back unchanged.
TEST_F(CatalogueTest, TextsByLanguageWithEnglishFallback) {
    GameController* gc = boot();
    struct Case {
        int language;
        const char* key;
        const char* text;
    } cases[] = {
        {1, "free_gift", "免费礼物"},      {0, "free_gift", "Free gift"},
        {2, "free_gift", "Free gift"},     {2, "Classic", "クラシック"},
        {0, "unknown key", "unknown key"}, {0, "no_english", "no_english"},
    };
    for (const Case& c : cases) {
        gc->changeLanguage(c.language);
        EXPECT_EQ(gc->getTidForKey(c.key), c.text) << c.language << " " << c.key;
    }
    // Holds because the last row of the table switches to language 0; a row added after it must
    // keep that.
    EXPECT_EQ(gc->getCurrentLanguage(), 0);
    gc->changeLanguage(2);
    gc = boot();  // the choice survives a restart
    EXPECT_EQ(gc->getTidForKey("Classic"), "クラシック");
    // Without the text file every key shows as itself.
    gc = boot("nocolor");
    EXPECT_EQ(gc->getTidForKey("free_gift"), "free_gift");
}

// Channels are bytes divided by 255, so 128 becomes about 0.502. A malformed or absent colour
// gives opaque black, not an error.
TEST_F(CatalogueTest, BlockColoursByTheme) {
    GameController* gc = boot();
    struct Case {
        int theme, slot;
        mv::Color4F color;
    } cases[] = {
        {0, 3, {0, 0, 0, 1}},
        {1, 1, {1.f, 128 / 255.f, 0, 1}},
        {1, 2, {1.f, 128 / 255.f, 0, 1}},
        {1, 3, {0, 0, 0, 1}},  // "#FFF" is no colour
        {1, 4, {0, 0, 0, 1}},  // no such member
        {2, 1, {0, 0, 1, 1}},
        {9, 1, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gc->getColor(c.theme, c.slot), c.color) << c.theme << "/" << c.slot;
    }
    EXPECT_EQ(gc->getAllColorSize(), 4);
    gc->setSelectedColor(2);
    gc = boot();
    EXPECT_TRUE(gc->isSelectedColor(2));
    EXPECT_FALSE(gc->isSelectedColor(0));
    EXPECT_EQ(gc->selectedColor(), 2);
}

// The "#" is optional and text shorter than six digits gives black. Each pair is read up to its
// first non-hex character: "1G" gives 1, "2x" gives 2, "3F" gives 63, and "zz" gives 0.
TEST(ControllerHelpers, HexColoursAndCountdowns) {
    common_function* f = common_function::instance();
    struct Hex {
        const char* text;
        mv::Color3B rgb;
    } hexes[] = {
        {"#FF8000", {255, 128, 0}}, {"FF8000", {255, 128, 0}}, {"#FFF", {0, 0, 0}}, {"", {0, 0, 0}},
        {"#1G2x3F", {1, 2, 63}},    {"zz10ab", {0, 16, 171}},
    };
    for (const Hex& h : hexes) EXPECT_EQ(f->CORE_HexToRGB(h.text), h.rgb) << h.text;
    // Below 3600 seconds the text is minutes and seconds; from 3600 on it is hours and minutes
    // with the seconds dropped, so 3900 is 1 h 5 min, "01:05". Negative times show as zero.
    struct Time {
        double seconds;
        const char* text;
    } times[] = {{3599, "59:59"}, {3600, "01:00"}, {3900, "01:05"}, {599, "09:59"},    {7, "00:07"},
                 {0.5, "00:00"},  {0, "00:00"},    {-5, "00:00"},   {360000, "100:00"}};
    for (const Time& t : times) EXPECT_EQ(f->formatTime(t.seconds), t.text) << t.seconds;
}

TEST(ControllerHelpers, RandomFromStaysInItsRange) {
    common_function* f = common_function::instance();
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        int v = f->randomFrom(0, 9);
        ASSERT_TRUE(v >= 0 && v <= 9) << v;
        seen.insert(v);
        ASSERT_EQ(f->randomFrom(1, 1), 1);
        ASSERT_EQ(f->randomFrom(5, 4), 5);  // an empty range gives low
        // The number of values here is 2147483647 + 2147483648 + 1 = 2^32, which wraps to 0 in 32
        // bits.
        int wide = f->randomFrom(INT32_MIN, INT32_MAX);
        (void)wide;  // the whole range must not divide by zero
    }
    // Both ends are included, so all ten digits must turn up; 500 even draws miss a given one with
    // a chance of about 1e-23.
    EXPECT_EQ(seen.size(), 10u);
    // A seeded run replays: the same seed draws the same sequence.
    std::vector<int> first, second;
    f->setRandomSeed(42);
    for (int i = 0; i < 20; ++i) first.push_back(f->randomFrom(1, 1000));
    f->setRandomSeed(42);
    for (int i = 0; i < 20; ++i) second.push_back(f->randomFrom(1, 1000));
    EXPECT_EQ(first, second);
}

// An empty piece at the end is kept, but one in the middle ends the split, so "a,,b" gives only
// "a". A leading separator leaves the text whole, and empty or null text returns false.
TEST(ControllerHelpers, StringSplitters) {
    common_function* f = common_function::instance();
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,b,c", true, {"a", "b", "c"}},
        {"a,b,", true, {"a", "b", ""}},
        {"a,,b", true, {"a"}},
        {"7", true, {"7"}},
        {",7", true, {",7"}},
        {"", false, {}},
        {"ab,cd", true, {"ab", "cd"}},
    };
    for (const Case& c : cases) {
        // Starts with an old entry to show that the output is cleared first, even when the call
        // returns false.
        std::vector<std::string> out = {"stale"};
        EXPECT_EQ(f->splite_string_to_vec(c.text, out, ','), c.ok) << c.text;
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    std::vector<int> numbers;
    // A piece that is no number becomes 0 and is not skipped, so the later numbers keep their
    // positions.
    EXPECT_TRUE(f->splite_sint_to_vec("3,x,-4", numbers, ','));
    EXPECT_EQ(numbers, (std::vector<int>{3, 0, -4}));
    std::vector<std::string> none;
    EXPECT_FALSE(f->splite_string_to_vec(nullptr, none, ','));
}

TEST(ControllerHelpers, ReplaceOrInsertMemberKeepsPositionAndCount) {
    common_function* f = common_function::instance();
    mv::json::Document d;  // null: becomes an object
    auto& a = d.GetAllocator();
    f->replaceOrInsertMember(d, "a", 1, a);
    f->replaceOrInsertMember(d, "b", "text", a);
    f->replaceOrInsertMember(d, "c", 5000000000LL, a);
    f->replaceOrInsertMember(d, "d", 0.5f, a);
    f->replaceOrInsertMember(d, "a", true, a);  // replaced in place
    // Built with d's allocator because RapidJSON moves the value in without copying it, so its
    // memory has to last as long as d.
    mv::json::Value inner(rapidjson::kObjectType);
    f->replaceOrInsertMember(inner, "x", 2, a);
    f->replaceOrInsertMember(d, "b", inner, a);
    EXPECT_TRUE(inner.IsNull());  // moved into the object
    EXPECT_EQ(mv::json::toCompactString(d), R"({"a":true,"b":{"x":2},"c":5000000000,"d":0.5})");
    // The name and text are copied: the originals may go away.
    std::string name = "temporary", text = "value";
    f->replaceOrInsertMember(d, name.c_str(), text.c_str(), a);
    // Overwritten with text of the same length, so a document that had kept only pointers to these
    // buffers would now show the X's.
    name.assign("XXXXXXXXX");
    text.assign("XXXXX");
    EXPECT_EQ(mv::json::getString(d, "temporary"), "value");
}
