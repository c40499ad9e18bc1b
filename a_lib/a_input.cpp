#include "a_lib/a_input.h"

#include "a_lib/a_wingdi.h"
#include "platform/platform.h"

namespace {

InputState g_input;
int g_quit = 0;
uint32_t g_tick_base = 0;
bool g_tick_taken = false;
PollHook g_music_repeat = nullptr;

// The state of one mouse button for this poll: 1 while it is down over the picture with our
// window in front, 2 (a click) on the poll after it comes up there, taking one window
// message meanwhile, 0 otherwise. Returns 0 when that message was the quit message, which
// ends the poll at once.
int poll_button(int vk, int* state) {
    InputState& in = g_input;
    // Inside uses the position of the previous poll: the border rows and columns are out.
    const bool inside = in.mouse_x > 0 && in.mouse_x < 800 && in.mouse_y > 0 && in.mouse_y < 600;
    const bool ours = plat::window_is_foreground() && in.keys_enabled;
    // The pressed-since-last-query bit counts as down, so a click made entirely between two
    // polls still shows as held here and clicked in the next poll.
    if (plat::async_key_state(vk) != 0 && inside && ours) {
        *state = 1;
    } else if (*state == 1 && plat::async_key_state(vk) == 0 && inside && ours) {
        plat::Message msg;
        if (plat::peek_message(&msg, 1)) {
            if (msg.type == plat::MSG_QUIT) return 0;
            plat::dispatch_message(msg);
        }
        *state = 2;
    } else {
        *state = 0;
    }
    return 1;
}

} // namespace

InputState& input_state() {
    return g_input;
}
void reset_input_state() {
    g_input = InputState{};
}

int quit_flag() {
    return g_quit;
}
void set_quit_flag() {
    g_quit = 1;
}

uint32_t tick_clock() {
    const uint32_t now = plat::tick_count();
    if (!g_tick_taken) {
        g_tick_base = now;
        g_tick_taken = true;
    }
    return now - g_tick_base;
}

void tick_clock_reset() {
    g_tick_taken = false;
}

int key_test(int vk) {
    return (plat::async_key_state(vk) & 0x8000) && plat::window_is_foreground() &&
                   g_input.keys_enabled
               ? 1
               : 0;
}

void idle_wait(uint32_t ms) {
    plat::idle_wait(ms);
}

void input_poll(uint32_t wait_ms) {
    InputState& in = g_input;
    // A wait of 0 still yields, so that a loop that never waits lets the clock move.
    plat::sleep(wait_ms);

    int left = 0, top = 0, right = 0, bottom = 0;
    plat::window_rect(&left, &top, &right, &bottom);
    if (game_start_mode() == 0) {
        in.client_x = static_cast<int16_t>(left + 4);
        in.client_y = static_cast<int16_t>(top + 25);
    } else {
        in.client_x = 0;
        in.client_y = 0;
    }

    if (!poll_button(plat::VK_LBUTTON, &in.left_state)) return;
    if (!poll_button(plat::VK_RBUTTON, &in.right_state)) return;

    int cx = 0, cy = 0;
    plat::cursor_pos(&cx, &cy);
    in.mouse_x = cx - in.client_x;
    in.mouse_y = cy - in.client_y;
    if (!plat::window_is_foreground()) {
        in.mouse_x = -1000;
        in.mouse_y = -1000;
    }

    in.wheel = 0;
    if (in.left_state == 0) {
        plat::Message msg;
        if (plat::peek_message(&msg, 1)) {
            if (msg.type == plat::MSG_QUIT) return;
            if (msg.type == plat::MSG_MOUSEWHEEL) in.wheel = static_cast<int>(msg.wparam >> 16);
            plat::dispatch_message(msg);
        }
    }

    if (g_music_repeat) g_music_repeat();
}

void message_flush() {
    g_input.left_state = 0;
    g_input.right_state = 0;
    plat::Message msg;
    while (plat::peek_message(&msg, 0)) {
        if (!plat::get_message(&msg)) break;
        if (plat::is_input_message(msg.type)) continue;
        plat::dispatch_message(msg);
    }
    // Reading the buttons clears their pressed-since bits: a click made before the flush
    // is not seen by the next poll.
    plat::async_key_state(plat::VK_LBUTTON);
    plat::async_key_state(plat::VK_RBUTTON);
}

void accept_input() {
    g_input.input_cooldown = 1;
    g_input.last_input_time = tick_clock();
}

int release_input_cooldown(uint32_t delay_ms) {
    if (g_input.input_cooldown && tick_clock() - g_input.last_input_time > delay_ms) {
        g_input.input_cooldown = 0;
    }
    return g_input.input_cooldown;
}

void set_music_repeat_check(PollHook hook) {
    g_music_repeat = hook;
}
