/*
 * Turns a rectangle of a texture into quads for the renderer. The factories that take a picture
 * and the setters that change it end in setTextureRect, which stores the rectangle and its turn
 * and resets the content size to match. Drawing takes texture coordinates from that rectangle and
 * corner positions from the content size and the transform, then hands over one quad, or up to
 * nine when cap insets apply. A content size set after the picture therefore stretches it, until
 * the next picture change resets the size.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace mv {

Sprite* Sprite::create() {
    return createWith(new Sprite());
}

Sprite* Sprite::create(const std::string& imagePath) {
    Texture* t = TextureCache::getInstance()->addImage(imagePath);
    if (!t) return nullptr;
    return createWithTexture(t);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rect, rotated)) {
        s->autorelease();
        return s;
    }
    // The sprite has not been handed to autorelease yet, so it is deleted directly.
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = createWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    // createWithTexture sees only a texture and a rectangle, so the frame is recorded here; its
    // name stays empty unless createWithSpriteFrameName adds it.
    if (s) s->frame_ = frame;
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* s =
        createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
    if (s) s->frameName_ = frameName;
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    texture_ = texture;
    setTextureRect(rect, rotated);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    // A frame given by pointer brings no cache name, and the name of the earlier frame must not
    // outlive it.
    frameName_.clear();
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect(), frame->isRotated());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return;
    setSpriteFrame(frame);
    // Set last, because the pointer overload clears the name.
    frameName_ = frameName;
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    texture_ = texture;
    frame_ = nullptr;
    frameName_.clear();
    setTextureRect(Rect(Vec2(), texture->getContentSize()), false);
}

void Sprite::setTexture(const std::string& imagePath) {
    // A null from a failed load is ignored by the other overload, so the sprite keeps its old
    // picture.
    setTexture(TextureCache::getInstance()->addImage(imagePath));
}

// rect.size is the upright size even when rotated is true, so the content size needs no swapping.
// frame_ and frameName_ are left alone here; callers that change the picture update them.
void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(rect.size);
}

// Negative insets become zero, so the sum in hasCapInsets() is positive exactly when at least one
// inset is.
void Sprite::setCapInsets(float left, float top, float right, float bottom) {
    capL_ = std::max(0.f, left);
    capT_ = std::max(0.f, top);
    capR_ = std::max(0.f, right);
    capB_ = std::max(0.f, bottom);
}

// Cuts sprite and picture at four lines per axis and pairs the cells between them. Only draw()
// calls it, after ruling out an empty texture, rotation and flips, so the divisions by texW and
// texH hold and the plain corner order below fits.
void Sprite::drawNineSlice(Renderer& renderer, const AffineTransform& transform, float texW,
                           float texH, const Color4B& color) {
    const float w = getContentSize().width, h = getContentSize().height;
    const Rect& r = rect_;
    // Caps larger than the picture or the sprite shrink in proportion on that axis.
    float l = std::min(capL_, r.size.width), rr = std::min(capR_, r.size.width - l);
    // On each axis one cap is limited to the picture first and the other gets the rest: left and
    // right caps of 15 and 10 on a picture 20 wide become 15 and 5.
    float b = std::min(capB_, r.size.height), t = std::min(capT_, r.size.height - b);
    // Caps of 30 and 30 on a sprite 40 wide give 40 / 60, so each is drawn 20 wide and the middle
    // column vanishes. The texture cuts stay unscaled, so the whole cap is squeezed rather than
    // cropped.
    float sx = l + rr > w && l + rr > 0.f ? w / (l + rr) : 1.f;
    float sy = b + t > h && b + t > 0.f ? h / (b + t) : 1.f;
    // Cut lines in the sprite (from its bottom left) and in the texture (v from the top).
    const float xs[4] = {0.f, l * sx, w - rr * sx, w};
    const float ys[4] = {0.f, b * sy, h - t * sy, h};
    const float us[4] = {r.origin.x / texW, (r.origin.x + l) / texW, (r.getMaxX() - rr) / texW,
                         r.getMaxX() / texW};
    const float vs[4] = {r.getMaxY() / texH, (r.getMaxY() - b) / texH, (r.origin.y + t) / texH,
                         r.origin.y / texH};
    QuadVertex q[9 * 4];
    size_t n = 0;
    for (int row = 0; row < 3; ++row) {
        // Rows and columns without extent, such as those of a zero cap, produce no quad, so n may
        // end below nine.
        if (ys[row + 1] <= ys[row]) continue;
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col]) continue;
            // bottom-left, top-left, bottom-right, top-right, as a whole sprite's quad
            const int cx[4] = {col, col, col + 1, col + 1};
            const int cy[4] = {row, row + 1, row, row + 1};
            for (int i = 0; i < 4; ++i) {
                Vec2 p = transform.apply(Vec2(xs[cx[i]], ys[cy[i]]));
                q[n * 4 + i] = QuadVertex{p.x, p.y, us[cx[i]], vs[cy[i]], color};
            }
            ++n;
        }
    }
    if (n > 0) renderer.addQuads(getGlobalZOrder(), texture_.get(), blend_, q, n);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // Also keeps the divisions by the texture's size below from dividing by zero.
    if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return;
    if (getDisplayedOpacity() == 0) return;
    const float texW = float(texture_->getPixelsWide()), texH = float(texture_->getPixelsHigh());
    if (hasCapInsets() && !rotated_ && !flipX_ && !flipY_) {
        const Color3B& c = getDisplayedColor();
        unsigned a = getDisplayedOpacity();
        drawNineSlice(renderer, transform, texW, texH,
                      Color4B(uint8_t(c.r * a / 255u), uint8_t(c.g * a / 255u),
                              uint8_t(c.b * a / 255u), uint8_t(a)));
        return;
    }
    const float w = getContentSize().width, h = getContentSize().height;
    // The art's region in the image; a rotated frame is stored turned clockwise (h x w).
    const float spanW = rotated_ ? rect_.size.height : rect_.size.width;
    const float spanH = rotated_ ? rect_.size.width : rect_.size.height;
    // A 64 x 32 rectangle at (128, 0) of a 256 x 256 image gives u from 0.5 to 0.75 and v from 0
    // to 0.125.
    const float u0 = rect_.origin.x / texW, u1 = (rect_.origin.x + spanW) / texW;
    const float v0 = rect_.origin.y / texH, v1 = (rect_.origin.y + spanH) / texH;

    // Texture coordinates of the art's corners: bottom-left, top-left, bottom-right, top-right.
    float uv[4][2];
    if (!rotated_) {
        float c[4][2] = {{u0, v1}, {u0, v0}, {u1, v1}, {u1, v0}};
        std::copy(&c[0][0], &c[0][0] + 8, &uv[0][0]);
    } else {
        // Turned clockwise, the art's bottom-left corner lies at the region's top-left and its
        // top-left at the region's top-right, so u follows the art's height and v its width.
        float c[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        std::copy(&c[0][0], &c[0][0] + 8, &uv[0][0]);
    }
    // Flips exchange coordinates between screen corners after the turn is resolved, so they mirror
    // along the sprite's own axes for rotated frames too.
    if (flipX_) {
        std::swap(uv[0][0], uv[2][0]), std::swap(uv[0][1], uv[2][1]);
        std::swap(uv[1][0], uv[3][0]), std::swap(uv[1][1], uv[3][1]);
    }
    if (flipY_) {
        std::swap(uv[0][0], uv[1][0]), std::swap(uv[0][1], uv[1][1]);
        std::swap(uv[2][0], uv[3][0]), std::swap(uv[2][1], uv[3][1]);
    }

    const Color3B& c = getDisplayedColor();
    unsigned a = getDisplayedOpacity();
    // Premultiplied, like the texture.
    Color4B color(uint8_t(c.r * a / 255u), uint8_t(c.g * a / 255u), uint8_t(c.b * a / 255u),
                  uint8_t(a));
    // Same corner order as uv, which the loop below pairs by index.
    Vec2 corners[4] = {{0.f, 0.f}, {0.f, h}, {w, 0.f}, {w, h}};
    QuadVertex q[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = transform.apply(corners[i]);
        q[i] = QuadVertex{p.x, p.y, uv[i][0], uv[i][1], color};
    }
    renderer.addQuads(getGlobalZOrder(), texture_.get(), blend_, q, 1);
}

}  // namespace mv
