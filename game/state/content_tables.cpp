// Lookups over the content tables and the marks kept beside them.
#include "game/state/content_tables.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_file.h"

uint8_t title_seen_marks[TITLE_COUNT];
int32_t message_counts[TITLE_COUNT];
uint8_t picture_seen_marks[PICTURE_COUNT];
uint8_t music_heard_marks[MUSIC_COUNT];
uint8_t album_unlocked_marks[ALBUM_COUNT];
uint8_t album_viewed_marks[ALBUM_VIEWED_COUNT];
uint8_t chosen_marks[CHOICE_COUNT];
uint8_t read_table[READ_TABLE_SIZE];

namespace {

// Row of `name` among `rows` fixed-width rows, or -1.
template <int W> int find_row(const char (*table)[W], int rows, const char* name) {
    // Null is accepted here, so the lookups built on this return "not found" for it. strncmp never
    // reads past a row's W bytes; the length test then rejects a name too long to fit a row with
    // its NUL.
    if (!name) return -1;
    for (int i = 0; i < rows; i++)
        if (std::strncmp(table[i], name, W) == 0 && std::strlen(name) < static_cast<size_t>(W))
            return i;
    return -1;
}

// Shared by the picture and music marks: every row with the name gets the value, and the
// result is the mark of the first such row (0 when there is none).
template <int W>
int mark_by_name(const char (*table)[W], uint8_t* marks, int rows, const char* name, int set,
                 int value) {
    int first = find_row(table, rows, name);
    if (first < 0) return 0;
    if (set) {
        // Starting at the first match is enough, since no earlier row holds the name. The scan
        // goes on to the end because a name may fill several rows, and their marks must agree.
        for (int i = first; i < rows; i++)
            if (std::strcmp(table[i], name) == 0) marks[i] = static_cast<uint8_t>(value);
    }
    // Read after the store, so a setting call returns the new mark, cut to 8 bits.
    return marks[first];
}

} // namespace

int title_index_of(const char* name) {
    int row = find_row(title_names, TITLE_COUNT, name); // the sentinel is never a result
    return row;
}

int script_index_of(const char* name) {
    return find_row(script_names, SCRIPT_NAME_COUNT, name);
}

int picture_seen(const char* name, int set, int value) {
    return mark_by_name(picture_register, picture_seen_marks, PICTURE_COUNT, name, set, value);
}

int music_heard(const char* name, int set, int value) {
    return mark_by_name(music_register, music_heard_marks, MUSIC_COUNT, name, set, value);
}

void mark_chosen(int start_row, const char* text, const char* label) {
    if (start_row < 0 || start_row >= CHOICE_COUNT || !text || !label) return;
    // Text and label must match in the same row, so a choice text that occurs more than once is
    // told apart by its label. Only the first such row is marked.
    for (int i = start_row; i < CHOICE_COUNT; i++) {
        if (std::strncmp(choice_texts[i], text, CHOICE_TEXT_WIDTH) == 0 &&
            std::strncmp(choice_ids[i], label, CHOICE_ID_WIDTH) == 0 &&
            std::strlen(text) < CHOICE_TEXT_WIDTH && std::strlen(label) < CHOICE_ID_WIDTH) {
            chosen_marks[i] = 1;
            return;
        }
    }
}

int is_chosen(int start_row, const char* text) {
    if (start_row < 0 || start_row >= CHOICE_COUNT || !text) return 0;
    int row = find_row(choice_texts + start_row, CHOICE_COUNT - start_row, text);
    // find_row counts from the shifted table, so start_row is added back: a start of 100 and a hit
    // at 3 read mark 103.
    return row < 0 ? 0 : chosen_marks[start_row + row];
}

void update_album_unlocks() {
    for (int e = 0; e < ALBUM_COUNT; e++) {
        // Cleared first, so the result depends on the picture marks alone and an old unlock does
        // not linger.
        album_unlocked_marks[e] = 0;
        for (int s = 2; s < ALBUM_SLOTS && std::strcmp(album_table[e][s], "NULL") != 0; s++) {
            // With set at 0 this only reads the mark. One seen picture unlocks the entry, so the
            // scan can stop there.
            if (picture_seen(album_table[e][s], 0, 0)) {
                album_unlocked_marks[e] = 1;
                break;
            }
        }
    }
}

int album_thumbnail_of(int entry) {
    static const int first_image[ALBUM_COUNT / ALBUM_PAGE_CELLS] = {0, 20, 37, 57, 65, 81};
    if (entry < 0 || entry >= ALBUM_COUNT) return -1;
    // Entry 45 is cell 5 of page 2, so its image is 37 + 5 = 42. Page starts are not 20 apart
    // throughout (page 1 has 37 - 20 = 17 images), hence the table; it must change whenever the
    // thumbnail set does.
    return first_image[entry / ALBUM_PAGE_CELLS] + entry % ALBUM_PAGE_CELLS;
}

uint8_t* read_mark(int title_index, int line) {
    if (title_index < 0 || title_index >= TITLE_COUNT) return nullptr;
    if (line < 0 || line >= READ_BLOCK_SIZE) return nullptr;
    return &read_table[title_index * READ_BLOCK_SIZE + line];
}

int read_count(int title_index) {
    if (title_index < 0 || title_index >= TITLE_COUNT) return 0;
    int n = 0;
    const uint8_t* block = &read_table[title_index * READ_BLOCK_SIZE];
    for (int i = 0; i < READ_BLOCK_SIZE; i++)
        if (block[i]) n++;
    return n;
}

int tint_group_of(const char* name) {
    if (!name || std::strcmp(name, "-1") == 0) return -1;
    int group = 0;
    for (int i = 0; i < TINT_COUNT; i++) {
        // A divider row only raises the group number and is never compared with the name. Names
        // above the first divider are in group 0, those between the first and second in group 1.
        if (std::strcmp(tint_table[i], "-1") == 0)
            group++;
        else if (std::strncmp(tint_table[i], name, TINT_WIDTH) == 0 &&
                 std::strlen(name) < TINT_WIDTH)
            return group;
    }
    return -1;
}

// The unlocked marks can be zeroed directly: with no picture seen, update_album_unlocks would give
// the same zeros.
void clear_content_marks() {
    std::memset(title_seen_marks, 0, sizeof title_seen_marks);
    std::memset(message_counts, 0, sizeof message_counts);
    std::memset(picture_seen_marks, 0, sizeof picture_seen_marks);
    std::memset(music_heard_marks, 0, sizeof music_heard_marks);
    std::memset(album_unlocked_marks, 0, sizeof album_unlocked_marks);
    std::memset(album_viewed_marks, 0, sizeof album_viewed_marks);
    std::memset(chosen_marks, 0, sizeof chosen_marks);
    std::memset(read_table, 0, sizeof read_table);
}
