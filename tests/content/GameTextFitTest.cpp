// The texts of the in-game screen fit their boxes in every language, at every length they
// have: each key the screen or a mode writes into a text of ui/GameUI.csb, filled as the game
// fills it (the longest variant label, two-digit levels, big counters), laid out with the
// game's font and measured against the plate, ribbon or text box it sits on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/ShippedTexts.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"

namespace {

namespace json = mv::json;

using namespace shipped_texts;

class GameTextFit : public ShippedTextsTest {
protected:
    void SetUp() override {
        mv::LayoutLoader::clearCache();
        loaded = mv::LayoutLoader::load("ui/GameUI.csb");
        ASSERT_NE(loaded.root, nullptr);
        mv::fitToScreen(loaded.root);
    }
    mv::Node* at(const std::string& path) {
        mv::Node* n = mv::findNodeByPath(loaded.root, path);
        EXPECT_NE(n, nullptr) << "no node " << path;
        return n;
    }

    // A one-line text shown in the node at `path` lies inside the node at `box`, `inset` in
    // from its left and right ends (a pill's round caps, a ribbon's folds).
    void expectLineInside(const std::string& path, const std::string& box, float inset,
                          const std::vector<std::string>& strings) {
        auto* text = dynamic_cast<mv::Text*>(at(path));
        mv::Node* plate = at(box);
        ASSERT_NE(text, nullptr) << path;
        ASSERT_NE(plate, nullptr) << box;
        const mv::Rect room = mv::nodeWorldRect(plate);
        for (const std::string& s : strings) {
            text->setString(s);
            const mv::Rect r = mv::nodeWorldRect(text);
            EXPECT_EQ(text->getLabel()->getLineCount(), 1u) << path << ": " << s;
            EXPECT_GE(r.getMinX(), room.getMinX() + inset) << path << ": " << s;
            EXPECT_LE(r.getMaxX(), room.getMaxX() - inset) << path << ": " << s;
            EXPECT_GE(r.getMinY(), room.getMinY()) << path << ": " << s;
            EXPECT_LE(r.getMaxY(), room.getMaxY()) << path << ": " << s;
        }
    }

    // A text wrapped at `width` in `font` and `size` needs no more than `height`.
    static void expectWrapsWithin(const std::string& what, float size, float width, float height,
                                  const std::vector<std::string>& strings) {
        mv::Text* text = mv::Text::create("", "res/fonts/SourceHanSansCN-Bold.ttf", size);
        text->setTextAreaSize(mv::Size(width, 0));  // as tall as its lines
        for (const std::string& s : strings) {
            text->setString(s);
            EXPECT_LE(text->getLabel()->getTextLayout().height, height)
                << what << " (" << text->getLabel()->getLineCount() << " lines): " << s;
        }
    }

    // Every language's text of each key, filled with `argument` where it has a placeholder.
    static std::vector<std::string> allLanguages(const std::vector<std::string>& keys,
                                                 const std::string& argument = "") {
        std::vector<std::string> out;
        for (const std::string& key : keys) {
            EXPECT_TRUE(texts_.count(key)) << "no text " << key;
            for (const char* lang : kLangs) out.push_back(fill(tid(key, lang), argument));
        }
        return out;
    }

    mv::LoadedLayout loaded;
};

// The goal card: the title on the ribbon for every game of the catalogue, and the goal text in
// the box the screen gives it (the card's width less 150, half its height; size 70).
TEST_F(GameTextFit, GoalCardHoldsEveryGamesTitleAndGoal) {
    std::vector<std::string> titles, goals;
    for (const auto& game : games_.GetArray()) {
        const std::string value = json::getString(game, "value_tid");
        const bool classic = json::getString(game, "mode") == "Classic";
        for (const char* lang : kLangs) {
            titles.push_back(
                fill(tid(json::getString(game, "target_title"), lang), tid(value, lang)));
            const std::string goal = tid(json::getString(game, "target_tid"), lang);
            goals.push_back(classic ? fill(goal, value) : goal);
        }
    }
    expectLineInside("rootPanel/mode_panel/title", "rootPanel/mode_panel/ribbon", 100, titles);
    mv::Node* card = at("rootPanel/mode_panel");
    ASSERT_NE(card, nullptr);
    const mv::Size panel = card->getContentSize();
    expectWrapsWithin("goal", 70, panel.width - 150, panel.height / 2, goals);
}

// Every hint a mode shows stays on one line inside its pill.
TEST_F(GameTextFit, HintPillHoldsEveryHint) {
    std::vector<std::string> keys = {"classic_complete"};
    for (const auto& [key, row] : texts_)
        if (key.rfind("tip_", 0) == 0) keys.push_back(key);
    auto* hint = dynamic_cast<mv::Text*>(at("rootPanel/hint"));
    ASSERT_NE(hint, nullptr);
    const mv::Size box = hint->getTextAreaSize();
    ASSERT_GT(box.width, 0) << "the hint has a fixed box, so its pill stays put";
    expectWrapsWithin("hint", hint->getFontSize(), box.width, box.height, allLanguages(keys));
    mv::Node* plate = at("rootPanel/hint/plate");
    ASSERT_NE(plate, nullptr);
    const mv::Rect pill = mv::nodeWorldRect(plate), text = mv::nodeWorldRect(hint);
    EXPECT_TRUE(pill.containsPoint(mv::Vec2(text.getMinX(), text.getMidY())) &&
                pill.containsPoint(mv::Vec2(text.getMaxX(), text.getMidY())));
}

// The mode panels' counters and the level card, with two-digit levels and long times.
TEST_F(GameTextFit, ModePanelsHoldTheirTextsAtTheirLongest) {
    expectLineInside("rootPanel/Racing/level_index", "rootPanel/Racing/level_index_plate", 24,
                     allLanguages({"Level %d"}, "99"));
    expectLineInside("rootPanel/Racing/level_time", "rootPanel/Racing/level_time_plate", 24,
                     {"99.99s"});
    expectLineInside("rootPanel/Racing/level_panel/title", "rootPanel/Racing/level_panel/ribbon",
                     100, allLanguages({"Level %d"}, "99"));
    expectLineInside("rootPanel/Racing/level_panel/target_label",
                     "rootPanel/Racing/level_panel/card", 40, allLanguages({"level_target"}));
    expectLineInside("rootPanel/Racing/level_panel/target", "rootPanel/Racing/level_panel/card", 40,
                     {"990"});
    auto* time = dynamic_cast<mv::Text*>(at("rootPanel/Racing/level_panel/time"));
    ASSERT_NE(time, nullptr);
    expectWrapsWithin("level time", time->getFontSize(), time->getTextAreaSize().width,
                      time->getTextAreaSize().height, allLanguages({"time"}, "99.9"));
    expectLineInside("rootPanel/Heartbeat/heart_bg/heart_num", "rootPanel/Heartbeat/heart_bg/plate",
                     24, {"999"});
    expectLineInside("rootPanel/score_image/score_text", "rootPanel/score_image/plate", 30,
                     {"99999", "999.99s", "99.99/s", "9999M"});
}

}  // namespace
