/*
 * Shows a percentage by cropping a child sprite's texture rect, or by scaling the sprite when its
 * frame is rotated. loadTexture() records the uncropped rect, and refresh() works out the visible
 * part from it after a change of percentage, direction or picture.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/scene/Sprite.h"

namespace mv {

Sprite* makeWidgetPicture(const std::string& name, TextureType type);

LoadingBar* LoadingBar::create(const std::string& name, TextureType type, float percent) {
    LoadingBar* b = createWith(new LoadingBar());
    if (!b) return nullptr;
    // Set before the texture is loaded, because loadTexture() ends in refresh(), which reads it.
    b->percent_ = std::clamp(percent, 0.f, 100.f);
    if (!name.empty()) b->loadTexture(name, type);
    return b;
}

bool LoadingBar::init() {
    return Widget::init();
}

void LoadingBar::loadTexture(const std::string& name, TextureType type) {
    textureName_ = name;
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    picture_ = makeWidgetPicture(name, type);
    if (!picture_) return;
    markWidgetPart(picture_);
    addChild(picture_, -1);
    // Must be read before refresh() crops the sprite; otherwise each new percentage would be taken
    // from an already shortened rect.
    fullRect_ = picture_->getTextureRect();
    rotated_ = picture_->getSpriteFrame() && picture_->getSpriteFrame()->isRotated();
    setContentSize(picture_->getContentSize());
    refresh();
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.f, 100.f);
    refresh();
}

void LoadingBar::setDirection(LoadingBarDirection d) {
    direction_ = d;
    refresh();
}

void LoadingBar::refresh() {
    if (!picture_) return;
    const Size& size = getContentSize();
    const float share = percent_ / 100.f;
    const bool left = direction_ == LoadingBarDirection::Left;
    // The anchor lies on the edge the bar fills from, so that edge stays still as the width
    // changes.
    picture_->setAnchorPoint(Vec2(left ? 0.f : 1.f, 0.5f));
    picture_->setPosition(left ? 0.f : size.width, size.height / 2);
    if (rotated_) {
        // A frame stored turned in the atlas is shortened by scale instead of by cropping.
        picture_->setScaleX(share);
        return;
    }
    Rect r = fullRect_;
    r.size.width = fullRect_.size.width * share;
    // With a full rect at x 10 and 200 wide, 25 % gives a width of 50; filling from the right
    // moves x to 160, filling from the left keeps 10.
    if (!left) r.origin.x = fullRect_.origin.x + fullRect_.size.width - r.size.width;
    picture_->setTextureRect(r, false);
}

}  // namespace mv
