// A particle emitter drawn through a canvas of its own at a lower resolution (setCanvas) shows
// the picture it shows drawn straight onto the screen: in the same place, the same way up, with
// the same blend, only softer. Two emitters with one configuration and seed, one of each kind,
// side by side over the same background.

#ifdef MIRAVEL_HAS_WINDOW

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Texture.h"
#include "engine/scene/TextureCache.h"
#include "window/WindowTestEnv.h"

namespace {

class ParticleCanvasWindow : public mvtest::WindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(414, 736)); }
};

// A glow that rises and turns from yellow to red: the top of the picture differs from its bottom,
// so a canvas shown upside down or out of place cannot pass.
mv::ParticleConfig risingGlow(bool additive) {
    mv::ParticleConfig c;
    c.maxParticles = 40;
    c.lifespan = 0.8f;
    c.angle = 90.f;
    c.angleVariance = 10.f;
    c.speed = 220.f;
    c.positionVariance = mv::Vec2(10.f, 4.f);
    c.startSize = 240.f;
    c.startSizeVariance = 20.f;
    c.endSize = 40.f;
    c.startColor = mv::Color4F(1.f, 0.9f, 0.2f, 0.7f);
    c.finishColor = mv::Color4F(1.f, 0.1f, 0.f, 0.f);
    c.additive = additive;
    return c;
}

// A picture of our own for the particles instead of the soft dot: a warm disc fading to its rim,
// so particles with art go through the canvas as a render target.
const char* artKey() {
    static const char* kKey = "test:particle-art";
    mv::TextureCache* cache = mv::TextureCache::getInstance();
    if (!cache->getTextureForKey(kKey)) {
        constexpr int kSize = 32;
        std::vector<uint8_t> rgba(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                const float fall = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
                uint8_t* p = rgba.data() + (y * kSize + x) * 4;
                p[0] = 255;
                p[1] = static_cast<uint8_t>(200 + 55 * fall);
                p[2] = 160;
                p[3] = static_cast<uint8_t>(255 * fall * fall);
            }
        }
        cache->addTexture(kKey, mv::Texture::createFromPixels(kSize, kSize, rgba, kKey));
    }
    return kKey;
}

}  // namespace

TEST_F(ParticleCanvasWindow, AGlowDrawnThroughItsCanvasLooksAsOneDrawnOnTheScreen) {
    const struct {
        const char* what;
        bool additive;
        float texelsPerPoint;
        bool art;  // a picture, drawn into the canvas as a render target; else soft dots, painted
    } cases[] = {
        {"additive, an eighth", true, 1.f / 8.f, false},
        {"additive, a quarter", true, 1.f / 4.f, false},
        {"over, a quarter", false, 1.f / 4.f, false},
        {"art, additive, an eighth", true, 1.f / 8.f, true},
        {"art, over, a quarter", false, 1.f / 4.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mv::Director::getInstance()->reset();
        scene_ = mv::Scene::create();
        mv::Director::getInstance()->runWithScene(scene_);
        scene_->addChild(mv::ColorLayer::create(mv::Color4B(40, 60, 120, 255)));
        mv::ParticleConfig config = risingGlow(c.additive);
        if (c.art) config.texture = artKey();
        mv::ParticleSystem* direct = mv::ParticleSystem::createWithConfig(config);
        mv::ParticleSystem* canvas = mv::ParticleSystem::createWithConfig(config);
        ASSERT_NE(direct, nullptr);
        ASSERT_NE(canvas, nullptr);
        direct->setPosition(310, 700);
        canvas->setPosition(930, 700);
        const float reach = 140.f + 220.f * 0.8f + 20.f;  // half its widest, and how far it rises
        ASSERT_TRUE(
            canvas->setCanvas(mv::Rect(-reach, -reach, 2 * reach, 2 * reach), c.texelsPerPoint));
        scene_->addChild(direct);
        scene_->addChild(canvas);
        for (int i = 0; i < 40; ++i) {
            direct->update(1.f / 60.f);
            canvas->update(1.f / 60.f);
        }
        ASSERT_EQ(direct->getParticleCount(), canvas->getParticleCount());

        const mvtest::PngImage image = frame();
        int worst = 0;
        for (float dy = -280.f; dy <= 560.f; dy += 35.f) {
            for (float dx = -280.f; dx <= 280.f; dx += 35.f) {
                const mvtest::Pixel a = image.atDesign(310 + dx, 700 + dy);
                const mvtest::Pixel b = image.atDesign(930 + dx, 700 + dy);
                worst = std::max(
                    {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        }
        // Soft dots sampled at a lower resolution: edges blur by a few levels, never more.
        EXPECT_LE(worst, 40) << "the canvas differs from the screen by up to " << worst;
        // And the glow is there at all: its heart is far brighter than the background.
        const mvtest::Pixel heart = image.atDesign(930, 760);
        EXPECT_GT(heart.r, 150);
    }
}

#endif  // MIRAVEL_HAS_WINDOW
