// The script's rows for marks, the keys, the caption and the displays and backgrounds that
// are display requests built from the line's arguments alone.
#include "game/script/command_handlers.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

namespace {

// A background request: name and an optional length as text (empty when missing).
void background_with_length(const ParsedLine& line, DisplayRequest& req, int code) {
    req.code = code;
    copy_arg(req, 0, line, 1);
    req.a[1] = line.arg(2) ? line.arg(2) : "";
}

void all_args(const ParsedLine& line, DisplayRequest& req, int code, int count) {
    req.code = code;
    for (int i = 0; i < count; ++i)
        copy_arg(req, i, line, i + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Marks

SCRIPT_COMMAND(cmd_bg_flg) {
    picture_seen(arg_text(line, 1), 1, 1);
}
SCRIPT_COMMAND(cmd_bgm_flg) {
    music_heard(arg_text(line, 1), 1, 1);
}
SCRIPT_COMMAND(cmd_tips_flg) {
    int tip = line.num(1);
    if (line.arg(1) && tip >= 0 && tip < TIPS_COUNT) tips_met[tip] = 1;
}

// ---------------------------------------------------------------------------------------
// Player controls

// ENA_KEY, DIS_KEY: fixed[0] 1 enables the keys.
SCRIPT_COMMAND(cmd_keys) {
    script_services().set_keys_enabled(cmd.fixed[0]);
}

// ---------------------------------------------------------------------------------------
// Caption and displays

SCRIPT_COMMAND(cmd_sys_wind) {
    req.code = REQ_CAPTION;
    copy_arg(req, 0, line, 1);
}

// A request with the line's arguments in order: fixed[0] the code, fixed[1] how many.
SCRIPT_COMMAND(cmd_all_args) {
    all_args(line, req, cmd.fixed[0], cmd.fixed[1]);
}
// BG_DSP, BG_DSP_PAN_L, BG_DSP_PAN_R: fixed[0] the code.
SCRIPT_COMMAND(cmd_background) {
    background_with_length(line, req, cmd.fixed[0]);
}
