// The handlers of the script's rows of the command table, grouped by the file that holds
// them. Internal to the script module: everything else goes through execute_line.
#pragma once

#include "game/script/command_table.h"
#include "game/script/interpreter.h"

#define SCRIPT_COMMAND(fn)                                                                         \
    void fn([[maybe_unused]] ScriptRecords& ps, [[maybe_unused]] const ParsedLine& line,              \
            [[maybe_unused]] DisplayRequest& req, [[maybe_unused]] const ScriptCommand& cmd)

// The comparisons of the IF_... rows (fixed[0]).
enum IfComparison : int16_t { IF_BELOW, IF_ABOVE, IF_EQUAL, IF_UNEQUAL, IF_IS_ZERO, IF_NOT_ZERO };

// interpreter.cpp: control flow, arithmetic, choices, script changes, waits
SCRIPT_COMMAND(cmd_goto);
SCRIPT_COMMAND(cmd_if);
SCRIPT_COMMAND(cmd_select);
SCRIPT_COMMAND(cmd_seldt);
SCRIPT_COMMAND(cmd_switch);
SCRIPT_COMMAND(cmd_case);
SCRIPT_COMMAND(cmd_ext_goto);
SCRIPT_COMMAND(cmd_title_set);
SCRIPT_COMMAND(cmd_end);
SCRIPT_COMMAND(cmd_end_txt);
SCRIPT_COMMAND(cmd_set_savpnt);
SCRIPT_COMMAND(cmd_clr_savpnt);
SCRIPT_COMMAND(cmd_request);
SCRIPT_COMMAND(cmd_wait);
SCRIPT_COMMAND(cmd_timer_rest);
SCRIPT_COMMAND(cmd_timer_wat);
SCRIPT_COMMAND(cmd_rset);
SCRIPT_COMMAND(cmd_radd);
SCRIPT_COMMAND(cmd_rmul);
SCRIPT_COMMAND(cmd_rrnd);
SCRIPT_COMMAND(cmd_change_register);
SCRIPT_COMMAND(cmd_dormek_ep);

// commands_state.cpp: marks, keys, the caption and the request rows of the displays and
// backgrounds
SCRIPT_COMMAND(cmd_bg_flg);
SCRIPT_COMMAND(cmd_bgm_flg);
SCRIPT_COMMAND(cmd_tips_flg);
SCRIPT_COMMAND(cmd_keys);
SCRIPT_COMMAND(cmd_sys_wind);
SCRIPT_COMMAND(cmd_all_args);
SCRIPT_COMMAND(cmd_background);

// commands_sound.cpp: the full-screen movie
SCRIPT_COMMAND(cmd_mov_ply);
