// The shipped Resources/ checked through the engine's own loaders: what the game asks for by
// name must be there, load, decode and read the way the game reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/GameDefines.h"
#include "engine/audio/Decoder.h"
#include "engine/audio/Mixer.h"
#include "engine/base/Json.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Font.h"

namespace {

namespace json = mv::json;

// Set at build time. The helpers below add the "/" themselves and take paths relative to this
// folder, such as "data/Music.json".
const std::string kRes = MIRAVEL_RESOURCES_DIR;

std::string readText(const std::string& rel) {
    return mv::FileUtils::getInstance().getStringFromFile(kRes + "/" + rel);
}

// A failed parse is reported with the file's name but does not stop the test: ASSERT cannot be
// used in a function that returns a value. Tests that depend on an array therefore assert IsArray
// before walking it.
json::Document readJson(const std::string& rel) {
    json::Document doc;
    EXPECT_TRUE(json::parse(doc, readText(rel))) << rel;
    return doc;
}

bool fileExists(const std::string& rel) {
    return mv::FileUtils::getInstance().isFileExist(kRes + "/" + rel);
}

// The printf conversions of a text, in order ("%s", "%d", "%.2f" ...); "%%" is not one.
std::vector<std::string> conversions(const std::string& text) {
    // "%%" is listed as a match of its own so that both signs are consumed together. Otherwise the
    // second sign in "100%% done" would be read with the space and the d as the conversion "% d".
    // The regex is static so that it is compiled once.
    static const std::regex conv("%(%|[-+ #0]*[0-9]*(?:\\.[0-9]+)?(?:ll|l|z|h)?[diufFeEgGsc])");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conv);
         it != std::sregex_iterator(); ++it) {
        std::string c = (*it)[0];
        if (c == "%%") continue;
        char kind = c.back();
        // Keeps the kind alone and drops flags, width, precision and length: "%.2f" gives "f",
        // "%ld" gives "d". The letters i and F are folded into d and f because they take the same
        // argument type, so a translation may choose another precision.
        out.push_back(std::string(1, kind == 'i' ? 'd' : kind == 'F' ? 'f' : kind));
    }
    return out;
}

// Expects valid UTF-8 and does not check it. The lead byte gives the length and its own low bits,
// and each following byte adds six more: for E4 B8 AD the value goes 4, 0x138, 0x4E2D.
std::u32string utf8ToCodepoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The size test stops a sequence cut short at the end of the string from reading past it;
        // the outer loop then ends as well.
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Loads the language table once for the whole suite and shares it between the tests as key, then
// language, then text. The tests index it with [], which adds an empty entry for an unknown key,
// so a lookup that might miss should go through hasText first.
class Content : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        texts_ = new std::map<std::string, std::map<std::string, std::string>>();
        json::Document doc = readJson("data/Language.json");
        for (const auto& row : doc.GetArray()) {
            // Rows are stored by key, so if two rows had the same key the later one would
            // overwrite the earlier.
            auto& t = (*texts_)[json::getString(row, "key")];
            for (const char* lang : {"en", "zh", "jp"}) t[lang] = json::getString(row, lang);
        }
    }
    static void TearDownTestSuite() {
        delete texts_;
        texts_ = nullptr;
    }
    // count() looks without inserting, unlike [].
    static bool hasText(const std::string& key) { return texts_->count(key) != 0; }
    static std::map<std::string, std::map<std::string, std::string>>* texts_;
};
std::map<std::string, std::map<std::string, std::string>>* Content::texts_ = nullptr;

// Walks the catalogue once, gathering the ids, the size of each mode's group and the order in
// which modes appear, and compares the last two with modeTypeList at the end.
TEST_F(Content, CatalogueHasEveryModeInMenuOrderWithValuesTheBoardsUnderstand) {
    json::Document games = readJson("data/GameMode.json");
    ASSERT_TRUE(games.IsArray());
    std::vector<std::string> order;
    std::map<std::string, int> groupSize;
    std::set<std::string> ids;
    for (const auto& g : games.GetArray()) {
        std::string id = json::getString(g, "id"), mode = json::getString(g, "mode");
        int value = json::getInt(g, "value");
        // insert() reports false in second when the id is in the set already, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        // A mode is noted only when it differs from the one before. A group that is split up
        // therefore appears twice: Classic, Classic, Arcade, Classic gives three entries, and the
        // comparison with the menu fails.
        if (order.empty() || order.back() != mode) order.push_back(mode);
        ++groupSize[mode];
        // sign_image is not among the required fields; the atlas test below accepts an empty one.
        for (const char* key : {"value_tid", "target_title", "target_tid", "icon_image"})
            EXPECT_FALSE(json::getString(g, key).empty()) << id << " " << key;
        // The permitted values depend on the mode. Modes not named in this chain have no rule for
        // their value here.
        if (mode == "Classic") {
            EXPECT_GT(value, 0) << id;
            // The goal text shows the raw label, so it must be the number itself.
            EXPECT_EQ(json::getString(g, "value_tid"), std::to_string(value)) << id;
        } else if (mode == "Limit" || mode == "Relay") {
            EXPECT_GT(value, 0) << id;
        } else if (mode == "Color" || mode == "Twins" || mode == "Shaky" ||
                   mode == "Variable_speed") {
            EXPECT_TRUE(value == 1 || value == 2) << id;
        } else if (mode == "Many_key") {
            // Both ends count: 4 and 8 are accepted.
            EXPECT_TRUE(value >= 4 && value <= 8) << id;
        }
    }
    // Each mode's entries are one run (the stage pages list a group in catalogue order) and the
    // runs follow the menu.
    ASSERT_EQ(order.size(), static_cast<size_t>(modeTypeCount));
    // The sizes were asserted equal just above, so order[i] stays in range.
    for (int i = 0; i < modeTypeCount; ++i) {
        EXPECT_EQ(order[i], modeTypeList[i]);
        EXPECT_LE(groupSize[modeTypeList[i]], 8) << "the stage ring shows eight at most";
    }
}

TEST_F(Content, EveryTextTheGameAsksForExistsInAllThreeLanguages) {
    // Keys must match to the letter, so odd spellings such as "tip_variatipn" and "short of lenth"
    // have to stay the same here and in the language table.
    std::vector<std::string> keys = {"Start",
                                     "classic_complete",
                                     "game_fail",
                                     "tip_relay",
                                     "tip_color",
                                     "tip_reverse",
                                     "tip_shaky",
                                     "tip_speed_up",
                                     "tip_speed_down",
                                     "tip_flash",
                                     "tip_variatipn",
                                     "time",
                                     "NEW BEST",
                                     "DAILY BEST",
                                     "short of time",
                                     "short of speed",
                                     "short of lenth",
                                     "short of count",
                                     "one_more_time",
                                     "Insufficient coins",
                                     "Get revived! Get higher!",
                                     "Come on! U can do better!",
                                     "Go for another new best!",
                                     "Faster! Faster! Faster!",
                                     "One more shot!",
                                     "Superman never die!",
                                     "Never give up!",
                                     "Break your limit!",
                                     "game_end_button_1",
                                     "game_end_button_2",
                                     "game_end_button_3",
                                     "game_end_button_4",
                                     "game_end_button_5",
                                     "free_gift",
                                     "get_gift",
                                     "no_more_gift",
                                     "reward_for_comment",
                                     "to_finish_task",
                                     "all_task_have_been_finished",
                                     "tomorrow_reward",
                                     "Sound: Piano",
                                     "Sound: Default",
                                     "Sound: Typewriter",
                                     "Sound: OFF",
                                     "English",
                                     "中文",
                                     "日本语",
                                     "Push Tips 1",
                                     "Push Tips 2",
                                     "Push Tips 3",
                                     "Push Tips 4",
                                     "Push Gift Tips 1",
                                     "Push Gift Tips 2",
                                     "Push Gift Tips 3"};
    for (int i = 1; i <= 5; ++i) keys.push_back("task_" + std::to_string(i));
    // The mode names serve as text keys too, so a mode added to modeTypeList needs a row in the
    // table.
    for (int i = 0; i < modeTypeCount; ++i) keys.push_back(modeTypeList[i]);
    json::Document games = readJson("data/GameMode.json");
    for (const auto& g : games.GetArray()) {
        keys.push_back(json::getString(g, "target_title"));
        keys.push_back(json::getString(g, "target_tid"));
        // A Classic entry's value_tid is the number itself, as the catalogue test demands, and is
        // not looked up as a text.
        if (json::getString(g, "mode") != "Classic")
            keys.push_back(json::getString(g, "value_tid"));
    }
    json::Document songs = readJson("data/Music.json");
    for (const auto& s : songs.GetArray()) keys.push_back(json::getString(s, "tid"));

    for (const auto& key : keys) {
        // Stops at the first unknown key, before the [] below could add it to the shared table.
        ASSERT_TRUE(hasText(key)) << key;
        for (const char* lang : {"en", "zh", "jp"})
            EXPECT_FALSE((*texts_)[key][lang].empty()) << key << " " << lang;
    }
}

// First pins the texts whose arguments are known here, then holds the translations to their
// English text. A change in what the code passes to a format has to be made in this map as well.
TEST_F(Content, TranslationsKeepThePlaceholdersTheGameFills) {
    // What the code passes to each format.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"time", {"f"}},           {"tomorrow_reward", {"d"}}, {"short of time", {"f"}},
        {"short of speed", {"f"}}, {"short of lenth", {"d"}},  {"short of count", {"d"}},
        {"target_classic", {"s"}}};
    // The lists are compared in order, because printf takes its arguments by position: a
    // translation that swapped "%s" and "%d" would fail even though it has the same conversions.
    for (const auto& [key, want] : expected)
        for (const char* lang : {"en", "zh", "jp"})
            EXPECT_EQ(conversions((*texts_)[key][lang]), want) << key << " " << lang;
    json::Document games = readJson("data/GameMode.json");
    // English alone is enough at this point; the loop that follows compares the other two
    // languages with it.
    for (const auto& g : games.GetArray())
        EXPECT_EQ(conversions((*texts_)[json::getString(g, "target_title")]["en"]),
                  std::vector<std::string>{"s"});
    // Every translation asks for exactly what its English text asks for.
    for (const auto& [key, t] : *texts_)
        for (const char* lang : {"zh", "jp"})
            EXPECT_EQ(conversions(t.at(lang)), conversions(t.at("en"))) << key << " " << lang;
}

// Follows each song to its note file and each note to its sample. Songs and steps are both counted
// from 1 in file order, so a gap, a repeat or a swapped entry fails.
TEST_F(Content, SongsAreNumberedWithoutGapsAndEveryNoteHasItsSample) {
    json::Document songs = readJson("data/Music.json");
    ASSERT_TRUE(songs.IsArray());
    ASSERT_GE(songs.Size(), 15u);
    int index = 0, free = 0;
    for (const auto& s : songs.GetArray()) {
        std::string id = json::getString(s, "id");
        // EXPECT_EQ evaluates its arguments once, so the increment inside it is counted once per
        // song.
        EXPECT_EQ(json::getInt(s, "index"), ++index) << id;
        // Adds one for a price of 0. After the loop index holds the number of songs, so the two
        // checks at the end ask for at least one free song and at least one with a price.
        free += json::getInt(s, "price") == 0;
        json::Document notes = readJson("data/" + json::getString(s, "music"));
        ASSERT_TRUE(notes.IsArray()) << id;
        EXPECT_GE(notes.Size(), 100u) << id;
        int step = 0;
        for (const auto& n : notes.GetArray()) {
            EXPECT_EQ(json::getInt(n, "ID"), ++step) << id;
            // "null" is a text that marks an unused place. It is allowed in the five chord fields
            // but not in Tone, so a step has at least one note to play.
            EXPECT_NE(json::getString(n, "Tone"), "null") << id << " step " << step;
            for (const char* f : {"Tone", "Chord_1", "Chord_2", "Chord_3", "Chord_4", "Chord_5"}) {
                std::string note = json::getString(n, f);
                // An empty field is an error and not a rest; a place without a note must say
                // "null".
                ASSERT_FALSE(note.empty()) << id << " step " << step << " " << f;
                if (note != "null") {
                    EXPECT_TRUE(fileExists("sounds/Piano_mp3/" + note + ".ogg"))
                        << id << " step " << step << " " << note;
                }
            }
        }
    }
    EXPECT_GT(free, 0);
    EXPECT_LT(free, index) << "some songs must be worth buying";
}

TEST_F(Content, EverySoundDecodesMonoAtTheMixerRateAndIsShortAndAudible) {
    // These thirteen names must stay in front of the generated ones: the two position checks below
    // count from 13, so a name added here moves them.
    std::vector<std::string> files = {
        "touch.m4a",   "error.m4a",     "error_piano.m4a", "error_typewriter.m4a", "typewriter.wav",
        "back.wav",    "reward.wav",    "add_token.wav",   "result_1.mp3",         "result_2.wav",
        "explode.wav", "seal_down.wav", "cue_tick.wav"};
    const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // 88 keys, with the name from the remainder by 12 and the octave from the quotient less one.
    // Key 21 gives remainder 9 and 21 / 12 - 1 = 0, so A0; key 108 gives C8.
    for (int key = 21; key <= 108; ++key)
        files.push_back("Piano_mp3/" + std::string(names[key % 12]) + std::to_string(key / 12 - 1) +
                        ".ogg");
    // The notes the settings page's piano style clicks with.
    for (int i = 1; i <= 7; ++i) files.push_back("Piano_mp3/Alto_" + std::to_string(i) + ".ogg");
    // Checks the arithmetic above at both ends of the keyboard, so that a slip in it shows here
    // and not as a puzzling missing file.
    ASSERT_EQ(files[13], "Piano_mp3/A0.ogg");
    ASSERT_EQ(files[13 + 87], "Piano_mp3/C8.ogg");
    for (const auto& f : files) {
        mv::Sample sample;
        std::string error;
        ASSERT_TRUE(
            mv::defaultDecoder().decode(kRes + "/sounds/" + f, mv::Mixer::kRate, sample, error))
            << f << ": " << error;
        EXPECT_EQ(sample.channels, 1) << f;
        // The sample was decoded to kRate, so frames divided by that rate are seconds. The cast
        // avoids integer division, which would turn a sound shorter than one second into 0.
        double seconds = static_cast<double>(sample.frames()) / mv::Mixer::kRate;
        EXPECT_GT(seconds, 0.03) << f;
        EXPECT_LT(seconds, 2.0) << f;
        int peak = 0;
        // Taken as int because the lowest 16-bit value, -32768, has an absolute value of 32768,
        // one more than int16_t can hold.
        for (int16_t v : sample.pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // The loudest moment must pass 3000 of a possible 32768, roughly a tenth of full scale.
        EXPECT_GT(peak, 3000) << f << " is nearly silent";
    }
}

TEST_F(Content, AtlasHoldsEveryFrameTheGameAsksFor) {
    auto* cache = mv::SpriteFrameCache::getInstance();
    // The cache is a single shared instance. Frames left by something else could hide one missing
    // from the atlas, so it is emptied first, and again at the end so that nothing leaks into
    // other tests.
    cache->removeAllSpriteFrames();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(kRes + "/plist/textures.plist"));
    std::vector<std::string> frames = {"note_1.png",
                                       "note_2.png",
                                       "image_round.png",
                                       "image_mode_btn.png",
                                       "image_glow.png",
                                       "image_mistake_heart.png",
                                       "image_candle_1.png",
                                       "image_candle_2.png",
                                       "image_candle_3.png",
                                       "image_candle_4.png",
                                       "image_bomb.png",
                                       "image_glass.png",
                                       "image_task.png",
                                       "image_gift.png",
                                       "image_music_setting.png",
                                       "btn_common.png",
                                       "btn_share.png",
                                       "btn_loop_all.png",
                                       "btn_random.png",
                                       "image_color_selected.png",
                                       "check.png",
                                       "image_reward.png",
                                       "progress_task.png",
                                       "progress_task_groove.png"};
    json::Document themes = readJson("data/ColorValue.json");
    // Runs from 0 up to and including the number of themes, one bar more than there are themes:
    // three themes would need image_color_bar_0 to image_color_bar_3.
    for (size_t i = 0; i <= themes.Size(); ++i)
        frames.push_back("image_color_bar_" + std::to_string(i) + ".png");
    json::Document games = readJson("data/GameMode.json");
    for (const auto& g : games.GetArray()) {
        frames.push_back(json::getString(g, "icon_image"));
        // An entry may have no sign image; an empty name would otherwise be looked up as the bare
        // folder prefix.
        if (!json::getString(g, "sign_image").empty())
            frames.push_back(json::getString(g, "sign_image"));
    }
    // The atlas names its frames with the res/images/ prefix, which the list above leaves out.
    for (const auto& f : frames) EXPECT_TRUE(cache->hasSpriteFrame("res/images/" + f)) << f;
    cache->removeAllSpriteFrames();
}

TEST_F(Content, ImageFilesAndParticlesTheGameLoadsArePresent) {
    for (const char* f :
         {"res/images/game_bg.png", "res/images/cloud.png", "res/images/bg_report.png",
          "res/images/logo_en.png", "res/images/logo_zh.png", "res/images/logo_jp.png"})
        EXPECT_TRUE(fileExists(f)) << f;
    // Bursts must end so that they can remove themselves; the flame and the motes run forever.
    const std::map<std::string, bool> finite = {{"particle_color", false},
                                                {"fire1", false},
                                                {"glass", true},
                                                {"explode", true},
                                                {"fog", true}};
    // The flag says whether the effect must end by itself. A duration above zero counts as ending,
    // anything else as endless.
    for (const auto& [name, ends] : finite) {
        mv::ParticleConfig config;
        ASSERT_TRUE(parseParticleConfig(readText("res/particles/" + name + ".plist"), config))
            << name;
        EXPECT_EQ(config.duration > 0, ends) << name;
        // Holds for endless effects and bursts alike: with a rate of zero the effect would load
        // but show nothing.
        EXPECT_GT(config.effectiveEmissionRate(), 0) << name;
    }
}

TEST_F(Content, ThemesHaveFiveValidColoursEach) {
    json::Document themes = readJson("data/ColorValue.json");
    ASSERT_TRUE(themes.IsArray());
    int index = 0;
    const std::regex hex("#[0-9A-Fa-f]{6}");
    for (const auto& t : themes.GetArray()) {
        // Themes are numbered from 1 in file order, without gaps.
        EXPECT_EQ(json::getInt(t, "index"), ++index);
        for (int slot = 1; slot <= 5; ++slot) {
            std::string c = json::getString(t, ("color_" + std::to_string(slot)).c_str());
            // regex_match must cover the whole text, so "#12345" and an eight-digit "#11223344"
            // both fail.
            EXPECT_TRUE(std::regex_match(c, hex)) << index << " " << slot << " " << c;
        }
    }
}

TEST_F(Content, FontCoversEveryCharacterOfEveryText) {
    auto font = mv::Font::open(kRes + "/res/fonts/SourceHanSansCN-Bold.ttf", 32);
    ASSERT_TRUE(font);
    // The font's licence text has to be shipped beside it.
    EXPECT_TRUE(fileExists("res/fonts/OFL.txt"));
    // A set holds a code point once however many texts use it, and sorted, so the first one
    // reported is the lowest.
    std::set<char32_t> missing;
    // Code points below 0x20, such as a line break, are control characters and need no glyph.
    for (const auto& [key, t] : *texts_)
        for (const auto& [lang, text] : t)
            for (char32_t cp : utf8ToCodepoints(text))
                if (cp >= 0x20 && !font->hasGlyph(cp)) missing.insert(cp);
    // Printable ASCII, space to "~", is required whatever the table holds, since texts put
    // together at run time bring in digits and signs of their own.
    for (char32_t cp = 0x20; cp < 0x7F; ++cp)
        if (!font->hasGlyph(cp)) missing.insert(cp);
    // Checked once after everything is gathered, so one failure gives the full count. The count is
    // written before std::hex and stays decimal; the code point after it is hexadecimal.
    EXPECT_TRUE(missing.empty()) << missing.size() << " code points without a glyph, first U+"
                                 << std::hex << (missing.empty() ? 0u : unsigned(*missing.begin()));
}

}  // namespace
