// The real window: an OpenGL ES 2.0 context under Xvfb (or SDL's offscreen driver when there is
// no display), a tiny scene drawn through the GLES2 backend, and golden pixels read back from the
// saved frame. The window is 414 x 736, a third of the design size, so three design points make
// one pixel and lines placed at x.5 pixel centres land on exactly one column.

// Built only with the window backend.
#ifdef MIRAVEL_HAS_WINDOW

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/gles2/GlesRenderer.h"
#include "engine/event/Touch.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/event/TouchListener.h"
#include "engine/platform/Capture.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "window/WindowTestEnv.h"

#include <stb_image_write.h>

namespace {

using mvtest::Pixel;

const Pixel kBlue{0, 0, 255, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kWhite{255, 255, 255, 255};

// A rectangle drawn the way a tile draws itself: through the drawing facade, with the
// premultiplied blend, a filled strip and then an outline as a line loop or as separate lines.
class FacadeRect : public mv::Node {
public:
    static FacadeRect* create(float w, float h, mv::Color4F fill, mv::Primitive outline) {
        auto* n = new FacadeRect();
        n->w_ = w;
        n->h_ = h;
        n->fill_ = fill;
        n->outline_ = outline;
        return createWith(n);
    }
    void draw(mv::Renderer& renderer, const mv::AffineTransform& transform) override {
        renderer.addCustom(
            getGlobalZOrder(), transform, [this](mv::DrawFacade& f, const mv::AffineTransform& mv) {
                const float fillXY[] = {0, 0, 0, h_, w_, 0, w_, h_};
                const float lineXY[] = {0, 0, 0, h_, w_, h_, w_, 0};
                float fillRGBA[16], lineRGBA[16];
                for (int i = 0; i < 4; ++i) {
                    const float fc[] = {fill_.r, fill_.g, fill_.b, fill_.a};
                    for (int k = 0; k < 4; ++k) {
                        fillRGBA[i * 4 + k] = fc[k];
                        lineRGBA[i * 4 + k] = 1.f;
                    }
                }
                f.usePositionColorProgram(mv);
                f.setBlendFunc(mv::BlendFactor::One, mv::BlendFactor::OneMinusSrcAlpha);
                f.setPositionArray(fillXY);
                f.setColorArray(fillRGBA);
                f.drawArrays(mv::Primitive::TriangleStrip, 0, 4);
                f.setLineWidth(1.f);
                f.setPositionArray(lineXY);
                f.setColorArray(lineRGBA);
                f.drawArrays(outline_, 0, 4);
            });
    }

private:
    float w_ = 0, h_ = 0;
    mv::Color4F fill_;
    mv::Primitive outline_ = mv::Primitive::LineLoop;
};

mv::Texture* solidTexture(int w, int h, Pixel p) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    return mv::Texture::createFromPixels(w, h, std::move(rgba), "solid");
}

class GlWindow : public mvtest::WindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(414, 736)); }
};

TEST_F(GlWindow, ColourLayerSpriteAndFacadeOutlineLandOnTheirPixels) {
    scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
    mv::Sprite* sprite = mv::Sprite::createWithTexture(solidTexture(2, 2, kRed));
    sprite->setScale(100.f);  // 200 x 200 points around its centre
    sprite->setPosition(900, 1700);
    scene_->addChild(sprite);
    // Outline corners on pixel centres: x 301.5 / 901.5, y 601.5 / 1201.5.
    FacadeRect* box = FacadeRect::create(600, 600, {0, 0, 0, 0}, mv::Primitive::LineLoop);
    box->setPosition(301.5f, 601.5f);
    scene_->addChild(box);
    // The error colour of a tile, (1, 0, 0, 0.6) blended ONE / ONE_MINUS_SRC_ALPHA over blue.
    FacadeRect* error = FacadeRect::create(300, 300, {1, 0, 0, 0.6f}, mv::Primitive::Lines);
    error->setPosition(301.5f, 1501.5f);
    scene_->addChild(error);

    const mvtest::PngImage image = frame();
    ASSERT_EQ(image.width, 414);
    ASSERT_EQ(image.height, 736);
    expectPixels(image, {
                            {"background, bottom-left corner", 1, 1, kBlue},
                            {"background, top-right corner", 1240, 2206, kBlue},
                            {"sprite centre", 900, 1700, kRed},
                            {"sprite, just inside its right edge", 995, 1700, kRed},
                            {"beside the sprite", 1010, 1700, kBlue},
                            {"outline, left edge", 301.5f, 900, kWhite},
                            {"outline, right edge", 901.5f, 900, kWhite},
                            {"outline, top edge", 600, 1201.5f, kWhite},
                            {"outline, bottom edge", 600, 601.5f, kWhite},
                            {"inside the outline (a transparent fill)", 600, 900, kBlue},
                            {"premultiplied error fill", 450, 1650, Pixel{255, 0, 102, 255}},
                            {"separate lines: left edge", 301.5f, 1650, kWhite},
                            {"separate lines: right edge", 601.5f, 1650, kWhite},
                        });
    // Where the loop's top and bottom edges would be, separate lines leave nothing white.
    EXPECT_FALSE(mvtest::near(image.atDesign(450, 1801.5f), kWhite)) << "separate lines: top";
    EXPECT_FALSE(mvtest::near(image.atDesign(450, 1501.5f), kWhite)) << "separate lines: bottom";
}

// Quads with no texture, in one vertex colour: they sample the renderer's white texture.
class PlainQuad : public mv::Node {
public:
    static PlainQuad* create(float x, float y, float size, mv::Color4B colour) {
        auto* n = new PlainQuad();
        const float xs[4] = {x, x, x + size, x + size}, ys[4] = {y, y + size, y, y + size};
        for (int i = 0; i < 4; ++i) {
            n->quad_[i].x = xs[i];
            n->quad_[i].y = ys[i];
            n->quad_[i].color = colour;
        }
        return createWith(n);
    }
    void draw(mv::Renderer& renderer, const mv::AffineTransform&) override {
        renderer.addQuads(getGlobalZOrder(), nullptr, mv::BlendFunc::PREMULTIPLIED, quad_, 1);
    }

private:
    mv::QuadVertex quad_[4];
};

// The game's window starts its renderer on a thread of its own while the first screen is built:
// the game thread holds no context until the first frame takes it back, and that frame is the
// picture a renderer started in open() draws, pixel for pixel (its warm-up draws leave nothing
// behind: no pixel, no blend, texture or program state).
TEST_F(GlWindow, ARendererStartedAsideDrawsTheSamePictureAsOneStartedInOpen) {
    auto build = [this] {
        scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
        mv::Sprite* sprite = mv::Sprite::createWithTexture(solidTexture(2, 2, kRed));
        sprite->setScale(100.f);
        sprite->setPosition(900, 1700);
        scene_->addChild(sprite);
        mv::Sprite* faint = mv::Sprite::createWithTexture(solidTexture(2, 2, kWhite));
        faint->setScale(100.f);
        faint->setOpacity(128);
        faint->setPosition(300, 300);
        scene_->addChild(faint);
        FacadeRect* error = FacadeRect::create(300, 300, {1, 0, 0, 0.6f}, mv::Primitive::Lines);
        error->setPosition(301.5f, 1501.5f);
        scene_->addChild(error);
        scene_->addChild(PlainQuad::create(600, 150, 300, mv::Color4B(0, 255, 0, 255)));
    };
    build();
    const mvtest::PngImage inOpen = frame();
    mv::Director::getInstance()->reset();
    window_.close();

    ASSERT_NO_FATAL_FAILURE(openWindow(414, 736, /*rendererAside=*/true));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    build();
    const mvtest::PngImage aside = frame();
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(window_.rendererReady());
    ASSERT_EQ(aside.width, inOpen.width);
    ASSERT_EQ(aside.height, inOpen.height);
    EXPECT_TRUE(aside.rgba == inOpen.rgba);
    expectPixels(aside, {{"sprite centre", 900, 1700, kRed},
                         {"premultiplied error fill", 450, 1650, Pixel{255, 0, 102, 255}},
                         {"a quad with no texture", 750, 300, kGreen}});
}

TEST_F(GlWindow, ChangedTexturePixelsReachTheScreenOnTheNextFrame) {
    mv::Texture* texture = solidTexture(2, 2, kRed);
    mv::Sprite* sprite = mv::Sprite::createWithTexture(texture);
    sprite->setScale(200.f);
    sprite->setPosition(621, 1104);
    scene_->addChild(sprite);
    expectPixels(frame(), {{"first upload", 621, 1104, kRed}});
    // What a glyph atlas does when a new character is rasterised.
    texture->updatePixels(2, 2, std::vector<uint8_t>(16, 0));
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255,
                                      0, 255, 0, 255, 0, 255, 0, 255};
        texture->updatePixels(2, 2, std::move(green));
    }
    expectPixels(frame(), {{"after the update", 621, 1104, kGreen}});
}

// An image file whose rows are each one colour is kept by GL as one column; on screen it is the
// same, pixel for pixel, as the same picture made in memory, which is uploaded whole.
TEST_F(GlWindow, AnImageOfUniformRowsKeptAsOneColumnDrawsTheSamePixels) {
    // A vertical gradient, 64 x 128, as an image file and as pixels made in memory (a texture
    // made from pixels is always uploaded whole).
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x)
            rgba.insert(rgba.end(), {uint8_t(y * 2), uint8_t(255 - y), uint8_t(60 + y), 255});
    const std::string png = dir_ + "/gradient.png";
    files_.push_back(png);
    ASSERT_TRUE(stbi_write_png(png.c_str(), 64, 128, 4, rgba.data(), 64 * 4));
    mv::Texture* fromFile = mv::Texture::createFromFile(png);
    ASSERT_TRUE(fromFile);
    mv::Texture* made = mv::Texture::createFromPixels(64, 128, rgba, "gradient");
    // Left half: from the file; right half: made in memory.
    scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
    for (int side = 0; side < 2; ++side) {
        mv::Sprite* s = mv::Sprite::createWithTexture(side == 0 ? fromFile : made);
        s->setScale(9.3f);  // not a whole number of pixels per texel
        s->setPosition(311 + side * 621, 1104);
        scene_->addChild(s);
    }
    const mvtest::PngImage image = frame();
    int differing = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width / 2; ++x)
            if (!(image.at(x, y) == image.at(x + image.width / 2, y))) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(image.at(image.width / 4, image.height / 2) == (Pixel{0, 0, 255, 255}));  // drawn
}

TEST_F(GlWindow, RenderTextureKeepsItsPictureUprightAndShowsItWhereTheNodeIs) {
    scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
    mv::RenderTexture* canvas = mv::RenderTexture::create(300, 300);
    ASSERT_NE(canvas, nullptr);
    canvas->setPosition(300, 600);
    // Red below, green above, inside the texture.
    canvas->addChild(mv::ColorLayer::create(mv::Color4B(255, 0, 0, 255), 300, 150));
    mv::ColorLayer* top = mv::ColorLayer::create(mv::Color4B(0, 255, 0, 255), 300, 150);
    top->setPosition(0, 150);
    canvas->addChild(top);
    // Beyond the texture's edge: clipped away, not drawn on the screen.
    mv::ColorLayer* outside = mv::ColorLayer::create(mv::Color4B(255, 255, 255, 255), 300, 300);
    outside->setPosition(400, 0);
    canvas->addChild(outside);
    scene_->addChild(canvas);

    const mvtest::PngImage image = frame();
    expectPixels(image, {
                            {"lower half of the texture", 450, 650, kRed},
                            {"upper half of the texture", 450, 850, kGreen},
                            {"left of the texture", 250, 700, kBlue},
                            {"child beyond the texture's edge", 800, 700, kBlue},
                        });
}

// A glyph page lives only in GL: new glyphs go there as their rectangles, and a renderer that
// has none of it (a new GL context) has the page rasterised again from the fonts. Text looks the
// same either way, and glyphs added under one renderer reach the other.
TEST_F(GlWindow, TextDrawsTheSameWhenItsGlyphPageIsRasterisedAgainForANewRenderer) {
    scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
    mv::Label* label = mv::Label::createWithTTF(
        "Glyphs 0123", MIRAVEL_RESOURCES_DIR "/res/fonts/SourceHanSansCN-Bold.ttf", 120);
    ASSERT_TRUE(label && label->hasFont());
    label->setPosition(621, 1104);
    scene_->addChild(label);
    mv::Director* director = mv::Director::getInstance();
    // One frame drawn by renderer r, read back from the drawable.
    auto drawWith = [&](mv::sdl::GlesRenderer* r) {
        director->setRenderBackend(r);
        director->tick(1.f / 60.f);
        mv::Image image;
        EXPECT_TRUE(r->readFrame(image));
        return image.rgba;
    };
    auto whiteIn = [](const std::vector<uint8_t>& rgba) {
        int white = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) white += rgba[i] > 200 && rgba[i + 1] > 200;
        return white;
    };
    mv::sdl::GlesRenderer* own = window_.renderer();
    const std::vector<uint8_t> first = drawWith(own);
    ASSERT_GT(whiteIn(first), 500) << "the text is on screen";
    {
        mv::sdl::GlesRenderer fresh;
        ASSERT_TRUE(fresh.init());
        fresh.setDrawableSize(own->drawableWidth(), own->drawableHeight());
        EXPECT_EQ(drawWith(&fresh), first) << "the page drawn again from the fonts";
        label->setString("Glyphs 0123 xyzQ");  // new glyphs, sent to this renderer alone
        const std::vector<uint8_t> added = drawWith(&fresh);
        EXPECT_GT(whiteIn(added), whiteIn(first));
        EXPECT_EQ(drawWith(own), added) << "the first renderer has the new glyphs too";
        EXPECT_EQ(drawWith(&fresh), added);
        director->setRenderBackend(own);
    }
    label->setString("Glyphs 0123");
    EXPECT_EQ(drawWith(own), first);
}

TEST_F(GlWindow, AfterAResizeTheWholeDesignAreaFillsTheNewDrawable) {
    scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255)));
    mv::ColorLayer* corner = mv::ColorLayer::create(mv::Color4B(255, 0, 0, 255), 621, 1104);
    corner->setPosition(621, 1104);  // the top-right quarter
    scene_->addChild(corner);
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    SDL_SetWindowSize(sdlWindow, 207, 368);
    window_.pumpEvents();
    ASSERT_EQ(window_.drawableSize().width, 207);
    const mvtest::PngImage image = frame();
    ASSERT_EQ(image.width, 207);
    ASSERT_EQ(image.height, 368);
    expectPixels(image, {
                            {"top-right quarter", 900, 1600, kRed},
                            {"its far corner", 1240, 2206, kRed},
                            {"bottom-left quarter", 300, 500, kBlue},
                            {"top-left quarter", 300, 1600, kBlue},
                        });
}

// Without a window manager nothing answers a resize, and none is waited for: every size, one
// after another, shows the design area whole at one scale, and a background fills the rest of
// the window instead of black bars.
TEST_F(GlWindow, EveryResizeKeepsTheDesignAreaWholeAndTheBackgroundFillsTheRest) {
    mv::ColorLayer* background = mv::ColorLayer::create(mv::Color4B(0, 0, 255, 255));
    background->setFillsView(true);
    scene_->addChild(background);
    mv::ColorLayer* corner = mv::ColorLayer::create(mv::Color4B(255, 0, 0, 255), 621, 1104);
    corner->setPosition(621, 1104);  // the top-right quarter of the design area
    scene_->addChild(corner);
    const struct {
        int width, height;
        int redLeft, redRight, redTop, redBottom;  // the quarter's pixel edges
    } sizes[] = {
        {300, 368, 150, 253, 0, 184},   // wider: the quarter is 103 px wide, as in 207 x 368
        {207, 500, 103, 207, 66, 250},  // taller: 66 px of view above the design area
        {400, 368, 200, 303, 0, 184},
        {207, 368, 103, 207, 0, 184},  // 9:16 again: exactly the design area
    };
    for (const auto& z : sizes) {
        SCOPED_TRACE(std::to_string(z.width) + "x" + std::to_string(z.height));
        window_.resize({z.width, z.height});
        ASSERT_EQ(window_.drawableSize().width, z.width);
        ASSERT_EQ(window_.drawableSize().height, z.height);
        const mv::Vec2 scale = mv::Director::getInstance()->getViewScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        const mvtest::PngImage image = frame();
        ASSERT_EQ(image.width, z.width);
        ASSERT_EQ(image.height, z.height);
        const int midY = (z.redTop + z.redBottom) / 2, midX = (z.redLeft + z.redRight) / 2;
        EXPECT_TRUE(near(image.at(midX, midY), kRed));
        EXPECT_TRUE(near(image.at(z.redLeft + 2, midY), kRed));
        EXPECT_TRUE(near(image.at(z.redRight - 3, midY), kRed));
        EXPECT_TRUE(near(image.at(z.redLeft - 3, midY), kBlue));
        if (z.redRight + 3 < z.width) {
            EXPECT_TRUE(near(image.at(z.redRight + 3, midY), kBlue));
        }
        if (z.redTop > 3) {
            EXPECT_TRUE(near(image.at(midX, z.redTop - 3), kBlue));
        }
        // The corners away from the red quarter are the background, none is black; so is the
        // top-right one where the view reaches past the design area.
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{0, z.height - 1}, std::pair{z.width - 1, z.height - 1}}) {
            EXPECT_TRUE(near(image.at(x, y), kBlue)) << x << "," << y;
        }
        if (z.redRight + 3 < z.width || z.redTop > 3) {
            EXPECT_TRUE(near(image.at(z.width - 1, 0), kBlue));
        }
    }
}

TEST_F(GlWindow, AClickAndAFingerReachTheDirectorAsTouchesAtDesignPoints) {
    struct Heard {
        int id;
        float x, y;
    };
    std::vector<Heard> began;
    mv::SingleTouchListener* listener = mv::SingleTouchListener::create();
    listener->onTouchBegan = [&](mv::Touch* t, mv::TouchEvent*) {
        began.push_back({t->getId(), t->getLocation().x, t->getLocation().y});
        return true;
    };
    mv::Director::getInstance()->getTouchDispatcher()->addListenerWithFixedPriority(listener, -1);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = 207;  // the middle of the 414-wide window
    click.button.y = 184;  // a quarter down
    SDL_PushEvent(&click);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 7;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    SDL_PushEvent(&finger);
    // Delivered while events are handled, before any frame runs.
    window_.pumpEvents();

    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0].id, 0);
    EXPECT_FLOAT_EQ(began[0].x, 621.f);
    EXPECT_FLOAT_EQ(began[0].y, 1656.f);
    EXPECT_EQ(began[1].id, 1);
    EXPECT_FLOAT_EQ(began[1].x, 310.5f);
    EXPECT_FLOAT_EQ(began[1].y, 552.f);
    mv::Director::getInstance()->getTouchDispatcher()->removeListener(listener);
}

TEST_F(GlWindow, ScreenCaptureWritesIntoTheWritableDirectory) {
    scene_->addChild(mv::ColorLayer::create(mv::Color4B(0, 255, 0, 255)));
    const std::string oldWritable = mv::FileUtils::getInstance().getWritablePath();
    ASSERT_TRUE(mv::FileUtils::getInstance().setWritablePath(dir_));
    std::string written;
    bool success = false;
    mv::capture::captureScreen("screenshot.png", [&](bool ok, const std::string& path) {
        success = ok;
        written = path;
    });
    EXPECT_EQ(mv::capture::pendingCount(), 1u);  // nothing until a frame is drawn
    window_.stepFrame(1.f / 60.f);
    files_.push_back(written);
    EXPECT_TRUE(success);
    EXPECT_EQ(written, dir_ + "/screenshot.png");
    mvtest::PngImage image;
    ASSERT_TRUE(mvtest::loadPng(written, image));
    expectPixels(image, {{"the frame itself", 621, 1104, kGreen}});
    if (!oldWritable.empty()) mv::FileUtils::getInstance().setWritablePath(oldWritable);
}

TEST_F(GlWindow, ACaptureThatCannotBeWrittenReportsFailureAndLeavesNothingBehind) {
    const std::string path = dir_ + "/missing/screenshot.png";
    int calls = 0;
    bool success = true;
    mv::capture::saveNextFrame(path, [&](bool ok, const std::string&) {
        ++calls;
        success = ok;
    });
    window_.stepFrame(1.f / 60.f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    EXPECT_NE(access((path + ".part").c_str(), F_OK), 0);
    EXPECT_EQ(mv::capture::pendingCount(), 0u);
}

// Headless there is no frame to read: the request fails (on the next frame, as it would have
// succeeded) and no file appears.
TEST(Capture, WithoutAWindowARequestFailsAndWritesNothing) {
    ASSERT_FALSE(mv::capture::hasFrameSource());
    const std::string path = "/tmp/mv_capture_headless_" + std::to_string(getpid()) + ".png";
    int calls = 0;
    bool success = true;
    mv::capture::saveNextFrame(path, [&](bool ok, const std::string&) {
        ++calls;
        success = ok;
    });
    EXPECT_EQ(calls, 0);
    mv::Director::getInstance()->tick(1.f / 60.f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    mv::Director::getInstance()->reset();
}

}  // namespace

#endif  // MIRAVEL_HAS_WINDOW
