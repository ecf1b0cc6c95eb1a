// The node walk of the language pass: only texts that are keys change, button titles and
// labels are translated too, and a button with children zooms when pressed.

#include <gtest/gtest.h>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/NodePath.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens_env.h"

namespace {

class LanguageWalkTest : public screens_test::ScreensTest {};

TEST_F(LanguageWalkTest, TranslatesOnlyKeysAndEnablesZoomOnButtonsWithChildren) {
    mv::Node* root = mv::LayoutLoader::createNode("screen_texts.csb");
    ASSERT_NE(root, nullptr);
    mv::Label* label = mv::Label::createWithTTF("Start", mv::Label::defaultFontFile(), 30);
    root->addChild(label);
    gc_->updateLanguage(root);
    auto text = [&](const char* path) {
        std::string out;
        mv::readNodeText(mv::findNodeByPath(root, path), out);
        return out;
    };
    EXPECT_EQ(text("key_text"), "Free gift");
    EXPECT_EQ(text("plain_text"), "not a key");
    EXPECT_EQ(text("titled_btn"), "OK");
    EXPECT_EQ(text("titled_btn/inner"), "Start");
    EXPECT_EQ(text("bare_btn"), "");
    EXPECT_EQ(text("pages/paged_text"), "OK");  // pages are walked through the page view
    EXPECT_EQ(label->getString(), "Start");
    EXPECT_TRUE(dynamic_cast<mv::Button*>(mv::findNodeByPath(root, "titled_btn"))
                    ->isPressedActionEnabled());
    // Its picture is the button's own, not a child of the layout: no zoom for it.
    auto* bare = dynamic_cast<mv::Button*>(mv::findNodeByPath(root, "bare_btn"));
    EXPECT_GT(bare->getContentSize().width, 0);
    EXPECT_FALSE(bare->isPressedActionEnabled());

    // A second pass finds no keys left and changes nothing.
    gc_->changeLanguage(1);
    gc_->updateLanguage(root);
    EXPECT_EQ(text("key_text"), "Free gift");
}

TEST_F(LanguageWalkTest, SetTidForNodeUsesTheGivenKeyOrTheNodesOwnText) {
    gc_->changeLanguage(1);
    mv::Text* t = mv::Text::create("free_gift");
    gc_->setTidForNode(t, nullptr);
    EXPECT_EQ(t->getString(), "免费礼物");
    gc_->setTidForNode(t, "ok");
    EXPECT_EQ(t->getString(), "好");
    gc_->setTidForNode(t, "no_such_key");
    EXPECT_EQ(t->getString(), "no_such_key");
    mv::Button* b = mv::Button::create();
    gc_->setTidForNode(b, "Start");  // only English: the fallback
    EXPECT_EQ(b->getTitleText(), "Start");
    gc_->setTidForNode(nullptr, "ok");
}

}  // namespace
