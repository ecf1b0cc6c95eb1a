/*
 * Shows one child sprite and keeps it matched to the widget's size. Changes of texture, size or
 * cap insets all end in fitPicture(), where customSize_ decides whether the widget takes the
 * picture's size or the picture is stretched to the widget's.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace mv {

// Defined in Button.cpp and declared here by hand, so both signatures must stay the same.
Sprite* makeWidgetPicture(const std::string& name, TextureType type);

ImageView* ImageView::create(const std::string& name, TextureType type) {
    ImageView* v = createWith(new ImageView());
    if (v && !name.empty()) v->loadTexture(name, type);
    return v;
}

bool ImageView::init() {
    return Widget::init();
}

void ImageView::loadTexture(const std::string& name, TextureType type) {
    textureName_ = name;
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    picture_ = makeWidgetPicture(name, type);
    if (picture_) {
        markWidgetPart(picture_);
        addChild(picture_, -1);
    }
    fitPicture();
}

void ImageView::setCapInsets(float left, float top, float right, float bottom) {
    caps_[0] = left, caps_[1] = top, caps_[2] = right, caps_[3] = bottom;
    fitPicture();
}

void ImageView::setContentSize(const Size& size) {
    customSize_ = true;
    Widget::setContentSize(size);
    fitPicture();
}

// Passing false freezes the widget at its present size, so a later picture is stretched to it.
void ImageView::ignoreContentAdaptWithSize(bool followPicture) {
    customSize_ = !followPicture;
    fitPicture();
}

void ImageView::fitPicture() {
    if (!picture_) return;
    picture_->setCapInsets(caps_[0], caps_[1], caps_[2], caps_[3]);
    // The picture's own size (its texture rect), whatever size it was drawn at before.
    const Size ps = picture_->getTextureRect().size;
    // The base version is called because the override would set customSize_ and end the following.
    if (!customSize_) Widget::setContentSize(ps);
    const Size& size = getContentSize();
    picture_->setPosition(size.width / 2, size.height / 2);
    if (picture_->hasCapInsets()) {
        // Nine slices are drawn at the widget's size, unscaled, so the corners keep theirs.
        picture_->setScale(1.f);
        picture_->setContentSize(size);
        return;
    }
    // Undoes the size an earlier nine-slice pass may have set, since the scale is worked out from
    // ps: a 50x50 picture in a 100x25 view gets 2 and 0.5.
    picture_->setContentSize(ps);
    picture_->setScale(ps.width > 0 ? size.width / ps.width : 1.f,
                       ps.height > 0 ? size.height / ps.height : 1.f);
}

}  // namespace mv
