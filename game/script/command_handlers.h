// The handlers of the command table, grouped by the file that holds them. Internal to the
// script module: everything else goes through execute_line.
#pragma once

#include "game/script/command_table.h"
#include "game/script/interpreter.h"

#define SCRIPT_COMMAND(fn)                                                                         \
    void fn([[maybe_unused]] PlayScreen& ps, [[maybe_unused]] const ParsedLine& line,              \
            [[maybe_unused]] DisplayRequest& req, [[maybe_unused]] const ScriptCommand& cmd)

// The comparisons of the IF_... rows (fixed[0]).
enum IfComparison : int16_t { IF_BELOW, IF_ABOVE, IF_EQUAL, IF_UNEQUAL, IF_IS_ZERO, IF_NOT_ZERO };

// Argument i as text, "" when missing (names handed to the flag store and the tables).
inline const char* arg_text(const ParsedLine& line, int i) {
    const char* text = line.arg(i);
    return text ? text : "";
}

// Fills request argument slot from line argument i when the line supplies it.
void copy_arg(DisplayRequest& req, int slot, const ParsedLine& line, int i);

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

// commands_state.cpp: marks, player controls, message window, displays, backgrounds,
// characters
SCRIPT_COMMAND(cmd_bg_flg);
SCRIPT_COMMAND(cmd_bgm_flg);
SCRIPT_COMMAND(cmd_tips_flg);
SCRIPT_COMMAND(cmd_keys);
SCRIPT_COMMAND(cmd_menu);
SCRIPT_COMMAND(cmd_ena_skip);
SCRIPT_COMMAND(cmd_dis_skip);
SCRIPT_COMMAND(cmd_sys_wind);
SCRIPT_COMMAND(cmd_win_col);
SCRIPT_COMMAND(cmd_win_off);
SCRIPT_COMMAND(cmd_scrmode);
SCRIPT_COMMAND(cmd_date_set);
SCRIPT_COMMAND(cmd_all_args);
SCRIPT_COMMAND(cmd_background);
SCRIPT_COMMAND(cmd_bg_uv_init);
SCRIPT_COMMAND(cmd_bg_uv_set);
SCRIPT_COMMAND(cmd_bg_uv_fade);
SCRIPT_COMMAND(cmd_bg_uv_go);
SCRIPT_COMMAND(cmd_chr_one);
SCRIPT_COMMAND(cmd_chr_two);
SCRIPT_COMMAND(cmd_chr_three);
SCRIPT_COMMAND(cmd_chr_uv_set);
SCRIPT_COMMAND(cmd_chr_uv_scl);
SCRIPT_COMMAND(cmd_chr_pos);
SCRIPT_COMMAND(cmd_chr_sclc_auto);
SCRIPT_COMMAND(cmd_chr_pri);
SCRIPT_COMMAND(cmd_chr_ers);

// commands_effects.cpp: fades, filters, quakes, effect slots
SCRIPT_COMMAND(cmd_fade_in);
SCRIPT_COMMAND(cmd_fade_out);
SCRIPT_COMMAND(cmd_fade_wait);
SCRIPT_COMMAND(cmd_fade_out_sta);
SCRIPT_COMMAND(cmd_view_sta);
SCRIPT_COMMAND(cmd_view_in);
SCRIPT_COMMAND(cmd_flash);
SCRIPT_COMMAND(cmd_filt_in);
SCRIPT_COMMAND(cmd_filt_out);
SCRIPT_COMMAND(cmd_quake);
SCRIPT_COMMAND(cmd_quake_all);
SCRIPT_COMMAND(cmd_eff_blink1_sta0);
SCRIPT_COMMAND(cmd_snow);
SCRIPT_COMMAND(cmd_eff_snow_ex_sta);
SCRIPT_COMMAND(cmd_eff_snowstorm_sta0);
SCRIPT_COMMAND(cmd_snowstorm_preset);
SCRIPT_COMMAND(cmd_eff_par);
SCRIPT_COMMAND(cmd_sway);
SCRIPT_COMMAND(cmd_effect_on);
SCRIPT_COMMAND(cmd_effect_off);

// commands_sound.cpp: effects, music, movies
SCRIPT_COMMAND(cmd_se_sta);
SCRIPT_COMMAND(cmd_se_stp);
SCRIPT_COMMAND(cmd_se_vol_sta);
SCRIPT_COMMAND(cmd_bgm_sta);
SCRIPT_COMMAND(cmd_bgm_stp);
SCRIPT_COMMAND(cmd_mov_ply);
SCRIPT_COMMAND(cmd_mov_sta);
SCRIPT_COMMAND(cmd_mov_stp);
SCRIPT_COMMAND(cmd_lantern_ply);
