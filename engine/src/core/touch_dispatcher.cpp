/*
 * Routes touches, scrolling and keys to registered layers. A touch event goes first through the
 * targeted handlers by priority; a handler that claims a touch when it begins also gets its later
 * phases, and may swallow it. Touches that are left go to the standard layers as a group. Layers
 * may be added or removed from inside a callback: dispatching_ counts the dispatches in progress,
 * removals only mark or null their entries, and compact cleans the lists when the count is back at
 * zero.
 */
#include "engine/node.h"
#include "engine/touch.h"

#include <algorithm>

namespace eng {

// Handlers removed during a dispatch are only marked; the lists are compacted when no dispatch runs.

void TouchDispatcher::addTargeted(Layer* layer, int priority, bool swallow) {
    // During a dispatch the list must not grow under the loop: new handlers wait until it ends.
    (dispatching_ ? pendingTargeted_ : targeted_).push_back({layer, priority, swallow, nextOrder_++, {}});
    // Set before compact is called, since compact sorts only when this flag is up.
    needsSort_ = true;
    if (!dispatching_) compact();
}

void TouchDispatcher::addStandard(Layer* layer) {
    // Appending during a dispatch is allowed here because the loop over standard_ goes by index
    // and fixes its end beforehand.
    if (std::find(standard_.begin(), standard_.end(), layer) == standard_.end()) standard_.push_back(layer);
}

void TouchDispatcher::remove(Layer* layer) {
    for (auto* list : {&targeted_, &pendingTargeted_})
        for (auto& t : *list)
            if (t.layer == layer) t.dead = true;
    // Nulling the slot instead of erasing it keeps the positions of a dispatch in progress valid.
    std::replace(standard_.begin(), standard_.end(), layer, static_cast<Layer*>(nullptr));
    if (!dispatching_) compact();
}

void TouchDispatcher::addKeypad(Layer* layer) {
    if (std::find(keypad_.begin(), keypad_.end(), layer) == keypad_.end()) keypad_.push_back(layer);
}

void TouchDispatcher::removeKeypad(Layer* layer) {
    std::replace(keypad_.begin(), keypad_.end(), layer, static_cast<Layer*>(nullptr));
    if (!dispatching_) compact();
}

void TouchDispatcher::addScroll(Layer* layer) {
    if (std::find(scroll_.begin(), scroll_.end(), layer) == scroll_.end()) scroll_.push_back(layer);
}

void TouchDispatcher::removeScroll(Layer* layer) {
    std::replace(scroll_.begin(), scroll_.end(), layer, static_cast<Layer*>(nullptr));
    if (!dispatching_) compact();
}

void TouchDispatcher::dispatchScroll(float notches) {
    if (!enabled_) return;
    ++dispatching_;
    // A copy is walked because a callback may add to scroll_, which can move its elements.
    keypadScratch_.assign(scroll_.begin(), scroll_.end());
    for (Layer* l : keypadScratch_) {
        // The live list decides: a layer removed by an earlier callback is nulled there, so its
        // pointer in the copy is compared but not followed.
        if (!l || std::find(scroll_.begin(), scroll_.end(), l) == scroll_.end()) continue;
        if (l->isRunning()) l->onScroll(notches);
    }
    // Only the outermost dispatch compacts; a nested one would shift entries under the loop that
    // encloses it.
    if (--dispatching_ == 0) compact();
}

void TouchDispatcher::compact() {
    // Pending handlers join before the dead ones are erased, so one added and removed within the
    // same dispatch goes too.
    for (auto& t : pendingTargeted_)
        targeted_.push_back(std::move(t));
    pendingTargeted_.clear();
    std::erase_if(targeted_, [](const Targeted& t) { return t.dead; });
    std::erase(standard_, nullptr);
    std::erase(keypad_, nullptr);
    std::erase(scroll_, nullptr);
    if (needsSort_) {
        std::stable_sort(targeted_.begin(), targeted_.end(), [](const Targeted& a, const Targeted& b) {
            // Lower numbers are asked first, and equal priorities go in order of registration.
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        needsSort_ = false;
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, std::vector<Touch*>& touches) {
    if (!enabled_) return;
    ++dispatching_;
    // Swallowed touches are erased from this copy, leaving the caller's list whole.
    scratch_.assign(touches.begin(), touches.end());
    // Handlers added during this dispatch are not asked until the next event.
    for (size_t i = 0, n = targeted_.size(); i < n && !scratch_.empty(); ++i) {
        // k advances only past a touch that stays. After an erase the next touch has moved into
        // slot k.
        for (size_t k = 0; k < scratch_.size();) {
            Targeted& h = targeted_[i];
            // Tested again for each touch, as the callback for the previous one may have removed
            // or stopped the layer.
            if (h.dead || !h.layer->isRunning()) break;
            Touch* t = scratch_[k];
            bool claimed = false;
            auto it = std::find(h.claimed.begin(), h.claimed.end(), t->id);
            if (phase == TouchPhase::Began) {
                if (h.layer->onTouchBegan(*t)) {
                    // A layer may remove itself inside onTouchBegan. Its claim is then not
                    // recorded, but the touch can still be swallowed.
                    if (!h.dead) h.claimed.push_back(t->id);
                    claimed = true;
                }
            } else if (it != h.claimed.end()) {
                claimed = true;
                // The claim is dropped before the callback runs, while the iterator is still
                // valid, and a later touch with the same id starts unclaimed.
                if (phase != TouchPhase::Moved) h.claimed.erase(it);
                Layer* layer = h.layer;
                if (phase == TouchPhase::Moved)
                    layer->onTouchMoved(*t);
                else if (phase == TouchPhase::Ended)
                    layer->onTouchEnded(*t);
                else
                    layer->onTouchCancelled(*t);
            }
            if (claimed && h.swallow)
                scratch_.erase(scratch_.begin() + std::ptrdiff_t(k));
            else
                ++k;
        }
    }
    // Each running standard layer gets all remaining touches in one call, and none of them can
    // swallow a touch from the next.
    if (!scratch_.empty()) {
        for (size_t i = 0, n = standard_.size(); i < n; ++i) {
            Layer* l = standard_[i];
            if (!l || !l->isRunning()) continue;
            switch (phase) {
            case TouchPhase::Began:
                l->onTouchesBegan(scratch_);
                break;
            case TouchPhase::Moved:
                l->onTouchesMoved(scratch_);
                break;
            case TouchPhase::Ended:
                l->onTouchesEnded(scratch_);
                break;
            case TouchPhase::Cancelled:
                l->onTouchesCancelled(scratch_);
                break;
            }
        }
    }
    if (--dispatching_ == 0) compact();
}

void TouchDispatcher::dispatchBack() {
    // enabled_ is not consulted here or in dispatchKey, so keys still arrive while touches and
    // scrolling are switched off.
    ++dispatching_;
    keypadScratch_.assign(keypad_.begin(), keypad_.end());
    for (Layer* l : keypadScratch_) {
        // Removed (or destroyed) by an earlier handler of this key press?
        if (!l || std::find(keypad_.begin(), keypad_.end(), l) == keypad_.end()) continue;
        if (l->isRunning()) l->onBackKey();
    }
    if (--dispatching_ == 0) compact();
}

void TouchDispatcher::dispatchKey(Key key, bool pressed) {
    ++dispatching_;
    keypadScratch_.assign(keypad_.begin(), keypad_.end());
    for (Layer* l : keypadScratch_) {
        if (!l || std::find(keypad_.begin(), keypad_.end(), l) == keypad_.end()) continue;
        // No layer can consume a key: every running layer still registered is told of it.
        if (l->isRunning()) l->onKey(key, pressed);
    }
    if (--dispatching_ == 0) compact();
}

} // namespace eng
