// Saves the system data file over and over, for the kill soak (tests/e2e/sysdata_kill_soak.sh):
// run in a game folder, it loads save/sys.ini and then rewrites it without end, each save
// carrying the next number in SR register 0 and that number's low byte in every byte of
// the read table, so that a torn file (new bytes before old ones) shows.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "a_lib/a_util.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "platform/platform.h"

// --check: prints the save number of the file when the file is whole, else -1.
int check(const char* path) {
    static uint8_t b[SYSTEM_DATA_SIZE + 1];
    std::FILE* f = std::fopen(path, "rb");
    size_t got = f ? std::fread(b, 1, sizeof b, f) : 0;
    if (f) std::fclose(f);
    int32_t n = got >= 248 ? static_cast<int32_t>(get_le32(b + 244)) : -1;
    bool whole = got == static_cast<size_t>(SYSTEM_DATA_SIZE);
    for (int i = SYSTEM_DATA_SIZE - READ_TABLE_SIZE; whole && i < SYSTEM_DATA_SIZE; i++)
        whole = b[i] == static_cast<uint8_t>(n & 0xFF);
    std::printf("%d\n", whole ? n : -1);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--check")) return check(argv[2]);
    if (argc != 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: sysdata_writer GAME_DIR | --check FILE\n");
        return 2;
    }
    plat::Options o;
    o.headless = true;
    if (!plat::platform_init(o)) return 1;
    load_system_data();
    for (;;) {
        const int32_t next = flag_values(TABLE_SR)[0] + 1;
        flag_values(TABLE_SR)[0] = next;
        std::memset(read_table, next & 0xFF, READ_TABLE_SIZE);
        if (!save_system_data()) return 1;
    }
}
