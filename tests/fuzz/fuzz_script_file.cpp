// Arbitrary bytes as script files, played through: the reader, label searches and their
// wrap, choices with SELDT and SWITCH, and changes of script file. The input is cut at its
// first NUL byte into MACRO\big5\T1.CPP (played) and T2.CPP (reachable with EXT_GOTO,T2),
// both handed to the file layer from memory.
// The outward calls (sound, movies, boxes, pictures) are turned into nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "game/play/dispatch.h"
#include "game/script/interpreter.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/quiet_script_services.h"

namespace {

const std::string& scratch_root() {
    static const std::string root = [] {
        const std::string r = fuzz_scratch_root("script");
        mkdir((r + "/MACRO").c_str(), 0755);
        mkdir((r + "/MACRO/big5").c_str(), 0755);
        return r;
    }();
    return root;
}

void write_script(const char* name, const uint8_t* data, size_t size) {
    set_memory_file((std::string("MACRO\\big5\\") + name + ".CPP").c_str(), data, size);
}

// The choice executor as the play loop runs it: the SELDT lines, then the first shown row.
void choose(PlayScreen& ps, const DisplayRequest& req) {
    const int n = std::atoi(req.text(1));
    ps.choice_count = static_cast<int16_t>(n);
    ps.row_count = 0;
    ps.choice_list_count = 0;
    for (int i = 0; i < n && i < CHOICE_MAX && !ps.leaving; ++i) {
        if (ps.row_count >= 0 && ps.row_count < CHOICE_MAX)
            ps.choice_entries[ps.row_count][CHOICE_ENTRY_SIZE - 1] = static_cast<char>(i);
        read_next_line(ps);
        std::memcpy(ps.choice_lines[i], ps.read_buffer, sizeof(ps.choice_lines[i]));
        std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
        DisplayRequest row = execute_line(ps);
        carry_out_line(ps, row);
        ps.row_count += 1;
    }
    if (ps.choice_list_count > 0) {
        const int entry = ps.choice_list[0];
        if (entry >= 0 && entry < CHOICE_MAX)
            ps.choice_cursor =
                static_cast<unsigned char>(ps.choice_entries[entry][CHOICE_ENTRY_SIZE - 1]);
    }
    ps.choice_list_count = 0;
    ps.choice_shown = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (quiet_script_services(), set_file_root(scratch_root().c_str()), true);
    (void)ready;
    const uint8_t* cut = size ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    const size_t first = cut ? static_cast<size_t>(cut - data) : size;
    write_script("T1", data, first);
    write_script("T2", cut ? cut + 1 : data, cut ? size - first - 1 : 0);

    reset_locals();
    for (FlagTable t : {TABLE_SR, TABLE_SF})
        std::memset(flag_values(t), 0, sizeof(int32_t) * flag_row_count(t));
    option_settings = OPTION_CREATION_VALUES;

    const AllocCounters before = alloc_counters();
    const int open_before = open_file_count();
    {
        PlayScreen ps;
        char path[SCRIPT_PATH_SIZE];
        if (script_file_path("T1", path, sizeof(path)) && open_script(ps, path)) {
            read_next_line(ps);
            for (int pass = 0; pass < 600 && !ps.leaving; ++pass) {
                std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
                for (char& c : ps.current_line) {
                    if (c == '\n') c = '\0';
                }
                ps.waiting = 0;
                DisplayRequest req = execute_line(ps);
                carry_out_line(ps, req);
                if (ps.end_text_ordered) begin_end_text(ps); // as the dispatcher does
                if (req.code == REQ_SELECT) choose(ps, req);
                if (!ps.leaving) read_next_line(ps);
            }
        }
        ps.script_reader.Close();
    }
    if (open_file_count() != open_before) std::abort();
    if (alloc_counters().live_count != before.live_count) std::abort();
    return 0;
}
