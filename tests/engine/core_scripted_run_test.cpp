// A scripted scene run with a fixed frame time, hashed at the end: any change in the order of
// updates, timers, actions, touches or drawing changes the hash.

#include <algorithm>

#include "core_fixture.h"
#include "engine/action/Actions.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Sprite.h"

using namespace mv;
using mvtest::CoreTest;

namespace {

// FNV-1a over bytes.
struct Hash {
    // The running state, and also the result: it is read directly at the end of the test, with no
    // closing step.
    uint64_t value = 1469598103934665603ull;
    // Each byte is mixed in before the multiply, so the same bytes in another order give another
    // value. The product wraps in 64 bits, which is well defined for an unsigned type.
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    // Takes the float's raw bytes, not a rounded value, so a difference in the last bit changes
    // the hash.
    void f(float x) { bytes(&x, sizeof x); }
    void i(int64_t x) { bytes(&x, sizeof x); }
    void s(const std::string& x) { bytes(x.data(), x.size()); }
};

class Mover : public Node {
public:
    static Mover* create(int index, std::vector<std::string>* journal) {
        auto* m = createWith(new Mover());
        m->index_ = index;
        m->journal_ = journal;
        return m;
    }
    void update(float dt) override {
        // The step ignores dt, so the path depends only on how many updates have run.
        setPositionY(getPositionY() - 7.5f);
        if (getPositionY() < 0.f) {
            journal_->push_back("recycle " + std::to_string(index_));
            // Adds the height instead of setting a fixed y, which keeps the overshoot. From y 100,
            // update 14 reaches -5 and wraps to 2203.
            setPositionY(getPositionY() + 2208.f);
        }
    }

private:
    int index_ = 0;
    std::vector<std::string>* journal_ = nullptr;
};

}  // namespace

TEST_F(CoreTest, ScriptedRunHashesTheSameEveryTime) {
    std::vector<uint8_t> px(16 * 16 * 4, 200);
    Texture* texture = Texture::createFromPixels(16, 16, px, "tile");
    scene->addChild(ColorLayer::create(Color4B(20, 30, 40, 255)), -1);

    std::vector<Node*> movers;
    for (int i = 0; i < 12; ++i) {
        Mover* m = Mover::create(i, &journal);
        m->setContentSize(Size(310, 552));
        // Four columns and three rows: mover 6 starts at x 620, y 652.
        m->setPosition(float(i % 4) * 310.f, float(i / 4) * 552.f + 100.f);
        m->scheduleUpdateWithPriority(i % 3);
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(155, 276);
        m->addChild(s);
        scene->addChild(m, i % 2);
        movers.push_back(m);
        auto* l = SingleTouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this, m, i](Touch* t, TouchEvent*) {
            Vec2 p = m->convertToNodeSpace(t->getLocation());
            // Declining here leaves the touch for the listeners behind this one. Only a hit is
            // claimed and swallowed.
            if (!Rect(Vec2(), m->getContentSize()).containsPoint(p)) return false;
            journal.push_back("hit " + std::to_string(i));
            m->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f),
                                          EaseOut::create(ScaleTo::create(0.2f, 1.f), 2.f)));
            return true;
        };
        director->getTouchDispatcher()->addListenerWithSceneGraphPriority(l, m);
    }
    movers[3]->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(0.3f, 80), FadeTo::create(0.3f, 255))));
    movers[5]->runAction(Sequence::create(DelayTime::create(2.f), RemoveSelf::create()));
    movers[7]->runAction(Blink::create(1.5f, 4));
    scene->schedule([this](float) { journal.push_back("second"); }, 1.f, "clock");

    Hash h;
    for (int frame = 0; frame < 300; ++frame) {
        // Twelve taps, at frames 0 to 275. Frame 50 taps (608, 134) with touch id 2.
        if (frame % 25 == 0) tap(float((frame * 37) % 1242), float((frame * 91) % 2208), frame % 3);
        frames(1);
        for (const auto& b : recorder.lastFrame().batches)
            for (const QuadVertex& v : b.vertices) {
                h.f(v.x);
                h.f(v.y);
                h.i(v.color.a);
            }
        // For the other geometry only the count goes into the hash, not its contents.
        h.i(int64_t(recorder.lastFrame().geometry.size()));
    }
    for (const std::string& line : journal) h.s(line);
    h.i(int64_t(scene->getChildrenCount()));

    EXPECT_EQ(scene->getChildrenCount(), 12u);  // 11 movers and the background
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "second"), 5);
    EXPECT_GE(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& l) { return l.rfind("hit", 0) == 0; }),
              3);
    // Any intended change to what is drawn or journalled needs a new number here. The looser
    // checks above help to tell such a change from a broken run.
    EXPECT_EQ(h.value, 2338893314902501791ull) << "journal size " << journal.size();
}
