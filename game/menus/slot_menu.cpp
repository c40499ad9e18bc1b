/*
 * Runs one modal screen loop over a wrapping list of 99 save slots, in three variants picked by
 * the menu kind. The slot files are read once before the loop; each frame then takes input, moves
 * the top and cursor pair, draws the whole screen and presents it. Choosing a slot either writes
 * the current record at once or copies the slot into the load buffer, and the load kinds report
 * the outcome through screen_selector. The list arithmetic and the mouse tests after the loop keep
 * no menu state, so another list can use the same wrapping rules.
 */
#include "game/menus/slot_menu.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_util.h"
#include "game/menus/menu_draw.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t COOLDOWN_MS = 300;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t GREY = 0x7F7F7F;
// Texts of the detail panel, Big5.
constexpr const char* PLAY_TIME_FORMAT = // "Ｐｌａｙ　Ｔｉｍｅ           %d : %d%d"
    "\xA2\xDE\xA2\xF4\xA2\xE9\xA3\x42\xA1\x40\xA2\xE2\xA2\xF1\xA2\xF5\xA2\xED"
    "           %d : %d%d";
constexpr const char* SAVE_DATE_FORMAT = // "Ｓａｖｅ　Ｄａｔｅ      %d ／ %02d ／ %02d"
    "\xA2\xE1\xA2\xE9\xA2\xFE\xA2\xED\xA1\x40\xA2\xD2\xA2\xE9\xA2\xFC\xA2\xED"
    "      %d \xA1\xFE %02d \xA1\xFE %02d";
constexpr const char* CLOCK_FORMAT = // "%d ／ %02d ／ %02d    %02d : %02d : %02d"
    "%d \xA1\xFE %02d \xA1\xFE %02d    %02d : %02d : %02d";
constexpr const char* PROLOGUE_FORMAT = // "ＰＲＯＬＯＧＵＥ  %d／%d"
    "\xA2\xDE\xA2\xE0\xA2\xDD\xA2\xDA\xA2\xDD\xA2\xD5\xA2\xE3\xA2\xD3  %d\xA1\xFE%d";
constexpr const char* DORMEK_FORMAT = "DORMEK\xBD\x67  %d\xA1\xFE%d"; // "DORMEK篇  %d／%d"
constexpr const char* VAMERE_FORMAT = "VAMERE\xBD\x67  %d\xA1\xFE%d"; // "VAMERE篇  %d／%d"
// The chapter name in a list row stops before the save date's column.
constexpr int LIST_TITLE_BYTES = 29;

// The differences of the three menus.
struct SlotMenuVariant {
    const char* screen;
    int title_image;
    int bar_x, bar_width;
    bool quick;
};
// Indexed by SlotMenuKind, so the rows must stay in the order of that enum.
constexpr SlotMenuVariant VARIANTS[3] = {
    {"save_menu", 0, 70, 660, false},
    {"load_menu", 1, 60, 680, false},
    {"quick_load_menu", 4, 60, 680, true},
};

struct SlotMenu {
    SlotMenuKind kind = SLOT_MENU_SAVE;
    // Zero-based entry in the first row, 0 ... SLOT_COUNT - 1. Near the end of the list the later
    // rows run on to slot 1.
    int top = 0;
    // A row on the screen, 0 ... SLOT_MENU_ROWS - 1, not a slot number; slot_number_at_row turns
    // the pair into one.
    int cursor = 0;
    // Index k holds slot k + 1.
    SlotEntry entries[SLOT_COUNT];
    PictureSet background, title;
    Surface bar;
    Surface new_thumbnail; // save menu only
};

const SlotMenuVariant& variant(const SlotMenu& m) {
    return VARIANTS[m.kind];
}

// Keys, clicks and mouse scrolling wait for the cooldown to reach 0, so that one press does not
// act in several frames running.
bool is_free() {
    return input_state().input_cooldown == 0;
}

// A non-empty background_path is the mark of a used slot; the other fields of the record are not
// looked at until this holds.
bool occupied(const SlotEntry& e) {
    return e.record.background_path[0] != '\0';
}

void entry_path(const SlotMenu& m, int n, char* out, int size) {
    if (variant(m).quick)
        quick_save_path(n, out, size);
    else
        slot_file_path(n, out, size);
}

void draw_number_text(int x, int y, int n, uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    draw_shadowed(x, y, text, colour);
}

// Fills the panel above the list. The entry must be occupied, which draw_row has tested before the
// call.
void draw_details(const SlotEntry& e) {
    const SaveRecord& r = e.record;
    char text[160];
    use_font(FONT_20);
    const uint32_t seconds = r.play_time;
    // The minutes are split into tens and units by hand: 5025 seconds give 1 hour, 1425 / 600 = 2
    // and 1425 / 60 % 10 = 3, shown as "1 : 23".
    std::snprintf(text, sizeof text, PLAY_TIME_FORMAT, int(seconds / 3600),
                  int(seconds % 3600 / 600), int(seconds % 3600 / 60 % 10));
    draw_shadowed(70, 200, text, WHITE);
    std::snprintf(text, sizeof text, SAVE_DATE_FORMAT, r.save_time.year, r.save_time.month,
                  r.save_time.day);
    draw_shadowed(70, 220, text, WHITE);
    use_font(FONT_28);
    slot_chapter_name(r, text, sizeof text);
    draw_shadowed(70, 105, text, WHITE);
    slot_route_line(r, text, sizeof text);
    draw_shadowed(120, 140, text, WHITE);
    // The white area is 210 x 160 and lies under the 200 x 150 thumbnail, which leaves a border of
    // 5 pixels. It has to be painted first; without a thumbnail it stays blank.
    fill_screen_rect(535, 80, 535 + 210, 80 + 160, WHITE);
    if (e.thumbnail.pixels) blit_surface(&e.thumbnail, 540, 85);
}

void draw_row(const SlotMenu& m, int row) {
    const int n = slot_number_at_row(m.top, row);
    const SlotEntry& e = m.entries[n - 1];
    const int y = 280 + 33 * row;
    // Two-digit numbers start 14 pixels further left, which keeps the units digits in one column.
    const int number_x = n <= 9 ? 90 : 76;
    const bool highlighted = row == m.cursor;
    const uint32_t colour = highlighted ? WHITE : GREY;
    if (highlighted) {
        use_font(FONT_20);
        draw_shadowed(100, 75, "F", WHITE);
        draw_shadowed(115, 75, "I", WHITE);
        draw_shadowed(130, 75, "L", WHITE);
        draw_shadowed(145, 75, "E", WHITE);
        draw_number_text(n <= 9 ? 180 : 170, 75, n, WHITE);
    }
    if (!occupied(e)) {
        if (highlighted) {
            use_font(FONT_32);
            draw_shadowed(340, 140, "No  File", WHITE);
        }
        // The font is a shared setting and the highlighted case above has left FONT_32 in it, so
        // it is chosen again for the row.
        use_font(FONT_28);
        draw_number_text(number_x, y, n, GREY);
        draw_shadowed(135, y, "No File", GREY);
        return;
    }
    if (highlighted) draw_details(e);
    use_font(FONT_28);
    char text[160];
    const LocalTimeStamp& t = e.record.save_time;
    std::snprintf(text, sizeof text, "%02d/%02d  %02d:%02d", t.month, t.day, t.hour, t.minute);
    draw_shadowed(560, y, text, colour);
    slot_chapter_name(e.record, text, sizeof text);
    // A Big5 character takes two bytes and the limit of 29 is odd, so a plain cut there could
    // split one; whole_characters gives the place to cut.
    text[whole_characters(text, LIST_TITLE_BYTES)] = '\0';
    draw_shadowed(130, y, text, colour);
    draw_number_text(number_x, y, n, colour);
}

void draw(const SlotMenu& m) {
    // Every frame is drawn whole: the clock runs.
    set_full_redraw(1);
    draw_set_picture(0, &m.background, 0, 0);
    draw_set_picture(variant(m).title_image, &m.title, 75, 10);
    draw_text_box(0, 1, 25, 60, 750, 200, "", 1, 0, 'l', 1, WHITE, 0, 1, 255);
    draw_text_box(0, 1, 25, 265, 750, 290, "", 1, 0, 'l', 1, WHITE, 0, 1, 255);
    LocalTimeStamp now;
    local_time_stamp(&now);
    char clock[96];
    std::snprintf(clock, sizeof clock, CLOCK_FORMAT, now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    use_font(FONT_20);
    draw_shadowed(430, 35, clock, WHITE);
    // Drawn before the rows so that their text lies over it. The bar starts 5 pixels above the
    // text of its row: cursor 2 puts the bar at 341 ... 377 and the text at 346, and the next
    // row's text begins at 379.
    draw_surface_stretched_alpha(&m.bar, variant(m).bar_x, 275 + 33 * m.cursor,
                                 variant(m).bar_width, 37);
    for (int row = 0; row < SLOT_MENU_ROWS; ++row)
        draw_row(m, row);
    fill_screen_rect(120, 285, 121, 536, WHITE);
    fill_screen_rect(550, 285, 551, 536, WHITE);
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
}

// The highlighted slot is chosen. 1 when the menu ends.
int choose(SlotMenu& m) {
    const int n = slot_number_at_row(m.top, m.cursor);
    if (m.kind == SLOT_MENU_SAVE) {
        // write_slot_file is given only the thumbnail, so the chosen number has to be in the
        // current record before the call.
        current_save_record.slot_number = static_cast<int16_t>(n);
        write_slot_file(m.new_thumbnail);
        accept_input();
        return 1;
    }
    const SlotEntry& e = m.entries[n - 1];
    // An empty slot cannot be loaded: the menu stays open and the frame goes on as if nothing had
    // been chosen.
    if (!occupied(e)) return 0;
    char path[32];
    entry_path(m, n, path, sizeof path);
    accept_input();
    if (variant(m).quick)
        take_quick_save_into_load_buffer(e, path);
    else
        take_into_load_buffer(e, path);
    return 1;
}

// One frame; 0 when the menu ends.
int frame(SlotMenu& m) {
    const InputState& in = input_state();
    // The quit flag ends the menu whatever the cooldown; the right button and Escape wait for it.
    if (quit_flag() ||
        (is_free() && ((in.right_state == 2 && in.left_state == 0) || key_test(plat::VK_ESCAPE)))) {
        accept_input();
        // run_slot_menu has set 6 in advance for the load kinds, and this way out replaces it. A
        // successful choose() leaves the 6 standing.
        if (m.kind != SLOT_MENU_SAVE) screen_selector = 3;
        return 0;
    }
    // A list key that moved the list keeps Return and the click from choosing in the same frame.
    bool key_done = false;
    if (is_free() && wrap_list_keys(SLOT_COUNT, SLOT_MENU_ROWS, &m.top, &m.cursor)) {
        accept_input();
        key_done = true;
    }
    // choose() stands last in the condition because it acts: it must run only after a confirmed
    // press.
    if (!key_done && is_free() &&
        (key_test(plat::VK_RETURN) || (in.left_state == 2 && in.right_state == 0)) && choose(m))
        return 0;
    // The wheel pages the list without waiting for the cooldown: a value up to 500 pages back, a
    // larger one pages on.
    if (in.wheel != 0) {
        wrap_list_key(in.wheel <= 500 ? WRAP_PAGE_UP : WRAP_PAGE_DOWN, SLOT_COUNT, SLOT_MENU_ROWS,
                      &m.top, &m.cursor);
        accept_input();
    }
    // Asked again because a key or the wheel may just have been accepted; a resting mouse must not
    // pull the cursor back to its own row in that frame.
    if (is_free()) {
        const int row = slot_row_at(in.mouse_x, in.mouse_y);
        const int band = slot_scroll_band(in.mouse_x, in.mouse_y);
        if (row >= 0) {
            m.cursor = row;
        } else if (band != 0) {
            // Adding SLOT_COUNT keeps the remainder from going negative: top 0 with band -1 gives
            // 98 % 99 = 98, so slot 99 comes to the first row.
            m.top = (m.top + SLOT_COUNT + band) % SLOT_COUNT;
            accept_input();
        }
    }
    release_input_cooldown(COOLDOWN_MS);
    draw(m);
    present_frame();
    input_poll(20);
    return 1;
}

void run_slot_menu(SlotMenuKind kind, const Surface* snapshot) {
    const char* previous = enter_screen(VARIANTS[kind].screen);
    // Kept on the heap, since the menu carries 99 entries with their records.
    auto m = std::make_unique<SlotMenu>();
    m->kind = kind;
    if (kind != SLOT_MENU_SAVE) screen_selector = 6;
    load_picture_set(&m->background, "interface\\menu\\option_bg", 0, 1);
    load_picture_set(&m->title, "interface\\menu\\option_title", -1, 0);
    make_bar_surface(&m->bar);
    // If the snapshot has no pixels or the surface cannot be created, the thumbnail stays unfilled
    // and saving remains possible.
    if (kind == SLOT_MENU_SAVE && snapshot && snapshot->pixels &&
        m->new_thumbnail.Create(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, THUMBNAIL_BITS)) {
        m->new_thumbnail.StretchBlit(0, 0, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, snapshot, 0, 0,
                                     snapshot->width, snapshot->height);
    }
    char path[32];
    for (int k = 0; k < SLOT_COUNT; ++k) {
        entry_path(*m, k + 1, path, sizeof path);
        // The result of the read is not asked for; whether the slot counts as used is left to
        // occupied().
        read_slot_file(path, &m->entries[k]);
    }
    set_full_redraw(1);
    while (frame(*m)) {
    }
    free_loaded_sets({&m->background, &m->title});
    m->bar.Destroy();
    m->new_thumbnail.Destroy();
    for (SlotEntry& e : m->entries)
        e.thumbnail.Destroy();
    // The screen returned to must be painted whole, because the menu has covered it.
    set_full_redraw(1);
    leave_screen(previous);
}

} // namespace

void run_save_menu(const Surface& snapshot) {
    run_slot_menu(SLOT_MENU_SAVE, &snapshot);
}

void run_load_menu() {
    run_slot_menu(SLOT_MENU_LOAD, nullptr);
}

void run_quick_load_menu() {
    run_slot_menu(SLOT_MENU_QUICK_LOAD, nullptr);
}

void wrap_list_key(int key, int count, int rows, int* top, int* cursor) {
    // Both values must be positive: count is the divisor below, and the cursor is held to 0 ...
    // rows - 1.
    if (count <= 0 || rows <= 0) return;
    switch (key) {
    case WRAP_DOWN:
        if (++*cursor > rows - 1) {
            *cursor = rows - 1;
            *top = (*top + 1) % count;
        }
        break;
    case WRAP_UP:
        if (--*cursor < 0) {
            *cursor = 0;
            *top = (*top + count - 1) % count;
        }
        break;
    // Paging moves the top and leaves the cursor on its row. With 99 entries and 8 rows, top 95
    // becomes 103 % 99 = 4, so the first row shows slot 5.
    case WRAP_PAGE_DOWN:
        *top = (*top + rows) % count;
        break;
    // rows is reduced first so that the sum stays positive even when a page is longer than the
    // list: count 5, rows 8 and top 0 give (0 + 5 - 3) % 5 = 2.
    case WRAP_PAGE_UP:
        *top = (*top + count - rows % count) % count;
        break;
    default:
        break;
    }
}

int wrap_list_keys(int count, int rows, int* top, int* cursor) {
    const int keys[4][2] = {{plat::VK_DOWN, WRAP_DOWN},
                            {plat::VK_UP, WRAP_UP},
                            {plat::VK_NEXT, WRAP_PAGE_DOWN},
                            {plat::VK_PRIOR, WRAP_PAGE_UP}};
    // The first held key ends the search, so two keys held together make one move.
    for (const auto& key : keys) {
        if (key_test(key[0])) {
            wrap_list_key(key[1], count, rows, top, cursor);
            return 1;
        }
    }
    return 0;
}

int slot_number_at_row(int top, int row) {
    // With top 97 the first three rows show slots 98, 99 and 1.
    return (top + row) % SLOT_COUNT + 1;
}

int slot_row_at(int mouse_x, int mouse_y) {
    if (mouse_x <= 70 || mouse_x >= 730 || mouse_y <= 280 || mouse_y >= 540) return -1;
    // Rows are 33 pixels high: y 346 gives 66 / 33 = 2, and 539, the largest y let through, gives
    // 7, the last row.
    const int row = (mouse_y - 280) / 33;
    return row < SLOT_MENU_ROWS ? row : SLOT_MENU_ROWS - 1;
}

int slot_scroll_band(int mouse_x, int mouse_y) {
    if (mouse_x <= 70 || mouse_x >= 730) return 0;
    // The bands are y 271 ... 279 and 541 ... 549. The edges 280 and 540 belong neither to a band
    // nor to a row.
    if (mouse_y > 270 && mouse_y < 280) return -1;
    if (mouse_y > 540 && mouse_y < 550) return 1;
    return 0;
}

void slot_route_line(const SaveRecord& record, char* out, int size) {
    const char* format = PROLOGUE_FORMAT;
    // Mode 4 with a chapter register of 0, month 5 and day 12 gives "VAMERE篇  5／12".
    if (record.local_registers[SAVED_LR_MODE] >= 3)
        format = record.local_registers[SAVED_LR_CHAPTER] != 0 ? DORMEK_FORMAT : VAMERE_FORMAT;
    std::snprintf(out, static_cast<size_t>(size), format, int(record.month), int(record.day));
}

void slot_chapter_name(const SaveRecord& record, char* out, int size) {
    chapter_name(record.local_registers[SAVED_LR_MODE], out, size);
}
