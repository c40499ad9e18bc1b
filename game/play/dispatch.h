// The dispatcher of the play loop: runs the interpreter on the current line, hands a line
// whose row another module owns to that module's executor, and executes the display request.
// Scene requests go to the scene's executors, and the window orders they leave are carried
// out at once; the message, the caption, the choice list and the ending bookkeeping are the
// play screen's own.
#pragma once

#include "game/script/interpreter.h"
#include "game/play/play_records.h"

// Runs the interpreter on the current line and executes its request. Returns the stepping flag:
// 1 the script goes on, 0 it waits for the player.
int dispatch(PlayScreen& ps);
// The order of a line whose row the scene or the play screen carries out: run by the owner
// directly after the line, filling in req (unless order_only), then traced.
void carry_out_line(PlayScreen& ps, DisplayRequest& req);
// What the line ordered besides its request: the scene's orders, the automatic quick save
// after EXT_GOTO (when the option asks for it at script changes), and for END_TXT the state
// capture at the story's position followed by the start of the end text.
void carry_out_orders(PlayScreen& ps);
// After EXT_GOTO: the automatic quick save when the option asks for it at script changes.
void take_script_change(PlayScreen& ps);
// The end text once the capture has seen the story's position: the script turns to it, and
// auto and skip mode stop when it started.
void begin_end_text(PlayScreen& ps);
// Executes one request of any code; returns the stepping flag.
int execute_request(PlayScreen& ps, const DisplayRequest& req);
// What the last scene call left for the message window in ps.window_orders (the lines
// dropped, the window gone at once or closing), carried out and cleared. Called right after
// every scene call that may leave an order, before the window or the script is read again.
void carry_out_window_orders(PlayScreen& ps);
