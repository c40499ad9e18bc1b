// Arbitrary bytes as script lines: each line is parsed and executed on one play screen,
// with the outward calls (sound, movies, boxes, pictures) turned into nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/play/dispatch.h"
#include "game/script/interpreter.h"
#include "tests/fuzz/quiet_script_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (quiet_script_services(), true);
    (void)ready;
    PlayScreen ps;
    size_t start = 0;
    int lines = 0;
    while (start < size && lines < 512) {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        size_t length = end - start;
        if (length > SCRIPT_LINE_SIZE) length = SCRIPT_LINE_SIZE;
        std::memset(ps.current_line, 0, sizeof(ps.current_line));
        std::memcpy(ps.current_line, data + start, length);

        ParsedLine parsed;
        parse_line(ps.current_line, &parsed);
        for (int i = 0; i < parsed.count; ++i) {
            if (std::strlen(parsed.tokens[i]) > SCRIPT_LINE_SIZE) __builtin_trap();
        }
        // The choice executor's bookkeeping, so that SELDT and SWITCH see every row count.
        if (ps.row_count > 8 || ps.row_count < -8) ps.row_count = 0;
        DisplayRequest req = execute_line(ps);
        carry_out_line(ps, req);
        if (req.code == REQ_SELECT) ps.choice_shown = (lines & 1);
        if (ps.seeking && (lines & 7) == 7) ps.seeking = 0;
        ps.leaving = 0;
        ps.waiting = 0;
        start = end + 1;
        ++lines;
    }
    return 0;
}
