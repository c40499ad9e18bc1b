#include "game/play/choices.h"

#include <cstring>

#include "a_lib/a_input.h"
#include "a_lib/a_util.h"
#include "game/play/message_window.h"
#include "game/script/interpreter.h"
#include "game/script/script_reader.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"

namespace {

constexpr const char* SEL_BAR_PICTURE = "interface\\mes\\sel_bar";
constexpr int BAR_WIDTH = 260, BAR_HEIGHT = 40;
constexpr uint32_t BAR_FILL = 0xC1F5ED;
constexpr uint32_t TEXT_WHITE = 0xFFFFFF;
constexpr uint32_t TEXT_CHOSEN = 0x7F7F7F;
constexpr int ROW_PITCH = 37;

const char* row_text(const PlayScreen& ps, int row) {
    if (row < 0 || row >= choice_rows_shown(ps)) return nullptr;
    const int entry = ps.choice_list[row];
    if (entry < 0 || entry >= CHOICE_MAX) return nullptr;
    return ps.choice_entries[entry];
}

int text_length(const char* text) {
    return static_cast<int>(strnlen(text, CHOICE_ENTRY_SIZE - 1));
}

// The automatic quick save option: 1 at choices, 3 at choices and script changes.
bool autosave_at_choices() {
    return option_settings.auto_quick_save == 1 || option_settings.auto_quick_save == 3;
}

// One line of the choice block: read, kept for SWITCH and executed when it is a SELDT line.
// Anything else there is a broken block; it is passed over without a row, so that no row
// shows the text an entry kept from an earlier choice.
void read_choice_line(PlayScreen& ps, int i) {
    read_next_line(ps);
    if (i >= CHOICE_MAX) {
        // No room for a fifth line: it is consumed so the script goes on after the block.
        write_log("SELECT: more than %d choice lines in %s", CHOICE_MAX, ps.script_path);
        return;
    }
    const int entry = ps.row_count;
    if (entry >= 0 && entry < CHOICE_MAX)
        ps.choice_entries[entry][CHOICE_ENTRY_SIZE - 1] = static_cast<char>(i);
    std::memcpy(ps.choice_lines[i], ps.read_buffer, sizeof(ps.choice_lines[i]));
    std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
    for (char& c : ps.current_line) {
        if (c == '\n') c = '\0';
    }
    ParsedLine line;
    parse_line(ps.current_line, &line);
    if (std::strcmp(line.word(), "SELDT") != 0) {
        write_log("SELECT: line %d of %s is not a SELDT line", ps.line_number, ps.script_path);
        return;
    }
    execute_line(ps);
    ps.row_count += 1;
}


// The row marker and the box may leave another font current.
void draw_text(int x, int y, const char* text, uint32_t colour) {
    use_font(FONT_28);
    draw_string(x, y, current_font(), text, colour);
}

} // namespace

int choice_rows_shown(const PlayScreen& ps) {
    if (ps.choice_list_count < 0) return 0;
    return ps.choice_list_count < CHOICE_MAX ? ps.choice_list_count : CHOICE_MAX;
}

int select_choice(PlayScreen& ps, const char* flag, int count) {
    // Read for its side effect: the flag becomes the last one accessed, which a saved game
    // keeps.
    get_flag(flag ? flag : "");
    if (count < 0) count = 0;
    ps.choice_count = static_cast<int16_t>(count < CHOICE_MAX ? count : CHOICE_MAX);
    ps.row_count = 0;
    ps.choice_list_count = 0;
    for (int i = 0; i < count && !ps.script_at_end; ++i)
        read_choice_line(ps, i);

    ps.choice_shown = 1;
    ps.choice_cursor = -1;
    if (choice_rows_shown(ps) == 1) {
        // A single row is taken by the next click, Space or auto advance.
        ps.choice_cursor = 0;
        input_state().input_cooldown = 0;
    }
    if (autosave_at_choices()) ps.autosave_pending = 1;
    return 0;
}

void take_highlighted_choice(PlayScreen& ps) {
    const char* text = row_text(ps, ps.choice_cursor);
    if (text) {
        const int entry = ps.choice_list[ps.choice_cursor];
        ps.choice_cursor = static_cast<int16_t>(
            static_cast<unsigned char>(ps.choice_entries[entry][CHOICE_ENTRY_SIZE - 1]));
        append_log(ps, "", text);
    } else {
        ps.choice_cursor = -1;
    }
    ps.choice_list_count = 0;
    ps.auto_advance_request = 0;
    ps.clear_message_next = 1;
}

int choice_row_at(const PlayScreen& ps, int x, int y) {
    const int h = ps.choice_width * 28 / 4;
    const int count = choice_rows_shown(ps);
    if (!(400 - h < x && x < 400 + h) || y <= 200 || count < 1) return -1;
    for (int r = 0; r < count; ++r) {
        if (y < 237 + ROW_PITCH * r) return r;
    }
    return -1;
}

int choice_row_is_chosen(const PlayScreen& ps, int row) {
    const char* text = row_text(ps, row);
    return text ? is_chosen(ps.choice_table_cursor, text) : 0;
}

uint32_t choice_row_colour(const PlayScreen& ps, int row) {
    return option_settings.mark_read_text && choice_row_is_chosen(ps, row) ? TEXT_CHOSEN
                                                                           : TEXT_WHITE;
}

int make_choice_bar(PlayScreen& ps) {
    if (!ps.choice_bar_surface.Create(BAR_WIDTH, BAR_HEIGHT, 32)) return 0;
    ps.choice_bar_surface.FillRect(0, 0, BAR_WIDTH, BAR_HEIGHT, BAR_FILL);
    PictureSet bar;
    load_picture_set(&bar, SEL_BAR_PICTURE, 0, 1);
    if (bar.pictures && bar.count > 0) bar.pictures[0].Draw(&ps.choice_bar_surface, 0, 1);
    if (bar.pictures) free_picture_set(&bar);
    return 1;
}

void draw_choice_step(PlayScreen& ps) {
    const int rows = choice_rows_shown(ps);
    if (!ps.choice_shown || ps.menu_requested || !ps.window_shown || ps.autosave_pending ||
        ps.restoring || rows <= 1)
        return;
    ps.window_open = 1;

    const int a = ps.choice_width * 14 + 76;
    draw_text_box(ps.window_style, option_settings.window_opacity, 400 - a / 2, 185, a,
                  rows * ROW_PITCH + 38, "", 1, 0, 'l', 1, TEXT_WHITE, 0, 1, 255);
    for (int j = 0; j < rows; ++j) {
        const char* text = row_text(ps, j);
        if (!text) continue;
        const int y = 206 + ROW_PITCH * j;
        const int L = text_length(text);
        const uint32_t colour = choice_row_colour(ps, j);
        if (j == ps.choice_cursor) {
            const int bar_w = (L * 28 + 56) / 2;
            draw_surface_stretched(&ps.choice_bar_surface, 400 - (L * 28 + 56) / 4, y - 6, bar_w, ROW_PITCH);
            draw_text(400 - 7 * L, y + 2, text, 0);
            draw_text(398 - 7 * L, y, text, colour);
            draw_row_marker(400 - 7 * L, y - 3, 14 * L);
        } else {
            draw_text(402 - 7 * L, y + 4, text, 0);
            draw_text(400 - 7 * L, y + 2, text, colour);
        }
    }
    ps.scene_dirty = 0;
}

Rect choice_box_area(const PlayScreen& ps) {
    // The box with its frame, the highlight bar and the row markers beside the text, with
    // a margin for the frame's pieces that reach past the box.
    constexpr int MARGIN = 24;
    const int a = ps.choice_width * 14 + 76;
    const int rows = choice_rows_shown(ps);
    const int left = 400 - a / 2 - MARGIN, right = 400 - a / 2 + a + MARGIN;
    const int top = 185 - MARGIN, bottom = 185 + rows * ROW_PITCH + 38 + MARGIN;
    return Rect{left < 0 ? 0 : left, top, right > 800 ? 800 : right, bottom > 600 ? 600 : bottom};
}
