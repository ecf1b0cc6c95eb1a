// Name paths as the driver and the screens use them: depth-first in child order, each name
// below the node found before, the first match wins; and the text a node shows.

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Label.h"
#include "engine/ui/Panel.h"

namespace {

// Two nodes are named "b" and differ by tag, so a lookup shows which of them it took. Their
// children "c" and "d" differ too, which shows whether a search returns to the second "b".
const char* const kTree = R"({ "root": { "kind": "node", "name": "root", "children": [
  { "kind": "node", "name": "a", "children": [
      { "kind": "node", "name": "b", "tag": 1, "children": [ { "kind": "node", "name": "c" } ] } ] },
  { "kind": "node", "name": "x", "children": [
      { "kind": "node", "name": "b", "tag": 2, "children": [ { "kind": "node", "name": "d" } ] } ] },
  { "kind": "button", "name": "btn", "size": [10, 10], "title": "go" },
  { "kind": "text", "name": "txt", "text": "words" },
  { "kind": "panel", "name": "plain" }
] } })";

class NodePathTest : public mvtest::CoreTest {};

TEST_F(NodePathTest, FindsByPathDepthFirst) {
    mv::Node* root = mv::LayoutLoader::loadFromString(kTree, "tree.csb").root;
    ASSERT_NE(root, nullptr);
    // A search with a null start begins at the running scene, so the tree has to hang there. It
    // also makes "root" a descendant, which "root/x/b" relies on.
    scene->addChild(root);
    struct Case {
        const char* path;
        int tag;  // 0: not found
    };
    // "b/d" fails because "b" settles on the first match, which holds only "c", and the search
    // does not go back to try the other. An empty part, as in "a//b" or "b/", matches nothing.
    const Case cases[] = {
        {"b", 1}, {"x/b", 2},  {"a/b", 1}, {"root/x/b", 2}, {"b/d", 0},
        {"", 0},  {"a//b", 0}, {"b/", 0},  {"zz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        mv::Node* n = mv::findNodeByPath(nullptr, c.path);  // from the running scene
        if (c.tag == 0)
            EXPECT_EQ(n, nullptr);
        else {
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->getTag(), c.tag);
        }
    }
    EXPECT_NE(mv::findNodeByPath(root, "c"), nullptr);
    EXPECT_EQ(mv::findDescendantByName(root, "root"), nullptr);  // never the start itself
    EXPECT_EQ(mv::childNames(root), (std::vector<std::string>{"a", "x", "btn", "txt", "plain"}));
    EXPECT_TRUE(mv::childNames(mv::findNodeByPath(root, "btn"))
                    .empty());  // its pictures and title are its own

    mv::Node* btn = mv::findNodeByPath(root, "btn");
    root->setPosition(100, 200);
    root->setScale(2);
    // The button's centre lands at (100, 200) and its size doubles to 20, so the lower left corner
    // is at (90, 190).
    EXPECT_EQ(mv::nodeWorldRect(btn), mv::Rect(90, 190, 20, 20));  // 10 x 10 around (0, 0), doubled
    EXPECT_TRUE(mv::isShownOnScreen(btn));
    // The button's own flag stays set. It is the hidden ancestor that takes it off the screen.
    root->setVisible(false);
    EXPECT_FALSE(mv::isShownOnScreen(btn));
}

TEST_F(NodePathTest, ReadsTheTextANodeShows) {
    mv::Node* root = mv::LayoutLoader::loadFromString(kTree, "tree.csb").root;
    ASSERT_NE(root, nullptr);
    std::string out = "unchanged";
    EXPECT_TRUE(mv::readNodeText(mv::findNodeByPath(root, "btn"), out));
    EXPECT_EQ(out, "go");
    EXPECT_TRUE(mv::readNodeText(mv::findNodeByPath(root, "txt"), out));
    EXPECT_EQ(out, "words");
    mv::Label* l = mv::Label::createWithTTF("label", mv::Label::defaultFontFile(), 20);
    EXPECT_TRUE(mv::readNodeText(l, out));
    EXPECT_EQ(out, "label");
    // Reset so that the last check can prove that a failed read leaves the caller's string alone,
    // for a node without text and for null.
    out = "unchanged";
    EXPECT_FALSE(mv::readNodeText(mv::findNodeByPath(root, "plain"), out));
    EXPECT_FALSE(mv::readNodeText(nullptr, out));
    EXPECT_EQ(out, "unchanged");
}

}  // namespace
