// The gamepad as the keyboard and mouse the game already knows: its buttons press keys and
// mouse buttons in the key state both backends keep, its left stick moves the pointer, so
// every screen works with a pad without knowing about one. SDL-free: the desktop backend
// feeds it SDL's game-controller events, the headless backend the replay's `pad` events.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace plat::detail {

// A button's keys: A presses the left mouse button at the pointer and Space together (Space
// advances a message, the click chooses what the pointer is on and advances too); B is the
// right button; Start is Escape; Back is Return; the D-pad is the arrow keys; the shoulders
// are Page Up and Page Down. 0 for a key slot left empty.
struct PadKeys {
    int vk[2];
};
PadKeys pad_button_keys(int button);

// The pad's share of the input: which keys its buttons and its right trigger hold, and the
// pointer's drift from the left stick.
struct PadState {
    int8_t button_down[PAD_BUTTON_COUNT] = {};
    int16_t axis[PAD_AXIS_COUNT] = {};
    int trigger_held = 0;
    double carry_x = 0, carry_y = 0; // pointer movement not yet whole pixels
};

// Stick values below this are rest (the stick's own wobble).
constexpr int PAD_DEAD_ZONE = 8000;
// The trigger holds Control past this.
constexpr int PAD_TRIGGER_ON = 16000;
// Pointer speed at full deflection, picture pixels per second.
constexpr double PAD_POINTER_SPEED = 700.0;

// What the pad asks of the backend besides the key state.
struct PadEffects {
    int screenshot = 0;   // the right stick was clicked
    int point_inside = 0; // A or B went down: a pointer off the picture moves to its centre
};
// Whether a pointer at picture position (x, y) can click the picture (the game ignores the
// border rows and columns).
inline bool pointer_on_picture(int x, int y) {
    return x > 0 && x < SCREEN_W - 1 && y > 0 && y < SCREEN_H - 1;
}

// A button went down or up: presses or releases its keys (and posts the key messages).
PadEffects pad_button(PadState& pad, KeyState& keys, int button, bool down);
// An axis moved (-32768..32767; triggers 0..32767).
void pad_axis(PadState& pad, KeyState& keys, int axis, int value);
// The pointer movement the left stick makes over elapsed_ms, in whole picture pixels.
void pad_pointer_step(PadState& pad, uint32_t elapsed_ms, int* dx, int* dy);
// Lets go of everything the pad holds (the pad was unplugged).
void pad_release_all(PadState& pad, KeyState& keys);

} // namespace plat::detail
