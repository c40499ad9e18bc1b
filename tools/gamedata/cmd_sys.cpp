// `gamedata sys dump FILE`: the system data file as JSON, decoded by the game's own reader.
// `gamedata sys set FILE NAME=VALUE...`: marks and system flags set in it (or in a new
// file with the creation values), written by the game's own writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "tools/gamedata/command.h"

namespace {

// Shows or edits one system data file by way of the game's own global state. Both commands decode
// the file into the shared options, flags and marks; the dump then prints them as JSON, while the
// set command applies its assignments to them and encodes the whole record again. The globals are
// cleared before each decode, so no earlier values mix with those of the file. Assignments must
// all succeed before anything is written, and the album unlocks are recomputed between the last
// assignment and the encoding.
int count_set(const uint8_t* marks, int n) {
    int c = 0;
    // A mark counts once whatever its nonzero value: the bytes 0, 1, 255 give 2.
    for (int i = 0; i < n; i++)
        c += marks[i] != 0;
    return c;
}

int run_sys_dump(const std::vector<std::string>& args) {
    if (args.size() != 1) return gamedata_fail("sys dump", "usage: gamedata sys dump FILE");
    FILE* f = std::fopen(args[0].c_str(), "rb");
    if (!f) return gamedata_fail("sys dump", "cannot open " + args[0]);
    // The one byte beyond the record tells a longer file from an exact one: got then ends up as
    // SYSTEM_DATA_SIZE + 1, and "complete" is printed as false, as it is for a short file.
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
            // The comma goes before each entry except the first, because JSON allows none after
            // the last; first is declared outside both loops so that the step from the SR table to
            // the SF table gets its comma too.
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

// Reads the file into the system data (as the game reads it); a missing file gives the
// creation values. 0 when it exists but cannot be read.
bool load_file(const std::string& path, bool* existed) {
    FILE* f = std::fopen(path.c_str(), "rb");
    *existed = f != nullptr;
    if (!f) {
        reset_system_data();
        return true;
    }
    // No spare byte is needed here, unlike in the dump: nothing reports the file's length, and
    // only the record itself is decoded.
    std::vector<uint8_t> bytes(SYSTEM_DATA_SIZE);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    // Asked before fclose, which ends the stream. A short file is no error, since reaching the end
    // does not set ferror; its got bytes are decoded as they are.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return false;
    clear_system_data();
    decode_system_data(bytes.data(), static_cast<int>(got));
    return true;
}

// An option of the option menu by the name the dump gives it.
bool assign_option(const std::string& key, long value, std::string* error) {
    OptionSettings& o = option_settings;
    // Exactly one of the two pointers is set in each entry. It gives both the place to store the
    // value and the width that limits it.
    struct Field {
        const char* name;
        int16_t* i16;
        uint8_t* u8;
    };
    const Field fields[] = {
        {"window_offset_x", &o.window_offset_x, nullptr},
        {"window_offset_y", &o.window_offset_y, nullptr},
        {"window_opacity", &o.window_opacity, nullptr},
        {"voice_volume", &o.voice_volume, nullptr},
        {"se_volume", &o.se_volume, nullptr},
        {"music_volume", &o.music_volume, nullptr},
        {"operation_volume", &o.operation_volume, nullptr},
        {"message_speed", &o.message_speed, nullptr},
        {"auto_speed", &o.auto_speed, nullptr},
        {"mark_read_text", nullptr, &o.mark_read_text},
        {"skip_unread", nullptr, &o.skip_unread},
        {"start_mode", &o.start_mode, nullptr},
        {"auto_quick_save", &o.auto_quick_save, nullptr},
    };
    // The names repeat the keys that run_sys_dump prints under "options", so an option added or
    // renamed there has to change here as well.
    for (const Field& f : fields) {
        if (key != f.name) continue;
        // The limits are those of the storage type, not of the option's meaning: an int16_t field
        // takes -32768 to 32767, a uint8_t field 0 to 255. So window_offset_x=40000 is refused,
        // and so is skip_unread=256, instead of wrapping in the casts below. A refused value
        // leaves the option untouched.
        const long lo = f.i16 ? INT16_MIN : 0, hi = f.i16 ? INT16_MAX : UINT8_MAX;
        if (value < lo || value > hi) {
            *error = key + ": " + std::to_string(value) + " does not fit the option";
            return false;
        }
        if (f.i16) *f.i16 = static_cast<int16_t>(value);
        if (f.u8) *f.u8 = static_cast<uint8_t>(value);
        return true;
    }
    *error = key + ": no option has this name (the names of sys dump's \"options\")";
    return false;
}

// One assignment: a system flag or register by name (SF_..., SR_...), or KIND:KEY for a mark
// - picture:NAME (picture seen), music:NAME (music heard), viewed:ENTRY (album entry
// 0-119 viewed); KEY * sets every mark of the kind - or option:NAME for an option.
bool assign(const std::string& item, std::string* error) {
    // The first "=" splits the item, and one at position 0 would leave no name.
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) {
        *error = item + ": expected NAME=VALUE";
        return false;
    }
    const std::string name = item.substr(0, eq), value_text = item.substr(eq + 1);
    char* end = nullptr;
    const long value = std::strtol(value_text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end on the "x" and is
    // refused. An empty text needs its own test, because there end already points at the
    // terminator.
    if (value_text.empty() || *end) {
        *error = item + ": the value is not a number";
        return false;
    }
    const size_t colon = name.find(':');
    if (colon == std::string::npos) {
        for (FlagTable t : {TABLE_SR, TABLE_SF})
            for (int row = 0; row < flag_row_count(t); row++)
                if (name == flag_name(t, row)) {
                    flag_values(t)[row] = static_cast<int32_t>(value);
                    return true;
                }
        *error = name + ": no system flag or register has this name (SF_..., SR_...)";
        return false;
    }
    const std::string kind = name.substr(0, colon), key = name.substr(colon + 1);
    if (kind == "option") return assign_option(key, value, error);
    // Marks are stored as 0 or 1 only: both 5 and -1 become 1.
    const uint8_t mark = value != 0;
    if (kind == "picture" || kind == "music") {
        const bool picture = kind == "picture";
        const int rows = picture ? PICTURE_COUNT : MUSIC_COUNT;
        uint8_t* marks = picture ? picture_seen_marks : music_heard_marks;
        bool found = false;
        for (int r = 0; r < rows; r++) {
            const char* row = picture ? picture_register[r] : music_register[r];
            // The loop runs on after a match, so "*" reaches every row; for a single name, found
            // tells a known one from a misspelt one.
            if (key == "*" || key == row) {
                marks[r] = mark;
                found = true;
            }
        }
        if (!found) *error = key + ": in no row of the " + kind + " register";
        return found;
    }
    if (kind == "viewed") {
        if (key == "*") {
            // Covers the same entries that a single key can name, 0 to ALBUM_COUNT - 1.
            std::memset(album_viewed_marks, mark, ALBUM_COUNT);
            return true;
        }
        const int entry = std::atoi(key.c_str());
        // The digit test rejects what atoi would let through: "abc" would become entry 0, "7x"
        // entry 7, and "-1" an index before the array.
        if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos ||
            entry >= ALBUM_COUNT) {
            *error = key + ": an album entry is 0 to " + std::to_string(ALBUM_COUNT - 1);
            return false;
        }
        album_viewed_marks[entry] = mark;
        return true;
    }
    *error = kind + ": the marks are picture:, music: and viewed:; options option:";
    return false;
}

int run_sys_set(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return gamedata_fail("sys set", "usage: gamedata sys set FILE NAME=VALUE...");
    bool existed = false;
    if (!load_file(args[0], &existed)) return gamedata_fail("sys set", "cannot read " + args[0]);
    // Applied from left to right, so the last of two assignments to one name wins. The first bad
    // one ends the command while the changes exist only in memory, which leaves the file as it
    // was.
    for (size_t i = 1; i < args.size(); i++) {
        std::string error;
        if (!assign(args[i], &error)) return gamedata_fail("sys set", error);
    }
    // The unlocks follow the picture marks, as the game recomputes them after a load.
    update_album_unlocks();
    std::vector<uint8_t> bytes(SYSTEM_DATA_SIZE);
    encode_system_data(bytes.data());
    // A new file beside the old one, renamed over it: a failed write keeps the old file.
    const std::string tmp = args[0] + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a write error can first show up
    // here, even after fwrite reported every byte taken.
    if (f && std::fclose(f) != 0) return gamedata_fail("sys set", "cannot write " + tmp);
    std::error_code ec;
    // The rename happens only after a full write and a successful close, so a partial record never
    // takes the place of the old file.
    if (written) std::filesystem::rename(tmp, args[0], ec);
    if (!written || ec) {
        // This reuses ec, which is harmless because the failure has already been decided and the
        // message does not use it.
        std::filesystem::remove(tmp, ec);
        return gamedata_fail("sys set", "cannot write " + args[0]);
    }
    std::printf("gamedata sys set: %s %s\n", args[0].c_str(), existed ? "updated" : "created");
    return 0;
}

// The help text lists the prefixes that assign accepts; a new kind of mark has to be added in both
// places.
const GamedataCommand sys_set_command("sys set", "FILE NAME=VALUE...",
                                      "set system flags (SF_/SR_ names), marks (picture:NAME, "
                                      "music:NAME, viewed:ENTRY; * for all) and options "
                                      "(option:NAME) in a system data file",
                                      run_sys_set);

const GamedataCommand sys_dump_command("sys dump", "FILE",
                                       "the system data file (save/sys.ini) as JSON", run_sys_dump);

} // namespace
