/*
 * Moves a page's rows or a card into the lower half by working out a target place and one shared
 * scale, then making each change through Placement::move. Placement records a node's layout state
 * before its first change, and restore gives that state back. stackRows and lowerCard measure the
 * nodes as they stand at the call, so restore has to run before a page or card is arranged again,
 * or the measurements start from the moved places.
 */
#include "framework/OneThumb.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/NodePath.h"

namespace one_thumb {

namespace {
constexpr float kFoot = 40.f;       // the lowest row's distance from the page's foot
constexpr float kMiddleGap = 24.f;  // the highest row's distance below the page's middle
constexpr float kSide = 40.f;       // the rows' distance from the page's right edge
}  // namespace

Placement::Saved* Placement::saved(mv::Node* node) {
    for (Saved& s : saved_)
        if (s.node.get() == node) return &s;
    return nullptr;
}

void Placement::move(mv::Node* node, const mv::Vec2& position, float scale) {
    if (!node) return;
    // Recorded on the first move only; a second record would take an already moved place for the
    // layout's.
    if (!saved(node)) {
        Saved s;
        s.node = node;
        s.position = node->getPosition();
        s.scaleX = node->getScaleX();
        s.scaleY = node->getScaleY();
        s.edge = node->getViewEdge();
        saved_.push_back(s);
    }
    // Looked up after push_back, which may have moved the elements. The factor applies to the
    // recorded scale: a node recorded at 0.8 and moved twice with 0.5 stands at 0.4 both times.
    const Saved* s = saved(node);
    node->setPosition(position);
    node->setScaleX(s->scaleX * scale);
    node->setScaleY(s->scaleY * scale);
    // Kept in the lower half, it no longer follows the screen's top or bottom edge.
    node->setViewEdge(mv::Node::ViewEdge::None);
}

void Placement::restore() {
    for (Saved& s : saved_) {
        s.node->setPosition(s.position);
        s.node->setScaleX(s.scaleX);
        s.node->setScaleY(s.scaleY);
        s.node->setViewEdge(s.edge);
    }
    // With the list empty, the next move records afresh and a second restore changes nothing.
    saved_.clear();
}

std::vector<mv::Node*> rowsOf(mv::Node* page) {
    std::vector<mv::Node*> rows;
    if (!page) return rows;
    for (mv::Node* child : page->getChildren())
        if (child->getName().rfind("btn_", 0) == 0) rows.push_back(child);
    return rows;
}

void stackRows(Placement& placement, mv::Node* page, const std::vector<mv::Node*>& rows,
               mv::Node* backButton) {
    if (!page || rows.empty()) return;
    // Taken before hidden rows are dropped, so hiding the second row does not double the gap.
    const float gap = rows.size() > 1 ? std::abs(rows[0]->getPositionY() - rows[1]->getPositionY())
                                      : rows[0]->getContentSize().height * 1.2f;
    std::vector<mv::Node*> shown;
    for (mv::Node* row : rows)
        if (row && row->isVisible()) shown.push_back(row);
    if (shown.empty()) return;
    const mv::Size pageSize = page->getContentSize();
    const mv::Size rowSize = shown.front()->getContentSize();
    const float room = pageSize.height / 2 - kMiddleGap - kFoot;
    const float backWidth = backButton ? backButton->getContentSize().width + 2 * kSide : 0.f;
    const float widest = (pageSize.width - backWidth - kSide) / rowSize.width;
    // Page height 1280 leaves 640 - 24 - 40 = 576; six rows 120 apart need 720, so the scale is at
    // most 0.8 and the step 96.
    const float scale = std::min({1.f, room / (gap * shown.size()), widest});
    const float step = gap * scale;
    const float h = rowSize.height * scale, w = rowSize.width * scale;
    // Rows are anchored at their middles; the stack's right edge keeps kSide from the page's.
    const float x = pageSize.width - kSide - w / 2;
    const size_t n = shown.size();
    for (size_t i = 0; i < n; ++i) {
        // The first row gets the largest multiple of step, which keeps the order top to bottom.
        const float y = kFoot + h / 2 + static_cast<float>(n - 1 - i) * step;
        placement.move(shown[i], mv::Vec2(x, y), scale);
    }
    if (backButton) {
        const mv::Size b = backButton->getContentSize();
        placement.move(backButton,
                       mv::Vec2(kSide + b.width / 2, kFoot + std::max(h, b.height) / 2));
    }
}

void lowerCard(Placement& placement, mv::Node* screen, mv::Node* card,
               const std::vector<mv::Node*>& over) {
    mv::Node* parent = card ? card->getParent() : nullptr;
    if (!screen || !parent) return;
    const mv::Rect view = mv::nodeWorldRect(screen);
    const mv::Rect r = mv::nodeWorldRect(card);
    float top = r.getMaxY();
    for (mv::Node* node : over)
        if (node && node->isVisible()) top = std::max(top, mv::nodeWorldRect(node).getMaxY());
    // The card grows and shrinks about its anchor; what lies above and below it scales alike.
    const mv::Vec2 anchor = parent->convertToWorldSpace(card->getPosition());
    // Measured from the anchor because scaling leaves that point in place.
    const float up = top - anchor.y, down = anchor.y - r.getMinY();
    if (up + down <= 0) return;
    const float foot = view.getMinY() + kFoot;
    const float room = view.getMidY() - kMiddleGap - foot;
    const float scale = std::min(1.f, room / (up + down));
    // With the view from 0 to 1280, up 500 and down 300: scale 576 / 800 = 0.72, anchor at 40 +
    // 216 = 256, top at 256 + 360 = 616, which is 24 below the middle.
    const mv::Vec2 to(anchor.x, foot + down * scale);
    placement.move(card, parent->convertToNodeSpace(to), scale);
}

}  // namespace one_thumb
