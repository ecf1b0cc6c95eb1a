/*
 * Looks up scene nodes by name or slash-joined path and reads back their text, child names, kind,
 * world rectangle and visibility. The path lookup runs the name search once per part, each time
 * below the previous hit. No state is kept between calls. A null node gives a null, false, empty
 * or zero result, except in the path lookup, which falls back to the running scene.
 */
#include "engine/layout/NodePath.h"

#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace mv {

Node* findDescendantByName(Node* from, const std::string& name) {
    if (!from) return nullptr;
    // By index, without a copy (boards look their labels up every frame): nothing a lookup
    // calls changes a child list, and an index stays valid even if one grew meanwhile.
    const auto& children = from->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        if (child->getName() == name) return child;
        if (Node* found = findDescendantByName(child, name)) return found;
    }
    return nullptr;
}

// There is no backtracking: with two nodes named "a", the path "a/b" is searched only below the
// first, and gives null when "b" exists only below the second.
Node* findNodeByPath(Node* from, const std::string& path) {
    if (!from) from = Director::getInstance()->getRunningScene();
    if (!from || path.empty()) return nullptr;
    Node* node = from;
    size_t start = 0;
    // The <= lets a trailing slash reach the empty-name check: for "a/" start becomes 2, the
    // path's size, so the name is empty and the result is null.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty()) return nullptr;
        node = findDescendantByName(node, name);
        if (!node) return nullptr;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

bool readNodeText(const Node* node, std::string& out) {
    if (auto* b = dynamic_cast<const Button*>(node)) {
        out = b->getTitleText();
        return true;
    }
    if (auto* t = dynamic_cast<const Text*>(node)) {
        out = t->getString();
        return true;
    }
    if (auto* l = dynamic_cast<const Label*>(node)) {
        out = l->getString();
        return true;
    }
    return false;
}

std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> out;
    if (!node) return out;
    for (const Node* c : node->getChildren()) {
        if (isWidgetPart(c)) {
            // A scroll view's inner container stands for its pages or cells.
            if (!c->getChildren().empty() && dynamic_cast<const Label*>(c) == nullptr) {
                auto inner = childNames(c);
                out.insert(out.end(), inner.begin(), inner.end());
            }
            continue;
        }
        out.push_back(c->getName());
    }
    return out;
}

std::string nodeKind(const Node* node) {
    return node ? node->kindName() : "";
}

Rect nodeWorldRect(const Node* node) {
    if (!node) return Rect::ZERO;
    const Size& s = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}

// Tests visibility flags only; a node placed outside the view or with zero opacity still counts as
// shown.
bool isShownOnScreen(const Node* node) {
    if (!node) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace mv
