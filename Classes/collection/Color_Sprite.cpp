/*
 * Builds a swatch as a node holding one small white picture stretched to the wanted size. create
 * runs init, which makes the picture through getSpriteWithColor, and setSpriteColor later changes
 * only the tint, so recolouring needs no new texture.
 */
#include "collection/Color_Sprite.h"

#include <cstdint>
#include <new>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

namespace {
// The swatch picture is a few pixels of one colour stretched to the swatch's size: a flat
// colour looks the same at any scale, and 24 swatches need no full-size pictures.
constexpr int kPictureSide = 4;
}  // namespace

Color_Sprite* Color_Sprite::create(const mv::Size& size) {
    auto* swatch = new (std::nothrow) Color_Sprite();
    if (swatch && swatch->init(size)) {
        swatch->autorelease();
        return swatch;
    }
    delete swatch;
    return nullptr;
}

bool Color_Sprite::init(const mv::Size& size) {
    if (!mv::Node::init()) return false;
    setContentSize(size);
    // White is the neutral base for a tint: the picture then shows exactly the colour it is given,
    // where any other base would darken it.
    swatchSprite = getSpriteWithColor(mv::Color4F::WHITE, size);
    if (!swatchSprite) return false;
    swatchSprite->setName("swatch_picture");
    addChild(swatchSprite);
    return true;
}

mv::Sprite* Color_Sprite::getSpriteWithColor(const mv::Color4F& colour, const mv::Size& size) {
    const mv::Color4B c(colour);
    std::vector<uint8_t> pixels;
    // Four bytes per pixel in the order red, green, blue, alpha, 64 bytes in all.
    pixels.reserve(kPictureSide * kPictureSide * 4);
    for (int i = 0; i < kPictureSide * kPictureSide; ++i) {
        pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
    mv::Texture* texture =
        mv::Texture::createFromPixels(kPictureSide, kPictureSide, std::move(pixels), "swatch");
    if (!texture) return nullptr;
    mv::Sprite* sprite = mv::Sprite::createWithTexture(texture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(mv::Vec2(0, 0));
    sprite->setPosition(0, 0);
    // The scale is the wanted size over the picture's side: 200 by 100 gives factors of 50 and 25.
    sprite->setScale(size.width / kPictureSide, size.height / kPictureSide);
    return sprite;
}

void Color_Sprite::setSpriteColor(const mv::Color3B& colour) {
    if (swatchSprite) swatchSprite->setColor(colour);
}
