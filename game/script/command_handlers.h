// The handlers of the command table, grouped by the file that holds them. Internal to the
// script module: everything else goes through execute_line.
#pragma once

#include "game/script/command_table.h"

#define SCRIPT_COMMAND(fn)                                                                         \
    void fn([[maybe_unused]] PlayScreen& ps, [[maybe_unused]] const ParsedLine& line,              \
            [[maybe_unused]] DisplayRequest& req)

// Argument i as text, "" when missing (names handed to the flag store and the tables).
inline const char* arg_text(const ParsedLine& line, int i) {
    const char* text = line.arg(i);
    return text ? text : "";
}

// Fills request argument slot from line argument i when the line supplies it.
void copy_arg(DisplayRequest& req, int slot, const ParsedLine& line, int i);

// interpreter.cpp: control flow, arithmetic, choices, script changes, waits
SCRIPT_COMMAND(cmd_goto);
SCRIPT_COMMAND(cmd_if_small);
SCRIPT_COMMAND(cmd_if_large);
SCRIPT_COMMAND(cmd_if_eq);
SCRIPT_COMMAND(cmd_if_not);
SCRIPT_COMMAND(cmd_if_zero);
SCRIPT_COMMAND(cmd_if_notzero);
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
SCRIPT_COMMAND(cmd_ovl_init);
SCRIPT_COMMAND(cmd_ovl_exit);
SCRIPT_COMMAND(cmd_wait);
SCRIPT_COMMAND(cmd_timer_rest);
SCRIPT_COMMAND(cmd_timer_wat);
SCRIPT_COMMAND(cmd_rset);
SCRIPT_COMMAND(cmd_radd);
SCRIPT_COMMAND(cmd_rmul);
SCRIPT_COMMAND(cmd_rrnd);
SCRIPT_COMMAND(cmd_vamere_up);
SCRIPT_COMMAND(cmd_vamere_down);
SCRIPT_COMMAND(cmd_eza_up);
SCRIPT_COMMAND(cmd_eza_down);
SCRIPT_COMMAND(cmd_dormek_ep);

// commands_state.cpp: marks, player controls, message window, displays, backgrounds,
// characters
SCRIPT_COMMAND(cmd_bg_flg);
SCRIPT_COMMAND(cmd_bgm_flg);
SCRIPT_COMMAND(cmd_tips_flg);
SCRIPT_COMMAND(cmd_ena_key);
SCRIPT_COMMAND(cmd_dis_key);
SCRIPT_COMMAND(cmd_ena_menu);
SCRIPT_COMMAND(cmd_dis_menu);
SCRIPT_COMMAND(cmd_ena_skip);
SCRIPT_COMMAND(cmd_dis_skip);
SCRIPT_COMMAND(cmd_sys_wind);
SCRIPT_COMMAND(cmd_win_col);
SCRIPT_COMMAND(cmd_win_off);
SCRIPT_COMMAND(cmd_scrmode);
SCRIPT_COMMAND(cmd_date_set);
SCRIPT_COMMAND(cmd_calen_dsp);
SCRIPT_COMMAND(cmd_time_dsp);
SCRIPT_COMMAND(cmd_title_dsp);
SCRIPT_COMMAND(cmd_bg_dsp);
SCRIPT_COMMAND(cmd_bg_dspex);
SCRIPT_COMMAND(cmd_bg_dsp_pan_l);
SCRIPT_COMMAND(cmd_bg_dsp_pan_r);
SCRIPT_COMMAND(cmd_scr_dsp);
SCRIPT_COMMAND(cmd_scr_dspw);
SCRIPT_COMMAND(cmd_bg_uv_init);
SCRIPT_COMMAND(cmd_bg_uv_set);
SCRIPT_COMMAND(cmd_bg_uv_fade);
SCRIPT_COMMAND(cmd_bg_uv_go);
SCRIPT_COMMAND(cmd_chr_dsp0);
SCRIPT_COMMAND(cmd_chr_dsp1);
SCRIPT_COMMAND(cmd_chr_dsp2);
SCRIPT_COMMAND(cmd_chr_dspw01);
SCRIPT_COMMAND(cmd_chr_dspw12);
SCRIPT_COMMAND(cmd_chr_dspt);
SCRIPT_COMMAND(cmd_chr_dspt021);
SCRIPT_COMMAND(cmd_chr0_uv_set);
SCRIPT_COMMAND(cmd_chr1_uv_set);
SCRIPT_COMMAND(cmd_chr2_uv_set);
SCRIPT_COMMAND(cmd_chr0_uv_scl);
SCRIPT_COMMAND(cmd_chr1_uv_scl);
SCRIPT_COMMAND(cmd_chr2_uv_scl);
SCRIPT_COMMAND(cmd_chr_pos0);
SCRIPT_COMMAND(cmd_chr_pos1);
SCRIPT_COMMAND(cmd_chr_pos2);
SCRIPT_COMMAND(cmd_chr_sclc_auto);
SCRIPT_COMMAND(cmd_chr_pri);
SCRIPT_COMMAND(cmd_chr_ers0);
SCRIPT_COMMAND(cmd_chr_ers1);
SCRIPT_COMMAND(cmd_chr_ers2);
SCRIPT_COMMAND(cmd_chr_ersw01);
SCRIPT_COMMAND(cmd_chr_ersw02);
SCRIPT_COMMAND(cmd_chr_ersw12);
SCRIPT_COMMAND(cmd_chr_erst);

// commands_effects.cpp: fades, filters, quakes, effect slots
SCRIPT_COMMAND(cmd_fade_in);
SCRIPT_COMMAND(cmd_fade_in_sta);
SCRIPT_COMMAND(cmd_fade_out);
SCRIPT_COMMAND(cmd_fade_out_sta);
SCRIPT_COMMAND(cmd_fade_in_wat);
SCRIPT_COMMAND(cmd_fade_out_wat);
SCRIPT_COMMAND(cmd_view_sta);
SCRIPT_COMMAND(cmd_view_va);
SCRIPT_COMMAND(cmd_view_do);
SCRIPT_COMMAND(cmd_view_se);
SCRIPT_COMMAND(cmd_flash);
SCRIPT_COMMAND(cmd_filt_in);
SCRIPT_COMMAND(cmd_filt_out);
SCRIPT_COMMAND(cmd_qua0);
SCRIPT_COMMAND(cmd_qua1);
SCRIPT_COMMAND(cmd_qua2);
SCRIPT_COMMAND(cmd_qua0_chr0);
SCRIPT_COMMAND(cmd_qua0_chr1);
SCRIPT_COMMAND(cmd_qua0_chr2);
SCRIPT_COMMAND(cmd_qua1_chr0);
SCRIPT_COMMAND(cmd_qua1_chr1);
SCRIPT_COMMAND(cmd_qua1_chr2);
SCRIPT_COMMAND(cmd_qua2_chr0);
SCRIPT_COMMAND(cmd_qua2_chr1);
SCRIPT_COMMAND(cmd_qua2_chr2);
SCRIPT_COMMAND(cmd_qua0_all);
SCRIPT_COMMAND(cmd_qua1_all);
SCRIPT_COMMAND(cmd_qua2_all);
SCRIPT_COMMAND(cmd_eff_blink1_sta0);
SCRIPT_COMMAND(cmd_eff_snow_m_sta);
SCRIPT_COMMAND(cmd_eff_snow_s_sta);
SCRIPT_COMMAND(cmd_eff_snow_ex_sta);
SCRIPT_COMMAND(cmd_eff_snowstorm_sta0);
SCRIPT_COMMAND(cmd_eff_snowstorm_r0);
SCRIPT_COMMAND(cmd_eff_snowstorm_r1);
SCRIPT_COMMAND(cmd_eff_snowstorm_r2);
SCRIPT_COMMAND(cmd_eff_snowstorm_r3);
SCRIPT_COMMAND(cmd_eff_snowstorm_l0);
SCRIPT_COMMAND(cmd_eff_snowstorm_l1);
SCRIPT_COMMAND(cmd_eff_snowstorm_l2);
SCRIPT_COMMAND(cmd_eff_snowstorm_l3);
SCRIPT_COMMAND(cmd_eff_par);
SCRIPT_COMMAND(cmd_eff_qua0);
SCRIPT_COMMAND(cmd_eff_qua1);
SCRIPT_COMMAND(cmd_eff_sta0);
SCRIPT_COMMAND(cmd_eff_sta1);
SCRIPT_COMMAND(cmd_eff_stp0);
SCRIPT_COMMAND(cmd_eff_stp1);

// commands_sound.cpp: effects, music, movies
SCRIPT_COMMAND(cmd_se_sta0);
SCRIPT_COMMAND(cmd_se_sta1);
SCRIPT_COMMAND(cmd_se_sta2);
SCRIPT_COMMAND(cmd_se_stp0);
SCRIPT_COMMAND(cmd_se_stp1);
SCRIPT_COMMAND(cmd_se_stp2);
SCRIPT_COMMAND(cmd_se_vol_sta0);
SCRIPT_COMMAND(cmd_se_vol_sta1);
SCRIPT_COMMAND(cmd_se_vol_sta2);
SCRIPT_COMMAND(cmd_bgm_sta);
SCRIPT_COMMAND(cmd_bgm_stp);
SCRIPT_COMMAND(cmd_mov_ply);
SCRIPT_COMMAND(cmd_mov_sta);
SCRIPT_COMMAND(cmd_mov_stp);
SCRIPT_COMMAND(cmd_lantern_ply);
