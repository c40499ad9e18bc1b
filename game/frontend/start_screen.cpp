#include "game/frontend/start_screen.h"

#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "newlib/graph.h"
#include "platform/keys.h"

namespace {

enum StartPhase { RISING_0, FALLING_0, RISING_1, FALLING_1, WAITING_FOR_MOVIE, DONE };

constexpr int k_top_level = 15;
constexpr uint32_t k_level_step_ms = 100;
constexpr uint32_t k_hold_ms = 1000;
constexpr uint32_t k_movie_wait_ms = 500;

struct StartScreen {
    Picture white;
    PictureSet pictures;
    int level = 0;
    int phase = RISING_0;
    uint32_t last_step = 0;
    int dirty = 1;
};

void draw(StartScreen& s) {
    s.dirty = 0;
    // Frames in between change nothing and draw nothing, so each drawing is a whole one.
    set_full_redraw(1);
    draw_picture(&s.white, 0, 0);
    const int shown = s.phase <= FALLING_0 ? 0 : 1;
    if (s.level >= k_top_level)
        draw_set_picture(shown, &s.pictures, 0, 0);
    else
        draw_set_picture_opacity(shown, &s.pictures, 0, 0, s.level * 17);
    Surface* screen = back_buffer_surface();
    if (screen) mark_surface_area(screen, 0, 0);
}

// One level step of the phase, or its end.
void advance(StartScreen& s) {
    const uint32_t now = tick_clock();
    const uint32_t t = now - s.last_step;
    switch (s.phase) {
    case RISING_0:
    case RISING_1:
        if (t > k_level_step_ms && s.level < k_top_level) {
            ++s.level;
            s.last_step = now;
            s.dirty = 1;
        } else if (s.level >= k_top_level && t > k_hold_ms) {
            ++s.phase;
            s.level = k_top_level - 1;
            s.last_step = now;
            s.dirty = 1;
        }
        break;
    case FALLING_0:
    case FALLING_1:
        if (t > k_level_step_ms && s.level > 0) {
            --s.level;
            s.last_step = now;
            s.dirty = 1;
            if (s.level == 0) ++s.phase;
        }
        break;
    case WAITING_FOR_MOVIE:
        if (t > k_movie_wait_ms) {
            play_movie("SDR", 20);
            draw_picture(&s.white, 0, 0);
            s.phase = DONE;
        }
        break;
    default:
        break;
    }
}

bool g_shown = false;

} // namespace

void skip_start_screen() {
    g_shown = true;
}

void run_start_screen() {
    if (g_shown) return;
    g_shown = true;
    // Space held as the screen starts ends it before anything is loaded or drawn.
    if (key_test(plat::VK_SPACE)) return;
    const char* previous = enter_screen("start");
    StartScreen s;
    load_picture(0, "interface\\bg\\bg_white", &s.white);
    load_picture_set(&s.pictures, "interface\\menu\\start", -1, 0);
    s.last_step = tick_clock();
    while (s.phase != DONE && !quit_flag()) {
        if (key_test(plat::VK_SPACE)) break;
        advance(s);
        if (s.phase == DONE) break;
        if (s.dirty) draw(s);
        // Frames that draw nothing present nothing new, but keep the frame going.
        present_frame();
        input_poll(20);
    }
    s.white.Free();
    if (s.pictures.pictures) free_picture_set(&s.pictures);
    // The screen that follows starts with a whole frame, as it would have without this one.
    set_full_redraw(1);
    leave_screen(previous);
}
