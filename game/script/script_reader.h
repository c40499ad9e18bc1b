// Script files: opening a script and reading it line by line into the play screen's read
// buffer (script_line.h cuts a line into its tokens).
//
// A script is Big5 text with CR LF line ends, one command a line, at "MACRO\\big5\\%s.CPP"
// (a plain file or a member of MACRO\\big5.apkg).
#pragma once

#include "game/script/script_state.h"
#include "game/script/script_line.h"

// Closes the open script and opens path as the script: script path = path, line number 0.
// 1, or 0 when the path does not fit or the file cannot be opened (the reader is then
// closed and the script path still names the file asked for).
int open_script(ScriptRecords& ps, const char* path);

// Reads the next line of the open script into the read buffer and runs the post-read
// step. At the end of the file the buffer keeps the line it held, except that a script
// which stops without an END line gets one, so that it ends instead of repeating its last
// line for ever.
void read_next_line(ScriptRecords& ps);

// After every line read: line number + 1; with clear_message_next set the message lines are
// dropped; the read buffer is cut at its first "//".
void post_read_step(ScriptRecords& ps);
