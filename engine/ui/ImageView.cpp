#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace mv {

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

void ImageView::setContentSize(const Size& size) {
    customSize_ = true;
    Widget::setContentSize(size);
    fitPicture();
}

void ImageView::ignoreContentAdaptWithSize(bool followPicture) {
    customSize_ = !followPicture;
    fitPicture();
}

void ImageView::fitPicture() {
    if (!picture_) return;
    if (!customSize_) Widget::setContentSize(picture_->getContentSize());
    const Size& size = getContentSize();
    const Size& ps = picture_->getContentSize();
    picture_->setPosition(size.width / 2, size.height / 2);
    picture_->setScale(ps.width > 0 ? size.width / ps.width : 1.f,
                       ps.height > 0 ? size.height / ps.height : 1.f);
}

}  // namespace mv
