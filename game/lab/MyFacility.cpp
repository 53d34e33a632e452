#include "lab/MyFacility.h"

#include "app/globals.h"
#include "engine/action.h"

#include <memory>

using namespace eng;

void MyFacility::BouncingJelly(Node* sprite, float t, float delay) {
    sprite->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(t, 1.2f * POSX, 0.9f * POSY),
                                       ScaleTo::create(t, 0.85f * POSX, POSY),
                                       JumpBy::create(2 * t, {0, 0}, 25 * POSY, 1),
                                       ScaleTo::create(t, designScale())));
}

void MyFacility::FireJelly(Node* sprite, float t, float /*third*/) {
    float u = designScale();
    sprite->runAction(Sequence::create(ScaleTo::create(t, 1.1f * u, 0.9f * u),
                                       ScaleTo::create(t, 0.9f * u, 1.1f * u),
                                       ScaleTo::create(t, 1.1f * u, 0.9f * u), ScaleTo::create(t, u)));
}

namespace {

// A move by `delta` that adds to where the node is on every step instead of setting its place, so that the
// node can be moved meanwhile (a shaken tool follows the finger that drags it).
ActionPtr nudge(float d, Vec2 delta) {
    auto done = std::make_shared<float>(0);
    return CustomAction::create(d, {.onStart = [done](Node*) { *done = 0; },
                                    .onUpdate =
                                        [done, delta](Node* n, float t) {
                                            n->setPosition(n->position() + delta * (t - *done));
                                            *done = t;
                                        },
                                    .onStop = {}});
}

} // namespace

void MyFacility::Shake_Effect(Node* sprite) {
    sprite->stopAllActions();
    const float d = 0.025f;
    sprite->runAction(
        Repeat::create(Sequence::create(nudge(d, {5 * POSX, 5 * POSY}), nudge(d, {-5 * POSX, -5 * POSY}),
                                        nudge(d, {-5 * POSX, 5 * POSY}), nudge(d, {5 * POSX, -5 * POSY})),
                       4));
}
