// What widgets show: the loading bar's share of its picture, a button's pictures stretched to
// its size and zoomed while pressed, an image stretched or following its picture, a panel's
// colour and gradient.

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RadialProgress.h"

#include <cmath>

namespace {

// A 1000 x 560 picture of the shipped art.
const char* const kPicture = "res/images/cloud.png";

// Makes the shipped resources the only search path, so kPicture is found there. FileUtils is one
// shared instance, so the former paths are saved before the change and put back in TearDown;
// otherwise later tests would search the wrong place.
class WidgetLookTest : public mvtest::CoreTest {
protected:
    void SetUp() override {
        mvtest::CoreTest::SetUp();
        mv::FileUtils& files = mv::FileUtils::getInstance();
        saved_ = files.getSearchPaths();
        files.setSearchPaths({MIRAVEL_RESOURCES_DIR});
    }
    void TearDown() override {
        mv::FileUtils::getInstance().setSearchPaths(saved_);
        mvtest::CoreTest::TearDown();
    }
    std::vector<std::string> saved_;
};

// The share is cut from the picture's texture rectangle. At 25 percent the width is 250, and a bar
// filling from the right starts at 1000 - 250 = 750. Percentages are clamped, so -5 behaves like 0
// and 250 like 100.
TEST_F(WidgetLookTest, LoadingBarShowsItsShareFromEitherEnd) {
    struct Case {
        float percent;
        mv::LoadingBarDirection direction;
        float width, x;
    };
    const Case cases[] = {
        {100, mv::LoadingBarDirection::Left, 1000, 0},
        {25, mv::LoadingBarDirection::Left, 250, 0},
        {25, mv::LoadingBarDirection::Right, 250, 750},
        {0, mv::LoadingBarDirection::Left, 0, 0},
        {-5, mv::LoadingBarDirection::Left, 0, 0},
        {250, mv::LoadingBarDirection::Right, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        mv::LoadingBar* bar = mv::LoadingBar::create(kPicture, mv::TextureType::File);
        ASSERT_NE(bar->getPicture(), nullptr);
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        EXPECT_EQ(bar->getContentSize(), mv::Size(1000, 560));  // the bar keeps its size
        const mv::Rect& r = bar->getPicture()->getTextureRect();
        EXPECT_FLOAT_EQ(r.size.width, c.width);
        EXPECT_FLOAT_EQ(r.origin.x, c.x);
    }
}

TEST_F(WidgetLookTest, ButtonStretchesItsPicturesAndZoomsThemWhilePressed) {
    mv::Button* b = mv::Button::create(kPicture, "", "", mv::TextureType::File);
    EXPECT_EQ(b->getContentSize(), mv::Size(1000, 560));
    b->setContentSize(mv::Size(500, 280));
    b->setTitleText("go");
    b->setPosition(621, 1104);
    scene->addChild(b);
    mv::Sprite* normal = nullptr;
    // The picture has no getter used here, so it is looked up among the children by type; the last
    // Sprite found is kept.
    for (mv::Node* c : b->getChildren())
        if (auto* s = dynamic_cast<mv::Sprite*>(c)) normal = s;
    ASSERT_NE(normal, nullptr);
    EXPECT_FLOAT_EQ(normal->getScaleX(), 0.5f);
    touch(mv::TouchPhase::Began, {{0, 621, 1104}});
    EXPECT_EQ(b->getShownPicture(), 1);
    EXPECT_TRUE(normal->isVisible());  // no pressed picture: the normal one stands in
    EXPECT_FLOAT_EQ(normal->getScaleX(), 0.5f * 1.1f);
    EXPECT_FLOAT_EQ(b->getTitleLabel()->getScale(), 1.1f);
    touch(mv::TouchPhase::Ended, {{0, 621, 1104}});
    EXPECT_FLOAT_EQ(normal->getScaleX(), 0.5f);
    // With the pressed action off, the same touch must leave the scale at 0.5.
    b->setPressedActionEnabled(false);
    touch(mv::TouchPhase::Began, {{0, 621, 1104}});
    EXPECT_FLOAT_EQ(normal->getScaleX(), 0.5f);
    touch(mv::TouchPhase::Ended, {{0, 621, 1104}});
}

// Giving a size stretches the picture to it, here 100 / 560 in height, and
// ignoreContentAdaptWithSize(true) drops that size for the picture's own. A file that cannot be
// found still yields a view, only without a picture, so callers must check getPicture for null.
TEST_F(WidgetLookTest, ImageFollowsItsPictureUntilGivenASize) {
    mv::ImageView* v = mv::ImageView::create(kPicture, mv::TextureType::File);
    EXPECT_EQ(v->getContentSize(), mv::Size(1000, 560));
    v->setContentSize(mv::Size(100, 100));
    EXPECT_FLOAT_EQ(v->getPicture()->getScaleY(), 100.f / 560.f);
    v->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(v->getContentSize(), mv::Size(1000, 560));
    mv::ImageView* missing = mv::ImageView::create("no_such.png", mv::TextureType::File);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getPicture(), nullptr);
}

// The recorder holds what the last frame drew, so each change needs a frame before it is checked.
// The opacity 102 becomes 102 / 255 = 0.4 in every vertex, whichever end of the gradient it
// belongs to.
TEST_F(WidgetLookTest, PanelDrawsItsColourOrGradient) {
    mv::Panel* p = mv::Panel::create();
    p->setContentSize(mv::Size(100, 200));
    scene->addChild(p);
    frames(1);
    EXPECT_TRUE(recorder.lastFrame().geometry.empty());  // no background: nothing drawn

    p->setBackGroundColorType(mv::PanelBackground::Gradient);
    p->setBackGroundColor(mv::Color3B(255, 0, 0), mv::Color3B(0, 0, 255));
    p->setBackGroundColorOpacity(102);
    frames(1);
    ASSERT_EQ(recorder.lastFrame().geometry.size(), 1u);
    const auto& v = recorder.lastFrame().geometry[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    for (const auto& vert : v) {
        // The panel stands at the origin and is 200 high, so its corners lie at y = 0 and y = 200
        // and 100 separates them.
        const bool top = vert.y > 100;
        EXPECT_FLOAT_EQ(vert.color.r, top ? 1.f : 0.f);  // the start colour at the top
        EXPECT_FLOAT_EQ(vert.color.b, top ? 0.f : 1.f);
        EXPECT_NEAR(vert.color.a, 0.4f, 1e-6);
    }
}

}  // namespace

namespace {

// Area of the triangles a radial progress drew (each quad: centre, edge, centre, edge).
float sweptArea(const mvtest::CoreTest&, const mv::HeadlessRenderer& r) {
    float area = 0;
    for (const auto& b : r.lastFrame().batches)
        for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
            // Entry i + 2 repeats the centre and is skipped. Half the cross product of the two
            // edges from the centre is the triangle's area, and fabs makes the winding direction
            // irrelevant.
            const auto &c = b.vertices[i], &p = b.vertices[i + 1], &q = b.vertices[i + 3];
            area += std::fabs((p.x - c.x) * (q.y - c.y) - (q.x - c.x) * (p.y - c.y)) / 2;
        }
    return area;
}

// At 12.5 percent the swept piece is a triangle of 280 by 280 / 2 = 39200, which is 0.07 of the
// 560000 in full. Shares are of area, not of angle, so only the quarter marks match the
// percentage. 150 is clamped to the full picture.
TEST_F(WidgetLookTest, RadialProgressSweepsClockwiseFromTwelve) {
    mv::Sprite* s = mv::Sprite::create(kPicture);
    ASSERT_NE(s, nullptr);
    mv::RadialProgress* p = mv::RadialProgress::create(s);
    p->setPosition(621, 1104);
    scene->addChild(p);
    const float full = 1000.f * 560.f;
    struct Case {
        float percent, share;
    };
    for (Case c :
         {Case{0, 0}, Case{12.5f, 0.07f} /* 45 degrees meet the top edge 280 right of the middle */,
          Case{25, 0.25f}, Case{50, 0.5f}, Case{100, 1}, Case{150, 1}}) {
        SCOPED_TRACE(c.percent);
        p->setPercentage(c.percent);
        frames(1);
        EXPECT_NEAR(sweptArea(*this, recorder) / full, c.share, 1e-3);
    }
    // A quarter covers the top-right quadrant only.
    p->setPercentage(25);
    frames(1);
    // The picture's centre is at (621, 1104), so no vertex may lie left of or below it; the 0.01
    // allows for float rounding.
    for (const auto& v : recorder.lastFrame().batches[0].vertices) {
        EXPECT_GE(v.x, 621 - 0.01f);
        EXPECT_GE(v.y, 1104 - 0.01f);
    }
}

}  // namespace
