// Particle descriptions: loading, bursts, the particle cap and finished bursts going idle.
#include "engine/harness.h"
#include "engine/particles.h"
#include "engine/plist.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// A one-second burst of 30 particles with an embedded (here: bogus) picture.
constexpr const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>30</integer>
  <key>duration</key><real>0.5</real>
  <key>emissionRate</key><real>600</real>
  <key>life</key><real>1.0</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
  <key>speed</key><real>100</real>
  <key>gravityY</key><real>-50</real>
  <key>startSize</key><real>12</real><key>endSize</key><real>4</real>
  <key>startColor</key><array><real>1</real><real>0.5</real><real>0</real><real>1</real></array>
  <key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>0</real></array>
  <key>blend</key><string>additive</string>
  <key>positionType</key><string>grouped</string>
  <key>textureImageData</key><data>iVBORw0KGgo=</data>
</dict></plist>)";

TEST(Particles, DescriptionKeysAreRead) {
    ParticleConfig c = ParticleConfig::fromPlist(parsePlist(kBurst));
    EXPECT_EQ(c.maxParticles, 30);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.angle.variance, 30);
    EXPECT_FLOAT_EQ(c.gravity.y, -50);
    EXPECT_FLOAT_EQ(c.startColor.value[1], 0.5f);
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.positionType, ParticleConfig::PositionType::Grouped);
    // Twelve base64 characters with one padding sign give 12 / 4 * 3 - 1 = 8 bytes. The picture is
    // kept as decoded data; loading the description does not require it to be a complete image.
    EXPECT_EQ(c.textureData.size(), 8u);
}

// Found by fuzzing: a count beyond the int range was converted before it was clamped.
TEST(Particles, AnyParticleCountIsClampedToTheCap) {
    // 1e19 exceeds even a 64-bit signed integer, and converting such a double to int is undefined,
    // so the clamp has to work on the double. NaN compares false with both bounds and needs a case
    // of its own, giving 0. The row with 50 shows that a count in range is kept.
    const std::pair<const char*, int> cases[] = {{"<real>1e19</real>", 20000},
                                                 {"<real>-1e19</real>", 0},
                                                 {"<real>nan</real>", 0},
                                                 {"<integer>50</integer>", 50},
                                                 {"<real>+infinity</real>", 20000}};
    for (const auto& [value, expected] : cases) {
        const std::string xml =
            std::string("<plist><dict><key>maxParticles</key>") + value + "</dict></plist>";
        EXPECT_EQ(ParticleConfig::fromPlist(parsePlist(xml)).maxParticles, expected) << value;
    }
}

TEST(Particles, BurstRespectsItsCapThenDiesOutAndGoesIdle) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto ps = ParticleSystem::create(ParticleConfig::fromPlist(parsePlist(kBurst)));
    ps->setPosition(512, 384);
    scene->addChild(ps);
    // At 600 a second, a tenth of a second would give 60 particles without the cap of 30.
    h.advance(0.1f);
    EXPECT_GT(ps->particleCount(), 0);
    int peak = 0;
    for (int i = 0; i < 60; ++i) {
        h.step();
        peak = std::max(peak, ps->particleCount());
    }
    EXPECT_LE(peak, 30);
    EXPECT_FALSE(ps->isActive());
    // Emission is over, but a particle lives for one second after its birth, so the wait must
    // outlast the last one.
    h.advance(1.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->hasUpdate_) << "a finished burst must stop costing per-frame work";
    // A reset has to switch the per-frame update on again, or the idle system would emit nothing.
    ps->resetSystem();
    h.advance(0.1f);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST(Particles, GroupedParticlesMoveWithTheEmitterFreeOnesStay) {
    for (auto type : {ParticleConfig::PositionType::Grouped, ParticleConfig::PositionType::Free}) {
        Harness h;
        auto scene = Scene::create();
        h.run(scene);
        ParticleConfig c;
        // One long-lived particle with no variance in life or size gives exactly one quad, which
        // the vertex count below relies on.
        c.maxParticles = 1;
        c.emissionRate = 60;
        c.life = {10, 0};
        c.startSize = {10, 0};
        c.positionType = type;
        auto ps = ParticleSystem::create(c);
        ps->setPosition(100, 100);
        scene->addChild(ps);
        h.step(2);
        // The particle already exists, and no step follows before drawing. The difference
        // therefore comes from whether the emitter's present position or the one at birth is used.
        ps->setPosition(600, 100);
        DrawList out;
        h.director().draw(out);
        ASSERT_EQ(out.vertices().size(), 4u);
        // Vertices 0 and 3 lie on opposite sides in x, so their mean is the particle's centre
        // whatever its size.
        float cx = (out.vertices()[0].x + out.vertices()[3].x) / 2;
        EXPECT_NEAR(cx, type == ParticleConfig::PositionType::Grouped ? 600 : 100, 1e-3);
    }
}

TEST(Particles, MissingDescriptionGivesAnIdleSystem) {
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    // A missing file still gives a usable node, so callers can add it without a null check.
    auto ps = ParticleSystem::create("no such file.plist");
    scene->addChild(ps);
    h.advance(1);
    EXPECT_EQ(ps->particleCount(), 0);
}

} // namespace
