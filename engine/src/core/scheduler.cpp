/*
 * Calls nodes back, once per frame through update() or by keyed timers. New entries wait in
 * pending lists and cancelled ones are marked dead, so the lists being walked keep their layout
 * while callbacks run. commit() then erases the dead and takes in the new, and must run outside
 * both passes. The counts and flags kept in each node have to match its live entries here.
 */
#include "engine/scheduler.h"

#include "engine/node.h"

#include <algorithm>

namespace eng {

namespace {
// Summed frame times can end a hair below the due time; without this tolerance the timer would
// fire a frame late.
constexpr float kTimeEpsilon = 1e-4f;
}

// Dead entries are skipped, so a key can be used again in the frame that cancelled it. The pointer
// is good until the lists next change.
Scheduler::Timer* Scheduler::find(const Node* owner, std::string_view key) {
    for (auto* list : {&timers_, &pending_})
        for (auto& t : *list)
            if (!t.dead && t.owner == owner && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(Node* owner, std::string_view key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay) {
    // For a live key only the interval changes: the new function, repeat count and delay are
    // ignored, and the elapsed time runs on.
    if (Timer* t = find(owner, key)) {
        t->interval = interval;
        return;
    }
    ++owner->timerCount_;
    pending_.push_back({owner, std::string(key), std::move(fn), interval, delay, repeat});
}

void Scheduler::unschedule(Node* owner, std::string_view key) {
    if (Timer* t = find(owner, key)) {
        // Marked, not erased, as the call may come from a timer callback inside runTimers().
        t->dead = true;
        --owner->timerCount_;
        timersDirty_ = true;
    }
}

bool Scheduler::isScheduled(const Node* owner, std::string_view key) const {
    return const_cast<Scheduler*>(this)->find(owner, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* owner) {
    if (owner->timerCount_ > 0)
        for (auto* list : {&timers_, &pending_})
            for (auto& t : *list)
                if (!t.dead && t.owner == owner) {
                    t.dead = true;
                    --owner->timerCount_;
                    timersDirty_ = true;
                }
    unscheduleUpdate(owner);
}

void Scheduler::scheduleUpdate(Node* owner, int priority) {
    // One update per node: a second call is ignored, its priority included.
    if (owner->hasUpdate_) return;
    owner->hasUpdate_ = true;
    // The running number keeps nodes of equal priority in the order they registered.
    pendingUpdates_.push_back({owner, priority, nextOrder_++});
}

void Scheduler::unscheduleUpdate(Node* owner) {
    if (!owner->hasUpdate_) return;
    owner->hasUpdate_ = false;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.owner == owner) u.dead = true;
    updatesDirty_ = true;
}

void Scheduler::runUpdates(float dt) {
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        Update& u = updates_[i];
        // The dead mark is tested first, because the owner of a dead entry may already be
        // destroyed.
        if (!u.dead && u.owner->isRunning()) u.owner->update(dt);
    }
}

void Scheduler::runTimers(float dt) {
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Timer& t = timers_[i];
        if (t.dead || !t.owner->isRunning()) continue;
        t.elapsed += dt;
        // The first call waits for the delay if one is set, later ones for the interval. The
        // callback receives this due time, not the time really elapsed.
        float due = t.delay >= 0 ? t.delay : t.interval;
        if (t.elapsed + kTimeEpsilon < due) continue;
        // Overshoot is carried on: interval 0.5 at dt 0.2 fires at 0.6 and keeps 0.1. The cap
        // stops a backlog: interval 0.1 at dt 0.25 keeps 0, giving one call per frame.
        t.elapsed = t.delay >= 0 ? 0 : std::min(t.elapsed - due, std::max(0.0f, t.interval - dt));
        t.delay = -1;
        // repeatsLeft counts the calls after the first, so a repeat of 2 gives three calls.
        bool last = t.repeatsLeft == 0;
        if (!last && t.repeatsLeft != kRepeatForever) --t.repeatsLeft;
        if (last) {
            // Marked before the call, so the callback may schedule the same key afresh.
            t.dead = true;
            --t.owner->timerCount_;
            timersDirty_ = true;
        }
        // Safe even if the callback unschedules itself: entries are only marked dead during the pass and
        // erased in commit(), and new timers wait in pending_, so `t` stays where it is.
        t.fn(due);
    }
}

void Scheduler::commit() {
    if (timersDirty_) {
        // Erased before pending_ is taken in, so a timer cancelled while waiting does not get into
        // the running list.
        std::erase_if(timers_, [](const Timer& t) { return t.dead; });
        std::erase_if(pending_, [](const Timer& t) { return t.dead; });
        timersDirty_ = false;
    }
    for (auto& t : pending_)
        timers_.push_back(std::move(t));
    pending_.clear();
    if (updatesDirty_) {
        std::erase_if(updates_, [](const Update& u) { return u.dead; });
        std::erase_if(pendingUpdates_, [](const Update& u) { return u.dead; });
        updatesDirty_ = false;
    }
    // Erasing keeps the order, so a sort is needed only when something was added.
    if (!pendingUpdates_.empty()) {
        for (auto& u : pendingUpdates_)
            updates_.push_back(u);
        pendingUpdates_.clear();
        std::stable_sort(updates_.begin(), updates_.end(), [](const Update& a, const Update& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    }
}

} // namespace eng
