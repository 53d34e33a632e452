/*
 * Turns a property list into an emitter description and runs it as a scene node that spawns, ages
 * and draws small textured quads. A description is read once into a ParticleConfig; after that the
 * node works from a particle array sized at construction, in which the first live_ slots are in
 * use. update() spawns through emit() and then steps the live slots, while draw() only reads them.
 * Updates are scheduled on entering the scene or on a reset while running, and end once emission
 * has stopped and the last particle is gone.
 */
#include "engine/director.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "engine/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace eng {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// One random draw around the value: 90 with variance 10 lands between 80 and 100.
float spread(const ParticleConfig::Range& r) {
    return r.value + r.variance * random().uniform(-1, 1);
}

float real(const PlistDict& d, std::string_view key, float fallback) {
    const PlistValue* v = d.find(key);
    return v ? v->asFloat(fallback) : fallback;
}

// Value and variance fall back separately: a file giving only lifeVariance 0.5 yields {1, 0.5}.
ParticleConfig::Range range(const PlistDict& d, std::string_view key, std::string_view varKey,
                            ParticleConfig::Range def) {
    return {real(d, key, def.value), real(d, varKey, def.variance)};
}

// Channels that the file leaves out keep what `out` already holds, so an array of three numbers
// leaves the fourth channel at its default.
void colour(const PlistDict& d, std::string_view key, float (&out)[4]) {
    const PlistValue* v = d.find(key);
    if (!v || !v->isArray()) return;
    const auto& a = v->asArray();
    for (size_t i = 0; i < 4 && i < a.size(); ++i)
        out[i] = std::clamp(a[i].asFloat(out[i]), -1.0f, 1.0f);
}

} // namespace

ParticleConfig ParticleConfig::fromPlist(const PlistValue& root) {
    ParticleConfig c;
    const PlistDict& d = root.asDict();
    auto text = [&](std::string_view key) {
        const PlistValue* v = d.find(key);
        return v ? v->asString() : std::string();
    };
    // Any text other than "radius", or no entry at all, selects gravity mode.
    c.emitter = text("emitterType") == "radius" ? Emitter::Radius : Emitter::Gravity;
    c.positionType = text("positionType") == "grouped" ? PositionType::Grouped : PositionType::Free;
    // The cap bounds the memory a file can ask for.
    // Clamped as a real first: a huge or NaN count has no int value.
    const float wanted = real(d, "maxParticles", 100);
    // NaN and negative counts become 0, and 50000 becomes 20000. With 0 the system never emits.
    c.maxParticles = std::isnan(wanted) ? 0 : int(std::clamp(wanted, 0.0f, 20000.0f));
    // A negative duration means emission goes on until stopSystem() is called.
    c.duration = real(d, "duration", -1);
    // Zero is not "no particles": update() then derives the rate from maxParticles and life.
    c.emissionRate = std::max(0.0f, real(d, "emissionRate", 0));
    c.life = range(d, "life", "lifeVariance", {1, 0});
    c.angle = range(d, "angle", "angleVariance", {90, 0});
    c.speed = range(d, "speed", "speedVariance", {});
    c.sourceVariance = {real(d, "sourcePositionVarianceX", 0), real(d, "sourcePositionVarianceY", 0)};
    c.gravity = {real(d, "gravityX", 0), real(d, "gravityY", 0)};
    c.radialAccel = range(d, "radialAcceleration", "radialAccelVariance", {});
    c.tangentialAccel = range(d, "tangentialAcceleration", "tangentialAccelVariance", {});
    colour(d, "startColor", c.startColor.value);
    colour(d, "startColorVariance", c.startColor.variance);
    colour(d, "endColor", c.endColor.value);
    colour(d, "endColorVariance", c.endColor.variance);
    c.startSize = range(d, "startSize", "startSizeVariance", {10, 0});
    // A negative end size tells emit() to keep the start size for the whole life.
    c.endSize = range(d, "endSize", "endSizeVariance", {-1, 0});
    c.startSpin = range(d, "startSpin", "startSpinVariance", {});
    c.endSpin = range(d, "endSpin", "endSpinVariance", {});
    c.maxRadius = range(d, "maxRadius", "maxRadiusVariance", {});
    c.minRadius = {real(d, "minRadius", 0), 0};
    c.rotatePerSecond = range(d, "rotatePerSecond", "rotatePerSecondVariance", {});
    c.additive = text("blend") == "additive";
    c.textureFile = text("textureFileName");
    if (const PlistValue* data = d.find("textureImageData"); data && data->isData())
        c.textureData = data->asData();
    return c;
}

std::optional<ParticleConfig> ParticleConfig::load(std::string_view file) {
    PlistValue root = loadPlist(file);
    if (!root.isDict()) {
        log::warnOnce(std::string("particles:") + std::string(file),
                      "particle description %.*s is missing or not a dictionary", int(file.size()),
                      file.data());
        return std::nullopt;
    }
    return fromPlist(root);
}

namespace {
// Particle systems are made and released on the main thread only.
long liveSystems = 0;
} // namespace

ParticleSystem::ParticleSystem(ParticleConfig config, std::string sourceName)
    : config_(std::move(config)), source_(std::move(sourceName)) {
    particles_.resize(size_t(config_.maxParticles));
    active_ = true;
    ++liveSystems;
}

ParticleSystem::~ParticleSystem() {
    --liveSystems;
}

long ParticleSystem::liveCount() {
    return liveSystems;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(std::string_view file) {
    auto config = ParticleConfig::load(file);
    if (!config) {
        // A failed load still gives the caller a valid node, with room for no particles, so the
        // result needs no null check.
        ParticleConfig none;
        none.maxParticles = 0;
        return std::make_shared<ParticleSystem>(none, std::string(file));
    }
    return std::make_shared<ParticleSystem>(std::move(*config), std::string(file));
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(ParticleConfig config) {
    return std::make_shared<ParticleSystem>(std::move(config));
}

void ParticleSystem::ensureTexture() {
    // Called again from draw(), so a system that entered the scene without a texture can still
    // pick one up later.
    if (texture_ || !Director::exists()) return;
    auto& g = Director::get().graphics();
    // Image data embedded in the description wins over a texture file name.
    if (!config_.textureData.empty())
        texture_ = g.textureFromMemory(source_ + "#texture", config_.textureData);
    else if (!config_.textureFile.empty())
        texture_ = g.texture(config_.textureFile);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    ensureTexture();
    // A burst that has already finished is not scheduled again when its node re-enters.
    if (active_ || live_ > 0) scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Dropping the count is enough to discard the particles; emit() overwrites the slots. If the
    // node is not running, onEnter() does the scheduling.
    live_ = 0;
    if (isRunning()) scheduleUpdate();
}

// Ends emission only: particles already live keep moving until their life runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::emit() {
    // The caller must make sure that live_ is below the array size; there is no check here.
    Particle& p = particles_[live_++];
    const ParticleConfig& c = config_;
    p.pos = {c.sourceVariance.x * random().uniform(-1, 1), c.sourceVariance.y * random().uniform(-1, 1)};
    p.origin = convertToWorldSpace({0, 0});
    p.life = std::max(0.0f, spread(c.life));
    // Divisor for the per-second changes below, kept above zero so that a particle with no life
    // does not divide by zero.
    float life = std::max(p.life, 1e-4f);
    for (int i = 0; i < 4; ++i) {
        float start = std::clamp(c.startColor.value[i] + c.startColor.variance[i] * random().uniform(-1, 1),
                                 0.0f, 1.0f);
        float end =
            std::clamp(c.endColor.value[i] + c.endColor.variance[i] * random().uniform(-1, 1), 0.0f, 1.0f);
        p.color[i] = start;
        p.deltaColor[i] = (end - start) / life;
    }
    p.size = std::max(0.0f, spread(c.startSize));
    float endSize = c.endSize.value < 0 ? p.size : std::max(0.0f, spread(c.endSize));
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = spread(c.startSpin);
    p.deltaRotation = (spread(c.endSpin) - p.rotation) / life;
    float a = spread(c.angle) * kDegToRad;
    if (c.emitter == ParticleConfig::Emitter::Gravity) {
        float v = spread(c.speed);
        p.dir = {std::cos(a) * v, std::sin(a) * v};
        p.radialAccel = spread(c.radialAccel);
        p.tangentialAccel = spread(c.tangentialAccel);
    } else {
        p.radius = spread(c.maxRadius);
        // Travels from the outer to the inner radius in one lifetime: 100 to 0 over 2 seconds is
        // -50 per second.
        p.deltaRadius = (c.minRadius.value - p.radius) / life;
        p.angle = a;
        // Holds radians per second despite its name, to match p.angle.
        p.degreesPerSecond = spread(c.rotatePerSecond) * kDegToRad;
    }
}

void ParticleSystem::update(float dt) {
    const ParticleConfig& c = config_;
    if (active_) {
        // Without an explicit rate the array is refilled once per mean life: 100 particles living
        // 2 seconds give 50 per second.
        float rate =
            c.emissionRate > 0 ? c.emissionRate : float(c.maxParticles) / std::max(c.life.value, 1e-3f);
        emitCounter_ += dt;
        float interval = 1.0f / std::max(rate, 1e-6f);
        // Time left over carries into the next update: with an interval of 0.01, a dt of 0.016
        // emits one particle and keeps 0.006.
        while (live_ < particles_.size() && emitCounter_ >= interval) {
            emit();
            emitCounter_ -= interval;
        }
        // While the array is full, waiting time must not pile up, or the first freed slots would
        // be refilled in a burst. At most one emission stays due.
        if (live_ == particles_.size()) emitCounter_ = std::min(emitCounter_, interval);
        elapsed_ += dt;
        // Checked after emitting, so even a duration of 0 gets one round of emission.
        if (c.duration >= 0 && elapsed_ >= c.duration) stopSystem();
    }
    for (size_t i = 0; i < live_;) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // Dead: the last live particle takes its slot.
            p = particles_[--live_];
            // The index stays put so that the particle just moved into this slot is stepped too.
            continue;
        }
        if (c.emitter == ParticleConfig::Emitter::Gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction, and dividing by its
            // length would fail.
            if (len > 0) radial = p.pos * (1 / len);
            Vec2 tangential{-radial.y, radial.x};
            Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
            p.dir = p.dir + acc * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is rebuilt from angle and radius, which replaces the random offset set in
            // emit().
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        for (int k = 0; k < 4; ++k)
            p.color[k] += p.deltaColor[k] * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // A finished burst costs nothing more.
    if (!active_ && live_ == 0) {
        unscheduleUpdate();
        // Kept last, so no member is touched after the node has left its parent.
        if (autoRemove_) removeFromParent();
    }
}

void ParticleSystem::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    if (live_ == 0) return;
    ensureTexture();
    Blend blend = config_.additive ? Blend::Additive : Blend::Alpha;
    bool grouped = config_.positionType == ParticleConfig::PositionType::Grouped;
    // Free particles keep their birth place in the world but take the emitter's current scale.
    float sx = std::hypot(world.a, world.b), sy = std::hypot(world.c, world.d);
    for (size_t i = 0; i < live_; ++i) {
        const Particle& p = particles_[i];
        // Grouped particles follow the node's full transform; free ones stay around their birth
        // place when the emitter moves, and ignore its rotation.
        Vec2 centre = grouped ? world.apply(p.pos) : p.origin + Vec2{p.pos.x * sx, p.pos.y * sy};
        float hw = p.size * sx / 2, hh = p.size * sy / 2;
        // The sign is flipped, so a positive rotation turns from +y towards +x.
        float r = -p.rotation * kDegToRad, cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            return Vec2{centre.x + x * cr - y * sr, centre.y + x * sr + y * cr};
        };
        // The linear steps can overshoot 0 to 1 in the last frame, hence the clamp before
        // narrowing to a byte. Node opacity scales alpha only: 0.5 at opacity 200 gives 100.
        Color4 col{uint8_t(std::clamp(p.color[0], 0.0f, 1.0f) * 255),
                   uint8_t(std::clamp(p.color[1], 0.0f, 1.0f) * 255),
                   uint8_t(std::clamp(p.color[2], 0.0f, 1.0f) * 255),
                   uint8_t(std::clamp(p.color[3], 0.0f, 1.0f) * float(opacity))};
        Vec2 q0 = corner(-hw, -hh), q1 = corner(hw, -hh), q2 = corner(-hw, hh), q3 = corner(hw, hh);
        // Texture v runs against y: 1 at the low edge, 0 at the high edge.
        const Vertex q[4] = {{q0.x, q0.y, col, 0, 1},
                             {q1.x, q1.y, col, 1, 1},
                             {q2.x, q2.y, col, 0, 0},
                             {q3.x, q3.y, col, 1, 0}};
        out.addQuad(texture_.get(), blend, q);
    }
}

} // namespace eng
