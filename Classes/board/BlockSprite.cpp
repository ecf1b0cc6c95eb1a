#include "board/BlockSprite.h"

#include <algorithm>

#include "board/TileColors.h"
#include "controller/AccessOptions.h"
#include "engine/action/Actions.h"
#include "engine/render/DrawFacade.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace {

const mv::Color4F kClear{0.f, 0.f, 0.f, 0.f};

constexpr float kImageFadeSeconds = 0.1f;
constexpr float kErrorBlinkSeconds = 1.0f;
constexpr const char* kErrorCrossName = "error_cross";
constexpr const char* kErrorCrossFrame = "res/images/glyph_close.png";
constexpr int kErrorBlinks = 8;
constexpr float kMissDelaySeconds = 0.2f;
constexpr int kMissBlinks = 4;
constexpr float kBlinkEaseRate = 2.0f;
// Draw order of a tile's children: the colour cue mark, the image over it, the cross on top.
constexpr int kMarkZ = 0;
constexpr float kBadgeWidth = 0.5f;  // a centred mark's width, of the tile's shorter side
constexpr int kImageZ = 1;
constexpr int kCrossZ = 2;

// The colour, its red, green and blue times the tile's displayed colour (white unless a board
// shades what lies under its darkness: Candlelight).
void fillColors(float* out, const mv::Color4F& c, const mv::Color3B& shade) {
    for (int i = 0; i < 4; ++i) {
        out[i * 4 + 0] = shade.r == 255 ? c.r : c.r * (shade.r / 255.f);
        out[i * 4 + 1] = shade.g == 255 ? c.g : c.g * (shade.g / 255.f);
        out[i * 4 + 2] = shade.b == 255 ? c.b : c.b * (shade.b / 255.f);
        out[i * 4 + 3] = c.a;
    }
}

}  // namespace

const mv::Color4F BlockSprite::kErrorColor{1.0f, 0.0f, 0.0f, 0.6f};

BlockSprite* BlockSprite::createWithColor(bool tapEnabled, const mv::Color4F& color,
                                          const mv::Size& size) {
    BlockSprite* tile = new BlockSprite();
    if (tile->initWithColor(tapEnabled, color, size)) {
        tile->autorelease();
        return tile;
    }
    delete tile;
    return nullptr;
}

bool BlockSprite::initWithColor(bool enabled, const mv::Color4F& color, const mv::Size& size) {
    if (!mv::Node::init()) return false;
    blockColor = color;
    blockSize = size;
    setContentSize(size);
    tapEnabled = enabled;
    image = mv::Sprite::create();
    if (!image) return false;
    image->setPosition(size.width / 2, size.height / 2);
    image->setVisible(false);
    addChild(image, kImageZ);
    return true;
}

void BlockSprite::onEnter() {
    mv::Node::onEnter();
    image->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
}

void BlockSprite::reset(bool enabled, const mv::Color4F& color) {
    blockColor = color;
    tapEnabled = enabled;
    tapped = false;
    tapsReceived = 0;
    tapsRequired = 1;
    image->setVisible(false);
    image->setScale(1.0f);
    // A faded-out image comes back whole when the tile is given a frame again.
    image->setOpacity(255);
    frameName.clear();
    if (mark && !markFrame.empty()) {
        mark->setVisible(false);
        markFrame.clear();
    }
    tappedInError = false;
    removeChildByName(kErrorCrossName);  // a recycled or continued tile is no wrong tile
    dragFlag = false;
    // A recycled tile never keeps blinking or fading from its previous row (a stopped blink
    // puts the tile's visibility back), and a fade still running on the image must not hide it
    // again after the new row has shown it.
    stopAllActions();
    image->stopAllActions();
}

void BlockSprite::reset(bool enabled, const mv::Color4F& color, int taps) {
    reset(enabled, color);
    tapsRequired = taps;
}

void BlockSprite::reset(bool enabled, const mv::Color4F& color, const std::string& frame,
                        int taps) {
    reset(enabled, color, taps);
    if (!frame.empty()) {
        image->setSpriteFrame(frame);
        frameName = frame;
        image->setVisible(true);
    }
}

void BlockSprite::setMark(const std::string& frame, bool covering) {
    if (frame.empty() || frame == markFrame) return;
    if (!mark) {
        mark = mv::Sprite::create();
        if (!mark) return;
        mark->setAnchorPoint(mv::Vec2(0.5f, 0.5f));
        mark->setPosition(blockSize.width / 2, blockSize.height / 2);
        addChild(mark, kMarkZ);
    }
    mark->setSpriteFrame(frame);
    const mv::Size size = mark->getContentSize();
    if (size.width > 0.f && size.height > 0.f) {
        if (covering) {
            mark->setScaleX(blockSize.width / size.width);
            mark->setScaleY(blockSize.height / size.height);
        } else {
            mark->setScale(kBadgeWidth * std::min(blockSize.width, blockSize.height) / size.width);
        }
    }
    mark->setVisible(true);
    markFrame = frame;
}

void BlockSprite::beTaped(bool isError, const mv::Color4F& /*color*/) {
    if (isError) {
        tappedInError = true;
        blockColor = errorColor;
        // With colour cues the wrong tile says so by a cross as well as by its red.
        if (access_options::colourCues() && !getChildByName(kErrorCrossName)) {
            if (mv::Sprite* cross = mv::Sprite::createWithSpriteFrameName(kErrorCrossFrame)) {
                cross->setName(kErrorCrossName);
                cross->setPosition(
                    mv::Vec2(getContentSize().width / 2, getContentSize().height / 2));
                addChild(cross, kCrossZ);
            }
        }
        runAction(mv::EaseOut::create(mv::Blink::create(kErrorBlinkSeconds, kErrorBlinks),
                                      kBlinkEaseRate));
        return;
    }
    tappedInError = false;
    removeChildByName(kErrorCrossName);
    if (tapsReceived < tapsRequired) ++tapsReceived;
    if (tapsReceived == tapsRequired) {
        tapped = true;
    } else {
        image->runAction(
            mv::Sequence::create(mv::FadeOut::create(kImageFadeSeconds), mv::Hide::create()));
    }
    if (tapped) {
        stopAllActions();
        // A cleared tile is asked for no more: its cue goes with its colour.
        if (mark && !markFrame.empty()) {
            mark->setVisible(false);
            markFrame.clear();
        }
        // Drawn premultiplied, this shows the tile's own colour at a fifth of its strength.
        blockColor = mv::Color4F(blockColor.r / 5, blockColor.g / 5, blockColor.b / 5, 0.2f);
    }
}

void BlockSprite::cantPursue() {
    blockColor = errorColor;
    runAction(mv::Sequence::create(
        mv::DelayTime::create(kMissDelaySeconds),
        mv::EaseOut::create(mv::Blink::create(kErrorBlinkSeconds, kMissBlinks), kBlinkEaseRate)));
}

void BlockSprite::draw(mv::Renderer& renderer, const mv::AffineTransform& transform) {
    renderer.addCustom(getGlobalZOrder(), transform,
                       [this](mv::DrawFacade& facade, const mv::AffineTransform& modelView) {
                           drawBlock(facade, modelView);
                       });
}

void BlockSprite::drawBlock(mv::DrawFacade& facade, const mv::AffineTransform& modelView) {
    // Light tiles are never filled: the board's background shows through them. The replacement
    // sticks until the tile is given another colour.
    if (tile_colors::isWhite(blockColor)) blockColor = kClear;

    const float w = blockSize.width;
    const float h = blockSize.height;

    const float fillXY[8] = {0, 0, 0, h, w, 0, w, h};
    float fillRGBA[16];
    fillColors(fillRGBA, blockColor, getDisplayedColor());
    facade.usePositionColorProgram(modelView);
    facade.setPositionArray(fillXY);
    facade.setColorArray(fillRGBA);
    facade.setBlendFunc(mv::BlendFactor::One, mv::BlendFactor::OneMinusSrcAlpha);
    facade.drawArrays(mv::Primitive::TriangleStrip, 0, 4);

    // As a loop these four corners are the whole outline; as separate lines they are only the
    // left and the right edge, which is all a light tile shows: the column separators.
    const float lineXY[8] = {0, 0, 0, h, w, h, w, 0};
    float lineRGBA[16];
    fillColors(lineRGBA, tile_colors::kWhite, getDisplayedColor());
    facade.setLineWidth(1.0f);
    facade.setPositionArray(lineXY);
    facade.setColorArray(lineRGBA);
    facade.setBlendFunc(mv::BlendFactor::One, mv::BlendFactor::OneMinusSrcAlpha);
    facade.drawArrays(blockColor != kClear ? mv::Primitive::LineLoop : mv::Primitive::Lines, 0, 4);
}
