// The play screen's rows of the command table: the message lines, the system menu and skip
// switches, the message window's style, closing and full-screen text, the waits for a fade, the
// fade in of a window style, and the sound effects (quiet while fast forwarding). The dispatcher
// passes such an order here directly after its line.
#pragma once

#include "game/script/command_table.h"
#include "game/script/interpreter.h"
#include "game/play/play_records.h"

// Auto and skip mode stop (the auto icon fades out).
void stop_auto_and_skip(PlayScreen& ps);

// Carries out a play row (row.owner RUN_BY_PLAY) of the parsed line.
void execute_play_command(PlayScreen& ps, const ScriptCommand& row, const ParsedLine& line,
                          DisplayRequest& req);
