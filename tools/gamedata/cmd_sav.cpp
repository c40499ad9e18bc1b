// `gamedata sav dump FILE [--thumb OUT.png]` and `gamedata sav check FILE`: slot and
// quick-save files, read by the game's own slot-file reader.
#include <cstdio>
#include <string>
#include <vector>

#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/slot_file.h"
#include "platform/platform.h"
#include "tools/gamedata/big5_text.h"
#include "tools/gamedata/cmd_pic.h"
#include "tools/gamedata/command.h"

namespace {

// The file's bytes, as many as the game's reader would look at.
bool read_slot_bytes_of(const std::string& path, std::vector<uint8_t>* bytes, long* file_size) {
    // Binary mode keeps the bytes as stored; text mode could translate line endings on some
    // platforms and shift every offset after them.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The size comes from the file's end, not from the read below, because the read is capped.
    // `sav check` needs the true size to report bytes after the thumbnail.
    std::fseek(f, 0, SEEK_END);
    *file_size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // The buffer first grows to the cap, then shrinks to what fread delivered. A longer file is
    // cut at SLOT_FILE_MOST_BYTES; an empty one gives an empty vector and still returns true,
    // leaving the verdict to the slot reader.
    bytes->resize(SLOT_FILE_MOST_BYTES);
    bytes->resize(std::fread(bytes->data(), 1, bytes->size(), f));
    std::fclose(f);
    return true;
}

// A Big5 text field as a JSON string; bytes that are no Big5 text come out as \u00XX.
std::string text(const char* big5) {
    // The field must end in a NUL, since both the conversion and the fallback take a bare pointer
    // without a length.
    std::string utf8;
    ConvertProblem problem;
    std::string out(1, '"');
    // The choice is made for the whole field: if the conversion fails, utf8 is dropped and the
    // fallback starts again from the first raw byte, so the two forms are not mixed within one
    // string.
    if (big5_to_utf8(big5, &utf8, &problem)) {
        out += plat::json_escape(utf8);
        out += '"';
        return out;
    }
    for (const char* p = big5; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // An escape takes six characters and a NUL, so seven of the eight bytes are used.
        char hex[8];
        if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\') {
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Builds a JSON array: the values 3 and -1 give [3, -1], and n = 0 gives []. The caller must pass
// an n no larger than the array.
std::string ints(const int16_t* v, int n) {
    std::string s(1, '[');
    for (int i = 0; i < n; i++) {
        if (i) s += ", ";
        s += std::to_string(v[i]);
    }
    s += ']';
    return s;
}

// JSON has no hexadecimal numbers, so the value goes out as a quoted string with eight digits: 255
// becomes "0x000000FF". With quotes and NUL that takes 13 of the 16 bytes.
std::string hex32(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "\"0x%08X\"", v);
    return b;
}

// The table decides how many rows are read, so values must hold at least flag_row_count(table)
// entries. The closing brace carries a comma, so another member has to follow this object.
void print_flags(const char* key, FlagTable table, const int32_t* values) {
    std::printf("  \"%s\": {", key);
    for (int row = 0; row < flag_row_count(table); row++)
        std::printf("%s\n    \"%s\": %d", row ? "," : "", flag_name(table, row),
                    static_cast<int>(values[row]));
    std::printf("\n  },\n");
}

// JSON allows no comma after the last element, so the caller says which effect ends the list.
void print_effect(const SavedEffect& e, bool last) {
    std::printf("    {\"kind\": %d, \"level\": %d, \"p\": %s, \"phase_x\": %d, \"phase_y\": %d, "
                "\"flag\": %d, \"active\": %d}%s\n",
                e.kind, e.level, ints(e.p, 5).c_str(), e.phase_x, e.phase_y, e.flag, e.active,
                last ? "" : ",");
}

// Prints only the members of an object: run_sav_dump writes the opening brace before the call and
// the thumbnail member with the closing brace after it. The last member here therefore ends in a
// comma, and a new one must do so too.
void print_record(const SaveRecord& r) {
    std::printf("  \"slot_number\": %d,\n", r.slot_number);
    std::printf("  \"background_path\": %s,\n", text(r.background_path).c_str());
    // A record counts as empty when its background path is the empty string. `sav check` uses the
    // same test, so the two must change together.
    std::printf("  \"empty\": %s,\n", r.background_path[0] ? "false" : "true");
    std::printf("  \"script_path\": %s,\n", text(r.script_path).c_str());
    std::printf("  \"music_name\": %s,\n", text(r.music_name).c_str());
    std::printf("  \"speaker_name\": %s,\n", text(r.speaker_name).c_str());
    std::printf("  \"window_style\": %d, \"month\": %d, \"day\": %d,\n", r.window_style, r.month,
                r.day);
    std::printf("  \"choice_cursor\": %d, \"choice_count\": %d, \"choice_width\": %d,\n",
                r.choice_cursor, r.choice_count, r.choice_width);
    std::printf("  \"resume_line\": %u,\n", r.resume_line);
    std::printf("  \"layer_order\": %s,\n", ints(r.layer_order, SAVE_LAYER_COUNT).c_str());
    std::printf("  \"last_flag_index\": %d, \"last_flag_kind\": %d,\n", r.last_flag_index,
                r.last_flag_kind);
    std::printf("  \"filter_colour\": %s, \"fade_colour\": %s,\n", hex32(r.filter_colour).c_str(),
                hex32(r.fade_colour).c_str());
    std::printf("  \"music_volume\": %d,\n", r.music_volume);
    print_flags("local_registers", TABLE_LR, r.local_registers);
    print_flags("local_flags", TABLE_LF, r.local_flags);
    // These values are also part of the local registers printed above; the marker is read straight
    // from its register, the others through saved_script_link.
    const SavedScriptLink link = saved_script_link(r);
    std::printf("  \"script_link\": {\"choice_table_cursor\": %d, \"continued_script\": %d, "
                "\"previous_line_count\": %d, \"marker\": %d},\n",
                link.choice_table_cursor, link.continued_script, link.previous_line_count,
                r.local_registers[SAVED_LR_MARKER]);
    std::printf("  \"filter_on\": %d, \"choice_shown\": %d, \"colour_overlay_on\": %d, "
                "\"fade_in\": %d, \"fade_out\": %d, \"clear_message\": %d, "
                "\"music_playing\": %d, \"full_screen_text\": %d, \"save_point_set\": %d,\n",
                r.filter_on, r.choice_shown, r.colour_overlay_on, r.fade_in, r.fade_out,
                r.clear_message, r.music_playing, r.full_screen_text, r.save_point_set);
    std::printf("  \"effects\": [\n");
    print_effect(r.effects[0], false);
    print_effect(r.effects[1], true);
    std::printf("  ],\n");
    std::printf("  \"clock\": {\"hour\": %d, \"minute\": %d, \"counter\": %d, \"on\": %d},\n",
                r.clock.hour, r.clock.minute, r.clock.counter, r.clock.on);
    const SavedQuake& q = r.quake;
    std::printf("  \"quake\": {\"shake\": %s, \"background_flag\": %d, \"width\": %d, "
                "\"velocity_step\": %d, \"vertical_amplitude\": %d, \"x_offset\": %d, "
                "\"y_offset\": %d, \"position\": %d, \"remaining\": %d, \"quake_wait\": %d},\n",
                ints(q.shake, 3).c_str(), q.background_flag, q.width, q.velocity_step,
                q.vertical_amplitude, q.x_offset, q.y_offset, q.position, q.remaining,
                q.quake_wait);
    std::printf("  \"choice_rows\": [");
    // The comma goes before each row but the first, which avoids one at the end of the list.
    for (int i = 0; i < SAVE_CHOICE_ROWS; i++)
        std::printf("%s%s", i ? ", " : "", text(r.choice_rows[i]).c_str());
    std::printf("],\n  \"layers\": [\n");
    for (int i = 0; i < SAVE_LAYER_COUNT; i++) {
        const SavedLayer& l = r.layers[i];
        std::printf("    {\"x\": %d, \"y\": %d, \"target_x\": %d, \"target_y\": %d, "
                    "\"display_width\": %d, \"display_height\": %d, \"target_width\": %d, "
                    "\"target_height\": %d, \"x_correction\": %d, \"slot_number\": %d, "
                    "\"frame\": %d, \"visible\": %d, \"scaled\": %d, \"move_done\": %d, "
                    "\"blink_timer\": %d, \"name\": %s}%s\n",
                    l.x, l.y, l.target_x, l.target_y, l.display_width, l.display_height,
                    l.target_width, l.target_height, l.x_correction, l.slot_number, l.frame,
                    l.visible, l.scaled, l.move_done, l.blink_timer, text(l.name).c_str(),
                    i + 1 < SAVE_LAYER_COUNT ? "," : "");
    }
    const SavedBackgroundStep& b = r.background_step;
    std::printf("  ],\n  \"background_step\": {\"kind\": %d, \"view\": [%d, %d, %d, %d], "
                "\"target\": [%d, %d, %d, %d], \"total_steps\": %d, \"current_step\": %d},\n",
                b.kind, b.view_x, b.view_y, b.view_width, b.view_height, b.target_x, b.target_y,
                b.target_width, b.target_height, b.total_steps, b.current_step);
    std::printf("  \"message_lines\": [\n");
    for (int i = 0; i < SAVE_MESSAGE_LINES; i++) {
        const SavedMessageLine& m = r.message_lines[i];
        std::printf("    {\"name\": %s, \"display_text\": %s, \"full_text\": %s, "
                    "\"speaker\": %s, \"row\": %d, \"colour\": %s, \"alignment\": %d, "
                    "\"key_wait\": %d, \"new_row\": %d, \"keyword_spots\": [",
                    text(m.name).c_str(), text(m.display_text).c_str(), text(m.full_text).c_str(),
                    text(m.speaker).c_str(), m.row, hex32(m.colour).c_str(), m.alignment,
                    m.key_wait, m.new_row);
        for (int k = 0; k < SAVE_SPOTS_PER_LINE; k++) {
            const SavedKeywordSpot& s = r.keyword_spots[SAVE_SPOTS_PER_LINE * i + k];
            std::printf("%s{\"text\": %s, \"column\": %d, \"colour\": %s, \"tip\": %d, "
                        "\"row\": %d, \"alignment\": %d}",
                        k ? ", " : "", text(s.text).c_str(), s.column, hex32(s.colour).c_str(),
                        s.tip, s.row, s.alignment);
        }
        std::printf("]}%s\n", i + 1 < SAVE_MESSAGE_LINES ? "," : "");
    }
    std::printf("  ],\n  \"play_time\": %u,\n", r.play_time);
    const LocalTimeStamp& t = r.save_time;
    // The stamp is printed as stored, with zero padding but no range check or time zone
    // conversion.
    std::printf("  \"save_time\": \"%04u-%02u-%02u %02u:%02u:%02u\", \"save_weekday\": %u,\n",
                t.year, t.month, t.day, t.hour, t.minute, t.second, t.day_of_week);
}

// Reads and parses the file before printing anything, so a file that is refused leaves no
// half-written JSON on standard output.
int run_sav_dump(const std::vector<std::string>& args) {
    std::string file, thumb;
    bool usage = false;
    for (size_t i = 0; i < args.size(); i++) {
        // The option takes the next argument as its value and may stand before or after FILE. If
        // it is repeated, the last path wins; a second FILE is a usage error.
        if (args[i] == "--thumb" && i + 1 < args.size())
            thumb = args[++i];
        else if (file.empty())
            file = args[i];
        else
            usage = true;
    }
    if (file.empty() || usage)
        return gamedata_fail("sav dump", "usage: gamedata sav dump FILE [--thumb OUT.png]");
    std::vector<uint8_t> bytes;
    long size = 0;
    if (!read_slot_bytes_of(file, &bytes, &size))
        return gamedata_fail("sav dump", "cannot open " + file);
    SlotEntry entry;
    SlotReadReport report;
    if (!read_slot_bytes(bytes.data(), static_cast<int>(bytes.size()), &entry, &report))
        return gamedata_fail("sav dump", file + ": not a readable slot file: " +
                                             slot_read_result_text(report.result));
    // This is the size on disk, which can be larger than the number of bytes handed to the reader.
    std::printf("{\n  \"file_size\": %ld,\n", size);
    print_record(entry.record);
    // Closes the object opened above. When pixel_bytes_read is below pixel_bytes, the file ended
    // before its pixel rows did.
    std::printf("  \"thumbnail\": {\"width\": %d, \"height\": %d, \"bits\": %d, "
                "\"pixel_bytes\": %d, \"pixel_bytes_read\": %d}\n}\n",
                report.width, report.height, report.bits, report.pixel_bytes,
                report.pixel_bytes_read);
    // The JSON is already complete here, so a failed PNG changes the exit status but not the
    // printed text.
    if (!thumb.empty()) {
        // The fourth byte of a 32-bit thumbnail is no alpha the bitmap uses: the picture
        // goes out opaque.
        const Surface& t = entry.thumbnail;
        // Declared outside the if because out may point to it until write_png has run.
        Surface opaque;
        const Surface* out = &t;
        if (t.bits == 32 && opaque.Create(t.width, t.height, 24)) {
            // Source pixels are four bytes apart and target pixels three, with the channel order
            // unchanged. For x = 2, bytes 8 to 10 go to 6 to 8 and byte 11 is dropped.
            for (int y = 0; y < t.height; y++)
                for (int x = 0; x < t.width; x++)
                    for (int c = 0; c < 3; c++)
                        opaque.rows[y][3 * x + c] = t.rows[y][4 * x + c];
            out = &opaque;
        }
        std::string error;
        if (!write_png(thumb, *out, &error)) return gamedata_fail("sav dump", error);
    }
    return 0;
}

// An unreadable slot file is an ordinary answer here: it is printed to standard output with its
// reason and returns 1. Only wrong usage and a file that cannot be opened go through
// gamedata_fail.
int run_sav_check(const std::vector<std::string>& args) {
    if (args.size() != 1) return gamedata_fail("sav check", "usage: gamedata sav check FILE");
    std::vector<uint8_t> bytes;
    long size = 0;
    if (!read_slot_bytes_of(args[0], &bytes, &size))
        return gamedata_fail("sav check", "cannot open " + args[0]);
    SlotEntry entry;
    SlotReadReport report;
    if (!read_slot_bytes(bytes.data(), static_cast<int>(bytes.size()), &entry, &report)) {
        std::printf("%s: not a readable slot file (%ld bytes): %s\n", args[0].c_str(), size,
                    slot_read_result_text(report.result));
        return 1;
    }
    std::printf("%s: a readable slot file (%ld bytes), slot %d, thumbnail %dx%dx%d",
                args[0].c_str(), size, entry.record.slot_number, report.width, report.height,
                report.bits);
    if (!entry.record.background_path[0]) std::printf(", holds no saved game (shown as empty)");
    // Missing pixel rows do not make the file unreadable; the reader has accepted it by now, so
    // this is only a remark on the same line.
    if (report.pixel_bytes_read < report.pixel_bytes)
        std::printf(", pixel rows cut: %d of %d bytes", report.pixel_bytes_read,
                    report.pixel_bytes);
    // The length a complete file would have: headers, a palette only at 8 bits, then the pixels. A
    // 24-bit thumbnail with 15000 pixel bytes gives SLOT_HEADERS_END + 15000.
    const long expected = SLOT_HEADERS_END + (report.bits == 8 ? BMP_PALETTE_SIZE : 0) +
                          static_cast<long>(report.pixel_bytes);
    // Uses the size on disk, so bytes beyond the read cap are counted as well. A file that is too
    // short prints nothing here, as the remark on cut rows covers it.
    if (size > expected) std::printf(", %ld bytes after the thumbnail ignored", size - expected);
    std::printf("\n");
    return 0;
}

// The handlers sit in an unnamed namespace, so the pointer passed here is how code outside reaches
// them. The command name is repeated in the handler's gamedata_fail calls and should be kept the
// same.
const GamedataCommand sav_dump_command("sav dump", "FILE [--thumb OUT.png]",
                                       "a slot or quick-save file as JSON (thumbnail as PNG)",
                                       run_sav_dump);
const GamedataCommand sav_check_command("sav check", "FILE",
                                        "whether a file is a readable slot file, and why not",
                                        run_sav_check);

} // namespace
