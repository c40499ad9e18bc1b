// The input state, the input poll, the message flush, the tick clock and the key test.
//
// Every screen samples its input once per frame through input_poll(), which also sleeps
// (the program's only frame pacing) and pumps at most three window messages, so the window
// procedure runs from inside it. All items here are process-wide single instances.
#pragma once

#include <cstdint>

struct InputState {
    // Cursor position in client coordinates (0..799, 0..599 inside the picture); both are
    // -1000 while another window is in the foreground.
    int mouse_x = 0;
    int mouse_y = 0;
    // Screen position of the picture's top-left corner, recomputed by every poll.
    int16_t client_x = 0;
    int16_t client_y = 0;
    // 0 up, 1 held, 2 clicked (released during this poll).
    int left_state = 0;
    int right_state = 0;
    // 0, or the 16-bit wheel value taken during this poll: 120 for a notch away from the
    // player, 65416 for a notch toward; 1..499 means away.
    int wheel = 0;
    // While 0 the key test fails for every key and both button states stay 0.
    uint8_t keys_enabled = 1;
    // 1 once a screen has accepted an input; screens ignore input until they clear it.
    uint8_t input_cooldown = 1;
    // Tick-clock time stored with the cooldown.
    uint32_t last_input_time = 0;
};

InputState& input_state();
// Back to the start values (keys enabled, cooldown set, buttons up).
void reset_input_state();

// The quit flag: 1 once the player has confirmed leaving (or a movie ended because the
// window was closed). Every screen loop tests it and unwinds at once. Never reset.
int quit_flag();
void set_quit_flag();

// Milliseconds since the first call (unsigned, wrapping).
uint32_t tick_clock();
// Makes the next tick_clock() call take a new base (a fresh start, for tests).
void tick_clock_reset();

// True when the key is down now, the game's window is in front and keys are enabled.
int key_test(int vk);

// A loop that spins on the clock has nothing to do for up to ms milliseconds: the desktop
// sleeps until then or until input arrives; headless returns at once, and the loop's
// further clock reads move the virtual clock as the spin always did.
void idle_wait(uint32_t ms);

// One frame's input: sleeps wait_ms (0 only yields), then updates the buttons, the
// cursor and the wheel and pumps at most three messages.
void input_poll(uint32_t wait_ms);
// Resets the button states and drains the message queue, dropping input messages, so
// that nothing done before it is seen afterwards.
void message_flush();

// A screen accepted an input: cooldown on, time stored.
void accept_input();
// Clears the cooldown once the tick clock has moved more than delay_ms past the last
// accepted input. Returns the cooldown as it then stands.
int release_input_cooldown(uint32_t delay_ms);

// What the poll does last on every call: restart the background music when it repeats
// and has reached its end (the music unit registers it).
using PollHook = void (*)();
void set_music_repeat_check(PollHook hook);
