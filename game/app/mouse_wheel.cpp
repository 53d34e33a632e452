/*
 * Passes each wheel event to the registered listeners in the order they were added. Removal during
 * a dispatch only marks an entry, and the outermost dispatch erases it, so that indices stay valid
 * in nested loops.
 */
#include "app/mouse_wheel.h"

#include <algorithm>
#include <vector>

namespace {

struct Listener {
    const void* owner;
    WheelHandler handler;
    bool dead = false;
};
std::vector<Listener> gListeners;
int gDispatching = 0;

} // namespace

void addWheelHandler(const void* owner, WheelHandler handler) {
    gListeners.push_back({owner, std::move(handler)});
}

void removeWheelHandler(const void* owner) {
    for (auto& l : gListeners)
        if (l.owner == owner) l.dead = true;
    if (!gDispatching) std::erase_if(gListeners, [](const Listener& l) { return l.dead; });
}

void dispatchMouseWheel(float notches) {
    ++gDispatching;
    // Listeners added while dispatching wait for the next event.
    for (size_t i = 0, n = gListeners.size(); i < n; ++i) {
        if (gListeners[i].dead) continue;
        // Copied, because a handler that adds a listener may make the vector reallocate and
        // destroy the function while it runs.
        WheelHandler fn = gListeners[i].handler;
        fn(notches);
    }
    if (--gDispatching == 0) std::erase_if(gListeners, [](const Listener& l) { return l.dead; });
}
