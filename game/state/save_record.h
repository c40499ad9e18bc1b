// The save record: a fixed 5062-byte little-endian image of one play state, and the
// records of the play screen that it embeds whole. Each record here is a plain record with
// one field walk (save_record.cpp) that both the reader and the writer follow; the scene
// and play modules convert their live records to and from these.
//
// Texts are NUL-terminated Big5 in fixed fields. Every text member holds one byte more
// than its field, always NUL, so a field filled to the last byte still reads as a string;
// that byte is not part of the file.
#pragma once

#include <cstdint>

#include "a_lib/a_util.h"
#include "game/state/flag_store.h"

constexpr int SAVE_RECORD_SIZE = 5062;
constexpr int SAVE_TEXT_SIZE = 64; // background path, script path, names
constexpr int SAVE_CHOICE_ROWS = 4;
constexpr int SAVE_CHOICE_TEXT_SIZE = 128;
constexpr int SAVE_LAYER_COUNT = 3;
constexpr int SAVE_MESSAGE_LINES = 4;
constexpr int SAVE_SPOTS_PER_LINE = 3;
constexpr int SAVE_KEYWORD_SPOTS = SAVE_MESSAGE_LINES * SAVE_SPOTS_PER_LINE;

// The first 111 bytes of a scene layer (a character slot).
struct SavedLayer {
    int32_t x, y;
    int32_t target_x, target_y;
    int32_t display_width, display_height;
    int32_t target_width, target_height;
    int32_t x_correction;
    int16_t slot_number;
    int16_t frame;
    uint8_t visible;
    uint8_t scaled;
    uint8_t move_done;
    int32_t blink_timer;
    char name[SAVE_TEXT_SIZE + 1];
};

// The background draw step with its viewport and transition.
struct SavedBackgroundStep {
    int32_t kind; // always 3
    int32_t view_x, view_y, view_width, view_height;
    int32_t target_x, target_y, target_width, target_height;
    int32_t total_steps;
    int32_t current_step;
};

// One screen-effect slot.
struct SavedEffect {
    int32_t kind;
    int16_t level;
    uint8_t reserved[2];
    int16_t p[5];
    int16_t phase_x, phase_y;
    int16_t flag; // the sway's envelope, or the snowstorm's wind direction
    uint8_t active;
};

// The clock display.
struct SavedClock {
    int16_t hour, minute, counter;
    uint8_t on;
};

// The running quake and the play screen's quake-wait flag.
struct SavedQuake {
    int16_t shake[3];
    int16_t background_flag;
    int16_t width;
    int16_t velocity_step;
    int16_t vertical_amplitude;
    int16_t x_offset, y_offset;
    int16_t position;
    uint8_t reserved[6];
    int16_t remaining;
    uint8_t quake_wait;
};

// The first 659 bytes of a message line; a line whose display text is empty is unused.
struct SavedMessageLine {
    char name[SAVE_TEXT_SIZE + 1];
    char display_text[256 + 1];
    char full_text[256 + 1];
    char speaker[SAVE_TEXT_SIZE + 1];
    uint8_t reserved[8];
    int32_t row;
    uint32_t colour;
    uint8_t alignment;
    uint8_t key_wait;
    uint8_t new_row;
};

// One keyword spot; a spot whose tip number is -1 is unused.
struct SavedKeywordSpot {
    char text[32 + 1];
    int32_t column;
    uint32_t colour;
    int16_t tip;
    int32_t row;
    uint8_t alignment;
};

struct SaveRecord {
    int16_t slot_number;                      // 0: the N of the file, set by the writer
    char background_path[SAVE_TEXT_SIZE + 1]; // 2: empty = no saved game in the record
    char script_path[SAVE_TEXT_SIZE + 1];     // 66
    char music_name[SAVE_TEXT_SIZE + 1];      // 130
    char speaker_name[SAVE_TEXT_SIZE + 1];    // 194
    int16_t window_style;                     // 258
    int16_t month, day;                       // 260, 262
    int16_t choice_cursor;                    // 264
    int16_t choice_count;                     // 266
    int32_t choice_width;                     // 268
    uint16_t resume_line;                     // 272: lines to read again when loading
    int16_t layer_order[SAVE_LAYER_COUNT];    // 274: back to front
    int16_t last_flag_index;                  // 280
    int16_t last_flag_kind;                   // 282: FlagTable
    uint32_t filter_colour;                   // 284: overlay A, 0xAARRGGBB
    uint32_t fade_colour;                     // 288: overlay B
    int32_t music_volume;                     // 292 (the shortcut number after the shortcut menu)
    int32_t local_registers[LR_COUNT];        // 296: LR_ in row order, two words replaced
    int32_t local_flags[LF_COUNT];            // 504: LF_ in row order, two words replaced
    uint8_t filter_on;                        // 860
    uint8_t choice_shown;                     // 861
    uint8_t colour_overlay_on;                // 862
    uint8_t fade_in;                          // 863
    uint8_t fade_out;                         // 864
    uint8_t clear_message;                    // 865
    uint8_t music_playing;                    // 866
    uint8_t full_screen_text;                 // 867
    uint8_t save_point_set;                   // 868
    SavedEffect effects[2];                   // 869, 894
    SavedClock clock;                         // 919
    SavedQuake quake;                         // 926
    char choice_rows[SAVE_CHOICE_ROWS][SAVE_CHOICE_TEXT_SIZE + 1]; // 955
    SavedLayer layers[SAVE_LAYER_COUNT];                           // 1467: indexed by layer number
    SavedBackgroundStep background_step;                           // 1800
    SavedMessageLine message_lines[SAVE_MESSAGE_LINES];            // 1844
    SavedKeywordSpot keyword_spots[SAVE_KEYWORD_SPOTS];            // 4480: line k has 3k ... 3k + 2
    uint32_t play_time;                                            // 5044: seconds
    LocalTimeStamp save_time;                                      // 5048: set by the writer
};

// The sizes of the records in the file.
constexpr int SAVED_LAYER_SIZE = 111;
constexpr int SAVED_BACKGROUND_STEP_SIZE = 44;
constexpr int SAVED_EFFECT_SIZE = 25;
constexpr int SAVED_CLOCK_SIZE = 7;
constexpr int SAVED_QUAKE_SIZE = 29;
constexpr int SAVED_MESSAGE_LINE_SIZE = 659;
constexpr int SAVED_KEYWORD_SPOT_SIZE = 47;

// Each record from exactly its size in bytes, and back: T is SaveRecord or one of the
// embedded records above (instantiated for those only). Every byte of the file is some
// field (reserved bytes included), so encode(decode(bytes)) gives the bytes back.
template <class T> void decode_record(const uint8_t* data, T* record);
template <class T> void encode_record(const T& record, uint8_t* out);

// The two process-wide records, zero-filled at start-up: the record the state capture
// fills and the save writers store, and the record a load menu copies a slot into for the
// restore.
extern SaveRecord current_save_record;
extern SaveRecord load_buffer;

// ---------------------------------------------------------------------------------------
// The replaced words of the two flag blocks. The capture stores play-screen values in four
// words instead of the flags there; a restore copies both blocks back into the flag store
// unchanged, so after a load these flags hold those values.

constexpr int SAVED_LR_CHOICE_TABLE_CURSOR = 25; // LR_M02: the choice-table cursor
constexpr int SAVED_LR_MARKER = 51;              // LR_MAX: always SAVE_RECORD_MARKER
constexpr int32_t SAVE_RECORD_MARKER = 104;      // nothing refuses a record without it
constexpr int SAVED_LF_CONTINUED_SCRIPT = 14;    // LF_14: 1 after EXT_GOTO, 0 after TITLE_SET
constexpr int SAVED_LF_PREVIOUS_LINE_COUNT = 15; // LF_15: where EXT_GOTO left the last script
// Two registers the slot menus read from a stored record: the chapter and the route.
constexpr int SAVED_LR_MODE = 8;     // LR_MODE: the title index of the chapter
constexpr int SAVED_LR_CHAPTER = 42; // LR_CHAPTER: 0 the first route, else the second

// The play-screen values the capture puts into the replaced words.
struct SavedScriptLink {
    int16_t choice_table_cursor;
    int32_t continued_script; // 0 or 1
    int32_t previous_line_count;
};

// Capture: the last-lookup words and both flag blocks from the flag store, with the four
// words replaced.
void store_flag_blocks(SaveRecord* record, const SavedScriptLink& link);
// Restore: the last-lookup words and both blocks back into the flag store as stored.
void load_flag_blocks(const SaveRecord& record);
// The values of the replaced words (the cursor sign-extended from 16 bits).
SavedScriptLink saved_script_link(const SaveRecord& record);
