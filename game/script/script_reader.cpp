/*
 * Walks a script file one line at a time. open_script resets the position and leaves read_buffer
 * alone; each read_next_line then refills that buffer and ends in post_read_step, which counts the
 * line even when the file has run out.
 */
#include "game/script/script_reader.h"

#include <cstring>

int open_script(ScriptRecords& ps, const char* path) {
    ps.script_reader.Close();
    ps.line_number = 0;
    ps.script_at_end = 1;
    // Reopening the current script can pass script_path itself, and strcpy onto its own source is
    // undefined.
    if (path != ps.script_path) {
        if (std::strlen(path) >= sizeof(ps.script_path)) {
            copy_big5(ps.script_path, sizeof(ps.script_path), path);
            return 0;
        }
        std::strcpy(ps.script_path, path);
    }
    if (!ps.script_reader.OpenRO(ps.script_path)) return 0;
    ps.script_at_end = 0;
    return 1;
}

void read_next_line(ScriptRecords& ps) {
    // Reading into a local keeps the previous line in read_buffer when the read fails.
    char line[SCRIPT_LINE_SIZE + 1];
    if (ps.script_reader.IsOpen() && ps.script_reader.ReadLine(line, SCRIPT_LINE_SIZE)) {
        line[SCRIPT_LINE_SIZE] = '\0';
        std::memcpy(ps.read_buffer, line, sizeof(line));
        ps.script_at_end = 0;
    } else {
        ps.script_at_end = 1;
        ParsedLine last;
        parse_line(ps.read_buffer, &last);
        if (std::strcmp(last.word(), "END") != 0 && std::strcmp(last.word(), "EOS") != 0)
            std::strcpy(ps.read_buffer, "END");
    }
    post_read_step(ps);
}

void post_read_step(ScriptRecords& ps) {
    ++ps.line_number;
    if (ps.clear_message_next) ps.message_clear_due = 1;
    if (ps.read_buffer[0] != '\0') cut_comment(ps.read_buffer);
}
