#pragma once
// A particle emitter (the file format is docs/particle-format.md): soft dots or a small image,
// born at a steady rate around the emitter, flying, turning, growing or shrinking and changing
// colour until they die. Used for glows, sparks and splinters. The simulation is plain CPU work
// on the game thread and draws one batch of quads, so it runs the same headless and in the
// window.
//
// Particles live in the emitter's parent space: once born they stay where they are when the
// emitter moves, and move with the parent. The random spread comes from a generator seeded
// per system, so a scripted run replays exactly.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace mv {

// Every setting of an emitter, with the defaults of the file format.
struct ParticleConfig {
    std::string texture;  // image file or atlas frame; "" for soft round dots
    int maxParticles = 100;
    float duration = -1.f;      // seconds of emission; -1 forever
    float emissionRate = -1.f;  // per second; below 0: maxParticles / lifespan
    float lifespan = 1.f, lifespanVariance = 0.f;
    float angle = 90.f, angleVariance = 0.f;  // degrees, 0 = right, 90 = up
    float speed = 100.f, speedVariance = 0.f;
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 20.f, startSizeVariance = 0.f;
    float endSize = 20.f, endSizeVariance = 0.f;  // endSize -1: keep the start size
    float startRotation = 0.f, startRotationVariance = 0.f;
    float endRotation = 0.f, endRotationVariance = 0.f;
    Color4F startColor{1.f, 1.f, 1.f, 1.f};
    Color4F startColorVariance{0.f, 0.f, 0.f, 0.f};
    Color4F finishColor{1.f, 1.f, 1.f, 0.f};
    Color4F finishColorVariance{0.f, 0.f, 0.f, 0.f};
    bool additive = false;

    static constexpr int kMostParticles = 10000;

    // The rate actually used (the default, or the one given).
    float effectiveEmissionRate() const;
};

// Reads an emitter property list. Unknown keys and values of the wrong type are ignored (the
// default stays); numbers out of range are clamped. False when the text is not a property list
// with a top-level dictionary; `config` is then left at its defaults.
bool parseParticleConfig(const std::string& plistText, ParticleConfig& config);

class ParticleSystem : public Node {
public:
    // From an emitter file through the search paths; null (and a log line) when it cannot be
    // read or is not an emitter file.
    static ParticleSystem* create(const std::string& plistPath);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    const char* kindName() const override { return "ParticleSystem"; }

    // Starts over: every particle dies and emission begins again (the duration restarts). Not
    // for every frame: a system reset each frame never shows anything.
    void resetSystem();
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    // Emitting (within its duration and not stopped).
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    // Removes itself from its parent once stopped and empty.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    const ParticleConfig& getConfig() const { return config_; }
    // Takes new settings; living particles keep what they were born with.
    void setConfig(const ParticleConfig& config);
    float getStartSize() const { return config_.startSize; }
    // The size particles are born with. With resizeLiving, the particles already alive change
    // at once in the same proportion (a flame that shrinks now, not one lifespan later).
    void setStartSize(float size, bool resizeLiving = false);
    void setEndSize(float size) { config_.endSize = size; }
    void setDuration(float seconds) { config_.duration = seconds; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    void setTotalParticles(int count);
    // The generator of the random spread (each system starts from a fixed seed).
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    // Draws the particles at a lower resolution: into a canvas of their own, `texelsPerPoint`
    // texels to a point of the parent's space, that covers `area` (in the parent's space, from
    // the emitter's position), then the canvas scaled up onto the screen in one quad. For a soft
    // glow of many large overlapping dots, whose blending would otherwise fill the same pixels
    // many times over: the dots then cost texelsPerPoint² of what they cost on the screen.
    // Particles outside the area are cut off. Soft dots (an emitter without art) are painted
    // into the canvas by the game itself, the same way the GPU would draw them; art goes
    // through a render target. False (and drawn as before) when the canvas cannot be made; a
    // scale of 0 goes back to drawing straight onto the screen.
    bool setCanvas(const Rect& area, float texelsPerPoint);
    Texture* getCanvas() const { return canvas_.get(); }
    // The canvas's area (from the emitter's position), and where the living particles reach in
    // the same terms, each as far as half its size around its centre (empty with none).
    const Rect& getCanvasArea() const { return canvasArea_; }
    Rect getParticleReach() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void onEnter() override;
    void onExit() override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config);

private:
    struct Particle {
        Vec2 position;  // parent space
        Vec2 velocity;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };
    void emitOne();
    float spread(float base, float variance);
    void chooseTexture();
    // One soft dot into canvasPixels_: centre in canvas texels (up from its bottom), radius too.
    void paintDot(const Vec2& centre, float radius, const Color4B& color);

    ParticleConfig config_;
    std::vector<Particle> particles_;
    RefPtr<Texture> texture_;
    Rect textureRect_;  // pixels, origin top-left
    bool textureRotated_ = false;
    std::minstd_rand random_{20161231u};
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    std::vector<QuadVertex> vertices_;   // reused every frame
    bool softDots_ = false;              // drawn with the soft round dot, not art
    RefPtr<Texture> canvas_;             // see setCanvas
    std::vector<uint8_t> canvasPixels_;  // soft dots are painted here, then swapped in
    Rect canvasArea_;
    float canvasScale_ = 0;
};

}  // namespace mv
