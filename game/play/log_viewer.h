// The message log viewer.
#pragma once

#include <deque>

#include "game/script/play_screen.h"

// Runs over a copy of the message log (newest entry first) until the player closes it.
void run_log_viewer(std::deque<LogEntry> log);
