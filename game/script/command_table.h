// The command vocabulary: every command word with the handler that carries it out, the kinds
// of its arguments and the fixed values of its row. Words are matched exactly (case-sensitive,
// whole word); a word not in the table does nothing. Message lines ("MES" prefix) are not in
// the table: execute_line takes them first.
//
// Many words share one handler and differ only in their row's fixed values (QUA1_CHR2 is
// the quake handler with velocity 4, width 15, slot 2, the character alone).
#pragma once

#include <cstdint>

#include "game/script/script_line.h"

struct PlayScreen;
struct DisplayRequest;
struct ScriptCommand;
using CommandHandler = void (*)(PlayScreen& ps, const ParsedLine& line, DisplayRequest& req,
                                const ScriptCommand& cmd);

struct ScriptCommand {
    const char* word;
    CommandHandler handler;
    // The arguments in order, one letter each: L a label, F a flag or register name, B a
    // background name, C a character or event picture name, S a sound effect, M a music
    // piece, V a movie, X a script name, T a title, P a tip number, N a number, '.' any
    // text; a lower-case letter is an argument that may be left out. Arguments beyond the
    // string are not used. The content checker checks every argument of the kinds L F B C S
    // M V X T P as the game will use it.
    const char* args;
    int16_t fixed[4];
};

// The entry of a cleaned command word, or null.
const ScriptCommand* find_command(const char* word);
// The whole table, for the content checker and tests.
const ScriptCommand* command_list(int* count);
