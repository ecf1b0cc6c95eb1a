#pragma once
// The menus for one thumb: a screen's buttons move into the lower half of the screen, where a
// thumb of the hand that holds the phone reaches. A screen remembers where its layout put each
// node it moves, so turning the choice off puts them back.

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace one_thumb {

// Where a node stood in the layout: position, scale, and which edge of the screen it keeps to.
class Placement {
public:
    // Moves `node` (its position in its parent), remembering the layout's place the first time.
    void move(mv::Node* node, const mv::Vec2& position, float scale = 1.f);
    // Every moved node back where the layout put it.
    void restore();

private:
    struct Saved {
        mv::RefPtr<mv::Node> node;
        mv::Vec2 position;
        float scaleX = 1, scaleY = 1;
        mv::Node::ViewEdge edge = mv::Node::ViewEdge::None;
    };
    Saved* saved(mv::Node* node);
    std::vector<Saved> saved_;
};

// The rows of a page of rows (settings, accessibility): its children named "btn_...", in the
// layout's order (top to bottom).
std::vector<mv::Node*> rowsOf(mv::Node* page);

// A page's rows (buttons of one size, top to bottom, as far apart as the layout has the first
// two) stacked at the foot of `page`, the highest below the page's middle, all made as much
// smaller as it takes; the page's back button at the left of the lowest row. Hidden rows keep
// no room.
void stackRows(Placement& placement, mv::Node* page, const std::vector<mv::Node*>& rows,
               mv::Node* backButton);

// A card over the screen lowered until its foot stands a small margin above the foot of `screen`,
// made as much smaller as it takes for the whole card, and the nodes in `over` that stand out
// over its edge (the close mark on its corner), to lie below the screen's middle. The card
// keeps its rows and buttons where they are on it.
void lowerCard(Placement& placement, mv::Node* screen, mv::Node* card,
               const std::vector<mv::Node*>& over);

}  // namespace one_thumb
