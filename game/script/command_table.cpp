#include "game/script/command_table.h"

#include <algorithm>
#include <cstring>

#include "game/script/command_handlers.h"

namespace {

const ScriptCommand COMMANDS[] = {
    // Script control
    {"GOTO", cmd_goto, "L", {}},
    {"IF_SMALL", cmd_if, "FNL", {IF_BELOW, 3}},
    {"IF_LARGE", cmd_if, "FNL", {IF_ABOVE, 3}},
    {"IF_EQ", cmd_if, "FNL", {IF_EQUAL, 3}},
    {"IF_NOT", cmd_if, "FNL", {IF_UNEQUAL, 3}},
    {"IF_ZERO", cmd_if, "FL", {IF_IS_ZERO, 2}},
    {"IF_NOTZERO", cmd_if, "FL", {IF_NOT_ZERO, 2}},
    {"SELECT", cmd_select, "FN", {}},
    {"SELDT", cmd_seldt, ".f", {}},
    {"SWITCH", cmd_switch, "FN", {}},
    {"CASE", cmd_case, ".L", {}},
    {"EXT_GOTO", cmd_ext_goto, "X", {}},
    {"TITLE_SET", cmd_title_set, "T", {}},
    {"END", cmd_end, "", {}},
    {"EOS", cmd_end, "", {}},
    {"END_TXT", cmd_end_txt, "", {}},
    {"SET_SAVPNT", cmd_set_savpnt, "", {}},
    {"CLR_SAVPNT", cmd_clr_savpnt, "", {}},
    {"OVL_INIT", cmd_request, "", {REQ_ENDING_START}},
    {"OVL_EXIT", cmd_request, "", {REQ_ENDING_END}},
    {"WAIT", cmd_wait, "N", {}},
    {"WAIT2", cmd_wait, "N", {}},
    {"TIMER_REST", cmd_timer_rest, "", {}},
    {"TIMER_WAT", cmd_timer_wat, "NNN", {}},
    // Flags, registers and marks
    {"RSET", cmd_rset, "FN", {}},
    {"RADD", cmd_radd, "FN", {}},
    {"RMUL", cmd_rmul, "FN", {}},
    {"RRND", cmd_rrnd, "FN", {}},
    {"VAMERE_UP", cmd_change_register, "N", {0, 1}},
    {"VAMERE_DOWN", cmd_change_register, "N", {0, -1}},
    {"EZA_UP", cmd_change_register, "N", {1, 1}},
    {"EZA_DOWN", cmd_change_register, "N", {1, -1}},
    {"DORMEK_EP", cmd_dormek_ep, "", {}},
    {"BG_FLG", cmd_bg_flg, ".", {}},
    {"BGM_FLG", cmd_bgm_flg, ".", {}},
    {"TIPS_FLG", cmd_tips_flg, "P", {}},
    // Player controls
    {"ENA_KEY", cmd_keys, "", {1}},
    {"DIS_KEY", cmd_keys, "", {0}},
    {"ENA_MENU", cmd_menu, "", {1}},
    {"DIS_MENU", cmd_menu, "", {0}},
    {"ENA_SKIP", cmd_ena_skip, "", {}},
    {"DIS_SKIP", cmd_dis_skip, "", {}},
    // Message window and displays
    {"SYS_WIND", cmd_sys_wind, ".", {}},
    {"WIN_COL", cmd_win_col, ".", {}},
    {"WIN_OFF", cmd_win_off, "", {}},
    {"SCRMODE", cmd_scrmode, ".", {}},
    {"DATE_SET", cmd_date_set, "NN", {}},
    {"CALEN_DSP", cmd_all_args, ".N", {REQ_CALENDAR, 2}},
    {"TIME_DSP", cmd_all_args, "NN", {REQ_CLOCK, 2}},
    {"TITLE_DSP", cmd_request, "", {REQ_TITLE}},
    // Backgrounds
    {"BG_DSP", cmd_background, "BN", {REQ_BG_DSP}},
    {"BG_DSPEX", cmd_all_args, "B..NNNN", {REQ_BG_DSPEX, 7}},
    {"BG_DSP_PAN_L", cmd_background, "BN", {REQ_BG_PAN_L}},
    {"BG_DSP_PAN_R", cmd_background, "BN", {REQ_BG_PAN_R}},
    {"SCR_DSP", cmd_all_args, ".BC.", {REQ_SCR_DSP, 4}},
    {"SCR_DSPW", cmd_all_args, ".BCC..", {REQ_SCR_DSPW, 6}},
    {"BG_UV_INIT", cmd_bg_uv_init, "N", {}},
    {"BG_UV_SET", cmd_bg_uv_set, "NNNN", {}},
    {"BG_UV_FADE", cmd_bg_uv_fade, "NNN.", {}},
    {"BG_UV_GO", cmd_bg_uv_go, "", {}},
    // Characters: the slots they fill in fixed[]
    {"CHR_DSP", cmd_chr_one, "C.", {0}},
    {"CHR_DSP0", cmd_chr_one, "C.", {0}},
    {"CHR_DSP1", cmd_chr_one, "C.", {1}},
    {"CHR_DSP2", cmd_chr_one, "C.", {2}},
    {"CHR_DSPW", cmd_chr_two, "CC..", {0, 1}},
    {"CHR_DSPW01", cmd_chr_two, "CC..", {0, 1}},
    {"CHR_DSPW12", cmd_chr_two, "CC..", {1, 2}},
    {"CHR_DSPT", cmd_chr_three, "CCC...", {0, 1, 2}},
    {"CHR_DSPT021", cmd_chr_three, "CCC...", {0, 2, 1}},
    {"CHR_UV_SET", cmd_chr_uv_set, ".N", {0}},
    {"CHR0_UV_SET", cmd_chr_uv_set, ".N", {0}},
    {"CHR1_UV_SET", cmd_chr_uv_set, ".N", {1}},
    {"CHR2_UV_SET", cmd_chr_uv_set, ".N", {2}},
    {"CHR_UV_SCL", cmd_chr_uv_scl, "NN", {0}},
    {"CHR0_UV_SCL", cmd_chr_uv_scl, "NN", {0}},
    {"CHR1_UV_SCL", cmd_chr_uv_scl, "NN", {1}},
    {"CHR2_UV_SCL", cmd_chr_uv_scl, "NN", {2}},
    {"CHR_POS", cmd_chr_pos, "NN", {0}},
    {"CHR_POS0", cmd_chr_pos, "NN", {0}},
    {"CHR_POS1", cmd_chr_pos, "NN", {1}},
    {"CHR_POS2", cmd_chr_pos, "NN", {2}},
    {"CHR_SCLC_AUTO", cmd_chr_sclc_auto, "NNN", {}},
    {"CHR_PRI", cmd_chr_pri, "NNN", {}},
    {"CHR_ERS", cmd_chr_ers, "", {0, -1, -1}},
    {"CHR_ERS0", cmd_chr_ers, "", {0, -1, -1}},
    {"CHR_ERS1", cmd_chr_ers, "", {1, -1, -1}},
    {"CHR_ERS2", cmd_chr_ers, "", {2, -1, -1}},
    {"CHR_ERSW", cmd_chr_ers, "", {0, 1, -1}},
    {"CHR_ERSW01", cmd_chr_ers, "", {0, 1, -1}},
    {"CHR_ERSW02", cmd_chr_ers, "", {0, 2, -1}},
    {"CHR_ERSW12", cmd_chr_ers, "", {1, 2, -1}},
    {"CHR_ERST", cmd_chr_ers, "", {0, 1, 2}},
    {"CHR_ERSA", cmd_chr_ers, "", {0, 1, 2}},
    // Fades and filters
    {"FADE_IN", cmd_fade_in, "N.", {1}},
    {"FADE_IN_STA", cmd_fade_in, "N.", {0}},
    {"FADE_OUT", cmd_fade_out, "N.", {}},
    {"FADE_OUT_STA", cmd_fade_out_sta, "N.", {}},
    {"FADE_IN_WAT", cmd_fade_wait, "", {0}},
    {"FADE_OUT_WAT", cmd_fade_wait, "", {1}},
    {"VIEW_STA", cmd_view_sta, "", {}},
    {"VIEW_VA", cmd_view_in, "", {1}},
    {"VIEW_DO", cmd_view_in, "", {2}},
    {"VIEW_SE", cmd_view_in, "", {0}},
    {"FLASH", cmd_flash, "NNN", {}},
    {"FILT_IN", cmd_filt_in, ".NNNNN", {}},
    {"FILT_OUT", cmd_filt_out, "", {}},
    // Quakes: velocity step, width, the slot shaken (-1 the background), that slot alone
    {"QUA0", cmd_quake, "", {4, 15, -1, 0}},
    {"QUA1", cmd_quake, "", {5, 23, -1, 0}},
    {"QUA2", cmd_quake, "", {6, 30, -1, 0}},
    {"QUA0_CHR0", cmd_quake, "", {4, 10, 0, 1}},
    {"QUA0_CHR1", cmd_quake, "", {4, 10, 1, 1}},
    {"QUA0_CHR2", cmd_quake, "", {4, 10, 2, 1}},
    {"QUA1_CHR0", cmd_quake, "", {4, 15, 0, 1}},
    {"QUA1_CHR1", cmd_quake, "", {4, 15, 1, 1}},
    {"QUA1_CHR2", cmd_quake, "", {4, 15, 2, 1}},
    {"QUA2_CHR0", cmd_quake, "", {5, 20, 0, 1}},
    {"QUA2_CHR1", cmd_quake, "", {5, 20, 1, 1}},
    {"QUA2_CHR2", cmd_quake, "", {5, 20, 2, 1}},
    {"QUA0_ALL", cmd_quake_all, "...", {4, 15}},
    {"QUA1_ALL", cmd_quake_all, "...", {5, 23}},
    {"QUA2_ALL", cmd_quake_all, "...", {6, 30}},
    // Effect slots
    {"EFF_BLINK1_STA0", cmd_eff_blink1_sta0, "..NNNNN", {}},
    {"EFF_SNOW_M_STA", cmd_snow, "", {0}},
    {"EFF_SNOW_S_STA", cmd_snow, "", {1}},
    {"EFF_SNOW_EX_STA", cmd_eff_snow_ex_sta, "", {}},
    {"EFF_SNOWSTORM_STA0", cmd_eff_snowstorm_sta0, "..NNN", {}},
    {"EFF_SNOWSTORM_R0", cmd_snowstorm_preset, "", {0, 1}},
    {"EFF_SNOWSTORM_R1", cmd_snowstorm_preset, "", {1, 1}},
    {"EFF_SNOWSTORM_R2", cmd_snowstorm_preset, "", {2, 1}},
    {"EFF_SNOWSTORM_R3", cmd_snowstorm_preset, "", {3, 1}},
    {"EFF_SNOWSTORM_L0", cmd_snowstorm_preset, "", {0, 0}},
    {"EFF_SNOWSTORM_L1", cmd_snowstorm_preset, "", {1, 0}},
    {"EFF_SNOWSTORM_L2", cmd_snowstorm_preset, "", {2, 0}},
    {"EFF_SNOWSTORM_L3", cmd_snowstorm_preset, "", {3, 0}},
    {"EFF_PAR", cmd_eff_par, "N....NN", {}},
    {"EFF_QUA_STA0", cmd_sway, "..NNNNN", {0}},
    {"EFF_QUA_PAR0", cmd_sway, "..NNNNN", {0}},
    {"EFF_QUA_STA1", cmd_sway, "..NNNNN", {1}},
    {"EFF_QUA_PAR1", cmd_sway, "..NNNNN", {1}},
    {"EFF_STA0", cmd_effect_on, "", {0}},
    {"EFF_STA1", cmd_effect_on, "", {1}},
    {"EFF_STP0", cmd_effect_off, "", {0}},
    {"EFF_STP1", cmd_effect_off, "", {1}},
    // Sound, music and movies: the channel, and the divisor of the effect volume
    {"SE_STA", cmd_se_sta, "SN", {0, 128}},
    {"SE_STA0", cmd_se_sta, "SN", {0, 128}},
    {"SE_STA1", cmd_se_sta, "SN", {1, 100}},
    {"SE_STA2", cmd_se_sta, "SN", {2, 128}},
    {"SE_STP", cmd_se_stp, "", {0}},
    {"SE_STP0", cmd_se_stp, "", {0}},
    {"SE_STP1", cmd_se_stp, "", {1}},
    {"SE_STP2", cmd_se_stp, "", {2}},
    {"SE_VOL_STA0", cmd_se_vol_sta, "NN", {0}},
    {"SE_VOL_STA1", cmd_se_vol_sta, "NN", {1}},
    {"SE_VOL_STA2", cmd_se_vol_sta, "NN", {2}},
    {"BGM_STA", cmd_bgm_sta, "M", {}},
    {"BGM_STP", cmd_bgm_stp, "", {}},
    {"MOV_PLY", cmd_mov_ply, "V", {}},
    {"MOV_STA", cmd_mov_sta, ".", {}},
    {"MOV_STP", cmd_mov_stp, "", {}},
    {"LANTERN_PLY", cmd_lantern_ply, "", {}},
};

constexpr int COMMAND_COUNT = static_cast<int>(sizeof(COMMANDS) / sizeof(COMMANDS[0]));

// The table sorted by word, built once, for a binary search per line.
struct SortedIndex {
    const ScriptCommand* entries[COMMAND_COUNT];
    SortedIndex() {
        for (int i = 0; i < COMMAND_COUNT; ++i)
            entries[i] = &COMMANDS[i];
        std::sort(entries, entries + COMMAND_COUNT,
                  [](const ScriptCommand* a, const ScriptCommand* b) {
                      return std::strcmp(a->word, b->word) < 0;
                  });
    }
};

} // namespace

const ScriptCommand* find_command(const char* word) {
    static const SortedIndex index;
    const ScriptCommand* const* end = index.entries + COMMAND_COUNT;
    const ScriptCommand* const* it =
        std::lower_bound(index.entries, end, word, [](const ScriptCommand* entry, const char* w) {
            return std::strcmp(entry->word, w) < 0;
        });
    if (it != end && std::strcmp((*it)->word, word) == 0) return *it;
    return nullptr;
}

const ScriptCommand* command_list(int* count) {
    *count = COMMAND_COUNT;
    return COMMANDS;
}
