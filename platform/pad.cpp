// The gamepad mapped onto keys and the pointer (see pad.h).
#include "platform/pad.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace plat::detail {

namespace {

// Queues the event that goes with a key state change; the key travels in wparam and the other
// Message fields keep their defaults.
void post_key(uint32_t type, int vk) {
    Message msg;
    msg.type = type;
    msg.wparam = static_cast<uint32_t>(vk);
    post_message(msg);
}

bool is_button(int vk) {
    return vk == VK_LBUTTON || vk == VK_RBUTTON;
}

// Changes the polled key state and queues the matching message together, so code that polls keys
// and code that reads messages learn of the same press.
void press(KeyState& keys, int vk) {
    keys.press(vk);
    post_key(is_button(vk) ? MSG_BUTTONDOWN : MSG_KEYDOWN, vk);
}

void release(KeyState& keys, int vk) {
    keys.release(vk);
    post_key(is_button(vk) ? MSG_BUTTONUP : MSG_KEYUP, vk);
}

// Turns an axis value into a speed factor from -1 to 1. A value of 20383 is about half way from
// the dead zone to the end, so t is 0.5 and the result 0.25. The minimum matters for -32768, whose
// magnitude lies just past 32767.
double stick(int value) {
    const int magnitude = std::abs(value);
    if (magnitude < PAD_DEAD_ZONE) return 0;
    const double t = (magnitude - PAD_DEAD_ZONE) / (32767.0 - PAD_DEAD_ZONE);
    // Squared, so a small push moves the pointer finely.
    return (value < 0 ? -1 : 1) * std::min(1.0, t * t);
}

} // namespace

// Buttons without a case give two empty slots, so pad_button records their state but presses
// nothing.
PadKeys pad_button_keys(int button) {
    switch (button) {
    case PAD_A:
        return {{VK_LBUTTON, VK_SPACE}};
    case PAD_B:
        return {{VK_RBUTTON, 0}};
    case PAD_START:
        return {{VK_ESCAPE, 0}};
    case PAD_BACK:
        return {{VK_RETURN, 0}};
    case PAD_DPAD_UP:
        return {{VK_UP, 0}};
    case PAD_DPAD_DOWN:
        return {{VK_DOWN, 0}};
    case PAD_DPAD_LEFT:
        return {{VK_LEFT, 0}};
    case PAD_DPAD_RIGHT:
        return {{VK_RIGHT, 0}};
    case PAD_LEFTSHOULDER:
        return {{VK_PRIOR, 0}};
    case PAD_RIGHTSHOULDER:
        return {{VK_NEXT, 0}};
    default:
        return {{0, 0}};
    }
}

PadEffects pad_button(PadState& pad, KeyState& keys, int button, bool down) {
    PadEffects fx;
    if (button < 0 || button >= PAD_BUTTON_COUNT) return fx;
    // Only a change acts. A repeated event posts no second message, and pad_release_all can send
    // "up" to every button without releasing keys the pad does not hold.
    if ((pad.button_down[button] != 0) == down) return fx; // no change
    pad.button_down[button] = down ? 1 : 0;
    if (button == PAD_RIGHTSTICK && down) fx.screenshot = 1;
    if ((button == PAD_A || button == PAD_B) && down) fx.point_inside = 1;
    const PadKeys k = pad_button_keys(button);
    // Slots are handled in order, so for A the mouse button's message is queued before the one for
    // Space.
    for (int vk : k.vk) {
        if (!vk) continue;
        if (down)
            press(keys, vk);
        else
            release(keys, vk);
    }
    return fx;
}

// Stores every axis, but only the right trigger acts at once; the left stick's values wait for
// pad_pointer_step.
void pad_axis(PadState& pad, KeyState& keys, int axis, int value) {
    if (axis < 0 || axis >= PAD_AXIS_COUNT) return;
    // Keeps the value within int16_t, so the cast below cannot change it.
    value = std::max(-32768, std::min(32767, value));
    pad.axis[axis] = static_cast<int16_t>(value);
    if (axis != PAD_TRIGGERRIGHT) return;
    // The right trigger held is Control held: the skip mode's key.
    const int held = value >= PAD_TRIGGER_ON ? 1 : 0;
    // A trigger reports many values on its way; only crossing PAD_TRIGGER_ON presses or releases.
    // Going from 15999 to 16000 presses Control, and 16000 to 20000 does nothing.
    if (held == pad.trigger_held) return;
    pad.trigger_held = held;
    if (held)
        press(keys, VK_LCONTROL);
    else
        release(keys, VK_LCONTROL);
}

void pad_pointer_step(PadState& pad, uint32_t elapsed_ms, int* dx, int* dy) {
    // A long gap between calls counts as 100 ms at most, so a stall moves the pointer by no more
    // than 70 pixels on each axis.
    const double seconds = std::min<uint32_t>(elapsed_ms, 100) / 1000.0;
    pad.carry_x += stick(pad.axis[PAD_LEFTX]) * PAD_POINTER_SPEED * seconds;
    pad.carry_y += stick(pad.axis[PAD_LEFTY]) * PAD_POINTER_SPEED * seconds;
    *dx = static_cast<int>(pad.carry_x);
    *dy = static_cast<int>(pad.carry_y);
    // The fraction stays for the next step, or slow movement would be lost. Full deflection for 16
    // ms is 11.2 pixels: 11 are returned and 0.2 is carried. Truncation goes toward zero, so this
    // works alike for negative movement.
    pad.carry_x -= *dx;
    pad.carry_y -= *dy;
}

void pad_release_all(PadState& pad, KeyState& keys) {
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        pad_button(pad, keys, b, false);
    // Zero is below PAD_TRIGGER_ON, so a held trigger lets go of Control here.
    pad_axis(pad, keys, PAD_TRIGGERRIGHT, 0);
    // Must come last: the releases above depend on the recorded state, and clearing it first would
    // leave keys down. This also drops the stick positions and the carried fractions.
    pad = PadState{};
}

namespace {
// The index in this table is returned as the button number, so the order must follow the PAD_
// button constants. A list that is too short would still compile and leave null entries, which the
// comparison with a string cannot take.
const char* const k_button_names[PAD_BUTTON_COUNT] = {"A",
                                                      "B",
                                                      "X",
                                                      "Y",
                                                      "BACK",
                                                      "GUIDE",
                                                      "START",
                                                      "LEFTSTICK",
                                                      "RIGHTSTICK",
                                                      "LEFTSHOULDER",
                                                      "RIGHTSHOULDER",
                                                      "DPAD_UP",
                                                      "DPAD_DOWN",
                                                      "DPAD_LEFT",
                                                      "DPAD_RIGHT"};
const char* const k_axis_names[PAD_AXIS_COUNT] = {"LEFTX",  "LEFTY",       "RIGHTX",
                                                  "RIGHTY", "TRIGGERLEFT", "TRIGGERRIGHT"};
} // namespace

// The match is exact and case-sensitive. The -1 for an unknown name is a number pad_button
// ignores.
int pad_button_by_name(const std::string& name) {
    for (int i = 0; i < PAD_BUTTON_COUNT; ++i)
        if (name == k_button_names[i]) return i;
    return -1;
}

int pad_axis_by_name(const std::string& name) {
    for (int i = 0; i < PAD_AXIS_COUNT; ++i)
        if (name == k_axis_names[i]) return i;
    return -1;
}

} // namespace plat::detail
