/*
 * Runs the album as a loop over three levels: category menu, thumbnail grid and picture viewer.
 * run_album looks at the level on each pass and calls that level's frame function, which takes at
 * most one action from the input and then draws, unless the action changed the level. The screen's
 * state sits in one AlbumScreen, while the unlocked and viewed marks are global tables. The
 * functions at the end work out cells, pages, pictures and drags from plain numbers and those
 * tables, without an AlbumScreen.
 */
#include "game/extras/album.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/menus/menu_draw.h"
#include "game/scene/effects.h"
#include "game/state/content_tables.h"
#include "game/state/system_data.h"
#include "newlib/text.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t k_cooldown_ms = 300;

// Cell 19, the last, starts at 12 + 157 * 4 = 640 and 80 + 117 * 3 = 431. draw_snow and
// album_cell_at repeat these numbers as literals, so they must change together or frame, snow and
// mouse no longer agree.
constexpr int k_grid_left = 12;
constexpr int k_grid_top = 80;
constexpr int k_cell_w = 157;
constexpr int k_cell_h = 117;

// entry must already be in 0 ... ALBUM_COUNT - 1. Slot 0 is the flag, slots 2 to 11 are picture
// names (slot 2 is the movie on the movie page), 12 and 13 the texts drawn over the viewer.
const char* slot(int entry, int k) {
    return album_table[entry][k];
}

bool flag_one(int entry) {
    return std::strcmp(slot(entry, 0), "1") == 0;
}

// The range test comes first, so a cell past the end of the table reads as locked and never
// indexes the marks.
bool unlocked(int entry) {
    return entry >= 0 && entry < ALBUM_COUNT && album_unlocked_marks[entry] != 0;
}

// Page 2, cell 7 gives entry 47. The result is not limited to ALBUM_COUNT here; unlocked and the
// album_entry functions do that.
int entry_of(int page, int cell) {
    return page * ALBUM_CELLS + cell;
}

int cell_x(int cell) {
    return k_grid_left + k_cell_w * (cell % ALBUM_COLUMNS);
}

int cell_y(int cell) {
    return k_grid_top + k_cell_h * (cell / ALBUM_COLUMNS);
}

// Gates the key, wheel and click actions; hovering and dragging go on without it.
bool is_free() {
    return input_state().input_cooldown == 0;
}

// A right click (with the left button up) or Escape, while free.
bool leave_asked() {
    const InputState& in = input_state();
    return is_free() && ((in.right_state == 2 && in.left_state == 0) || key_test(plat::VK_ESCAPE));
}

// 1 to 499 is one direction and anything above 500 the other; 0 and 500 match neither function and
// cause no step.
bool wheel_away(int w) {
    return w >= 1 && w <= 499;
}

bool wheel_toward(int w) {
    return w > 500;
}

// Presents what the level has drawn, then polls, so the next pass decides on fresh input.
void finish_frame() {
    if (Surface* screen = back_buffer_surface()) mark_surface_area(screen, 0, 0);
    present_frame();
    input_poll(20);
    release_input_cooldown(k_cooldown_ms);
}

// ---------------------------------------------------------------------------------------
// Pictures

struct AlbumPicture {
    // A pointer to member lets one table drive both loading and freeing; a new picture needs a
    // field in AlbumScreen and a row in k_pictures.
    PictureSet AlbumScreen::*set;
    const char* base;
};

const AlbumPicture k_pictures[] = {
    {&AlbumScreen::background, "interface\\menu\\option_bg"},
    {&AlbumScreen::title, "interface\\special\\special_title"},
    {&AlbumScreen::locked, "interface\\special\\album_none"},
    {&AlbumScreen::thumbnails, "interface\\special\\album"},
    {&AlbumScreen::buttons, "interface\\special\\al_menu"},
    {&AlbumScreen::cell_frame, "interface\\special\\album_part"},
    {&AlbumScreen::viewed, "interface\\special\\album_mark"},
};

void load_album_pictures(AlbumScreen& as) {
    for (const AlbumPicture& p : k_pictures)
        load_picture_set(&(as.*p.set), p.base, -1, 0);
}

void free_album_pictures(AlbumScreen& as) {
    // A set that failed to load was reported then; freeing it would only add a second box.
    for (const AlbumPicture& p : k_pictures)
        if ((as.*p.set).pictures) free_picture_set(&(as.*p.set));
}

// ---------------------------------------------------------------------------------------
// Category menu

void draw_menu(AlbumScreen& as) {
    draw_set_picture(0, &as.background, 0, 0);
    draw_set_picture(0, &as.title, 240, 15);
    // The buttons stand at y 100, 250 and 400, and album_category_at tests the matching bands. The
    // chosen one is opaque, the others are dimmed.
    for (int c = 0; c < 3; ++c)
        draw_set_picture_opacity(c, &as.buttons, 110, 100 + 150 * c, c == as.category ? 255 : 150);
}

void open_category(AlbumScreen& as) {
    // Category 2 opens page 4. grid_frame goes back with page / 2, so pages 4 and 5 both return to
    // category 2.
    as.page = as.category * 2;
    as.cursor = 0;
    as.level = ALBUM_GRID;
    accept_input();
}

// 0 when the album ends.
int menu_frame(AlbumScreen& as) {
    InputState& in = input_state();
    if (leave_asked() || quit_flag()) {
        accept_input();
        return 0;
    }
    if (is_free() && (key_test(plat::VK_DOWN) || wheel_toward(in.wheel))) {
        as.category = (as.category + 1) % 3;
        accept_input();
    } else if (is_free() && (key_test(plat::VK_UP) || wheel_away(in.wheel))) {
        // Adding 2 modulo 3 steps back without going negative: 0 becomes 2.
        as.category = (as.category + 2) % 3;
        accept_input();
    } else if (is_free() && key_test(plat::VK_RETURN)) {
        open_category(as);
    } else {
        // Reached only when no key or wheel step was taken, so a resting pointer does not undo
        // that step in the same pass. Hovering selects even during the cooldown; only the click
        // has to wait for it.
        const int c = album_category_at(in.mouse_x, in.mouse_y);
        if (c >= 0) {
            as.category = c;
            if (in.left_state == 2 && in.right_state == 0 && is_free()) open_category(as);
        }
    }
    if (as.level == ALBUM_MENU) draw_menu(as);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Grid

void reset_snow(AlbumScreen& as) {
    // q is a position along the diagonal in thousandths. The flakes start staggered, from 400 for
    // the first down to 25 for the last.
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < ALBUM_SNOW_FLAKES; ++j)
            as.snow_q[s][j] = 400 - 15 * j;
    as.snow_time = tick_clock();
}

void draw_snow(AlbumScreen& as) {
    const uint32_t now = tick_clock();
    // At most one step is made per call, however late it comes, so a slow frame slows the snow
    // instead of making it jump. The unsigned difference stays right when the clock wraps.
    if (now - as.snow_time > 25) {
        as.snow_time = now;
        for (auto& stream : as.snow_q)
            for (int& q : stream) {
                q += 50;
                if (q > 1000) q = 0;
            }
    }
    // These pictures belong to the shared snow state, so the album neither loads nor frees them.
    const PictureSet* flakes = &snow_state().snow;
    const int cx = as.cursor % ALBUM_COLUMNS, cy = as.cursor / ALBUM_COLUMNS;
    for (int j = 0; j < ALBUM_SNOW_FLAKES; ++j) {
        // j = 0, 1, 2, 3 picks images 51, 38, 24, 11; over all 26 flakes the number stays within 1
        // ... 51.
        const int picture = 51 - j / 2 - 13 * (j % 4);
        const int q1 = as.snow_q[0][j], q2 = as.snow_q[1][j];
        // For cell 0 the first stream runs from (160, 80) at q = 0 to (12, 191) at q = 1000, and
        // the second from (12, 80) to (160, 191).
        draw_set_picture_opacity(picture, flakes, 157 * cx - 148 * q1 / 1000 + 160,
                                 117 * cy + 80 + 111 * q1 / 1000, 125);
        draw_set_picture_opacity(picture, flakes, 157 * cx + 12 + 148 * q2 / 1000,
                                 117 * cy + 80 + 111 * q2 / 1000, 125);
    }
}

void draw_grid(AlbumScreen& as) {
    draw_set_picture(0, &as.background, 0, 0);
    draw_set_picture(0, &as.title, 240, 15);
    use_font(FONT_28);
    char number[16];
    std::snprintf(number, sizeof number, "%d", as.page + 1);
    draw_shadowed(670, 25, number, 0xFFFFFF);
    draw_shadowed(690, 25, FULLWIDTH_SLASH, 0xFFFFFF);
    // The page total is fixed text and has to follow ALBUM_PAGES.
    draw_shadowed(720, 25, "6", 0xFFFFFF);
    for (int i = 0; i < ALBUM_CELLS; ++i) {
        const int e = entry_of(as.page, i);
        if (album_entry_empty(e)) continue;
        const int x = cell_x(i), y = cell_y(i);
        // A locked entry shows the placeholder only when its flag is not "1"; with the flag its
        // cell stays blank, so the player cannot tell that something is there.
        if (unlocked(e)) {
            draw_set_picture(album_thumbnail_image(as.page, i), &as.thumbnails, x, y);
            if (album_viewed_marks[e]) draw_set_picture(0, &as.viewed, x + 5, y + 5);
        } else if (!flag_one(e)) {
            draw_set_picture(0, &as.locked, x, y);
        }
    }
    // The frame marks the cursor's cell under the snow that runs along its diagonals.
    draw_set_picture(0, &as.cell_frame, cell_x(as.cursor) - 4, cell_y(as.cursor) - 4);
    draw_snow(as);
}

void open_viewer(AlbumScreen& as, int entry);

// Callers must have checked that the cursor's entry is unlocked. On the movie page the level stays
// at the grid: the music stops before the movie plays and the menu tune starts again once
// play_movie returns.
void choose(AlbumScreen& as) {
    const int e = entry_of(as.page, as.cursor);
    accept_input();
    if (as.page != ALBUM_MOVIE_PAGE) {
        open_viewer(as, e);
        return;
    }
    stop_music();
    play_movie(slot(e, 2), 20);
    play_music("bgm31", option_settings.music_volume, 1);
}

void grid_frame(AlbumScreen& as) {
    InputState& in = input_state();
    // Taken before any cursor move; the Return and M branches that use it run only in a pass where
    // the cursor has not moved.
    const int e = entry_of(as.page, as.cursor);
    if (leave_asked()) {
        as.category = as.page / 2;
        as.level = ALBUM_MENU;
        accept_input();
    } else if (is_free() && (key_test(plat::VK_NEXT) || wheel_toward(in.wheel))) {
        as.page = album_page_step(as.page, 1);
        as.cursor = 0;
        accept_input();
    } else if (is_free() && (key_test(plat::VK_PRIOR) || wheel_away(in.wheel))) {
        as.page = album_page_step(as.page, -1);
        as.cursor = 0;
        accept_input();
    } else if (is_free() && (key_test(plat::VK_RIGHT) || key_test(plat::VK_LEFT) ||
                             key_test(plat::VK_DOWN) || key_test(plat::VK_UP))) {
        // With several arrows down, one move is made: Right wins over Left, Left over Down, and
        // Down over Up.
        const int move = key_test(plat::VK_RIGHT)  ? ALBUM_RIGHT
                         : key_test(plat::VK_LEFT) ? ALBUM_LEFT
                         : key_test(plat::VK_DOWN) ? ALBUM_DOWN
                                                   : ALBUM_UP;
        as.cursor = album_grid_move(as.page, as.cursor, move);
        accept_input();
    } else if (is_free() && key_test(plat::VK_RETURN) && unlocked(e)) {
        choose(as);
    } else if (is_free() && key_test('M')) {
        album_mark_key(e, key_test(plat::VK_MENU));
        accept_input();
    } else {
        const int cell = album_cell_at(in.mouse_x, in.mouse_y);
        // A locked entry without the flag can be hovered, which moves the cursor, but a click on
        // it does nothing.
        if (cell >= 0 && album_entry_pointable(entry_of(as.page, cell))) {
            as.cursor = cell;
            if (in.left_state == 2 && in.right_state == 0 && is_free() &&
                unlocked(entry_of(as.page, cell)))
                choose(as);
        }
    }
    if (as.level == ALBUM_GRID) draw_grid(as);
}

// ---------------------------------------------------------------------------------------
// Viewer

void open_viewer(AlbumScreen& as, int entry) {
    as.entry = entry;
    // Also the number of sets that close_viewer frees, so it must not change while the viewer is
    // open.
    as.picture_count = album_picture_count(entry);
    for (int k = 0; k < as.picture_count; ++k) {
        char base[96];
        // Only A to Z are lowered, in the whole path; other bytes stay as they are. A path longer
        // than the buffer is cut, not overrun.
        std::snprintf(base, sizeof base, "interface\\ev\\%s", slot(entry, 2 + k));
        for (char* c = base; *c; ++c)
            if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
        load_picture_set(&as.shown_sets[k], base, -1, 0);
    }
    // Opens on the first picture already seen: if only slot 4 has been seen, shown is 2. If none
    // has, it stays at 0.
    as.shown = 0;
    for (int k = 0; k < as.picture_count; ++k)
        if (picture_seen(slot(entry, 2 + k), 0, 0)) {
            as.shown = k;
            break;
        }
    as.pan_x = as.pan_y = as.drag_x = as.drag_y = 0;
    as.dragging = 0;
    as.overlay = 1;
    as.level = ALBUM_VIEWER;
}

// Sets that failed to load are skipped. The zeroed count tells run_album that nothing is left to
// free.
void close_viewer(AlbumScreen& as) {
    for (int k = 0; k < as.picture_count; ++k)
        if (as.shown_sets[k].pictures) free_picture_set(&as.shown_sets[k]);
    as.picture_count = 0;
    as.level = ALBUM_GRID;
}

// Null when the set did not load; viewer_frame then takes the size as 0 x 0, which leaves no room
// to drag.
const Picture* shown_picture(const AlbumScreen& as) {
    const PictureSet& s = as.shown_sets[as.shown];
    return s.pictures && s.count > 0 ? &s.pictures[0] : nullptr;
}

void draw_viewer(AlbumScreen& as) {
    // What a picture smaller than the screen leaves uncovered is black, not the grid.
    fill_screen_rect(0, 0, 800, 600, 0);
    // pan is the settled offset and drag the unfinished one. Their sum counts pixels hidden at the
    // left and top, hence the minus.
    draw_set_picture(0, &as.shown_sets[as.shown], -(as.pan_x + as.drag_x), -(as.pan_y + as.drag_y));
    if (!as.overlay) return;
    use_font(FONT_20);
    char number[16];
    std::snprintf(number, sizeof number, "%d", as.shown + 1);
    draw_shadowed(670, 25, number, 0xFFFFFF);
    draw_shadowed(690, 25, FULLWIDTH_SLASH, 0xFFFFFF);
    std::snprintf(number, sizeof number, "%d", as.picture_count);
    draw_shadowed(720, 25, number, 0xFFFFFF);
    draw_shadowed(50, 15, slot(as.entry, 12), 0x7F7F7F);
    draw_shadowed(200, 15, slot(as.entry, 13), 0x7F7F7F);
}

void viewer_frame(AlbumScreen& as) {
    InputState& in = input_state();
    // Stays valid for the drag below, because shown changes only in branches that exclude it.
    const Picture* p = shown_picture(as);
    // A drag in progress holds back leaving but not quitting. Closing goes to the grid level,
    // where run_album sees the quit flag on the next pass.
    if ((leave_asked() && !as.dragging) || quit_flag()) {
        close_viewer(as);
        accept_input();
        return;
    }
    if (is_free() && !as.dragging && (key_test(plat::VK_NEXT) || wheel_toward(in.wheel))) {
        as.shown = album_step_picture(as.entry, as.shown, 1);
        // The next picture may be smaller, and the old offset could lie outside its range.
        as.pan_x = as.pan_y = 0;
        accept_input();
    } else if (is_free() && !as.dragging && (key_test(plat::VK_PRIOR) || wheel_away(in.wheel))) {
        as.shown = album_step_picture(as.entry, as.shown, -1);
        as.pan_x = as.pan_y = 0;
        accept_input();
    } else if (in.left_state == 1 && in.right_state == 0) {
        // The start point is recorded once per drag, so each later pass measures from where the
        // button went down.
        if (!as.dragging) {
            as.dragging = 1;
            as.drag_start_x = in.mouse_x;
            as.drag_start_y = in.mouse_y;
        }
        const int w = p ? p->width : 0, h = p ? p->height : 0;
        as.drag_x = album_clamp_drag(as.drag_start_x, in.mouse_x, as.pan_x, w, 800);
        as.drag_y = album_clamp_drag(as.drag_start_y, in.mouse_y, as.pan_y, h, 600);
    } else if (in.left_state == 2 && as.dragging) {
        // Releasing the button folds the drag into pan. The sum, and so the picture's place on the
        // screen, is unchanged.
        as.pan_x += as.drag_x;
        as.pan_y += as.drag_y;
        as.drag_x = as.drag_y = 0;
        as.dragging = 0;
    } else if (is_free() && !as.dragging && key_test(plat::VK_DELETE)) {
        as.overlay = !as.overlay;
        accept_input();
    }
    draw_viewer(as);
}

AlbumScreen g_album;

} // namespace

// ---------------------------------------------------------------------------------------
// Rules

int album_entry_empty(int entry) {
    // Entries outside the table count as empty, which lets callers pass any page and cell. A blank
    // name counts as empty too.
    if (entry < 0 || entry >= ALBUM_COUNT) return 1;
    return std::strcmp(slot(entry, 2), "NULL") == 0 || slot(entry, 2)[0] == '\0';
}

int album_entry_hidden(int entry) {
    // An empty entry is not reported as hidden, so a caller that wants to skip both must ask both,
    // as album_grid_move does.
    if (album_entry_empty(entry)) return 0;
    return flag_one(entry) && !picture_seen(slot(entry, 2), 0, 0);
}

int album_entry_pointable(int entry) {
    if (album_entry_empty(entry)) return 0;
    return !flag_one(entry) || unlocked(entry);
}

int album_picture_count(int entry) {
    if (entry < 0 || entry >= ALBUM_COUNT) return 0;
    int n = 0;
    // Stops at the first gap: two names, "NULL" and another name give 2. The limit keeps the count
    // within shown_sets and off the text slots 12 and 13.
    while (n < ALBUM_MAX_PICTURES && slot(entry, 2 + n)[0] &&
           std::strcmp(slot(entry, 2 + n), "NULL"))
        ++n;
    return n;
}

int album_thumbnail_image(int page, int cell) {
    if (page < 0 || page >= ALBUM_PAGES || cell < 0 || cell >= ALBUM_CELLS) return -1;
    return album_thumbnail_of(entry_of(page, cell));
}

int album_grid_move(int page, int cursor, int move) {
    for (int tries = 0; tries < 5; ++tries) {
        // row is the first cell of the cursor's row: cursor 13 gives row 10 and col 3. Right from
        // cell 4 therefore wraps to 0, not to 5.
        const int row = cursor / ALBUM_COLUMNS * ALBUM_COLUMNS, col = cursor % ALBUM_COLUMNS;
        switch (move) {
        case ALBUM_RIGHT:
            cursor = row + (col + 1) % ALBUM_COLUMNS;
            break;
        case ALBUM_LEFT:
            cursor = row + (col + ALBUM_COLUMNS - 1) % ALBUM_COLUMNS;
            break;
        case ALBUM_DOWN:
            cursor = (cursor + 5) % ALBUM_CELLS;
            break;
        default:
            // Adding 15 modulo 20 is five back: cell 2 goes to 17, the same column of the last
            // row.
            cursor = (cursor + 15) % ALBUM_CELLS;
            break;
        }
        const int e = entry_of(page, cursor);
        if (!album_entry_empty(e) && !album_entry_hidden(e)) break;
    }
    return cursor;
}

int album_page_step(int page, int step) {
    // The second modulo is for stepping back: page 0 gives -1 % 6 = -1, then -1 + 6 = 5.
    return ((page + step) % ALBUM_PAGES + ALBUM_PAGES) % ALBUM_PAGES;
}

int album_category_at(int x, int y) {
    if (x <= 110 || x >= 690 || y < 101 || y > 504) return -1;
    // The line above has already ruled out y below 101, so only the lower edge is tested. A y of
    // 230 lies between two buttons and falls through to -1.
    if (y <= 204) return 0;
    if (y >= 251 && y <= 354) return 1;
    if (y >= 401) return 2;
    return -1;
}

int album_cell_at(int x, int y) {
    if (x <= 12 || x >= 788 || y <= 80 || y >= 542) return -1;
    for (int i = 0; i < ALBUM_CELLS; ++i) {
        // Both edges are excluded, so a pointer on a shared border, such as x = 169 between cells
        // 0 and 1, hits no cell and the cursor stays.
        const int cx = 12 + 157 * (i % 5), cy = 80 + 117 * (i / 5);
        if (x > cx && x < cx + 157 && y > cy && y < cy + 117) return i;
    }
    return -1;
}

void album_mark_key(int entry, int all) {
    // With all set, entry is ignored and may be anything; locked entries keep their mark either
    // way.
    if (all) {
        for (int e = 0; e < ALBUM_COUNT; ++e)
            if (album_unlocked_marks[e]) album_viewed_marks[e] = 1;
    } else if (unlocked(entry)) {
        album_viewed_marks[entry] = !album_viewed_marks[entry];
    }
}

int album_step_picture(int entry, int shown, int step) {
    const int n = album_picture_count(entry);
    if (n <= 0) return 0;
    int k = shown;
    // n steps visit each picture once and end on shown itself. With n = 4, a step of -1 from 0
    // gives 3.
    for (int i = 0; i < n; ++i) {
        k = ((k + step) % n + n) % n;
        if (picture_seen(slot(entry, 2 + k), 0, 0)) return k;
    }
    return shown;
}

// Clamps the total offset, then returns it less pan. With a 1000 pixel picture on 800, the range
// is 200; pan 50 and a move from 400 to 100 give 350, held to 200, so the drag is 150. A picture
// that fits cannot move.
int album_clamp_drag(int start, int now, int pan, int picture_size, int screen_size) {
    const int range = picture_size > screen_size ? picture_size - screen_size : 0;
    int total = pan + (start - now);
    if (total < 0) total = 0;
    if (total > range) total = range;
    return total - pan;
}

void run_album() {
    const char* previous = enter_screen("album");
    AlbumScreen& as = g_album;
    as = AlbumScreen{};
    // Has to come before the first grid is drawn, since drawing and choosing both read the unlock
    // marks.
    update_album_unlocks();
    load_album_pictures(as);
    reset_snow(as);
    accept_input();
    for (;;) {
        if (as.level == ALBUM_MENU) {
            if (!menu_frame(as)) break;
        } else if (as.level == ALBUM_GRID) {
            grid_frame(as);
            // grid_frame does not look at the quit flag itself, unlike the other two levels.
            if (quit_flag()) break;
        } else {
            viewer_frame(as);
        }
        finish_frame();
    }
    // Needed when the quit flag is set in the very pass in which the grid opened the viewer: the
    // loop ends with that entry's pictures still loaded.
    if (as.picture_count) close_viewer(as);
    free_album_pictures(as);
    leave_screen(previous);
}
