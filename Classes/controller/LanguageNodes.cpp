// The two text functions of the controller that walk scene-graph nodes: a layout carries text
// keys as its initial texts, and these put the current language's texts in their place.

#include "controller/GameController.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

void GameController::setTidForNode(mv::Node* node, const char* key) {
    if (!node) return;
    // Each kind is tested on its own; a node is only ever one of them.
    if (auto* button = dynamic_cast<mv::Button*>(node)) {
        std::string current = button->getTitleText();
        // A button without a title keeps having none.
        if (key || !current.empty()) button->setTitleText(getTidForKey(key ? key : current));
    }
    if (auto* label = dynamic_cast<mv::Label*>(node)) {
        if (!mv::isWidgetPart(label))
            label->setString(getTidForKey(key ? key : label->getString()));
    }
    if (auto* text = dynamic_cast<mv::Text*>(node)) {
        text->setString(getTidForKey(key ? key : text->getString()));
    }
}

void GameController::updateLanguage(mv::Node* node) {
    if (!node) return;
    setTidForNode(node, nullptr);
    // A copy: a text change may not reorder the children, but a walk should not depend on it.
    std::vector<mv::Node*> children = node->getChildren();
    auto* button = dynamic_cast<mv::Button*>(node);
    for (mv::Node* child : children) {
        if (mv::isWidgetPart(child)) {
            // A widget's own pictures and title are not children of the layout (the title is
            // translated through its button); a scroll view's inner container holds the pages
            // or cells, which are.
            if (child->getChildrenCount() > 0 && !dynamic_cast<mv::Label*>(child))
                updateLanguage(child);
            continue;
        }
        updateLanguage(child);
        if (button) button->setPressedActionEnabled(true);
    }
}
