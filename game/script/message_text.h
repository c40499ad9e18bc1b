// The text of a MES line read once: what the message window shows and logs, with its
// control codes taken out and their effects named. The play screen's message window builds
// its lines from this, and the content checker reads the same text the same way.
//
// Codes: %Crgba colour, %FE (no reveal) and %FS, %K key wait, %LC / %LR alignment, %N new
// row, %O / %P page end, %V and %p (nothing), %TSnnn…%TE keyword of tip nnn (its text drawn
// over spaces), %Tnn wait of nn sixtieths, %Xnnn a gap of spaces. A quote or "//" ends the
// text. Everything before the opening bracket 「 is the speaker's name.
#pragma once

#include <cstdint>
#include <list>

// One keyword of a message (a %TS ... %TE span).
struct KeywordSpot {
    char text[32] = {};
    int32_t column = 0;
    uint32_t colour = 0x3F3FFF;
    int16_t tip_number = -1;
    int32_t row = 0;
    char alignment = 'l';
    int32_t drawn_column = 0; // play screen: its column on the drawn row (for pointing)
};

// One MES line in the message window.
struct MessageLine {
    char name[64] = {};
    char display_text[256] = {};
    char full_text[256] = {};
    char speaker[64] = {};
    int32_t row = 1;
    uint32_t colour = 0x00FFFFFF;
    char alignment = 'l';
    uint8_t key_wait = 0;
    uint8_t new_row = 0;
    uint8_t reveal_pending = 0;
    // The line's keywords. The play screen's keyword-spots list points at these, so a
    // spot stays where it is for as long as its line exists.
    std::list<KeywordSpot> spots;
};

constexpr uint32_t KEYWORD_NEW = 0x3F3FFF;
constexpr uint32_t KEYWORD_VISITED = 0xAAAAD2;

struct MessageText {
    // name, display_text (keywords as spaces), full_text (keywords in), colour, alignment,
    // key_wait, new_row and the keyword spots; the row is the caller's.
    MessageLine line;
    int new_rows = 0;        // %N codes: rows the next line moves down
    uint8_t colour_set = 0;  // a %C code: line.colour is the colour from now on
    uint8_t page_end = 0;    // %O or %P: the next message clears the window
    uint8_t no_reveal = 0;   // %FE: shown at once
    uint8_t waits = 0;       // at least one %T code
    int32_t wait_ms = 0;     // what the %T codes add to the wait
};

// Reads a message's text; colour is the window's text colour before it. A keyword's colour
// says whether its tip was opened already.
void parse_message_text(const char* text, uint32_t colour, MessageText* out);
