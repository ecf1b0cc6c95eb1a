// The particle emitter: reading its file, the life of its particles over fixed frames, and the
// quads it hands to the (recording) renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/core_fixture.h"

namespace {

// Wraps the keys and values in the smallest whole document, so that each test shows only the
// entries it is about.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// Mixes integers, reals, a string and a flag with one key the reader does not know, which is
// passed over and does not fail the file.
TEST(ParticleConfigFile, ReadsKnownKeysAndKeepsDefaultsForTheRest) {
    mv::ParticleConfig c;
    ASSERT_TRUE(mv::parseParticleConfig(plist("<key>maxParticles</key><integer>40</integer>"
                                              "<key>lifespan</key><real>2.5</real>"
                                              "<key>angle</key><real>-30</real>"
                                              "<key>startColorGreen</key><real>0.25</real>"
                                              "<key>finishColorAlpha</key><real>0.5</real>"
                                              "<key>texture</key><string>spark.png</string>"
                                              "<key>additive</key><true/>"
                                              "<key>unknownKey</key><real>3</real>"),
                                        c));
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.lifespan, 2.5f);
    EXPECT_FLOAT_EQ(c.angle, -30.f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.25f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0.5f);
    EXPECT_EQ(c.texture, "spark.png");
    EXPECT_TRUE(c.additive);
    // Untouched keys keep the documented defaults.
    EXPECT_FLOAT_EQ(c.speed, 100.f);
    EXPECT_FLOAT_EQ(c.startSize, 20.f);
    EXPECT_FLOAT_EQ(c.finishColor.r, 1.f);
    // The file gives no emission rate, so one is worked out: 40 / 2.5 = 16 a second, just enough
    // to fill the system by the time the first particle dies.
    EXPECT_FLOAT_EQ(c.effectiveEmissionRate(), 40 / 2.5f);  // maxParticles / lifespan
}

// One bad entry does not refuse the file: parsing still returns true and the other fields stay at
// their defaults of 100, 1 and 100. Values that cannot be used fall back to the default, while
// numbers out of range are clamped, the count to 0 to 10000 and the life to no less than 0. A
// value with no key before it is skipped, and the pair after it is still read.
TEST(ParticleConfigFile, BadValuesFallBackOrAreClampedAndNonListsAreRefused) {
    struct Case {
        const char* what;
        std::string body;
        int maxParticles;
        float lifespan;
        float speed;
    } cases[] = {
        {"wrong type", "<key>speed</key><string>fast</string>", 100, 1.f, 100.f},
        {"not a number", "<key>speed</key><real>abc</real>", 100, 1.f, 100.f},
        {"NaN", "<key>speed</key><real>nan</real>", 100, 1.f, 100.f},
        {"infinite", "<key>speed</key><real>inf</real>", 100, 1.f, 100.f},
        {"negative count", "<key>maxParticles</key><integer>-5</integer>", 0, 1.f, 100.f},
        {"absurd count", "<key>maxParticles</key><integer>99999999</integer>", 10000, 1.f, 100.f},
        {"negative life", "<key>lifespan</key><real>-2</real>", 100, 0.f, 100.f},
        {"value without key", "<real>7</real><key>speed</key><real>5</real>", 100, 1.f, 5.f},
    };
    for (const Case& c : cases) {
        mv::ParticleConfig config;
        ASSERT_TRUE(mv::parseParticleConfig(plist(c.body), config)) << c.what;
        EXPECT_EQ(config.maxParticles, c.maxParticles) << c.what;
        EXPECT_FLOAT_EQ(config.lifespan, c.lifespan) << c.what;
        EXPECT_FLOAT_EQ(config.speed, c.speed) << c.what;
    }
    // No text, text that is not XML, a list where the dictionary belongs, and a dictionary never
    // closed: these make the whole parse fail.
    for (const char* text : {"", "not xml", "<plist><array/></plist>", "<plist><dict>"}) {
        mv::ParticleConfig config;
        // Set away from the default beforehand, so that finding 100 afterwards proves a failed
        // parse resets the config it was given.
        config.speed = 1;
        EXPECT_FALSE(mv::parseParticleConfig(text, config)) << text;
        EXPECT_FLOAT_EQ(config.speed, 100.f) << text;  // back at the defaults
    }
}

class ParticleSystemTest : public mvtest::CoreTest {
protected:
    // Still particles that live long, born exactly at the emitter: easy to follow.
    static mv::ParticleConfig still() {
        mv::ParticleConfig c;
        c.maxParticles = 50;
        c.emissionRate = 60;  // one a frame
        c.lifespan = 10;
        c.speed = 0;
        c.startSize = c.endSize = 10;
        c.startColor = {1, 0.5f, 0, 1};
        c.finishColor = {1, 0.5f, 0, 1};
        return c;
    }
    // Looks in the frame drawn last for the texture name used when the config gives none. Null
    // means no such particles were drawn. The pointer leads into the recorder's own data, so ask
    // again after each frames() call and do not keep the old one.
    const mv::HeadlessRenderer::Batch* particleBatch() const {
        for (const auto& b : recorder.lastFrame().batches)
            if (b.textureName == "mv:particle-dot") return &b;
        return nullptr;
    }
};

// At 60 a second and 60 frames a second, 10 frames give about 10 particles, and the tolerance
// allows for one more or less at the edge of a frame. After 40 frames the limit of 20 holds, and
// with a life of 10 s none has died to make room. Frame 70 is past the duration of 1 s.
TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsLimitAndStopsAfterItsDuration) {
    mv::ParticleConfig c = still();
    c.maxParticles = 20;
    c.duration = 1.0f;
    mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
    scene->addChild(ps);
    frames(10);
    EXPECT_NEAR(double(ps->getParticleCount()), 10, 1);
    frames(30);
    EXPECT_EQ(ps->getParticleCount(), 20u);  // full, not more
    EXPECT_TRUE(ps->isActive());
    frames(30);  // past the 1 s duration
    EXPECT_FALSE(ps->isActive());
    // Starting again drops the living particles at once and also winds back the duration,
    // otherwise the system would still count as finished.
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_TRUE(ps->isActive());
    frames(5);
    EXPECT_GT(ps->getParticleCount(), 0u);
}

// Emission ends after 0.25 s, or 15 frames, and the last particle lives 30 frames more, to about
// frame 45. So at frame 30 both systems are inactive but not empty, and at frame 60 both are
// empty. The two differ only in the flag, which makes the kept one the control.
TEST_F(ParticleSystemTest, AFinishedSystemRemovesItselfOnlyWhenAskedAndOnlyOnceEmpty) {
    mv::ParticleConfig c = still();
    c.lifespan = 0.5f;
    c.duration = 0.25f;
    mv::ParticleSystem* kept = mv::ParticleSystem::createWithConfig(c);
    mv::ParticleSystem* removed = mv::ParticleSystem::createWithConfig(c);
    removed->setAutoRemoveOnFinish(true);
    scene->addChild(kept);
    scene->addChild(removed);
    frames(30);  // emission over, particles still alive
    EXPECT_FALSE(removed->isActive());
    EXPECT_GT(removed->getParticleCount(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    frames(30);  // every particle dead
    // Asks the scene and not the removed pointer: once the system has left the scene, nothing here
    // keeps it alive.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], kept);
}

TEST_F(ParticleSystemTest, ParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    mv::Node* parent = mv::Node::create();
    parent->setPosition(100, 200);
    scene->addChild(parent);
    mv::ParticleConfig c = still();
    // A rate far above one a frame fills the single slot in the first frame, so exactly one
    // particle exists and its birth place is known.
    c.emissionRate = 1000;
    c.maxParticles = 1;
    mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
    ps->setPosition(50, 50);
    parent->addChild(ps);
    frames(1);
    // Moved after the birth, so a particle drawn relative to the emitter would jump to the new
    // place.
    ps->setPosition(500, 500);  // the emitter moves, its one particle does not
    frames(1);
    const auto* batch = particleBatch();
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->vertices.size(), 4u);
    // A 10-point quad centred on the birth place, in world space (parent offset included),
    // corners in the order bottom-left, top-left, bottom-right, top-right.
    const float expect[4][2] = {{145, 245}, {145, 255}, {155, 245}, {155, 255}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(batch->vertices[k].x, expect[k][0], 1e-3) << k;
        EXPECT_NEAR(batch->vertices[k].y, expect[k][1], 1e-3) << k;
    }
    // The parent moving takes the particle along.
    parent->setPosition(0, 0);
    frames(1);
    // With the parent at the origin the centre is (50, 50), so the left edge is 50 - 5 = 45. The
    // particle keeps its place in the parent's space, not in the world's.
    EXPECT_NEAR(particleBatch()->vertices[0].x, 45, 1e-3);
}

// The vertex colours are the same for both blends, because colour is multiplied by alpha before it
// reaches the renderer; the additive flag changes only the blend function.
TEST_F(ParticleSystemTest, AllParticlesAreOneBatchWithPremultipliedColourAndTheChosenBlend) {
    struct Case {
        bool additive;
        mv::BlendFunc blend;
    } cases[] = {
        {false, mv::BlendFunc::PREMULTIPLIED},
        {true, mv::BlendFunc{mv::BlendFactor::One, mv::BlendFactor::One}},
    };
    for (const Case& k : cases) {
        mv::ParticleConfig c = still();
        c.additive = k.additive;
        // Equal start and finish colours keep the colour the same at every age, so any vertex can
        // be checked.
        c.startColor = c.finishColor = {1, 0.5f, 0, 0.5f};
        mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
        scene->addChild(ps);
        frames(8);
        const auto* batch = particleBatch();
        ASSERT_NE(batch, nullptr);
        // Four vertices for each living particle in a single batch, so none was left for another
        // draw.
        EXPECT_EQ(batch->vertices.size(), ps->getParticleCount() * 4);
        EXPECT_TRUE(batch->blend == k.blend);
        const mv::Color4B col = batch->vertices[0].color;
        // Half of 255 rounds to 128 for alpha and red; green is 0.5 x 0.5 x 255 = 63.75, which
        // rounds to 64.
        EXPECT_EQ(col.a, 128);
        EXPECT_EQ(col.r, 128);  // 1.0 at half alpha
        EXPECT_EQ(col.g, 64);
        EXPECT_EQ(col.b, 0);
        // particleBatch() returns the first match, so this system has to go before the next case
        // adds its own.
        ps->removeFromParent();
    }
}

// After 30 frames of a 60-frame life the size is halfway from 10 to 30, which is 20, and alpha is
// halfway from 255 to 0, about 128.
TEST_F(ParticleSystemTest, SizeAndColourMoveFromStartToFinishOverALife) {
    mv::ParticleConfig c = still();
    c.maxParticles = 1;
    c.emissionRate = 1000;
    c.lifespan = 1;
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 1, 1, 1};
    c.finishColor = {1, 1, 1, 0};
    mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
    scene->addChild(ps);
    frames(1);   // born (and one frame old)
    frames(29);  // half a life
    const auto* batch = particleBatch();
    ASSERT_NE(batch, nullptr);
    // Vertex 0 is the bottom left corner and vertex 2 the bottom right, so the difference in x is
    // the width.
    const float width = batch->vertices[2].x - batch->vertices[0].x;
    EXPECT_NEAR(width, 20, 0.5);
    EXPECT_NEAR(batch->vertices[0].color.a, 128, 3);
    frames(40);  // dead; the slot is taken by a new one, a few frames old, near the start size
    // At frame 70 the second particle is about 10 frames old: 10 + 20 x 10 / 60 is roughly 13.3,
    // under 15, while one near its end would be close to 30.
    EXPECT_LT(particleBatch()->vertices[2].x - particleBatch()->vertices[0].x, 15);
}

TEST_F(ParticleSystemTest, ANewStartSizeReachesLivingParticlesOnlyWhenAsked) {
    mv::ParticleConfig c = still();
    c.maxParticles = 1;
    c.emissionRate = 1000;
    mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
    scene->addChild(ps);
    frames(1);
    // Fetches the batch on each call, since every frame records new ones.
    auto width = [&]() { return particleBatch()->vertices[2].x - particleBatch()->vertices[0].x; };
    ps->setStartSize(30);  // for particles born from now on
    frames(1);
    EXPECT_NEAR(width(), 10, 1e-3);
    // The factor is the new start size over the one set before, 15 / 30, and not over the 10 the
    // particle was born with. Its width therefore goes from 10 to 5, not to 15.
    ps->setStartSize(15, true);  // half of 30: the living one halves too
    frames(1);
    EXPECT_NEAR(width(), 5, 1e-3);
}

// The variances make places and speeds random, yet a new system with the same settings has to draw
// the same random numbers in the same order. The positions are compared exactly, with no
// tolerance.
TEST_F(ParticleSystemTest, TheSameSettingsReplayTheSameParticles) {
    mv::ParticleConfig c;
    c.angleVariance = 180;
    c.speedVariance = 50;
    c.positionVariance = {30, 30};
    auto run = [&]() {
        mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
        scene->addChild(ps);
        frames(20);
        std::vector<float> xs;
        for (const auto& v : particleBatch()->vertices) xs.push_back(v.x);
        // Taken out before the next run, so that its batch holds only its own particles.
        ps->removeFromParent();
        return xs;
    };
    const std::vector<float> first = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

// Soft dots in a canvas are painted into its pixels on the game thread and the canvas is drawn
// in one quad, without a render target. A canvas of one texel a point, 40 x 40, whose emitter
// sits on the centre of the texel in column 20, 10.5 points above the canvas's bottom: row 29,
// as the first row is the top.
TEST_F(ParticleSystemTest, SoftDotsInACanvasArePaintedWhereTheyAreAndAddUpToFullAtMost) {
    recorder.setDrawsPixels(true);  // as a window would show them
    mv::ParticleConfig c = still();
    c.additive = true;
    c.startColor = c.finishColor = {0.6f, 0.25f, 0.05f, 0.9f};
    mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
    ps->setPosition(300, 400);
    ASSERT_TRUE(ps->setCanvas(mv::Rect(-20.5f, -10.5f, 40, 40), 1.f));
    scene->addChild(ps);
    auto texel = [ps](int x, int y) {
        const std::vector<uint8_t>& px = ps->getCanvas()->getPixels();
        const size_t at = (size_t(y) * 40 + size_t(x)) * 4;
        return std::array<int, 4>{px[at], px[at + 1], px[at + 2], px[at + 3]};
    };
    for (int i = 0; i < 3 && ps->getParticleCount() == 0; ++i) frames(1);  // the first is born
    ASSERT_EQ(ps->getParticleCount(), 1u);
    EXPECT_EQ(recorder.lastFrame().targetsUsed, 0);
    const auto* quad = [this]() -> const mv::HeadlessRenderer::Batch* {
        for (const auto& b : recorder.lastFrame().batches)
            if (b.textureName == "particle-canvas") return &b;
        return nullptr;
    }();
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(quad->vertices.size(), 4u);
    EXPECT_NEAR(quad->vertices[0].x, 300 - 20.5f, 1e-3);  // the area's corner on the screen
    EXPECT_NEAR(quad->vertices[0].y, 400 - 10.5f, 1e-3);

    // One dot: brightest at its heart, nothing past its rim (5 texels), the right way up.
    const std::array<int, 4> one = texel(20, 29);
    EXPECT_GT(one[0], 120);
    EXPECT_GT(one[0], one[1]);
    EXPECT_GT(one[1], one[2]);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{20, 10}, {26, 29}, {20, 35}})
        EXPECT_EQ(texel(x, y), (std::array<int, 4>{0, 0, 0, 0})) << x << "," << y;
    EXPECT_GT(texel(20, 27)[0], 0);
    EXPECT_LT(texel(20, 27)[0], one[0]);

    // Dots on one another add up level by level; each level stops at 255 by itself (red and
    // alpha fill up long before green and blue, which must not take their overflow).
    for (int n = 2; n <= 12; ++n) {
        frames(1);
        ASSERT_EQ(ps->getParticleCount(), size_t(n));
        const std::array<int, 4> heart = texel(20, 29);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(heart[k], std::min(255, n * one[k])) << n << " dots, level " << k;
    }
}

// A dot across the canvas's edges is cut there: nothing wraps round into the next row or
// column, and nothing is written outside the canvas.
TEST_F(ParticleSystemTest, ADotAcrossTheCanvasEdgeIsCutThere) {
    const struct {
        const char* what;
        mv::Vec2 corner;  // of the area, from the emitter
    } cases[] = {
        {"left edge", {-1.5f, -10.5f}},
        {"right edge", {-18.5f, -10.5f}},
        {"top edge", {-10.5f, -19.5f}},
        {"bottom edge", {-10.5f, -0.5f}},
    };
    recorder.setDrawsPixels(true);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        mv::ParticleConfig c = still();
        c.additive = true;
        mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(c);
        ASSERT_TRUE(ps->setCanvas(mv::Rect(k.corner.x, k.corner.y, 20, 20), 1.f));
        scene->addChild(ps);
        for (int i = 0; i < 3 && ps->getParticleCount() == 0; ++i) frames(1);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        const std::vector<uint8_t>& px = ps->getCanvas()->getPixels();
        ASSERT_EQ(px.size(), 20u * 20u * 4u);
        // The dot is 5 texels across each way from its heart, which is 1 texel in from the
        // edge: everything more than 7 texels from it is blank, the far side included.
        const int hx = int(-k.corner.x), hy = 19 - int(-k.corner.y);
        int lit = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool near = std::abs(x - hx) <= 6 && std::abs(y - hy) <= 6;
                const int r = px[(size_t(y) * 20 + size_t(x)) * 4];
                if (!near) {
                    EXPECT_EQ(r, 0) << x << "," << y;
                }
                lit += r > 0;
            }
        }
        EXPECT_GT(lit, 10);
        ps->removeFromParent();
    }
}

// create() reads a file and can fail, so a caller has to check for null before adding the result
// to a scene.
TEST_F(ParticleSystemTest, AnUnreadableFileGivesNoSystem) {
    EXPECT_EQ(mv::ParticleSystem::create("/nonexistent/emitter.plist"), nullptr);
}

}  // namespace
