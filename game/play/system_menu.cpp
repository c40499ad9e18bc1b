/*
 * Runs the system menu as its own loop over a darkened copy of the scene. run_system_menu prepares
 * the surfaces and repeats pass until it returns 0; a pass reads the input, moves the row or runs
 * the chosen command through choose, then draws one frame. The outcome travels in the global
 * screen_selector, which must be neither 0 nor 6 on entry, since pass closes the menu on either
 * value. The figures on the right are first turned into placed text pieces by functions that draw
 * nothing themselves.
 */
#include "game/play/system_menu.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "game/menus/menu_draw.h"
#include "game/menus/option_menu.h"
#include "game/menus/quick_save.h"
#include "game/menus/slot_menu.h"
#include "game/menus/tips.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t COOLDOWN_MS = 300;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t SHADE_COLOUR = 0x44000000;
constexpr int MUSIC_TITLE_LAST = 38;

constexpr const char* COMPLETION_LABEL =
    "\xBC\x40\xB1\xA1\xA7\xB9\xA6\xA8\xB2\x76: "; // 劇情完成率:
constexpr const char* PERCENT = "\xA2\x48";       // ％
constexpr const char* DASH = "\xA1\xD0";          // －
constexpr const char* NO_MUSIC =                  // ten of them
    "\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0\xA1\xD0";
constexpr const char* CURRENT_TIME_LABEL = "\xA5\xD8\xAB\x65\xB9\x43\xAA\xB1\xAE\xC9\xB6\xA1";
constexpr const char* TOTAL_TIME_LABEL = "\xC1\x60\xB9\x43\xAA\xB1\xAE\xC9\xB6\xA1";

struct Command {
    const char* label;
    // Counted by hand from the label and used for the bar's width, so it must follow any change of
    // the label.
    int length;
};
constexpr Command COMMANDS[SYSTEM_MENU_ROWS] = {
    {"SAVE", 4},   {"LOAD", 4}, {"QUICK SAVE", 10}, {"QUICK LOAD", 10},
    {"OPTION", 6}, {"TIPS", 4}, {"QUIT", 4},
};

struct SystemMenu {
    int row = 0;
    int completion = 0;
    int close = 0;
    const Surface* snapshot = nullptr;
    Surface bar;
    Surface still;
    Surface shade;
};

bool in_band(const InputState& in) {
    return in.mouse_x > 20 && in.mouse_x < 200 && in.mouse_y > 30 && in.mouse_y < 310;
}

// Each character counts 28 / 2 = 14 pixels: SAVE gives 56, QUICK SAVE 140. The extra is 43 for the
// bar behind the row and 13 for the row marker.
int bar_width(int row, int extra) {
    return COMMANDS[row].length * 28 / 2 + extra;
}

// Right-aligned on x = 740, as the panel's lines stand.
void draw_panel_line(int y, const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    draw_shadowed(740 - 14 * length, y, text, WHITE);
}

void draw_pieces(int y, const PanelPiece* pieces, int n) {
    for (int i = 0; i < n; ++i)
        draw_shadowed(pieces[i].x, y, pieces[i].text, WHITE);
}

void draw_panel(const SystemMenu& m) {
    use_font(FONT_28);
    // Seven is the longest case, a play time with four hour digits, a colon and two minute digits.
    PanelPiece pieces[7];
    const int label_length = static_cast<int>(std::strlen(COMPLETION_LABEL));
    // 224 / 2 keeps 112 pixels for the four full-width places from 628 to 740. The label's 12
    // bytes take 168, so it starts at 740 - 280 = 460 and ends where the hundreds digit begins.
    draw_shadowed(740 - (label_length * 28 + 224) / 2, 310, COMPLETION_LABEL, WHITE);
    draw_pieces(310, pieces, completion_pieces(m.completion, pieces));

    char text[200];
    chapter_name(get_flag("LR_MODE"), text, sizeof text);
    draw_panel_line(360, text);

    const int k =
        current_save_record.music_playing ? music_title_row(current_save_record.music_name) : 0;
    std::snprintf(text, sizeof text, "BGM:%s", k ? music_titles[k] : NO_MUSIC);
    draw_panel_line(410, text);

    draw_shadowed(355, 460, CURRENT_TIME_LABEL, WHITE);
    draw_pieces(460, pieces, play_time_pieces(current_save_record.play_time, pieces));
    draw_shadowed(355, 510, TOTAL_TIME_LABEL, WHITE);
    draw_pieces(510, pieces, play_time_pieces(play_time_seconds_now(), pieces));
}

void draw(const SystemMenu& m) {
    set_full_redraw(1);
    blit_surface(&m.still, 0, 0);
    draw_text_box(0, option_settings.window_opacity, 5, 15, 225, 280, "", 1, 0, 'l', 1, WHITE, 0, 1,
                  255);
    draw_surface_stretched_alpha(&m.bar, 20, 30 + 35 * m.row, bar_width(m.row, 43), 37);
    use_font(FONT_28);
    for (int r = 0; r < SYSTEM_MENU_ROWS; ++r) {
        draw_string(42, 37 + 35 * r, current_font(), COMMANDS[r].label, 0);
        draw_string(40, 35 + 35 * r, current_font(), COMMANDS[r].label, WHITE);
    }
    draw_panel(m);
    draw_row_marker(35, 30 + 35 * m.row, bar_width(m.row, 13));
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
}

void run_command(SystemMenu& m) {
    switch (m.row) {
    case SYSMENU_SAVE:
        run_save_menu(*m.snapshot);
        break;
    case SYSMENU_LOAD:
        run_load_menu();
        // With 6 a loaded game waits in the load buffer and the menu has to close; with an
        // unchanged selector the menu goes on.
        if (screen_selector == 6) m.close = 1;
        break;
    case SYSMENU_QUICK_SAVE:
        write_quick_save(*m.snapshot);
        break;
    case SYSMENU_QUICK_LOAD:
        run_quick_load_menu();
        if (screen_selector == 6) m.close = 1;
        break;
    case SYSMENU_OPTION:
        run_option_menu();
        break;
    case SYSMENU_TIPS:
        run_tips_list();
        break;
    default:
        screen_selector = 0;
        m.close = 1;
        break;
    }
}

// The chosen command runs with the music paused; the volume it may have changed goes into
// the save record and the music window.
void choose(SystemMenu& m) {
    if (g_music_window.created) pause_music();
    accept_input();
    draw(m);
    present_frame();
    run_command(m);
    current_save_record.music_volume = option_settings.music_volume;
    if (g_music_window.created) set_music_volume(option_settings.music_volume);
    resume_music();
    set_full_redraw(1);
}

// One pass; 0 when the menu closes.
int pass(SystemMenu& m) {
    const InputState& in = input_state();
    const bool idle = in.input_cooldown == 0;
    if ((idle && ((in.right_state == 2 && in.left_state == 0) || key_test(plat::VK_ESCAPE))) ||
        m.close || quit_flag()) {
        accept_input();
        return 0;
    }
    if (idle && key_test(plat::VK_UP)) {
        // Adding SYSTEM_MENU_ROWS - 1 keeps the remainder from going negative: row 0 gives 6 % 7 =
        // 6, the last row.
        m.row = (m.row + SYSTEM_MENU_ROWS - 1) % SYSTEM_MENU_ROWS;
        accept_input();
    } else if (idle && key_test(plat::VK_DOWN)) {
        m.row = (m.row + 1) % SYSTEM_MENU_ROWS;
        accept_input();
    } else if (idle && (key_test(plat::VK_RETURN) ||
                        (in.left_state == 2 && in.right_state == 0 && in_band(in)))) {
        choose(m);
    }
    if (screen_selector == 0 || screen_selector == 6) return 0;
    // The pointer is read after the keys and the click, so over a row it overrides an arrow key of
    // the same pass, and a click runs the row that was already set. A y of 31 to 64 gives row 0,
    // 65 to 99 row 1, 240 to 274 row 6; from 275 to 309 the row stays.
    if (in_band(in)) {
        for (int r = 0; r < SYSTEM_MENU_ROWS; ++r) {
            if (in.mouse_y < 65 + 35 * r) {
                m.row = r;
                break;
            }
        }
    }
    release_input_cooldown(COOLDOWN_MS);
    draw(m);
    present_frame();
    input_poll(20);
    return 1;
}

} // namespace

void run_system_menu(const Surface& snapshot) {
    const char* previous = enter_screen("system_menu");
    auto m = std::make_unique<SystemMenu>();
    m->snapshot = &snapshot;
    make_bar_surface(&m->bar);
    // Worked out once on opening, while the play times are read again for each frame.
    m->completion = story_completion(get_flag("LR_MODE"));
    if (m->shade.Create(800, 600, 32)) m->shade.FillRect(0, 0, 800, 600, SHADE_COLOUR);
    // Without shade the scene stays undarkened, and without snapshot pixels the cleared still is
    // used.
    if (m->still.Create(800, 600, 32)) {
        m->still.Clear();
        if (snapshot.pixels) m->still.Blit(0, 0, &snapshot, 0, 0, 800, 600);
        if (m->shade.pixels) m->still.BlitAlpha(0, 0, &m->shade, 0, 0, 800, 600);
    }
    set_full_redraw(1);
    while (pass(*m)) {
    }
    m->bar.Destroy();
    m->still.Destroy();
    m->shade.Destroy();
    set_full_redraw(1);
    present_frame();
    leave_screen(previous);
}

int story_completion(int title_index) {
    if (title_index < 0 || title_index >= TITLE_COUNT) return -1;
    const int total = message_counts[title_index];
    if (total <= 0) return -1;
    // Multiplied in 64 bits so that the product cannot overflow before the division, which rounds
    // down: 199 of 200 gives 99.
    const int64_t percent = int64_t(read_count(title_index)) * 100 / total;
    return percent > 100 ? 100 : static_cast<int>(percent);
}

namespace {

void put(PanelPiece& piece, int x, const char* text) {
    piece.x = x;
    std::snprintf(piece.text, sizeof piece.text, "%s", text);
}

void put_digit(PanelPiece& piece, int x, int d) {
    piece.x = x;
    fullwidth_digit(d, piece.text);
}

} // namespace

// 42 gives 4 at 656, 2 at 684 and the percent sign, three pieces; 100 gives 1, 0, 0 and the sign,
// four.
int completion_pieces(int percent, PanelPiece out[4]) {
    int n = 0;
    if (percent < 0) {
        put(out[n++], 656, DASH);
        put(out[n++], 684, DASH);
    } else {
        if (percent > 100) percent = 100;
        if (percent >= 100) put_digit(out[n++], 628, percent / 100);
        if (percent > 9) put_digit(out[n++], 656, percent / 10 % 10);
        put_digit(out[n++], 684, percent % 10);
    }
    put(out[n++], 712, PERCENT);
    return n;
}

// 37845 seconds give 10 hours and 1845 / 60 = 30 minutes: 1 at 602, 0 at 630, the colon, 3 and 0,
// five pieces. Left-over seconds are dropped.
int play_time_pieces(uint32_t seconds, PanelPiece out[7]) {
    uint32_t hours = seconds / 3600;
    uint32_t minutes = seconds % 3600 / 60;
    if (hours > 9999) {
        hours = 9999;
        minutes = 59;
    }
    int n = 0;
    const uint32_t scale[4] = {1000, 100, 10, 1};
    for (int i = 0; i < 4; ++i) {
        // The whole number is compared, not the digit, so inner zeros stay: 105 hours skip only
        // the thousands. The units are exempt, so less than an hour still shows 0.
        if (i < 3 && hours < scale[i]) continue; // leading zeros left out
        put_digit(out[n++], 546 + 28 * i, int(hours / scale[i] % 10));
    }
    put(out[n++], 666, ":");
    put_digit(out[n++], 686, int(minutes / 10));
    put_digit(out[n++], 714, int(minutes % 10));
    return n;
}

int music_title_row(const char* music_name) {
    if (!music_name || std::strlen(music_name) < 4) return 0;
    int k = 0;
    for (const char* c = music_name + 3; *c; ++c) {
        if (*c < '0' || *c > '9') break;
        k = k * 10 + (*c - '0');
        // Leaving here also keeps k from overflowing on a long run of digits: BGM390 gives 3, then
        // 39, and returns 0.
        if (k > MUSIC_TITLE_LAST) return 0;
    }
    return k >= 1 && k <= MUSIC_TITLE_LAST ? k : 0;
}
