// Script files and their lines: opening a script, reading it line by line into the play
// screen's read buffer, and cutting one line into a command word and its arguments.
//
// A script is Big5 text with CR LF line ends, one command a line, at "MACRO\\big5\\%s.CPP"
// (a plain file or a member of MACRO\\big5.apkg). A line is split at apostrophes, tabs and
// commas; a run of them counts as one, so apostrophes work as quotes that vanish. Every
// token but those of a message line ("MES...") loses its spaces and anything from "//" on.
#pragma once

#include "game/script/play_screen.h"

constexpr int TOKEN_MAX = 16;        // the command word and up to 15 arguments
constexpr int CLEAN_TOKEN_MAX = 127; // bytes of a cleaned token

struct ParsedLine {
    int count = 0; // tokens taken, 0 for a line of delimiters only
    // 1 when the raw command word begins with "MES": tokens are kept as written.
    int message = 0;
    char raw0[SCRIPT_LINE_SIZE + 1] = {};              // the command word as written
    char tokens[TOKEN_MAX][SCRIPT_LINE_SIZE + 1] = {}; // cleaned, or as written for MES

    const char* word() const { return count > 0 ? tokens[0] : ""; }
    // Argument i (1 ... 15), or null when the line does not supply it.
    const char* arg(int i) const { return i >= 1 && i < count ? tokens[i] : nullptr; }
    // Argument i read as a number (missing: 0).
    int num(int i) const;
    // 1 when argument i is there and not empty.
    int given(int i) const { return arg(i) != nullptr && arg(i)[0] != '\0'; }
};

// Cuts the line (at most SCRIPT_LINE_SIZE bytes are looked at) into tokens.
void parse_line(const char* line, ParsedLine* out);

// atoi: optional white space and sign, then decimal digits; no digits give 0. Values
// beyond 32 bits are clamped rather than wrapped.
int script_atoi(const char* text);

// The label rule: every character at the end that is neither A-Z nor 0-9 is removed.
// The result has at most size - 1 bytes.
void trim_label(const char* name, char* out, int size);

// Cuts a line at its first "//".
void cut_comment(char* line);

// Copies at most size - 1 bytes and the NUL, never splitting a Big5 character.
void copy_big5(char* out, int size, const char* text);

// Closes the open script and opens path as the script: script path = path, line number 0.
// 1, or 0 when the path does not fit or the file cannot be opened (the reader is then
// closed and the script path still names the file asked for).
int open_script(PlayScreen& ps, const char* path);

// Reads the next line of the open script into the read buffer and runs the post-read
// step. At the end of the file the buffer keeps the line it held, except that a script
// which stops without an END line gets one, so that it ends instead of repeating its last
// line for ever.
void read_next_line(PlayScreen& ps);

// After every line read: line number + 1; with *clear message next* the message lines are
// dropped; the read buffer is cut at its first "//".
void post_read_step(PlayScreen& ps);
