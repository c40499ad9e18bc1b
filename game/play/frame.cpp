#include "game/play/frame.h"

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "game/play/choices.h"
#include "game/play/dispatch.h"
#include "game/play/message_window.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/script_reader.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "newlib/textbox.h"

#include <cstring>

namespace {

// When a step draws. The busy test is made once at the start of the frame; the others look
// at the record as the steps before them left it.
enum StepWhen {
    WHEN_BUSY,                 // anything moves or is shown
    WHEN_BUSY_BESIDE_CALENDAR, // the same, the calendar page alone not counted
    WHEN_EFFECTS,              // busy, and the frame is not taken by the menu or a quick save
    WHEN_WINDOW,               // the window has lines or a display, and nothing hides it
    WHEN_ALWAYS,
};

struct FrameStep {
    DrawStepKind kind;
    StepWhen when;
    void (*draw)(PlayScreen& ps);
};

constexpr FrameStep FRAME_STEPS[] = {
    {DRAW_BACKGROUND, WHEN_BUSY, [](PlayScreen& ps) { draw_background_step(ps); }},
    {DRAW_LAYERS, WHEN_BUSY_BESIDE_CALENDAR, [](PlayScreen& ps) { draw_layer_step(ps); }},
    {DRAW_EFFECTS, WHEN_EFFECTS, [](PlayScreen& ps) { draw_effect_step(ps, ps, ps.fast_forward); }},
    {DRAW_MESSAGE, WHEN_WINDOW, draw_message_step},
    {DRAW_CHOICE, WHEN_ALWAYS, draw_choice_step},
};

struct FrameBusy {
    bool beside_calendar;
    bool any;
};

bool frame_taken(const PlayScreen& ps) {
    return ps.menu_requested || ps.autosave_pending;
}

bool step_wanted(const PlayScreen& ps, StepWhen when, const FrameBusy& busy) {
    switch (when) {
    case WHEN_BUSY:
        return busy.any;
    case WHEN_BUSY_BESIDE_CALENDAR:
        return busy.beside_calendar;
    case WHEN_EFFECTS:
        return busy.any && !frame_taken(ps);
    case WHEN_WINDOW: {
        const bool shows = !ps.message_lines.empty() || ps.window_closing || ps.window_open ||
                           ps.clock_on || ps.title_on || ps.clock_counter > 0 ||
                           ps.title_counter > 0;
        return shows && ps.window_shown && !frame_taken(ps) && !ps.restoring;
    }
    case WHEN_ALWAYS:
        return true;
    }
    return false;
}

// The script goes on once for every end a step reported.
void act_on_finished(PlayScreen& ps) {
    for (uint8_t bit = 1; ps.finished != 0 && bit != 0; bit = static_cast<uint8_t>(bit << 1)) {
        if (ps.finished & bit) {
            ps.finished = static_cast<uint8_t>(ps.finished & ~bit);
            read_next_line(ps);
        }
    }
}

void draw_auto_icon(PlayScreen& ps) {
    const bool mode = ps.auto_mode || ps.skip_mode;
    if (mode || ps.icon_fade_counter > 0) mark_rect(0, 0, 120, 120);
    if (ps.auto_mode)
        draw_set_picture(ps.icon_counter + 3, &ps.auto_icon_picture, 20, 20);
    else if (ps.skip_mode)
        draw_set_picture(ps.icon_counter, &ps.auto_icon_picture, 20, 20);
    else if (ps.icon_fade_counter > 0)
        draw_set_picture_opacity(7, &ps.auto_icon_picture, 20, 20, ps.icon_fade_counter * 17);
    if (mode)
        ps.icon_counter = static_cast<int16_t>((ps.icon_counter + 1) % 3);
    else if (ps.icon_fade_counter > 0)
        --ps.icon_fade_counter;
}

// ---------------------------------------------------------------------------------------
// What a frame redraws
//
// A frame in which the scene stands still and only the message window or a choice list
// lives (a message revealing, its click-wait cursor turning, the highlighted choice, or
// nothing at all) redraws only what changed since the frame before: nothing, the cursor's
// box, the band of the revealing row, the choice box or the window. Every other busy frame
// redraws the whole screen, as does the frame after anything of the scene record changed;
// after script lines that changed nothing of it, the window is redrawn. The draw steps run
// the same in both cases (their animations and timers move as before); only the dirty
// rectangles they are clipped to differ.

// The scene moves by itself: every frame then redraws the whole screen.
bool scene_moves(const PlayScreen& ps) {
    if (ps.fade_in || ps.fade_out || ps.fading || ps.background_transition || ps.quake.wait ||
        ps.calendar_running || ps.picture_movie || ps.restoring ||
        ps.window_closing || !ps.window_open || ps.caption || ps.keyword_mode ||
        ps.fast_forward || ps.full_screen_text || ps.pan_pending)
        return true;
    for (const EffectSlot& e : ps.effects)
        if (e.active) return true;
    return false;
}

// A character blinks within this many milliseconds of now (the layer step reads the clock
// a little later than the frame did).
constexpr uint32_t BLINK_MARGIN_MS = 10;

bool blink_due(const PlayScreen& ps, uint32_t now) {
    const uint32_t t = now + BLINK_MARGIN_MS;
    for (const SceneLayer& layer : ps.layers) {
        if (!layer.visible || is_event_picture(layer)) continue;
        if (layer.frame != 0 || t - layer.blink_timer >= 4001) return true;
    }
    return false;
}

// The message window's drawn state, value by value (what the message step draws from
// besides the lines' texts, which change only when a script line runs).
struct WindowLook {
    int32_t v[24];
};

WindowLook window_look(const PlayScreen& ps) {
    WindowLook w;
    std::memset(&w, 0, sizeof w);
    int n = 0;
    w.v[n++] = static_cast<int32_t>(ps.message_lines.size());
    w.v[n++] = ps.reveal_position;
    w.v[n++] = ps.text_revealing | ps.stepping << 1 | ps.waiting << 2 | ps.window_open << 3 |
               ps.name_plate_shown << 4 | ps.window_shown << 5 | ps.auto_mode << 6 |
               ps.skip_mode << 7;
    w.v[n++] = ps.open_close_step;
    w.v[n++] = ps.selected_keyword;
    w.v[n++] = ps.window_style;
    w.v[n++] = static_cast<int32_t>(ps.text_colour);
    int k = 0;
    for (const MessageLine& line : ps.message_lines) {
        w.v[n + (k % 16)] ^= (line.key_wait | line.reveal_pending << 1 | line.new_row << 2) +
                             (line.row << 3) + (k << 8);
        ++k;
    }
    return w;
}

// What the last busy frame was, and for a still frame what it drew from, to find what
// changed since.
enum LastFrame : uint8_t {
    LAST_NONE,   // not busy: it marked nothing for this frame
    LAST_MOVING, // it marked the whole screen for this frame
    LAST_STILL,  // it marked only what it knew would change
};

struct FrameMemo {
    LastFrame last = LAST_NONE;
    uint8_t choice_shown = 0;
    int16_t choice_cursor = -1; // the highlighted row and its marker's frame
    int16_t marker_frame = 0;
    int32_t line_number = 0;
    WindowLook window{};
    unsigned char scene[sizeof(SceneState)];
};
FrameMemo g_memo;

const unsigned char* scene_bytes(const PlayScreen& ps) {
    return reinterpret_cast<const unsigned char*>(static_cast<const SceneState*>(&ps));
}

// The scene record as a still frame compares it: a copy with the clock's and the chapter
// title's counters left out, which move every frame the displays show (their boxes are
// redrawn on their own).
void still_scene_bytes(const PlayScreen& ps, unsigned char* out) {
    const unsigned char* base = scene_bytes(ps);
    std::memcpy(out, base, sizeof(SceneState));
    auto clear = [&](const auto& field) {
        const unsigned char* at = reinterpret_cast<const unsigned char*>(&field);
        std::memset(out + (at - base), 0, sizeof field);
    };
    clear(ps.clock_on);
    clear(ps.clock_counter);
    clear(ps.title_on);
    clear(ps.title_counter);
}

// The window, its name plate and their frames: the screen's width below the plate's top.
Rect window_area() {
    const int top = 374 - option_settings.window_offset_y - 8;
    return Rect{0, top < 0 ? 0 : top, 800, 600};
}

constexpr Rect WHOLE_SCREEN{0, 0, 800, 600};

// Only the revealing line moved on since the last frame: its shown text grew by a
// character and nothing else of the window changed.
bool only_reveal_moved(const WindowLook& before, const WindowLook& now) {
    WindowLook a = before, b = now;
    if (a.v[1] == b.v[1]) return false;
    a.v[1] = b.v[1] = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The revealing line's last row and the one below it, across the screen: where the next
// character of a reveal lands (the text before it stays where it was drawn). The band
// reaches past the glyphs and their shadow by a few pixels on each side.
Rect reveal_rows_area(int row_y) {
    const int top = row_y - 8;
    const int bottom = row_y + 37 + 40;
    return Rect{0, top < 0 ? 0 : top, 800, bottom > 600 ? 600 : bottom};
}

// Chooses what a busy frame redraws. Returns true for a still frame, which marks nothing
// for the next one but the cursor; otherwise the caller marks the whole screen.
bool choose_redraw(PlayScreen& ps, bool forced, uint32_t now) {
    const LastFrame last = g_memo.last;
    if (forced || full_redraw() || last == LAST_NONE || scene_moves(ps) || blink_due(ps, now)) {
        // What a still frame before this one left unmarked is drawn now.
        if (last == LAST_STILL) add_current_rect(WHOLE_SCREEN);
        g_memo.last = LAST_MOVING;
        return false;
    }
    const WindowLook window = window_look(ps);
    unsigned char scene[sizeof(SceneState)];
    still_scene_bytes(ps, scene);
    // The clock and the chapter title change as they show: their boxes are drawn again.
    if (clock_shown(ps)) add_current_rect(clock_area());
    if (title_shown(ps)) add_current_rect(title_area());
    if (last == LAST_STILL && g_memo.choice_shown != ps.choice_shown) {
        // A choice list came or went: it covers part of the scene.
        add_current_rect(WHOLE_SCREEN);
    } else if (last == LAST_STILL) {
        // The highlight moved to another row, or its marker turned.
        if (ps.choice_shown && (g_memo.choice_cursor != ps.choice_cursor ||
                                g_memo.marker_frame != text_box_state()->marker_frame))
            add_current_rect(choice_box_area(ps));
        // Script lines that left the scene record as it was (message lines, flags, sounds)
        // can only have changed what the window shows.
        if (std::memcmp(g_memo.scene, scene, sizeof(SceneState)) != 0)
            add_current_rect(WHOLE_SCREEN);
        else if (g_memo.line_number == ps.line_number && ps.reveal_row_y >= 0 &&
                 only_reveal_moved(g_memo.window, window))
            add_current_rect(reveal_rows_area(ps.reveal_row_y));
        else if (g_memo.line_number != ps.line_number ||
                 std::memcmp(&g_memo.window, &window, sizeof window) != 0)
            add_current_rect(window_area());
    }
    g_memo.last = LAST_STILL;
    g_memo.choice_shown = ps.choice_shown;
    g_memo.choice_cursor = ps.choice_cursor;
    g_memo.marker_frame = text_box_state()->marker_frame;
    g_memo.line_number = ps.line_number;
    g_memo.window = window;
    std::memcpy(g_memo.scene, scene, sizeof(SceneState));
    return true;
}

} // namespace

int frame_draw(PlayScreen& ps) {
    const bool tips_pass = ps.keyword_mode && !ps.window_shown;
    const bool forced = ps.fast_forward || frame_taken(ps) || tips_pass;
    ps.frame_held = 0;
    uint32_t now = 0;
    if (!forced) {
        now = tick_clock();
        if (now - ps.time_last_present <= FRAME_INTERVAL_MS) {
            ps.frame_held = 1;
            ps.frame_held_at = now;
            return 0;
        }
    }
    // While skipping, every pass does its work (the steps run their animations and move
    // the script on) but a frame is drawn and presented at most every 20 ms, as a player
    // would see it. A pass in between draws through an empty dirty list.
    const bool unseen = ps.fast_forward && !frame_taken(ps) && !tips_pass && !full_redraw() &&
                        tick_clock() - ps.time_last_present < FRAME_INTERVAL_MS;

    FrameBusy busy;
    busy.beside_calendar = !ps.message_lines.empty() || ps.fade_in || ps.window_closing ||
                           ps.window_open || ps.background_transition || ps.fade_out ||
                           ps.quake.wait || ps.waiting || ps.clock_on || ps.choice_shown ||
                           ps.title_on || ps.clock_counter > 0 || ps.title_counter > 0;
    busy.any = busy.beside_calendar || ps.calendar_running;
    // A busy frame redraws the whole picture (what is drawn now was marked last frame, so
    // the mark keeps the next one whole too) unless only the message window lives.
    bool still = false;
    if (busy.any) {
        still = choose_redraw(ps, forced, now);
        if (!still) mark_rect(0, 0, 800, 600);
    } else {
        g_memo.last = LAST_NONE;
    }
    DirtyRectList* current = current_rect_list();
    const int32_t current_count = current->count;
    if (unseen) current->count = 0;
    TextBoxState* box = text_box_state();
    box->cursors_drawn = 0;
    for (const FrameStep& step : FRAME_STEPS) {
        if (!step_wanted(ps, step.when, busy)) continue;
        step.draw(ps);
        carry_out_window_orders(ps);
        act_on_finished(ps);
        // Script lines ran in the middle of a still frame: what the later steps draw may
        // now cover any part of the screen, so they draw everywhere, and the next frame
        // redraws the whole screen.
        if (still && ps.line_number != g_memo.line_number) {
            add_current_rect(WHOLE_SCREEN);
            mark_rect(0, 0, 800, 600);
            g_memo.last = LAST_MOVING;
            still = false;
        }
    }
    draw_clock_and_title(ps, frame_taken(ps));
    // The cursor turns between frames: its box is redrawn next time.
    if (still && box->cursors_drawn > 0)
        mark_rect(box->cursor_box.left, box->cursor_box.top, box->cursor_box.right,
                  box->cursor_box.bottom);
    draw_auto_icon(ps);
    update_quake(ps, ps);
    act_on_finished(ps);
    int presented = 0;
    if (unseen) {
        current->count = current_count;
        input_poll(0);
    } else if (!tips_pass && !frame_taken(ps)) {
        present_frame();
        input_poll(ps.fast_forward ? 0 : 20);
        ps.time_last_present = tick_clock();
        presented = 1;
    }
    g_sound_manager.update_fades();
    return presented;
}
