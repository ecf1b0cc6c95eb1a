// The tile on its own: what it draws through the drawing facade, and how taps, misses and
// recycling change it.

#include <gtest/gtest.h>

#include "board/BlockSprite.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Puts real tiles into a scene whose headless renderer records what is drawn, then compares the
// recorded draws and the tile's own state with expected values. The tests change a tile through
// reset, beTaped or cantPursue. Where drawing or time matters they tick the Director, which
// advances the running actions and produces the frame that draws() reads. Tile state such as the
// block colour can be checked straight after a call, without a frame. The Director is a singleton,
// so the fixture resets it on both sides of a test.
const mv::Size kTile(310.5f, 552.f);
const mv::Color4F kWhite(1, 1, 1, 1);
const mv::Color4F kClear(0, 0, 0, 0);
const mv::Color4F kTeal(0.2f, 0.4f, 0.6f, 1.f);

class TileTest : public ::testing::Test {
protected:
    void SetUp() override {
        mv::Director* d = mv::Director::getInstance();
        d->reset();
        d->setRenderBackend(&renderer_);
        scene_ = mv::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        mv::Director::getInstance()->reset();
        // The renderer is a member of the fixture and dies with it, while the Director lives on,
        // so the pointer must be cleared here.
        mv::Director::getInstance()->setRenderBackend(nullptr);
    }
    // The fixed position is the one the model-view check in the drawing test expects, so change
    // both together.
    BlockSprite* addTile(bool dark, const mv::Color4F& color) {
        BlockSprite* tile = BlockSprite::createWithColor(dark, color, kTile);
        tile->setPosition(100, 200);
        scene_->addChild(tile);
        return tile;
    }
    // A larger dt jumps over a fade or a delay in a single tick.
    void frame(float dt = 1.f / 60.f) { mv::Director::getInstance()->tick(dt); }
    // Shows the last frame only, so call frame() after a change and before reading it.
    const std::vector<mv::HeadlessRenderer::FacadeDraw>& draws() {
        return renderer_.lastFrame().draws;
    }

    mv::HeadlessRenderer renderer_;
    mv::Scene* scene_ = nullptr;
};

// Compares each channel with float tolerance, because the dimmed colours are computed and may
// differ from the literals in the last bit.
void expectColor(const mv::Color4F& got, const mv::Color4F& want) {
    EXPECT_FLOAT_EQ(got.r, want.r);
    EXPECT_FLOAT_EQ(got.g, want.g);
    EXPECT_FLOAT_EQ(got.b, want.b);
    EXPECT_FLOAT_EQ(got.a, want.a);
}

// One tile state, and what a frame must show of it.
struct DrawCase {
    const char* name;
    bool dark;
    mv::Color4F color;
    bool clearedByTap;  // one correct tap before drawing
    bool wrongTap;      // one wrong tap before drawing
    // Expected both at all four fill vertices and from getBlockColor().
    mv::Color4F fill;
    mv::Primitive outline;
};

TEST_F(TileTest, DrawsFillStripAndOutlineAsTheColourDecides) {
    // A cleared tile keeps a fifth of each channel, alpha included: 0.2, 0.4, 0.6, 1 becomes 0.04,
    // 0.08, 0.12, 0.2.
    const DrawCase cases[] = {
        {"light", false, kWhite, false, false, kClear, mv::Primitive::Lines},
        {"dark", true, kTeal, false, false, kTeal, mv::Primitive::LineLoop},
        {"cleared", true, kTeal, true, false, mv::Color4F(0.04f, 0.08f, 0.12f, 0.2f),
         mv::Primitive::LineLoop},
        {"wrong", false, kWhite, false, true, BlockSprite::kErrorColor, mv::Primitive::LineLoop},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the previous case's tile would be drawn too, giving four draws instead of
        // two.
        scene_->removeAllChildren();
        BlockSprite* tile = addTile(c.dark, c.color);
        if (c.clearedByTap) tile->beTaped(false, c.color);
        if (c.wrongTap) {
            tile->beTaped(true, c.color);
            tile->stopAllActions();  // the colour stays; the blink would hide the tile now
        }
        frame();

        // Must be an ASSERT, since the next lines index both draws. The fill comes first, so the
        // outline lies on top of it.
        ASSERT_EQ(draws().size(), 2u);
        const auto& fill = draws()[0];
        const auto& line = draws()[1];
        EXPECT_EQ(fill.primitive, mv::Primitive::TriangleStrip);
        EXPECT_EQ(fill.count, 4);
        EXPECT_TRUE(fill.programInUse);
        // Strip order: the two triangles share the diagonal from top left to bottom right.
        const std::vector<mv::Vec2> fillCorners = {
            {0, 0}, {0, kTile.height}, {kTile.width, 0}, {kTile.width, kTile.height}};
        EXPECT_EQ(fill.positions, fillCorners);
        ASSERT_EQ(fill.colors.size(), 4u);
        for (const mv::Color4F& v : fill.colors) expectColor(v, c.fill);

        EXPECT_EQ(line.primitive, c.outline);
        EXPECT_EQ(line.count, 4);
        EXPECT_FLOAT_EQ(line.lineWidth, 1.f);
        // The order goes round the tile, so one vertex list serves both outlines. Lines pairs the
        // vertices into the left and right edges only, while LineLoop joins all four sides.
        const std::vector<mv::Vec2> lineCorners = {
            {0, 0}, {0, kTile.height}, {kTile.width, kTile.height}, {kTile.width, 0}};
        EXPECT_EQ(line.positions, lineCorners);
        for (const mv::Color4F& v : line.colors) expectColor(v, kWhite);

        for (const auto* d : {&fill, &line}) {
            // This blend expects colours already multiplied by alpha, which is why a cleared
            // tile's red is 0.2 times 0.2, or 0.04.
            EXPECT_EQ(d->blend.src, mv::BlendFactor::One);
            EXPECT_EQ(d->blend.dst, mv::BlendFactor::OneMinusSrcAlpha);
            // Drawn where the tile stands: its position is its bottom-left corner.
            EXPECT_EQ(d->modelView.apply(mv::Vec2(0, 0)), mv::Vec2(100, 200));
        }
        expectColor(tile->getBlockColor(), c.fill);
    }
}

TEST_F(TileTest, LightTileStaysTransparentUntilGivenAColour) {
    BlockSprite* tile = addTile(false, kWhite);
    frame();
    // The white passed at creation is not used for a light tile's fill.
    expectColor(tile->getBlockColor(), kClear);
    // Two small draws a tile, nothing else (its image is empty).
    EXPECT_EQ(mv::Director::getInstance()->getLastFrameStats().batches, 2);
    // Four vertices for the fill and four for the outline.
    EXPECT_EQ(mv::Director::getInstance()->getLastFrameStats().vertices, 8);
    frame();
    EXPECT_EQ(draws()[1].primitive, mv::Primitive::Lines);

    tile->reset(true, kTeal);
    frame();
    EXPECT_EQ(draws()[1].primitive, mv::Primitive::LineLoop);
    tile->reset(false, kWhite);
    frame();
    EXPECT_EQ(draws()[1].primitive, mv::Primitive::Lines);
}

TEST_F(TileTest, MultiTapTileClearsOnItsLastTap) {
    BlockSprite* tile = addTile(true, kTeal);
    // The last argument is the number of correct taps needed to clear the tile.
    tile->reset(true, kTeal, "res/images/image_glass.png", 3);
    EXPECT_TRUE(tile->getImage()->isVisible());

    tile->beTaped(false, kTeal);
    frame(0.2f);  // the image's fade is done
    EXPECT_FALSE(tile->isTaped());
    EXPECT_EQ(tile->getTapsReceived(), 1);
    // The first tap already removes the image, though two more are needed to clear the tile.
    EXPECT_FALSE(tile->getImage()->isVisible());
    tile->beTaped(false, kTeal);
    EXPECT_FALSE(tile->isTaped());
    expectColor(tile->getBlockColor(), kTeal);
    tile->beTaped(false, kTeal);
    EXPECT_TRUE(tile->isTaped());
    EXPECT_EQ(tile->getTapsReceived(), 3);
    expectColor(tile->getBlockColor(), mv::Color4F(kTeal.r / 5, kTeal.g / 5, kTeal.b / 5, 0.2f));
    // Further taps count for nothing.
    tile->beTaped(false, kTeal);
    EXPECT_EQ(tile->getTapsReceived(), 3);

    // Recycled with an image again, the image shows whole, not still faded out.
    tile->reset(true, kTeal, "res/images/image_glass.png", 2);
    EXPECT_TRUE(tile->getImage()->isVisible());
    // The first tap faded this same image out, so reset has to restore its opacity as well as its
    // visibility.
    EXPECT_EQ(tile->getImage()->getOpacity(), 255);
    EXPECT_EQ(tile->getImageFrameName(), "res/images/image_glass.png");
}

TEST_F(TileTest, FrameNameDecidesWhetherTheImageShows) {
    BlockSprite* tile = addTile(true, kTeal);
    tile->reset(true, kTeal, "res/images/image_bomb.png", 1);
    EXPECT_TRUE(tile->getImage()->isVisible());
    // Resets the same tile again, so the checks below also show that nothing from the first image
    // lingers.
    tile->reset(true, kTeal, "", 1);
    EXPECT_FALSE(tile->getImage()->isVisible());
    EXPECT_EQ(tile->getImageFrameName(), "");
    EXPECT_EQ(tile->getImage()->getScale(), 1.f);
}

TEST_F(TileTest, WrongTapAndMissBlinkRedUntilRecycled) {
    BlockSprite* light = addTile(false, kWhite);
    light->beTaped(true, kWhite);
    EXPECT_TRUE(light->isTapedError());
    expectColor(light->getBlockColor(), BlockSprite::kErrorColor);
    EXPECT_EQ(light->getNumberOfRunningActions(), 1u);

    BlockSprite* missed = addTile(true, kTeal);
    missed->setDrag(true);
    // Gives a missed tile the same error colour as a wrong tap, but without counting as one.
    missed->cantPursue();
    expectColor(missed->getBlockColor(), BlockSprite::kErrorColor);
    frame(0.1f);
    EXPECT_TRUE(missed->isVisible());  // the blink waits 0.2 s
    frame(0.19f);                      // 0.09 s into the eased blink: a hidden half
    EXPECT_FALSE(missed->isVisible());

    // Recycling stops the blinking at once and leaves the tile shown and re-armed.
    for (BlockSprite* t : {light, missed}) {
        // The missed tile is hidden by its blink at this moment, so reset must show it as well as
        // stop the action. Stopping alone would leave a recycled tile invisible.
        t->reset(true, kTeal);
        EXPECT_EQ(t->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(t->isVisible());
        EXPECT_FALSE(t->isTapedError());
        EXPECT_FALSE(t->isCheckDrag());
        EXPECT_FALSE(t->isTaped());
        // No tap count was passed to reset, so it falls back to one.
        EXPECT_EQ(t->getTapsRequired(), 1);
        expectColor(t->getBlockColor(), kTeal);
    }
}

}  // namespace
