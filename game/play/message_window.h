// The message window: MES lines with their speaker names, colours, keywords and control
// codes, the window's opening and closing, the character-by-character reveal, the
// SYS_WIND caption, full-screen text and the message log entries. The frame (frame.h)
// draws the window as one of its steps.
#pragma once

#include <cstdint>

#include "game/play/play_records.h"
#include "game/script/message_text.h"

// The window's pictures and fonts (frames, fill, special glyphs, cursor parts, row marker,
// the four fonts): loaded once at start-up, freed at shut-down.
void load_window_assets();
void free_window_assets();

// Executor of MES: makes one message line from the text; returns the stepping flag (0 when the
// line ends with %K and the script waits for a click).
int show_message(PlayScreen& ps, const char* text);
// Executor of SYS_WIND: the centred caption for a 2000 ms wait; returns 1.
int show_caption(PlayScreen& ps, const char* text);
// The log entries of one message line (or of the chosen choice while a choice is shown).
void append_log(PlayScreen& ps, const char* name, const char* text);

// The message step of the frame: the window opening or closing, the lines, the reveal.
void draw_message_step(PlayScreen& ps);

// Keyword selection among the keyword spots of the message.
void select_previous_keyword(PlayScreen& ps);
void select_next_keyword(PlayScreen& ps);
// The spot under the mouse becomes the selected keyword and keyword mode goes on.
// 1 when a spot was hit.
int keyword_pointing(PlayScreen& ps);

// Geometry the drawing relies on.
int name_plate_width(const char* name);
constexpr int ROW_BYTES = 50;             // bytes a window row holds
constexpr int FULL_SCREEN_ROW_BYTES = 52; // bytes a full-screen text row holds
constexpr uint32_t LOG_READ_COLOUR = 0x7F7F7F;
constexpr int32_t CAPTION_MS = 2000;
