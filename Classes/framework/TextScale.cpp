#include "framework/TextScale.h"

#include <algorithm>
#include <vector>

#include "engine/layout/NodePath.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace text_scale {

namespace {

// A node that puts a picture or a colour on the screen (a widget's own parts are the widget's).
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

// A picture of its own: not the unnamed part a widget draws itself with.
bool drawsItself(const mv::Node* n) {
    return draws(n) && !(n->getName().empty() && n->getParent() && draws(n->getParent()));
}

bool isAncestor(const mv::Node* a, const mv::Node* n) {
    for (; n; n = n->getParent())
        if (n == a) return true;
    return false;
}

void collect(mv::Node* n, std::vector<mv::Node*>& all) {
    all.push_back(n);
    for (mv::Node* c : n->getChildren()) collect(c, all);
}

void collectTexts(mv::Node* n, std::vector<mv::Text*>& texts) {
    if (auto* text = dynamic_cast<mv::Text*>(n)) texts.push_back(text);
    for (mv::Node* c : n->getChildren()) collectTexts(c, texts);
}

// `all[0]` is the root: where it has a size (a list's row), that is the room of a text on no
// plate; else the screen.
mv::Rect roomAmong(mv::Text* text, const std::vector<mv::Node*>& all) {
    const mv::Size screenSize = mv::Director::getInstance()->getVisibleSize();
    const mv::Rect rootRect = mv::nodeWorldRect(all.front());
    const mv::Rect whole = rootRect.size.width > 0 && rootRect.size.height > 0
                               ? rootRect
                               : mv::Rect(0, 0, screenSize.width, screenSize.height);
    const mv::Rect box = mv::nodeWorldRect(text);
    const mv::Vec2 middle(box.getMidX(), box.getMidY());
    const auto order = [&](const mv::Node* n) {
        return std::find(all.begin(), all.end(), n) - all.begin();
    };
    // Its plate: the smallest picture drawn before it that holds its middle.
    const mv::Node* plate = nullptr;
    mv::Rect room = whole;
    for (mv::Node* other : all) {
        if (other == text || isAncestor(text, other) || !drawsItself(other) ||
            order(other) > order(text) || !other->isVisible())
            continue;
        const mv::Rect r = mv::nodeWorldRect(other);
        if (!r.containsPoint(middle)) continue;
        if (r.size.width >= whole.size.width && r.size.height >= whole.size.height) continue;
        if (!plate || r.size.width * r.size.height < room.size.width * room.size.height) {
            plate = other;
            room = r;
        }
    }
    // A pill's round ends, a card's corners.
    const bool pill = plate && room.size.height <= 0.5f * room.size.width;
    const float ends = !plate ? 0.f : pill ? std::min(room.size.height * 0.25f, 40.f) : 12.f;
    float left = room.getMinX() + ends, right = room.getMaxX() - ends;
    // The pictures beside it on the plate.
    for (mv::Node* other : all) {
        if (other == plate || other == text || isAncestor(other, text) || isAncestor(text, other) ||
            !drawsItself(other) || !other->isVisible())
            continue;
        if (plate && order(other) < order(plate) && !isAncestor(plate, other)) continue;
        const mv::Rect r = mv::nodeWorldRect(other);
        if (r.containsPoint(middle)) continue;  // behind the text
        if (plate && (r.getMinX() < room.getMinX() - 0.5f || r.getMaxX() > room.getMaxX() + 0.5f ||
                      r.getMinY() < room.getMinY() - 0.5f || r.getMaxY() > room.getMaxY() + 0.5f))
            continue;
        if (r.getMaxY() <= box.getMinY() || r.getMinY() >= box.getMaxY()) continue;
        if (r.getMidX() < middle.x)
            left = std::max(left, r.getMaxX() + 4.f);
        else
            right = std::min(right, r.getMinX() - 4.f);
    }
    // As far on each side as the text's anchor lets it grow.
    float width = right - left;
    const float ax = text->getAnchorPoint().x;
    if (ax <= 0.01f) {
        width = right - box.getMinX();
    } else if (ax >= 0.99f) {
        width = box.getMaxX() - left;
    } else {
        width = 2 * std::min(middle.x - left, right - middle.x);
    }
    const float height = 2 * std::min(middle.y - room.getMinY(), room.getMaxY() - middle.y);
    return mv::Rect(middle.x - width / 2, middle.y - height / 2, std::max(width, 0.f),
                    std::max(height, 0.f));
}

}  // namespace

mv::Rect roomOf(mv::Text* text, mv::Node* root) {
    std::vector<mv::Node*> all;
    collect(root, all);
    return roomAmong(text, all);
}

void apply(mv::Node* root, float scale) {
    if (!root) return;
    std::vector<mv::Text*> texts;
    collectTexts(root, texts);
    if (texts.empty()) return;
    if (scale <= 1) {
        for (mv::Text* text : texts)
            if (text->getTextScale() != 1) text->setTextScale(1);
        return;
    }
    std::vector<mv::Node*> all;
    collect(root, all);
    for (mv::Text* text : texts) {
        const mv::Rect room = roomAmong(text, all);
        // From the screen's points into the text's own.
        const mv::Rect box = mv::nodeWorldRect(text);
        const mv::Size own = text->getContentSize();
        const float sx = own.width > 0 && box.size.width > 0 ? box.size.width / own.width : 1.f;
        const float sy = own.height > 0 && box.size.height > 0 ? box.size.height / own.height : 1.f;
        // No room at all (a text outside its screen): it stays at its normal size.
        mv::Size fit(std::max(room.size.width / sx, 1.f), std::max(room.size.height / sy, 1.f));
        if (text->getTextAreaSize().width > 0) fit = mv::Size();  // the area holds its lines
        text->setTextScale(scale, fit);
    }
}

}  // namespace text_scale
