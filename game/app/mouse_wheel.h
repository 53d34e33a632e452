// The desktop's mouse wheel, for the screens that scroll with it. The program forwards wheel events here;
// listeners register with an owner key and remove themselves when they go.
#pragma once

#include <functional>

// `notches` > 0: the wheel turned away from the user.
using WheelHandler = std::function<void(float notches)>;

void addWheelHandler(const void* owner, WheelHandler handler);
void removeWheelHandler(const void* owner);
void dispatchMouseWheel(float notches);
