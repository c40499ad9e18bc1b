/*
 * Lets the player pick a shortcut from a list that runs in a ring and start play from it.
 * run_shortcut_menu loads the pictures and the table, turns table cells into rows, then calls
 * frame until it returns 0. A frame handles input, changes top and cursor and sets redraw; draw
 * runs only when that is set. Before frame ends the menu it sets screen_selector, and for a chosen
 * shortcut it first files the request naming it.
 */
#include "game/extras/shortcut_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "game/menus/menu_draw.h"
#include "game/menus/slot_menu.h"
#include "game/play/bookkeeping.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t COOLDOWN_MS = 300;
constexpr uint32_t GREY = 0x7F7F7F;
// "＊" sixteen times: the name of a shortcut play has not reached yet.
constexpr const char* UNSEEN_NAME =
    "\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF"
    "\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF";

struct ShortcutMenu {
    int top = 0;
    int cursor = 0;
    ShortcutRow rows[SHORTCUT_COUNT];
    TextTable table;
    PictureSet background, title, pictures;
    Surface bar;
    int redraw = 1;
};

bool is_free() {
    return input_state().input_cooldown == 0;
}

void accept(ShortcutMenu& m) {
    accept_input();
    m.redraw = 1;
}

void draw(ShortcutMenu& m) {
    // Drawn only when something changed: the whole screen, not the last frame's rectangles.
    set_full_redraw(1);
    draw_set_picture(0, &m.background, 0, 0);
    draw_set_picture(5, &m.title, 75, 10);
    draw_text_box(0, option_settings.window_opacity, 25, 60, 750, 200, "", 1, 0, 'l', 1, 0xFFFFFF,
                  0, 1, 255);
    draw_text_box(0, option_settings.window_opacity, 25, 265, 750, 290, "", 1, 0, 'l', 1, 0xFFFFFF,
                  0, 1, 255);
    draw_surface_stretched_alpha(&m.bar, 60, 275 + 33 * m.cursor, 680, 37);
    for (int r = 0; r < SHORTCUT_ROWS; ++r) {
        const int k = shortcut_at_row(m.top, r);
        const int n = k + 1;
        const int y = 280 + 33 * r;
        const int number_x = n <= 9 ? 90 : 76;
        const bool highlighted = r == m.cursor;
        char number[16];
        std::snprintf(number, sizeof number, "%d", n);
        if (highlighted) {
            use_font(FONT_20);
            draw_shadowed(100, 75, "F", 0xFFFFFF);
            draw_shadowed(115, 75, "I", 0xFFFFFF);
            draw_shadowed(130, 75, "L", 0xFFFFFF);
            draw_shadowed(145, 75, "E", 0xFFFFFF);
            draw_shadowed(n <= 9 ? 180 : 170, 75, number, 0xFFFFFF);
        }
        // An unseen row ends in this branch with its number and the masked name; its picture,
        // description and red line are left out.
        if (!shortcut_seen(k)) {
            if (highlighted) {
                use_font(FONT_32);
                draw_shadowed(340, 140, "No  File", 0xFFFFFF);
            }
            use_font(FONT_28);
            draw_shadowed(number_x, y, number, GREY);
            draw_shadowed(135, y, UNSEEN_NAME, GREY);
            continue;
        }
        if (highlighted) {
            fill_screen_rect(535, 80, 745, 240, 0xFFFFFF);
            draw_set_picture(k, &m.pictures, 540, 85);
            use_font(FONT_20);
            for (int line = 0; line < 3; ++line)
                draw_shadowed(70, 110 + 30 * line, shortcut_table[k][1 + line], 0xFFFFFF);
        }
        use_font(FONT_28);
        const uint32_t colour = highlighted ? 0xFFFFFF : GREY;
        draw_shadowed(number_x, y, number, colour);
        draw_shadowed(130, y, shortcut_table[k][0], colour);
        // A red line one pixel high strikes through a seen shortcut whose level is not reached.
        if (!shortcut_open(m.rows[k])) fill_screen_rect(70, y + 15, 730, y + 16, 0xFF0000);
    }
    fill_screen_rect(120, 285, 121, 535, 0xFFFFFF);
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
    m.redraw = 0;
}

// 0 when the menu ends.
int frame(ShortcutMenu& m) {
    const InputState& in = input_state();
    if (quit_flag() ||
        (is_free() && ((in.left_state == 0 && in.right_state == 2) || key_test(plat::VK_ESCAPE)))) {
        screen_selector = 3;
        accept_input();
        return 0;
    }
    bool key_done = false;
    if (is_free() && wrap_list_keys(SHORTCUT_COUNT, SHORTCUT_ROWS, &m.top, &m.cursor)) {
        accept(m);
        // Keeps a key move and a start out of the same frame, so a row is not started before it
        // has been drawn as highlighted.
        key_done = true;
    }
    if (!key_done && is_free() &&
        (key_test(plat::VK_RETURN) || (in.left_state == 2 && in.right_state == 0))) {
        // A left click counts anywhere on the screen and starts the highlighted row. The pointer
        // moves the highlight further down, so the row is the one set in an earlier frame. On a
        // closed shortcut nothing is accepted and the frame goes on.
        const int k = shortcut_at_row(m.top, m.cursor);
        if (shortcut_open(m.rows[k])) {
            request_shortcut_start(k);
            screen_selector = 6;
            accept_input();
            return 0;
        }
    }
    if (in.wheel > 500) {
        shortcut_key(SHORTCUT_PAGE_DOWN, &m.top, &m.cursor);
        accept(m);
    } else if (in.wheel >= 1) {
        shortcut_key(SHORTCUT_PAGE_UP, &m.top, &m.cursor);
        accept(m);
    }
    if (in.mouse_x > 70 && in.mouse_x < 730 && is_free()) {
        if (in.mouse_y > 280 && in.mouse_y < 540) {
            // Rows are 33 high: y 350 gives 70 / 33 = row 2. Hovering sets redraw by itself and,
            // unlike accept, starts no cooldown.
            int row = (in.mouse_y - 280) / 33;
            if (row >= SHORTCUT_ROWS) row = SHORTCUT_ROWS - 1;
            if (row != m.cursor) {
                m.cursor = row;
                m.redraw = 1;
            }
        } else if (in.mouse_y > 270 && in.mouse_y < 280) {
            // Adding the count before taking one off keeps the left side of % from going negative:
            // top 0 becomes SHORTCUT_COUNT - 1. The call to accept limits the scroll to one row a
            // cooldown.
            m.top = (m.top + SHORTCUT_COUNT - 1) % SHORTCUT_COUNT;
            accept(m);
        } else if (in.mouse_y > 540 && in.mouse_y < 550) {
            m.top = (m.top + 1) % SHORTCUT_COUNT;
            accept(m);
        }
    }
    release_input_cooldown(COOLDOWN_MS);
    if (m.redraw) draw(m);
    present_frame();
    input_poll(20);
    return 1;
}

} // namespace

void shortcut_key(int key, int* top, int* cursor) {
    // The key goes on as a plain int, so the two sets of key values have to agree; the assertion
    // stops the build if one is changed alone.
    static_assert(int(SHORTCUT_DOWN) == int(WRAP_DOWN) && int(SHORTCUT_UP) == int(WRAP_UP) &&
                  int(SHORTCUT_PAGE_DOWN) == int(WRAP_PAGE_DOWN) &&
                  int(SHORTCUT_PAGE_UP) == int(WRAP_PAGE_UP));
    wrap_list_key(key, SHORTCUT_COUNT, SHORTCUT_ROWS, top, cursor);
}

int shortcut_at_row(int top, int row) {
    // The list is a ring: with top on the last shortcut, row 1 shows shortcut 0. Neither argument
    // may be negative.
    return (top + row) % SHORTCUT_COUNT;
}

int shortcut_seen(int k) {
    return k >= 0 && k < SHORTCUT_COUNT && flag_values(TABLE_SF)[SHORTCUT_SEEN_FLAG_ROW + k] != 0;
}

// A name in no table reads 0 (the flag store's rule), so an empty or unknown name opens
// only a level of 0 or below.
int shortcut_open(const ShortcutRow& row) {
    return get_flag(row.level_name) >= row.level;
}

ShortcutRow shortcut_row_from(const char* name_cell, const char* level_cell) {
    ShortcutRow row;
    // A null cell gives an empty name or level 0, a name too long is cut to fit, and atoi gives 0
    // for text that does not begin with a number.
    std::snprintf(row.level_name, sizeof row.level_name, "%s", name_cell ? name_cell : "");
    row.level = level_cell ? int32_t(std::atoi(level_cell)) : 0;
    return row;
}

void run_shortcut_menu() {
    const char* previous = enter_screen("shortcut_menu");
    auto m = std::make_unique<ShortcutMenu>();
    load_picture_set(&m->background, "interface\\menu\\option_bg", 0, 1);
    make_bar_surface(&m->bar);
    load_picture_set(&m->title, "interface\\menu\\option_title", -1, 0);
    load_picture_set(&m->pictures, "interface\\menu\\scg", -1, 0);
    m->table.Load(SHORTCUT_DATA_PATH);
    // The rows are filled once, after Load and before the first frame; level_name is a copy, so
    // the frames need no further look at the table.
    for (int k = 0; k < SHORTCUT_COUNT; ++k)
        m->rows[k] = shortcut_row_from(m->table.Cell(14, k), m->table.Cell(15, k));
    set_full_redraw(1);
    while (frame(*m)) {
    }
    free_loaded_sets({&m->background, &m->title, &m->pictures});
    m->bar.Destroy();
    m->table.Free();
    set_full_redraw(1);
    leave_screen(previous);
}
