// Arbitrary bytes as the end text (data\End_txt.txt): started from a story script as the
// ending starts it, its lines executed (SCRMODE full-screen pages, WAITs, jumps) and every
// message shown, its pages drawn into the screen in memory, until the text returns to the
// story or a bounded number of lines has run. The first pages are drawn (every line still
// runs after them): a page drawn costs more than all the lines of a page executed, and the
// later pages draw the same way. The file is handed to the file layer from memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "a_lib/memory_files.h"
#include "game/script/interpreter.h"
#include "game/script/script_reader.h"
#include "game/state/flag_store.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_window.h"
#include "tests/fuzz/quiet_script_services.h"

constexpr int DRAWN_PAGES = 4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz_window_ready("end_text");
        quiet_script_services();
        static const char story[] = "MES,a%K\r\nEND\r\n";
        set_memory_file("MACRO\\big5\\T1.CPP", story, sizeof story - 1);
        return true;
    }();
    (void)ready;
    fuzz_window_reset();
    set_memory_file(END_TEXT_PATH, data, size);
    reset_locals();

    const int open_before = open_file_count();
    {
        PlayScreen ps;
        char path[SCRIPT_PATH_SIZE];
        if (script_file_path("T1", path, sizeof(path)) && open_script(ps, path)) {
            start_end_text(ps);
            read_next_line(ps);
            int pages = 0;
            for (int pass = 0; pass < 200 && !ps.leaving; ++pass) {
                if (std::strcmp(ps.script_path, END_TEXT_PATH) != 0) break; // back in the story
                std::memcpy(ps.current_line, ps.read_buffer, sizeof(ps.current_line));
                for (char& c : ps.current_line) {
                    if (c == '\n') c = '\0';
                }
                ps.waiting = 0;
                const DisplayRequest req = execute_line(ps);
                // A page is drawn where it is seen: at a wait.
                if (ps.waiting && !ps.message_lines.empty() && pages < DRAWN_PAGES) {
                    fuzz_draw_page(ps);
                    ++pages;
                }
                if (req.code == REQ_MESSAGE) show_message(ps, req.text(0));
                if (req.code == REQ_CAPTION) show_caption(ps, req.text(0));
                if (!ps.leaving) read_next_line(ps);
            }
            if (!ps.message_lines.empty()) fuzz_draw_page(ps);
        }
        ps.script_reader.Close();
    }
    if (open_file_count() != open_before) std::abort();
    return 0;
}
