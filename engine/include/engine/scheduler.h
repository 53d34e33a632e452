// Running actions, per-frame updates and scheduled callbacks of every node. Entries belong to nodes; they
// are stepped only while their node is in the running scene. Added entries join at the end of the frame, so
// anything started during a frame takes its first step on the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    ~ActionManager();
    class Action* add(Node* target, std::unique_ptr<Action> action);
    void step(float dt);
    void stopAll(Node* target);
    void stop(Node* target, Action* action);
    void stopByTag(Node* target, int tag);
    int count(const Node* target) const;
    // Joins the actions added during the frame.
    void commit();
    size_t size() const { return entries_.size() + pending_.size(); }

  private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
    };
    void stopEntry(Entry& e);
    void compact();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    bool stepping_ = false;
    bool hasDead_ = false;
};

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = ~0u;

    void schedule(Node* owner, std::string_view key, std::function<void(float)> fn, float interval,
                  unsigned repeat, float delay);
    void unschedule(Node* owner, std::string_view key);
    bool isScheduled(const Node* owner, std::string_view key) const;
    void unscheduleAll(Node* owner);
    void scheduleUpdate(Node* owner, int priority);
    void unscheduleUpdate(Node* owner);

    void runUpdates(float dt);
    void runTimers(float dt);
    void commit();
    size_t timerCount() const { return timers_.size() + pending_.size(); }

  private:
    struct Timer {
        Node* owner;
        std::string key;
        std::function<void(float)> fn;
        float interval;
        float delay; // < 0: none
        unsigned repeatsLeft;
        float elapsed = 0;
        bool dead = false;
    };
    struct Update {
        Node* owner;
        int priority;
        uint64_t order;
        bool dead = false;
    };
    Timer* find(const Node* owner, std::string_view key);

    std::vector<Timer> timers_, pending_;
    std::vector<Update> updates_, pendingUpdates_;
    uint64_t nextOrder_ = 0;
    bool timersDirty_ = false, updatesDirty_ = false;
};

} // namespace eng
