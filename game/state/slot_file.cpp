// Slot files: the save record followed by a stand-alone bitmap of the thumbnail. The one
// reader and the one writer of the layout, for the game's menus, the quick save, the tool
// and the fuzz target.
#include "game/state/slot_file.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "game/state/field_codec.h"
#include "platform/platform.h"

namespace {

// The two BMP headers, file header then information header.
struct BmpHeaders {
    uint8_t magic[2];   // "BM"
    uint32_t file_size; // of the BMP part alone
    uint16_t reserved1, reserved2;
    uint32_t pixel_offset; // from the start of the BMP part
    uint32_t info_size;    // 40
    int32_t width;
    int32_t height; // > 0: rows bottom-up
    uint16_t planes;
    uint16_t bits;
    uint32_t compression;
    uint32_t image_size; // row pitch x height
    int32_t x_resolution, y_resolution;
    uint32_t colours_used, colours_important;
};

// The one field list serves decode_fields, encode_fields and walked_size, so a change here alters
// reading, writing and the size check together. BmpHeaders cannot be copied as a block: with usual
// alignment file_size sits at offset 4 in memory but at offset 2 in the file.
template <class IO> constexpr void walk_fields(IO& io, BmpHeaders& h) {
    io.bytes(h.magic, 2);        // 0
    io.u32(h.file_size);         // 2
    io.u16(h.reserved1);         // 6
    io.u16(h.reserved2);         // 8
    io.u32(h.pixel_offset);      // 10
    io.u32(h.info_size);         // 14
    io.i32(h.width);             // 18
    io.i32(h.height);            // 22
    io.u16(h.planes);            // 26
    io.u16(h.bits);              // 28
    io.u32(h.compression);       // 30
    io.u32(h.image_size);        // 34
    io.i32(h.x_resolution);      // 38
    io.i32(h.y_resolution);      // 42
    io.u32(h.colours_used);      // 46
    io.u32(h.colours_important); // 50
}
// 14 + 40 = 54 bytes. A field added, dropped or given another width stops the build here instead
// of shifting what follows.
static_assert(walked_size<BmpHeaders>() == BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE);

// A zeroed record has an empty background path, which is what marks a slot as empty. Both readers
// call this before their first check, so an early return cannot leave the previous slot's data in
// the entry.
void make_empty(SlotEntry* entry) {
    std::memset(&entry->record, 0, sizeof entry->record);
    entry->thumbnail.Destroy();
}

// The reader's exits go through here, so the return value and the report agree: 1 for SLOT_READ, 0
// for the rest. The report may be null.
int finish(SlotReadReport* report, const SlotReadReport& found) {
    if (report) *report = found;
    return found.result == SLOT_READ;
}

} // namespace

const char* slot_read_result_text(SlotReadResult result) {
    switch (result) {
    case SLOT_READ:
        return "a readable slot file";
    case SLOT_MISSING:
        return "no such file";
    case SLOT_CANNOT_OPEN:
        return "the file cannot be opened";
    case SLOT_SHORT_RECORD:
        return "the file ends inside the save record";
    case SLOT_SHORT_HEADERS:
        return "the file ends inside the bitmap headers";
    case SLOT_NOT_BITMAP:
        return "the thumbnail is not a bitmap (no \"BM\" or no 40-byte header)";
    case SLOT_BAD_SIZE:
        return "the thumbnail's width or height is out of range";
    case SLOT_BAD_DEPTH:
        return "the thumbnail's bit count is not 8, 16, 24 or 32";
    case SLOT_NO_MEMORY:
        return "no memory for the thumbnail";
    }
    // Reached only for a value outside the enumeration. Without a default case, a compiler can
    // warn when a new result has no text.
    return "?";
}

// The checks run from the file's length over the header values to the allocation, and each failure
// returns with its own result. The record is decoded last, so it stays zeroed on every failure.
int read_slot_bytes(const uint8_t* data, int size, SlotEntry* entry, SlotReadReport* report) {
    SlotReadReport found;
    found.file_size = size;
    make_empty(entry);
    // Null data counts as a short record, which also covers the empty buffer read_slot_file passes
    // for an empty file.
    if (!data || size < SAVE_RECORD_SIZE) {
        found.result = SLOT_SHORT_RECORD;
        return finish(report, found);
    }
    // A file of exactly 5116 bytes passes: it has the record and both headers but no pixels, and
    // gives a black thumbnail.
    if (size < SLOT_HEADERS_END) {
        found.result = SLOT_SHORT_HEADERS;
        return finish(report, found);
    }
    BmpHeaders h;
    decode_fields(data + SAVE_RECORD_SIZE, &h);
    // Reported before the checks, so that a refused thumbnail still shows the values it was
    // refused for.
    found.width = h.width;
    found.height = h.height;
    found.bits = h.bits;
    if (h.magic[0] != 'B' || h.magic[1] != 'M' || h.info_size != BMP_INFO_HEADER_SIZE) {
        found.result = SLOT_NOT_BITMAP;
        return finish(report, found);
    }
    // These limits come before Create and bound the arithmetic below: at most 800 x 4 x 600 = 1
    // 920 000 pixel bytes. A negative height, which in a BMP means rows from the top down, is
    // refused too, so the row flip below holds.
    if (h.width < 1 || h.width > THUMBNAIL_MAX_WIDTH || h.height < 1 ||
        h.height > THUMBNAIL_MAX_HEIGHT) {
        found.result = SLOT_BAD_SIZE;
        return finish(report, found);
    }
    if (h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) {
        found.result = SLOT_BAD_DEPTH;
        return finish(report, found);
    }
    Surface& thumb = entry->thumbnail;
    if (!thumb.Create(h.width, h.height, h.bits)) {
        found.result = SLOT_NO_MEMORY;
        return finish(report, found);
    }
    // Must come before the copy: rows the file does not reach keep this black.
    thumb.Clear();
    // The pixel rows follow the headers (and an 8-bit palette) directly; the header's pixel
    // offset is not used. Rows are stored bottom-up: file row i is thumbnail row h - 1 - i.
    int pos = SLOT_HEADERS_END + (h.bits == 8 ? BMP_PALETTE_SIZE : 0);
    found.pixel_bytes = thumb.pitch * thumb.height;
    // The test on pos also covers an 8-bit file that ends inside its palette, where pos starts
    // beyond size and nothing is copied.
    for (int i = 0; i < thumb.height && pos < size; i++) {
        // The last row may be partial. For a 200 x 150 x 32 thumbnail in a file cut at 6000 bytes,
        // file row 0 copies 800 bytes to row 149 (pos 5916), file row 1 copies the last 84 to row
        // 148, and pixel_bytes_read ends at 884 of 120 000.
        int n = size - pos < thumb.pitch ? size - pos : thumb.pitch;
        std::memcpy(thumb.rows[thumb.height - 1 - i], data + pos, n);
        pos += n;
        found.pixel_bytes_read += n;
    }
    decode_record(data, &entry->record);
    // Pixel rows cut short still count as read; only pixel_bytes_read below pixel_bytes tells.
    found.result = SLOT_READ;
    return finish(report, found);
}

int read_slot_file(const char* path, SlotEntry* entry, SlotReadReport* report) {
    SlotReadReport found;
    // Needed here as well, because a missing or unopenable file returns before read_slot_bytes is
    // called.
    make_empty(entry);
    if (!file_exists(path)) {
        found.result = SLOT_MISSING;
        return finish(report, found);
    }
    FileHandle f;
    if (!f.OpenRO(path)) {
        found.result = SLOT_CANNOT_OPEN;
        return finish(report, found);
    }
    // Never more than the largest slot file the reader takes, whatever the file's size.
    const int file_size = f.Size();
    const int size = file_size > SLOT_FILE_MOST_BYTES ? SLOT_FILE_MOST_BYTES : file_size;
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    // An empty file, or a read that gives nothing, goes on with got at 0 or below and ends as
    // SLOT_SHORT_RECORD.
    int got = size > 0 ? f.Read(bytes.data(), size) : 0;
    f.Close();
    int ok = read_slot_bytes(bytes.data(), got, entry, &found);
    // read_slot_bytes has put the number of bytes read here; the report gets the file's real size,
    // which can be above the reading limit.
    found.file_size = file_size;
    if (report) *report = found;
    return ok;
}

void encode_slot_file(const SaveRecord& record, const Surface& thumbnail,
                      std::vector<uint8_t>* out) {
    const int palette = thumbnail.bits == 8 ? BMP_PALETTE_SIZE : 0;
    const int pitch = surface_pitch(thumbnail.width, thumbnail.bits);
    const int image_size = pitch * thumbnail.height;
    const int bmp_start = SAVE_RECORD_SIZE;
    const int bmp_headers = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE;
    // The assign drops old contents and zeroes every byte, which the palette's fourth bytes rely
    // on. The pointer is taken afterwards, since the assign may move the storage.
    out->assign(static_cast<size_t>(SLOT_HEADERS_END + palette + image_size), 0);
    uint8_t* p = out->data();
    encode_record(record, p);

    BmpHeaders h{};
    h.magic[0] = 'B';
    h.magic[1] = 'M';
    // Both values count from the start of the BMP part, not of the slot file. For 200 x 150 x 32
    // they are 54 + 120 000 = 120 054 and 54.
    h.file_size = static_cast<uint32_t>(bmp_headers + palette + image_size);
    h.pixel_offset = static_cast<uint32_t>(bmp_headers + palette);
    h.info_size = BMP_INFO_HEADER_SIZE;
    h.width = thumbnail.width;
    h.height = thumbnail.height;
    h.planes = 1;
    h.bits = static_cast<uint16_t>(thumbnail.bits);
    h.image_size = static_cast<uint32_t>(image_size);
    encode_fields(h, p + bmp_start);

    uint8_t* pixels = p + SLOT_HEADERS_END;
    for (int i = 0; i < palette / 4; i++) { // grey ramp: blue, green, red, 0
        pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = static_cast<uint8_t>(i);
    }
    pixels += palette;
    // Bottom row first, so that the bitmap stands the right way up on its own.
    for (int i = 0; i < thumbnail.height; i++)
        std::memcpy(pixels + static_cast<size_t>(i) * pitch,
                    thumbnail.rows[thumbnail.height - 1 - i], static_cast<size_t>(pitch));
}

int write_save_file(const char* path, const Surface& thumbnail, int flags) {
    if (!thumbnail.pixels || thumbnail.width <= 0 || thumbnail.height <= 0) return 0;
    const LocalTimeStamp before = current_save_record.save_time;
    // The time is set before encoding, because the encoded record carries it. The old value is
    // kept so that a failed write can put it back.
    local_time_stamp(&current_save_record.save_time);
    std::vector<uint8_t> bytes;
    encode_slot_file(current_save_record, thumbnail, &bytes);
    if (!write_file_atomic(path, bytes.data(), static_cast<int>(bytes.size()), flags)) {
        current_save_record.save_time = before;
        return 0;
    }
    plat::trace("save", "%s", path);
    return 1;
}

void slot_file_path(int n, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "save\\%d.sav", n);
}

void quick_save_path(int n, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "save\\%d.qsv", n);
}

int write_slot_file(const Surface& thumbnail) {
    char path[32];
    slot_file_path(current_save_record.slot_number, path, sizeof path);
    // Without ATOMIC_NO_REPLACE, saving to a used slot replaces its file.
    return write_save_file(path, thumbnail, ATOMIC_MAKE_FOLDERS);
}

int next_quick_save_number() {
    char path[32];
    // Gaps are filled first: with 1, 2 and 4 on disk the result is 3.
    for (int n = 1; n <= SLOT_COUNT; n++) {
        quick_save_path(n, path, sizeof path);
        if (!file_exists(path)) return n;
    }
    return 0;
}

int write_quick_save_file(const Surface& thumbnail) {
    const int n = next_quick_save_number();
    if (!n) return 0;
    char path[32];
    quick_save_path(n, path, sizeof path);
    const int16_t before = current_save_record.slot_number;
    // Set before the write because the number is part of the encoded record. A failure restores
    // the old number; after a success the record keeps n.
    current_save_record.slot_number = static_cast<int16_t>(n);
    if (!write_save_file(path, thumbnail, ATOMIC_NO_REPLACE)) {
        current_save_record.slot_number = before;
        return 0;
    }
    return n;
}

void delete_quick_saves() {
    char path[32];
    // All numbers are tried rather than stopping at the first missing one, since the series can
    // have gaps.
    for (int n = 1; n <= SLOT_COUNT; n++) {
        quick_save_path(n, path, sizeof path);
        if (file_exists(path)) delete_file(path);
    }
}

void take_into_load_buffer(const SlotEntry& entry, const char* path) {
    load_buffer = entry.record;
    plat::trace("load", "%s", path);
}

void take_quick_save_into_load_buffer(const SlotEntry& entry, const char* path) {
    // The record is copied from memory before the files go, so the loaded game does not depend on
    // the deleted file.
    take_into_load_buffer(entry, path);
    delete_quick_saves();
}
