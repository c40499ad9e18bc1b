// `gamedata sys dump FILE`: the system data file as JSON, decoded by the game's own reader.
#include <cstdio>
#include <string>
#include <vector>

#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "tools/gamedata/command.h"

namespace {

int count_set(const uint8_t* marks, int n) {
    int c = 0;
    for (int i = 0; i < n; i++)
        c += marks[i] != 0;
    return c;
}

int run_sys_dump(const std::vector<std::string>& args) {
    if (args.size() != 1) return gamedata_fail("sys dump", "usage: gamedata sys dump FILE");
    FILE* f = std::fopen(args[0].c_str(), "rb");
    if (!f) return gamedata_fail("sys dump", "cannot open " + args[0]);
    std::vector<uint8_t> bytes(SYSTEM_DATA_SIZE + 1);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The game reads as far as the file goes and ignores anything past the record.
    int size =
        static_cast<int>(got > static_cast<size_t>(SYSTEM_DATA_SIZE) ? SYSTEM_DATA_SIZE : got);
    clear_system_data();
    decode_system_data(bytes.data(), size);

    const OptionSettings& o = option_settings;
    std::printf("{\n  \"size\": %d,\n  \"complete\": %s,\n", static_cast<int>(got),
                got == static_cast<size_t>(SYSTEM_DATA_SIZE) ? "true" : "false");
    std::printf("  \"options\": {\"window_offset_x\": %d, \"window_offset_y\": %d, "
                "\"window_opacity\": %d, \"voice_volume\": %d, \"se_volume\": %d, "
                "\"music_volume\": %d, \"operation_volume\": %d, \"message_speed\": %d, "
                "\"auto_speed\": %d, \"mark_read_text\": %d, \"skip_unread\": %d, "
                "\"start_mode\": %d, \"auto_quick_save\": %d},\n",
                o.window_offset_x, o.window_offset_y, o.window_opacity, o.voice_volume, o.se_volume,
                o.music_volume, o.operation_volume, o.message_speed, o.auto_speed, o.mark_read_text,
                o.skip_unread, o.start_mode, o.auto_quick_save);
    std::printf("  \"flags\": {");
    const FlagTable tables[] = {TABLE_SR, TABLE_SF};
    bool first = true;
    for (FlagTable t : tables)
        for (int row = 0; row < flag_row_count(t); row++) {
            std::printf("%s\n    \"%s\": %d", first ? "" : ",", flag_name(t, row),
                        static_cast<int>(flag_values(t)[row]));
            first = false;
        }
    std::printf("\n  },\n");
    std::printf(
        "  \"marks\": {\"tips_opened\": %d, \"tips_met\": %d, \"picture_seen\": %d, "
        "\"music_heard\": %d, \"album_unlocked\": %d, \"album_viewed\": %d, "
        "\"chosen\": %d, \"title_seen\": %d, \"read_lines\": %d},\n",
        count_set(tips_opened, TIPS_COUNT), count_set(tips_met, TIPS_COUNT),
        count_set(picture_seen_marks, PICTURE_COUNT), count_set(music_heard_marks, MUSIC_COUNT),
        count_set(album_unlocked_marks, ALBUM_COUNT),
        count_set(album_viewed_marks, ALBUM_VIEWED_COUNT), count_set(chosen_marks, CHOICE_COUNT),
        count_set(title_seen_marks, TITLE_COUNT), count_set(read_table, READ_TABLE_SIZE));
    std::printf("  \"play_time_seconds\": %u\n}\n", total_play_seconds);
    return 0;
}

const GamedataCommand sys_dump_command("sys dump", "FILE",
                                       "the system data file (save/sys.ini) as JSON", run_sys_dump);

} // namespace
