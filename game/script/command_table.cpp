#include "game/script/command_table.h"

#include <algorithm>
#include <cstring>

#include "game/script/command_handlers.h"

namespace {

const ScriptCommand COMMANDS[] = {
    // Script control
    {"GOTO", cmd_goto},
    {"IF_SMALL", cmd_if_small},
    {"IF_LARGE", cmd_if_large},
    {"IF_EQ", cmd_if_eq},
    {"IF_NOT", cmd_if_not},
    {"IF_ZERO", cmd_if_zero},
    {"IF_NOTZERO", cmd_if_notzero},
    {"SELECT", cmd_select},
    {"SELDT", cmd_seldt},
    {"SWITCH", cmd_switch},
    {"CASE", cmd_case},
    {"EXT_GOTO", cmd_ext_goto},
    {"TITLE_SET", cmd_title_set},
    {"END", cmd_end},
    {"EOS", cmd_end},
    {"END_TXT", cmd_end_txt},
    {"SET_SAVPNT", cmd_set_savpnt},
    {"CLR_SAVPNT", cmd_clr_savpnt},
    {"OVL_INIT", cmd_ovl_init},
    {"OVL_EXIT", cmd_ovl_exit},
    {"WAIT", cmd_wait},
    {"WAIT2", cmd_wait},
    {"TIMER_REST", cmd_timer_rest},
    {"TIMER_WAT", cmd_timer_wat},
    // Flags, registers and marks
    {"RSET", cmd_rset},
    {"RADD", cmd_radd},
    {"RMUL", cmd_rmul},
    {"RRND", cmd_rrnd},
    {"VAMERE_UP", cmd_vamere_up},
    {"VAMERE_DOWN", cmd_vamere_down},
    {"EZA_UP", cmd_eza_up},
    {"EZA_DOWN", cmd_eza_down},
    {"DORMEK_EP", cmd_dormek_ep},
    {"BG_FLG", cmd_bg_flg},
    {"BGM_FLG", cmd_bgm_flg},
    {"TIPS_FLG", cmd_tips_flg},
    // Player controls
    {"ENA_KEY", cmd_ena_key},
    {"DIS_KEY", cmd_dis_key},
    {"ENA_MENU", cmd_ena_menu},
    {"DIS_MENU", cmd_dis_menu},
    {"ENA_SKIP", cmd_ena_skip},
    {"DIS_SKIP", cmd_dis_skip},
    // Message window and displays
    {"SYS_WIND", cmd_sys_wind},
    {"WIN_COL", cmd_win_col},
    {"WIN_OFF", cmd_win_off},
    {"SCRMODE", cmd_scrmode},
    {"DATE_SET", cmd_date_set},
    {"CALEN_DSP", cmd_calen_dsp},
    {"TIME_DSP", cmd_time_dsp},
    {"TITLE_DSP", cmd_title_dsp},
    // Backgrounds
    {"BG_DSP", cmd_bg_dsp},
    {"BG_DSPEX", cmd_bg_dspex},
    {"BG_DSP_PAN_L", cmd_bg_dsp_pan_l},
    {"BG_DSP_PAN_R", cmd_bg_dsp_pan_r},
    {"SCR_DSP", cmd_scr_dsp},
    {"SCR_DSPW", cmd_scr_dspw},
    {"BG_UV_INIT", cmd_bg_uv_init},
    {"BG_UV_SET", cmd_bg_uv_set},
    {"BG_UV_FADE", cmd_bg_uv_fade},
    {"BG_UV_GO", cmd_bg_uv_go},
    // Characters
    {"CHR_DSP", cmd_chr_dsp0},
    {"CHR_DSP0", cmd_chr_dsp0},
    {"CHR_DSP1", cmd_chr_dsp1},
    {"CHR_DSP2", cmd_chr_dsp2},
    {"CHR_DSPW", cmd_chr_dspw01},
    {"CHR_DSPW01", cmd_chr_dspw01},
    {"CHR_DSPW12", cmd_chr_dspw12},
    {"CHR_DSPT", cmd_chr_dspt},
    {"CHR_DSPT021", cmd_chr_dspt021},
    {"CHR_UV_SET", cmd_chr0_uv_set},
    {"CHR0_UV_SET", cmd_chr0_uv_set},
    {"CHR1_UV_SET", cmd_chr1_uv_set},
    {"CHR2_UV_SET", cmd_chr2_uv_set},
    {"CHR_UV_SCL", cmd_chr0_uv_scl},
    {"CHR0_UV_SCL", cmd_chr0_uv_scl},
    {"CHR1_UV_SCL", cmd_chr1_uv_scl},
    {"CHR2_UV_SCL", cmd_chr2_uv_scl},
    {"CHR_POS", cmd_chr_pos0},
    {"CHR_POS0", cmd_chr_pos0},
    {"CHR_POS1", cmd_chr_pos1},
    {"CHR_POS2", cmd_chr_pos2},
    {"CHR_SCLC_AUTO", cmd_chr_sclc_auto},
    {"CHR_PRI", cmd_chr_pri},
    {"CHR_ERS", cmd_chr_ers0},
    {"CHR_ERS0", cmd_chr_ers0},
    {"CHR_ERS1", cmd_chr_ers1},
    {"CHR_ERS2", cmd_chr_ers2},
    {"CHR_ERSW", cmd_chr_ersw01},
    {"CHR_ERSW01", cmd_chr_ersw01},
    {"CHR_ERSW02", cmd_chr_ersw02},
    {"CHR_ERSW12", cmd_chr_ersw12},
    {"CHR_ERST", cmd_chr_erst},
    {"CHR_ERSA", cmd_chr_erst},
    // Fades and filters
    {"FADE_IN", cmd_fade_in},
    {"FADE_IN_STA", cmd_fade_in_sta},
    {"FADE_OUT", cmd_fade_out},
    {"FADE_OUT_STA", cmd_fade_out_sta},
    {"FADE_IN_WAT", cmd_fade_in_wat},
    {"FADE_OUT_WAT", cmd_fade_out_wat},
    {"VIEW_STA", cmd_view_sta},
    {"VIEW_VA", cmd_view_va},
    {"VIEW_DO", cmd_view_do},
    {"VIEW_SE", cmd_view_se},
    {"FLASH", cmd_flash},
    {"FILT_IN", cmd_filt_in},
    {"FILT_OUT", cmd_filt_out},
    // Quakes
    {"QUA0", cmd_qua0},
    {"QUA1", cmd_qua1},
    {"QUA2", cmd_qua2},
    {"QUA0_CHR0", cmd_qua0_chr0},
    {"QUA0_CHR1", cmd_qua0_chr1},
    {"QUA0_CHR2", cmd_qua0_chr2},
    {"QUA1_CHR0", cmd_qua1_chr0},
    {"QUA1_CHR1", cmd_qua1_chr1},
    {"QUA1_CHR2", cmd_qua1_chr2},
    {"QUA2_CHR0", cmd_qua2_chr0},
    {"QUA2_CHR1", cmd_qua2_chr1},
    {"QUA2_CHR2", cmd_qua2_chr2},
    {"QUA0_ALL", cmd_qua0_all},
    {"QUA1_ALL", cmd_qua1_all},
    {"QUA2_ALL", cmd_qua2_all},
    // Effect slots
    {"EFF_BLINK1_STA0", cmd_eff_blink1_sta0},
    {"EFF_SNOW_M_STA", cmd_eff_snow_m_sta},
    {"EFF_SNOW_S_STA", cmd_eff_snow_s_sta},
    {"EFF_SNOW_EX_STA", cmd_eff_snow_ex_sta},
    {"EFF_SNOWSTORM_STA0", cmd_eff_snowstorm_sta0},
    {"EFF_SNOWSTORM_R0", cmd_eff_snowstorm_r0},
    {"EFF_SNOWSTORM_R1", cmd_eff_snowstorm_r1},
    {"EFF_SNOWSTORM_R2", cmd_eff_snowstorm_r2},
    {"EFF_SNOWSTORM_R3", cmd_eff_snowstorm_r3},
    {"EFF_SNOWSTORM_L0", cmd_eff_snowstorm_l0},
    {"EFF_SNOWSTORM_L1", cmd_eff_snowstorm_l1},
    {"EFF_SNOWSTORM_L2", cmd_eff_snowstorm_l2},
    {"EFF_SNOWSTORM_L3", cmd_eff_snowstorm_l3},
    {"EFF_PAR", cmd_eff_par},
    {"EFF_QUA_STA0", cmd_eff_qua0},
    {"EFF_QUA_PAR0", cmd_eff_qua0},
    {"EFF_QUA_STA1", cmd_eff_qua1},
    {"EFF_QUA_PAR1", cmd_eff_qua1},
    {"EFF_STA0", cmd_eff_sta0},
    {"EFF_STA1", cmd_eff_sta1},
    {"EFF_STP0", cmd_eff_stp0},
    {"EFF_STP1", cmd_eff_stp1},
    // Sound, music and movies
    {"SE_STA", cmd_se_sta0},
    {"SE_STA0", cmd_se_sta0},
    {"SE_STA1", cmd_se_sta1},
    {"SE_STA2", cmd_se_sta2},
    {"SE_STP", cmd_se_stp0},
    {"SE_STP0", cmd_se_stp0},
    {"SE_STP1", cmd_se_stp1},
    {"SE_STP2", cmd_se_stp2},
    {"SE_VOL_STA0", cmd_se_vol_sta0},
    {"SE_VOL_STA1", cmd_se_vol_sta1},
    {"SE_VOL_STA2", cmd_se_vol_sta2},
    {"BGM_STA", cmd_bgm_sta},
    {"BGM_STP", cmd_bgm_stp},
    {"MOV_PLY", cmd_mov_ply},
    {"MOV_STA", cmd_mov_sta},
    {"MOV_STP", cmd_mov_stp},
    {"LANTERN_PLY", cmd_lantern_ply},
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
