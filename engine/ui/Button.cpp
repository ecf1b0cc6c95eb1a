/*
 * Draws a widget as one of up to three child sprites, plus a title label made on demand. Changes
 * of texture, size, enabled state and highlight all end in refreshPictures(), which picks the
 * sprite for the current state, hides the others and fits them to the button's size. Title font,
 * size and colour are kept in members, so settings made before the label exists are applied when
 * it is created. makeWidgetPicture() is a free function that the other picture widgets use too.
 */
#include "engine/ui/Button.h"

#include <set>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace mv {

// Makes the picture of a widget from a frame name or an image file; null (logged once per
// name) when there is no such picture.
Sprite* makeWidgetPicture(const std::string& name, TextureType type) {
    // An empty name means no picture is wanted, so it returns early and is not reported as
    // missing.
    if (name.empty()) return nullptr;
    Sprite* s = nullptr;
    if (type == TextureType::Frame) {
        if (SpriteFrameCache::getInstance()->hasSpriteFrame(name))
            s = Sprite::createWithSpriteFrameName(name);
    } else {
        s = Sprite::create(name);
    }
    if (!s) {
        // Keyed by name alone, so a name that fails both as a frame and as a file is logged once.
        // The set is never deleted, so it stays usable during static destruction at exit.
        static std::set<std::string>* reported = new std::set<std::string>();
        if (reported->insert(name).second)
            log("widget: no %s %s", type == TextureType::Frame ? "sprite frame" : "image",
                name.c_str());
    }
    return s;
}

Button::Button() = default;

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureType type) {
    Button* b = createWith(new Button());
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Sprite* Button::makePicture(Sprite* old, const std::string& name, TextureType type, int z) {
    // The callers store the return value over their old pointer, null included, so no member keeps
    // pointing at the sprite removed here.
    if (old) old->removeFromParent();
    Sprite* s = makeWidgetPicture(name, type);
    if (s) {
        markWidgetPart(s);
        addChild(s, z);
    }
    return s;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureType type) {
    normalName_ = name;
    // Pictures go in at -3 and the title at -2, which keeps the title above them.
    normal_ = makePicture(normal_, name, type, -3);
    refreshPictures();
}

void Button::loadTexturePressed(const std::string& name, TextureType type) {
    pressedName_ = name;
    pressed_ = makePicture(pressed_, name, type, -3);
    refreshPictures();
}

void Button::loadTextureDisabled(const std::string& name, TextureType type) {
    disabledName_ = name;
    disabled_ = makePicture(disabled_, name, type, -3);
    refreshPictures();
}

void Button::setContentSize(const Size& size) {
    customSize_ = true;
    Widget::setContentSize(size);
    refreshPictures();
}

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    refreshPictures();
}

void Button::setPressedActionEnabled(bool enabled) {
    zoomOnPress_ = enabled;
    refreshPictures();
}

void Button::onHighlightChanged(bool) {
    refreshPictures();
}

int Button::getShownPicture() const {
    // Disabled is tested first, so a disabled button that is still highlighted shows as disabled.
    if (!isEnabled()) return 2;
    if (isHighlighted()) return 1;
    return 0;
}

void Button::refreshPictures() {
    // Calls the base version on purpose: the override would set customSize_, and the button would
    // stop following its normal picture.
    if (!customSize_ && normal_) Widget::setContentSize(normal_->getContentSize());
    const Size& size = getContentSize();
    const int shown = getShownPicture();
    Sprite* pick = normal_;
    if (shown == 1 && pressed_) pick = pressed_;
    if (shown == 2 && disabled_) pick = disabled_;
    const float zoom = (shown == 1 && zoomOnPress_) ? 1.f + zoomScale_ : 1.f;
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        if (!s) continue;
        s->setVisible(s == pick);
        s->setPosition(size.width / 2, size.height / 2);
        const Size& ps = s->getContentSize();
        // A 100 wide picture on a 200 wide button gets 2, or 2.2 while pressed with zoomScale_ at
        // 0.1. A side of zero length keeps 1, which avoids a division by zero.
        float sx = ps.width > 0 ? size.width / ps.width : 1.f;
        float sy = ps.height > 0 ? size.height / ps.height : 1.f;
        s->setScale(sx * zoom, sy * zoom);
    }
    if (title_) {
        title_->setPosition(size.width / 2, size.height / 2);
        title_->setScale(zoom);
    }
}

void Button::ensureTitle() {
    if (title_) return;
    title_ = Label::createWithTTF("", titleFont_.empty() ? Label::defaultFontFile() : titleFont_,
                                  titleSize_, Size::ZERO, TextHAlign::Center, TextVAlign::Center);
    if (!title_) return;
    title_->setColor(titleColor_);
    markWidgetPart(title_);
    addChild(title_, -2);
    refreshPictures();
}

void Button::setTitleText(const std::string& text) {
    // Clearing a title that was never made creates no label; an existing label is still set to the
    // empty text.
    if (!title_ && text.empty()) return;
    ensureTitle();
    if (title_) title_->setString(text);
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontFile) {
    titleFont_ = fontFile;
    if (title_) title_->setFontFile(fontFile.empty() ? Label::defaultFontFile() : fontFile);
}

void Button::setTitleFontSize(float size) {
    if (size <= 0) return;
    titleSize_ = size;
    if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

}  // namespace mv
