#pragma once
// A picture from an image file or a sprite frame. Without a size of its own it is as large as
// the picture; with one the picture is stretched to fill it, as a whole or (with cap insets) as
// nine slices.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace mv {

class Sprite;

class ImageView : public Widget {
public:
    static ImageView* create(const std::string& name = "", TextureType type = TextureType::Frame);
    const char* kindName() const override { return "ImageView"; }

    void loadTexture(const std::string& name, TextureType type = TextureType::Frame);
    const std::string& getTextureName() const { return textureName_; }
    void setContentSize(const Size& size) override;
    // Forgets a size set earlier: the widget follows its picture again.
    void ignoreContentAdaptWithSize(bool followPicture);
    Sprite* getPicture() const { return picture_; }
    // Draws the picture as nine slices (Sprite::setCapInsets: corners as they are, edges and
    // middle stretched) instead of stretching it whole; kept when the picture is changed.
    void setCapInsets(float left, float top, float right, float bottom);

protected:
    ImageView() = default;
    bool init() override;

private:
    void fitPicture();
    Sprite* picture_ = nullptr;
    std::string textureName_;
    bool customSize_ = false;
    float caps_[4] = {0.f, 0.f, 0.f, 0.f};
};

}  // namespace mv
