/*
 * Carries message text from the script to the window on screen. show_message parses a text into a
 * line, stores it and logs it; draw_message_step then opens the window, draws the stored lines in
 * order and stops at the first one still revealing. The end of a reveal or of the closing is
 * reported as a bit in ps.finished instead of reading the script from here. draw_keywords records
 * where each keyword landed and keyword_pointing tests the mouse against those records, so
 * pointing relies on the last draw.
 */
#include "game/play/message_window.h"

#include <cstring>

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "game/play/choices.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/text.h"
#include "newlib/textbox.h"
#include "platform/keys.h"

namespace {

constexpr uint32_t STEP_MS = 6; // one step of the window's opening or closing

int wx() {
    return option_settings.window_offset_x;
}
int wy() {
    return option_settings.window_offset_y;
}

bool line_is_last(const PlayScreen& ps, const MessageLine* line) {
    // Compares addresses, so the pointer must be to the element in the list, not to a copy of it.
    return !ps.message_lines.empty() && &ps.message_lines.back() == line;
}

// Finishes the reveal of a line: the script reads on when it was only waiting for it.
void finish_reveal(PlayScreen& ps, MessageLine& line, uint32_t now) {
    line.reveal_pending = 0;
    if (line_is_last(ps, &line)) {
        ps.text_revealing = 0;
        ps.time_last_advance = now;
        // During a timed wait nothing is reported here, and neither when the script already stands
        // still for the player.
        if (ps.stepping && !ps.waiting) ps.finished |= FINISHED_REVEAL;
    } else {
        // The position is shared by the lines, so it goes back to 0 for the next pending line to
        // begin at its first characters.
        ps.reveal_position = 0;
    }
    ps.wait_start = now;
}

void draw_shadowed_text(int x, int y, const char* text, uint32_t colour) {
    use_font(FONT_28);
    draw_string(x + 2, y + 2, current_font(), text, 0);
    draw_string(x, y, current_font(), text, colour);
}

struct LineDraw {
    int x0, y, x1;
    uint32_t colour;
};
void line_once(Surface* screen, void* context) {
    const LineDraw* d = static_cast<const LineDraw*>(context);
    screen->DrawLine(d->x0, d->y, d->x1, d->y, d->colour);
}
void draw_underline(int x0, int x1, int y) {
    LineDraw d{x0, y, x1, 0xFFFFFFFF};
    // One is added on the right and below because equal top and bottom edges would make a
    // rectangle without height.
    draw_clipped(Rect{x0, y, x1 + 1, y + 1}, line_once, &d);
}


// The keywords of one drawn line, starting at column start_col of row `row`.
void draw_keywords(PlayScreen& ps, MessageLine& line, int row, int start_col) {
    const int per_row = ps.full_screen_text ? FULL_SCREEN_ROW_BYTES : ROW_BYTES;
    for (KeywordSpot& spot : line.spots) {
        // With nothing selected yet, the first keyword drawn becomes the selected one.
        if (ps.selected_keyword < 0) ps.selected_keyword = spot.tip_number;
        // The column runs on from where the line started and is folded into rows. In rows of 50
        // bytes, start column 40 and spot column 15 make 55, so the keyword lands one row down at
        // column 5. A centred keyword is placed by its length instead.
        const int column = spot.alignment == 'c' ? 0 : start_col + spot.column;
        const int r = row + column / per_row;
        const int c = column % per_row;
        spot.row = r;
        spot.drawn_column = c;
        const int L = static_cast<int>(std::strlen(spot.text));
        const bool centred = spot.alignment == 'c';
        // The highlight bar is drawn before the text so that it lies beneath it. A byte is 14
        // pixels wide and the bar reaches 14 pixels past the text on each side, hence 34 against
        // the text's 48 and a width of 14 * L + 28.
        if (ps.keyword_mode && spot.tip_number == ps.selected_keyword) {
            if (ps.full_screen_text)
                draw_surface_stretched(&ps.choice_bar_surface, 22 + 14 * c, 13 + 42 * r, 14 * L + 28, 42);
            else
                draw_surface_stretched(&ps.choice_bar_surface, centred ? wx() + 386 - 7 * L : wx() + 34 + 14 * c,
                         418 - wy() + 37 * r, 14 * L + 28, 37);
        }
        if (ps.full_screen_text) {
            draw_shadowed_text(36 + 14 * c, 18 + 42 * r, spot.text, spot.colour);
            draw_underline(36 + 14 * c, 36 + 14 * c + 14 * L, 48 + 42 * r);
        } else if (centred) {
            draw_shadowed_text(wx() + 400 - 7 * L, 423 - wy() + 37 * r, spot.text, spot.colour);
            draw_underline(wx() + 400 - 7 * L, wx() + 400 + 7 * L, 453 - wy() + 37 * r);
        } else {
            draw_shadowed_text(wx() + 48 + 14 * c, 423 - wy() + 37 * r, spot.text, spot.colour);
            draw_underline(wx() + 48 + 14 * c, wx() + 48 + 14 * c + 14 * L, 453 - wy() + 37 * r);
        }
    }
}

void draw_window_box(const PlayScreen& ps, int x, int y, int w, int h, int opacity) {
    draw_text_box(ps.window_style, option_settings.window_opacity, x, y, w, h, "", 1, 0, 'l', 1,
                  0xFFFFFF, 0, 1, opacity);
}

void draw_name_plate(const PlayScreen& ps, const char* name) {
    draw_text_box(ps.window_style, option_settings.window_opacity, wx() + 8, 374 - wy(),
                  name_plate_width(name), 66, name, 1, 0, 'c', 1, 0xFFFFFF, 0, 1, 255);
}

void draw_caption(const PlayScreen& ps) {
    const MessageLine* line = ps.message_lines.empty() ? nullptr : &ps.message_lines.front();
    const char* text = line ? line->display_text : "";
    const int L = static_cast<int>(std::strlen(text));
    // Box and text are both centred on x = 400. For 10 bytes the text runs from 330 to 470 and the
    // box from 292 to 508, which leaves 38 pixels on each side.
    draw_window_box(ps, 362 - 7 * L, 185, 14 * L + 76, 75, 255);
    use_font(FONT_28);
    draw_string(402 - 7 * L, 210, current_font(), text, 0);
    draw_string(400 - 7 * L, 208, current_font(), text, 0xFFFFFF);
}

void play_name_sound(PlayScreen& ps) {
    // Clearing the flag makes the voice play once per change of name, though the draw step calls
    // this for each line in every frame. With an empty name the flag stays set.
    if (!ps.name_changed || ps.speaker_name[0] == '\0') return;
    ps.name_changed = 0;
    g_sound_manager.play_voice(ps.speaker_name, option_settings.voice_volume, SOUND_CHANNEL_VOICE);
}

// The text a line shows now: while its reveal runs, the first reveal position + 2 bytes of
// the full text (padded with spaces for centred and right-aligned lines).
void shown_text(const PlayScreen& ps, const MessageLine& line, bool revealing, char* out) {
    // The whole buffer is copied, so out must have room for sizeof(line.display_text) bytes.
    if (!revealing) {
        std::memcpy(out, line.display_text, sizeof(line.display_text));
        return;
    }
    const int full = static_cast<int>(std::strlen(line.full_text));
    int n = ps.reveal_position + 2;
    if (n > full) n = full;
    if (n < 0) n = 0;
    std::memcpy(out, line.full_text, static_cast<size_t>(n));
    int end = n;
    // The spaces keep the length at that of the full text, so an alignment worked out from the
    // length does not shift as characters appear. At position 4 of a 20-byte line, 6 bytes are
    // text and 14 are spaces.
    if (line.alignment == 'c' || line.alignment == 'r') {
        while (end < full)
            out[end++] = ' ';
    }
    out[end] = '\0';
}

} // namespace

// ---------------------------------------------------------------------------------------
// Assets

void load_window_assets() {
    load_text_box_assets();
}

void free_window_assets() {
    free_text_box_assets();
    free_cursor_assets();
}

int name_plate_width(const char* name) {
    const int n = name ? static_cast<int>(std::strlen(name)) : 0;
    // Names up to 8 bytes, and a null name, get the smallest plate. The division comes first, so
    // the width grows in steps of 28 for every 4 bytes: 9 bytes give 2 * 28 + 166 = 222, and 12
    // give 250.
    return n >= 9 ? n / 4 * 28 + 166 : 166;
}

// ---------------------------------------------------------------------------------------
// Show message

int show_message(PlayScreen& ps, const char* text) {
    // A page end does not clear at once: it sets this flag, and the finished page stays up until
    // the next message arrives and clears it here.
    if (ps.clear_message_next) {
        ps.text_colour = 0xFFFFFF;
        clear_message_lines(ps);
        ps.row_counter = 1;
    }
    ps.clear_message_next = 0;

    MessageText parsed;
    parse_message_text(text, ps.text_colour, &parsed);
    MessageLine line = std::move(parsed.line);
    // The row is taken before the counter moves on, so the new rows in this text affect the
    // messages after it. A colour set in the text likewise carries over to later messages until a
    // page is cleared.
    line.row = ps.row_counter;
    if (parsed.colour_set) ps.text_colour = line.colour;
    ps.row_counter += parsed.new_rows;
    if (parsed.page_end) ps.clear_message_next = 1;
    if (parsed.waits) {
        // Added to what is already there, so waits of 300 and 500 ms from two messages make 800 if
        // neither has been used up.
        ps.wait_duration += parsed.wait_ms;
        ps.waiting = 1;
        ps.wait_keeps_message = 1;
    }
    for (const KeywordSpot& spot : line.spots)
        if (spot.tip_number >= 0 && spot.tip_number < TIPS_COUNT) tips_met[spot.tip_number] = 1;
    const int no_reveal = parsed.no_reveal;

    line.reveal_pending =
        static_cast<uint8_t>(!(ps.fast_forward || option_settings.message_speed == 3 || no_reveal));
    ps.text_revealing = line.reveal_pending;
    ps.reveal_position = 0;
    if (ps.name_changed) copy_big5(line.speaker, sizeof(line.speaker), ps.speaker_name);

    if (std::strcmp(ps.script_path, END_TEXT_PATH) != 0) {
        const int base = ps.continued_script ? ps.previous_line_count : 0;
        uint8_t* mark = read_mark(get_flag("LR_MODE"), base + ps.line_number);
        // The old mark must be read before it is set, or each line would count as read already. It
        // must also be known before append_log runs, which picks the entry's colour by it.
        ps.line_already_read = mark ? *mark : 0;
        if (mark) *mark = 1;
    }

    ps.message_lines.push_back(std::move(line));
    MessageLine& stored = ps.message_lines.back();
    // The pointers go to the spots of the stored line, since those are the ones the draw step
    // updates. They stay usable only as long as that line keeps its spots in place.
    for (KeywordSpot& spot : stored.spots)
        ps.keyword_spots.push_back(&spot);
    append_log(ps, stored.name, stored.full_text);

    const uint32_t now = tick_clock();
    ps.reveal_step_time = ps.time_last_advance = ps.wait_start = now;
    return stored.key_wait ? 0 : 1;
}

int show_caption(PlayScreen& ps, const char* text) {
    clear_message_lines(ps);
    ps.text_colour = 0xFFFFFF;
    ps.row_counter = 1;
    ps.clear_message_next = 0;
    MessageLine line;
    copy_big5(line.display_text, sizeof(line.display_text), text ? text : "");
    // This reads sizeof(line.full_text) bytes out of display_text, so display_text must not be the
    // smaller of the two.
    std::memcpy(line.full_text, line.display_text, sizeof(line.full_text));
    ps.message_lines.push_back(std::move(line));
    ps.text_revealing = 0;
    ps.reveal_position = 0;
    // Set rather than added to, so a wait left over from earlier messages does not lengthen the
    // caption.
    ps.wait_duration = CAPTION_MS;
    ps.wait_start = tick_clock();
    ps.waiting = 1;
    ps.caption = 1;
    return 1;
}

void append_log(PlayScreen& ps, const char* name, const char* text) {
    const uint32_t colour =
        ps.line_already_read && option_settings.mark_read_text ? LOG_READ_COLOUR : 0xFFFFFF;
    auto add = [&](const char* t, int n, const char* entry_name, uint8_t kind) {
        LogEntry e;
        if (n > static_cast<int>(sizeof(e.text)) - 1) n = static_cast<int>(sizeof(e.text)) - 1;
        if (n > 0) std::memcpy(e.text, t, static_cast<size_t>(n));
        e.text[n > 0 ? n : 0] = '\0';
        copy_big5(e.name, sizeof(e.name), entry_name ? entry_name : "");
        e.kind = kind;
        e.colour = colour;
        // Newest first, as the log viewer expects; several entries of one message are therefore
        // added in reading order.
        ps.message_log.push_front(e);
    };
    if (!text) text = "";
    if (!name) name = "";
    const int length = static_cast<int>(std::strlen(text));
    // A taken choice is logged as kind 1 between two blank entries. This depends on choice_shown
    // still being set at the time of the call.
    if (ps.choice_shown) {
        add("", 0, "", 0);
        add(text, length, "", 1);
        add("", 0, "", 0);
        return;
    }
    const bool has_name = name[0] != '\0';
    // name_plate_shown still describes the last line drawn, not the new one, so a blank entry
    // separates speech with a name from text without one, in both directions.
    if (has_name != static_cast<bool>(ps.name_plate_shown)) add("", 0, "", 0);
    if (has_name) add(name, static_cast<int>(std::strlen(name)), "", 0);
    const char* speaker = ps.name_changed ? ps.speaker_name : "";
    if (length <= 50) {
        add(text, length, speaker, 0);
        return;
    }
    // Pieces of 50 bytes, as the window's rows: a character never splits across two.
    const int first = whole_characters(text, 50);
    // A text of 120 bytes becomes pieces of 50, 50 and 20, provided no character straddles a cut;
    // one that does moves whole into the next piece. Only the first piece carries the speaker.
    const int second = whole_characters(text + first, 50 < length - first ? 50 : length - first);
    add(text, first, speaker, 0);
    add(text + first, second, "", 0);
    if (first + second < length) add(text + first + second, length - first - second, "", 0);
}

// ---------------------------------------------------------------------------------------
// Draw message step

void draw_message_step(PlayScreen& ps) {
    const uint32_t now = tick_clock();
    // A value of -1 tells the frame that no reveal row was drawn; only the windowed text below
    // sets a real one.
    ps.reveal_row_y = -1;
    if (ps.caption) {
        draw_caption(ps);
        return;
    }
    const int box_x = wx() + 8, box_y = 440 - wy();
    if (ps.window_closing) {
        if (ps.open_close_step > 5 || ps.full_screen_text || !ps.window_open) {
            clear_message_lines(ps);
            ps.row_counter = 1;
            ps.window_closing = 0;
            ps.window_open = 0;
            // Left at 6 because the next opening counts down from there.
            ps.open_close_step = 6;
            // A pending pan takes the place of the report: it is started here and the script is
            // not told that the window is off.
            if (ps.pan_pending)
                start_pan_change(ps);
            else
                ps.finished |= FINISHED_WINDOW_OFF;
            return;
        }
        // At most one step per call, however much time has passed, so slow frames stretch the
        // animation instead of skipping sizes.
        if (now - ps.open_close_time >= STEP_MS) {
            ++ps.open_close_step;
            ps.open_close_time = now;
        }
        const int s = ps.open_close_step;
        // The box shrinks towards its centre, as the corner moves by half of what the size loses.
        // Step 3 is 425 by 98 pixels, moved by 180 and 24, at opacity 135.
        draw_window_box(ps, box_x + 60 * s, box_y + 8 * s, 785 - 120 * s, 146 - 16 * s,
                        255 - 40 * s);
        return;
    }
    if (!ps.message_lines.empty() && !ps.window_open) {
        if (ps.full_screen_text || ps.open_close_step < 1) {
            ps.window_open = 1;
        } else {
            if (now - ps.open_close_time >= STEP_MS) {
                --ps.open_close_step;
                ps.open_close_time = now;
            }
            const int s = ps.open_close_step;
            // The opening box keeps its top left corner and grows right and down, from 185 by 46
            // at step 5 to full size at step 0. The text first appears in the call after that one.
            draw_window_box(ps, box_x, box_y, 785 - 120 * s, 146 - 20 * s, 255);
            return;
        }
    }
    if (!ps.window_open) return;
    if (ps.message_lines.empty()) {
        if (!ps.full_screen_text) {
            draw_window_box(ps, box_x, box_y, 785, 146, 255);
            if (ps.name_plate_shown) draw_name_plate(ps, "");
        }
        return;
    }

    const int per_row = ps.full_screen_text ? FULL_SCREEN_ROW_BYTES : ROW_BYTES;
    MessageLine* stopped = nullptr;
    int column = 0;
    int end_row = 0;   // row the previous line ended on
    int next_free = 0; // row after it
    bool after_new_row = false;
    bool first = true;
    for (MessageLine& line : ps.message_lines) {
        play_name_sound(ps);
        const bool last = line_is_last(ps, &line);
        // Only the last line may hold the click-wait cursor. The mark is erased from the line
        // itself, so it does not return once another line has followed.
        if (!last || ps.choice_shown) line.key_wait = 0;
        if (line.name[0]) {
            ps.name_plate_shown = 1;
            if (!ps.full_screen_text) draw_name_plate(ps, line.name);
        } else {
            ps.name_plate_shown = 0;
        }
        const int start_col = first || after_new_row ? 0 : column;
        int row = line.row;
        // A text that wrapped may have ended further down than the row counter assumed. If the
        // previous line ended on row 2, a line meant for row 1 continues on row 2, or starts on
        // row 3 when the previous one closed its row.
        if (!first) {
            const int pushed = after_new_row ? next_free : end_row;
            if (pushed > row) row = pushed;
        }
        const bool revealing = line.reveal_pending && !ps.fast_forward;
        char text[SCRIPT_LINE_SIZE + 1];
        shown_text(ps, line, revealing, text);
        // The cursor appears only when the script really stands for the player: the text is
        // complete, no line is being stepped and no timed wait runs.
        const int cursor = line.key_wait && !line.reveal_pending && !ps.stepping && !ps.waiting;
        if (ps.full_screen_text) {
            next_free = draw_text_rows(text, 10, 40, option_settings.window_opacity, row, cursor,
                                       line.alignment, 0, line.colour, start_col, 0);
        } else {
            // Drawn ahead of the first line only; painting the box again would cover the lines
            // before.
            if (first) draw_window_box(ps, box_x, box_y, 785, 146, 255);
            next_free = draw_text_box(ps.window_style, option_settings.window_opacity, box_x, box_y,
                                      785, 146, text, row, cursor, line.alignment, 0, line.colour,
                                      start_col, 0, 255);
        }
        end_row = next_free - 1;
        first = false;
        if (line.reveal_pending) {
            // The top of the text on that row: with no window offset, row 1 gives 440 + 37 - 17 =
            // 460, the height at which draw_keywords puts its text.
            if (!ps.full_screen_text) ps.reveal_row_y = box_y + 37 * end_row - 17;
            stopped = &line;
            // Lines after a revealing one stay hidden until it is complete, and its own keywords
            // are not drawn before then either.
            break;
        }
        draw_keywords(ps, line, row, start_col);
        after_new_row = line.new_row != 0;
        // The next line goes on at this column unless a new row was asked for: 30 + 35 bytes in
        // rows of 50 leave column 15.
        column = (start_col + static_cast<int>(std::strlen(line.display_text))) % per_row;
    }

    MessageLine* target = stopped;
    if (!target || !target->reveal_pending) return;
    InputState& in = input_state();
    const bool asked = key_test(plat::VK_ESCAPE) || key_test(plat::VK_SPACE) ||
                       (in.left_state == 2 && in.right_state == 0);
    // A press during the input cooldown does not complete the text, while fast forward completes
    // it regardless.
    if ((asked && in.input_cooldown == 0) || ps.fast_forward) {
        finish_reveal(ps, *target, now);
        accept_input();
        return;
    }
    const int speed = option_settings.message_speed;
    // Speeds 0, 1 and 2 need more than 150, 100 and 50 ms per step of two bytes. At speed 1 a line
    // of 20 bytes is finished by its tenth step, after a little over a second.
    if (static_cast<int64_t>(now - ps.reveal_step_time) > 150 - 50 * speed) {
        ps.reveal_position += 2;
        if (ps.reveal_position < static_cast<int>(std::strlen(target->full_text))) {
            ps.reveal_step_time = now;
            ps.wait_start = now;
        } else {
            ps.reveal_step_time = now;
            finish_reveal(ps, *target, now);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Keywords

namespace {

int selected_index(const PlayScreen& ps) {
    const int n = static_cast<int>(ps.keyword_spots.size());
    // With fewer than two spots the one there counts as the selected one, whatever number is
    // selected: next and previous then have nowhere to go.
    if (n < 2) return n == 1 ? 0 : -1;
    for (int i = 0; i < n; ++i) {
        if (ps.keyword_spots[i]->tip_number == ps.selected_keyword) return i;
    }
    // The selected number belongs to no keyword on show; the callers then start from the nearest
    // end of the list.
    return -1;
}

} // namespace

void select_previous_keyword(PlayScreen& ps) {
    if (ps.keyword_spots.empty()) return;
    const int i = selected_index(ps);
    // Without a valid selection, going back starts at the last keyword. At the first one the
    // selection stays put, as the list does not wrap around.
    if (i < 0)
        ps.selected_keyword = ps.keyword_spots.back()->tip_number;
    else if (i > 0)
        ps.selected_keyword = ps.keyword_spots[i - 1]->tip_number;
}

void select_next_keyword(PlayScreen& ps) {
    if (ps.keyword_spots.empty()) return;
    const int i = selected_index(ps);
    if (i < 0)
        ps.selected_keyword = ps.keyword_spots.front()->tip_number;
    else if (i + 1 < static_cast<int>(ps.keyword_spots.size()))
        ps.selected_keyword = ps.keyword_spots[i + 1]->tip_number;
}

int keyword_pointing(PlayScreen& ps) {
    const int mx = input_state().mouse_x, my = input_state().mouse_y;
    // In the windowed layout the mouse must first be inside the text area, edges excluded.
    // Full-screen text has no such limit.
    if (!ps.full_screen_text &&
        !(wx() + 40 < mx && mx < wx() + 760 && 450 - wy() < my && my < 570 - wy()))
        return 0;
    for (KeywordSpot* spot : ps.keyword_spots) {
        const int c = spot->drawn_column, r = spot->row;
        const int L = static_cast<int>(std::strlen(spot->text));
        bool hit;
        if (ps.full_screen_text) {
            hit = 14 * c + 36 < mx && mx < 14 * c + 36 + 14 * L && 42 * r + 6 < my &&
                  my < 42 * r + 48;
        } else {
            // A centred keyword is drawn centred on the window: it is hit there too.
            const int x0 = spot->alignment == 'c' ? wx() + 400 - 7 * L : wx() + 48 + 14 * c;
            // The band is 37 pixels high, like the rows, and ends at the underline: with no window
            // offset, row 1 is hit strictly between y = 453 and 490.
            hit =
                x0 < mx && mx < x0 + 14 * L && 416 - wy() + 37 * r < my && my < 453 - wy() + 37 * r;
        }
        if (hit) {
            // A hit also turns keyword mode on, which makes draw_keywords show the bar. A miss
            // leaves mode and selection as they were.
            ps.selected_keyword = spot->tip_number;
            ps.keyword_mode = 1;
            return 1;
        }
    }
    return 0;
}
