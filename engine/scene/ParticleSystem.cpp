#include "engine/scene/ParticleSystem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace mv {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kDotTextureKey = "mv:particle-dot";
// Files are small; anything larger is not an emitter.
constexpr size_t kLargestFile = 1u << 20;

// The soft dot's opacity at distance d from its centre (its rim at 1), as its texture holds it.
uint8_t dotAlpha(float d) {
    const float s = 1.f - std::min(1.f, d);
    const float a = s * s * (3.f - 2.f * s);  // smooth edge
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
}

// The same opacity by the square of the distance, in steps fine enough that neighbouring steps
// differ by at most a level or two (the dot falls off slowest at its heart and its rim).
constexpr int kDotSteps = 2048;
const std::vector<uint8_t>& dotAlphaBySquare() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kDotSteps + 1);
        for (int i = 0; i <= kDotSteps; ++i)
            t[size_t(i)] = dotAlpha(std::sqrt(float(i) / kDotSteps));
        return t;
    }();
    return table;
}

// A soft round dot, white with alpha falling off towards the rim, for emitters without art.
Texture* dotTexture() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture* t = cache->getTextureForKey(kDotTextureKey)) return t;
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f) / kSize * 2.f - 1.f, dy = (y + 0.5f) / kSize * 2.f - 1.f;
            rgba[(y * kSize + x) * 4 + 3] = dotAlpha(std::sqrt(dx * dx + dy * dy));
        }
    }
    Texture* t = Texture::createFromPixels(kSize, kSize, std::move(rgba), kDotTextureKey);
    if (!t) return nullptr;
    cache->addTexture(kDotTextureKey, t);
    return t;
}

// NaN and infinities give the fallback. The clamp works on the double, before narrowing, so 1e300
// becomes 1e6 and never reaches the float conversion out of range.
float finiteOr(double value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    // Beyond this nothing on a screen of 2208 points means anything; it also keeps sums finite.
    return static_cast<float>(std::clamp(value, -1.0e6, 1.0e6));
}

// One value of the dictionary; kind tells which of the other fields was filled, and the rest keep
// their defaults.
struct PlistValue {
    enum Kind { Number, String, Bool } kind = Number;
    double number = 0;
    std::string text;
    bool flag = false;
};

// Reads one flat dictionary by pairing each key element with the value element after it. Returns
// false when the XML does not parse or holds no dict; an empty dict is a success with nothing in
// out.
bool readDict(const std::string& text, std::map<std::string, PlistValue>& out) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return false;
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) return false;
    std::string key;
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
        const std::string name = n.name();
        if (name == "key") {
            key = n.text().get();
            continue;
        }
        // A value with no key waiting for it is passed over.
        if (key.empty()) continue;
        PlistValue v;
        if (name == "real" || name == "integer") {
            char* end = nullptr;
            const char* s = n.text().get();
            v.number = std::strtod(s, &end);
            // strtod leaves end at the start when it finds no number at all, and the entry is then
            // dropped. Trailing text is tolerated: "12abc" reads as 12.
            if (end == s) {
                key.clear();
                continue;
            }
        } else if (name == "string") {
            v.kind = PlistValue::String;
            v.text = n.text().get();
        } else if (name == "true" || name == "false") {
            v.kind = PlistValue::Bool;
            v.flag = name == "true";
        } else {
            // Nested dictionaries, arrays and other kinds are skipped together with their key;
            // otherwise the key would attach itself to the next value.
            key.clear();
            continue;
        }
        // A repeated key overwrites the earlier one, so the last wins.
        out[key] = v;
        key.clear();
    }
    return true;
}

}  // namespace

// A negative emissionRate asks for a rate that just keeps the system full: 100 particles living 2
// seconds give 50 births a second. A lifespan of 0 yields 0 instead of a division by zero.
float ParticleConfig::effectiveEmissionRate() const {
    if (emissionRate >= 0) return emissionRate;
    return lifespan > 0 ? maxParticles / lifespan : 0.f;
}

// Starts from the defaults, so config is overwritten even when parsing fails. A key that is absent
// or of the wrong kind leaves its default in place.
bool parseParticleConfig(const std::string& plistText, ParticleConfig& config) {
    config = ParticleConfig();
    std::map<std::string, PlistValue> values;
    if (!readDict(plistText, values)) return false;
    auto number = [&](const char* key, float& field) {
        auto it = values.find(key);
        if (it != values.end() && it->second.kind == PlistValue::Number)
            field = finiteOr(it->second.number, field);
    };
    auto color = [&](const char* prefix, Color4F& c) {
        const std::string p = prefix;
        number((p + "Red").c_str(), c.r);
        number((p + "Green").c_str(), c.g);
        number((p + "Blue").c_str(), c.b);
        number((p + "Alpha").c_str(), c.a);
    };
    if (auto it = values.find("texture");
        it != values.end() && it->second.kind == PlistValue::String)
        config.texture = it->second.text;
    // Goes through a float so the shared number helper applies, and is clamped before the cast to
    // int, which drops any fraction.
    float maxParticles = static_cast<float>(config.maxParticles);
    number("maxParticles", maxParticles);
    config.maxParticles = static_cast<int>(
        std::clamp(maxParticles, 0.f, static_cast<float>(ParticleConfig::kMostParticles)));
    number("duration", config.duration);
    number("emissionRate", config.emissionRate);
    number("lifespan", config.lifespan);
    number("lifespanVariance", config.lifespanVariance);
    number("angle", config.angle);
    number("angleVariance", config.angleVariance);
    number("speed", config.speed);
    number("speedVariance", config.speedVariance);
    number("gravityX", config.gravity.x);
    number("gravityY", config.gravity.y);
    number("positionVarianceX", config.positionVariance.x);
    number("positionVarianceY", config.positionVariance.y);
    number("startSize", config.startSize);
    number("startSizeVariance", config.startSizeVariance);
    number("endSize", config.endSize);
    number("endSizeVariance", config.endSizeVariance);
    number("startRotation", config.startRotation);
    number("startRotationVariance", config.startRotationVariance);
    number("endRotation", config.endRotation);
    number("endRotationVariance", config.endRotationVariance);
    color("startColor", config.startColor);
    color("startColorVariance", config.startColorVariance);
    color("finishColor", config.finishColor);
    color("finishColorVariance", config.finishColorVariance);
    if (auto it = values.find("additive");
        it != values.end() && it->second.kind == PlistValue::Bool)
        config.additive = it->second.flag;
    config.lifespan = std::max(config.lifespan, 0.f);
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistPath) {
    std::string text;
    if (!FileUtils::getInstance().getContents(plistPath, text, kLargestFile)) {
        mv::log("particles: cannot read %s", plistPath.c_str());
        return nullptr;
    }
    ParticleConfig config;
    if (!parseParticleConfig(text, config)) {
        mv::log("particles: %s is not an emitter file", plistPath.c_str());
        return nullptr;
    }
    return createWithConfig(config);
}

// Returns the system autoreleased, or null after deleting it when initialisation fails.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    if (system->initWithConfig(config)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    if (!Node::init()) return false;
    // Must come before the reserves: they rely on the clamped maxParticles that setConfig stores.
    setConfig(config);
    // Room for the most particles there can be, so frames of a growing effect allocate nothing.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    vertices_.reserve(static_cast<size_t>(config_.maxParticles) * 4);
    return true;
}

// Swaps the settings without touching living particles, which keep the rates they were born with,
// though gravity and art change for them too. If the new maximum is below the present count,
// births wait until enough have died.
void ParticleSystem::setConfig(const ParticleConfig& config) {
    // Compared before config_ is overwritten. A missing texture also forces a new choice, even if
    // the name is unchanged.
    const bool newArt = config.texture != config_.texture || !texture_;
    config_ = config;
    config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::kMostParticles);
    if (newArt) chooseTexture();
}

void ParticleSystem::chooseTexture() {
    texture_ = nullptr;
    textureRotated_ = false;
    const std::string& name = config_.texture;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!name.empty() && frames->hasSpriteFrame(name)) {
        SpriteFrame* frame = frames->getSpriteFrameByName(name);
        texture_ = frame->getTexture();
        textureRect_ = frame->getRect();
        textureRotated_ = frame->isRotated();
    } else if (!name.empty()) {
        texture_ = TextureCache::getInstance()->addImage(name);
        if (!texture_) mv::log("particles: no image %s, drawing dots", name.c_str());
    }
    if (!texture_) texture_ = dotTexture();
    softDots_ = texture_ && texture_->getName() == kDotTextureKey;
    if (texture_ && (name.empty() || !frames->hasSpriteFrame(name)))
        textureRect_ = Rect(0, 0, static_cast<float>(texture_->getPixelsWide()),
                            static_cast<float>(texture_->getPixelsHigh()));
}

// With resizeLiving, living particles scale by the ratio of new to old size. Going from 10 to 20,
// a particle of size 8 shrinking by 4 a second becomes 16 shrinking by 8, so it still vanishes at
// the same moment. An old size of 0 gives no ratio, so the living stay as they are.
void ParticleSystem::setStartSize(float size, bool resizeLiving) {
    const float before = config_.startSize;
    config_.startSize = std::max(finiteOr(size, 0.f), 0.f);
    if (!resizeLiving || before <= 0) return;
    const float factor = config_.startSize / before;
    for (Particle& p : particles_) {
        p.size *= factor;
        p.deltaSize *= factor;
    }
}

void ParticleSystem::setTotalParticles(int count) {
    config_.maxParticles = std::clamp(count, 0, ParticleConfig::kMostParticles);
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    vertices_.reserve(static_cast<size_t>(config_.maxParticles) * 4);
    // Drops from the back, where the newest particles are, since births append and update keeps
    // the order.
    if (particles_.size() > static_cast<size_t>(config_.maxParticles))
        particles_.resize(static_cast<size_t>(config_.maxParticles));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Removes the living particles at once and starts the emission clock afresh; settings and art
// stay.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = true;
}

// Ends births only; particles already born live out their time in update.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// Uniform within variance either side of base: 90 with 10 gives 80 to 100.
float ParticleSystem::spread(float base, float variance) {
    if (variance == 0) return base;
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    return base + variance * unit(random_);
}

// Draws a particle's start and end values at random and stores the change per second between them,
// so update need only multiply by dt.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(spread(c.lifespan, c.lifespanVariance), 0.f);
    // Without a lifetime nothing is born, which also protects the divisions by timeToLive below.
    if (p.timeToLive <= 0) return;
    // Born around the emitter's position, in the parent's space.
    p.position =
        getPosition() + Vec2(spread(0, c.positionVariance.x), spread(0, c.positionVariance.y));
    // Degrees counted anticlockwise from the right: 90 sends the particle straight up.
    const float angle = spread(c.angle, c.angleVariance) * kPi / 180.f;
    const float speed = spread(c.speed, c.speedVariance);
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;

    auto channel = [&](float start, float startVar, float end, float endVar, float& value,
                       float& delta) {
        // Both ends are clamped before the rate is taken, so the fade aims at a displayable value.
        // From 1 to 0 over 2 seconds gives -0.5 a second.
        const float s = std::clamp(spread(start, startVar), 0.f, 1.f);
        const float e = std::clamp(spread(end, endVar), 0.f, 1.f);
        value = s;
        delta = (e - s) / p.timeToLive;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.finishColor.r, c.finishColorVariance.r,
            p.color.r, p.deltaColor.r);
    channel(c.startColor.g, c.startColorVariance.g, c.finishColor.g, c.finishColorVariance.g,
            p.color.g, p.deltaColor.g);
    channel(c.startColor.b, c.startColorVariance.b, c.finishColor.b, c.finishColorVariance.b,
            p.color.b, p.deltaColor.b);
    channel(c.startColor.a, c.startColorVariance.a, c.finishColor.a, c.finishColorVariance.a,
            p.color.a, p.deltaColor.a);

    p.size = std::max(spread(c.startSize, c.startSizeVariance), 0.f);
    // Exactly -1 means the particle keeps its birth size.
    if (c.endSize == -1.f) {
        p.deltaSize = 0;
    } else {
        const float end = std::max(spread(c.endSize, c.endSizeVariance), 0.f);
        p.deltaSize = (end - p.size) / p.timeToLive;
    }
    p.rotation = spread(c.startRotation, c.startRotationVariance);
    const float endRotation = spread(c.endRotation, c.endRotationVariance);
    p.deltaRotation = (endRotation - p.rotation) / p.timeToLive;
    particles_.push_back(p);
}

// Births come before the movement pass, so a newborn already ages and moves by the full dt in its
// first frame. The test is written so that a NaN dt is refused as well.
void ParticleSystem::update(float dt) {
    if (!(dt > 0)) return;
    if (active_) {
        const float rate = config_.effectiveEmissionRate();
        if (rate > 0) {
            // Seconds per birth, with the remainder carried over: at 50 a second (0.02) a dt of
            // 0.05 bears two and leaves about 0.01 for the next frame.
            const float between = 1.f / rate;
            emitCounter_ += dt;
            while (emitCounter_ > between &&
                   particles_.size() < static_cast<size_t>(config_.maxParticles)) {
                emitOne();
                // Paid even when emitOne added nothing, so particles with no lifetime cannot keep
                // the loop going.
                emitCounter_ -= between;
            }
            // A full system does not save up births for later.
            if (emitCounter_ > between) emitCounter_ = std::fmod(emitCounter_, between);
        }
        elapsed_ += dt;
        // A negative duration never ends. With 0 the emitter stops after this first update, whose
        // births still count.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }

    // Compacts in place: survivors move down to slot alive, which never passes i, so no unread
    // particle is overwritten and the order holds.
    size_t alive = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        // Velocity changes first, so the position step below already includes this frame's
        // gravity.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(p.size + p.deltaSize * dt, 0.f);
        p.rotation += p.deltaRotation * dt;
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    // A stopped, empty effect may leave the tree by itself. Removal from inside update is allowed,
    // and it stays last so that no member is used afterwards.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

Rect ParticleSystem::getParticleReach() const {
    if (particles_.empty()) return Rect();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Particle& p : particles_) {
        const Vec2 at = p.position - getPosition();
        const float r = std::max(p.size, 0.f) / 2;
        x0 = std::min(x0, at.x - r);
        y0 = std::min(y0, at.y - r);
        x1 = std::max(x1, at.x + r);
        y1 = std::max(y1, at.y + r);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool ParticleSystem::setCanvas(const Rect& area, float texelsPerPoint) {
    canvas_ = nullptr;
    canvasScale_ = 0;
    if (!(texelsPerPoint > 0) || !(area.size.width > 0) || !(area.size.height > 0)) return false;
    const int w = static_cast<int>(std::ceil(area.size.width * texelsPerPoint));
    const int h = static_cast<int>(std::ceil(area.size.height * texelsPerPoint));
    constexpr int kLargestSide = 4096;  // what every OpenGL ES 2.0 device can hold
    if (w > kLargestSide || h > kLargestSide) {
        mv::log("particles: canvas of %d x %d is too large; drawn on the screen", w, h);
        return false;
    }
    Texture* t = Texture::createBlank(w, h, "particle-canvas");
    if (!t) return false;
    canvas_ = t;
    canvasArea_ = area;
    canvasScale_ = texelsPerPoint;
    canvasPixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    return true;
}

void ParticleSystem::paintDot(const Vec2& centre, float radius, const Color4B& color) {
    // As the GPU draws the dot's quad: the dot's opacity times the vertex colour, rounded to a
    // level, then blended into the canvas's levels (added and held at 255, or laid over).
    if (!(radius > 0)) return;
    const int w = canvas_->getPixelsWide(), h = canvas_->getPixelsHigh();
    // Canvas coordinates run up from the area's bottom; its first row is the top.
    const float cx = centre.x, cy = static_cast<float>(h) - centre.y;
    const float r2 = radius * radius, inverse = float(kDotSteps) / r2;
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius)));
    const int y1 = std::min(h, static_cast<int>(std::ceil(cy + radius)));
    const uint8_t* alpha = dotAlphaBySquare().data();
    // Level a (0-255) of the dot times level v of the colour, over 255 and rounded, in integers:
    // (a * v * 257 + 32768) >> 16.
    const uint32_t c[4] = {color.r * 257u, color.g * 257u, color.b * 257u, color.a * 257u};
    auto levels = [&c](uint32_t a) {
        uint32_t packed = 0;
        for (int k = 0; k < 4; ++k) packed |= ((a * c[k] + 32768u) >> 16) << (8 * k);
        return packed;
    };
    const bool additive = config_.additive;
    // Added dots look their colour at each level of the dot up in a table made for the dot.
    uint32_t byLevel[256];
    if (additive)
        for (uint32_t a = 0; a < 256; ++a) byLevel[a] = levels(a);
    for (int y = y0; y < y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float across = r2 - dy * dy;
        if (across <= 0) continue;
        const float reach = std::sqrt(across);
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - reach)));
        const int x1 = std::min(w, static_cast<int>(std::ceil(cx + reach)));
        uint8_t* out =
            canvasPixels_.data() +
            (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x0)) * 4;
        // The step of the dot's curve at each texel across, by differences: the squared
        // distance grows by 2 dx + 1 from one texel to the next. Past the rim the last step,
        // whose level is 0, adds nothing.
        const float dx = static_cast<float>(x0) + 0.5f - cx;
        float at = (dx * dx + dy * dy) * inverse;
        float grows = (2.f * dx + 1.f) * inverse;
        const float growsMore = 2.f * inverse;
        for (int x = x0; x < x1; ++x, out += 4) {
            const int step = std::min(static_cast<int>(at), kDotSteps);
            at += grows;
            grows += growsMore;
            const uint32_t a = alpha[step];
            if (additive) {
                // The four levels at once, each added and held at 255.
                uint32_t dst;
                std::memcpy(&dst, out, 4);
                const uint32_t add = byLevel[a];
                uint32_t sum = (dst & 0x7f7f7f7fu) + (add & 0x7f7f7f7fu);
                sum ^= (dst ^ add) & 0x80808080u;
                const uint32_t carry = ((dst & add) | ((dst | add) & ~sum)) & 0x80808080u;
                sum |= (carry >> 7) * 0xffu;
                std::memcpy(out, &sum, 4);
            } else {
                uint32_t src[4];
                for (int k = 0; k < 4; ++k) src[k] = (a * c[k] + 32768u) >> 16;
                // dst * (255 - src alpha) / 255, rounded, the same way.
                const uint32_t keep = (255u - src[3]) * 257u;
                for (int k = 0; k < 4; ++k)
                    out[k] = static_cast<uint8_t>(
                        std::min(src[k] + ((out[k] * keep + 32768u) >> 16), 255u));
            }
        }
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (particles_.empty() || !texture_) return;
    // Particles are kept in the parent's space; drawing starts from there. Into a canvas, the
    // parent's space goes to the canvas's texels instead, the area's corner at (0, 0).
    const Vec2 canvasOrigin = getPosition() + canvasArea_.origin;
    const AffineTransform parentToWorld =
        canvas_ ? AffineTransform::scaling(canvasScale_, canvasScale_) *
                      AffineTransform::translation(-canvasOrigin.x, -canvasOrigin.y)
                : transform * getParentToNodeTransform();
    const float opacity = getDisplayedOpacity() / 255.f;
    const Color3B& tint = getDisplayedColor();

    const float tw = static_cast<float>(std::max(texture_->getPixelsWide(), 1));
    const float th = static_cast<float>(std::max(texture_->getPixelsHigh(), 1));
    const Rect& r = textureRect_;
    const float w = textureRotated_ ? r.size.height : r.size.width;
    const float h = textureRotated_ ? r.size.width : r.size.height;
    const float u0 = r.origin.x / tw, u1 = (r.origin.x + w) / tw;
    const float v0 = r.origin.y / th, v1 = (r.origin.y + h) / th;
    // Texture coordinates of the art's bottom-left, top-left, bottom-right and top-right.
    float uv[4][2] = {{u0, v1}, {u0, v0}, {u1, v1}, {u1, v0}};
    if (textureRotated_) {
        // Stored turned clockwise: the art's left edge is the top row of its rectangle.
        float rotated[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        std::copy(&rotated[0][0], &rotated[0][0] + 8, &uv[0][0]);
    }

    // Soft dots in a canvas are painted into its pixels here instead of drawn by the GPU into a
    // render target: a few thousand texels a frame, and the GPU never has to leave the screen
    // for the canvas and come back (which, in a software rasteriser, costs far more than the
    // dots themselves).
    const bool paint = canvas_ && softDots_;
    // Painted only where it will be seen: a recorder of draws gets the canvas's quad, unpainted.
    const RenderBackend* backend = Director::getInstance()->getRenderBackend();
    const bool painting = paint && (!backend || backend->drawsPixels());
    if (painting) {
        const size_t bytes = static_cast<size_t>(canvas_->getPixelsWide()) *
                             static_cast<size_t>(canvas_->getPixelsHigh()) * 4;
        canvasPixels_.assign(bytes, 0);  // the same size every frame: no allocation
    }
    bool painted = false;

    vertices_.clear();
    vertices_.reserve(particles_.size() * 4);
    for (const Particle& p : particles_) {
        const float a = std::clamp(p.color.a, 0.f, 1.f) * opacity;
        if (a <= 0 || p.size <= 0) continue;
        // Premultiplied, as textures are drawn.
        auto channel = [&](float c, uint8_t t) {
            return static_cast<uint8_t>(
                std::lround(std::clamp(c, 0.f, 1.f) * (t / 255.f) * a * 255.f));
        };
        Color4B color(channel(p.color.r, tint.r), channel(p.color.g, tint.g),
                      channel(p.color.b, tint.b), static_cast<uint8_t>(std::lround(a * 255.f)));
        const float half = p.size * 0.5f;
        if (paint) {
            if (painting) paintDot(parentToWorld.apply(p.position), half * canvasScale_, color);
            painted = true;
            continue;
        }
        const float rad = -p.rotation * kPi / 180.f;  // clockwise on screen
        const float cs = std::cos(rad), sn = std::sin(rad);
        const Vec2 corners[4] = {{-half, -half}, {-half, half}, {half, -half}, {half, half}};
        for (int k = 0; k < 4; ++k) {
            const Vec2 local(corners[k].x * cs - corners[k].y * sn,
                             corners[k].x * sn + corners[k].y * cs);
            const Vec2 world = parentToWorld.apply(p.position + local);
            vertices_.push_back({world.x, world.y, uv[k][0], uv[k][1], color});
        }
    }
    if (vertices_.empty() && !painted) return;
    // Additive glow on premultiplied colours adds the colour as it is.
    const BlendFunc blend =
        config_.additive ? BlendFunc{BlendFactor::One, BlendFactor::One} : BlendFunc::PREMULTIPLIED;
    const float z = getGlobalZOrder();
    if (!canvas_) {
        renderer.addQuads(z, texture_.get(), blend, vertices_.data(), vertices_.size() / 4);
        return;
    }
    // Into the canvas from transparent black, then the canvas onto the screen with the same
    // blend: an additive glow sums in the canvas as it would on the screen, and premultiplied
    // dots over transparent black composite over the screen as they would have been drawn.
    if (painting) {
        canvas_->swapPremultipliedPixels(canvasPixels_);  // the last picture comes back to draw on
    } else if (!paint) {
        static const Color4F kClear{0.f, 0.f, 0.f, 0.f};
        renderer.beginTarget(z, canvas_.get(), &kClear);
        renderer.addQuads(z, texture_.get(), blend, vertices_.data(), vertices_.size() / 4);
        renderer.endTarget(z);
    }
    const AffineTransform toWorld = transform * getParentToNodeTransform();
    const Rect& a = canvasArea_;
    const Vec2 bl = toWorld.apply(canvasOrigin);
    const Vec2 tl = toWorld.apply(canvasOrigin + Vec2(0, a.size.height));
    const Vec2 br = toWorld.apply(canvasOrigin + Vec2(a.size.width, 0));
    const Vec2 tr = toWorld.apply(canvasOrigin + Vec2(a.size.width, a.size.height));
    // The canvas's first row is the top of its picture; what it holds is already coloured.
    const Color4B white(255, 255, 255, 255);
    const QuadVertex quad[4] = {{bl.x, bl.y, 0.f, 1.f, white},
                                {tl.x, tl.y, 0.f, 0.f, white},
                                {br.x, br.y, 1.f, 1.f, white},
                                {tr.x, tr.y, 1.f, 0.f, white}};
    renderer.addQuads(z, canvas_.get(), blend, quad, 1);
}

}  // namespace mv
