#include "game/script/interpreter.h"

#include <cstdio>
#include <cstring>

#include "game/script/command_handlers.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "platform/platform.h"

namespace {

// SWITCH executes its CASE line through execute_line; a CASE line that is itself a SWITCH
// is not followed further, so that no script can nest executions without end.
constexpr int EXECUTE_DEPTH_MAX = 2;

// Two's-complement wrap, as the 32-bit arithmetic of the flag store does.
int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

void trace_request(const DisplayRequest& req) {
    if (!plat::trace_enabled()) return;
    char text[1024];
    int n = std::snprintf(text, sizeof(text), "%d", req.code);
    for (int i = 0; i < REQUEST_ARGS && n < static_cast<int>(sizeof(text)); ++i) {
        if (req.a[i])
            n += std::snprintf(text + n, sizeof(text) - n, " a%d=%s", i, req.a[i]->c_str());
    }
    plat::trace("request", "%s", text);
}

namespace {

// Seeking starts for the label in seek_label; `asked` is the name as the script wrote it,
// for the message when nothing of it is left to look for.
void start_seek(ScriptRecords& ps, const char* asked) {
    if (ps.seek_label[0] == '\0') {
        abandon_story(ps, "Label not found: %s", asked);
        return;
    }
    ps.seeking = 1;
    ps.seek_wraps = 0;
}

// The choice start row of the chapter in LR_MODE.
void reset_choice_cursor_to_chapter(ScriptRecords& ps) {
    int mode = get_flag("LR_MODE");
    if (mode >= 0 && mode < TITLE_COUNT)
        ps.choice_table_cursor = static_cast<uint16_t>(choice_start_rows[mode] & 0xFFFF);
}

void seek_step(ScriptRecords& ps, const ParsedLine& line) {
    char trimmed[SCRIPT_LINE_SIZE + 1];
    trim_label(line.raw0, trimmed, sizeof(trimmed));
    if (std::strcmp(trimmed, ps.seek_label) == 0) {
        ps.seeking = 0;
        ps.choice_cursor = -1;
        return;
    }
    if (std::strcmp(line.word(), "TITLE_SET") == 0) {
        DisplayRequest unused;
        cmd_title_set(ps, line, unused, *find_command("TITLE_SET"));
    } else if (std::strcmp(line.word(), "END") == 0) {
        // The search wraps once: from the jump to the end, then the whole file again.
        if (++ps.seek_wraps >= 2) {
            abandon_story(ps, "Label not found: %s", ps.seek_label);
            return;
        }
        if (!open_script(ps, ps.script_path)) {
            abandon_story(ps, "File not found!! %s", ps.script_path);
            return;
        }
        reset_choice_cursor_to_chapter(ps);
    } else if (ps.script_at_end) {
        // A file that ends in EOS (or in nothing) offers no END to wrap at: its last line
        // would come back for ever.
        abandon_story(ps, "Label not found: %s", ps.seek_label);
    }
}

void jump_if(ScriptRecords& ps, bool condition, const ParsedLine& line, int label_arg) {
    if (condition) jump_to(ps, arg_text(line, label_arg));
}

// Adds n (default 1) to a register; lowering never goes below 0.
void change_register(const char* name, const ParsedLine& line, int sign) {
    int n = line.given(1) ? line.num(1) : 1;
    get_flag(name);
    int32_t& slot = last_lookup_value();
    int64_t value = static_cast<int64_t>(slot) + static_cast<int64_t>(sign) * n;
    if (sign < 0 && value < 0) value = 0;
    slot = wrap32(value);
}

// The pseudo-random generator of the C library's reference implementation: values
// 0 ... 32767, the same sequence for the same seed on every system.
uint32_t g_random_next = 1;
void seed_random(uint32_t seed) {
    g_random_next = seed;
}
int next_random() {
    g_random_next = g_random_next * 1103515245u + 12345u;
    return static_cast<int>((g_random_next / 65536u) % 32768u);
}

void return_from_end_text(ScriptRecords& ps) {
    EndTextReturn point = ps.end_text_return;
    point.script_path[SCRIPT_PATH_SIZE - 1] = '\0';
    if (!open_script(ps, point.script_path)) {
        script_services().set_keys_enabled(1);
        abandon_story(ps, "File not found!! %s", point.script_path);
        return;
    }
    char discard[SCRIPT_LINE_SIZE + 1];
    for (int i = 0; i < point.line_count; ++i) {
        if (!ps.script_reader.ReadLine(discard, SCRIPT_LINE_SIZE)) break;
    }
    ps.line_number = point.line_count;
    script_services().set_keys_enabled(1);
}

} // namespace

int script_file_path(const char* name, char* out, int size) {
    int n = std::snprintf(out, size, "MACRO\\big5\\%s.CPP", name);
    return n > 0 && n < size;
}

void abandon_story(ScriptRecords& ps, const char* format, const char* detail) {
    char text[256];
    std::snprintf(text, sizeof(text), format, detail);
    ps.seeking = 0;
    ps.leaving = 1;
    screen_selector = 0;
    script_services().message_box(text);
}

void jump_to(ScriptRecords& ps, const char* label) {
    trim_label(label ? label : "", ps.seek_label, sizeof(ps.seek_label));
    start_seek(ps, label ? label : "");
}

void copy_arg(DisplayRequest& req, int slot, const ParsedLine& line, int i) {
    if (const char* text = line.arg(i)) req.a[slot] = text;
}

DisplayRequest execute_line(ScriptRecords& ps) {
    DisplayRequest req;
    if (ps.execute_depth >= EXECUTE_DEPTH_MAX) return req;
    ParsedLine& line = req.line;
    parse_line(ps.current_line, &line);
    if (line.count == 0) return req;
    if (ps.seeking) {
        seek_step(ps, line);
        return req;
    }
    plat::trace("line", "%s %d %s", ps.script_path, ps.line_number, ps.current_line);
    ++ps.execute_depth;
    if (line.message) {
        req.order = message_command();
    } else if (const ScriptCommand* command = find_command(line.word())) {
        if (command->owner == RUN_BY_SCRIPT) {
            command->handler(ps, line, req, *command);
        } else {
            req.order = command;
        }
    }
    --ps.execute_depth;
    if (req.code != REQ_NONE) trace_request(req);
    return req;
}

// ---------------------------------------------------------------------------------------
// Jumps and conditions

SCRIPT_COMMAND(cmd_goto) {
    jump_to(ps, arg_text(line, 1));
}

// IF_...: fixed[0] is the comparison of the value with argument 2 (or with 0), fixed[1] the
// argument that names the label.
SCRIPT_COMMAND(cmd_if) {
    const int32_t value = get_flag(arg_text(line, 1));
    bool condition = false;
    switch (cmd.fixed[0]) {
    case IF_BELOW:
        condition = value < line.num(2);
        break;
    case IF_ABOVE:
        condition = value > line.num(2);
        break;
    case IF_EQUAL:
        condition = value == line.num(2);
        break;
    case IF_UNEQUAL:
        condition = value != line.num(2);
        break;
    case IF_IS_ZERO:
        condition = value == 0;
        break;
    case IF_NOT_ZERO:
        condition = value != 0;
        break;
    default:
        break;
    }
    jump_if(ps, condition, line, cmd.fixed[1]);
}

// ---------------------------------------------------------------------------------------
// Arithmetic

SCRIPT_COMMAND(cmd_rset) {
    set_flag(arg_text(line, 1), line.num(2));
}
SCRIPT_COMMAND(cmd_radd) {
    get_flag(arg_text(line, 1));
    int32_t& slot = last_lookup_value();
    slot = wrap32(static_cast<int64_t>(slot) + line.num(2));
}
SCRIPT_COMMAND(cmd_rmul) {
    const char* name = arg_text(line, 1);
    set_flag(name, wrap32(static_cast<int64_t>(get_flag(name)) * line.num(2)));
}
SCRIPT_COMMAND(cmd_rrnd) {
    seed_random(static_cast<uint32_t>(script_services().calendar_time()));
    int n = line.num(2);
    int value = next_random();
    set_flag(arg_text(line, 1), n > 0 ? value % n : 0);
}
// VAMERE_UP, VAMERE_DOWN, EZA_UP, EZA_DOWN: fixed[0] the register, fixed[1] the sign.
SCRIPT_COMMAND(cmd_change_register) {
    static const char* const names[] = {"LR_VAMERE", "LR_EZA"};
    change_register(names[cmd.fixed[0] != 0], line, cmd.fixed[1]);
}

SCRIPT_COMMAND(cmd_dormek_ep) {
    get_flag("LR_DORMEK_EP");
    int32_t& slot = last_lookup_value();
    slot = wrap32(static_cast<int64_t>(slot) + 1);
}

// ---------------------------------------------------------------------------------------
// Choices

SCRIPT_COMMAND(cmd_select) {
    if (ps.choice_shown) return;
    req.code = REQ_SELECT;
    copy_arg(req, 0, line, 1);
    copy_arg(req, 1, line, 2);
}

SCRIPT_COMMAND(cmd_seldt) {
    if (ps.choice_shown) return;
    // The text is written in double quotes, which are ordinary characters to the parser:
    // the entry is the text without its first and last byte.
    const char* text = arg_text(line, 1);
    int length = static_cast<int>(std::strlen(text));
    int inner = length >= 2 ? length - 2 : 0;
    if (length - 2 > ps.choice_width) ps.choice_width = length - 2;
    int row = ps.row_count;
    bool in_range = row >= 0 && row < CHOICE_MAX;
    if (in_range) {
        char entry_text[SCRIPT_LINE_SIZE + 1];
        std::memcpy(entry_text, length >= 2 ? text + 1 : "", inner);
        entry_text[inner] = '\0';
        // The entry's last byte keeps the number of its choice line.
        copy_big5(ps.choice_entries[row], CHOICE_ENTRY_SIZE - 1, entry_text);
    }
    if (line.given(2) && get_flag(line.arg(2)) != 1) {
        ps.row_count -= 1;
    } else if (in_range && ps.choice_list_count < CHOICE_MAX) {
        ps.choice_list[ps.choice_list_count++] = static_cast<int16_t>(row);
    }
}

SCRIPT_COMMAND(cmd_switch) {
    int chosen = ps.choice_cursor;
    set_flag(arg_text(line, 1), chosen);
    int n = line.num(2);
    if (n < 0) n = 0;
    if (n > CHOICE_MAX) n = CHOICE_MAX;
    ps.choice_count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        read_next_line(ps);
        std::memcpy(ps.choice_lines[i], ps.read_buffer, sizeof(ps.choice_lines[i]));
    }
    if (chosen < 0 || chosen >= n) {
        // No choice was taken: there is no branch to follow, so the script goes on after
        // the CASE lines instead of seeking a label left from an earlier choice.
        return;
    }
    std::memcpy(ps.current_line, ps.choice_lines[chosen], sizeof(ps.current_line));
    for (char& c : ps.current_line) {
        if (c == '\n') c = '\0';
    }
    DisplayRequest branch = execute_line(ps);
    if (branch.order) {
        // Not a CASE line: its row is still carried out after this line, its request not shown.
        req.order = branch.order;
        req.order_only = 1;
        req.line = branch.line;
    }

    const char* chosen_text = "";
    int rows = ps.row_count < CHOICE_MAX ? ps.row_count : CHOICE_MAX;
    for (int r = 0; r < rows; ++r) {
        if (static_cast<unsigned char>(ps.choice_entries[r][CHOICE_ENTRY_SIZE - 1]) == chosen) {
            chosen_text = ps.choice_entries[r];
            break;
        }
    }
    script_services().mark_chosen(ps.choice_table_cursor, chosen_text, ps.seek_label);
    ps.choice_table_cursor = static_cast<uint16_t>(ps.choice_table_cursor + n);
    start_seek(ps, ps.seek_label);
}

SCRIPT_COMMAND(cmd_case) {
    trim_label(arg_text(line, 2), ps.seek_label, sizeof(ps.seek_label));
}

// ---------------------------------------------------------------------------------------
// Script changes

SCRIPT_COMMAND(cmd_ext_goto) {
    char path[SCRIPT_PATH_SIZE];
    if (!line.given(1) || !script_file_path(line.arg(1), path, sizeof(path))) {
        abandon_story(ps, "File not found!! %s", arg_text(line, 1));
        return;
    }
    int previous = ps.line_number;
    if (!open_script(ps, path)) {
        abandon_story(ps, "File not found!! %s", path);
        return;
    }
    ps.previous_line_count = previous;
    ps.script_changed = 1;
    ps.continued_script = 1;
}

SCRIPT_COMMAND(cmd_title_set) {
    ps.continued_script = 0;
    int index = title_index_of(arg_text(line, 1));
    if (index < 0 || index >= TITLE_COUNT) return; // a title in no row changes nothing more
    set_flag("LR_MODE", index);
    title_seen_marks[index] = 1;
    ps.choice_table_cursor = static_cast<uint16_t>(choice_start_rows[index] & 0xFFFF);
}

SCRIPT_COMMAND(cmd_end) {
    if (std::strcmp(ps.script_path, END_TEXT_PATH) == 0) {
        return_from_end_text(ps);
        return;
    }
    ps.leaving = 1;
    screen_selector = 0;
    ScriptServices& svc = script_services();
    svc.stop_music();
    svc.play_music("bgm31", option_settings.music_volume, 1);
}

SCRIPT_COMMAND(cmd_end_txt) {
    // The end text has no end text of its own: its return point must stay the story's.
    if (std::strcmp(ps.script_path, END_TEXT_PATH) == 0) return;
    // The state is captured first, at the story's position: the dispatcher does that and
    // then starts the end text.
    ps.end_text_ordered = 1;
}

int start_end_text(ScriptRecords& ps) {
    ps.end_text_ordered = 0;
    if (std::strcmp(ps.script_path, END_TEXT_PATH) == 0) return 0;
    ScriptServices& svc = script_services();
    EndTextReturn& point = ps.end_text_return;
    std::memcpy(point.script_path, ps.script_path, sizeof(point.script_path));
    point.line_count = ps.save_point_set ? ps.save_point_line : ps.line_number;
    if (!open_script(ps, END_TEXT_PATH)) {
        // No credits to show: the story simply goes on after this line.
        svc.message_box("File not found!! data\\End_txt.txt");
        return_from_end_text(ps);
        return 0;
    }
    svc.set_keys_enabled(0);
    return 1;
}

// A request of its own and nothing else (OVL_INIT, OVL_EXIT, TITLE_DSP): fixed[0] the code.
SCRIPT_COMMAND(cmd_request) {
    req.code = cmd.fixed[0];
}

SCRIPT_COMMAND(cmd_set_savpnt) {
    ps.save_point_set = 1;
    ps.save_point_line = ps.line_number - 1;
}
SCRIPT_COMMAND(cmd_clr_savpnt) {
    ps.save_point_set = 0;
}

// ---------------------------------------------------------------------------------------
// Timed waits

SCRIPT_COMMAND(cmd_wait) {
    if (ps.waiting) return;
    ps.waiting = 1;
    ps.wait_duration = script_ms(line.num(1));
    ps.wait_start = script_services().now();
}

SCRIPT_COMMAND(cmd_timer_rest) {
    ps.timer_minutes = ps.timer_seconds = ps.timer_sixtieths = 0;
}

SCRIPT_COMMAND(cmd_timer_wat) {
    if (ps.waiting) return;
    if (!ps.clear_message_next) ps.wait_keeps_message = 1;
    ps.waiting = 1;
    int m = line.num(1), s = line.num(2), f = line.num(3);
    int64_t target = static_cast<int64_t>(m) * 60000 + static_cast<int64_t>(s) * 1000 +
                     static_cast<int64_t>(f) * 50 / 3;
    int64_t mark = static_cast<int64_t>(ps.timer_minutes) * 60000 +
                   static_cast<int64_t>(ps.timer_seconds) * 1000 +
                   static_cast<int64_t>(ps.timer_sixtieths) * 50 / 3;
    ps.wait_duration = clamp32(target - mark);
    ps.timer_minutes = static_cast<int16_t>(m);
    ps.timer_seconds = static_cast<int16_t>(s);
    ps.timer_sixtieths = static_cast<int16_t>(f);
    ps.wait_start = script_services().now();
}
