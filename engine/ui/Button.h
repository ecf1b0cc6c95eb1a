#pragma once
// A push button: normal, pressed and disabled pictures, an optional title, and a zoom while
// pressed. Touches follow the widget state machine (Widget.h): a press that slides off the
// button and is released outside reports Cancelled and never clicks.

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace mv {

class Label;
class Sprite;

enum class TextureType { File, Frame };

class Button : public Widget {
public:
    // Pictures are sprite-frame names (TextureType::Frame) or image files. Empty names are
    // allowed: a missing pressed or disabled picture shows the normal one.
    static Button* create(const std::string& normal = "", const std::string& pressed = "",
                          const std::string& disabled = "", TextureType type = TextureType::Frame);
    const char* kindName() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureType type = TextureType::Frame);
    void loadTextureNormal(const std::string& name, TextureType type = TextureType::Frame);
    void loadTexturePressed(const std::string& name, TextureType type = TextureType::Frame);
    void loadTextureDisabled(const std::string& name, TextureType type = TextureType::Frame);
    const std::string& getNormalTextureName() const { return normalName_; }
    const std::string& getPressedTextureName() const { return pressedName_; }
    const std::string& getDisabledTextureName() const { return disabledName_; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    Label* getTitleLabel() const { return title_; }

    // Zoom of the pictures and title while pressed (on by default).
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    // How much larger the pressed button is: 0.1 means 110 %.
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    // Stretches the pictures to this size instead of the normal picture's.
    void setContentSize(const Size& size) override;
    void setEnabled(bool enabled) override;

    // Which picture shows now: 0 normal, 1 pressed, 2 disabled.
    int getShownPicture() const;

protected:
    Button();
    bool init() override;
    void onHighlightChanged(bool highlighted) override;

private:
    Sprite* makePicture(Sprite* old, const std::string& name, TextureType type, int z);
    void refreshPictures();
    void ensureTitle();

    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string normalName_, pressedName_, disabledName_;
    std::string titleFont_;
    float titleSize_ = 30;
    Color3B titleColor_ = Color3B::WHITE;
    bool zoomOnPress_ = true;
    float zoomScale_ = 0.1f;
    bool customSize_ = false;
};

}  // namespace mv
