// One script line cut into a command word and its arguments, and the text rules that go with
// it (numbers, labels, comments, Big5-safe copies).
//
// A line is split at apostrophes, tabs and commas; a run of them counts as one, so
// apostrophes work as quotes that vanish. Every token but those of a message line ("MES...")
// loses its spaces and anything from "//" on.
//
// Depends on nothing but the C library: the content-table generator cuts the choice lines of
// the scripts with these same rules, so that what it finds is what the game will read.
#pragma once

#include <cstdint>

constexpr int SCRIPT_LINE_SIZE = 256; // bytes a script line may hold, without the NUL
constexpr int TOKEN_MAX = 16;         // the command word and up to 15 arguments
constexpr int CLEAN_TOKEN_MAX = 127;  // bytes of a cleaned token
constexpr int SCRIPT_PATH_SIZE = 64;  // a script path: 63 bytes and the NUL
constexpr int SCRIPT_LABEL_SIZE = 64; // a label sought by a jump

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

// A 64-bit result clamped to 32 bits, as the script's numbers are.
inline int32_t clamp32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The label rule: every character at the end that is neither A-Z nor 0-9 is removed.
// The result has at most size - 1 bytes.
void trim_label(const char* name, char* out, int size);

// Cuts a line at its first "//".
void cut_comment(char* line);

// Copies at most size - 1 bytes and the NUL, never splitting a Big5 character.
void copy_big5(char* out, int size, const char* text);
