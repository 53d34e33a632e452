/*
 * Runs two separate effects: a pointer sprite that is moved, delayed and pulsed, and a size pulse
 * on nodes owned elsewhere. Each new hint first stops the pointer's actions, so it replaces the
 * previous hint together with any delay still running. The pulsing nodes are held only as weak
 * references, and the list is tidied whenever a node is added or taken out.
 */
#include "lab/HintAnimation.h"

#include "app/globals.h"
#include "engine/action.h"

using namespace eng;

std::shared_ptr<HintAnimation> HintAnimation::create() {
    auto h = std::make_shared<HintAnimation>();
    h->init();
    return h;
}

void HintAnimation::init() {
    setTouchEnabled(true);
    pointer_ = Sprite::create("Indication.png");
    pointer_->setScale(designScale());
    pointer_->setPosition(1000000, 1000000);
    pointer_->setOpacity(0);
    addChild(pointer_);
}

void HintAnimation::setHint(float delay, float x, float y) {
    pointer_->stopAllActions();
    pointer_->setRotation(float(pointerRotation_));
    pointer_->setPosition(x, y);
    float u = designScale();
    pointer_->runAction(
        Sequence::create(DelayTime::create(delay), Show::create(), FadeIn::create(0),
                         RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.8f * u),
                                                                ScaleTo::create(0.3f, 1.2f * u)))));
}

void HintAnimation::HideHint() {
    pointer_->stopAllActions();
    pointer_->setPosition(10000, 100000);
    pointer_->setOpacity(0);
}

// The raw pointers do not keep their nodes alive, so use the list at once rather than storing it.
std::vector<Node*> HintAnimation::breathing() const {
    std::vector<Node*> out;
    // A node whose actions were stopped elsewhere breathes no more.
    for (const auto& w : breathing_)
        if (auto n = w.lock(); n && n->numberOfRunningActions() > 0) out.push_back(n.get());
    return out;
}

void HintAnimation::setScalingEffect(Node* node) {
    // Dropping the node's earlier entry along with the expired ones keeps a node that is set twice
    // from being listed twice.
    std::erase_if(breathing_,
                  [&](const std::weak_ptr<Node>& w) { return w.expired() || w.lock().get() == node; });
    breathing_.push_back(node->shared_from_this());
    // This ends every action on the node, not just an earlier pulse.
    node->stopAllActions();
    float u = designScale();
    node->setScale(u);
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.1f * u), ScaleTo::create(0.3f, u))));
}

void HintAnimation::StopScalingEffect(Node* node) {
    std::erase_if(breathing_,
                  [&](const std::weak_ptr<Node>& w) { return w.expired() || w.lock().get() == node; });
    node->stopAllActions();
    node->setScale(designScale());
}
