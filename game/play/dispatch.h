// The dispatcher of the play loop: runs the interpreter on the current line and executes the
// display request it returns. Scene requests go to the scene's executors; the message, the
// caption, the choice list and the ending bookkeeping are the play screen's own.
#pragma once

#include "game/script/interpreter.h"

// Runs the interpreter on the current line and executes its request. Returns the stepping flag:
// 1 the script goes on, 0 it waits for the player.
int dispatch(PlayScreen& ps);
// What the line ordered besides its request: the scene's orders, and for END_TXT the state
// capture at the story's position followed by the start of the end text.
void carry_out_orders(PlayScreen& ps);
// Executes one request of any code; returns the stepping flag.
int execute_request(PlayScreen& ps, const DisplayRequest& req);
