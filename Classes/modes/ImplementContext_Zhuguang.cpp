#include "modes/ImplementContext_Zhuguang.h"

#include <algorithm>
#include <cmath>

#include "board/BlockSprite.h"
#include "board/BoardFactory.h"
#include "controller/AccessOptions.h"
#include "engine/platform/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kFlameFile = "res/particles/fire1.plist";
// The candle's place: in from the upper right corner.
constexpr float kCandleInsetX = 200.f;
constexpr float kCandleInsetY = 400.f;
// The flame is a soft glow of large additive dots piled on one another (60 of them, 600 points
// across when play starts), which filled the screen's pixels one and a half times over every
// frame. They are painted into a small canvas, kFlameTexels texels to a point, and the canvas
// drawn onto the screen in one quad: the same glow, soft to begin with, for a fraction of the
// pixels and without the GPU leaving the screen for a render target in the middle of a frame.
constexpr float kFlameTexels = 1.f / 8.f;

// The canvas holds every dot the flame makes at its size: born within the emitter's spread of
// the candle, at most size + variance across, and carried as far as the fastest dot goes in the
// longest life, in the directions the emitter sends them (up, with a little to either side, and
// the pull that lifts them). A small flame's dots rise further than they are wide, so the
// canvas reaches higher above the candle than below it.
void fitFlameCanvas(mv::ParticleSystem* flame) {
    const mv::ParticleConfig& c = flame->getConfig();
    const float radius =
        std::max(c.startSize + c.startSizeVariance, c.endSize + c.endSizeVariance) / 2 + 1.f;
    const float life = c.lifespan + c.lifespanVariance;
    const float speed = c.speed + c.speedVariance;
    float left = 0, right = 0, down = 0, up = 0;
    for (float a : {c.angle - c.angleVariance, c.angle, c.angle + c.angleVariance}) {
        const float rad = a * 3.14159265f / 180.f;
        const float x = speed * std::cos(rad) * life + c.gravity.x * life * life / 2;
        const float y = speed * std::sin(rad) * life + c.gravity.y * life * life / 2;
        left = std::min(left, x);
        right = std::max(right, x);
        down = std::min(down, y);
        up = std::max(up, y);
    }
    const float x0 = left - c.positionVariance.x - radius;
    const float y0 = down - c.positionVariance.y - radius;
    const float x1 = right + c.positionVariance.x + radius;
    const float y1 = up + c.positionVariance.y + radius;
    flame->setCanvas(mv::Rect(x0, y0, x1 - x0, y1 - y0), kFlameTexels);
}

}  // namespace

void registerBoard_ImplementContext_Zhuguang() {
    BoardFactory::add("Candlelight", &createBoardOf<ImplementContext_Zhuguang>);
}

ImplementContext_Zhuguang* ImplementContext_Zhuguang::create(const std::string& gameId) {
    return createBoard<ImplementContext_Zhuguang>(gameId);
}

bool ImplementContext_Zhuguang::init(const std::string& id) {
    if (!MoveContext::init(id)) return false;
    darkness = 0.f;
    const mv::Size window = mv::Director::getInstance()->getVisibleSize();
    const mv::Vec2 place(window.width - kCandleInsetX, window.height - kCandleInsetY);

    // Added after the block layer, in this order: the darkness covers the tiles, the flame and
    // the candle stay above it.
    darkLayer = mv::ColorLayer::create(mv::Color4B(0, 0, 0, 255));
    if (!darkLayer) return false;
    darkLayer->setName(kDarkLayerName);
    darkLayer->setOpacity(0);
    darkLayer->setFillsView(true);  // the whole screen goes dark, past the board too
    // Not drawn: black laid over the screen at this opacity leaves each pixel below it at
    // (255 - opacity) / 255 of its colour, which is what the same shade as the colour of
    // everything under it gives too (showDarkness), without filling the whole screen once more
    // every frame. The layer keeps the darkness's opacity, for the driver and the tests.
    darkLayer->setVisible(false);
    addChild(darkLayer);

    flame = mv::ParticleSystem::create(kFlameFile);
    if (flame) {
        flame->setName(kFlameName);
        flame->setPosition(place);
        flame->setStartSize(kFlameStartSize);
        fitFlameCanvas(flame);
        addChild(flame);
    }

    candleFrame = candleFrameFor(1.f);
    candle = mv::Sprite::createWithSpriteFrameName(candleFrame);
    if (!candle) candle = mv::Sprite::create();  // without the atlas the game still plays
    candle->setName(kCandleName);
    candle->setPosition(place);
    addChild(candle);
    return true;
}

const char* ImplementContext_Zhuguang::candleFrameFor(float light) {
    if (light <= 0.25f) return "res/images/image_candle_4.png";
    if (light <= 0.5f) return "res/images/image_candle_3.png";
    if (light <= 0.75f) return "res/images/image_candle_2.png";
    return "res/images/image_candle_1.png";
}

void ImplementContext_Zhuguang::darken() {
    darkness += kDarknessStep;
    if (darkness >= kFullDarkness) {
        darkness = kFullDarkness;
        showDarkness();
        gameOver(GAME_RESULT_END);
        return;
    }
    showDarkness();
}

void ImplementContext_Zhuguang::showDarkness() {
    // Calm motion shows only part of the darkness: the screen darkens gently, never to black.
    const auto opacity = static_cast<uint8_t>(darkness * access_options::candleShade());
    darkLayer->setOpacity(opacity);
    // What lies under the darkness takes its shade as a colour (see init): the tiles, and what
    // the play screen draws before the board (the sky behind it and its sparkles).
    const uint8_t lit = static_cast<uint8_t>(255 - opacity);
    const mv::Color3B shade(lit, lit, lit);
    blockLayer->setColor(shade);
    if (mv::Node* screen = getParent()) {
        for (mv::Node* below : screen->getChildren()) {
            if (below == this) break;
            below->setColor(shade);
        }
    }
}

void ImplementContext_Zhuguang::tap(BlockSprite* tile) {
    const bool wrong = !tile->canTap();
    MoveContext::tap(tile);
    if (wrong) darken();
    showDarkness();
}

void ImplementContext_Zhuguang::drag() {
    darken();
}

void ImplementContext_Zhuguang::checkUI() {
    MoveContext::checkUI();
    const float light = (kFullDarkness - darkness) / kFullDarkness;
    if (flame) {
        // Only when the light has changed, and never by restarting the emitter: a restart
        // kills every particle, and a flame restarted every frame would never show.
        const float size = light * kFlameSize;
        if (flame->getStartSize() != size) {
            flame->setStartSize(size, /*resizeLiving=*/true);
            fitFlameCanvas(flame);
        }
    }
    const char* frame = candleFrameFor(light);
    if (frame != candleFrame) {
        candleFrame = frame;
        candle->setSpriteFrame(frame);
    }
}
