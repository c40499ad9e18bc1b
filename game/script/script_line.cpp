// Cutting script lines into tokens, and the text rules that go with them.
#include "game/script/script_line.h"

#include "a_lib/text_lines.h"

#include <climits>
#include <cstring>

namespace {

bool is_delimiter(unsigned char c) {
    // A space does not separate tokens. These three bytes lie below every second byte of Big5, so
    // a cut never splits a character.
    return c == '\'' || c == '\t' || c == ',';
}

// Bytes of text that fit into n bytes without ending inside a Big5 character.
int big5_fit(const char* text, int length, int n) {
    return length <= n ? length : whole_characters(text, n);
}

// Removes every space, ends the token before "//", and keeps at most CLEAN_TOKEN_MAX bytes.
void clean_token(char* token) {
    int out = 0;
    for (int i = 0; token[i] != '\0'; ++i) {
        if (token[i] != ' ') token[out++] = token[i];
    }
    token[out] = '\0';
    cut_comment(token);
    int length = static_cast<int>(std::strlen(token));
    token[big5_fit(token, length, CLEAN_TOKEN_MAX)] = '\0';
}

} // namespace

int ParsedLine::num(int i) const {
    // A missing argument and a written 0 look alike here; a caller that needs another default asks
    // given() first, as change_register does.
    const char* text = arg(i);
    return text ? script_atoi(text) : 0;
}

int script_atoi(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    int negative = 0;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Growth stops once the value is past the int range for either sign, so long digit runs
        // cannot overflow; "3000000000" ends as INT_MAX.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void parse_line(const char* line, ParsedLine* out) {
    out->count = 0;
    out->message = 0;
    out->raw0[0] = '\0';
    int length = 0;
    while (length < SCRIPT_LINE_SIZE && line[length] != '\0')
        ++length;

    int i = 0;
    while (i < length && out->count < TOKEN_MAX) {
        // A run of delimiters counts as one, so "A,,B" gives two tokens and an empty argument
        // cannot be written.
        while (i < length && is_delimiter(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= length) break;
        int start = i;
        while (i < length && !is_delimiter(static_cast<unsigned char>(line[i])))
            ++i;
        char* token = out->tokens[out->count++];
        std::memcpy(token, line + start, i - start);
        token[i - start] = '\0';
    }
    if (out->count == 0) return;

    // Saved before the cleaning, so raw0 keeps its spaces; seek_step compares labels from it.
    // Message tokens stay uncleaned, since spaces belong to their text.
    std::memcpy(out->raw0, out->tokens[0], sizeof(out->raw0));
    out->message = std::strncmp(out->raw0, "MES", 3) == 0;
    if (out->message) return;
    for (int t = 0; t < out->count; ++t)
        clean_token(out->tokens[t]);
}

void trim_label(const char* name, char* out, int size) {
    int length = static_cast<int>(std::strlen(name));
    // Cuts back to the last capital letter or digit, so "ABC01: " becomes "ABC01". A name with
    // neither becomes empty, which jump_to answers by abandoning the story.
    while (length > 0) {
        char c = name[length - 1];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) break;
        --length;
    }
    if (length > size - 1) length = size - 1;
    std::memcpy(out, name, length);
    out[length] = '\0';
}

void cut_comment(char* line) {
    char* comment = std::strstr(line, "//");
    if (comment) *comment = '\0';
}

void copy_big5(char* out, int size, const char* text) {
    int length = static_cast<int>(std::strlen(text));
    // One byte of size is kept for the NUL, so size must be at least 1. cmd_seldt passes one less
    // than the entry's size to leave the last byte untouched.
    int n = big5_fit(text, length, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}
