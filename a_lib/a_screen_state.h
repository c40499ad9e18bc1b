// Which screen runs and where its script stands, for the state dump and the trace.
// Screens set their name when they start and restore the previous one when they end; the
// interpreter keeps the script position up to date.
#pragma once

// Starts a screen: it becomes the current one and a `screen NAME start` trace line is
// written. Returns the previous screen's name, to hand to leave_screen.
const char* enter_screen(const char* name);
// Ends the current screen (`screen NAME end`) and makes `previous` current again.
void leave_screen(const char* previous);
// "" before any screen started.
const char* screen_name();

// The script being run (a Big5 game path such as "MACRO\\big5\\PR_01.CPP") and the line
// number of the line last executed.
void set_script_position(const char* path, int line);
const char* script_path();
int script_line();

// The story author's --warp SCRIPT[:LABEL]: the script name and the label ("" when none)
// the first game starts at instead of the start and title screens. Empty when not asked.
void set_warp_target(const char* script, const char* label);
const char* warp_script();
const char* warp_label();
