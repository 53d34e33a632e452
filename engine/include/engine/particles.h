// Particle systems described by property lists.
//
// A particle description is a dictionary with these keys (all optional; numbers are reals unless noted):
//   "emitterType"              "gravity" (default) or "radius"
//   "maxParticles"             integer: the cap of live particles
//   "duration"                 seconds of emission; -1 emits for ever
//   "emissionRate"             particles per second (default maxParticles / life)
//   "life", "lifeVariance"     seconds
//   "angle", "angleVariance"   degrees, 0 = right, 90 = up, counter-clockwise
//   "speed", "speedVariance"   points per second (gravity emitter)
//   "sourcePositionVarianceX", "sourcePositionVarianceY"   spread of the birth place, points
//   "gravityX", "gravityY"     points per second squared, y up (gravity emitter)
//   "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance"
//   "startColor", "startColorVariance", "endColor", "endColorVariance"   arrays of four reals 0..1 (r, g, b,
//   a) "startSize", "startSizeVariance", "endSize" (-1: same as start), "endSizeVariance"   points
//   "startSpin", "startSpinVariance", "endSpin", "endSpinVariance"   degrees
//   "maxRadius", "maxRadiusVariance", "minRadius", "rotatePerSecond", "rotatePerSecondVariance"   (radius
//   emitter) "blend"                    "alpha" (default) or "additive" "positionType"             "free"
//   (default: particles stay where they were born when the emitter moves)
//                              or "grouped" (particles move with their emitter)
//   "textureFileName"          a picture in the assets, or
//   "textureImageData"         <data>: the bytes of a PNG file
// A value given as "a ± v" means a + v × uniform(−1, 1), drawn from eng::random().
#pragma once

#include "engine/node.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class PlistValue;

struct ParticleConfig {
    enum class Emitter { Gravity, Radius };
    enum class PositionType { Free, Grouped };
    struct Range {
        float value = 0, variance = 0;
    };
    struct ColorRange {
        float value[4] = {1, 1, 1, 1};
        float variance[4] = {0, 0, 0, 0};
    };

    Emitter emitter = Emitter::Gravity;
    PositionType positionType = PositionType::Free;
    int maxParticles = 100;
    float duration = -1;
    float emissionRate = 0; // 0: maxParticles / life
    Range life{1, 0}, angle{90, 0}, speed{0, 0};
    Vec2 sourceVariance, gravity;
    Range radialAccel, tangentialAccel;
    ColorRange startColor, endColor;
    Range startSize{10, 0}, endSize{-1, 0}, startSpin, endSpin;
    Range maxRadius, minRadius, rotatePerSecond;
    bool additive = false;
    std::string textureFile;
    std::vector<uint8_t> textureData;

    // Reads a description; a missing or malformed file gives nothing (and a logged reason).
    static std::optional<ParticleConfig> load(std::string_view file);
    static ParticleConfig fromPlist(const PlistValue& dict);
};

class ParticleSystem : public Node {
  public:
    explicit ParticleSystem(ParticleConfig config, std::string sourceName = {});
    ~ParticleSystem() override;
    // Every particle system alive in the process (the memory report of long runs).
    static long liveCount();
    // A system from a description file; a missing file gives a system that emits nothing.
    static std::shared_ptr<ParticleSystem> create(std::string_view file);
    static std::shared_ptr<ParticleSystem> create(ParticleConfig config);

    // Starts emitting afresh: live particles are removed and the duration counts from zero.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    int particleCount() const { return int(live_); }
    int maxParticles() const { return config_.maxParticles; }
    void setPositionType(ParticleConfig::PositionType t) { config_.positionType = t; }
    ParticleConfig::PositionType positionType() const { return config_.positionType; }
    // Removes itself from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    const ParticleConfig& config() const { return config_; }
    const std::string& sourceName() const { return source_; }

    void onEnter() override;
    void update(float dt) override;

  protected:
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;

  private:
    struct Particle {
        Vec2 pos, origin, dir; // pos relative to the emitter; origin: emitter's world position at birth
        float radialAccel, tangentialAccel;
        float color[4], deltaColor[4];
        float size, deltaSize, rotation, deltaRotation, life;
        float angle, degreesPerSecond, radius, deltaRadius; // radius emitter
    };
    void emit();
    void ensureTexture();

    ParticleConfig config_;
    std::string source_;
    std::vector<Particle> particles_; // preallocated to the cap; the first live_ are alive
    size_t live_ = 0;
    float emitCounter_ = 0, elapsed_ = 0;
    bool active_ = false;
    bool autoRemove_ = false;
    std::shared_ptr<Texture> texture_;
};

} // namespace eng
