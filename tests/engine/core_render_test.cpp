// What the scene turns into: batches, colour geometry, custom drawing through the facade, and
// sprite frames from an atlas.

#include <fstream>
#include <set>
#include <vector>

#include <stb_image_write.h>

#include "core_fixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "platform_temp_dir.h"

using namespace mv;
using mvtest::CoreTest;

namespace {

// Makes a plain red texture with the given alpha. The pixels go in with colour not yet multiplied
// by alpha. The name matters because the recorder reports batches by texture name.
Texture* solidTexture(const std::string& name, int w = 4, int h = 4, uint8_t alpha = 255) {
    // Widening w first makes the whole product size_t, not int.
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 255;
        px[i + 3] = alpha;
    }
    return Texture::createFromPixels(w, h, std::move(px), name);
}

// Draws itself as a board tile does: a filled strip, then an outline of lines or a loop.
class OutlineNode : public Node {
public:
    static OutlineNode* create(bool dark) {
        auto* n = createWith(new OutlineNode());
        n->dark_ = dark;
        n->setContentSize(Size(300, 500));
        return n;
    }
    void draw(Renderer& renderer, const AffineTransform& transform) override {
        // The lambda captures this, so the node must live until the renderer has run it. Size and
        // colour are read at that time, not when draw is called.
        renderer.addCustom(getGlobalZOrder(), transform,
                           [this](DrawFacade& gl, const AffineTransform& mv) {
                               const float w = getContentSize().width, h = getContentSize().height;
                               // Strip order zigzags: left bottom, left top, right bottom, right
                               // top. The two triangles share the diagonal and fill the rectangle.
                               float fill[8] = {0, 0, 0, h, w, 0, w, h};
                               float fillColor[16];
                               for (int i = 0; i < 4; ++i) {
                                   // Black with alpha 1 or 0. With the blend set below, the result
                                   // is source + destination * (1 - alpha), so a dark tile covers
                                   // what is behind it and a light one leaves it unchanged.
                                   float c[4] = {0, 0, 0, dark_ ? 1.f : 0.f};
                                   std::copy(c, c + 4, fillColor + 4 * i);
                               }
                               gl.usePositionColorProgram(mv);
                               gl.setBlendFunc(BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
                               gl.setPositionArray(fill);
                               gl.setColorArray(fillColor);
                               gl.drawArrays(Primitive::TriangleStrip, 0, 4);
                               // This order walks round the rectangle, unlike the strip above.
                               // Read as separate pairs it gives the left and right edges; read as
                               // a loop it gives all four sides.
                               float edge[8] = {0, 0, 0, h, w, h, w, 0};
                               float white[16];
                               std::fill(white, white + 16, 1.f);
                               gl.setLineWidth(1.f);
                               gl.setPositionArray(edge);
                               gl.setColorArray(white);
                               gl.drawArrays(dark_ ? Primitive::LineLoop : Primitive::Lines, 0, 4);
                           });
    }

private:
    bool dark_ = false;
};

}  // namespace

TEST_F(CoreTest, SpritesSharingATextureBecomeOneBatchInDrawOrder) {
    Texture* a = solidTexture("a");
    Texture* b = solidTexture("b");
    for (Texture* t : {a, a, b, a}) scene->addChild(Sprite::createWithTexture(t));
    Sprite* front = Sprite::createWithTexture(b);
    // Added last but sorted to the front, so the draw order is b, a, a, b, a.
    front->setGlobalZOrder(-1.f);  // drawn before everything else
    scene->addChild(front);
    frames(1);
    const auto& batches = recorder.lastFrame().batches;
    // Only neighbours in draw order may merge: b, then a twice, then b, then a. Joining the last a
    // to the earlier pair would draw it beneath the second b.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].textureName, "b");
    EXPECT_EQ(batches[1].textureName, "a");
    // Two sprites of four vertices each; the five sprites together make the 20 in the statistics.
    EXPECT_EQ(batches[1].vertices.size(), 8u);
    EXPECT_EQ(batches[2].textureName, "b");
    EXPECT_EQ(batches[3].textureName, "a");
    EXPECT_EQ(director->getLastFrameStats().batches, 4);
    EXPECT_EQ(director->getLastFrameStats().vertices, 20);
}

TEST_F(CoreTest, ALightTileDrawsOnlyItsTwoVerticalEdges) {
    OutlineNode* light = OutlineNode::create(false);
    light->setPosition(100, 200);
    scene->addChild(light);
    frames(1);
    const auto& frame = recorder.lastFrame();
    // The whole call list is compared, so an extra state change fails the test as surely as a
    // missing one. The lines reuse the program and blend set for the fill.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"program", "blend ONE ONE_MINUS_SRC_ALPHA",
                                                     "drawArrays TRIANGLE_STRIP 0 4", "lineWidth 1",
                                                     "drawArrays LINES 0 4"}));
    ASSERT_EQ(frame.draws.size(), 2u);
    const auto& lines = frame.draws[1];
    EXPECT_TRUE(lines.programInUse);
    // Positions stay in the node's own space; the model-view matrix recorded with the draw moves
    // them, as the next check shows for the origin.
    EXPECT_EQ(lines.positions, (std::vector<Vec2>{{0, 0}, {0, 500}, {300, 500}, {300, 0}}));
    EXPECT_EQ(lines.modelView.apply(Vec2(0, 0)), Vec2(100, 200));
    EXPECT_EQ(frame.draws[0].colors[0], Color4F(0, 0, 0, 0));
    // Custom drawing counts towards the statistics too: four vertices for the strip and four for
    // the lines.
    EXPECT_EQ(director->getLastFrameStats().vertices, 8);
}

TEST_F(CoreTest, ColourAndGradientLayersBecomeColourGeometry) {
    ColorLayer* layer = ColorLayer::create(Color4B(255, 0, 0, 128), 100, 50);
    layer->setPosition(10, 20);
    scene->addChild(layer);
    GradientLayer* gradient =
        GradientLayer::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255));
    scene->addChild(gradient);
    frames(1);
    // Layers have no texture, so they are recorded as colour geometry, one entry per layer here.
    const auto& geometry = recorder.lastFrame().geometry;
    ASSERT_EQ(geometry.size(), 2u);
    ASSERT_EQ(geometry[0].vertices.size(), 4u);
    EXPECT_EQ(geometry[0].vertices[0].x, 10.f);
    // Vertex 0 is the bottom-left corner and vertex 3 the top-right, so its y is 20 + 50 = 70.
    EXPECT_EQ(geometry[0].vertices[3].y, 70.f);
    EXPECT_NEAR(geometry[0].vertices[0].color.a, 128 / 255.f, 1e-6);
    // Default direction: start colour at the top, end colour at the bottom.
    EXPECT_EQ(geometry[1].vertices[0].color, Color4F(0, 0, 0, 1));  // bottom-left
    EXPECT_EQ(geometry[1].vertices[1].color, Color4F(1, 1, 1, 1));  // top-left
}

TEST_F(CoreTest, SpriteVerticesCarryTheDisplayedColourPremultiplied) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    Sprite* s = Sprite::createWithTexture(solidTexture("t"));
    s->setColor(Color3B(255, 0, 255));
    s->setFlippedX(true);
    parent->addChild(s);
    scene->addChild(parent);
    // Has a texture of its own, so if it were drawn it would add a second batch and fail the size
    // check below.
    Sprite* hidden = Sprite::createWithTexture(solidTexture("hidden"));
    hidden->setVisible(false);
    scene->addChild(hidden);
    frames(1);
    const auto& batches = recorder.lastFrame().batches;
    ASSERT_EQ(batches.size(), 1u);
    const QuadVertex& bl = batches[0].vertices[0];
    // The parent's opacity reaches the sprite as alpha 128, and the colour is multiplied by it:
    // 255 * 128 / 255 = 128 for red and blue, 0 for green.
    EXPECT_EQ(bl.color, Color4B(128, 0, 128, 128));
    EXPECT_EQ(bl.u, 1.f);  // flipped: the left edge shows the right of the image
    // v grows downwards from the top row of the image, so the bottom edge has v 1.
    EXPECT_EQ(bl.v, 1.f);
}

// A nine-slice sprite's quads: the sorted distinct x and y of their corners (the cut lines in
// the node) and u and v (the cut lines in the texture).
struct SliceGrid {
    std::vector<float> x, y, u, v;
    size_t quads = 0;
};

// The sets sort the values and drop duplicates: nine quads have 36 vertices but just four
// different x. The match is exact, so quads that meet on a cut line must use the very same float
// there.
SliceGrid gridOf(const std::vector<QuadVertex>& vertices) {
    std::set<float> x, y, u, v;
    for (const QuadVertex& q : vertices) {
        x.insert(q.x), y.insert(q.y), u.insert(q.u), v.insert(q.v);
    }
    return {{x.begin(), x.end()},
            {y.begin(), y.end()},
            {u.begin(), u.end()},
            {v.begin(), v.end()},
            vertices.size() / 4};
}

TEST_F(CoreTest, NineSliceSpritesKeepTheirCornersAndStretchTheRest) {
    // A 10 x 10 picture with caps left 2, top 3, right 4, bottom 1 pixels.
    struct Case {
        const char* what;
        Size size;
        bool rotatedOrFlipped;
        size_t quads;
        std::vector<float> x, y, u, v;
    };
    // Large: the cuts lie at x = 2 and 100 - 4 = 96, and at y = 1 and 50 - 3 = 47, since y counts
    // from the bottom. In the texture they are 2/10 and 6/10 across, 3/10 and 9/10 down. Small:
    // caps of 2 + 4 in a width of 3 halve to 1 and 2, and caps of 1 + 3 in a height of 2 halve to
    // 0.5 and 1.5. That leaves 2 x 2 corner quads, which still show the full caps of the picture.
    const std::vector<Case> cases = {
        {"larger than the picture: corners as they are, edges and middle stretched",
         Size(100, 50),
         false,
         9,
         {0, 2, 96, 100},
         {0, 1, 47, 50},
         {0, .2f, .6f, 1},
         {0, .3f, .9f, 1}},
        {"smaller than its caps: the caps shrink in proportion, no middle",
         Size(3, 2),
         false,
         4,
         {0, 1, 3},
         {0, .5f, 2},
         {0, .2f, .6f, 1},
         {0, .3f, .9f, 1}},
        {"flipped: stretched whole", Size(100, 50), true, 1, {0, 100}, {0, 50}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Takes out the sprite of the case before, so that one batch means one sprite.
        scene->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(solidTexture("nine", 10, 10));
        s->setCapInsets(2, 3, 4, 1);
        // With the anchor at the corner and the position at the origin, vertex positions equal the
        // cut lines in the node.
        s->setAnchorPoint(Vec2());
        s->setContentSize(c.size);
        // The flag is applied as a vertical flip. That swaps which edge has v 0 and which has v 1,
        // but the set of values stays the same.
        s->setFlippedY(c.rotatedOrFlipped);
        scene->addChild(s);
        frames(1);
        const auto& batches = recorder.lastFrame().batches;
        ASSERT_EQ(batches.size(), 1u) << c.what;
        SliceGrid g = gridOf(batches[0].vertices);
        EXPECT_EQ(g.quads, c.quads) << c.what;
        auto near = [&](const std::vector<float>& got, const std::vector<float>& want,
                        const char* axis) {
            // Stops this axis before the loop could index past the shorter list. It leaves just
            // the lambda, so the other axes are still compared.
            ASSERT_EQ(got.size(), want.size()) << c.what << " " << axis;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], want[i], 1e-5) << c.what << " " << axis << i;
        };
        near(g.x, c.x, "x");
        near(g.y, c.y, "y");
        near(g.u, c.u, "u");
        near(g.v, c.v, "v");
    }
}

TEST_F(CoreTest, ASlicedImageViewDrawsItsPictureAtItsOwnSizeAfterEveryChange) {
    platform_test::TempDir dir;
    std::vector<uint8_t> px(10 * 10 * 4, 255);
    const std::string file = dir.file("card9.png");
    ASSERT_TRUE(stbi_write_png(file.c_str(), 10, 10, 4, px.data(), 10 * 4));
    ImageView* v = ImageView::create(file, TextureType::File);
    ASSERT_NE(v, nullptr);
    v->setAnchorPoint(Vec2());
    // Caps of 4 on each side of a 10 pixel picture leave a middle of 2 pixels to stretch.
    v->setCapInsets(4, 4, 4, 4);
    v->setContentSize(Size(300, 200));
    scene->addChild(v);
    auto check = [&](const char* when, float w, float h) {
        frames(1);
        const auto& batches = recorder.lastFrame().batches;
        ASSERT_EQ(batches.size(), 1u) << when;
        SliceGrid g = gridOf(batches[0].vertices);
        EXPECT_EQ(g.quads, 9u) << when;
        // Exact comparison works here because the cut lines are small whole numbers, which float
        // holds without rounding.
        EXPECT_EQ(g.x, (std::vector<float>{0, 4, w - 4, w})) << when;
        EXPECT_EQ(g.y, (std::vector<float>{0, 4, h - 4, h})) << when;
    };
    check("sized", 300, 200);
    v->setContentSize(Size(120, 60));
    check("resized", 120, 60);
    // Loading the picture again must keep both the caps and the size set by hand, not fall back to
    // 10 x 10.
    v->loadTexture(file, TextureType::File);
    check("picture loaded again", 120, 60);
    // Now the view takes the picture's own size. The cuts fall at 4 and 10 - 4 = 6, so there are
    // still nine quads.
    v->ignoreContentAdaptWithSize(true);
    check("following its picture", 10, 10);
}

TEST_F(CoreTest, TexturesPremultiplyAndRefuseMismatchedPixels) {
    Texture* t = solidTexture("half", 1, 1, 128);
    ASSERT_NE(t, nullptr);
    // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128; alpha itself is not changed.
    EXPECT_EQ(t->getPixels(), (std::vector<uint8_t>{128, 0, 0, 128}));
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes and gets 3.
    EXPECT_EQ(Texture::createFromPixels(2, 2, std::vector<uint8_t>(3), "short"), nullptr);
    const unsigned char junk[] = "not a png";
    EXPECT_EQ(Texture::createFromMemory(junk, sizeof junk, "junk"), nullptr);
}

TEST_F(CoreTest, AtlasFramesLoadAndBadFramesAreSkipped) {
    platform_test::TempDir dir;
    std::vector<uint8_t> px(8 * 4 * 4, 255);
    ASSERT_TRUE(stbi_write_png(dir.file("sheet.png").c_str(), 8, 4, 4, px.data(), 8 * 4));
    // Wraps a frame's fields in the key and dict form of a property list, so that the entries
    // below can each break one rule.
    auto frame = [](const char* name, const char* body) {
        return std::string("<key>") + name + "</key><dict>" + body + "</dict>";
    };
    // Three of the seven frames are usable: plain, turned and real. The others lack a width, reach
    // x = 6 + 4 = 10 in a sheet 8 wide, write a number as 0x1, or have a negative width. One bad
    // entry must not cost the rest of the sheet.
    std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
        frame("plain.png",
              "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
              "<key>w</key><integer>4</integer><key>h</key><integer>2</integer>") +
        frame("turned.png",
              "<key>x</key><integer>4</integer><key>y</key><integer>0</integer>"
              "<key>w</key><integer>4</integer><key>h</key><integer>2</integer><key>rotated</"
              "key><true/>") +
        frame("no_width.png",
              "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
              "<key>h</key><integer>2</integer>") +
        frame("outside.png",
              "<key>x</key><integer>6</integer><key>y</key><integer>0</integer>"
              "<key>w</key><integer>4</integer><key>h</key><integer>2</integer>") +
        frame("real.png",
              "<key>x</key><real>0.0</real><key>y</key><real> 2 </real>"
              "<key>w</key><real>2.5</real><key>h</key><integer>2</integer>") +
        frame("junk.png",
              "<key>x</key><integer>0x1</integer><key>y</key><integer>0</integer>"
              "<key>w</key><integer>4</integer><key>h</key><integer>2</integer>") +
        frame("negative.png",
              "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
              "<key>w</key><integer>-4</integer><key>h</key><integer>2</integer>") +
        "</dict><key>metadata</key><dict><key>texture</key><string>sheet.png</string></dict></"
        "dict></plist>";
    std::ofstream(dir.file("sheet.plist")) << plist;

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The cache is shared by the whole process, so it is emptied first to make the count below
    // cover this sheet alone.
    cache->removeAllSpriteFrames();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dir.file("sheet.plist")));
    EXPECT_EQ(cache->size(), 3u);
    ASSERT_TRUE(cache->hasSpriteFrame("real.png"));
    // Real numbers keep their fraction, and blanks around a value are ignored: " 2 " reads as 2.
    EXPECT_EQ(cache->getSpriteFrameByName("real.png")->getRect(), Rect(0, 2, 2.5f, 2));
    EXPECT_FALSE(cache->hasSpriteFrame("outside.png"));
    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The size is that of the upright art, although the turned frame takes up 2 x 4 pixels in the
    // sheet.
    EXPECT_EQ(turned->getOriginalSize(), Size(4, 2));

    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getSpriteFrameName(), "turned.png");
    scene->addChild(s);
    frames(1);
    const auto& v = recorder.lastFrame().batches.at(0).vertices;
    // Stored turned clockwise in the 2x4 block at x 4..6: the art's bottom-left is that block's
    // top-left.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.f);
    // The block's right edge is 6 / 8 = 0.75 and its lower edge 4 / 4 = 1. The art's top-right
    // corner lands there after the clockwise turn.
    EXPECT_FLOAT_EQ(v[3].u, 0.75f);
    EXPECT_FLOAT_EQ(v[3].v, 1.f);

    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    s->setSpriteFrame("missing.png");  // an unknown name changes nothing
    EXPECT_EQ(s->getSpriteFrame(), turned);

    // A texture name that climbs out of the atlas folder is refused.
    std::string escaping = plist;
    // The 9 is the length of sheet.png, so the closing tag found with it stays in place and the
    // list remains well formed.
    escaping.replace(escaping.find("sheet.png</string>"), 9, "../x.png");
    EXPECT_FALSE(cache->addSpriteFramesWithData(escaping, dir.path() + "/"));
    // Cut off before its tags close, so the load as a whole must report failure.
    EXPECT_FALSE(cache->addSpriteFramesWithData("<plist><dict>", dir.path() + "/"));
    // Frames and textures sit in shared caches; clearing both keeps this sheet out of later tests.
    cache->removeAllSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

// Art only some screens show lives in sheets of its own: its frames are known from the start,
// but a sheet is opened only when one of its frames is first asked for, and a frame that does
// not fit its sheet, or a sheet that is missing or climbs out of the folder, gives no frame.
TEST_F(CoreTest, AFrameOfItsOwnSheetOpensTheSheetOnlyWhenFirstAskedFor) {
    platform_test::TempDir dir;
    std::vector<uint8_t> px(8 * 4 * 4, 255);
    ASSERT_TRUE(stbi_write_png(dir.file("main.png").c_str(), 8, 4, 4, px.data(), 8 * 4));
    ASSERT_TRUE(stbi_write_png(dir.file("more.png").c_str(), 8, 4, 4, px.data(), 8 * 4));
    auto frame = [](const char* name, int x, const char* sheet) {
        std::string body = "<key>x</key><integer>" + std::to_string(x) +
                           "</integer><key>y</key><integer>0</integer><key>w</key><integer>4"
                           "</integer><key>h</key><integer>2</integer>";
        // Without a sheet key the frame belongs to the texture named in the metadata.
        if (sheet) body += std::string("<key>sheet</key><string>") + sheet + "</string>";
        return std::string("<key>") + name + "</key><dict>" + body + "</dict>";
    };
    const std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
        frame("main.png", 0, nullptr) + frame("more_a.png", 0, "more.png") +
        frame("more_b.png", 4, "more.png") + frame("too_far.png", 6, "more.png") +
        frame("no_sheet.png", 0, "gone.png") + frame("climbs.png", 0, "../more.png") +
        "</dict><key>metadata</key><dict><key>texture</key><string>main.png</string></dict></"
        "dict></plist>";
    std::ofstream(dir.file("sheet.plist")) << plist;

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    cache->removeAllSpriteFrames();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dir.file("sheet.plist")));
    EXPECT_TRUE(cache->hasSpriteFrame("more_a.png"));
    // The path can be judged from the list alone, so this frame is refused at load. Bad bounds or
    // a missing file come to light later, when the sheet is opened.
    EXPECT_FALSE(cache->hasSpriteFrame("climbs.png"));
    // getTextureForKey looks a texture up without loading it, so the check does not itself open
    // the sheet.
    EXPECT_EQ(textures->getTextureForKey(dir.file("more.png")), nullptr) << "not opened yet";

    // This first request opens more.png, and the texture is then found under its full path.
    SpriteFrame* a = cache->getSpriteFrameByName("more_a.png");
    ASSERT_NE(a, nullptr);
    Texture* more = textures->getTextureForKey(dir.file("more.png"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(a->getTexture(), more);
    EXPECT_EQ(a->getRect(), Rect(0, 0, 4, 2));
    // The same pointer comes back, so the frame made by the first request is kept and not built
    // again.
    EXPECT_EQ(cache->getSpriteFrameByName("more_a.png"), a);  // opened once
    SpriteFrame* b = cache->getSpriteFrameByName("more_b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTexture(), more);  // the same sheet, not opened again
    // Frames from the main sheet keep their own texture even after another sheet has been opened.
    EXPECT_NE(cache->getSpriteFrameByName("main.png")->getTexture(), more);

    // The sheet is open by now and is 8 wide, while this frame would end at 6 + 4 = 10.
    EXPECT_EQ(cache->getSpriteFrameByName("too_far.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("no_sheet.png"), nullptr);
    EXPECT_FALSE(cache->hasSpriteFrame("no_sheet.png"));  // tried once, then no frame
    // Creating a sprite by name goes through the same cache, so frames from separate sheets need
    // no special handling by the caller.
    Sprite* s = Sprite::createWithSpriteFrameName("more_b.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    cache->removeAllSpriteFrames();
    textures->removeAllTextures();
}
