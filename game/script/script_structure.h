// The structure of a whole script, read from its bytes: its lines exactly as the game's
// reader gives them, the label key and END mark of every line, its choice blocks and its
// TITLE_SET lines.
//
// Line k of the result is the line the game holds as line number k + 1: cut by the rule of
// FileHandle::ReadLine (a_lib/text_lines.h) into at most SCRIPT_LINE_SIZE bytes, with the
// comment cut off as the post-read step does. The game reads the same bytes one line at a
// time through that rule, and the content tool (`gamedata check`, `gamedata tables`) reads
// them through this; so what the tool checks is what the game runs.
//
// Depends on nothing but the C++ library and script_line.h: the table generator builds it
// before the content tables exist.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/script/script_line.h"

// A SELECT line and the lines its executor reads: the n lines after it (the choice rows,
// whatever they hold), then the SWITCH that answers it and its n lines (the CASE rows).
struct ChoiceBlock {
    int select_line = 0;    // index of the SELECT line
    int count = 0;          // its n, as written
    std::vector<int> rows;  // indexes of the lines after it (fewer at the file's end)
    int switch_line = -1;   // the next SWITCH before another SELECT, or -1
    int switch_count = 0;   // its n
    std::vector<int> cases; // indexes of the lines after the SWITCH
};

// A TITLE_SET line: the chapter named from this line on.
struct TitleMark {
    int line = 0;
    std::string title; // its argument, cleaned as the interpreter cleans it
};

struct ScriptStructure {
    std::vector<std::string> lines; // as the game reads them, the comment cut off
    std::vector<std::string> keys;  // the raw command word trimmed by the label rule
    std::vector<char> is_end;       // the command word is END
    int first_end = -1;             // index of the first END line, or -1
    std::vector<ChoiceBlock> choices;
    std::vector<TitleMark> titles;
};

// One line as the game's reader takes it from text in memory: from *pos, at most
// SCRIPT_LINE_SIZE bytes into out (SCRIPT_LINE_SIZE + 1 bytes), the comment cut off.
// 0 at the end of the text.
int cut_script_line(const char* data, size_t size, size_t* pos, char* out);

// The whole structure of a script's bytes.
void read_script_structure(const char* data, size_t size, ScriptStructure* out);
