// Slot files: the save menu's "save\\%d.sav" and the quick saves' "save\\%d.qsv", N = 1-99.
// Both hold the same layout:
//   0      5062    the save record
//   5062   14      BMP file header ("BM", file size = 54 + image size, 0, 0, offset 54)
//   5076   40      BMP information header (40, width, height > 0: bottom-up, 1 plane,
//                  bit count, compression 0, image size, 0, 0, 0, 0)
//   5116   ...     the thumbnail's pixel rows, bottom row first, rows padded to 4 bytes
// The BMP part from offset 5062 is a valid bitmap file on its own. The thumbnail is
// written 200 x 150 x 32 (125 116 bytes in all); the reader accepts other sizes the
// surfaces hold, and skips the 1024-byte palette of an 8-bit bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "a_lib/a_graph.h"
#include "game/state/save_record.h"

constexpr int SLOT_COUNT = 99;
constexpr int BMP_FILE_HEADER_SIZE = 14;
constexpr int BMP_INFO_HEADER_SIZE = 40;
constexpr int SLOT_HEADERS_END = SAVE_RECORD_SIZE + BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE;
constexpr int THUMBNAIL_WIDTH = 200;
constexpr int THUMBNAIL_HEIGHT = 150;
constexpr int THUMBNAIL_BITS = 32;
constexpr int BMP_PALETTE_SIZE = 1024; // 8-bit bitmaps only
constexpr int SLOT_FILE_SIZE = SLOT_HEADERS_END + THUMBNAIL_WIDTH * 4 * THUMBNAIL_HEIGHT;
static_assert(SLOT_FILE_SIZE == 125116);
// The largest thumbnail the reader takes: a thumbnail larger than the screen is no
// thumbnail, and a slot menu holds 99 of them.
constexpr int THUMBNAIL_MAX_WIDTH = 800;
constexpr int THUMBNAIL_MAX_HEIGHT = 600;
// The most bytes of a file the reader looks at (the largest thumbnail with a palette).
constexpr int SLOT_FILE_MOST_BYTES =
    SLOT_HEADERS_END + BMP_PALETTE_SIZE + THUMBNAIL_MAX_WIDTH * 4 * THUMBNAIL_MAX_HEIGHT;

// One row of a slot menu: the record of a slot file and its thumbnail, rows top to bottom.
// Empty (no saved game) when the record's background path is empty.
struct SlotEntry {
    SaveRecord record;
    Surface thumbnail;
};

enum SlotReadResult {
    SLOT_READ = 0, // record and thumbnail taken
    SLOT_MISSING,  // no such plain file
    SLOT_CANNOT_OPEN,
    SLOT_SHORT_RECORD,  // the file ends inside the record
    SLOT_SHORT_HEADERS, // the file ends inside the BMP headers
    SLOT_NOT_BITMAP,    // a BMP part without "BM" or with another information header size
    SLOT_BAD_SIZE,      // width or height not 1 ... the largest thumbnail
    SLOT_BAD_DEPTH,     // a bit count other than 8, 16, 24 or 32
    SLOT_NO_MEMORY,
};

// What the reader found, for the tool's check and dump.
struct SlotReadReport {
    SlotReadResult result = SLOT_MISSING;
    int file_size = 0;
    int width = 0, height = 0, bits = 0;
    int pixel_bytes = 0;      // row pitch x height
    int pixel_bytes_read = 0; // fewer when the file is cut inside the pixel rows
};

const char* slot_read_result_text(SlotReadResult result);

// Fills the entry from the bytes of a slot file. A file that does not hold the whole
// record and both headers, or whose thumbnail the surfaces cannot hold, leaves the entry
// empty (background path "", no thumbnail). Pixel rows cut short are read as far as they
// go, the rest of the thumbnail black. 1 when the entry was filled.
int read_slot_bytes(const uint8_t* data, int size, SlotEntry* entry, SlotReadReport* report);
// The same from a file through the file layer; a missing or unopenable file is an empty
// slot too.
int read_slot_file(const char* path, SlotEntry* entry, SlotReadReport* report = nullptr);

// The bytes of a slot file holding the record and the thumbnail (any size and depth; an
// 8-bit thumbnail gets a grey palette).
void encode_slot_file(const SaveRecord& record, const Surface& thumbnail,
                      std::vector<uint8_t>* out);

// Sets the current save record's save time and writes it with the thumbnail to `path`,
// atomically: an existing file is either replaced whole or left as it was. `flags` as for
// write_file_atomic (ATOMIC_MAKE_FOLDERS, ATOMIC_NO_REPLACE). On failure the record's save
// time is left as it was. Traced as "save PATH". 1 on success.
int write_save_file(const char* path, const Surface& thumbnail, int flags);

// The save menu's writer: "save\\%d.sav" for the record's slot number (set by the caller),
// making the folder "save" when it is missing. 1 on success.
int write_slot_file(const Surface& thumbnail);

// The quick-save series: the lowest N in 1-99 with no "save\\%d.qsv", or 0 when all exist.
int next_quick_save_number();
// Writes the current save record to the next quick-save file with its number as the slot
// number. A plain create: a missing "save" folder is not made, an existing file is never
// replaced, and with all 99 in use nothing is written. The number written, or 0.
int write_quick_save_file(const Surface& thumbnail);
// Deletes every existing "save\\%d.qsv", N = 1-99.
void delete_quick_saves();

// A load menu's choice: the entry's record into the load buffer. Traced as "load PATH".
void take_into_load_buffer(const SlotEntry& entry, const char* path);
// The quick-load menu's choice: the same, then the whole quick-save series is deleted (a
// game loaded at a choice writes its quick save number 1 again).
void take_quick_save_into_load_buffer(const SlotEntry& entry, const char* path);

// "save\\%d.sav" / "save\\%d.qsv" for slot n.
void slot_file_path(int n, char* out, int size);
void quick_save_path(int n, char* out, int size);
