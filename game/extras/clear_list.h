// The clear list: the player's progress over every play-through on four pages: a summary
// of eight counts, the 33 endings, the 154 chapters with the share of their messages read,
// and the 110 tips. Everything shown is counted once when the list opens.
#pragma once

#include <cstdint>

#include "game/state/content_tables.h"

constexpr int CLEAR_LIST_PAGES = 4;
constexpr int CLEAR_LIST_ROWS = 10;
constexpr int CLEAR_ALBUM_MAX = 78;

struct ClearCounts {
    int endings = 0;
    int chapters = 0;
    int tips = 0;
    int album = 0; // at most 78
    int jukebox = 0;
    int read[TITLE_COUNT] = {}; // read marks per chapter
    int64_t messages_read = 0;
    int64_t messages_total = 0;
    int choices = 0;
    uint32_t play_seconds = 0;
};

// Counts the marks of the system data and the flags as they stand now.
void count_clear_list(ClearCounts* c);
// The top row limit of page 1 ... 3 (23, 144, 100), 0 for the summary.
int clear_list_max_top(int page);
// floor(part x 100 / whole); 0 when whole is 0.
int clear_percent(int64_t part, int64_t whole);

// Runs the list until the player leaves (or the quit flag is set).
void run_clear_list();
