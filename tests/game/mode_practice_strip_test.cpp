// Practice's strip of song steps: taps and a sliding finger pick the part to loop, and a song
// of thousands of steps (the player's own) still makes a strip of a few hundred cells.

#include "board_env.h"

#include "engine/scene/ColorLayer.h"
#include "modes/PracticeStrip.h"

using namespace board_test;

namespace {

class PracticeStripTest : public BoardTest {
protected:
    // A strip of `steps` steps on an empty scene; its picks go to `picks`.
    PracticeStrip* showStrip(int steps) {
        mv::Director* director = mv::Director::getInstance();
        director->reset();
        mv::Scene* scene = mv::Scene::create();
        director->runWithScene(scene);
        PracticeStrip* strip = PracticeStrip::create(
            steps, 0, 0,
            [this](int a, int b) {
                picks.push_back({a, b});
            },
            [](bool) {});
        scene->addChild(strip);
        frames(1);
        return strip;
    }
    // The world point over the middle of step s of a strip of n steps.
    static mv::Vec2 over(PracticeStrip* strip, int s, int n) {
        mv::Node* bar = strip->getChildByName("steps");
        const mv::Size size = bar->getContentSize();
        const float x = (static_cast<float>(s) - 0.5f) / static_cast<float>(n) * size.width;
        return bar->convertToWorldSpace(mv::Vec2(x, size.height / 2));
    }
    void finger(mv::TouchPhase phase, const mv::Vec2& p) {
        mv::TouchInput input;
        input.phase = phase;
        input.points.push_back({0, p.x, p.y});
        mv::Director::getInstance()->handleTouchInput(input);
    }

    std::vector<std::pair<int, int>> picks;
};

using Picks = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(PracticeStripTest, TwoTapsInEitherOrderOrASlidingFingerPickThePart) {
    const int n = 40;
    PracticeStrip* strip = showStrip(n);
    tapAt(over(strip, 30, n));
    EXPECT_EQ(strip->pendingFirst(), 30);
    tapAt(over(strip, 12, n));
    EXPECT_EQ(picks, (Picks{{12, 30}}));

    // Down on 5, over 9, lifted on 20.
    finger(mv::TouchPhase::Began, over(strip, 5, n));
    finger(mv::TouchPhase::Moved, over(strip, 9, n));
    finger(mv::TouchPhase::Moved, over(strip, 20, n));
    finger(mv::TouchPhase::Ended, over(strip, 20, n));
    EXPECT_EQ(picks, (Picks{{12, 30}, {5, 20}}));
    EXPECT_EQ(strip->pendingFirst(), 0);

    // Slid backwards, then lifted away from the strip: as for any button, the press is let go
    // and nothing is picked; the strip shows the part the board plays.
    finger(mv::TouchPhase::Began, over(strip, 25, n));
    finger(mv::TouchPhase::Moved, over(strip, 2, n));
    const mv::Vec2 below = over(strip, 2, n) - mv::Vec2(0.f, 400.f);
    finger(mv::TouchPhase::Moved, below);
    finger(mv::TouchPhase::Ended, below);
    EXPECT_EQ(picks, (Picks{{12, 30}, {5, 20}}));
    const auto* inPart =
        dynamic_cast<mv::ColorLayer*>(strip->getChildByName("steps")->getChildByName("step_20"));
    const auto* outOfPart =
        dynamic_cast<mv::ColorLayer*>(strip->getChildByName("steps")->getChildByName("step_2"));
    ASSERT_TRUE(inPart && outOfPart);
    EXPECT_NE(inPart->getColor(), outOfPart->getColor());
}

TEST_F(PracticeStripTest, ALongSongSharesItsStepsOutOverAFewHundredCells) {
    const struct {
        int steps;
        size_t cells;
    } cases[] = {{1, 1}, {128, 128}, {256, 256}, {257, 256}, {10000, 256}};
    for (const auto& c : cases) {
        picks.clear();
        PracticeStrip* strip = showStrip(c.steps);
        mv::Node* bar = strip->getChildByName("steps");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getChildren().size(), c.cells) << c.steps;
        EXPECT_NE(bar->getChildByName("step_1"), nullptr) << c.steps;
        // Every step can still be picked, the last one too.
        tapAt(over(strip, c.steps, c.steps));
        tapAt(over(strip, 1, c.steps));
        EXPECT_EQ(picks, (Picks{{1, c.steps}})) << c.steps;
    }
}
