// The built-in content tables (compiled into the program from content/tables by
// `gamedata tables`) and the seen, heard, unlocked, chosen and read marks kept beside them.
//
// Every name row is a NUL-terminated Big5 byte string in a fixed-width row; lookups are
// linear scans from the first row with exact, case-sensitive comparison. The marks are
// process-wide and persist through the system data file (system_data.h).
#pragma once

#include <cstdint>

// Row counts and widths: the system data file and the save slots rely on every one.
constexpr int SCRIPT_NAME_COUNT = 155;
constexpr int SCRIPT_NAME_WIDTH = 32;
constexpr int TITLE_COUNT = 154; // without the sentinel row TITLE_MAX
constexpr int TITLE_WIDTH = 16;
constexpr int CHAPTER_TITLE_WIDTH = 128; // two 64-byte halves: episode, subtitle
constexpr int CHAPTER_TITLE_HALF = 64;
constexpr int PICTURE_COUNT = 636;
constexpr int PICTURE_NAME_WIDTH = 64;
constexpr int MUSIC_COUNT = 37; // BGM01 ... BGM37
constexpr int MUSIC_NAME_WIDTH = 64;
constexpr int ALBUM_COUNT = 120;
constexpr int ALBUM_SLOTS = 14; // 0 flag, 1 name, 2..11 pictures ended by "NULL", 12..13 captions
constexpr int ALBUM_SLOT_WIDTH = 64;
constexpr int ALBUM_VIEWED_COUNT = 121; // one per entry, then one kept by the extras screens
constexpr int CHOICE_COUNT = 277;
constexpr int CHOICE_ID_WIDTH = 32;
constexpr int CHOICE_TEXT_WIDTH = 64;
constexpr int READ_BLOCK_SIZE = 2000;                          // read marks of one title
constexpr int READ_TABLE_SIZE = TITLE_COUNT * READ_BLOCK_SIZE; // 308 000
constexpr int MUSIC_TITLE_COUNT = 39; // row k = piece k (1 ... 38); row 0 unused
constexpr int MUSIC_TITLE_WIDTH = 64;
constexpr int MUSIC_ROOM_COUNT = 35;
constexpr int MUSIC_ROOM_FIELDS =
    8; // name, no-loop name, minutes, seconds, number, title, role, credit
constexpr int MUSIC_ROOM_FIELD_WIDTH = 64;
constexpr int TINT_COUNT = 273; // background names, groups divided by rows reading "-1"
constexpr int TINT_WIDTH = 64;
constexpr int ENDING_COUNT = 33; // rows 0-17 the first route, 18-32 the second
constexpr int ENDING_FLAG_WIDTH = 32;
constexpr int ENDING_NAME_WIDTH = 64;
constexpr int SHORTCUT_COUNT = 30;
constexpr int SHORTCUT_FIELDS = 4; // name, caption lines 1-3
constexpr int SHORTCUT_FIELD_WIDTH = 64;
constexpr int OPTION_TEXT_COUNT = 35; // pairs: heading text, description ("%N" breaks lines)
constexpr int OPTION_TEXT_WIDTH = 256;
constexpr int SUMMARY_LABEL_COUNT = 8;
constexpr int SUMMARY_LABEL_WIDTH = 64;

static_assert(READ_TABLE_SIZE == 308000);

// The constant tables (generated file).
extern const char script_names[SCRIPT_NAME_COUNT][SCRIPT_NAME_WIDTH];
extern const char title_names[TITLE_COUNT + 1][TITLE_WIDTH]; // last row "TITLE_MAX"
extern const char chapter_titles[TITLE_COUNT][CHAPTER_TITLE_WIDTH];
extern const char picture_register[PICTURE_COUNT][PICTURE_NAME_WIDTH];
extern const char music_register[MUSIC_COUNT][MUSIC_NAME_WIDTH];
extern const char album_table[ALBUM_COUNT][ALBUM_SLOTS][ALBUM_SLOT_WIDTH];
extern const char choice_ids[CHOICE_COUNT][CHOICE_ID_WIDTH];
extern const char choice_texts[CHOICE_COUNT][CHOICE_TEXT_WIDTH];
extern const int32_t choice_start_rows[TITLE_COUNT];
extern const int choice_real_rows; // rows taken from the scripts; the rest are empty
extern const char music_titles[MUSIC_TITLE_COUNT][MUSIC_TITLE_WIDTH];
extern const char music_room_table[MUSIC_ROOM_COUNT][MUSIC_ROOM_FIELDS][MUSIC_ROOM_FIELD_WIDTH];
extern const char tint_table[TINT_COUNT][TINT_WIDTH];
extern const char ending_flags[ENDING_COUNT][ENDING_FLAG_WIDTH];
extern const char ending_names[ENDING_COUNT][ENDING_NAME_WIDTH];
extern const char shortcut_table[SHORTCUT_COUNT][SHORTCUT_FIELDS][SHORTCUT_FIELD_WIDTH];
extern const char option_texts[OPTION_TEXT_COUNT][2][OPTION_TEXT_WIDTH];
extern const char summary_labels[SUMMARY_LABEL_COUNT][SUMMARY_LABEL_WIDTH];

// The marks (loaded from and saved to the system data file).
extern uint8_t title_seen_marks[TITLE_COUNT];
extern int32_t message_counts[TITLE_COUNT]; // MES lines per title (count_messages, script)
extern uint8_t picture_seen_marks[PICTURE_COUNT];
extern uint8_t music_heard_marks[MUSIC_COUNT];
extern uint8_t album_unlocked_marks[ALBUM_COUNT]; // derived: recomputed after every load
extern uint8_t album_viewed_marks[ALBUM_VIEWED_COUNT];
extern uint8_t chosen_marks[CHOICE_COUNT];
extern uint8_t read_table[READ_TABLE_SIZE];

// Row 0 ... 153 of the titles table, or -1 for a name in no row (the sentinel included).
int title_index_of(const char* name);
// Row 0 ... 154 of the script-name table, or -1.
int script_index_of(const char* name);

// The picture-seen mark of the name; with set != 0 the value is stored in every row with
// that name first. A name in no row is unseen (0) and nothing is stored.
int picture_seen(const char* name, int set, int value);
// The same over the music register.
int music_heard(const char* name, int set, int value);

// From start_row on, the first row whose text is `text` and whose identifier is `label`
// is marked chosen. Nothing happens for a start row outside 0 ... 276.
void mark_chosen(int start_row, const char* text, const char* label);
// The chosen mark of the first row from start_row on whose text is `text`; 0 when no row
// matches or the start row is outside 0 ... 276.
int is_chosen(int start_row, const char* text);

// Recomputes every album-unlocked mark from the picture-seen marks.
void update_album_unlocks();

// The image of album entry k in the thumbnail set "interface\\special\\album": cell k mod 20
// plus the first image of page k / 20 (0, 20, 37, 57, 65, 81: the thumbnails run over the
// entries that are not empty). -1 for an entry outside the table.
constexpr int ALBUM_PAGE_CELLS = 20;
constexpr int ALBUM_THUMBNAIL_COUNT = 96;
int album_thumbnail_of(int entry);


// The read mark of line `line` (counted from 0, continued across EXT_GOTO) of title
// `title_index`, or nullptr when either lies outside the table: lines past the 2000th of a
// title have no mark of their own.
uint8_t* read_mark(int title_index, int line);
// Non-zero read marks in the block of one title (0 for an index outside the table).
int read_count(int title_index);

// Tint group of a background name: the number of "-1" rows above it in the tint table,
// or -1 when the name is not listed.
int tint_group_of(const char* name);

// Zeroes every mark array and the message counts (first start, tests).
void clear_content_marks();
