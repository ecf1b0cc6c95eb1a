#pragma once
// Finding nodes by name and reading what they show: for the driver, the tests and screens that
// look up nodes of their layouts.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace mv {

class Node;

// Depth-first, in child order, below `from` (not `from` itself); the first match wins.
Node* findDescendantByName(Node* from, const std::string& name);
// Names joined by "/": the first searched below `from`, each further one below the node found
// before it. Null when a name is not found or the path is empty. With a null `from` the search
// starts at the running scene.
Node* findNodeByPath(Node* from, const std::string& path);
// The text a node shows: a label's or text widget's string, a button's title. False when the
// node is none of these.
bool readNodeText(const Node* node, std::string& out);
// The names of a node's children in child order, without the parts widgets make for themselves.
std::vector<std::string> childNames(const Node* node);
// "Button", "Text", "Panel", ... as the node reports its kind.
std::string nodeKind(const Node* node);
// The node's content rectangle on screen, after every transform (the bounding box when turned).
Rect nodeWorldRect(const Node* node);
// Whether the node and every ancestor are visible.
bool isShownOnScreen(const Node* node);

}  // namespace mv
