// The interpreter: executes the play screen's current line and says what is to be shown.
//
// It owns the script's control flow (labels, jumps, conditions, the branch after a choice,
// changes of script file, the end of the story), the arithmetic on flags and registers and
// the timed waits. A message line and every command whose row the scene or the play screen
// owns come back as an order for the dispatcher to hand on (command_table.h lists them all).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/script/script_state.h"
#include "game/script/script_reader.h"

// Request codes (the scene dispatcher executes them).
enum RequestCode : int32_t {
    REQ_ENDING_START = 0, // OVL_INIT
    REQ_SCR_DSP = 1,
    REQ_SCR_DSPW = 2,
    REQ_BG_DSP = 3,
    REQ_BG_DSPEX = 4,
    REQ_BG_PAN_L = 5,
    REQ_BG_PAN_R = 6,
    REQ_CALENDAR = 7,
    REQ_CHR_ONE = 8,
    REQ_CHR_TWO = 9,
    REQ_CHR_THREE = 10,
    REQ_CHR_TARGET_POS = 11,
    REQ_CHR_TARGET_SIZE = 12,
    REQ_CAPTION = 16,
    REQ_MESSAGE = 17,
    REQ_SELECT = 18,
    REQ_CLOCK = 24,
    REQ_TITLE = 25,
    REQ_ENDING_END = 26, // OVL_EXIT
    REQ_NONE = 27,
};

constexpr int REQUEST_ARGS = 9;

struct ScriptCommand;

// What one line asks the scene to show: a code and nine text arguments, each a copy the
// request owns; an argument the command does not fill is absent.
//
// A line whose row another module carries out comes back as an order: the row and the
// parsed line, for the dispatcher to hand to the owner's executor, which fills in the
// request. With order_only the row's own request is not shown (the line SWITCH ran in
// place of its CASE line).
struct DisplayRequest {
    int32_t code = REQ_NONE;
    std::optional<std::string> a[REQUEST_ARGS];
    const ScriptCommand* order = nullptr;
    uint8_t order_only = 0;
    ParsedLine line;

    // Argument i as text ("" when absent).
    const char* text(int i) const { return a[i] ? a[i]->c_str() : ""; }
};

// Parses and executes the current line. Callers: the play module's dispatcher once per pass
// of the play loop, the choice executor once for each SELDT line, and SWITCH for its CASE
// line. The script's own rows are run here; any other row comes back as an order.
DisplayRequest execute_line(ScriptRecords& ps);

// The "request" trace event of a request with a code (execute_line writes it for the
// script's rows, the dispatcher once the owner has carried out an order).
void trace_request(const DisplayRequest& req);

// Argument i as text, "" when missing (names handed to the flag store and the tables).
inline const char* arg_text(const ParsedLine& line, int i) {
    const char* text = line.arg(i);
    return text ? text : "";
}

// Fills request argument slot from line argument i when the line supplies it.
void copy_arg(DisplayRequest& req, int slot, const ParsedLine& line, int i);

// The end text after END_TXT (once the state capture has seen the story's position): the
// return point is the line after END_TXT (or the save point), the script becomes
// "data\\End_txt.txt", the keys are disabled until it ends. 1 when the end text started
// (the play screen then stops auto and skip mode).
int start_end_text(ScriptRecords& ps);

// Starts a search for the label (trimmed by the label rule): seeking = 1. A label missing
// from the file stops the search after one full wrap with "Label not found: %s" and the
// play screen returns to the title.
void jump_to(ScriptRecords& ps, const char* label);

// The file of a script name: "MACRO\\big5\\%s.CPP". 0 when it does not fit.
int script_file_path(const char* name, char* out, int size);

// Leaves the play screen for the title screen after a fault that the story cannot go on
// from: the message box with the text, screen selector 0, leaving = 1.
void abandon_story(ScriptRecords& ps, const char* format, const char* detail);

// Durations in sixtieths of a second: frames of this program, and milliseconds.
constexpr int script_steps(int n) {
    int frames = static_cast<int>(static_cast<int64_t>(n) * 5 / 6);
    return frames < 1 ? 1 : frames;
}
constexpr int32_t script_ms(int n) {
    return static_cast<int32_t>(static_cast<int64_t>(n) * 50 / 3);
}
