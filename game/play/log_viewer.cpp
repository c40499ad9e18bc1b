/*
 * Shows the message log as a page of ruled rows and runs its own input loop until the player
 * closes it. Each pass turns a key, the wheel or the pointer into a new offset through the
 * scrolling rules at the end, redraws the page only if the offset changed, then presents and
 * polls. The offset is the one piece of scrolling state: draw_page derives from it the entries
 * shown, their rows and which arrows appear.
 */
#include "game/play/log_viewer.h"

#include <memory>

#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "game/menus/menu_draw.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t COOLDOWN_MS = 300;
constexpr uint32_t RULE_COLOUR = 0x323232;
constexpr uint32_t CHOICE_COLOUR_SECOND_ROUTE = 0x8C87EB;
constexpr uint32_t CHOICE_COLOUR_FIRST_ROUTE = 0xEB878C;
constexpr int TEXT_X = 48;
// The arrows of "interface\\menu\\option_arrow": 2 up, 3 down (0 and 1 point left and
// right), each centred on the point it is drawn at.
constexpr int ARROW_UP = 2;
constexpr int ARROW_DOWN = 3;

struct LogViewer {
    std::deque<LogEntry> log;
    int offset = 0;
    // Starts at 1 so that the first pass draws the page before any input moves it.
    int redraw = 1;
    PictureSet background, title, special, arrows;
};

// A box 20 pixels wide and high around (760, 55), the point where draw_page puts the up arrow; the
// two must move together. No button is tested, so hovering is enough.
bool on_up_arrow(const InputState& in) {
    return in.mouse_x > 750 && in.mouse_x < 770 && in.mouse_y > 45 && in.mouse_y < 65;
}

bool on_down_arrow(const InputState& in) {
    return in.mouse_x > 750 && in.mouse_x < 770 && in.mouse_y > 545 && in.mouse_y < 565;
}

void draw_entry(const LogViewer& v, const LogEntry& e, int row, int chapter) {
    // Row 0 has its text at y = 91 and row 10 at 491, each 6 pixels below a rule of the page.
    const int y = 91 + 40 * row;
    draw_shadowed(TEXT_X, y, e.text, log_entry_colour(e, chapter));
    // The special name has no glyphs of its own: its pictures stand where the text box
    // would put them, 40 pixels in from the box's edge being where the text starts.
    int shadow = 0, name = 0, dx = 0;
    if (special_name_pictures(e.text, &shadow, &name, &dx)) {
        const int x = TEXT_X + dx - 40;
        draw_set_picture(shadow, &v.special, x + 2, y + 2);
        draw_set_picture(name, &v.special, x, y);
    }
}

void draw_page(LogViewer& v) {
    set_full_redraw(1);
    draw_set_picture(0, &v.background, 0, 0);
    draw_set_picture(6, &v.title, 40, 20);
    draw_text_box(0, option_settings.window_opacity, 7, 65, 780, 480, "", 1, 0, 'l', 1, 0xFFFFFF, 0,
                  1, 255);
    use_font(FONT_28);
    // Twelve rules, from y = 85 to 525, enclose the eleven rows from above and below.
    for (int i = 0; i < 12; ++i)
        fill_screen_rect(40, 85 + 40 * i, 761, 86 + 40 * i, RULE_COLOUR);
    const int n = static_cast<int>(v.log.size());
    const int chapter = get_flag("LR_CHAPTER");
    for (int l = 0; l < LOG_PAGE_ROWS && v.offset + l < n; ++l) {
        const int row = log_row_of(l, v.offset, n);
        if (row >= 0) draw_entry(v, v.log[static_cast<size_t>(v.offset + l)], row, chapter);
    }
    // The same test as in log_line_older, so the arrow shows exactly while a step to older entries
    // is possible. With 30 entries it is gone at offset 19, where 11 are left.
    if (n - v.offset > LOG_PAGE_ROWS) draw_set_picture(ARROW_UP, &v.arrows, 760, 55);
    if (v.offset > 0) draw_set_picture(ARROW_DOWN, &v.arrows, 760, 555);
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
    v.redraw = 0;
}

// One pass; 0 when the viewer closes.
int pass(LogViewer& v) {
    const InputState& in = input_state();
    const int n = static_cast<int>(v.log.size());
    // Keys, buttons and wheel count only once the cooldown has run out, which keeps a resting
    // pointer from scrolling on every pass. While it runs, only the quit flag is looked at.
    if (in.input_cooldown == 0) {
        if (key_test(plat::VK_RETURN) || (in.right_state == 2 && in.left_state == 0) ||
            quit_flag()) {
            accept_input();
            return 0;
        }
        const int before = v.offset;
        bool moved = true;
        // The wheel value is read as two ranges: above 500 goes to newer entries, 1 to 499 to
        // older ones; 0 and 500 itself do nothing.
        if (key_test(plat::VK_NEXT) || in.wheel > 500)
            v.offset = log_page_newer(v.offset);
        else if (key_test(plat::VK_PRIOR) || (in.wheel >= 1 && in.wheel <= 499))
            v.offset = log_page_older(v.offset, n);
        else if (key_test(plat::VK_DOWN) || on_down_arrow(in))
            v.offset = log_line_newer(v.offset);
        else if (key_test(plat::VK_UP) || on_up_arrow(in))
            v.offset = log_line_older(v.offset, n);
        else
            moved = false;
        // At either end of the log the input is still taken, but the unchanged offset spares the
        // redraw.
        if (moved) {
            accept_input();
            if (v.offset != before) v.redraw = 1;
        }
    } else if (quit_flag()) {
        return 0;
    }
    release_input_cooldown(COOLDOWN_MS);
    if (v.redraw) draw_page(v);
    present_frame();
    input_poll(20);
    return 1;
}

} // namespace

void run_log_viewer(std::deque<LogEntry> log) {
    const char* previous = enter_screen("log_viewer");
    auto v = std::make_unique<LogViewer>();
    v->log = std::move(log);
    load_picture_set(&v->background, "interface\\menu\\option_bg", -1, 0);
    load_picture_set(&v->title, "interface\\menu\\option_title", -1, 0);
    load_picture_set(&v->special, "interface\\mes\\special", -1, 0);
    load_picture_set(&v->arrows, "interface\\menu\\option_arrow", -1, 0);
    while (pass(*v)) {
    }
    free_loaded_sets({&v->background, &v->title, &v->special, &v->arrows});
    v->log.clear();
    // The viewer has painted over the whole screen, so whatever is drawn next must not rely on
    // partial redraws.
    set_full_redraw(1);
    leave_screen(previous);
}

int log_page_newer(int offset) {
    // Stops at the newest entry: offset 25 gives 14, while 5 gives 0.
    return offset < LOG_PAGE_ROWS ? 0 : offset - LOG_PAGE_ROWS;
}

int log_page_older(int offset, int n) {
    // A full step is taken only if more than a full page remains beyond the next one. With 30
    // entries the offsets go 0, 11, 19: at 11 only 19 entries are left, so the page is aligned to
    // the oldest entry instead. A log of at most one page keeps its offset.
    if (n - offset > 2 * LOG_PAGE_ROWS) return offset + LOG_PAGE_ROWS;
    if (n > LOG_PAGE_ROWS) return n - LOG_PAGE_ROWS;
    return offset;
}

int log_line_newer(int offset) {
    return offset > 0 ? offset - 1 : offset;
}

int log_line_older(int offset, int n) {
    return n - offset > LOG_PAGE_ROWS ? offset + 1 : offset;
}

// The newest entry after the offset always stands on the bottom row, so that a short log
// fills the page from the bottom up (oldest at the top), as a full page does.
int log_row_of(int l, int offset, int n) {
    if (l < 0 || l >= LOG_PAGE_ROWS || l >= n - offset) return -1;
    return LOG_PAGE_ROWS - 1 - l;
}

uint32_t log_entry_colour(const LogEntry& entry, int chapter) {
    // A chosen row ignores its stored colour, so the grey of read text never shows on it.
    if (entry.kind == 1)
        return chapter != 0 ? CHOICE_COLOUR_SECOND_ROUTE : CHOICE_COLOUR_FIRST_ROUTE;
    return entry.colour;
}
