#include "engine/action.h"
#include "engine/node.h"
#include "engine/scheduler.h"

#include <algorithm>

namespace eng {

// Entries are never erased while the list is stepped: a stopped action keeps its slot (target null) until
// the pass ends, because the action may be the one whose call-back is running.

ActionManager::~ActionManager() = default;

Action* ActionManager::add(Node* target, std::unique_ptr<Action> action) {
    Action* a = action.get();
    a->start(target);
    ++target->actionCount_;
    pending_.push_back({target, std::move(action)});
    return a;
}

void ActionManager::step(float dt) {
    stepping_ = true;
    // Indexing, not iterators: nothing is appended to entries_ during the pass (new actions go to pending_).
    constexpr size_t kAhead = 8; // actions and nodes live apart on the heap: fetch them ahead of use
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(entries_[i + kAhead].action.get());
            __builtin_prefetch(entries_[i + kAhead].target);
        }
        Entry& e = entries_[i];
        if (!e.target || !e.target->isRunning()) continue;
        Action* a = e.action.get();
        if (a->step(dt) >= 0 && e.target) stopEntry(e);
    }
    stepping_ = false;
    if (hasDead_) compact();
}

void ActionManager::stopEntry(Entry& e) {
    Node* t = e.target;
    e.target = nullptr;
    --t->actionCount_;
    hasDead_ = true;
    e.action->stop();
}

void ActionManager::stopAll(Node* target) {
    for (auto* list : {&entries_, &pending_})
        for (size_t i = 0; i < list->size() && target->actionCount_ > 0; ++i)
            if ((*list)[i].target == target) stopEntry((*list)[i]);
    if (!stepping_) compact();
}

void ActionManager::stop(Node* target, Action* action) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.target == target && e.action.get() == action) {
                stopEntry(e);
                if (!stepping_) compact();
                return;
            }
}

void ActionManager::stopByTag(Node* target, int tag) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.target == target && e.action->tag() == tag) {
                stopEntry(e);
                if (!stepping_) compact();
                return;
            }
}

int ActionManager::count(const Node* target) const {
    int n = 0;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.target == target) ++n;
    return n;
}

void ActionManager::compact() {
    auto dead = [](const Entry& e) { return e.target == nullptr; };
    std::erase_if(entries_, dead);
    std::erase_if(pending_, dead);
    hasDead_ = false;
}

void ActionManager::commit() {
    if (hasDead_) compact();
    for (auto& e : pending_)
        entries_.push_back(std::move(e));
    pending_.clear();
}

} // namespace eng
