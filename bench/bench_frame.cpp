// CPU cost of one headless frame: a few hundred sprites and nodes with running actions and
// updates, visited into render commands and recorded by the headless backend.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "engine/action/Actions.h"
#include "engine/backends/headless/HeadlessRenderer.h"
#include "engine/platform/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Moves by a fixed step each frame and ignores the delta time, so every tick changes the position
// of every holder and, through it, its sprite.
class Drifter : public mv::Node {
public:
    static Drifter* create() { return createWith(new Drifter()); }
    void update(float) override {
        float y = getPositionY() - 7.5f;
        // Wraps by adding the height, which keeps the overshoot: from 5, the step gives -2.5 and
        // the node reappears at 2205.5.
        setPositionY(y < 0.f ? y + 2208.f : y);
    }
};

void BM_HeadlessFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    mv::Director* director = mv::Director::getInstance();
    director->reset();
    mv::HeadlessRenderer recorder;
    director->setRenderBackend(&recorder);
    mv::Scene* scene = mv::Scene::create();
    director->runWithScene(scene);

    std::vector<uint8_t> px(32 * 32 * 4, 255);
    mv::Texture* atlas = mv::Texture::createFromPixels(32, 32, px, "atlas");
    mv::Texture* other = mv::Texture::createFromPixels(32, 32, px, "other");
    scene->addChild(mv::ColorLayer::create(mv::Color4B(10, 10, 10, 255)), -1);
    for (int i = 0; i < count; ++i) {
        Drifter* holder = Drifter::create();
        // Four columns (x 0 to 930) and 37 rows (y 0 to 2160), so all holders start within the
        // 2208 wrap height; larger counts overlap.
        holder->setPosition(float(i % 4) * 310.f, float(i % 37) * 60.f);
        holder->scheduleUpdate();
        // One sprite in ten takes the second texture, so the draws cannot all share one.
        mv::Sprite* s = mv::Sprite::createWithTexture(i % 10 == 0 ? other : atlas);
        s->setPosition(155.f, 30.f);
        holder->addChild(s);
        if (i % 2 == 0)
            s->runAction(mv::RepeatForever::create(mv::Sequence::create(
                mv::ScaleTo::create(0.3f, 1.2f), mv::ScaleTo::create(0.3f, 1.f))));
        // Independent of the scaling above: sprites whose index divides by 6 run both actions at
        // once.
        if (i % 3 == 0) s->runAction(mv::RepeatForever::create(mv::RotateBy::create(1.f, 90.f)));
        scene->addChild(holder, i % 3);
    }
    // One tick before the meter exists keeps first-frame work out of the allocation count.
    director->tick(1.f / 60.f);

    bench::AllocationMeter allocations;
    for (auto _ : state) {
        director->tick(1.f / 60.f);
        benchmark::DoNotOptimize(recorder.lastFrame().batches.size());
    }
    state.counters["allocs_per_frame"] = allocations.perIteration(state.iterations());
    // Batches and vertices describe the last tick alone, not a mean.
    state.counters["batches"] = double(director->getLastFrameStats().batches);
    state.counters["vertices"] = double(director->getLastFrameStats().vertices);
    director->reset();
    // The recorder is a local, so the director must let go of it before this function returns.
    director->setRenderBackend(nullptr);
}

}  // namespace

BENCHMARK(BM_HeadlessFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
