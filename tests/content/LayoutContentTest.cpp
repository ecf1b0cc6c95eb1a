// The shipped screen layouts, loaded through the engine's own layout loader as the screens load
// them: every node a screen looks up is there and of the kind the screen casts it to, the
// animations and event frames the screens play exist, every picture is in the atlas or on disk,
// every visible word is a text key in all three languages. And what the game's code names by a
// literal (texts, sounds, pictures, layouts) is shipped.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameDefines.h"
#include "engine/audio/Decoder.h"
#include "engine/audio/Mixer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace {

namespace json = mv::json;
namespace fs = std::filesystem;

// Both roots come from macros the build must define as strings. Every path below is formed by
// appending "/..." to them, so neither needs a trailing slash.
const std::string kRes = MIRAVEL_RESOURCES_DIR;
const std::string kSource = MIRAVEL_SOURCE_DIR;

// Filled: a text the screen always writes itself before it is seen, so whatever the file holds
// there is a placeholder and needs no translation.
enum class Kind { Any, Button, Text, Filled, Image, Panel, PageView, LoadingBar, Particle };

// Supplies the wording for the failure messages of the node check. Text and Filled share a word
// because isKind tests them against the same class; they differ only in whether the words in the
// file are checked as keys. The "?" after the switch is reached only by a value outside the enum.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Any:
            return "node";
        case Kind::Button:
            return "button";
        case Kind::Text:
            return "text";
        case Kind::Filled:
            return "text";
        case Kind::Image:
            return "image";
        case Kind::Panel:
            return "panel";
        case Kind::PageView:
            return "page view";
        case Kind::LoadingBar:
            return "loading bar";
        case Kind::Particle:
            return "particle system";
    }
    return "?";
}

// Tests by dynamic_cast, so a class derived from the expected one passes too. A null node fails
// every kind except Any, which returns true without looking at it; the caller therefore has to
// rule out null first.
bool isKind(mv::Node* n, Kind k) {
    switch (k) {
        case Kind::Any:
            return true;
        case Kind::Button:
            return dynamic_cast<mv::Button*>(n) != nullptr;
        case Kind::Text:
        case Kind::Filled:
            return dynamic_cast<mv::Text*>(n) != nullptr;
        case Kind::Image:
            return dynamic_cast<mv::ImageView*>(n) != nullptr;
        case Kind::Panel:
            return dynamic_cast<mv::Panel*>(n) != nullptr;
        case Kind::PageView:
            return dynamic_cast<mv::PageView*>(n) != nullptr;
        case Kind::LoadingBar:
            return dynamic_cast<mv::LoadingBar*>(n) != nullptr;
        case Kind::Particle:
            return dynamic_cast<mv::ParticleSystem*>(n) != nullptr;
    }
    return false;
}

// One lookup a screen makes in its layout. The same row serves two tests: one checks that the node
// exists with the right class, the other uses the Filled rows to know which texts to leave out of
// the translation check.
struct Need {
    std::string path;  // as the screen finds it: names joined by "/", each searched depth-first
    Kind kind;
    // When set, the node must have a width and a height above zero after the layout has been
    // fitted to the screen.
    bool sized = false;  // the screen sizes a table (or the preview grid) to it
};

// The two trailing members have empty defaults, so a row can stop after its nodes. A row can also
// have no nodes at all: ui/GiftBox.csb lists an empty node list and the single animation "idel".
struct Screen {
    std::vector<Need> nodes;
    std::vector<std::string> animations = {};                      // played by name
    // First the animation, then the event that must fall within its frames, as in {"show",
    // "stamp_key"} for ui/SealNode.csb.
    std::vector<std::pair<std::string, std::string>> events = {};  // event inside an animation
};

// What each screen looks up in its layout, by the kind it takes it as.
const std::map<std::string, Screen>& screens() {
    using K = Kind;
    // Built once, on the first call, so whoever asks first gets a complete table whatever the
    // order of static initialisation. The keys are paths relative to the resource directory and
    // serve as test parameters, as lookup keys and as the list that shipped files are compared
    // with, so a key must match its file name exactly, odd spellings included.
    static const std::map<std::string, Screen> table = {
        {"ui/MainScene.csb",
         {{{"rootPanel", K::Panel},
           {"rootPanel/topPanel", K::Panel},
           {"rootPanel/topPanel/settingBtn", K::Button},
           {"rootPanel/stageContext", K::PageView, true},
           {"rootPanel/dots", K::Any}}}},
        {"ui/MainUI.csb",
         {{{"rootPanel/startBtn", K::Button},
           {"rootPanel/Panel_1/musicBtn", K::Button},
           {"rootPanel/Panel_1/musicBtn/dot", K::Any},
           {"rootPanel/Panel_2/giftBtn", K::Button},
           {"rootPanel/Panel_2/giftBtn/dot", K::Any},
           {"rootPanel/Panel_2/taskBtn", K::Button},
           {"rootPanel/Panel_2/taskBtn/dot", K::Any},
           {"rootPanel/Panel_2/themeBtn", K::Button},
           {"rootPanel/logo", K::Image}}}},
        {"ui/StageNode.csb",
         {{{"Panel", K::Panel},
           {"Panel/mode_text", K::Filled},
           {"Panel/icon", K::Image},
           {"Panel/sign_image", K::Image},
           {"Panel/image_round", K::Image},
           {"Panel/mode_num", K::Filled}},
          {"click"}}},
        {"ui/StagesUI.csb", {{{"rootPanel/list", K::Panel, true}}}},
        {"ui/StageSelectUI.csb",
         {{{"rootPanel", K::Panel},
           {"rootPanel/Panel", K::Any},
           {"rootPanel/Panel/mode_icon", K::Image},
           {"rootPanel/Panel/mode_text", K::Filled}}}},
        {"ui/GameResult.csb",
         {{{"rootPanel/Panel", K::Panel},
           {"rootPanel/Panel/game_type", K::Filled},
           {"rootPanel/Panel/game_subtype", K::Filled},
           {"rootPanel/Panel/song_name", K::Filled},
           {"rootPanel/Panel/current_score", K::Filled},
           {"rootPanel/Panel/best_score", K::Filled},
           {"rootPanel/Panel/token_add", K::Any},
           {"rootPanel/Panel/token_add/add_num", K::Filled},
           {"rootPanel/Panel/start_again_btn", K::Button},
           {"rootPanel/Panel/random_btn", K::Button},
           {"rootPanel/Panel/back_btn", K::Button},
           {"rootPanel/Panel/vedio_btn", K::Button},
           {"rootPanel/Panel/share_btn", K::Button},
           {"rootPanel/Panel/watch_btn", K::Button},
           {"rootPanel/Panel/export_btn", K::Button},
           {"rootPanel/Panel/export_note", K::Filled}},
          {"show"}}},
        {"ui/GameOverDialog.csb",
         {{{"rootPanel/Panel", K::Panel},
           {"rootPanel/Panel/over_btn", K::Button},
           {"rootPanel/Panel/continue_btn", K::Button},
           {"rootPanel/Panel/continue_btn/token_img/token_cost", K::Text},
           {"rootPanel/Panel/continue_free_btn", K::Button},
           {"rootPanel/Panel/score_text", K::Filled},
           {"rootPanel/Panel/title", K::Text},
           {"rootPanel/Panel/tips", K::Text}}}},
        {"ui/Dialog.csb",
         {{{"rootPanel/close_btn", K::Button},
           {"rootPanel/cancel_btn", K::Button},
           {"rootPanel/ok_btn", K::Button},
           {"rootPanel/content_text", K::Filled}}}},
        {"ui/TokenBtn.csb",
         {{{"btn_token", K::Button}, {"num", K::Filled}, {"dot_image", K::Any}}}},
        {"ui/GameUI.csb",
         {{{"rootPanel", K::Any},
           {"rootPanel/progress", K::LoadingBar},
           {"rootPanel/score_image/score_text", K::Filled},
           {"rootPanel/mode_panel", K::Any},
           {"rootPanel/mode_panel/title", K::Filled},
           {"rootPanel/hint", K::Text},
           {"rootPanel/pause_btn", K::Button},
           {"rootPanel/end_panel/end_text", K::Text},
           {"rootPanel/count_panel/count_text", K::Text},
           {"rootPanel/Limit/time_left", K::Text}}}},
        {"ui/PauseDialog.csb",
         {{{"rootPanel/Panel", K::Panel},
           {"rootPanel/Panel/resume_btn", K::Button},
           {"rootPanel/Panel/restart_btn", K::Button},
           {"rootPanel/Panel/home_btn", K::Button}},
          {"show", "close"}}},
        {"ui/ReplayBanner.csb",
         {{{"rootPanel/strip", K::Panel},
           {"rootPanel/strip/title", K::Text},
           {"rootPanel/strip/fast_btn", K::Panel},
           {"rootPanel/strip/fast_btn/fast_on", K::Image},
           {"rootPanel/strip/fast_btn/fast_off", K::Image},
           {"rootPanel/strip/exit_btn", K::Panel}}}},
        {"ui/ReprotCardUI.csb",
         {{{"rootPanel/close_btn", K::Button}, {"rootPanel/list_panel", K::Panel, true}}}},
        {"ui/LanguageUI.csb",
         {{{"bg", K::Any},
           {"bg/done_btn", K::Button},
           {"bg/close_btn", K::Button},
           {"bg/list_panel", K::Panel, true}}}},
        {"ui/LanguageCell.csb", {{{"check_image", K::Image}, {"language_name", K::Filled}}}},
        {"ui/ThemeUI.csb",
         {{{"rootPanel/close_btn", K::Button},
           {"rootPanel/list_panel", K::Panel, true},
           {"rootPanel/display", K::Panel},
           {"rootPanel/display/color_display", K::Panel, true}}}},
        {"ui/RewardGetUI.csb",
         {{{"box_node", K::Any}, {"box_node/token_num", K::Filled}, {"Panel", K::Any}}}},
        {"ui/EveryDaySignUI.csb",
         {{{"rootPanel/Panel/ok_btn", K::Button},
           {"rootPanel/Panel/context/context_text", K::Filled},
           {"rootPanel/Panel/tomrrow_text", K::Filled}}}},
        {"ui/RewardUI.csb",
         {{{"rootPanel", K::Panel},
           {"rootPanel/Panel/ad_btn", K::Button},
           {"rootPanel/Panel/task_btn", K::Button},
           {"rootPanel/Panel/task_btn/hint", K::Filled},
           {"rootPanel/Panel/free_gift_btn", K::Button},
           {"rootPanel/Panel/free_gift_btn/watch_image", K::Any},
           {"rootPanel/Panel/free_gift_btn/time_text", K::Filled}}}},
        {"ui/GiftBox.csb", {{}, {"idel"}}},
        {"ui/TaskUI.csb",
         {{{"rootPanel/Panel", K::Any},
           {"rootPanel/Panel/closeBtn", K::Button},
           {"rootPanel/Panel/list", K::Any, true}}}},
        {"ui/TaskCellNode.csb",
         {{{"btn", K::Button},
           {"btn/get", K::Any},
           {"btn/geted", K::Any},
           {"btn/reward", K::Any},
           {"btn/title", K::Filled},
           {"btn/reward/reward_num", K::Filled},
           {"btn/get/reward_num", K::Filled}}}},
        {"ui/SealNode.csb", {{{"fog", K::Particle}}, {"show"}, {{"show", "stamp_key"}}}},
        {"ui/Songs.csb",
         {{{"rootPanel/adContext/watch_video_btn", K::Button},
           {"rootPanel/close_btn", K::Button},
           {"rootPanel/play_mode_btn", K::Button},
           {"rootPanel/token_place", K::Any},
           {"rootPanel/list_panel", K::Panel, true}}}},
        {"ui/SongCell.csb",
         {{{"Panel", K::Panel},
           {"Panel/check_image", K::Image},
           {"Panel/image_lock", K::Image},
           {"Panel/title_bg", K::Image},
           {"Panel/title_bg/index", K::Filled},
           {"Panel/title_bg/song_name", K::Filled},
           {"Panel/buy_song_btn", K::Image},
           {"Panel/buy_song_btn/cost_text", K::Filled}}}},
        {"ui/SettingUI.csb",
         {{{"rootPanel/closeBtn", K::Button},
           {"rootPanel/btn_music", K::Button},
           {"rootPanel/btn_theme", K::Button},
           {"rootPanel/btn_more", K::Button},
           {"rootPanel/btn_profile", K::Button},
           {"rootPanel/btn_language", K::Button},
           {"rootPanel/btn_sound", K::Button},
           {"rootPanel/btn_sound/sound_text", K::Filled},
           {"rootPanel/btn_common", K::Button},
           {"rootPanel/btn_access", K::Button},
           {"rootPanel/btn_midi", K::Button}}}},
        {"ui/AccessUI.csb",
         {{{"rootPanel/closeBtn", K::Button},
           {"rootPanel/btn_calm", K::Button},
           {"rootPanel/btn_calm/calm_text", K::Filled},
           {"rootPanel/btn_cues", K::Button},
           {"rootPanel/btn_cues/cues_text", K::Filled}}}},
        {"ui/MidiUI.csb",
         {{{"rootPanel/closeBtn", K::Button},
           {"rootPanel/btn_midi_on", K::Button},
           {"rootPanel/btn_midi_on/on_text", K::Filled},
           {"rootPanel/btn_midi_device", K::Button},
           {"rootPanel/btn_midi_device/device_text", K::Filled},
           {"rootPanel/btn_midi_any", K::Button},
           {"rootPanel/btn_midi_any/any_text", K::Filled},
           {"rootPanel/status_text", K::Filled}}}},
    };
    return table;
}

// Reads the bytes unchanged in binary mode. A file that cannot be opened gives an empty string and
// no error, so a caller that needs the file has to find that out from what it does with the
// contents.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A text a player reads as words: it has a letter of some script. Numbers, "+0", "×0" and
// empty texts are filled in by the code or shown as they are.
bool readsAsWords(const std::string& s) {
    // The bytes are taken as unsigned because std::isalpha is undefined for negative values, which
    // UTF-8 bytes would be where char is signed. "×0" is the bytes C3 97 30: none is an ASCII
    // letter and none reaches 0xE3, so it does not count as words. Continuation bytes stay within
    // 80 to BF and so cannot be mistaken for a lead byte.
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0xE3) return true;  // 0xE3..: lead bytes of CJK and kana
    return false;
}

// Holds what all layout tests share: the atlas frames, the resource search path and the table of
// texts. LayoutFile derives from it, so the plain tests and the parameterised ones are separate
// suites that each run the suite setup and teardown; whatever setup creates must be undone in
// teardown for the next suite to start from the same state.
class Layouts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Log lines are kept off the output while the suite runs; LoadsWithNothingSkipped collects
        // them with takeLogLines and turns them into failures. The teardown switches the echo back
        // on.
        mv::setLogEcho(false);
        mv::Director::getInstance()->setDesignResolution(mv::Size(1242.f, 2208.f));
        mv::FileUtils::getInstance().addSearchPath(kRes);
        auto* cache = mv::SpriteFrameCache::getInstance();
        // Frames left by an earlier suite would let hasSpriteFrame succeed for a picture that this
        // atlas does not contain, so the cache is emptied before the shipped atlas is added.
        cache->removeAllSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(kRes + "/plist/textures.plist"));
        // Owned by the suite through a raw static pointer: allocated here, deleted and set back to
        // null in TearDownTestSuite, and allocated afresh when the next suite starts.
        texts_ = new std::map<std::string, std::map<std::string, std::string>>();
        json::Document doc;
        ASSERT_TRUE(json::parse(doc, readFile(kRes + "/data/Language.json")));
        // The outer key is the text key, the inner one the language. If two rows have the same
        // key, the later one overwrites the earlier. Empty translations are stored as they are and
        // rejected later by hasText.
        for (const auto& row : doc.GetArray())
            for (const char* lang : {"en", "zh", "jp"})
                (*texts_)[json::getString(row, "key")][lang] = json::getString(row, lang);
    }
    // Undoes the suite setup so that later suites in the same process see neither these frames nor
    // these cached layouts. The pool is drained after both caches are emptied, so objects they
    // hand to it on the way out are released too.
    static void TearDownTestSuite() {
        mv::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mv::LayoutLoader::clearCache();
        mv::AutoreleasePool::current().drain();
        delete texts_;
        texts_ = nullptr;
        mv::setLogEcho(true);
    }
    // Releases the autoreleased objects of each test as it ends, so they do not pile up over the
    // many layouts. A node pointer must not be kept from one test to the next.
    void TearDown() override { mv::AutoreleasePool::current().drain(); }

    // True only if the key exists and none of its three translations is empty. The outer lookup
    // uses find so that asking for an unknown key does not add it to the table; the inner
    // operator[] may add an empty entry, which changes nothing because empty already counts as
    // missing.
    static bool hasText(const std::string& key) {
        auto it = texts_->find(key);
        if (it == texts_->end()) return false;
        for (const char* lang : {"en", "zh", "jp"})
            if (it->second[lang].empty()) return false;
        return true;
    }
    static std::map<std::string, std::map<std::string, std::string>>* texts_;
};
std::map<std::string, std::map<std::string, std::string>>* Layouts::texts_ = nullptr;

// Every layout file shipped has a row, so a new screen cannot slip past these checks.
TEST_F(Layouts, EveryShippedLayoutHasARow) {
    // Looks only at files directly in the ui directory, not in subdirectories. The check runs one
    // way, from file to row; a row without a file is accepted and handled by the skip in
    // LayoutFile::SetUp.
    for (const auto& e : fs::directory_iterator(kRes + "/ui"))
        if (e.path().extension() == ".csb") {
            EXPECT_TRUE(screens().count("ui/" + e.path().filename().string()))
                << e.path().filename() << " has no row";
        }
}

// One layout of the table. Screens whose layout is not there yet keep their row and skip.
class LayoutFile : public Layouts, public ::testing::WithParamInterface<std::string> {
protected:
    // Loads the layout anew for each test, so a test may change the nodes without affecting
    // another. A failed assertion or a skip here keeps the test body from running, which is why
    // the bodies use loaded.root without checking it.
    void SetUp() override {
        file = GetParam();
        if (!fs::exists(kRes + "/" + file)) GTEST_SKIP() << file << " is not laid out yet";
        // Throws away lines logged before this point, so that the lines collected later belong to
        // this layout alone. It has to come before the load.
        mv::takeLogLines();
        // Without this the load could be served from the cache, and messages that come from
        // reading the file would not be logged again.
        mv::LayoutLoader::clearCache();
        loaded = mv::LayoutLoader::load(file);
        ASSERT_NE(loaded.root, nullptr) << file;
        mv::fitToScreen(loaded.root);  // as a screen fits its root before looking nodes up
    }
    std::string file;
    mv::LoadedLayout loaded;
};

// Relies on the loader and the timeline reporting through the log: whatever they logged since
// SetUp becomes a failure of its own. The lines are taken after startWithTarget so that messages
// from binding the tracks are included with those from loading.
TEST_P(LayoutFile, LoadsWithNothingSkipped) {
    loaded.timeline->startWithTarget(loaded.root);  // binds the tracks to their nodes
    for (const auto& line : mv::takeLogLines()) ADD_FAILURE() << line;
}

// Compares the loaded tree with the row of the table. Node and kind mismatches are non-fatal, so
// one run lists everything a layout lacks.
TEST_P(LayoutFile, HasEveryNodeItsScreenLooksUpOfItsKind) {
    const Screen& screen = screens().at(file);
    for (const Need& need : screen.nodes) {
        mv::Node* n = mv::findNodeByPath(loaded.root, need.path);
        // Moving on keeps the rest of the row checked. The null must not go further: isKind would
        // accept it for Kind::Any, and the size check would dereference it.
        if (n == nullptr) {
            ADD_FAILURE() << "no " << need.path;
            continue;
        }
        EXPECT_TRUE(isKind(n, need.kind))
            << need.path << " is a " << mv::nodeKind(n) << ", not a " << kindName(need.kind);
        if (need.sized) {
            EXPECT_GT(n->getContentSize().width, 0) << need.path;
            EXPECT_GT(n->getContentSize().height, 0) << need.path;
        }
    }
    for (const auto& name : screen.animations)
        EXPECT_TRUE(loaded.timeline->hasAnimation(name)) << "no animation " << name;
    for (const auto& [anim, event] : screen.events) {
        // The assertion is fatal because the frame range of the animation is read just below.
        const mv::AnimationInfo* a = loaded.timeline->getData().findAnimation(anim);
        ASSERT_NE(a, nullptr) << "no animation " << anim;
        bool found = false;
        // The events form one list for the whole timeline, so the name alone is not enough: the
        // frame must lie within this animation, both ends included. For an animation from frame 10
        // to 40, an event at 10 or at 40 counts and one at 41 does not.
        for (const auto& e : loaded.timeline->getData().events)
            found |= e.event == event && e.frame >= a->from && e.frame <= a->to;
        EXPECT_TRUE(found) << anim << " never reaches " << event;
    }
}

// The in-game screen shows the panel named by the running mode and leaves the others hidden:
// such a panel must be a panel, and hidden in the file.
TEST_F(Layouts, GameScreenModePanelsAreHiddenPanels) {
    // Uses the layout as loaded, with no screen code run on it, so isVisible reports what the file
    // says.
    mv::LoadedLayout l = mv::LayoutLoader::load("ui/GameUI.csb");
    ASSERT_NE(l.root, nullptr);
    mv::Node* rootPanel = mv::findNodeByPath(l.root, "rootPanel");
    ASSERT_NE(rootPanel, nullptr);
    for (int i = 0; i < modeTypeCount; ++i) {
        // Only direct children of rootPanel are considered, matched by the mode's name in
        // modeTypeList. A mode without a panel of its own is passed over.
        mv::Node* p = rootPanel->getChildByName(modeTypeList[i]);
        if (p == nullptr) continue;
        EXPECT_NE(dynamic_cast<mv::Panel*>(p), nullptr) << modeTypeList[i];
        EXPECT_FALSE(p->isVisible()) << modeTypeList[i];
    }
}

// Walks a layout's raw tree: every picture (atlas frame or file) and particle file it names.
void collectPictures(const json::Value& d, std::vector<std::pair<std::string, bool>>& frames,
                     std::vector<std::string>& particles) {
    // Works on the parsed JSON, not on loaded nodes, so names are gathered whether or not the
    // loader could use them. The results are appended to both lists; the flag in each pair is true
    // for an image file on disk and false for an atlas frame. Anything that is not an object adds
    // nothing and ends that branch.
    if (!d.IsObject()) return;
    std::string kind = json::getString(d, "kind");
    if (kind == "particle") {
        particles.push_back(json::getString(d, "file"));
    } else if (kind == "button") {
        // One "texture" setting covers all three states of a button, so they are looked for in the
        // same place. States with an empty name are left out.
        bool fromFile = json::getString(d, "texture") == "file";
        for (const char* k : {"normal", "pressed", "disabled"})
            if (!json::getString(d, k).empty())
                frames.emplace_back(json::getString(d, k), fromFile);
    } else {
        // The two are tested separately, so a node that names both an atlas frame and a file
        // contributes two entries.
        if (!json::getString(d, "frame").empty())
            frames.emplace_back(json::getString(d, "frame"), false);
        if (!json::getString(d, "file").empty())
            frames.emplace_back(json::getString(d, "file"), true);
    }
    // Runs for every kind, so pictures nested under a button or a particle node are found as well.
    const json::Value& kids = json::getMember(d, "children");
    if (kids.IsArray())
        for (const auto& c : kids.GetArray()) collectPictures(c, frames, particles);
}

// Reads the layout file a second time as plain JSON, since the check needs the names as written.
// Each name is looked up only where its flag says: a file on disk does not make up for a missing
// atlas frame, nor the other way round.
TEST_P(LayoutFile, NamesOnlyShippedPicturesAndParticles) {
    json::Document doc;
    ASSERT_TRUE(json::parse(doc, readFile(kRes + "/" + file)));
    std::vector<std::pair<std::string, bool>> pictures;
    std::vector<std::string> particles;
    collectPictures(json::getMember(doc, "root"), pictures, particles);
    auto* cache = mv::SpriteFrameCache::getInstance();
    for (const auto& [name, fromFile] : pictures) {
        if (fromFile) {
            EXPECT_TRUE(fs::exists(kRes + "/" + name)) << "no image file " << name;
        } else {
            EXPECT_TRUE(cache->hasSpriteFrame(name)) << "no atlas frame " << name;
        }
    }
    for (const auto& p : particles) {
        mv::ParticleConfig config;
        // Particle files are parsed and not just looked for, so one that is present but unreadable
        // as a configuration fails too.
        EXPECT_TRUE(mv::parseParticleConfig(readFile(kRes + "/" + p), config)) << p;
    }
}

// A card drawn as nine slices draws its corners as they are only where its picture has a
// middle between its caps and the card is at least as large as the two caps on each axis.
TEST_P(LayoutFile, SlicedPicturesHaveAMiddleAndRoomForTheirCorners) {
    // Walks the whole tree with an explicit stack. Hidden nodes are included, since the screen may
    // show them later.
    std::vector<mv::Node*> todo{loaded.root};
    while (!todo.empty()) {
        mv::Node* n = todo.back();
        todo.pop_back();
        for (mv::Node* c : n->getChildren()) todo.push_back(c);
        auto* view = dynamic_cast<mv::ImageView*>(n);
        // Views without a picture, and pictures without cap insets, are not drawn as slices and
        // have nothing to check.
        if (!view || !view->getPicture() || !view->getPicture()->hasCapInsets()) continue;
        const auto caps = view->getPicture()->getCapInsets();  // left, top, right, bottom
        const mv::Size picture = view->getPicture()->getTextureRect().size;
        const mv::Size size = view->getContentSize();
        const std::string what = file + " " + n->getName() + " (" + view->getTextureName() + ")";
        // Strictly less, because equality leaves a middle of zero width. With caps of 20 left and
        // 20 right, a picture 41 wide passes and one 40 wide fails.
        EXPECT_LT(caps[0] + caps[2], picture.width) << what;
        EXPECT_LT(caps[1] + caps[3], picture.height) << what;
        // Equality is allowed here: with the same caps of 20 and 20, a view 40 wide still has room
        // for both corners, which then meet with no middle between them.
        EXPECT_GE(size.width, caps[0] + caps[2]) << what;
        EXPECT_GE(size.height, caps[1] + caps[3]) << what;
    }
}

// The language pass translates a text that equals a key; any other word would stay English.
// Texts the screen fills, and those of nodes the file hides, are the code's to write before
// they are seen.
TEST_P(LayoutFile, ShowsOnlyWordsThatAreTextKeysInAllThreeLanguages) {
    // A Filled node missing from the layout puts a null in the set. That does no harm, since the
    // walk looks up only nodes it has reached, and the missing node is reported by
    // HasEveryNodeItsScreenLooksUpOfItsKind.
    std::set<mv::Node*> filled;
    for (const Need& need : screens().at(file).nodes)
        if (need.kind == Kind::Filled) filled.insert(mv::findNodeByPath(loaded.root, need.path));
    std::vector<mv::Node*> todo = {loaded.root};
    while (!todo.empty()) {
        mv::Node* n = todo.back();
        todo.pop_back();
        // The children are pushed only at the end of the loop, so skipping here leaves out the
        // whole subtree: texts below a hidden panel or below a filled text are not checked.
        if (!n->isVisible() || filled.count(n)) continue;
        std::string shown;
        // The text found on the node is itself the key, so it must match a key exactly, including
        // case, spaces and punctuation.
        if (mv::readNodeText(n, shown) && readsAsWords(shown)) {
            EXPECT_TRUE(hasText(shown)) << "\"" << shown << "\" on " << n->getName();
        }
        for (mv::Node* c : n->getChildren()) todo.push_back(c);
    }
}

// Turns the keys of the table into the parameter list, in the sorted order of the map. Adding a
// row to screens() is therefore enough to run every LayoutFile test on a new layout.
std::vector<std::string> layoutFiles() {
    std::vector<std::string> out;
    for (const auto& [file, screen] : screens()) out.push_back(file);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LayoutFile, ::testing::ValuesIn(layoutFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Drops the 3 characters of "ui/" and the 4 of ".csb":
                             // "ui/Dialog.csb" has 13 characters, so 6 are taken from position 3,
                             // giving "Dialog". Test names may hold only letters, digits and
                             // underscores, so the slash and the dot have to go.
                             return info.param.substr(3, info.param.size() - 7);
                         });

// What the game's code names by a literal must be shipped: the text keys it looks up, the
// sounds it plays, the pictures it loads and the layouts it builds.
TEST_F(Layouts, EverythingTheCodeNamesByALiteralIsShipped) {
    // Captures a literal passed directly to getTidForKey, also when it stands on the next line,
    // since \s matches line breaks. Keys containing % do not match. The backslash before the last
    // quote is needed: an unescaped quote right after the bracket would end the raw string there.
    const std::regex tid(R"(getTidForKey\(\s*"([^"%]+)\")");
    // These patterns contain a bracket followed by a quote, which would end a plain raw string,
    // hence the "re" delimiter. The "sounds/" prefix is optional because the code may name a sound
    // with or without it.
    const std::regex sound(R"re("((?:sounds/)?[A-Za-z0-9_/]+\.(?:wav|m4a|mp3|ogg))")re");
    const std::regex picture(R"re("(res/images/[A-Za-z0-9_]+\.png)")re");
    const std::regex layout(R"re("(ui/[A-Za-z0-9_]+\.csb)")re");
    std::set<std::string> keys, sounds, pictures, layouts;
    // The sources are searched as plain text, so a name inside a source comment counts like one in
    // code. Names put together at run time are not found.
    for (const auto& e : fs::recursive_directory_iterator(kSource + "/Classes")) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        std::string src = readFile(e.path().string());
        // Adds the first capture group of every match to the set, which removes repeats across
        // files. The match iterators point into src, so src must stay alive and unchanged while
        // they run; the set keeps its own copies.
        auto grab = [&](const std::regex& re, std::set<std::string>& into) {
            for (auto it = std::sregex_iterator(src.begin(), src.end(), re);
                 it != std::sregex_iterator(); ++it)
                into.insert((*it)[1]);
        };
        grab(tid, keys);
        grab(sound, sounds);
        grab(picture, pictures);
        grab(layout, layouts);
    }
    // If a pattern stopped matching, for example after getTidForKey is renamed, its loop would run
    // zero times and pass. These two checks turn that into a failure.
    EXPECT_FALSE(keys.empty());
    EXPECT_FALSE(sounds.empty());
    for (const auto& k : keys) EXPECT_TRUE(hasText(k)) << "text key " << k;
    for (const auto& s : sounds) {
        // Brings both spellings to one path, so "a.wav" and "sounds/a.wav" lead to the same file
        // under the resource directory.
        std::string path = kRes + "/" + (s.rfind("sounds/", 0) == 0 ? s : "sounds/" + s);
        mv::Sample sample;
        std::string error;
        // Decodes the whole sound at the mixer's rate, so a file that exists but cannot be decoded
        // fails too, with the decoder's own message.
        EXPECT_TRUE(mv::defaultDecoder().decode(path, mv::Mixer::kRate, sample, error))
            << "sound " << s << ": " << error;
    }
    auto* cache = mv::SpriteFrameCache::getInstance();
    for (const auto& p : pictures)
        EXPECT_TRUE(cache->hasSpriteFrame(p) || fs::exists(kRes + "/" + p)) << "picture " << p;
    // Asks for a row in the table and not for the file itself, so a layout that has its row but is
    // not laid out yet passes.
    for (const auto& f : layouts) EXPECT_TRUE(screens().count(f)) << f << " has no row";
}

// The rows of the settings page hold their caption between the icon and the arrow in every
// language; the sound row holds the longest of the four sound captions it shows in turn, the
// ghost row both of its own.
TEST_F(Layouts, SettingsRowsHoldTheirCaptionsInEveryLanguage) {
    mv::LayoutLoader::clearCache();
    mv::LoadedLayout loaded = mv::LayoutLoader::load("ui/SettingUI.csb");
    ASSERT_NE(loaded.root, nullptr);
    mv::fitToScreen(loaded.root);
    mv::Node* panel = mv::findNodeByPath(loaded.root, "rootPanel");
    ASSERT_NE(panel, nullptr);
    int rows = 0;
    // A row is recognised by its structure, a direct child of the panel with both an icon and an
    // arrow; the other children are passed over.
    for (mv::Node* row : panel->getChildren()) {
        mv::Node* icon = row->getChildByName("icon");
        mv::Node* arrow = row->getChildByName("arrow");
        if (!icon || !arrow) continue;
        ++rows;
        // Ends up as the last Text among the row's direct children, so a row is expected to have
        // one caption there.
        mv::Text* caption = nullptr;
        for (mv::Node* child : row->getChildren())
            if (auto* t = dynamic_cast<mv::Text*>(child)) caption = t;
        ASSERT_NE(caption, nullptr) << row->getName();
        // The text in the file is the key. It is copied now because setString below overwrites the
        // caption.
        std::vector<std::string> keys = {caption->getString()};
        // The code swaps these captions at run time and the file holds only one text, so the full
        // set is listed here and has to follow any change to the captions.
        if (row->getName() == "btn_sound")
            keys = {"Sound: Piano", "Sound: Default", "Sound: Typewriter", "Sound: OFF"};
        if (row->getName() == "btn_ghost") keys = {"Ghost: ON", "Ghost: OFF"};
        for (const std::string& key : keys) {
            for (const char* lang : {"en", "zh", "jp"}) {
                caption->setString((*texts_)[key][lang]);
                // Measured again after each setString, since the box follows the text. Caption,
                // icon and arrow are children of the same row, so their boxes can be compared
                // without converting coordinates.
                const mv::Rect box = caption->getBoundingBox();
                EXPECT_GE(box.getMinX(), icon->getBoundingBox().getMaxX())
                    << row->getName() << " " << lang << ": " << caption->getString();
                EXPECT_LE(box.getMaxX(), arrow->getBoundingBox().getMinX())
                    << row->getName() << " " << lang << ": " << caption->getString();
            }
        }
    }
    // Guards the filter above: if rows lost their icon or arrow, or the names changed, they would
    // be skipped silently. Adding or removing a settings row means changing this number.
    EXPECT_EQ(rows, 10);
}

}  // namespace
