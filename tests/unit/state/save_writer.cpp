// Saves over and over, for the kill soak (tests/e2e/save_kill_soak.sh): run in a game
// folder, it loads save/sys.ini and then rewrites it and the slot file save/1.sav without
// end. Save k carries k in SR register 0 and its low byte in every byte of the read table,
// and k as the slot's play time with its low byte in every thumbnail byte, so that a torn
// file (new bytes before old ones, or a short file) shows.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "a_lib/a_util.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/slot_file.h"
#include "game/state/system_data.h"
#include "platform/platform.h"

namespace {

// The save number of save/sys.ini when the file is whole, else -1.
int32_t check_system_data() {
    static uint8_t b[SYSTEM_DATA_SIZE + 1];
    std::FILE* f = std::fopen("save/sys.ini", "rb");
    size_t got = f ? std::fread(b, 1, sizeof b, f) : 0;
    if (f) std::fclose(f);
    int32_t n = got >= 248 ? static_cast<int32_t>(get_le32(b + 244)) : -1;
    bool whole = got == static_cast<size_t>(SYSTEM_DATA_SIZE);
    for (int i = SYSTEM_DATA_SIZE - READ_TABLE_SIZE; whole && i < SYSTEM_DATA_SIZE; i++)
        whole = b[i] == static_cast<uint8_t>(n & 0xFF);
    return whole ? n : -1;
}

// The save number of save/1.sav when it is a whole slot file, 0 when there is none yet,
// else -1.
int64_t check_slot() {
    if (access("save/1.sav", F_OK) != 0) return 0;
    SlotEntry entry;
    SlotReadReport report;
    if (!read_slot_file("save\\1.sav", &entry, &report) || report.pixel_bytes_read != 120000 ||
        report.file_size != SLOT_FILE_SIZE)
        return -1;
    const uint8_t low = static_cast<uint8_t>(entry.record.play_time & 0xFF);
    for (int y = 0; y < entry.thumbnail.height; y++)
        for (int x = 0; x < entry.thumbnail.pitch; x++)
            if (entry.thumbnail.rows[y][x] != low) return -1;
    return entry.record.play_time;
}

} // namespace

int main(int argc, char** argv) {
    const bool checking = argc == 3 && !std::strcmp(argv[1], "--check");
    if ((argc != 2 && !checking) || chdir(argv[argc - 1]) != 0) {
        std::fprintf(stderr, "usage: save_writer [--check] GAME_DIR\n");
        return 2;
    }
    plat::Options o;
    o.headless = true;
    if (!plat::platform_init(o)) return 1;
    if (checking) {
        std::printf("%d %lld\n", check_system_data(), static_cast<long long>(check_slot()));
        return 0;
    }
    load_system_data();
    Surface thumb;
    if (!thumb.Create(THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, THUMBNAIL_BITS)) return 1;
    std::strcpy(current_save_record.background_path, "interface\\bg\\bg_test");
    current_save_record.slot_number = 1;
    for (;;) {
        const int32_t next = flag_values(TABLE_SR)[0] + 1;
        flag_values(TABLE_SR)[0] = next;
        std::memset(read_table, next & 0xFF, READ_TABLE_SIZE);
        if (!save_system_data()) return 1;
        current_save_record.play_time = static_cast<uint32_t>(next);
        std::memset(thumb.pixels, next & 0xFF, static_cast<size_t>(thumb.pitch) * thumb.height);
        if (!write_slot_file(thumb)) return 1;
    }
}
