// The layout loader: every node kind keeps the fields its file gives, broken files and broken
// parts are reported with the file's name and never stop the rest, and the layout pass fits a
// screen's root to the visible size.

#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace {

// Kept as a full path because the loader's messages repeat the path they were given, and the tests
// rebuild that prefix to search for it.
const std::string kLayouts = std::string(MIRAVEL_FIXTURES_DIR) + "/layouts/";

// Loads layouts with a quiet, empty log and an empty cache, so that a message found by logged()
// comes from the test that looks for it.
class LayoutLoaderTest : public mvtest::CoreTest {
protected:
    void SetUp() override {
        mvtest::CoreTest::SetUp();
        mv::setLogEcho(false);
        // Throws away lines left by earlier tests. logged() searches everything still held and
        // would otherwise match an old message.
        mv::takeLogLines();
        mv::LayoutLoader::clearCache();
    }
    void TearDown() override {
        // The echo setting is global and outlives the fixture, so it has to be turned back on for
        // the tests that follow.
        mv::setLogEcho(true);
        mvtest::CoreTest::TearDown();
    }
    // Peeks instead of taking, so several checks in a row can search the same lines.
    static bool logged(const std::string& part) {
        for (const std::string& l : mv::peekLogLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    template <typename T>
    static T* find(mv::Node* root, const char* path) {
        // Null means either that no node has this path or that it is of another type. The cast
        // passes a null node through unchanged.
        return dynamic_cast<T*>(mv::findNodeByPath(root, path));
    }
};

TEST_F(LayoutLoaderTest, EveryKindKeepsItsFields) {
    mv::Node* root = mv::LayoutLoader::createNode(kLayouts + "every_kind.csb");
    ASSERT_NE(root, nullptr);

    auto* panel = find<mv::Panel>(root, "rootPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_EQ(panel->getBackGroundColorType(), mv::PanelBackground::Gradient);
    EXPECT_EQ(panel->getBackGroundStartColor(), mv::Color3B(10, 20, 30));
    EXPECT_EQ(panel->getBackGroundEndColor(), mv::Color3B(40, 50, 60));
    EXPECT_EQ(panel->getBackGroundColorVector(), mv::Vec2(1, 0));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_FALSE(panel->isSwallowTouches());
    EXPECT_EQ(find<mv::Panel>(root, "solid")->getBackGroundColor(), mv::Color3B(255, 0, 0));

    // The two parts of each pair differ here, so swapped axes show up as well as lost fields.
    mv::Node* group = mv::findNodeByPath(root, "rootPanel/group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getPosition(), mv::Vec2(10, 20));
    EXPECT_EQ(group->getAnchorPoint(), mv::Vec2(0.25f, 0.75f));
    EXPECT_EQ(group->getContentSize(), mv::Size(30, 40));
    EXPECT_FLOAT_EQ(group->getScaleX(), 2);
    EXPECT_FLOAT_EQ(group->getScaleY(), 3);
    EXPECT_FLOAT_EQ(group->getRotation(), 45);
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->getOpacity(), 100);
    EXPECT_EQ(group->getColor(), mv::Color3B(200, 100, 50));
    EXPECT_EQ(group->getLocalZOrder(), 5);

    auto* text = find<mv::Text>(root, "label");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "hello");
    EXPECT_FLOAT_EQ(text->getFontSize(), 40);
    EXPECT_EQ(text->getTextColor(), mv::Color4B(1, 2, 3, 255));
    EXPECT_EQ(text->getTextHorizontalAlignment(), mv::TextHAlign::Right);
    EXPECT_EQ(text->getTextVerticalAlignment(), mv::TextVAlign::Bottom);
    EXPECT_EQ(text->getTextAreaSize(), mv::Size(300, 120));
    // The text area also becomes the node's content size, whatever room the word itself needs.
    EXPECT_EQ(text->getContentSize(), mv::Size(300, 120));
    EXPECT_TRUE(text->isTouchEnabled());

    auto* button = find<mv::Button>(root, "ok_btn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "ok");
    EXPECT_EQ(button->getContentSize(), mv::Size(120, 60));
    EXPECT_FALSE(button->isPressedActionEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getLocalZOrder(), -2);
    EXPECT_EQ(button->getTitleLabel()->getColor(), mv::Color3B(9, 8, 7));

    auto* image = find<mv::ImageView>(root, "pic");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), mv::Size(50, 60));
    EXPECT_TRUE(image->isTouchEnabled());
    EXPECT_STREQ(mv::findNodeByPath(root, "spr")->kindName(), "Sprite");
    EXPECT_FLOAT_EQ(mv::findNodeByPath(root, "spr")->getScale(), 0.5f);

    auto* bar = find<mv::LoadingBar>(root, "bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);  // clamped
    EXPECT_EQ(bar->getDirection(), mv::LoadingBarDirection::Right);

    auto* pages = find<mv::PageView>(root, "pages");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPages()[1]->getName(), "p1");
    // The file's own choice of page must survive the adding of the pages.
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getPages()[0]->getContentSize(), mv::Size(200, 100));  // filled its page
    EXPECT_NE(mv::findNodeByPath(root, "pages/p1/deep"), nullptr);

    // A particle file that cannot be read still leaves the node to be found.
    EXPECT_NE(mv::findNodeByPath(root, "fog"), nullptr);
    EXPECT_TRUE(logged("layout " + kLayouts + "every_kind.csb: node \"fog\""));
}

TEST_F(LayoutLoaderTest, LayoutPassFitsTheRootAndPlacesByShare) {
    mv::Node* root = mv::LayoutLoader::createNode(kLayouts + "every_kind.csb");
    ASSERT_NE(root, nullptr);
    mv::fitToScreen(root);
    EXPECT_EQ(root->getContentSize(), mv::Size(1242, 2208));
    EXPECT_EQ(mv::findNodeByPath(root, "rootPanel")->getContentSize(), mv::Size(1242, 2208));
    // Half of 1242 is 621 and a quarter of 2208 is 552: the label is placed by its share of the
    // fitted parent.
    EXPECT_EQ(mv::findNodeByPath(root, "label")->getPosition(), mv::Vec2(621, 552));
    // The parts the loader keeps for this pass are nobody's children by name.
    EXPECT_EQ(mv::childNames(mv::findNodeByPath(root, "rootPanel")).size(), 9u);
}

TEST_F(LayoutLoaderTest, BrokenPartsAreReportedAndTheRestLoads) {
    const std::string file = kLayouts + "damaged.csb";
    mv::LoadedLayout l = mv::LayoutLoader::load(file);
    ASSERT_NE(l.root, nullptr);
    mv::Node* kept = mv::findNodeByPath(l.root, "kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getTag(), 4);
    EXPECT_EQ(kept->getOpacity(), 255);          // a wrong-typed member reads as its default
    EXPECT_EQ(kept->getPosition(), mv::Vec2());  // as does a pair of three
    EXPECT_EQ(mv::findNodeByPath(l.root, "strange"), nullptr);
    EXPECT_EQ(mv::findNodeByPath(l.root, "lost"), nullptr);
    // Of all the children in the file only "kept" survives. A broken child is dropped without
    // taking its siblings along.
    EXPECT_EQ(l.root->getChildrenCount(), 1u);
    // One load must report all of these, so the loader may not stop at its first complaint.
    for (const char* what :
         {"unknown kind \"gizmo\"", "\"opacity\" is not a number", "no kind",
          "a node is not an object", "track on \"missing\": no such node",
          "unknown property \"wobble\"", "animation \"backwards\"",
          "a key at frame 5 has a bad value",
          "\"slice\" is not four numbers [left, top, right, bottom] of 0 or more"}) {
        EXPECT_TRUE(logged("layout " + file + ": ")) << what;
        EXPECT_TRUE(logged(what)) << what;
    }
    ASSERT_NE(l.timeline, nullptr);
    EXPECT_TRUE(l.timeline->hasAnimation("show"));
    EXPECT_FALSE(l.timeline->hasAnimation("backwards"));
    // The track on the missing node and the one with the unknown property are left out. The track
    // that remains has lost only its bad key and still has two good ones.
    ASSERT_EQ(l.timeline->getData().tracks.size(), 1u);
    EXPECT_EQ(l.timeline->getData().tracks[0].keys.size(), 2u);
}

// Callers may use the timeline without a null check even when the load failed, since play() on an
// empty one just returns false. The root is what tells success from failure.
TEST_F(LayoutLoaderTest, UnusableFilesGiveNoTreeButAnEmptyTimeline) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;  // used when file is empty
    };
    // An empty file name selects the inline text. The last case leaves both empty and so parses an
    // empty string.
    const Case cases[] = {
        {"truncated", kLayouts + "truncated.csb", ""},
        {"missing", kLayouts + "no_such_layout.csb", ""},
        {"array", "", "[1, 2]"},
        {"no root", "", "{\"timeline\": {}}"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three cases share the name inline.csb, so without this a message from one would satisfy
        // the check of the next.
        mv::takeLogLines();
        mv::LoadedLayout l = c.file.empty() ? mv::LayoutLoader::loadFromString(c.text, "inline.csb")
                                            : mv::LayoutLoader::load(c.file);
        EXPECT_EQ(l.root, nullptr);
        ASSERT_NE(l.timeline, nullptr);
        EXPECT_FALSE(l.timeline->play("show", false));
        EXPECT_TRUE(
            logged("layout " + (c.file.empty() ? std::string("inline.csb") : c.file) + ": "));
    }
}

TEST_F(LayoutLoaderTest, EveryCutOfAGoodFileLoadsOrFailsCleanly) {
    std::string text;
    ASSERT_TRUE(mv::FileUtils::getInstance().getContents(kLayouts + "every_kind.csb", text));
    const size_t lastBrace = text.rfind('}');
    // The cut stays at or before the last closing brace, which is therefore always missing, so no
    // prefix is complete JSON. Steps of 7 land inside names, numbers and strings alike, and cut 0
    // is the empty text.
    for (size_t cut = 0; cut < lastBrace; cut += 7) {
        mv::LoadedLayout l = mv::LayoutLoader::loadFromString(text.substr(0, cut), "");
        EXPECT_EQ(l.root, nullptr) << cut;  // a cut file is never half a tree
        ASSERT_NE(l.timeline, nullptr);
    }
    // Values of every wrong type in every member the loader reads.
    for (const char* value : {"null", "\"x\"", "[]", "{}", "-1e300", "true", "[1]"}) {
        std::string node = std::string("{\"kind\": \"button\"");
        for (const char* key : {"name", "tag", "position", "anchor", "size", "scale", "rotation",
                                "visible", "opacity", "color", "z", "children", "title",
                                "title_size", "zoom", "percent_position", "fill"})
            node += std::string(", \"") + key + "\": " + value;
        node += "}";
        // The odd node goes below a sound root, so the child count shows that bad members fall
        // back and do not cost the node itself.
        std::string file = "{\"root\": {\"kind\": \"node\", \"children\": [" + node + "]}}";
        mv::LoadedLayout l = mv::LayoutLoader::loadFromString(file, "");
        ASSERT_NE(l.root, nullptr) << value;
        EXPECT_EQ(l.root->getChildrenCount(), 1u) << value;
    }
}

}  // namespace
