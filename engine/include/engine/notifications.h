// Named notifications posted to observers, e.g. "event_come_to_foreground" after the graphics context was
// re-created.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

class Notifications {
  public:
    void addObserver(const void* owner, std::string name, std::function<void()> fn);
    void removeObserver(const void* owner);
    void post(std::string_view name);

  private:
    struct Observer {
        const void* owner;
        std::string name;
        std::function<void()> fn;
        bool dead = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

} // namespace eng
