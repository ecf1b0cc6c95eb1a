// Every label of every screen layout fits in all three languages, at every text it shows: the
// words of the file (text keys) and, for the texts the screens fill, the texts they fill in at
// their longest (every mode and song name, the longest numbers). A label lies inside the plate,
// button or card it sits on (away from a pill's round ends), keeps clear of the icons beside it,
// and a text with a box keeps its lines inside the box. The variant ring's labels, built by its
// code, fit their discs. (The in-game screen's filled texts are GameTextFitTest's.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "collection/UI_Reward.h"
#include "common/GameDefines.h"
#include "content/ShippedTexts.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "framework/TextFit.h"
#include "framework/TextScale.h"
#include "screens/NODE_Stage.h"
#include "screens/UI_StageSelect.h"

namespace {

namespace json = mv::json;
namespace fs = std::filesystem;

using namespace shipped_texts;

const mv::Rect kScreen(0, 0, 1242, 2208);

bool readsAsWords(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0xE3) return true;
    return false;
}

// A node that puts a picture or a colour on the screen.
bool draws(const mv::Node* n) {
    if (n->getContentSize().width <= 0 || n->getContentSize().height <= 0) return false;
    if (auto* image = dynamic_cast<const mv::ImageView*>(n))
        return !image->getTextureName().empty();
    if (auto* button = dynamic_cast<const mv::Button*>(n))
        return !button->getNormalTextureName().empty();
    if (auto* panel = dynamic_cast<const mv::Panel*>(n))
        return panel->getBackGroundColorType() != mv::PanelBackground::None;
    if (auto* sprite = dynamic_cast<const mv::Sprite*>(n))
        return !sprite->getSpriteFrameName().empty() || sprite->getTexture() != nullptr;
    return false;
}

bool shownInFile(const mv::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool inside(const mv::Rect& inner, const mv::Rect& outer, float insetX = 0) {
    constexpr float e = 0.5f;
    return inner.getMinX() >= outer.getMinX() + insetX - e &&
           inner.getMaxX() <= outer.getMaxX() - insetX + e &&
           inner.getMinY() >= outer.getMinY() - e && inner.getMaxY() <= outer.getMaxY() + e;
}

std::string describe(const mv::Rect& r) {
    char buf[96];
    snprintf(buf, sizeof buf, "[%.0f..%.0f x %.0f..%.0f]", r.getMinX(), r.getMaxX(), r.getMinY(),
             r.getMaxY());
    return buf;
}

// What a screen writes into a text of its layout before it is seen: keys (each shown in the
// three languages, its placeholder filled with `argument`) or texts shown as they are. A text
// the code shrinks to a width says so.
struct Filled {
    Filled(std::vector<std::string> keys = {}, std::string argument = "",
           std::vector<std::string> literal = {}, float shrinkTo = 0, float smallest = 0)
        : keys(std::move(keys)),
          argument(std::move(argument)),
          literal(std::move(literal)),
          shrinkTo(shrinkTo),
          smallest(smallest) {}
    std::vector<std::string> keys;
    std::string argument;
    std::vector<std::string> literal;
    float shrinkTo;  // > 0: the code shrinks the font until the text is this wide
    float smallest;
};

// Run at the normal text size and at the large one: the screens draw every text larger then,
// within the room it has (framework/TextScale), and it must still fit.
class LayoutTextFit : public ShippedTextsTest, public ::testing::WithParamInterface<float> {
protected:
    static std::vector<std::string> modeNames() {
        return std::vector<std::string>(modeTypeList, modeTypeList + modeTypeCount);
    }
    static std::vector<std::string> variantNames() {
        std::set<std::string> keys;
        for (const auto& g : games_.GetArray()) keys.insert(json::getString(g, "value_tid"));
        return {keys.begin(), keys.end()};
    }
    static std::vector<std::string> songNames() {
        std::vector<std::string> out;
        for (const auto& s : songs_.GetArray()) out.push_back(json::getString(s, "tid"));
        return out;
    }

    // The texts the screens fill, by layout and node path.
    static std::map<std::string, std::map<std::string, Filled>> filled() {
        Filled tasks;
        for (int i = 1; i <= 5; ++i) tasks.keys.push_back("task_" + std::to_string(i));
        Filled roles{{"game_end_button_1", "game_end_button_2", "game_end_button_3",
                      "game_end_button_4", "game_end_button_5", "no_more_gift", "get_gift"},
                     "",
                     {"59:59"}};
        Filled subtype{variantNames()};
        subtype.keys.push_back("tiles_of");
        subtype.argument = "100";
        return {
            {"ui/StageNode.csb",
             {{"Panel/mode_text", {modeNames()}},
              {"Panel/mode_num", {{}, "", {"8"}}},
              {"Panel/sign_image/sign_text",
               {{"sign_hot", "sign_new"}, "", {}, NODE_Stage::kSignTextWidth, 20}}}},
            {"ui/GameResult.csb",
             {{"rootPanel/Panel/game_type", {modeNames()}},
              {"rootPanel/Panel/game_subtype", subtype},
              {"rootPanel/Panel/song_name", {songNames()}},
              {"rootPanel/Panel/current_score",
               {{"game_fail"}, "", {"999.99s", "9999M", "99.99/s", "99999"}}},
              {"rootPanel/Panel/best_score", {{"NEW BEST", "DAILY BEST", "best_is"}, "999.99s"}},
              {"rootPanel/Panel/token_add/add_num", {{}, "", {"+999"}}},
              {"rootPanel/Panel/share_btn/caption", roles}}},
            {"ui/GameOverDialog.csb", {{"rootPanel/Panel/score_text", {{}, "", {"999.99s"}}}}},
            {"ui/Dialog.csb", {{"rootPanel/content_text", {{"Insufficient coins"}}}}},
            {"ui/TokenBtn.csb", {{"num", {{}, "", {"99999"}}}}},
            {"ui/LanguageCell.csb",
             {{"language_name", {{}, "", {"English", "\u4e2d\u6587", "\u65e5\u672c\u8bed"}}}}},
            {"ui/RewardGetUI.csb", {{"box_node/token_num", {{}, "", {"\u00d71000"}}}}},
            {"ui/EveryDaySignUI.csb",
             {{"rootPanel/Panel/context/context_text", {{}, "", {"800"}}},
              {"rootPanel/Panel/tomrrow_text", {{"tomorrow_reward"}, "800"}}}},
            {"ui/RewardUI.csb",
             {{"rootPanel/Panel/free_gift_btn/time_text",
               {{"free_gift", "no_more_gift"},
                "",
                {"59:59"},
                UI_Reward::kTimeTextWidth,
                UI_Reward::kTimeTextSmallest}},
              {"rootPanel/Panel/task_btn/hint",
               {{"reward_for_comment", "to_finish_task", "all_task_have_been_finished"}}}}},
            {"ui/TaskCellNode.csb",
             {{"btn/title", tasks},
              {"btn/reward/reward_num", {{}, "", {"1000"}}},
              {"btn/get/reward_num", {{}, "", {"1000"}}}}},
            {"ui/SongCell.csb",
             {{"Panel/title_bg/index", {{}, "", {"17"}}},
              {"Panel/title_bg/song_name", {songNames()}},
              {"Panel/buy_song_btn/cost_text", {{}, "", {"1500"}}}}},
            {"ui/SettingUI.csb",
             {{"rootPanel/btn_sound/sound_text",
               {{"Sound: Piano", "Sound: Default", "Sound: Typewriter", "Sound: OFF"}}}}},
            {"ui/AccessUI.csb",
             {{"rootPanel/btn_calm/calm_text", {{"Calm motion: ON", "Calm motion: OFF"}}},
              {"rootPanel/btn_cues/cues_text", {{"Colour cues: ON", "Colour cues: OFF"}}},
              {"rootPanel/btn_left/left_text", {{"Left-handed: ON", "Left-handed: OFF"}}},
              {"rootPanel/btn_thumb/thumb_text", {{"One thumb: ON", "One thumb: OFF"}}},
              {"rootPanel/btn_large/large_text", {{"Large text: ON", "Large text: OFF"}}}}},
            {"ui/MidiUI.csb",
             {{"rootPanel/btn_midi_on/on_text", {{"MIDI keyboard: ON", "MIDI keyboard: OFF"}}},
              {"rootPanel/btn_midi_device/device_text", {{"Keyboard: every one"}}},
              {"rootPanel/btn_midi_any/any_text", {{"Notes: the song's", "Notes: any key"}}},
              {"rootPanel/status_text", {{"midi_none", "midi_off", "midi_unavailable"}}}}},
            {"ui/StageSelectUI.csb",
             {{"rootPanel/Panel/mode_text",
               {modeNames(),
                "",
                {},
                UI_StageSelect::kTitleWidth,
                UI_StageSelect::kSmallestLabelSize}}}},
        };
    }

    // The strings one text shows: what the screen fills, else the file's own word in the three
    // languages, else the file's text as it is (a number).
    static std::vector<std::string> stringsOf(const Filled* f, const std::string& shipped) {
        std::vector<std::string> out;
        if (f) {
            for (const std::string& key : f->keys) {
                EXPECT_TRUE(texts_.count(key) || !readsAsWords(key)) << "no text " << key;
                for (const char* lang : kLangs) out.push_back(fill(tid(key, lang), f->argument));
            }
            out.insert(out.end(), f->literal.begin(), f->literal.end());
        } else if (readsAsWords(shipped) && texts_.count(shipped)) {
            for (const char* lang : kLangs) out.push_back(tid(shipped, lang));
        } else {
            out.push_back(shipped);
        }
        return out;
    }

    // Where the text's lines are on the screen: its own extent, or, in a text box, the lines
    // placed in the box as the box aligns them.
    static mv::Rect inkOf(mv::Text* text) {
        const mv::Rect box = mv::nodeWorldRect(text);
        const mv::Size area = text->getTextAreaSize();
        if (area.width <= 0) return box;
        const auto& layout = text->getLabel()->getTextLayout();
        float widest = 0;
        for (float w : layout.lineWidths) widest = std::max(widest, w);
        mv::Label* probe =
            mv::Label::createWithTTF(text->getString(), text->getFontName(),
                                     text->getShownFontSize(), mv::Size(area.width, 0));
        const float scale = box.size.width / area.width;
        const float w = widest * scale, h = probe->getContentSize().height * scale;
        float x = box.getMidX() - w / 2;
        if (text->getTextHorizontalAlignment() == mv::TextHAlign::Left) x = box.getMinX();
        if (text->getTextHorizontalAlignment() == mv::TextHAlign::Right) x = box.getMaxX() - w;
        return mv::Rect(x, box.getMidY() - h / 2, w, h);
    }
};

// The path of a node below the layout's root, as the screens look it up.
std::string pathOf(const mv::Node* n, const mv::Node* root) {
    std::string out;
    for (; n && n != root; n = n->getParent()) out = n->getName() + (out.empty() ? "" : "/") + out;
    return out;
}

void collect(mv::Node* n, std::vector<mv::Node*>& all) {
    all.push_back(n);
    for (mv::Node* c : n->getChildren()) collect(c, all);
}

// Parts of a layout that the screen never shows together (a song's tick and its price; a task's
// coins, "Get" and stamp): a text of one is never beside a picture of another.
const std::map<std::string, std::vector<std::vector<std::string>>>& exclusive() {
    static const std::map<std::string, std::vector<std::vector<std::string>>> table = {
        {"ui/SongCell.csb", {{"check_image"}, {"image_lock", "buy_song_btn"}}},
        {"ui/TaskCellNode.csb", {{"reward"}, {"get"}, {"geted"}}},
    };
    return table;
}

bool isAncestor(const mv::Node* a, const mv::Node* n) {
    for (; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

TEST_P(LayoutTextFit, EveryLabelOfEveryLayoutFitsInEveryLanguage) {
    const float scale = GetParam();
    const auto fills = filled();
    int checked = 0;
    for (const auto& e : fs::directory_iterator(kRes + "/ui")) {
        if (e.path().extension() != ".csb") continue;
        const std::string file = "ui/" + e.path().filename().string();
        mv::LayoutLoader::clearCache();
        mv::LoadedLayout loaded = mv::LayoutLoader::load(file);
        ASSERT_NE(loaded.root, nullptr) << file;
        mv::fitToScreen(loaded.root);
        // The pictures the screens load into empty images: a mode's icon, a tile's badge.
        for (const auto& [path, picture] : std::vector<std::pair<std::string, std::string>>{
                 {"Panel/icon", "res/images/icon_classic.png"},
                 {"Panel/sign_image", "res/images/sign_hot.png"},
                 {"Panel/mode_icon", "res/images/icon_classic.png"}}) {
            if (file != "ui/StageNode.csb" && file != "ui/StageSelectUI.csb") break;
            if (auto* image = dynamic_cast<mv::ImageView*>(mv::findNodeByPath(loaded.root, path)))
                image->loadTexture(picture);
        }
        // The gift screen's box goes where the layout marks its place, as the screen puts it.
        if (mv::Node* place = mv::findNodeByPath(loaded.root, "free_gift_btn/box_place")) {
            mv::Node* box = mv::LayoutLoader::createNode("ui/GiftBox.csb");
            ASSERT_NE(box, nullptr);
            box->setPosition(place->getPosition());
            place->getParent()->addChild(box);
        }
        // The text size the player chose, as the screens apply it when they show.
        text_scale::apply(loaded.root, scale);
        std::vector<mv::Node*> all;
        collect(loaded.root, all);
        // Which exclusive part a node belongs to (-1: none).
        const auto partOf = [&](const mv::Node* n) {
            if (!exclusive().count(file)) return -1;
            const auto& parts = exclusive().at(file);
            for (size_t p = 0; p < parts.size(); ++p)
                for (const std::string& name : parts[p])
                    if (isAncestor(mv::findNodeByPath(loaded.root, name), n))
                        return static_cast<int>(p);
            return -1;
        };
        const auto order = [&](const mv::Node* n) {
            return std::find(all.begin(), all.end(), n) - all.begin();
        };
        // A picture a widget draws itself is the widget's, not a picture of its own.
        const auto drawsItself = [&](const mv::Node* n) {
            return draws(n) && !(n->getName().empty() && n->getParent() && draws(n->getParent()));
        };
        const auto layoutFills =
            fills.count(file) ? fills.at(file) : std::map<std::string, Filled>{};
        for (mv::Node* node : all) {
            auto* text = dynamic_cast<mv::Text*>(node);
            if (!text || !shownInFile(text)) continue;
            const std::string path = pathOf(text, loaded.root);
            const Filled* f = nullptr;
            for (const auto& [p, fillOf] : layoutFills)
                if (mv::findNodeByPath(loaded.root, p) == text) f = &fillOf;
            // The in-game screen's filled texts have their own, finer checks.
            if (!f && file == "ui/GameUI.csb" && !texts_.count(text->getString())) continue;
            const float fontSize = text->getFontSize();
            for (const std::string& s : stringsOf(f, text->getString())) {
                SCOPED_TRACE(file + " " + path + ": \"" + s + "\" at text size " +
                             std::to_string(scale));
                ++checked;
                text->setFontSize(fontSize);
                text->setString(s);
                if (f && f->shrinkTo > 0) {
                    EXPECT_TRUE(text_fit::shrinkToWidth(text, f->shrinkTo, f->smallest));
                }
                const mv::Size area = text->getTextAreaSize();
                if (area.width <= 0) {
                    EXPECT_EQ(text->getLabel()->getLineCount(), 1u) << "a label without a box";
                } else if (area.height > 0) {
                    mv::Label* probe = mv::Label::createWithTTF(
                        s, text->getFontName(), text->getShownFontSize(), mv::Size(area.width, 0));
                    EXPECT_LE(probe->getContentSize().height, area.height + 0.5f)
                        << probe->getLineCount() << " lines do not fit the box";
                }
                const mv::Rect ink = inkOf(text);
                // Its plate: the smallest picture under it that holds its middle.
                const mv::Node* plate = nullptr;
                mv::Rect room = kScreen;
                for (mv::Node* other : all) {
                    if (other == text || isAncestor(text, other) || !shownInFile(other) ||
                        !drawsItself(other) || order(other) > order(text))
                        continue;
                    if (partOf(other) >= 0 && partOf(other) != partOf(text)) continue;
                    const mv::Rect r = mv::nodeWorldRect(other);
                    if (!r.containsPoint(mv::Vec2(ink.getMidX(), ink.getMidY()))) continue;
                    if (r.size.width >= kScreen.size.width && r.size.height >= kScreen.size.height)
                        continue;  // a dimmed screen or a page: the screen's own edges
                    if (!plate ||
                        r.size.width * r.size.height < room.size.width * room.size.height) {
                        plate = other;
                        room = r;
                    }
                }
                // A pill's round ends take a quarter of its height at each side; a card's
                // corners only a little.
                const bool pill = plate && room.size.height <= 0.5f * room.size.width;
                const float ends = !plate ? 0.f
                                   : pill ? std::min(room.size.height * 0.25f, 40.f)
                                          : 12.f;
                EXPECT_TRUE(inside(ink, room, ends))
                    << describe(ink) << " leaves " << (plate ? plate->getName() : "the screen")
                    << " " << describe(room);
                // And keeps off the pictures beside it on that plate.
                for (mv::Node* other : all) {
                    if (other == plate || other == text || isAncestor(other, text) ||
                        isAncestor(text, other) || !shownInFile(other) || !drawsItself(other))
                        continue;
                    // Under the plate, or a part the screen never shows with this text.
                    if (plate && order(other) < order(plate) && !isAncestor(plate, other)) continue;
                    if (partOf(other) >= 0 && partOf(text) >= 0 && partOf(other) != partOf(text))
                        continue;
                    const mv::Rect r = mv::nodeWorldRect(other);
                    if (inside(ink, r)) continue;  // a picture behind the whole text
                    if (plate && !inside(r, mv::nodeWorldRect(plate))) continue;
                    const mv::Rect cut(std::max(ink.getMinX(), r.getMinX()),
                                       std::max(ink.getMinY(), r.getMinY()), 0, 0);
                    const float w = std::min(ink.getMaxX(), r.getMaxX()) - cut.getMinX();
                    const float h = std::min(ink.getMaxY(), r.getMaxY()) - cut.getMinY();
                    EXPECT_FALSE(w > 2 && h > 2)
                        << describe(ink) << " runs into " << other->getName() << " " << describe(r);
                }
            }
            text->setFontSize(fontSize);
        }
        mv::AutoreleasePool::current().drain();
    }
    EXPECT_GT(checked, 300);
}

// The ring's labels, built by its code, fit their coloured discs in every language, and the
// mode's name fits the middle disc: every corner of the label's line inside the circle.
TEST_P(LayoutTextFit, VariantRingLabelsFitTheirDiscs) {
    mv::SpriteFrame* frame =
        mv::SpriteFrameCache::getInstance()->getSpriteFrameByName("res/images/image_mode_btn.png");
    ASSERT_NE(frame, nullptr);
    const float discRadius = frame->getOriginalSize().width / 2 - 14;  // the drawn circle
    const auto cornersWithin = [](const mv::Size& label, mv::Vec2 centre, float radius) {
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                const mv::Vec2 c = centre + mv::Vec2(sx * label.width, sy * label.height);
                if (std::hypot(c.x, c.y) > radius) return false;
            }
        return true;
    };
    std::set<std::string> labels;
    std::set<std::string> modes;
    std::map<std::string, int> count;
    for (const auto& g : games_.GetArray()) ++count[json::getString(g, "mode")];
    for (const auto& g : games_.GetArray()) {
        if (count[json::getString(g, "mode")] < 2) continue;
        labels.insert(json::getString(g, "value_tid"));
        modes.insert(json::getString(g, "mode"));
    }
    ASSERT_GE(labels.size(), 10u);
    for (const std::string& key : labels) {
        for (const char* lang : kLangs) {
            const std::string s = tid(key, lang);
            mv::Text* label = UI_StageSelect::makeLabel(s);
            ASSERT_NE(label, nullptr);
            // On its disc, as the ring is built, at the text size of the run.
            mv::Button* disc = mv::Button::create("res/images/image_mode_btn.png");
            ASSERT_NE(disc, nullptr);
            disc->setName("disc");
            mv::Node* ring = mv::Node::create();
            ring->setContentSize(disc->getContentSize());
            disc->setAnchorPoint(mv::Vec2(0, 0));
            ring->addChild(disc);
            label->setPosition(disc->getContentSize().width / 2, disc->getContentSize().height / 2);
            ring->addChild(label);
            text_scale::apply(ring, GetParam());
            EXPECT_EQ(label->getLabel()->getLineCount(), 1u) << s;
            EXPECT_TRUE(cornersWithin(label->getContentSize(), mv::Vec2(), discRadius))
                << s << " at " << label->getFontSize() << ": " << label->getContentSize().width
                << " wide";
        }
    }
    // The middle disc and its title, as the layout places them.
    mv::LayoutLoader::clearCache();
    mv::LoadedLayout loaded = mv::LayoutLoader::load("ui/StageSelectUI.csb");
    ASSERT_NE(loaded.root, nullptr);
    mv::fitToScreen(loaded.root);
    auto* title = dynamic_cast<mv::Text*>(mv::findNodeByPath(loaded.root, "Panel/mode_text"));
    mv::Node* disc = mv::findNodeByPath(loaded.root, "Panel/disc");
    ASSERT_TRUE(title && disc);
    const mv::Rect d = mv::nodeWorldRect(disc);
    const float size = title->getFontSize();
    for (const std::string& mode : modes) {
        for (const char* lang : kLangs) {
            title->setFontSize(size);
            title->setString(tid(mode, lang));
            text_fit::shrinkToWidth(title, UI_StageSelect::kTitleWidth,
                                    UI_StageSelect::kSmallestLabelSize);
            const mv::Rect t = mv::nodeWorldRect(title);
            EXPECT_TRUE(cornersWithin(
                t.size, mv::Vec2(t.getMidX() - d.getMidX(), t.getMidY() - d.getMidY()),
                d.size.width / 2))
                << title->getString() << " " << describe(t) << " in " << describe(d);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TextSizes, LayoutTextFit, ::testing::Values(1.f, 1.25f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param > 1 ? std::string("Large") : std::string("Normal");
                         });

}  // namespace
