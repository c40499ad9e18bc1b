// Arbitrary bytes as a slot file, fed from memory: the reader must take any length and
// content (record, bitmap headers, palette, pixel rows) without reading past the bytes,
// and whatever it takes must write back and read again to the same record and pixels.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/state/save_record.h"
#include "game/state/slot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int n = size > static_cast<size_t>(SLOT_FILE_MOST_BYTES) ? SLOT_FILE_MOST_BYTES
                                                                   : static_cast<int>(size);
    static SlotEntry entry;
    SlotReadReport report;
    if (!read_slot_bytes(data, n, &entry, &report)) {
        if (entry.record.background_path[0] || entry.thumbnail.pixels) __builtin_trap();
        return 0;
    }
    // The record is every byte of the first 5062, unchanged.
    static uint8_t record[SAVE_RECORD_SIZE];
    encode_record(entry.record, record);
    if (std::memcmp(record, data, SAVE_RECORD_SIZE) != 0) __builtin_trap();
    if (report.pixel_bytes_read > report.pixel_bytes) __builtin_trap();

    static std::vector<uint8_t> again;
    encode_slot_file(entry.record, entry.thumbnail, &again);
    static SlotEntry back;
    if (!read_slot_bytes(again.data(), static_cast<int>(again.size()), &back, nullptr))
        __builtin_trap();
    const Surface& a = entry.thumbnail;
    const Surface& b = back.thumbnail;
    if (a.width != b.width || a.height != b.height || a.bits != b.bits) __builtin_trap();
    for (int y = 0; y < a.height; y++)
        if (std::memcmp(a.rows[y], b.rows[y], static_cast<size_t>(a.pitch)) != 0) __builtin_trap();
    // Nothing stays allocated between inputs (the engine counts its blocks at exit).
    entry.thumbnail.Destroy();
    back.thumbnail.Destroy();
    return 0;
}
