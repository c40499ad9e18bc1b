// The command vocabulary: every command word with the module that carries it out, the kinds
// of its arguments and the fixed values of its row. Words are matched exactly (case-sensitive,
// whole word); a word not in the table does nothing. Message lines ("MES" prefix) are not in
// the table: execute_line takes them first and hands them on with message_command(), a row
// of the play screen.
//
// A row of the script (control flow, flags, waits, choices, script changes) names its
// handler, and execute_line runs it. A row of another module names the action that module
// carries out: execute_line hands the parsed line on with the row, and the play module's
// dispatcher passes it to the owner's executor directly after the line (the scene's for
// backgrounds, characters, fades, filters, quakes, effect slots, music and the picture
// movie; the play screen's for the message window, the player's modes and sound effects).
//
// Many words share one handler and differ only in their row's fixed values (QUA1_CHR2 is
// the quake handler with velocity 4, width 15, slot 2, the character alone).
#pragma once

#include <cstdint>

#include "game/script/script_line.h"

struct ScriptRecords;
struct DisplayRequest;
struct ScriptCommand;
using CommandHandler = void (*)(ScriptRecords& ps, const ParsedLine& line, DisplayRequest& req,
                                const ScriptCommand& cmd);

// The module that carries a row out.
enum CommandOwner : uint8_t { RUN_BY_SCRIPT, RUN_BY_SCENE, RUN_BY_PLAY };

// The actions of the scene's rows (game/scene/scene_commands.cpp).
enum SceneAction : uint8_t {
    SCENE_DATE_SET,
    SCENE_BG_UV_INIT,
    SCENE_BG_UV_SET,
    SCENE_BG_UV_FADE,
    SCENE_BG_UV_GO,
    SCENE_CHR_ONE,
    SCENE_CHR_TWO,
    SCENE_CHR_THREE,
    SCENE_CHR_UV_SET,
    SCENE_CHR_UV_SCL,
    SCENE_CHR_POS,
    SCENE_CHR_SCLC_AUTO,
    SCENE_CHR_PRI,
    SCENE_CHR_ERS,
    SCENE_FADE_IN,
    SCENE_FADE_OUT,
    SCENE_FADE_OUT_STA,
    SCENE_VIEW_STA,
    SCENE_FLASH,
    SCENE_FILT_IN,
    SCENE_FILT_OUT,
    SCENE_QUAKE,
    SCENE_QUAKE_ALL,
    SCENE_EFF_BLINK1_STA0,
    SCENE_SNOW,
    SCENE_EFF_SNOW_EX_STA,
    SCENE_EFF_SNOWSTORM_STA0,
    SCENE_SNOWSTORM_PRESET,
    SCENE_EFF_PAR,
    SCENE_SWAY,
    SCENE_EFFECT_ON,
    SCENE_EFFECT_OFF,
    SCENE_BGM_STA,
    SCENE_BGM_STP,
    SCENE_MOV_STA,
    SCENE_MOV_STP,
    SCENE_LANTERN_PLY,
};

// The actions of the play screen's rows (game/play/play_commands.cpp).
enum PlayAction : uint8_t {
    PLAY_MESSAGE,
    PLAY_MENU,
    PLAY_ENA_SKIP,
    PLAY_DIS_SKIP,
    PLAY_WIN_COL,
    PLAY_WIN_OFF,
    PLAY_SCRMODE,
    PLAY_FADE_WAIT,
    PLAY_VIEW_IN,
    PLAY_SE_STA,
    PLAY_SE_STP,
    PLAY_SE_VOL_STA,
};

struct ScriptCommand {
    const char* word;
    CommandHandler handler; // a script row's handler; null for the rows of other modules
    // The arguments in order, one letter each: L a label, F a flag or register name, B a
    // background name, C a character or event picture name, S a sound effect, M a music
    // piece, V a movie, X a script name, T a title, P a tip number, N a number, '.' any
    // text; a lower-case letter is an argument that may be left out. Arguments beyond the
    // string are not used. The content checker checks every argument of the kinds L F B C S
    // M V X T P as the game will use it.
    const char* args;
    int16_t fixed[4];
    CommandOwner owner = RUN_BY_SCRIPT;
    uint8_t action = 0; // a SceneAction or a PlayAction, by the owner
};

// The entry of a cleaned command word, or null.
const ScriptCommand* find_command(const char* word);
// The row of a message line ("MES" prefix, not in the table: the prefix is not a word).
const ScriptCommand* message_command();
// The whole table, for the content checker and tests.
const ScriptCommand* command_list(int* count);
