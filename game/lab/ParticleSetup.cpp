/*
 * ResetParticle() only stores its arguments and sets a one-shot timer; the burst itself is made in
 * ResetTimer(), which adds a new particle system to this layer. The style and point are read when
 * the timer fires, so another call before then changes what a waiting burst will show.
 */
#include "lab/ParticleSetup.h"

#include "app/globals.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "lab/lab_util.h"

using namespace eng;

std::shared_ptr<ParticleSetup> ParticleSetup::create() {
    auto p = std::make_shared<ParticleSetup>();
    p->setTouchEnabled(true);
    return p;
}

void ParticleSetup::ResetParticle(bool style, Vec2 point, float delay) {
    style_ = style;
    point_ = point;
    scheduleOnce(
        "ResetTimer", [this] { ResetTimer(); }, delay);
}

void ParticleSetup::ResetTimer() {
    // A burst falling due while the scene is being left (the Back key, the menu button) stays silent.
    if (lab::isLeaving(this)) return;
    Size win = Director::get().winSize();
    if (style_) {
        audio().playEffect("particle.mp3");
        auto ps = ParticleSystem::create("Tamsel_end3.plist");
        ps->setScale(POSX, POSY);
        // The stored point plays no part in this style.
        ps->setPosition(win.width / 2, win.height);
        addChild(ps, 10000);
        ps->resetSystem();
    } else {
        auto ps = ParticleSystem::create("Z_Fernhollow_locks.plist");
        ps->setScale(POSX, POSY);
        ps->setPosition(point_);
        addChild(ps, 10000);
        ps->resetSystem();
        audio().playEffect("particle.mp3");
    }
}
