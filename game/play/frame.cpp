#include "game/play/frame.h"

#include "a_lib/a_dsound.h"
#include "a_lib/a_input.h"
#include "game/play/choices.h"
#include "game/play/message_window.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/script_reader.h"
#include "newlib/graph.h"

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
    {DRAW_BACKGROUND, WHEN_BUSY, draw_background_step},
    {DRAW_LAYERS, WHEN_BUSY_BESIDE_CALENDAR, draw_layer_step},
    {DRAW_EFFECTS, WHEN_EFFECTS, draw_effect_step},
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

} // namespace

int frame_draw(PlayScreen& ps) {
    const bool tips_pass = ps.keyword_mode && !ps.window_shown;
    const bool forced = ps.fast_forward || frame_taken(ps) || tips_pass;
    ps.frame_held = 0;
    if (!forced) {
        const uint32_t now = tick_clock();
        if (now - ps.time_last_present <= FRAME_INTERVAL_MS) {
            ps.frame_held = 1;
            ps.frame_held_at = now;
            return 0;
        }
    }

    FrameBusy busy;
    busy.beside_calendar = !ps.message_lines.empty() || ps.fade_in || ps.window_closing ||
                           ps.window_open || ps.background_transition || ps.fade_out ||
                           ps.quake.wait || ps.waiting || ps.clock_on || ps.choice_shown ||
                           ps.title_on || ps.clock_counter > 0 || ps.title_counter > 0;
    busy.any = busy.beside_calendar || ps.calendar_running;
    // The play screen redraws the whole picture on every busy frame: what is drawn now was
    // marked last frame, so the mark keeps the next one whole too.
    if (busy.any) mark_rect(0, 0, 800, 600);
    for (const FrameStep& step : FRAME_STEPS) {
        if (!step_wanted(ps, step.when, busy)) continue;
        step.draw(ps);
        act_on_finished(ps);
    }
    if (!frame_taken(ps)) draw_clock_and_title(ps);
    draw_auto_icon(ps);
    update_quake(ps, ps);
    act_on_finished(ps);
    int presented = 0;
    if (!tips_pass && !frame_taken(ps)) {
        present_frame();
        input_poll(ps.fast_forward ? 0 : 20);
        ps.time_last_present = tick_clock();
        presented = 1;
    }
    g_sound_manager.update_fades();
    return presented;
}
