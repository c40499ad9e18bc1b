// The command vocabulary: every command word with the handler that carries it out.
// Words are matched exactly (case-sensitive, whole word); a word not in the table does
// nothing. Message lines ("MES" prefix) are not in the table: execute_line takes them first.
#pragma once

#include "game/script/interpreter.h"

using CommandHandler = void (*)(PlayScreen& ps, const ParsedLine& line, DisplayRequest& req);

struct ScriptCommand {
    const char* word;
    CommandHandler handler;
};

// The entry of a cleaned command word, or null.
const ScriptCommand* find_command(const char* word);
// The whole table, for the content checker and tests.
const ScriptCommand* command_list(int* count);
