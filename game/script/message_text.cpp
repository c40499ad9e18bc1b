/*
 * Turns the raw text of a message line into a MessageText in one walk and then two passes of
 * tidying. The walk copies ordinary characters into two parallel texts and turns the % codes into
 * fields, flags and keyword spots. A keyword's bytes end up as spaces in display_text but stay in
 * full_text, so both texts keep the same length and one byte offset serves both. The later steps
 * rely on this: the name is cut from both at one place, and the spots' columns, which are offsets
 * into display_text, shift with it.
 */
#include "game/script/message_text.h"

#include <cstring>

#include "game/script/interpreter.h"
#include "game/state/system_data.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// n decimal digits from p (a digit that is not there counts as 0; the NUL is not passed).
int digits(const char*& p, int n) {
    // A character that is no digit is still consumed, so a code needs its leading zeros: with n =
    // 2, "05" gives 5 but "5 " gives 50.
    int v = 0;
    for (int i = 0; i < n && *p; ++i, ++p)
        v = v * 10 + (*p >= '0' && *p <= '9' ? *p - '0' : 0);
    return v;
}

// The two texts of a line being built, each kept within its 255 bytes.
struct LineText {
    char* out;
    int length = 0;
    void put(char c) {
        if (length < 255) out[length++] = c;
        out[length] = '\0';
    }
};

} // namespace

void parse_message_text(const char* text, uint32_t colour, MessageText* out) {
    MessageText& m = *out;
    m = MessageText{};
    MessageLine& line = m.line;
    line.colour = colour;
    LineText display{line.display_text};
    LineText full{line.full_text};
    KeywordSpot* open_spot = nullptr;
    int open_start = 0;

    const char* p = text ? text : "";
    while (*p && *p != '"' && !(p[0] == '/' && p[1] == '/')) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // A two-byte character goes over whole, so its second byte is not tested as a quote, a
        // slash or a code. A lead byte right before the NUL is copied alone further down, which
        // keeps p from stepping past the end.
        if (c >= 0x81 && p[1]) {
            display.put(p[0]);
            display.put(p[1]);
            full.put(p[0]);
            full.put(p[1]);
            p += 2;
            continue;
        }
        if (c != '%') {
            display.put(*p);
            full.put(*p);
            ++p;
            continue;
        }
        const char code = p[1];
        if (code == 'C') {
            p += 2;
            int d[4];
            for (int& v : d) {
                v = *p ? hex_digit(*p) : 0;
                if (*p) ++p;
            }
            // Multiplying by 0x11 doubles a hex digit, so F80F gives 0xFFFF8800. Digits missing at
            // the end of the text count as 0.
            line.colour = static_cast<uint32_t>(d[3]) * 0x11000000u +
                          static_cast<uint32_t>(d[0]) * 0x110000u +
                          static_cast<uint32_t>(d[1]) * 0x1100u + static_cast<uint32_t>(d[2]) * 0x11u;
            m.colour_set = 1;
        } else if (code == 'F' && (p[2] == 'E' || p[2] == 'S')) {
            if (p[2] == 'E') m.no_reveal = 1;
            p += 3;
        } else if (code == 'K') {
            line.key_wait = 1;
            p += 2;
        } else if (code == 'L' && (p[2] == 'C' || p[2] == 'R')) {
            line.alignment = p[2] == 'C' ? 'c' : 'r';
            p += 3;
        } else if (code == 'N') {
            line.new_row = 1;
            ++m.new_rows;
            p += 2;
        } else if (code == 'O' || code == 'P') {
            m.page_end = 1;
            p += 2;
        } else if (code == 'V' || code == 'p') {
            p += 2;
        } else if (code == 'T' && p[2] == 'S') {
            p += 3;
            const int tip = digits(p, 3);
            line.spots.emplace_back();
            open_spot = &line.spots.back();
            open_spot->tip_number = static_cast<int16_t>(tip);
            open_spot->column = display.length;
            open_spot->colour =
                tip >= 0 && tip < TIPS_COUNT && tips_opened[tip] ? KEYWORD_VISITED : KEYWORD_NEW;
            open_start = display.length;
        } else if (code == 'T' && p[2] == 'E') {
            p += 3;
            if (open_spot) {
                // The keyword is taken out of display_text before it is blanked there.
                // "ab%TS005cd%TEe" leaves "ab  e" and "abcde", with a spot at column 2 holding
                // "cd". An end code with no open keyword is dropped.
                int n = display.length - open_start;
                if (n > static_cast<int>(sizeof(open_spot->text)) - 1)
                    n = static_cast<int>(sizeof(open_spot->text)) - 1;
                std::memcpy(open_spot->text, line.display_text + open_start, static_cast<size_t>(n));
                open_spot->text[n] = '\0';
                for (int i = open_start; i < display.length; ++i)
                    line.display_text[i] = ' ';
                open_spot = nullptr;
            }
        } else if (code == 'T') {
            // Reached only after %TS and %TE have been ruled out. Several waits add up; %T30 adds
            // 500 ms.
            p += 2;
            const int frames = digits(p, 2);
            m.wait_ms += script_ms(frames);
            m.waits = 1;
        } else if (code == 'X') {
            p += 2;
            const int n = digits(p, 3);
            // Rounds up to whole steps of 32, then up to an odd count: 32 gives 1 space, 100 gives
            // 4 and so 5, and 0 still gives 1.
            int count = n / 32 + (n % 32 != 0 ? 1 : 0);
            if (count % 2 == 0) ++count;
            for (int i = 0; i < count; ++i) {
                display.put(' ');
                full.put(' ');
            }
        } else {
            // An unknown code is ordinary text: only the % is copied here, and what follows is
            // read afresh.
            display.put(*p);
            full.put(*p);
            ++p;
        }
    }
    // A keyword left open at the end of the text has no end: it is not a keyword.
    if (open_spot) line.spots.pop_back();

    // The speaker name: everything before the opening bracket.
    for (int i = 0; i + 1 < display.length; i += 2) {
        // Only even offsets are looked at, so the bracket is found when an even number of bytes
        // stands before it. It stays as the first character of the text.
        if (static_cast<unsigned char>(line.display_text[i]) == 0xA1 &&
            static_cast<unsigned char>(line.display_text[i + 1]) == 0x75) {
            const int n = i < static_cast<int>(sizeof(line.name)) - 1
                              ? i
                              : static_cast<int>(sizeof(line.name)) - 1;
            std::memcpy(line.name, line.display_text, static_cast<size_t>(n));
            line.name[n] = '\0';
            std::memmove(line.display_text, line.display_text + i,
                         static_cast<size_t>(display.length - i + 1));
            const int full_cut = i < full.length ? i : full.length;
            std::memmove(line.full_text, line.full_text + full_cut,
                         static_cast<size_t>(full.length - full_cut + 1));
            for (KeywordSpot& spot : line.spots)
                spot.column = spot.column >= i ? spot.column - i : 0;
            break;
        }
    }
    // A centred line's keywords are placed by their own length alone.
    for (KeywordSpot& spot : line.spots) {
        // Copied only now, because an alignment code may come after the keyword it applies to.
        spot.alignment = line.alignment;
        if (line.alignment == 'c') spot.column = 0;
    }
}
