// The script's records of the play screen: the script cursor (position, label search, waits,
// the orders of the last line) and the choice in progress. Plain data and the open script
// file: nothing here draws, so the script's own state needs no graphics.
//
// In each record the fields a saved game keeps come first, under "saved:"; the rest is rebuilt
// at set-up, by the restore or on the next frame.
#pragma once

#include <cstdint>

#include "a_lib/a_file.h"
#include "game/script/script_line.h"

constexpr int CHOICE_MAX = 4;          // lines of one choice point
constexpr int CHOICE_ENTRY_SIZE = 128; // text, and the choice line number in the last byte

// The end text's script.
constexpr const char* END_TEXT_PATH = "data\\End_txt.txt";

// Where the story goes on after the end text: the script path and the lines to skip.
struct EndTextReturn {
    char script_path[SCRIPT_PATH_SIZE] = {};
    int32_t line_count = 0;
};

// What a draw or effect step saw run out while the script was held by it. The step only
// reports it; the frame reads the script's next line once for each reported end before the
// next step draws, so that a frame never moves the script from inside a drawing function.
enum FinishedEvent : uint8_t {
    FINISHED_FADE_IN = 1,     // a fade-in the script was waiting for
    FINISHED_FADE_OUT = 2,    // a fade-out the script was waiting for
    FINISHED_TRANSITION = 4,  // a background transition
    FINISHED_QUAKE = 8,       // a screen quake
    FINISHED_REVEAL = 16,     // the reveal of the last message line, the script stepping
    FINISHED_WINDOW_OFF = 32, // the message window has closed
};

// Whether the script steps and what holds it: the running timed wait (WAIT, WAIT2, TIMER_WAT,
// or one the scene starts for a calendar, a clock, a title or a flash) and the ends the scene's
// steps report. The scene takes this part of the cursor by reference and nothing else of it.
struct ScriptWait {
    uint8_t stepping = 1;
    uint8_t finished = 0; // FinishedEvent bits reported by the step being drawn
    uint8_t waiting = 0;
    int32_t wait_duration = 0;
    uint32_t wait_start = 0;
};

// The script's position and the interpreter's own state.
struct ScriptCursor : ScriptWait {
    // --- saved: script path, resume line (the line number, or the save point's line),
    // save point, and the values kept in the replaced flag words
    char script_path[SCRIPT_PATH_SIZE] = {};
    int32_t line_number = 0;
    uint8_t save_point_set = 0;
    int32_t save_point_line = 0;
    uint16_t choice_table_cursor = 0;
    uint8_t continued_script = 0;
    int32_t previous_line_count = 0;

    // --- the lines in hand and the label search
    char current_line[SCRIPT_LINE_SIZE + 1] = {};
    char read_buffer[SCRIPT_LINE_SIZE + 1] = {};
    char seek_label[SCRIPT_LABEL_SIZE] = {};
    FileHandle script_reader;
    uint8_t script_at_end = 0; // the last read found the end of the file (or no open file)
    uint8_t seeking = 0;
    int16_t seek_wraps = 0;        // END lines passed by the running label search
    int16_t execute_depth = 0;     // nesting of execute_line (SWITCH runs its CASE line)
    EndTextReturn end_text_return; // written when END_TXT starts the end text
    // END_TXT ran: the dispatcher captures the state, then starts the end text.
    uint8_t end_text_ordered = 0;
    // EXT_GOTO opened another script; the dispatcher asks for the automatic quick save.
    uint8_t script_changed = 0;
    // The play screen is to be left (END, or a story that cannot go on); the play loop ends
    // at the end of its pass. Set by the play screen's own exits too.
    uint8_t leaving = 0;

    // --- the message window's clear-next flag (kept by the saved game with the window): the
    // next line read drops the message lines. The reader only notes it in
    // message_clear_due; the play screen empties the window once the read or the line is done.
    uint8_t clear_message_next = 1;
    uint8_t message_clear_due = 0;

    // --- the TIMER_WAT mark and what a wait leaves of the message
    uint8_t wait_keeps_message = 0;
    int16_t timer_minutes = 0, timer_seconds = 0, timer_sixtieths = 0;
};

// The choice in progress (SELECT, its SELDT lines, the SWITCH after it).
struct ChoiceState {
    // --- saved: cursor, count, width, the shown flag and the rows
    int16_t choice_cursor = -1; // highlighted row; after the choice, the chosen number
    int16_t choice_count = 0;
    int32_t choice_width = 0;
    uint8_t choice_shown = 0;
    char choice_entries[CHOICE_MAX][CHOICE_ENTRY_SIZE] = {};

    int32_t row_count = 0;
    int16_t choice_list[CHOICE_MAX] = {}; // entry numbers of the shown rows, in order
    int16_t choice_list_count = 0;
    char choice_lines[CHOICE_MAX][SCRIPT_LINE_SIZE + 1] = {};
    int32_t auto_advance_request = 0;
};

// The records the script module reads and writes: its cursor and the choice in progress.
// Every function of the script takes these and nothing of the scene or the play screen.
struct ScriptRecords : ScriptCursor, ChoiceState {};
