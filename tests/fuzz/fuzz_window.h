// The message window made ready for the fuzz targets that draw messages, once per process:
// the headless platform, an 800 x 600 screen in memory (drawn within a strip of it, see
// fuzz_window_reset), fonts of small generated glyphs
// (what is drawn is the layout of the text, not its ink) under the game's font paths (the
// window frames and cursors are left missing: those sets draw as
// nothing) and the window's assets loaded.
#pragma once

#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_graph.h"
#include "a_lib/a_input.h"
#include "game/play/message_window.h"
#include "game/state/content_tables.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_glyphs.h"

inline Surface& fuzz_window_screen() {
    static Surface screen;
    return screen;
}

inline void fuzz_window_ready(const char* tag) {
    static const bool ready = [tag] {
        fuzz_start_headless();
        set_file_root(fuzz_scratch_root(tag).c_str());
        for (int f = 0; f < GAME_FONT_COUNT; ++f)
            write_fuzz_font(game_font_path(f), 32 - 4 * f, 0xA4A0, 5);
        load_window_assets();
        fuzz_window_screen().Create(800, 600, 32);
        set_screen_surface(&fuzz_window_screen());
        return true;
    }();
    (void)ready;
}

// What a reader sees of a page: a frame as its last line starts to show and, a reveal
// step later, one with the reveal cut short (as fast forward does).
inline void fuzz_draw_page(PlayScreen& ps) {
    draw_message_step(ps);
    plat::sleep(160);
    const uint8_t fast = ps.fast_forward;
    ps.fast_forward = 1;
    draw_message_step(ps);
    ps.fast_forward = fast;
}

// Between inputs: the options, the marks and the screen as at the start. The screen is
// drawn where one dirty rectangle lies, as in a frame that redraws part of it: a strip on
// the left, where every row of the window and of full-screen text starts. Every text is
// still laid out glyph by glyph, the glyphs that meet the strip are blended (those on its
// edge clipped), and the window's fill and name plate are drawn there; the rest of the
// screen (most glyphs of a page, and short centred lines) is left undrawn, as the game
// leaves what a frame did not change. Drawing whole pages was most of each input's time.
inline void fuzz_window_reset() {
    option_settings = OPTION_CREATION_VALUES;
    std::memset(tips_opened, 0, sizeof(tips_opened));
    std::memset(tips_met, 0, sizeof(tips_met));
    reset_input_state();
    reset_dirty_rects();
    DirtyRectList& drawn = *current_rect_list();
    drawn.count = 1;
    drawn.rects[0] = Rect{0, 0, 100, 600};
}
