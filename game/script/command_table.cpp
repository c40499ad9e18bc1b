/*
 * Maps each script command word to a constant row that says who carries the word out, how its
 * arguments are read and which fixed values set it apart from its relatives. The rows stay in
 * their grouped, written order, and a second array of pointers, sorted on the first lookup, lets
 * find_command search by word without disturbing that order. Message lines have a row of their own
 * outside the table, so a lookup cannot return it. The functions hand out pointers to constant
 * static data: callers share the rows, never free them, and may keep the pointers for the whole
 * run.
 */
#include "game/script/command_table.h"

#include <algorithm>
#include <cstring>

#include "game/script/command_handlers.h"

namespace {

// Values left out of a row's braces are zero, and a row that stops after them belongs to the
// script with action 0. A row of another module must therefore spell out both owner and action.
// Action numbers overlap between owners (SCENE_DATE_SET and PLAY_MESSAGE are both 0), so an action
// means nothing without its owner. Because 0 is a real character slot, the CHR_ERS rows fill
// unused places with -1: {0, 2, -1} names slots 0 and 2. For cmd_all_args the second value is how
// many arguments are copied and matches the letters: "B..NNNN" goes with 7.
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
    {"ENA_MENU", nullptr, "", {1}, RUN_BY_PLAY, PLAY_MENU},
    {"DIS_MENU", nullptr, "", {0}, RUN_BY_PLAY, PLAY_MENU},
    {"ENA_SKIP", nullptr, "", {}, RUN_BY_PLAY, PLAY_ENA_SKIP},
    {"DIS_SKIP", nullptr, "", {}, RUN_BY_PLAY, PLAY_DIS_SKIP},
    // Message window and displays
    {"SYS_WIND", cmd_sys_wind, ".", {}},
    {"WIN_COL", nullptr, ".", {}, RUN_BY_PLAY, PLAY_WIN_COL},
    {"WIN_OFF", nullptr, "", {}, RUN_BY_PLAY, PLAY_WIN_OFF},
    {"SCRMODE", nullptr, ".", {}, RUN_BY_PLAY, PLAY_SCRMODE},
    {"DATE_SET", nullptr, "NN", {}, RUN_BY_SCENE, SCENE_DATE_SET},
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
    {"BG_UV_INIT", nullptr, "N", {}, RUN_BY_SCENE, SCENE_BG_UV_INIT},
    {"BG_UV_SET", nullptr, "NNNN", {}, RUN_BY_SCENE, SCENE_BG_UV_SET},
    {"BG_UV_FADE", nullptr, "NNN.", {}, RUN_BY_SCENE, SCENE_BG_UV_FADE},
    {"BG_UV_GO", nullptr, "", {}, RUN_BY_SCENE, SCENE_BG_UV_GO},
    // Characters: the slots they fill in fixed[]
    {"CHR_DSP", nullptr, "C.", {0}, RUN_BY_SCENE, SCENE_CHR_ONE},
    {"CHR_DSP0", nullptr, "C.", {0}, RUN_BY_SCENE, SCENE_CHR_ONE},
    {"CHR_DSP1", nullptr, "C.", {1}, RUN_BY_SCENE, SCENE_CHR_ONE},
    {"CHR_DSP2", nullptr, "C.", {2}, RUN_BY_SCENE, SCENE_CHR_ONE},
    {"CHR_DSPW", nullptr, "CC..", {0, 1}, RUN_BY_SCENE, SCENE_CHR_TWO},
    {"CHR_DSPW01", nullptr, "CC..", {0, 1}, RUN_BY_SCENE, SCENE_CHR_TWO},
    {"CHR_DSPW12", nullptr, "CC..", {1, 2}, RUN_BY_SCENE, SCENE_CHR_TWO},
    {"CHR_DSPT", nullptr, "CCC...", {0, 1, 2}, RUN_BY_SCENE, SCENE_CHR_THREE},
    {"CHR_DSPT021", nullptr, "CCC...", {0, 2, 1}, RUN_BY_SCENE, SCENE_CHR_THREE},
    {"CHR_UV_SET", nullptr, ".N", {0}, RUN_BY_SCENE, SCENE_CHR_UV_SET},
    {"CHR0_UV_SET", nullptr, ".N", {0}, RUN_BY_SCENE, SCENE_CHR_UV_SET},
    {"CHR1_UV_SET", nullptr, ".N", {1}, RUN_BY_SCENE, SCENE_CHR_UV_SET},
    {"CHR2_UV_SET", nullptr, ".N", {2}, RUN_BY_SCENE, SCENE_CHR_UV_SET},
    {"CHR_UV_SCL", nullptr, "NN", {0}, RUN_BY_SCENE, SCENE_CHR_UV_SCL},
    {"CHR0_UV_SCL", nullptr, "NN", {0}, RUN_BY_SCENE, SCENE_CHR_UV_SCL},
    {"CHR1_UV_SCL", nullptr, "NN", {1}, RUN_BY_SCENE, SCENE_CHR_UV_SCL},
    {"CHR2_UV_SCL", nullptr, "NN", {2}, RUN_BY_SCENE, SCENE_CHR_UV_SCL},
    {"CHR_POS", nullptr, "NN", {0}, RUN_BY_SCENE, SCENE_CHR_POS},
    {"CHR_POS0", nullptr, "NN", {0}, RUN_BY_SCENE, SCENE_CHR_POS},
    {"CHR_POS1", nullptr, "NN", {1}, RUN_BY_SCENE, SCENE_CHR_POS},
    {"CHR_POS2", nullptr, "NN", {2}, RUN_BY_SCENE, SCENE_CHR_POS},
    {"CHR_SCLC_AUTO", nullptr, "NNN", {}, RUN_BY_SCENE, SCENE_CHR_SCLC_AUTO},
    {"CHR_PRI", nullptr, "NNN", {}, RUN_BY_SCENE, SCENE_CHR_PRI},
    {"CHR_ERS", nullptr, "", {0, -1, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERS0", nullptr, "", {0, -1, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERS1", nullptr, "", {1, -1, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERS2", nullptr, "", {2, -1, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERSW", nullptr, "", {0, 1, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERSW01", nullptr, "", {0, 1, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERSW02", nullptr, "", {0, 2, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERSW12", nullptr, "", {1, 2, -1}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERST", nullptr, "", {0, 1, 2}, RUN_BY_SCENE, SCENE_CHR_ERS},
    {"CHR_ERSA", nullptr, "", {0, 1, 2}, RUN_BY_SCENE, SCENE_CHR_ERS},
    // Fades and filters
    {"FADE_IN", nullptr, "N.", {1}, RUN_BY_SCENE, SCENE_FADE_IN},
    {"FADE_IN_STA", nullptr, "N.", {0}, RUN_BY_SCENE, SCENE_FADE_IN},
    {"FADE_OUT", nullptr, "N.", {}, RUN_BY_SCENE, SCENE_FADE_OUT},
    {"FADE_OUT_STA", nullptr, "N.", {}, RUN_BY_SCENE, SCENE_FADE_OUT_STA},
    {"FADE_IN_WAT", nullptr, "", {0}, RUN_BY_PLAY, PLAY_FADE_WAIT},
    {"FADE_OUT_WAT", nullptr, "", {1}, RUN_BY_PLAY, PLAY_FADE_WAIT},
    {"VIEW_STA", nullptr, "", {}, RUN_BY_SCENE, SCENE_VIEW_STA},
    {"VIEW_VA", nullptr, "", {1}, RUN_BY_PLAY, PLAY_VIEW_IN},
    {"VIEW_DO", nullptr, "", {2}, RUN_BY_PLAY, PLAY_VIEW_IN},
    {"VIEW_SE", nullptr, "", {0}, RUN_BY_PLAY, PLAY_VIEW_IN},
    {"FLASH", nullptr, "NNN", {}, RUN_BY_SCENE, SCENE_FLASH},
    {"FILT_IN", nullptr, ".NNNNN", {}, RUN_BY_SCENE, SCENE_FILT_IN},
    {"FILT_OUT", nullptr, "", {}, RUN_BY_SCENE, SCENE_FILT_OUT},
    // Quakes: velocity step, width, the slot shaken (-1 the background), that slot alone
    {"QUA0", nullptr, "", {4, 15, -1, 0}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA1", nullptr, "", {5, 23, -1, 0}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA2", nullptr, "", {6, 30, -1, 0}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA0_CHR0", nullptr, "", {4, 10, 0, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA0_CHR1", nullptr, "", {4, 10, 1, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA0_CHR2", nullptr, "", {4, 10, 2, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA1_CHR0", nullptr, "", {4, 15, 0, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA1_CHR1", nullptr, "", {4, 15, 1, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA1_CHR2", nullptr, "", {4, 15, 2, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA2_CHR0", nullptr, "", {5, 20, 0, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA2_CHR1", nullptr, "", {5, 20, 1, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA2_CHR2", nullptr, "", {5, 20, 2, 1}, RUN_BY_SCENE, SCENE_QUAKE},
    {"QUA0_ALL", nullptr, "...", {4, 15}, RUN_BY_SCENE, SCENE_QUAKE_ALL},
    {"QUA1_ALL", nullptr, "...", {5, 23}, RUN_BY_SCENE, SCENE_QUAKE_ALL},
    {"QUA2_ALL", nullptr, "...", {6, 30}, RUN_BY_SCENE, SCENE_QUAKE_ALL},
    // Effect slots
    {"EFF_BLINK1_STA0", nullptr, "..NNNNN", {}, RUN_BY_SCENE, SCENE_EFF_BLINK1_STA0},
    {"EFF_SNOW_M_STA", nullptr, "", {0}, RUN_BY_SCENE, SCENE_SNOW},
    {"EFF_SNOW_S_STA", nullptr, "", {1}, RUN_BY_SCENE, SCENE_SNOW},
    {"EFF_SNOW_EX_STA", nullptr, "", {}, RUN_BY_SCENE, SCENE_EFF_SNOW_EX_STA},
    {"EFF_SNOWSTORM_STA0", nullptr, "..NNN", {}, RUN_BY_SCENE, SCENE_EFF_SNOWSTORM_STA0},
    {"EFF_SNOWSTORM_R0", nullptr, "", {0, 1}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_R1", nullptr, "", {1, 1}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_R2", nullptr, "", {2, 1}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_R3", nullptr, "", {3, 1}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_L0", nullptr, "", {0, 0}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_L1", nullptr, "", {1, 0}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_L2", nullptr, "", {2, 0}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_SNOWSTORM_L3", nullptr, "", {3, 0}, RUN_BY_SCENE, SCENE_SNOWSTORM_PRESET},
    {"EFF_PAR", nullptr, "N....NN", {}, RUN_BY_SCENE, SCENE_EFF_PAR},
    {"EFF_QUA_STA0", nullptr, "..NNNNN", {0}, RUN_BY_SCENE, SCENE_SWAY},
    {"EFF_QUA_PAR0", nullptr, "..NNNNN", {0}, RUN_BY_SCENE, SCENE_SWAY},
    {"EFF_QUA_STA1", nullptr, "..NNNNN", {1}, RUN_BY_SCENE, SCENE_SWAY},
    {"EFF_QUA_PAR1", nullptr, "..NNNNN", {1}, RUN_BY_SCENE, SCENE_SWAY},
    {"EFF_STA0", nullptr, "", {0}, RUN_BY_SCENE, SCENE_EFFECT_ON},
    {"EFF_STA1", nullptr, "", {1}, RUN_BY_SCENE, SCENE_EFFECT_ON},
    {"EFF_STP0", nullptr, "", {0}, RUN_BY_SCENE, SCENE_EFFECT_OFF},
    {"EFF_STP1", nullptr, "", {1}, RUN_BY_SCENE, SCENE_EFFECT_OFF},
    // Sound, music and movies: the channel, and the divisor of the effect volume
    {"SE_STA", nullptr, "SN", {0, 128}, RUN_BY_PLAY, PLAY_SE_STA},
    {"SE_STA0", nullptr, "SN", {0, 128}, RUN_BY_PLAY, PLAY_SE_STA},
    {"SE_STA1", nullptr, "SN", {1, 100}, RUN_BY_PLAY, PLAY_SE_STA},
    {"SE_STA2", nullptr, "SN", {2, 128}, RUN_BY_PLAY, PLAY_SE_STA},
    {"SE_STP", nullptr, "", {0}, RUN_BY_PLAY, PLAY_SE_STP},
    {"SE_STP0", nullptr, "", {0}, RUN_BY_PLAY, PLAY_SE_STP},
    {"SE_STP1", nullptr, "", {1}, RUN_BY_PLAY, PLAY_SE_STP},
    {"SE_STP2", nullptr, "", {2}, RUN_BY_PLAY, PLAY_SE_STP},
    {"SE_VOL_STA0", nullptr, "NN", {0}, RUN_BY_PLAY, PLAY_SE_VOL_STA},
    {"SE_VOL_STA1", nullptr, "NN", {1}, RUN_BY_PLAY, PLAY_SE_VOL_STA},
    {"SE_VOL_STA2", nullptr, "NN", {2}, RUN_BY_PLAY, PLAY_SE_VOL_STA},
    {"BGM_STA", nullptr, "M", {}, RUN_BY_SCENE, SCENE_BGM_STA},
    {"BGM_STP", nullptr, "", {}, RUN_BY_SCENE, SCENE_BGM_STP},
    {"MOV_PLY", cmd_mov_ply, "V", {}},
    {"MOV_STA", nullptr, ".", {}, RUN_BY_SCENE, SCENE_MOV_STA},
    {"MOV_STP", nullptr, "", {}, RUN_BY_SCENE, SCENE_MOV_STP},
    {"LANTERN_PLY", nullptr, "", {}, RUN_BY_SCENE, SCENE_LANTERN_PLY},
};

// A message line: the speaker's name (when the line gives one) and the text, for the message
// window.
const ScriptCommand MESSAGE_COMMAND = {"MES", nullptr, "..", {}, RUN_BY_PLAY, PLAY_MESSAGE};

// Taken from the array itself, so a row added or removed above changes the index size, the search
// range and the count from command_list together. This works only where COMMANDS is still an
// array; on a plain pointer the division would give a wrong number.
constexpr int COMMAND_COUNT = static_cast<int>(sizeof(COMMANDS) / sizeof(COMMANDS[0]));

// The table sorted by word, built once, for a binary search per line.
struct SortedIndex {
    // Borrowed pointers into COMMANDS, one for each row. They stay valid because the table has
    // static storage and its rows never move.
    const ScriptCommand* entries[COMMAND_COUNT];
    // Runs in two steps, filling and then sorting, and both must be finished before a search,
    // since a binary search over unsorted entries can miss words that are present.
    SortedIndex() {
        // Every place must be filled before the sort, because the comparison reads the word
        // through each pointer and the array starts out uninitialised.
        for (int i = 0; i < COMMAND_COUNT; ++i)
            entries[i] = &COMMANDS[i];
        // Only the pointers change places. The constant rows keep their written order, which is
        // what command_list returns. std::sort does not keep equal elements in order, so if a word
        // stood in two rows it would be unspecified which of them a lookup finds; each word must
        // appear once.
        std::sort(entries, entries + COMMAND_COUNT,
                  [](const ScriptCommand* a, const ScriptCommand* b) {
                      // Plain character order, not alphabetical grouping: in ASCII, digits come
                      // before capitals and the underscore after them, so CHR0_UV_SET sorts ahead
                      // of CHR_DSP, and CHR_DSP ahead of CHR_DSP0. The search below relies on
                      // exactly this order; change one comparison and the other must change with
                      // it.
                      return std::strcmp(a->word, b->word) < 0;
                  });
    }
};

} // namespace

// Finds the first sorted word that is not smaller than the one asked for, then checks that it is
// really equal. The word must be a non-null, zero-terminated string, as strcmp reads it directly.
// It is compared as given, so trimming has to happen before the call.
const ScriptCommand* find_command(const char* word) {
    // Built when the first lookup reaches this line and reused by later calls. The language
    // guarantees a single construction even if two threads arrive together, and after that the
    // index is only read.
    static const SortedIndex index;
    // One past the last entry: a limit for the search and its "nothing found" position, not to be
    // dereferenced.
    const ScriptCommand* const* end = index.entries + COMMAND_COUNT;
    // The result is a position, not yet a match. Asking for CHR_DSP3 stops at CHR_DSPT, the next
    // word in order, while a lower-case word sorts after all the capitals and gives end.
    const ScriptCommand* const* it =
        std::lower_bound(index.entries, end, word, [](const ScriptCommand* entry, const char* w) {
            // lower_bound passes the table entry first and the searched word second, which is why
            // the two parameters differ in type and cannot be swapped.
            return std::strcmp(entry->word, w) < 0;
        });
    // The end test has to come first, since it keeps the strcmp from reading past the array. The
    // equality test then turns away neighbours such as CHR_DSPT for CHR_DSP3.
    if (it != end && std::strcmp((*it)->word, word) == 0) return *it;
    // An unknown word ends here as an ordinary result, so callers must test for null before using
    // the row.
    return nullptr;
}

// Kept apart from the lookup because message lines are recognised by a prefix, while find_command
// compares whole words: asking it for MES gives null.
const ScriptCommand* message_command() {
    // The same row each time, with a null handler, so it has to be passed on by owner and action
    // and not called.
    return &MESSAGE_COMMAND;
}

// The count is written without a test, so the pointer must not be null. Rows come in written
// order, not sorted, and the message row is not among them; a caller that checks message lines has
// to fetch it separately.
const ScriptCommand* command_list(int* count) {
    *count = COMMAND_COUNT;
    // The array turns into a pointer to its first row and loses its length, so the count is the
    // caller's only limit; no closing null row marks the end.
    return COMMANDS;
}
