// What a frame of the board costs the CPU in the real window, drawn by software GL (llvmpipe
// under Xvfb): 28 self-drawing tiles, a few hundred sprites, a label, a particle system and the
// background layer, ticked, rendered through the GLES2 backend and shown. Needs a display (or
// SDL_VIDEODRIVER=offscreen); without one the benchmark is skipped.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#ifdef MIRAVEL_HAS_WINDOW

#include <cstdlib>
#include <vector>

#include "board/BlockSprite.h"
#include "engine/backends/gles2/GlesRenderer.h"
#include "engine/backends/sdl/WindowFrontEnd.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

namespace {

mv::Texture* checker(int size) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t v = ((x / 4 + y / 4) % 2) ? 255 : 96;
            rgba.insert(rgba.end(), {v, v, v, 200});
        }
    return mv::Texture::createFromPixels(size, size, std::move(rgba), "bench-checker");
}

// The standard board: 4 columns by 7 rows of 310.5 x 552 tiles, one dark tile a row.
void addBoard(mv::Scene* scene) {
    const mv::Size tile(1242.f / 4, 2208.f / 4);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool dark = col == row % 4;
            const mv::Color4F color =
                dark ? mv::Color4F(0.1f, 0.1f, 0.1f, 1) : mv::Color4F(1, 1, 1, 1);
            BlockSprite* t = BlockSprite::createWithColor(dark, color, tile);
            t->setPosition(col * tile.width, (row - 1) * tile.height);
            scene->addChild(t);
        }
}

void BM_WindowFrame_Board(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    mv::setLogEcho(false);
    mv::sdl::WindowFrontEnd window;
    mv::sdl::WindowConfig config;
    config.size = {414, 736};
    config.vsync = false;
    config.hidden = true;
    if (!window.open(config)) {
        mv::setLogEcho(true);
        state.SkipWithError("no display for a window (run under xvfb-run)");
        return;
    }
    mv::Director* director = mv::Director::getInstance();
    mv::Scene* scene = mv::Scene::create();
    scene->addChild(mv::ColorLayer::create(mv::Color4B(30, 30, 60, 255)));
    // Two textures, interleaved in runs, so batching has work to do.
    mv::Texture* a = checker(32);
    mv::Texture* b = checker(16);
    for (int i = 0; i < sprites; ++i) {
        mv::Sprite* s = mv::Sprite::createWithTexture((i / 50) % 2 ? b : a);
        s->setPosition(40.f + (i * 37) % 1160, 60.f + (i * 53) % 2100);
        s->setRotation(static_cast<float>(i % 360));
        scene->addChild(s);
    }
    addBoard(scene);
    if (mv::ParticleSystem* ps = mv::ParticleSystem::createWithConfig(mv::ParticleConfig())) {
        ps->setPosition(300, 600);
        scene->addChild(ps);
    }
    if (mv::Label* label = mv::Label::createWithTTF(
            "Score 1234", MIRAVEL_RESOURCES_DIR "/res/fonts/SourceHanSansCN-Bold.ttf", 80)) {
        label->setPosition(621, 2000);
        scene->addChild(label);
    }
    director->runWithScene(scene);
    for (int i = 0; i < 30; ++i) window.stepFrame(1.f / 60.f);  // textures uploaded, particles up

    bench::AllocationMeter allocations;
    for (auto _ : state) window.stepFrame(1.f / 60.f);
    state.counters["allocs_per_frame"] = allocations.perIteration(state.iterations());

    state.counters["gl_draws"] = window.renderer()->drawCallsThisFrame();
    state.counters["batches"] = director->getLastFrameStats().batches;
    state.SetItemsProcessed(state.iterations());
    director->reset();
    window.close();
    mv::setLogEcho(true);
}
// CPU of the game thread alone (our work and the GL driver's front end), then of the whole
// process (llvmpipe rasterises on worker threads).
BENCHMARK(BM_WindowFrame_Board)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowFrame_Board)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

#endif  // MIRAVEL_HAS_WINDOW
