// The message log viewer: a full-screen page of the text shown since the play screen
// started, eleven entries at a time, the newest at the bottom, scrolled by keys, the wheel
// or by resting the pointer on its two arrows.
#pragma once

#include <deque>

#include "game/play/play_records.h"

constexpr int LOG_PAGE_ROWS = 11;

// Runs over a copy of the message log (newest entry first) until the player closes it.
void run_log_viewer(std::deque<LogEntry> log);

// ---------------------------------------------------------------------------------------
// The scrolling rules, for the viewer and its tests. The offset is the number of newest
// entries scrolled past; n the number of entries.

int log_page_newer(int offset);
int log_page_older(int offset, int n);
int log_line_newer(int offset);
int log_line_older(int offset, int n);
// The page row (0 top ... 10 bottom) of entry l (0 = the first entry after the offset), or
// -1 when it is not on the page.
int log_row_of(int l, int offset, int n);
// The colour an entry is drawn in: a chosen choice in the colour of the route it was
// taken on (LR_CHAPTER), any other entry in its own.
uint32_t log_entry_colour(const LogEntry& entry, int chapter);
