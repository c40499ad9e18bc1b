// What a backend provides behind platform.h, and the pieces both backends share.
//
// Each backend fills one table of function pointers; platform_init() picks one from a
// NULL-ended bootstrap list (the headless backend only when it is asked for) and every
// function of platform.h goes through that table. The message queue, the window
// procedure, the trace, the state dump, the message-box bookkeeping and the back buffer
// are common and live in platform.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace plat::detail {

struct Backend {
    const char* name;
    int (*init)(const Options& options);
    void (*shutdown)();

    uint32_t (*tick_count)();
    // The clock as the trace stamps it: reading it must not move a virtual clock.
    uint32_t (*trace_time)();
    void (*sleep)(uint32_t ms);

    // Moves whatever input the outside world has produced into the key state and the
    // message queue.
    void (*pump)();
    // Blocks until something may have arrived (get_message on an empty queue).
    void (*wait)();
    // Blocks at most ms milliseconds or until input arrives; never moves a virtual clock.
    void (*idle_wait)(uint32_t ms);

    int16_t (*async_key_state)(int vk);
    void (*cursor_pos)(int* x, int* y);
    int (*window_is_foreground)();
    void (*show_cursor)(int show);

    int (*window_create)(const std::string& caption_utf8, int x, int y, int w, int h, int style);
    void (*window_destroy)();
    int (*window_exists)();
    void (*window_rect)(int* left, int* top, int* right, int* bottom);
    void (*desktop_rect)(int* left, int* top, int* right, int* bottom);
    int (*set_display_mode)(int width, int height, int bits_per_pixel);
    int (*restore_display_mode)();

    // Window pixel (x, y) of every rectangle takes back-buffer pixel (x + dx, y + dy).
    void (*present)(const PresentRect* rects, int count, int dx, int dy);

    // Shows (or answers) a box; returns IDOK, IDYES or IDNO.
    int (*message_box)(const std::string& text_utf8, const std::string& caption_utf8,
                       unsigned flags);

    int (*audio_open)();
    void (*audio_close)();

    int (*exit_status)();
    int (*stop_requested)();
};

struct Bootstrap {
    const char* name;
    // Whether this backend serves these options.
    bool (*wanted)(const Options& options);
    const Backend* backend;
};

extern const Backend sdl_backend;
extern const Backend headless_backend;

// The message queue. Backends post what they receive; input messages beyond the
// queue's limit are dropped (a real window's queue is bounded too), and a mouse move
// right behind another one replaces it.
void post_message(const Message& msg);
void clear_messages();
int queued_message_count();

// The last message box shown, UTF-8 (for the state dump).
const std::string& last_box_text();

// The state dump as one JSON object, written to a host path. 1 on success.
int write_state_dump(const std::string& host_path);
// Writes the back buffer (BGRX, 800 x 600) as an RGB PNG. 1 on success.
int write_back_buffer_png(const std::string& host_path);
// The same for any 800 x 600 BGRX picture.
int write_picture_png(const std::string& host_path, const uint8_t* pixels);
// Writes the picture as a new PNG named by the local date and time in the screenshot
// folder (Options::screenshot_dir, made when missing) and traces `screenshot PATH`. Game
// state is not touched. 1 on success.
int save_screenshot(const uint8_t* pixels);

// The gamepad, mapped onto the keyboard and mouse the game already knows (both backends).
enum PadButton {
    PAD_A, PAD_B, PAD_X, PAD_Y, PAD_BACK, PAD_GUIDE, PAD_START, PAD_LEFTSTICK, PAD_RIGHTSTICK,
    PAD_LEFTSHOULDER, PAD_RIGHTSHOULDER, PAD_DPAD_UP, PAD_DPAD_DOWN, PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT, PAD_BUTTON_COUNT
};
enum PadAxis { PAD_LEFTX, PAD_LEFTY, PAD_RIGHTX, PAD_RIGHTY, PAD_TRIGGERLEFT, PAD_TRIGGERRIGHT,
               PAD_AXIS_COUNT };
// Replay names ("A", "START", "DPAD_UP", ...; "LEFTX", "TRIGGERRIGHT", ...); -1 if unknown.
int pad_button_by_name(const std::string& name);
int pad_axis_by_name(const std::string& name);

// What the game's await probe (set_await_probe) says of `what` now; 0 with no probe.
int await_probe(const char* what, const char* arg);

// The trace file, opened and closed by platform_init / platform_shutdown.
int trace_open(const std::string& host_path);
void trace_close();

// Parses replay text as the headless backend reads its --replay file: the number of
// events it holds, or -1 with "NAME:LINE: what" in error.
int check_replay_text(const char* data, size_t size, std::string* error);

// Virtual-key number of a key name of the replay and the SDL mapping ("RETURN", "A",
// "F3", ...); -1 when unknown.
int key_code_by_name(const std::string& name);

// The asynchronous key state both backends keep: down now, and pressed since the last
// query. Either Control key also counts as VK_CONTROL, as the system reports it.
struct KeyState {
    uint8_t down[VK_KEY_COUNT] = {};
    uint8_t pressed[VK_KEY_COUNT] = {};

    void press(int vk) {
        if (vk <= 0 || vk >= VK_KEY_COUNT) return;
        if (vk == VK_CONTROL) vk = VK_LCONTROL;
        down[vk] = 1;
        pressed[vk] = 1;
        if (vk == VK_LCONTROL || vk == VK_RCONTROL) pressed[VK_CONTROL] = 1;
    }
    void release(int vk) {
        if (vk <= 0 || vk >= VK_KEY_COUNT) return;
        if (vk == VK_CONTROL) vk = VK_LCONTROL;
        down[vk] = 0;
    }
    void release_all() {
        for (uint8_t& d : down)
            d = 0;
    }
    int16_t query(int vk) {
        if (vk <= 0 || vk >= VK_KEY_COUNT) return 0;
        const bool is_down =
            vk == VK_CONTROL ? (down[VK_LCONTROL] || down[VK_RCONTROL]) : down[vk] != 0;
        const bool was_pressed = pressed[vk] != 0;
        pressed[vk] = 0;
        return static_cast<int16_t>((is_down ? 0x8000 : 0) | (was_pressed ? 1 : 0));
    }
};

// The outer rectangle a window of this style reports (see the top of platform.h).
inline void style_window_rect(int style, int* left, int* top, int* right, int* bottom) {
    if (style == STYLE_POPUP) {
        *left = 0;
        *top = 0;
        *right = SCREEN_W;
        *bottom = SCREEN_H;
    } else {
        *left = -4;
        *top = -25;
        *right = -4 + SCREEN_W + 6;
        *bottom = -25 + SCREEN_H + 25;
    }
}

} // namespace plat::detail
