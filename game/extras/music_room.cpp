/*
 * Runs a screen on which the player browses a list of pieces, plays those already heard and
 * watches album pictures fade into each other meanwhile. run_music_room loads the pictures, calls
 * room_frame until it returns 0, then frees what it loaded. A frame takes input first, moves on
 * from a piece that has ended, decides between list and slideshow, and draws last. One MusicRoom
 * carries the state; paused and start_time must change together while a piece plays, because a
 * pause changes what start_time means.
 */
#include "game/extras/music_room.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "a_lib/a_input.h"
#include "a_lib/a_media.h"
#include "a_lib/a_screen_state.h"
#include "a_lib/a_wingdi.h"
#include "game/menus/menu_draw.h"
#include "game/state/content_tables.h"
#include "game/state/system_data.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

// Heard marks of the music-room rows, in row order.
const uint8_t* music_heard_marks_of();

namespace {

constexpr uint32_t k_cooldown_ms = 300;
constexpr int k_title_image = 4;
// Fields of a music-room row.
constexpr int k_name = 0, k_minutes = 2, k_seconds = 3, k_title = 5, k_role = 6, k_credit = 7;

const char* field(int piece, int k) {
    return music_room_table[piece][k];
}

bool is_free() {
    return input_state().input_cooldown == 0;
}

// start_time is a tick while the piece runs and a duration while it is paused, so a paused piece
// shows a standing time. Unsigned subtraction keeps the result right when the tick counter wraps.
uint32_t elapsed_ms(const MusicRoom& mr) {
    return mr.paused ? mr.start_time : tick_clock() - mr.start_time;
}

void lower_into(char* out, size_t size, const char* prefix, const char* name) {
    std::snprintf(out, size, "%s%s", prefix, name);
    for (char* c = out; *c; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

void slide_base(int entry, char* out, size_t size) {
    lower_into(out, size, "interface\\ev\\", album_table[entry][2]);
}

// The slideshow shows only pictures that are there: a missing set would ask for a message
// box every five seconds while the piece plays.
int slide_exists(int entry) {
    char base[96];
    slide_base(entry, base, sizeof base);
    return picture_count(base) > 0;
}

// ---------------------------------------------------------------------------------------
// Playing

void play_piece(MusicRoom& mr, int piece) {
    // A piece started from the list or with the previous button comes here directly and becomes
    // the new `first`, the point where round mode ends. The last argument 0 plays it once; the
    // piece started on leaving the room passes 1 to repeat.
    stop_music();
    play_music(field(piece, k_name), option_settings.music_volume, 0);
    mr.playing = 1;
    mr.paused = 0;
    mr.current = mr.first = piece;
    mr.start_time = tick_clock();
}

// Playing the piece the play mode picks, without touching `first`.
void play_next(MusicRoom& mr) {
    const int next = music_next_piece(mr.play_mode, mr.current, mr.first, music_heard_marks_of());
    // Both callers have stopped the music before this, so clearing the mark is enough to end
    // playing.
    if (next < 0) {
        mr.playing = 0;
        return;
    }
    // play_piece overwrites first, so it is saved and put back; otherwise each following piece
    // would count as the start of the round and round mode would lose its end.
    const int first = mr.first;
    play_piece(mr, next);
    mr.first = first;
}

void stop_playing(MusicRoom& mr) {
    stop_music();
    mr.playing = 0;
}

void press_button(MusicRoom& mr, int button, int piece_under_cursor) {
    switch (button) {
    case 0: // play / pause
        if (mr.playing) {
            if (!mr.paused) {
                pause_music();
                // The same subtraction turns a start tick into elapsed time and, on resuming,
                // elapsed time back into a start tick. Started at 1000 and paused at 5000,
                // start_time becomes 4000; resumed at 9000 it becomes 5000, and at 9500 elapsed_ms
                // gives 4500, leaving out the pause.
                mr.start_time = tick_clock() - mr.start_time;
                mr.paused = 1;
            } else {
                resume_music();
                mr.start_time = tick_clock() - mr.start_time;
                mr.paused = 0;
            }
        } else if (mr.paused) {
            // A stop leaves paused set: this press only clears it.
            resume_music();
            mr.paused = 0;
        } else if (music_piece_heard(piece_under_cursor)) {
            play_piece(mr, piece_under_cursor);
        }
        break;
    case 1: // stop, or leave when nothing plays (the caller ends the room)
        if (mr.playing) stop_playing(mr);
        break;
    case 2: // previous
        if (mr.playing) {
            stop_music();
            mr.paused = 0;
            // Previous neither wraps nor looks at the play mode; before the first heard piece it
            // ends playing and sets current to row 0.
            const int prev = music_previous_piece(mr.current, music_heard_marks_of());
            if (prev < 0) {
                mr.playing = 0;
                mr.current = 0;
            } else {
                play_piece(mr, prev);
            }
        }
        break;
    case 3: // next
        if (mr.playing) {
            stop_music();
            mr.paused = 0;
            play_next(mr);
        }
        break;
    case 4:
        mr.play_mode = (mr.play_mode + 1) % 3;
        break;
    case 5:
        mr.view_mode = (mr.view_mode + 1) % 3;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Slideshow

void pick_slide(MusicRoom& mr) {
    const int entry = music_pick_slide(mr.view_mode, slide_exists);
    if (entry < 0) return; // nothing qualifies yet: the picture shown stays
    // The new picture goes into the slot not shown, so the old one stays up during the fade. That
    // slot still holds an earlier picture and has to be freed before it is loaded again.
    PictureSet& next = mr.slots[1 - mr.shown_slot];
    if (next.pictures) free_picture_set(&next);
    char base[96];
    slide_base(entry, base, sizeof base);
    load_picture_set(&next, base, -1, 0);
    mr.fade_level = 15;
    mr.fade_time = tick_clock();
}

void draw_number_two(int piece, int y) {
    char digit[2] = {0, 0};
    digit[0] = static_cast<char>('0' + (piece + 1) / 10 % 10);
    draw_string(50, y, current_font(), digit, 0xFFFFFF);
    digit[0] = static_cast<char>('0' + (piece + 1) % 10);
    draw_string(70, y, current_font(), digit, 0xFFFFFF);
}

void draw_elapsed(uint32_t ms, int y) {
    const uint32_t s = ms / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%u", s / 60);
    draw_string(680, y, current_font(), text, 0xFFFFFF);
    draw_string(700, y, current_font(), ":", 0xFFFFFF);
    // % and / group from the left, so this is (s % 60) / 10. For 125000 ms s is 125: minutes 2,
    // tens 5 / 10 = 0, units 125 % 10 = 5.
    text[0] = static_cast<char>('0' + s % 60 / 10);
    text[1] = 0;
    draw_string(720, y, current_font(), text, 0xFFFFFF);
    text[0] = static_cast<char>('0' + s % 10);
    draw_string(736, y, current_font(), text, 0xFFFFFF);
}

void draw_slideshow(MusicRoom& mr) {
    const uint32_t now = tick_clock();
    if (mr.fade_level > 0) {
        // The two opacities add up to 255 at each step: level 15 gives 255 and 0, level 10 gives
        // 170 and 85.
        draw_set_picture_opacity(0, &mr.slots[mr.shown_slot], 0, 0, 17 * mr.fade_level);
        draw_set_picture_opacity(0, &mr.slots[1 - mr.shown_slot], 0, 0, 255 - 17 * mr.fade_level);
        if (now - mr.fade_time > MUSIC_ROOM_FADE_STEP_MS) {
            mr.fade_time = now;
            // At level 0 the new picture's slot becomes the shown one, and the time a slide stands
            // counts from here, not from the start of the fade.
            if (--mr.fade_level == 0) {
                mr.shown_slot = 1 - mr.shown_slot;
                mr.picture_time = now;
            }
        }
    } else {
        draw_set_picture(0, &mr.slots[mr.shown_slot], 0, 0);
    }
    draw_set_picture_opacity(0, &mr.frame, 0, 0, 200);
    use_font(FONT_32);
    draw_number_two(mr.current, 30);
    draw_string(85, 30, current_font(), ".", 0xFFFFFF);
    draw_string(100, 30, current_font(), field(mr.current, k_title), 0xFFFFFF);
    draw_elapsed(elapsed_ms(mr), 30);
    draw_string(100, 470, current_font(), field(mr.current, k_role), 0xFFFFFF);
    draw_string(400, 510, current_font(), field(mr.current, k_credit), 0xFFFFFF);
    if (mr.fade_level == 0 && now - mr.picture_time > MUSIC_ROOM_SLIDE_MS) pick_slide(mr);
}

// ---------------------------------------------------------------------------------------
// The list

void draw_question_marks(int piece, int y) {
    // One mark per byte, 16 pixels apart, so a title character stored in two bytes is hidden by
    // two marks.
    const size_t n = std::strlen(field(piece, k_title));
    for (size_t i = 0; i < n; ++i)
        draw_string(100 + 16 * static_cast<int>(i), y, current_font(), "?", 0xFFFFFF);
    draw_string(680, y, current_font(), "-", 0xFFFFFF);
    draw_string(700, y, current_font(), ":", 0xFFFFFF);
    draw_string(720, y, current_font(), "--", 0xFFFFFF);
}

void draw_list(MusicRoom& mr) {
    draw_set_picture(0, &mr.background, 0, 0);
    draw_set_picture(k_title_image, &mr.title, 240, 30);
    const int fill = option_settings.window_opacity;
    draw_text_box(0, fill, 10, 75, 780, 60, "", 0, 0, 'l', 1, 0xFFFFFF, 0, 1, 255);
    draw_text_box(0, fill, 10, 140, 780, 410, "", 0, 0, 'l', 1, 0xFFFFFF, 0, 1, 255);
    draw_surface_stretched_alpha(&mr.bar, 30, 155 + 38 * mr.cursor, 740, 43);
    // The arrows are centred on the point they are drawn at.
    if (mr.top > 0) draw_set_picture(2, &mr.arrows, 400, 148);
    if (mr.top < MUSIC_ROOM_TOP_MAX) draw_set_picture(3, &mr.arrows, 400, 542);

    use_font(FONT_32);
    const int under = mr.top + mr.cursor;
    if (mr.playing) {
        draw_number_two(mr.current, 90);
        draw_string(85, 90, current_font(), ".", 0xFFFFFF);
        draw_string(100, 90, current_font(), field(mr.current, k_title), 0xFFFFFF);
        draw_elapsed(elapsed_ms(mr), 90);
    } else if (music_piece_heard(under)) {
        draw_number_two(under, 90);
        draw_string(85, 90, current_font(), ".", 0xFFFFFF);
        draw_string(100, 90, current_font(), field(under, k_title), 0xFFFFFF);
        draw_elapsed(0, 90);
    } else {
        draw_number_two(under, 90);
        draw_question_marks(under, 90);
    }

    // Icon 0 is running, 1 paused, 2 stopped. The first button shows image 1 only while a piece
    // runs; the second shows image 3 when nothing plays, where a press leaves the room.
    draw_set_picture(mr.playing ? (mr.paused ? 1 : 0) : 2, &mr.state_icon, 28, 98);
    draw_set_picture(mr.playing ? 1 - mr.paused : 0, &mr.buttons, 80, 557);
    draw_set_picture(mr.playing ? 2 : 3, &mr.buttons, 160, 557);
    draw_set_picture(4, &mr.buttons, 240, 557);
    draw_set_picture(5, &mr.buttons, 320, 557);
    draw_set_picture(6 + mr.play_mode, &mr.buttons, 400, 557);
    draw_set_picture(9, &mr.buttons, 480, 557);
    draw_set_picture(12 + mr.view_mode, &mr.buttons, 610, 557);

    for (int r = 0; r < MUSIC_ROOM_ROWS; ++r) {
        const int k = mr.top + r, y = 160 + 38 * r;
        draw_number_two(k, y);
        draw_string(85, y + 3, current_font(), ".", 0xFFFFFF);
        if (music_piece_heard(k)) {
            draw_string(100, y, current_font(), field(k, k_title), 0xFFFFFF);
            draw_string(680, y, current_font(), field(k, k_minutes), 0xFFFFFF);
            draw_string(700, y, current_font(), ":", 0xFFFFFF);
            draw_string(720, y, current_font(), field(k, k_seconds), 0xFFFFFF);
        } else {
            draw_question_marks(k, y);
        }
    }
}

// 0 when the room ends.
int list_controls(MusicRoom& mr) {
    InputState& in = input_state();
    if (is_free() && (key_test(plat::VK_DOWN) || key_test(plat::VK_UP) || key_test(plat::VK_NEXT) ||
                      key_test(plat::VK_PRIOR))) {
        const int key = key_test(plat::VK_DOWN)   ? MUSIC_KEY_DOWN
                        : key_test(plat::VK_UP)   ? MUSIC_KEY_UP
                        : key_test(plat::VK_NEXT) ? MUSIC_KEY_PAGE_DOWN
                                                  : MUSIC_KEY_PAGE_UP;
        music_list_key(key, &mr.top, &mr.cursor);
        accept_input();
    } else if (is_free() && key_test(plat::VK_RETURN)) {
        if (music_piece_heard(mr.top + mr.cursor)) play_piece(mr, mr.top + mr.cursor);
        accept_input();
    } else if (in.wheel > 500 || (in.wheel >= 1 && in.wheel <= 499)) {
        music_list_key(in.wheel > 500 ? MUSIC_KEY_PAGE_DOWN : MUSIC_KEY_PAGE_UP, &mr.top,
                       &mr.cursor);
        accept_input();
    }
    const int row = music_row_at(in.mouse_x, in.mouse_y);
    if (row >= 0) {
        // The row under the pointer takes the cursor in each frame, after the keys, so with the
        // pointer resting on the list Up and Down show only when they scroll.
        mr.cursor = row;
        if (in.left_state == 2 && is_free() && music_piece_heard(mr.top + row)) {
            play_piece(mr, mr.top + row);
            accept_input();
        }
    }
    const int button = music_button_at(in.mouse_x, in.mouse_y);
    if (button >= 0 && in.left_state == 2 && is_free()) {
        accept_input();
        if (button == 1 && !mr.playing) return 0;
        press_button(mr, button, mr.top + mr.cursor);
    }
    // The arrows scroll by pointing at them, one row a cooldown.
    if (is_free() && in.mouse_x > 30 && in.mouse_x < 770) {
        if (in.mouse_y > 145 && in.mouse_y < 155 && mr.top > 0) {
            --mr.top;
            accept_input();
        } else if (in.mouse_y > 535 && in.mouse_y < 545 && mr.top < MUSIC_ROOM_TOP_MAX) {
            ++mr.top;
            accept_input();
        }
    }
    return 1;
}

// 0 when the room ends.
int room_frame(MusicRoom& mr) {
    const InputState& in = input_state();
    const bool leave =
        is_free() && ((in.right_state == 2 && in.left_state == 0) || key_test(plat::VK_ESCAPE));
    // Leaving (or stopping) works in the slideshow too: it is the only way out of it.
    if (leave || quit_flag()) {
        accept_input();
        // While a piece plays the first press only stops it and the next one leaves; the quit flag
        // leaves at once.
        if (!mr.playing || quit_flag()) return 0;
        stop_playing(mr);
    } else if (!mr.slideshow && !list_controls(mr)) {
        return 0;
    }
    if (mr.playing && !mr.paused) {
        const int piece = mr.current;
        if (music_piece_ended(elapsed_ms(mr), std::atoi(field(piece, k_minutes)),
                              std::atoi(field(piece, k_seconds)))) {
            stop_music();
            mr.paused = 0;
            play_next(mr);
            accept_input();
        }
    }
    // Set after the input and the piece change, so a piece or view mode chosen in this frame shows
    // at once, while list_controls above still went by what the player was looking at.
    mr.slideshow = mr.playing && (mr.view_mode == MUSIC_VIEW_ALL ||
                                  (mr.view_mode == MUSIC_VIEW_VIEWED && mr.any_marked));
    if (mr.slideshow)
        draw_slideshow(mr);
    else
        draw_list(mr);
    if (Surface* screen = back_buffer_surface()) mark_surface_area(screen, 0, 0);
    present_frame();
    input_poll(20);
    release_input_cooldown(k_cooldown_ms);
    return 1;
}

// A pointer to member ties a field of MusicRoom to its picture set, so loading and freeing walk
// the same table.
struct RoomPicture {
    PictureSet MusicRoom::*set;
    const char* base;
};

const RoomPicture k_pictures[] = {
    {&MusicRoom::background, "interface\\menu\\option_bg"},
    {&MusicRoom::title, "interface\\special\\special_title"},
    {&MusicRoom::arrows, "interface\\menu\\option_arrow"},
    {&MusicRoom::frame, "interface\\special\\music_bg"},
    {&MusicRoom::state_icon, "interface\\special\\music_play"},
    {&MusicRoom::buttons, "interface\\special\\music_part"},
};

} // namespace

// ---------------------------------------------------------------------------------------
// Rules

int music_piece_heard(int piece) {
    if (piece < 0 || piece >= MUSIC_ROOM_COUNT) return 0;
    return music_heard(field(piece, k_name), 0, 0) != 0;
}

void music_list_key(int key, int* top, int* cursor) {
    switch (key) {
    case MUSIC_KEY_DOWN:
        if (++*cursor > MUSIC_ROOM_ROWS - 1) {
            *cursor = MUSIC_ROOM_ROWS - 1;
            if (*top < MUSIC_ROOM_TOP_MAX) ++*top;
        }
        break;
    case MUSIC_KEY_UP:
        if (--*cursor < 0) {
            *cursor = 0;
            if (*top > 0) --*top;
        }
        break;
    // The page keys leave the cursor on its row. A top of 20 goes to 25, not 30, and in the
    // default branch a top of 7 goes to 0.
    case MUSIC_KEY_PAGE_DOWN:
        *top = *top + 10 > MUSIC_ROOM_TOP_MAX ? MUSIC_ROOM_TOP_MAX : *top + 10;
        break;
    default:
        *top = *top - 10 < 0 ? 0 : *top - 10;
        break;
    }
}

int music_row_at(int x, int y) {
    if (x <= 30 || x >= 770 || y <= 160 || y >= 535) return -1;
    // Rows are 38 apart, and the gap under a row belongs to the next: y 191 is row 0, y 192 is row
    // 1. At y 534 no bound holds, the last being 192 + 38 * 9 = 534, and the result is -1.
    for (int r = 0; r < MUSIC_ROOM_ROWS; ++r)
        if (y < 192 + 38 * r) return r;
    return -1;
}

int music_button_at(int x, int y) {
    if (x <= 80 || x >= 730 || y <= 557 || y >= 585) return -1;
    if (x <= 149) return 0;
    if (x >= 160 && x <= 229) return 1;
    if (x >= 240 && x <= 309) return 2;
    if (x >= 320 && x <= 389) return 3;
    if (x >= 400 && x <= 469) return 4;
    if (x >= 610 && x <= 729) return 5;
    return -1;
}

int music_next_piece(int mode, int current, int first, const uint8_t* heard) {
    if (mode == MUSIC_PLAY_TO_LAST) {
        for (int k = current + 1; k < MUSIC_ROOM_COUNT; ++k)
            if (heard[k]) return k;
        return -1;
    }
    // Goes a full circle, so the last step tests current itself. With 2, 5 and 9 heard and 5
    // started first, round mode goes from 9 to 2 and then ends at 5. With one piece heard, endless
    // mode gives that piece again; it returns -1 only when none is heard.
    for (int step = 1; step <= MUSIC_ROOM_COUNT; ++step) {
        const int k = (current + step) % MUSIC_ROOM_COUNT;
        if (!heard[k]) continue;
        if (mode == MUSIC_PLAY_ROUND && k == first) return -1;
        return k;
    }
    return -1;
}

int music_previous_piece(int current, const uint8_t* heard) {
    for (int k = current - 1; k >= 0; --k)
        if (heard[k]) return k;
    return -1;
}

int music_piece_ended(uint32_t elapsed_ms, int minutes, int seconds) {
    // Compares for equality, so for a length of 2:05 it holds from 125000 to 125999 ms and not
    // after. It has to be asked at least once in that second, and seconds has to be 0 to 59.
    const uint32_t s = elapsed_ms / 1000;
    return static_cast<int>(s / 60) == minutes && static_cast<int>(s % 60) == seconds;
}

int music_slide_qualifies(int entry, int view_mode, int (*exists)(int entry)) {
    // Entries of the movie page name movies, not pictures.
    if (entry < 0 || entry >= ALBUM_COUNT - 20) return 0;
    if (!album_unlocked_marks[entry]) return 0;
    if (view_mode == MUSIC_VIEW_VIEWED && !album_viewed_marks[entry]) return 0;
    if (view_mode == MUSIC_VIEW_LIST) return 0;
    // Asked last, because exists may have to look for a picture set; entries that fail the checks
    // on range and marks never get that far.
    return !exists || exists(entry);
}

int music_pick_slide(int view_mode, int (*exists)(int entry)) {
    int candidates[ALBUM_COUNT];
    int n = 0;
    for (int e = 0; e < ALBUM_COUNT; ++e)
        if (music_slide_qualifies(e, view_mode, exists)) candidates[n++] = e;
    // Drawing among the qualifying entries is a draw of entries until one qualifies, without
    // the endless loop when none does.
    return n ? candidates[std::rand() % n] : -1;
}

const uint8_t* music_heard_marks_of() {
    // The one buffer is filled afresh at each call, and the next call overwrites it, so callers
    // use it at once and neither keep nor free it.
    static uint8_t marks[MUSIC_ROOM_COUNT];
    for (int k = 0; k < MUSIC_ROOM_COUNT; ++k)
        marks[k] = static_cast<uint8_t>(music_piece_heard(k));
    return marks;
}

void run_music_room() {
    const char* previous = enter_screen("music_room");
    stop_music();
    MusicRoom mr;
    update_album_unlocks();
    for (const RoomPicture& p : k_pictures)
        load_picture_set(&(mr.*p.set), p.base, -1, 0);
    load_picture_set(&mr.slots[0], "interface\\bg\\bg_black", -1, 0);
    load_picture_set(&mr.slots[1], "interface\\bg\\bg_white", -1, 0);
    make_bar_surface(&mr.bar);
    for (int e = 0; e < ALBUM_COUNT; ++e)
        if (album_viewed_marks[e]) mr.any_marked = 1;
    // The element after the last entry keeps whether any entry is marked, so the array needs room
    // for ALBUM_COUNT + 1.
    album_viewed_marks[ALBUM_COUNT] = static_cast<uint8_t>(mr.any_marked);
    if (mr.any_marked) pick_slide(mr);
    // 7000 is more than the 5000 a slide stands, so if no slide was picked above, the first
    // slideshow frame tries to pick one at once. Unsigned wrap does no harm, as only differences
    // are taken.
    mr.picture_time = tick_clock() - 7000;
    accept_input();

    while (room_frame(mr)) {
    }

    stop_music();
    for (const RoomPicture& p : k_pictures)
        if ((mr.*p.set).pictures) free_picture_set(&(mr.*p.set));
    for (PictureSet& s : mr.slots)
        if (s.pictures) free_picture_set(&s);
    mr.bar.Destroy();
    play_music("bgm31", option_settings.music_volume, 1);
    leave_screen(previous);
}
