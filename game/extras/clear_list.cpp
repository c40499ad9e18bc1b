/*
 * Shows the player's progress on a summary page and three scrolling lists of endings, chapters and
 * tips. run_clear_list counts everything once, loads the pictures and the tip titles, and calls
 * frame until it returns 0. frame turns input into a new page or top row and redraws only when one
 * of these changed, though it presents and polls on each call. Page, scroll positions, counts and
 * pictures share one ClearList, so the figures stand still while the screen is open.
 */
#include "game/extras/clear_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "a_lib/a_filepkg.h"
#include "a_lib/a_input.h"
#include "a_lib/a_screen_state.h"
#include "game/menus/menu_draw.h"
#include "game/menus/tips.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t COOLDOWN_MS = 300;
// Each character is two bytes of Big5, and the drawing code relies on that when it counts
// characters or centers text.
constexpr const char* QUESTION = "\xA1\x48";              // "？"
constexpr const char* FULL_DOT = "\xA1\x44";              // "．"
constexpr const char* OPEN_PAREN = "\xA1\x5D";            // "（"
constexpr const char* PERCENT_CLOSE = "\xA2\x48\xA1\x5E"; // "％）"
constexpr const char* PERCENT = "\xA2\x48";               // "％"
constexpr const char* HOURS = "\xA4\x70\xAE\xC9";         // "小時"
constexpr const char* MINUTES = "\xA4\xC0";               // "分"

// Each list keeps its own top row, so it returns to the same place after a page change; top[0]
// stays 0 because the summary does not scroll. redraw starts at 1 so that the first frame draws.
struct ClearList {
    int page = 0;
    int top[CLEAR_LIST_PAGES] = {};
    ClearCounts counts;
    TextTable tips_titles;
    int redraw = 1;
    PictureSet background, title, arrows, bar;
};

bool is_free() {
    return input_state().input_cooldown == 0;
}

// For page changes, which need a redraw every time. Scrolling calls accept_input itself and
// redraws only if the top row moved.
void accept(ClearList& l) {
    accept_input();
    l.redraw = 1;
}

// One full-width digit at x.
void digit_at(int x, int y, int d) {
    // The full-width digits are consecutive in Big5 from A2 AF, so 7 becomes A2 B6. d must be 0
    // ... 9.
    const char glyph[3] = {'\xA2', char(0xAF + d), '\0'};
    draw_string(x, y, current_font(), glyph, 0xFFFFFF);
}

// value's digits right-aligned so that its units stand at units_x, 32 pixels apart; the
// places above the value's own are left out. places: how many places at most.
void number_at(int64_t value, int units_x, int y, int places) {
    int64_t v = value < 0 ? 0 : value;
    for (int p = 0; p < places; ++p) {
        // The test for p > 0 lets a value of 0 still draw one digit. 207 at units_x 532 draws 7 at
        // 532, 0 at 500 and 2 at 468; digits beyond places are dropped from the left.
        if (p > 0 && v == 0) break;
        digit_at(units_x - 32 * p, y, int(v % 10));
        v /= 10;
    }
}

void draw_shadowed_white(int x, int y, const char* text) {
    draw_shadowed(x, y, text, 0xFFFFFF);
}

void question_marks(int x, int y, const char* text, int step) {
    // Two bytes make one character, so a 10-byte title is hidden behind five marks.
    const size_t n = std::strlen(text) / 2;
    for (size_t i = 0; i < n; ++i)
        draw_shadowed_white(x + step * int(i), y, QUESTION);
}

// The chapter and tip numbers of pages 2 and 3: hundreds at 110, tens at 138, units at 166.
void entry_number(int n, int y) {
    // Tests the size of n, not the digit, so 105 keeps its middle 0. The temporary strings live
    // until the draw call has returned.
    if (n > 99)
        draw_shadowed_white(110, y, (std::string("\xA2") + char(0xAF + n / 100 % 10)).c_str());
    if (n > 9)
        draw_shadowed_white(138, y, (std::string("\xA2") + char(0xAF + n / 10 % 10)).c_str());
    draw_shadowed_white(166, y, (std::string("\xA2") + char(0xAF + n % 10)).c_str());
    draw_shadowed_white(194, y, FULL_DOT);
}

void draw_summary(ClearList& l) {
    const ClearCounts& c = l.counts;
    // totals and counts run parallel to the first five summary labels; the three orders must stay
    // the same.
    const int totals[5] = {ENDING_COUNT, TITLE_COUNT, TIPS_COUNT, CLEAR_ALBUM_MAX,
                           MUSIC_ROOM_COUNT};
    const int counts[5] = {c.endings, c.chapters, c.tips, c.album, c.jukebox};
    for (int k = 0; k < SUMMARY_LABEL_COUNT; ++k) {
        const int y = 114 + 60 * k;
        draw_text_box(0, option_settings.window_opacity, 80, 100 + 60 * k, 640, 55, "", 1, 0, 'l',
                      1, 0xFFFFFF, 0, 1, 255);
        draw_string(110, y, current_font(), summary_labels[k], 0xFFFFFF);
        if (k < 5) {
            number_at(counts[k], 532, y, 3);
            draw_string(563, y, current_font(), FULLWIDTH_SLASH, 0xFFFFFF);
            number_at(totals[k], 659, y, 3);
        } else if (k == 5 || k == 6) {
            // Row 5 is messages read and row 6 choices made, each drawn as a number with its
            // percentage. Messages get five places because their count runs higher.
            const int64_t part = k == 5 ? c.messages_read : c.choices;
            const int64_t whole = k == 5 ? c.messages_total : CHOICE_COUNT;
            number_at(part, 500, y, k == 5 ? 5 : 3);
            draw_string(532, y, current_font(), OPEN_PAREN, 0xFFFFFF);
            number_at(clear_percent(part, whole), 627, y, 3);
            draw_string(659, y, current_font(), PERCENT_CLOSE, 0xFFFFFF);
        } else {
            // Seconds are dropped: 7384 gives 2 hours and 123 % 60 = 3 minutes. The minutes are
            // drawn digit by digit to keep the leading zero, as 03.
            const uint32_t hours = c.play_seconds / 3600;
            const uint32_t minutes = c.play_seconds / 60 % 60;
            number_at(hours, 500, y, 4);
            draw_string(532, y, current_font(), HOURS, 0xFFFFFF);
            digit_at(595, y, int(minutes / 10));
            digit_at(627, y, int(minutes % 10));
            draw_string(659, y, current_font(), MINUTES, 0xFFFFFF);
        }
    }
}

void draw_chapter_bar(ClearList& l, int p, int y) {
    draw_set_picture(3, &l.bar, 560, y + 30);
    // p = 40 asks for 60 of the 150 pixels. The second piece starts where the first ended and
    // takes the remaining width, so together they reach x = 715, where the closing picture stands.
    const int w = draw_set_picture_part_h(150, 3 * p / 2, 5, &l.bar, 565, y + 30, 255);
    draw_set_picture_part_h(150, 150 - w, 2, &l.bar, 565 + w, y + 30, 255);
    draw_set_picture(p < 100 ? 1 : 4, &l.bar, 715, y + 30);
}

void draw_list_page(ClearList& l) {
    const ClearCounts& c = l.counts;
    const int page = l.page;
    draw_text_box(0, option_settings.window_opacity, 50, 100, 700, 475, "", 1, 0, 'l', 1, 0xFFFFFF,
                  0, 1, 255);
    // page must be 1 ... 3 here. The lists share their headings with the first three summary rows,
    // hence the - 1.
    const char* heading = summary_labels[page - 1];
    // Centers on x = 400 at 7 pixels a byte, half of the 14 that a byte takes in a 28 pixel
    // two-byte character: 8 bytes start at 344.
    draw_shadowed_white(400 - 7 * int(std::strlen(heading)), 124, heading);
    const int top = l.top[page];
    const int count = page == 1 ? ENDING_COUNT : page == 2 ? TITLE_COUNT : TIPS_COUNT;
    for (int r = 0; r < CLEAR_LIST_ROWS; ++r) {
        const int i = top + r;
        if (i >= count) break;
        const int y = 164 + 40 * r;
        if (page == 1) {
            const char* name = ending_names[i];
            if (get_flag(ending_flags[i])) {
                draw_shadowed_white(110, y, name);
            } else {
                // The first six bytes of an ending's name stay readable and the rest turns into
                // marks. The buffer is zeroed and at most six bytes are copied, so the text stays
                // terminated. The marks start at 194, which is 110 plus three characters of 28.
                char number[8] = {};
                std::memcpy(number, name, std::min<size_t>(6, std::strlen(name)));
                draw_shadowed_white(110, y, number);
                if (std::strlen(name) > 6) question_marks(194, y, name + 6, 28);
            }
        } else if (page == 2) {
            entry_number(i + 1, y);
            // The text at the offset is preferred; when it is empty, the title from the start of
            // the entry is used, for the marks as well.
            const char* title = chapter_titles[i] + CHAPTER_TITLE_HALF;
            if (!title[0]) title = chapter_titles[i];
            if (title_seen_marks[i]) {
                draw_shadowed_white(222, y, title);
                // Held to 100, so the hundreds digit can only be 1. 100 draws 1, 0, 0; 7 draws
                // only the units. A chapter without messages shows 0.
                const int p = clear_percent(c.read[i], message_counts[i]);
                if (p >= 100) digit_at(593, y, 1);
                if (p > 9) digit_at(625, y, p / 10 % 10);
                digit_at(657, y, p % 10);
                draw_shadowed_white(689, y, PERCENT);
                draw_chapter_bar(l, p, y);
            } else {
                question_marks(222, y, title, 28);
            }
        } else {
            entry_number(i + 1, y);
            const char* cell = l.tips_titles.Cell(0, i);
            // Column 0 gives the tip's number, which indexes tips_met; the row number does not. A
            // blank cell becomes -1 and, like a number out of range, shows as not met.
            const int tip = cell[0] ? std::atoi(cell) : -1;
            const char* title = l.tips_titles.Cell(1, i);
            if (tip >= 0 && tip < TIPS_COUNT && tips_met[tip])
                draw_shadowed_white(222, y, title);
            else
                question_marks(222, y, title, 28);
        }
    }
    const int max_top = clear_list_max_top(page);
    // An arrow is dimmed when the list cannot move further that way.
    draw_set_picture_opacity(2, &l.arrows, 90, 176, top >= 1 ? 255 : 150);
    draw_set_picture_opacity(3, &l.arrows, 90, 545, top < max_top ? 255 : 150);
}

void draw(ClearList& l) {
    // Drawn only when something changed: the whole screen, not the last frame's rectangles.
    set_full_redraw(1);
    use_font(FONT_28);
    draw_set_picture(0, &l.background, 0, 0);
    draw_set_picture(1, &l.title, 240, 30);
    char page[32];
    // The page total is fixed text and has to follow CLEAR_LIST_PAGES.
    std::snprintf(page, sizeof page, "%d %s 4", l.page + 1, FULLWIDTH_SLASH);
    draw_shadowed_white(627, 63, page);
    if (l.page == 0)
        draw_summary(l);
    else
        draw_list_page(l);
    draw_set_picture(0, &l.arrows, 65, 118);
    draw_set_picture(1, &l.arrows, 735, 118);
    if (Surface* screen = screen_surface()) mark_surface_area(screen, 0, 0);
    l.redraw = 0;
}

// 0 when the list ends.
int frame(ClearList& l) {
    const InputState& in = input_state();
    if (quit_flag()) return 0;
    if (is_free() && ((in.right_state == 2 && in.left_state == 0) || key_test(plat::VK_ESCAPE))) {
        accept_input();
        return 0;
    }
    const bool click = in.left_state == 2;
    // The click areas reach just under 10 pixels either side of the points where draw puts the
    // arrows, (65, 118) and (735, 118).
    const bool arrow_y = in.mouse_y > 108 && in.mouse_y < 128;
    if (is_free()) {
        if (key_test(plat::VK_RIGHT) ||
            (click && in.mouse_x > 725 && in.mouse_x < 745 && arrow_y)) {
            l.page = (l.page + 1) % CLEAR_LIST_PAGES;
            accept(l);
        } else if (key_test(plat::VK_LEFT) ||
                   (click && in.mouse_x > 55 && in.mouse_x < 75 && arrow_y)) {
            // Adding 3 is one page back as long as there are four pages: 0 goes to 3.
            l.page = (l.page + 3) % CLEAR_LIST_PAGES;
            accept(l);
        }
    }
    // Asks is_free again, because a page change just above has already accepted an input in this
    // frame.
    if (l.page > 0 && is_free()) {
        // A reference, so the changes below go straight into the page's stored position.
        int& top = l.top[l.page];
        const int max_top = clear_list_max_top(l.page);
        const bool in_arrows_x = in.mouse_x > 80 && in.mouse_x < 100;
        // A held button counts here, not just a click as for the page arrows, so the list keeps
        // scrolling while the button stays down.
        const bool held = in.left_state == 1;
        const int before = top;
        bool moved = true;
        if (key_test(plat::VK_UP) ||
            (held && in_arrows_x && in.mouse_y > 166 && in.mouse_y < 186)) {
            if (top > 0) --top;
        } else if (key_test(plat::VK_DOWN) ||
                   (held && in_arrows_x && in.mouse_y > 535 && in.mouse_y < 555)) {
            if (top < max_top) ++top;
        } else if (key_test(plat::VK_PRIOR) || (in.wheel >= 1 && in.wheel <= 499)) {
            top = top - 10 < 0 ? 0 : top - 10;
        } else if (key_test(plat::VK_NEXT) || in.wheel > 500) {
            top = top + 10 > max_top ? max_top : top + 10;
        } else {
            moved = false;
        }
        // At either end the input is still accepted, but the unchanged row needs no redraw.
        if (moved) {
            accept_input();
            if (top != before) l.redraw = 1;
        }
    }
    // Runs on each frame, drawn or not, since is_free depends on the cooldown ending. Polling
    // comes last and supplies the input for the next call.
    release_input_cooldown(COOLDOWN_MS);
    if (l.redraw) draw(l);
    present_frame();
    input_poll(20);
    return 1;
}

} // namespace

int clear_percent(int64_t part, int64_t whole) {
    // An empty total gives 0 and avoids a division by zero. The division rounds down, so 199 of
    // 200 is 99 and 100 means complete.
    if (whole <= 0) return 0;
    const int64_t p = part * 100 / whole;
    return int(p > 100 ? 100 : p);
}

// The highest top row that still fills the window with entries; the summary page has nothing to
// scroll.
int clear_list_max_top(int page) {
    switch (page) {
    case 1:
        return ENDING_COUNT - CLEAR_LIST_ROWS;
    case 2:
        return TITLE_COUNT - CLEAR_LIST_ROWS;
    case 3:
        return TIPS_COUNT - CLEAR_LIST_ROWS;
    default:
        return 0;
    }
}

void count_clear_list(ClearCounts* c) {
    *c = ClearCounts{};
    for (int i = 0; i < ENDING_COUNT; ++i)
        c->endings += get_flag(ending_flags[i]) != 0;
    for (int i = 0; i < TITLE_COUNT; ++i) {
        c->chapters += title_seen_marks[i] != 0;
        // Kept per chapter as well as summed, because the chapter list works out each percentage
        // from it.
        c->read[i] = read_count(i);
        c->messages_read += c->read[i];
        c->messages_total += message_counts[i];
    }
    for (uint8_t m : tips_met)
        c->tips += m != 0;
    for (uint8_t m : album_unlocked_marks)
        c->album += m != 0;
    // Held to the total that the summary prints beside it, so the count cannot exceed that total.
    if (c->album > CLEAR_ALBUM_MAX) c->album = CLEAR_ALBUM_MAX;
    for (int i = 0; i < MUSIC_ROOM_COUNT; ++i)
        c->jukebox += music_heard(music_room_table[i][0], 0, 0) != 0;
    for (uint8_t m : chosen_marks)
        c->choices += m != 0;
    c->play_seconds = play_time_seconds_now();
}

void run_clear_list() {
    const char* previous = enter_screen("clear_list");
    auto l = std::make_unique<ClearList>();
    // Must come before the first frame, which draws from these counts.
    count_clear_list(&l->counts);
    l->tips_titles.Load(TIPS_TITLES_PATH);
    load_picture_set(&l->background, "interface\\menu\\option_bg", 0, 1);
    load_picture_set(&l->title, "interface\\special\\special_title", -1, 0);
    load_picture_set(&l->arrows, "interface\\menu\\option_arrow", -1, 0);
    load_picture_set(&l->bar, "interface\\menu\\choice_bar_s", -1, 0);
    set_full_redraw(1);
    while (frame(*l)) {
    }
    // Reached on both ways out of frame, so pictures and titles are released whether the player
    // left or the program is quitting.
    free_loaded_sets({&l->background, &l->title, &l->arrows, &l->bar});
    l->tips_titles.Free();
    set_full_redraw(1);
    leave_screen(previous);
}
