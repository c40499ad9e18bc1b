/*
 * Takes one script line from interpretation to its effect on the play screen. dispatch has the
 * line interpreted, lets the owner of its row fill in the request, applies what the line ordered
 * on the side, and only then executes the request, whose result travels back as the stepping flag.
 * The wrappers that read or execute a line work on the ScriptRecords part of the play screen and
 * afterwards drop the message lines if a clear came due.
 */
#include "game/play/dispatch.h"

#include "a_lib/a_input.h"
#include "game/play/bookkeeping.h"
#include "game/play/choices.h"
#include "game/play/message_window.h"
#include "game/play/play_commands.h"
#include "game/play/state_capture.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/scene/scene_commands.h"
#include "game/state/system_data.h"

namespace {

void run_order(PlayScreen& ps, const ScriptCommand& row, const ParsedLine& line,
               DisplayRequest& target) {
    switch (row.owner) {
    case RUN_BY_SCENE:
        execute_scene_command(ps, row, line, target);
        break;
    case RUN_BY_PLAY:
        execute_play_command(ps, row, line, target);
        break;
    default:
        break;
    }
    if (target.code != REQ_NONE) trace_request(target);
}

} // namespace

void carry_out_line(PlayScreen& ps, DisplayRequest& req) {
    if (!req.order) return;
    const ScriptCommand& row = *req.order;
    // Cleared before the order runs, so a second call with the same request returns at the top.
    req.order = nullptr;
    if (req.order_only) {
        // The executor fills a scratch request here, so nothing it writes reaches execute_request.
        DisplayRequest not_shown;
        run_order(ps, row, req.line, not_shown);
    } else {
        run_order(ps, row, req.line, req);
    }
}

void begin_end_text(PlayScreen& ps) {
    if (start_end_text(ps)) stop_auto_and_skip(ps);
}

void take_script_change(PlayScreen& ps) {
    if (!ps.script_changed) return;
    ps.script_changed = 0;
    // A setting of 0 or 1 leaves the pending flag as it was.
    if (option_settings.auto_quick_save > 1) ps.autosave_pending = 1;
}

void carry_out_orders(PlayScreen& ps) {
    apply_scene_orders(ps);
    take_script_change(ps);
    if (ps.end_text_ordered) {
        capture_state(ps);
        // The capture counted the play time up to here: the next one counts from now.
        ps.play_time_start = tick_clock();
        begin_end_text(ps);
    }
}

namespace {
void carry_out_window_clear(PlayScreen& ps) {
    if (!ps.message_clear_due) return;
    ps.message_clear_due = 0;
    clear_message_lines(ps);
}
} // namespace

void carry_out_window_orders(PlayScreen& ps) {
    // The bits are tested one by one in a fixed order. With both gone and closing ordered, the
    // window ends as not open but closing, and draw_message_step finishes that at its next run
    // without drawing a step.
    const uint8_t orders = ps.window_orders;
    if (!orders) return;
    ps.window_orders = 0;
    if (orders & WINDOW_DROP_LINES) clear_message_lines(ps);
    if (orders & WINDOW_GONE) {
        ps.window_open = 0;
        ps.window_closing = 0;
    }
    if (orders & WINDOW_CLOSE) {
        ps.window_closing = 1;
        ps.open_close_step = 0;
        ps.open_close_time = ps.window_close_time;
        ps.window_close_time = 0;
    }
}

void read_next_line(PlayScreen& ps) {
    // The cast picks the overload for ScriptRecords; without it this function would call itself
    // without end.
    read_next_line(static_cast<ScriptRecords&>(ps));
    carry_out_window_clear(ps);
}

DisplayRequest execute_line(PlayScreen& ps) {
    DisplayRequest req = execute_line(static_cast<ScriptRecords&>(ps));
    carry_out_window_clear(ps);
    return req;
}

int dispatch(PlayScreen& ps) {
    DisplayRequest req = execute_line(ps);
    carry_out_line(ps, req);
    carry_out_orders(ps);
    return execute_request(ps, req);
}

int execute_request(PlayScreen& ps, const DisplayRequest& req) {
    switch (req.code) {
    case REQ_ENDING_START:
        ending_start(ps);
        return 1;
    case REQ_CAPTION:
        return show_caption(ps, req.text(0));
    case REQ_MESSAGE:
        return show_message(ps, req.text(0));
    case REQ_SELECT:
        return select_choice(ps, req.text(0), script_atoi(req.text(1)));
    case REQ_ENDING_END:
        ending_end(ps);
        return 1;
    default: {
        const int stepping = execute_scene_request(ps, ps, req);
        carry_out_window_orders(ps);
        return stepping;
    }
    }
}
